#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/**
 * The plan's attributes in one table: for every kind of element of a forest unit's plan and every attribute it
 * keeps, the model's property and type, the attribute's name in each format the plan travels through (a Rur98
 * table set, a Rur97 set, the old 160-column plan, the exchange standard's FST files, the forest-plan XML and the
 * server's tables) and the code list its values come from.
 *
 * A name is empty where the format has no place for the attribute. Table formats name "TABLE.Column"; the XML
 * names the attribute of the kind's element; the FST files name their column. The old plan names the items of its
 * record as its reader publishes them ("D14"; several, blank-separated, where the value is made of more than one
 * or each of a record's repeated groups has its own), the column of its code list's table of units
 * ("SEZLHC00.LHC_NAZ") or its description record ("TLH"). A round trip through the XML and a Rur98 set keeps every
 * value unless the row names the change it makes, with the reason.
 */
namespace forest::plan {

/// The kinds of elements of a plan, parents before children, then the code sets the unit carries.
enum class ElementKind
{
    Unit,
    Compartment,
    SubCompartment,
    Stand,
    Category,
    SpecialStatus,
    StandGroup,
    Storey,
    Afforestation,
    Species,
    Damage,
    NonForest,
    OtherLand,
    OtherArea,
    Manager,
    Owner,
    ManagementSet,
    OrganisationLevel1,
    OrganisationLevel2,
    ProtectedForest,
    MzdRule
};

/// The value a property holds: a whole number, a real number, a text, or a text of several lines.
enum class ValueType
{
    Integer,
    Real,
    Text,
    Lines
};

/// What the road from a Rur98 set through the XML into a new Rur98 set and out to the XML again makes of a value
/// that does not come back equal.
enum class RoundTripChange
{
    /// The value comes back equal.
    None,
    /// Written from an integer property, which reads 0 for nothing: an empty value comes back "0".
    ZeroForEmpty,
    /// A "0" a set stores for no value reads as none and comes back empty.
    EmptyForZero,
    /// The format on the road has no place for it: the value comes back empty or 0.
    Lost,
    /// The model derives a value where none is stored.
    DerivedWhereEmpty,
    /// A species' area is written as the storey's area split by the species' shares.
    SpeciesAreaFromShare,
    /// The XML has no place for it: the target takes a whole number from the growth table instead.
    WholeFromGrowthTable,
    /// Computed again from the growth table of the target.
    RecomputedFromGrowthTable,
    /// A stand without a protection zone leaves with the zone "D".
    ZoneDForNone,
    /// Land outside the stand groups takes its owner from its stand.
    OwnerOfTheStand,
    /// A designation of one character is stored between two blanks.
    DesignationBetweenBlanks,
    /// A storey read from the XML gets the whole group: its share comes back 100.
    WholeGroupShare,
    /// The damage extent travels in tenths, at least one.
    DamageInTenths,
    /// The urgency of thinning and felling travels as 0 or 1.
    UrgencyZeroOrOne,
    /// Volumes leave under bark and come back over bark, rounded: within one.
    BarkVolumeRounded,
    /// The felling cut comes back with the unit's thinning index added, which the file states it with and has no
    /// place for; the general index the file carries is taken back off.
    FellingCutWithThinningIndex,
    /// The thinning cut comes back less the unit's thinning index, which the file has no place for.
    ThinningCutNetOfIndex,
    /// Written from other values of the element whatever was stored.
    Rewritten,
    /// Kept in a code table the XML has no element for: the elements naming a row carry it, and it comes back equal.
    CarriedByStands
};

struct PlanAttribute
{
    ElementKind kind = ElementKind::Unit;
    /// The model's published property; empty where a format names a value the model does not keep.
    std::string property;
    ValueType type = ValueType::Text;
    std::string rur98;
    std::string rur97;
    std::string lhp160;
    std::string fst;
    std::string xml;
    std::string server;
    /// The code list the values come from ("CIS_LT"; a plan's code table such as "TAB_HS"); empty for free values.
    std::string codeList;
    RoundTripChange change = RoundTripChange::None;
    /// Why the round trip changes the value; empty when it keeps it.
    std::string why;
};

/// Every row, in the order of the kinds.
const std::vector<PlanAttribute>& PlanAttributes();

/// The XML element of a kind ("POR"); empty for the kinds the XML has no element for.
std::string_view XmlElement(ElementKind kind);

/// The kind's own table in a Rur98 set ("POROST"); a row may name another ("POR_POZN.Poznamka").
std::string_view Rur98Table(ElementKind kind);

/// The kind's own table in a Rur97 set ("PS"); empty for the kinds a Rur97 set does not keep.
std::string_view Rur97Table(ElementKind kind);

/// The server's table of a kind's rows ("POROST_SKUP"); empty for the kinds the server does not keep.
std::string_view ServerTable(ElementKind kind);

/// A readable name of the kind ("Stand"), for messages.
std::string_view KindName(ElementKind kind);

/// The rows of one kind.
std::vector<const PlanAttribute*> AttributesOf(ElementKind kind);

/// The row of a kind's property (letter case ignored); null when there is none.
const PlanAttribute* FindByProperty(ElementKind kind, std::string_view property);

/// The rows naming the Rur98 column "TABLE.Column" (letter case ignored); proposal rows share their table's columns.
std::vector<const PlanAttribute*> FindByRur98(std::string_view tableDotColumn);

/// The row of a kind's XML attribute (letter case as written); null when there is none.
const PlanAttribute* FindByXml(ElementKind kind, std::string_view attribute);

/// The kind whose XML element is `element` ("POR"; letter case as written); none for the elements of maps, parcels
/// and the file's frame.
std::optional<ElementKind> KindOfXmlElement(std::string_view element);

/// The row whose value tells an element from its siblings ("ODD" of a compartment, "DR_ZKR" of a species): the
/// readers name the element they build by it, the writers the element they report on.
const PlanAttribute* DesignationOf(ElementKind kind);

/// The column of a "TABLE.Column" name ("Column"); the whole name when it holds no dot.
std::string_view ColumnOf(std::string_view tableDotColumn);
/// The table of a "TABLE.Column" name ("TABLE"); empty when it holds no dot.
std::string_view TableOf(std::string_view tableDotColumn);

} // namespace forest::plan
