#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/**
 * The value rules of the national forest-plan XML that need no model: point and angle texts, the stand-group
 * symbol codes and the way a graphic attribute name finds its property.
 */
namespace forestplan {

/// The S value of a model point: the absolute y, "$", the absolute x, each with six decimals and a decimal point
/// (the model holds S-JTSK coordinates negated, so this is the S-JTSK X, then Y).
std::string PointValue(double x, double y);

/// An angle in radians as written: its absolute value reduced modulo 2 pi (for a negative angle 2 pi minus that),
/// fixed with two decimals and a decimal point.
std::string AngleValue(double radians);

/// A float's text form with every decimal comma turned into a point.
std::string WithDecimalPoint(std::string text);

/// The text without any blank (the PSK designation as written).
std::string WithoutBlanks(std::string_view text);

/// The element holding the outline of an element of the format ("ODD_OBRAZ" of "ODD"), its first child.
std::string OutlineOf(std::string_view element);

/// Age (VEK) and stocking (ZAKM) of one storey.
struct StoreyAge
{
    std::int32_t vek = 0;
    std::int32_t zakm = 0;
};

/// The stand-group symbol code PSK_ZNACKA computed from the group's storeys, in their order.
std::int32_t StandGroupSymbol(const std::vector<StoreyAge>& storeys);

/// The enterprise form of PSK_ZNACKA: the group's map colour mapped to a code, a symbol above 999 as itself, and
/// "10100" for other colours and without a graphic group.
std::string EnterpriseSymbol(bool hasGroup, std::int32_t barva, std::int32_t znacka);

/// Where a graphic attribute takes its value from.
enum class GraphicSource : std::uint8_t
{
    Symbol,      ///< the property Znacka (name + "_ZNACKA")
    SymbolAngle, ///< the property Angle as an angle (name + "_UHELZN")
    TailAngle,   ///< the property Angle as an angle (a tail beginning with "UHEL")
    Direction,   ///< the property Direction as an angle (TXT_UHEL)
    Parvym,      ///< the property PARVYM with a decimal point
    LayerName,   ///< the name of the layer holding the object (L_)
    Kind,        ///< the property Group, the map object's kind (a tail beginning with "STYL" or "DRUH")
    Tail,        ///< the property named by the attribute's name from its fifth character on
};

/// The source of attribute `attribute` of the element named `element` when the object has no property of the
/// attribute's own name (the caller asks that first).
GraphicSource GraphicSourceOf(std::string_view element, std::string_view attribute);

/// True for the names with a rule of their own (_ZNACKA, _UHELZN, TXT_UHEL, PARVYM, L_): the rule answers whatever
/// properties the object has. The other names ask the object for a property of their own name first.
bool IsFixedGraphicRule(GraphicSource source);

/// The attribute's name from its fifth character on (empty for shorter names).
std::string_view NameTail(std::string_view attribute);

/// The number formed by the first run of digits in the name; false when it has no digit.
bool FirstNumberIn(std::string_view name, std::int64_t& number);

} // namespace forestplan

namespace forestplan {

/// What the storeys of a stand group give its map: colour (Barva), hatch code (Znacka) and age class (VEK_ST).
struct StandGroupColours
{
    std::int32_t barva = 15;
    std::int32_t znacka = 1;
    std::int32_t vekSt = 0;
};

/**
 * The colours of a stand group read from a forest-plan XML, from its storeys (age VEK and stocking ZAKM in file
 * order): the colour by the age decade of the oldest storey, the hatch code by the stocking classes and ages of the
 * two oldest storeys. A group without storeys, or whose storeys all have no age, is coloured as unstocked.
 */
StandGroupColours StandGroupColouring(const std::vector<StoreyAge>& storeys);

} // namespace forestplan
