/*
 * Computes the texts, symbol codes and colours of the forest-plan XML from plain values, keeping
 * no state between calls. StandGroupSymbol and StandGroupColouring both reduce a group's storeys
 * to two and pack their stocking and age classes into one code, each with its own class numbers
 * and tie rules. EnterpriseSymbol turns a map colour back into a symbol. The other functions
 * format numbers and text, or sort a graphic attribute by the shape of its name.
 */
#include "exchange/forestplan/ForestPlanRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

namespace forestplan {

namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;

std::string Fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

/// 7 above 6, 4 for 4 to 6, 1 for 1 to 3, 0 for 0 and below.
std::int32_t StockingClass(std::int32_t zakm)
{
    if (zakm > 6)
        return 7;
    if (zakm >= 4)
        return 4;
    if (zakm >= 1)
        return 1;
    return 0;
}

// Base of a code that carries a single age class, which the caller adds. Stocking of 0 and below
// shares 10100 with stocking above 6.
std::int32_t StockingBase(std::int32_t zakm)
{
    if (zakm > 6)
        return 10100;
    if (zakm >= 4)
        return 10000;
    if (zakm >= 1)
        return 20000;
    return 10100;
}

// Classes of 20 years: age 20 gives 39 / 20 = 1, age 21 gives 40 / 20 = 2. The cap holds the class
// at 8 from age 141 on, so it fits one decimal digit of the code.
std::int32_t AgeClass(std::int32_t vek)
{
    return std::min(vek + 19, 179) / 20;
}

/// The oldest storey other than `skip`; a later one replaces only when strictly older.
std::optional<std::size_t> Oldest(const std::vector<StoreyAge>& storeys, std::optional<std::size_t> skip,
                                  bool needsStocking)
{
    std::optional<std::size_t> oldest;
    for (std::size_t i = 0; i < storeys.size(); ++i)
    {
        // An empty `skip` equals no index, so then no storey is left out by position.
        if (i == skip || (needsStocking && storeys[i].zakm <= 3))
            continue;
        if (!oldest || storeys[i].vek > storeys[*oldest].vek)
            oldest = i;
    }
    return oldest;
}

} // namespace

std::string PointValue(double x, double y)
{
    return Fixed(std::fabs(y), 6) + "$" + Fixed(std::fabs(x), 6);
}

std::string AngleValue(double radians)
{
    // The remainder is taken of the absolute value and so is not negative; -1 becomes 2 pi - 1,
    // written "5.28".
    double angle = std::fmod(std::fabs(radians), kFullTurn);
    if (radians < 0)
        angle = kFullTurn - angle;
    return Fixed(angle, 2);
}

std::string WithDecimalPoint(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

std::string WithoutBlanks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
        if (c != ' ')
            result += c;
    return result;
}

std::string OutlineOf(std::string_view element)
{
    return std::string(element) + "_OBRAZ";
}

std::int32_t StandGroupSymbol(const std::vector<StoreyAge>& storeys)
{
    if (storeys.empty())
        return 10100;
    if (storeys.size() == 1)
        return StockingBase(storeys[0].zakm) + AgeClass(storeys[0].vek);

    // At least two storeys are left here, so both searches find one and may be dereferenced.
    const std::size_t first = *Oldest(storeys, std::nullopt, false);
    std::size_t second = *Oldest(storeys, first, false);
    // When both oldest storeys are stocked 3 or less, the oldest one stocked above 3 takes the
    // second place. Ages 100, 80, 40 with stocking 2, 3, 5 pair 100 with 40.
    if (storeys.size() > 2 && StockingClass(storeys[first].zakm) < 4 && StockingClass(storeys[second].zakm) < 4)
        if (const auto stocked = Oldest(storeys, first, true))
            second = *stocked;
    StoreyAge s1 = storeys[first];
    StoreyAge s2 = storeys[second];
    // From here s1 is the better stocked storey. Equal classes are swapped too, which puts the
    // younger storey first.
    if (StockingClass(s2.zakm) >= StockingClass(s1.zakm))
        std::swap(s1, s2);
    std::int32_t a1 = AgeClass(s1.vek);
    std::int32_t a2 = AgeClass(s2.vek);
    // One age class is enough here, so the stockings are added: ages 30 and 35 with stocking 3 and
    // 4 give 10100 + 2 = 10102.
    if (a1 == a2 || s2.zakm == 0)
        return StockingBase(s1.zakm + s2.zakm) + a1;

    const std::int32_t c1 = StockingClass(s1.zakm);
    const std::int32_t c2 = StockingClass(s2.zakm);
    std::int32_t base = 25000;
    if (c1 == c2)
        base = c1 >= 4 ? 10000 : 26000;
    else if (c1 == 7)
        base = c2 == 1 ? 20000 : 10000;
    // Under base 10000 the lower age class takes the tens digit; under 20000 and 25000 the better
    // stocked storey keeps it.
    if (base == 10000 && a1 > a2)
        std::swap(a1, a2);
    // Age 40 with stocking 5 and age 100 with stocking 2 give 2 * 10 + 25000 + 5 = 25025.
    return a1 * 10 + base + a2;
}

std::string EnterpriseSymbol(bool hasGroup, std::int32_t barva, std::int32_t znacka)
{
    if (!hasGroup)
        return "10100";
    if (znacka > 999)
        return std::to_string(znacka);
    // These are the colours of DecadeColour, each mapped to 10100 plus its 20-year class: age 45
    // is colour 9 and class 3, hence 10103.
    switch (barva)
    {
    case 2:
        return "10108";
    case 5:
        return "10107";
    case 6:
        return "10105";
    case 7:
        return "10106";
    case 9:
        return "10103";
    case 10:
        return "10104";
    case 11:
        return "10102";
    case 14:
        return "10101";
    default:
        return "10100";
    }
}

std::string_view NameTail(std::string_view attribute)
{
    // The length check keeps substr from throwing on short names. The result points into the
    // caller's text and must not outlive it.
    return attribute.size() > 4 ? attribute.substr(4) : std::string_view();
}

GraphicSource GraphicSourceOf(std::string_view element, std::string_view attribute)
{
    const auto is = [&](std::string_view suffix) {
        return attribute.size() == element.size() + suffix.size() && attribute.starts_with(element) &&
               attribute.ends_with(suffix);
    };
    // The exact names must be tested before the tails: "ODD_UHELZN" and "TXT_UHEL" would otherwise
    // both end as TailAngle.
    if (is("_ZNACKA"))
        return GraphicSource::Symbol;
    if (is("_UHELZN"))
        return GraphicSource::SymbolAngle;
    if (attribute == "TXT_UHEL")
        return GraphicSource::Direction;
    if (attribute == "PARVYM")
        return GraphicSource::Parvym;
    if (attribute == "L_")
        return GraphicSource::LayerName;
    const std::string_view tail = NameTail(attribute);
    if (tail.starts_with("UHEL"))
        return GraphicSource::TailAngle;
    if (tail.starts_with("STYL") || tail.starts_with("DRUH"))
        return GraphicSource::Kind;
    return GraphicSource::Tail;
}

bool IsFixedGraphicRule(GraphicSource source)
{
    // A source added to the enum counts as not fixed until it is listed here.
    return source == GraphicSource::Symbol || source == GraphicSource::SymbolAngle ||
           source == GraphicSource::Direction || source == GraphicSource::Parvym || source == GraphicSource::LayerName;
}

bool FirstNumberIn(std::string_view name, std::int64_t& number)
{
    const auto begin = std::find_if(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    // `number` keeps its old value when there is no digit.
    if (begin == name.end())
        return false;
    number = 0;
    for (auto it = begin; it != name.end() && *it >= '0' && *it <= '9'; ++it)
    {
        number = number * 10 + (*it - '0');
        // Stopping here keeps the 64-bit value from overflowing on a long run of digits;
        // 12345678901 yields 1234567890.
        if (number > 1'000'000'000)
            break; // far above every limit the caller compares with
    }
    return true;
}

} // namespace forestplan

namespace forestplan {

namespace {

std::int32_t DecadeColour(std::int32_t decade)
{
    if (decade <= 0)
        return 15;
    if (decade <= 2)
        return 14;
    if (decade <= 4)
        return 11;
    if (decade <= 6)
        return 9;
    if (decade <= 8)
        return 10;
    if (decade <= 10)
        return 6;
    if (decade <= 12)
        return 7;
    if (decade <= 14)
        return 5;
    return 2;
}

// The result is never 0, so the caller can use 0 for a storey not found.
std::int32_t StockingKind(std::int32_t zakm)
{
    return zakm >= 7 ? 10 : zakm >= 4 ? 6 : 3;
}

} // namespace

StandGroupColours StandGroupColouring(const std::vector<StoreyAge>& storeys)
{
    StandGroupColours colours;
    bool aged = false;
    for (const StoreyAge& storey : storeys)
        aged = aged || storey.vek > 0;
    // The defaults of StandGroupColours are the answer here. Past this check some storey has an
    // age above 0, so the loop below is sure to set a1 and c1.
    if (storeys.empty() || !aged)
        return colours;
    std::int32_t decade = 0;
    if (storeys.size() == 1)
    {
        const StoreyAge& storey = storeys[0];
        // Rounds up to whole decades: age 45 gives 54 / 10 = 5, which is colour 9.
        decade = (storey.vek + 9) / 10;
        if (storey.zakm >= 7)
            colours.znacka = 1;
        else
            colours.znacka = (storey.zakm >= 4 ? 10000 : 20000) + std::min(storey.vek + 19, 179) / 20;
    }
    else
    {
        std::int32_t a1 = 0, c1 = 0, a2 = 0, c2 = 0;
        for (const StoreyAge& storey : storeys)
        {
            // Strict comparisons keep file order among equal ages: the first goes to a1, the next
            // to a2, and a third is ignored.
            if (storey.vek > a1)
            {
                a2 = a1;
                c2 = c1;
                a1 = storey.vek;
                c1 = StockingKind(storey.zakm);
            }
            else if (storey.vek > a2)
            {
                a2 = storey.vek;
                c2 = StockingKind(storey.zakm);
            }
        }
        // Taken before the swap below, so that the colour follows the oldest storey even when the
        // younger one is better stocked.
        decade = (a1 + 9) / 10;
        // A second storey without age has no class: it counts as the least stocked.
        if (c2 == 0)
            c2 = 3;
        if (c2 > c1)
        {
            std::swap(a1, a2);
            std::swap(c1, c2);
        }
        a1 = std::min(a1 + 19, 179);
        a2 = std::min(a2 + 19, 179);
        std::int32_t base = 0;
        if (c1 == 10 && c2 == 3)
            base = 20000;
        else if (c1 == 10 && c2 == 6)
            base = 10000;
        else if (c1 == 6 && c2 == 3)
            base = 25000;
        else
        {
            if (a1 > a2)
                std::swap(a1, a2);
            base = c1 == 6 ? 10000 : 26000;
        }
        // Age 95 with stocking 5 and age 30 with stocking 8 are swapped, so the code is 10000 + 2
        // * 10 + 5 = 10025, while the decade stays 10.
        colours.znacka = base + (a1 / 20) * 10 + a2 / 20;
    }
    colours.barva = DecadeColour(decade);
    colours.vekSt = decade;
    return colours;
}

} // namespace forestplan
