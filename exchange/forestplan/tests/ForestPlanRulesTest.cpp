// The value rules of the forest-plan XML that need no model: points, angles, symbol codes and graphic names.
#include "exchange/forestplan/ForestPlanRules.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

using forestplan::GraphicSource;
using forestplan::StoreyAge;

TEST(ForestPlanRules, PointValueIsUnsignedYThenXWithSixDecimals)
{
    // Y comes first, then X, and both lose their sign. This call and the next one therefore expect
    // the same text, although their inputs have opposite signs.
    EXPECT_EQ(forestplan::PointValue(-650.5, -110.25), "110.250000$650.500000");
    EXPECT_EQ(forestplan::PointValue(650.5, 110.25), "110.250000$650.500000");
    // The seventh decimal is dropped here: 740123.4567891 becomes 740123.456789. A whole number
    // still gets six zeros.
    EXPECT_EQ(forestplan::PointValue(-740123.4567891, -1050000), "1050000.000000$740123.456789");
}

TEST(ForestPlanRules, AngleIsNormalisedToOneTurnWithTwoDecimals)
{
    // Negative angles gain whole turns, so -1 becomes 2 * pi - 1, written 5.28. The two ends
    // differ: 2 * pi gives 0.00, but -2 * pi gives 6.28.
    constexpr double pi = std::numbers::pi;
    const struct
    {
        double radians;
        const char* written;
    } cases[] = {
        {0, "0.00"},  {1.234, "1.23"},         {2 * pi, "0.00"},  {2 * pi + 1, "1.00"},
        {-1, "5.28"}, {-(2 * pi + 1), "5.28"}, {-2 * pi, "6.28"}, {7 * pi, "3.14"},
    };
    // EXPECT_EQ lets the loop go on after a failure, and the streamed input tells which row
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(forestplan::AngleValue(c.radians), c.written) << c.radians;
}

TEST(ForestPlanRules, StandGroupSymbolFromStoreys)
{
    const struct
    {
        const char* name;
        // Each pair is age, then stocking. The rows fit age classes of 20 years, so 45 is class 3
        // and 90 is class 5, with 8 as the highest class.
        std::vector<StoreyAge> storeys;
        // With one storey the last digit is the age class; with two, the last two digits are both
        // classes, the leading storey first. For {90, 8} over {30, 3} that is 5 then 2, giving
        // 20052. A storey with stocking 0 beside a stocked one is left out, but alone it gets the
        // same symbol as full stocking.
        int symbol;
    } cases[] = {
        {"no storeys", {}, 10100},
        {"full stocking", {{45, 10}}, 10103},
        {"medium stocking", {{45, 5}}, 10003},
        {"low stocking", {{45, 2}}, 20003},
        {"no stocking", {{45, 0}}, 10103},
        {"age above the last class", {{400, 8}}, 10108},
        {"full over low", {{90, 8}, {30, 3}}, 20052},
        {"low order of storeys does not matter", {{30, 3}, {90, 8}}, 20052},
        {"equal ages sum the stockings", {{60, 3}, {60, 2}}, 10003},
        {"second storey without stocking", {{90, 8}, {30, 0}}, 10105},
        {"equal classes put the younger first", {{90, 5}, {30, 5}}, 10025},
        {"two low storeys", {{90, 2}, {30, 2}}, 26025},
        {"full over medium swaps the ages", {{90, 8}, {30, 5}}, 10025},
        {"medium over low", {{90, 5}, {30, 2}}, 25052},
        {"low over full: the full storey leads", {{90, 2}, {30, 8}}, 20025},
        {"three low storeys take the stocked one", {{90, 2}, {70, 1}, {30, 5}}, 25025},
        {"three low storeys without a stocked one", {{90, 2}, {70, 1}, {30, 3}}, 26045},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forestplan::StandGroupSymbol(c.storeys), c.symbol) << c.name;
}

TEST(ForestPlanRules, EnterpriseSymbolMapsTheMapColour)
{
    const struct
    {
        bool hasGroup;
        int barva;
        // A value of 1000 replaces the colour's symbol and 999 does not. Without a group the
        // result is 10100, even with 1000.
        int znacka;
        const char* symbol;
    } cases[] = {
        {true, 2, 0, "10108"}, {true, 5, 0, "10107"},   {true, 6, 0, "10105"},   {true, 7, 0, "10106"},
        {true, 9, 0, "10103"}, {true, 10, 0, "10104"},  {true, 11, 0, "10102"},  {true, 14, 0, "10101"},
        {true, 3, 0, "10100"}, {true, 9, 1000, "1000"}, {true, 9, 999, "10103"}, {false, 9, 1000, "10100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forestplan::EnterpriseSymbol(c.hasGroup, c.barva, c.znacka), c.symbol) << c.barva << " " << c.znacka;
}

TEST(ForestPlanRules, GraphicAttributeNamesFindTheirSource)
{
    const struct
    {
        const char* element;
        // The prefix matters as well as the ending: KBO_ZNACKA and BOD_ZNACKA end alike but have
        // different sources.
        const char* attribute;
        GraphicSource source;
    } cases[] = {
        {"KBO", "KBO_ZNACKA", GraphicSource::Symbol},
        {"KBO", "BOD_ZNACKA", GraphicSource::Tail},
        {"KBO", "KBO_UHELZN", GraphicSource::SymbolAngle},
        {"KBO", "BOD_UHELZN", GraphicSource::TailAngle},
        {"KTO", "TXT_UHEL", GraphicSource::Direction},
        {"KTO", "TXT_STYL", GraphicSource::Kind},
        {"KLO", "LIN_DRUH", GraphicSource::Kind},
        {"KLO", "LIN_BARVA", GraphicSource::Tail},
        {"P_PAR", "PARVYM", GraphicSource::Parvym},
        {"KLO", "L_", GraphicSource::LayerName},
        {"ODD", "ODD", GraphicSource::Tail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forestplan::GraphicSourceOf(c.element, c.attribute), c.source) << c.attribute;
    EXPECT_EQ(forestplan::NameTail("LIN_BARVA"), "BARVA");
    // A name without an underscore still has Tail as its source, so its tail must be empty and not
    // the whole name.
    EXPECT_EQ(forestplan::NameTail("ODD"), "");
    EXPECT_TRUE(forestplan::IsFixedGraphicRule(GraphicSource::SymbolAngle));
    EXPECT_FALSE(forestplan::IsFixedGraphicRule(GraphicSource::TailAngle));
}

TEST(ForestPlanRules, TextFormsOfValues)
{
    EXPECT_EQ(forestplan::WithDecimalPoint("1,25"), "1.25");
    EXPECT_EQ(forestplan::WithoutBlanks(" 1 a 2 "), "1a2");
    // Starting at -1 ensures that the 105 below can only come from the call.
    std::int64_t number = -1;
    EXPECT_TRUE(forestplan::FirstNumberIn("a105b7", number));
    EXPECT_EQ(number, 105);
    EXPECT_FALSE(forestplan::FirstNumberIn("abc", number));
    // Twenty digits do not fit in 64 bits. The call must still succeed with a large number, and
    // the exact value is left open.
    EXPECT_TRUE(forestplan::FirstNumberIn("99999999999999999999", number));
    EXPECT_GE(number, 100000);
}

} // namespace
