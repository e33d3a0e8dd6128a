/*
 * These tests run the element tools the way a script does: an entity with children is built, the
 * tool gets its input and settings through setters or through numbered text properties, DoIt runs,
 * and Result, Output or the entity itself is checked. Lettered makes children whose order can be
 * read back as one word, and Records makes children whose named values the summing tools read. The
 * scene is created first in a test and collects the messages shown, so a test can also check that
 * a tool stayed silent. Tests that depend on how reals are written fix the decimal separator for
 * their own duration.
 */
#include "ScriptToolScene.h"

#include "kernel/ElementHandle.h"
#include "kernel/NumberText.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TTypeElement.h"
#include "shell/scripttools/ElementTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using scripttools_test::ElementPtr;
using scripttools_test::MakeElement;
using scripttools_test::ScopedDecimalSeparator;
using scripttools_test::ScriptToolScene;

namespace {

// The decimal handle is the form in which an element reference passes through a text property, so
// tests use it wherever a script would write an element into a property.
std::string HandleText(TElement* element)
{
    return std::to_string(kernel::HandleOf(element));
}

/// An entity whose children are named by the letters of `names`, each a string element.
ElementPtr<TOwnerEntity> Lettered(const std::string& names)
{
    // The caller holds the entity alone; the children are handed over to it and are reached by
    // index. With "abcd" the child at index 2 is the one named "c".
    auto entity = MakeElement<TOwnerEntity>();
    for (const char name : names)
        entity->AddElement(kernel::NewElement<TStringElement>(std::string(1, name), ""));
    return entity;
}

// Joins the children's names in index order, so a move shows as a changed word: "abcd" with b
// moved down by one reads "acbd".
std::string Order(const TEntity& entity)
{
    std::string order;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        order += entity.Get(i)->GetName();
    return order;
}

/// An entity of records, each a name=value list whose entries scripts read as properties.
ElementPtr<TOwnerEntity> Records(const std::vector<std::vector<std::pair<std::string, std::string>>>& rows)
{
    auto entity = MakeElement<TOwnerEntity>();
    for (const auto& row : rows)
    {
        // An empty row still adds a record, one without entries, which is how the tests get a
        // child that lacks the property.
        auto* record = kernel::NewElement<TStringListElement>();
        for (const auto& [name, value] : row)
            record->AddNameString(name, value);
        entity->AddElement(record);
    }
    return entity;
}

// The first letter of Where decides the direction in either case, as "Dolů", "first" and "l" show.
// A step that would leave the entity ends at its first or last place: c at index 2 moved up by 5
// lands at index 0 and gives "cabd". Negative counts move nothing rather than moving the other
// way. The two extreme counts are there because index arithmetic or a sign change on them can
// overflow 32 bits.
TEST(TMoveElement, MovesInEveryDirectionAndStopsAtTheEnds)
{
    ScriptToolScene scene;
    struct Row
    {
        const char* name;
        char moved;
        const char* where;
        std::int32_t number;
        const char* expected;
    };
    const Row rows[] = {
        {"down_one", 'b', "D", 1, "acbd"},
        {"down_two", 'a', "d", 2, "bcad"},
        {"down_past_the_end_goes_last", 'b', "Dolů", 5, "acdb"},
        {"down_reaching_the_last_index", 'b', "D", 2, "acdb"},
        {"down_from_the_end_stays", 'd', "D", 1, "abcd"},
        {"up_one", 'c', "U", 1, "acbd"},
        {"up_five_from_the_third_goes_first", 'c', "u", 5, "cabd"},
        {"up_to_index_zero", 'c', "U", 2, "cabd"},
        {"up_from_the_start_stays", 'a', "U", 1, "abcd"},
        {"first", 'c', "F", 1, "cabd"},
        {"first_already_first", 'a', "first", 1, "abcd"},
        {"last", 'b', "l", 1, "acdb"},
        {"last_already_last", 'd', "L", 1, "abcd"},
        {"unknown_direction", 'b', "X", 1, "abcd"},
        {"negative_number_down", 'b', "D", -1, "abcd"},
        {"negative_number_up", 'c', "U", -2, "abcd"},
        {"lowest_number_up", 'c', "U", std::numeric_limits<std::int32_t>::min(), "abcd"},
        {"highest_number_down", 'a', "D", std::numeric_limits<std::int32_t>::max(), "bcda"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A move changes the entity, so each row starts from a fresh "abcd"; the expected words
        // would otherwise depend on the order of the rows.
        auto entity = Lettered("abcd");
        auto tool = MakeElement<TMoveElement>();
        tool->SetInput(entity.get());
        // The letters were added in order, so the distance from 'a' is the index of the child: 'c'
        // gives 2.
        tool->SetAnElement(entity->Get(row.moved - 'a'));
        tool->SetWhere(row.where);
        tool->SetANumber(row.number);
        tool->DoIt();
        EXPECT_EQ(Order(*entity), row.expected);
    }
}

// With Where and aNumber left unset the tool behaves as "D" and 1 and writes these defaults back
// into its own properties, where a script can read them after the run. Property 0 takes the
// element to move as handle text.
TEST(TMoveElement, EmptySettingsMoveOneDownAndAreStored)
{
    ScriptToolScene scene;
    auto entity = Lettered("abcd");
    auto tool = MakeElement<TMoveElement>();
    tool->SetInput(entity.get());
    tool->SetPropertyNumber(0, HandleText(entity->Get(1)));
    tool->DoIt();
    EXPECT_EQ(Order(*entity), "acbd");
    EXPECT_EQ(tool->GetWhere(), "D");
    EXPECT_EQ(tool->GetANumber(), 1);
    EXPECT_EQ(tool->NumberToPropertyName(1), "Where");
    EXPECT_EQ(tool->NumberToPropertyName(2), "aNumber");
    EXPECT_EQ(tool->NumberToPropertyName(3), "");
}

// The element belongs to another entity here, so neither entity may change, whichever direction is
// asked for.
TEST(TMoveElement, AnElementTheInputDoesNotOwnStaysAndTheSettingsStayAsGiven)
{
    ScriptToolScene scene;
    auto entity = Lettered("abcd");
    auto other = Lettered("x");
    auto tool = MakeElement<TMoveElement>();
    tool->SetInput(entity.get());
    for (const char* where : {"F", "L", "U", "D"})
    {
        tool->SetAnElement(other->Get(0));
        tool->SetWhere(where);
        tool->DoIt();
        EXPECT_EQ(Order(*entity), "abcd");
        EXPECT_EQ(Order(*other), "x");
    }
    // The foreign element is still set, so the run ends before the defaults are filled in; with an
    // element of the input, the same empty Where would come back as "D".
    tool->SetWhere("");
    tool->DoIt();
    EXPECT_EQ(tool->GetWhere(), "") << "nothing is stored when nothing can move";
    EXPECT_EQ(tool->GetANumber(), 0);

    // An element freed after it was given reads as none.
    tool->SetAnElement(entity->Get(0));
    // The tool still refers to a when a is freed. The run must notice this instead of following
    // the old reference, and the three remaining children keep their order.
    entity->FreeElementIndex(0);
    tool->SetWhere("L");
    tool->DoIt();
    EXPECT_EQ(Order(*entity), "bcd");
}

// With a comma as the separator both "2,5" and "1.25" are read as reals, so 10 + 2.5 + 1.25 gives
// 13.75, while "mnoho" and the record without the property add 0. Digit is the power of ten to
// round to: -1 turns 13.75 into 13.8, -2 turns 0.125 + 0.33 = 0.455 into 0.46, and 2 turns 1234 +
// 17 = 1251 into 1300.
TEST(TSumProperty, SumsTheChildrensPropertyReadAsRealsAndRoundsByDigit)
{
    ScriptToolScene scene;
    ScopedDecimalSeparator czech(',');
    auto records = Records({{{"Objem", "10"}}, {{"Objem", "2,5"}}, {{"Objem", "1.25"}}, {{"Objem", "mnoho"}}, {}});
    auto tool = MakeElement<TSumProperty>();
    tool->SetInput(records.get());
    tool->SetPropertyNumber(0, "Objem");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "13,75") << "unreadable and missing values count as 0";

    tool->SetPropertyNumber(1, "-1");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "13,8");

    auto small = Records({{{"Objem", "0,125"}}, {{"Objem", "0,33"}}});
    tool->SetInput(small.get());
    tool->SetDigit(-2);
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0,46") << "-2 rounds to hundredths";

    auto large = Records({{{"Objem", "1234"}}, {{"Objem", "17"}}});
    tool->SetInput(large.get());
    tool->SetDigit(2);
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "1300") << "2 rounds to hundreds";
}

TEST(TSumProperty, GivesZeroWithoutChildrenInputOrPropertyName)
{
    ScriptToolScene scene;
    auto empty = MakeElement<TOwnerEntity>();
    auto plain = MakeElement<TStringElement>();
    auto records = Records({{{"Objem", "4"}}});
    auto tool = MakeElement<TSumProperty>();
    // The old result is put in before the run, so that "0" proves the tool wrote an answer and did
    // not just return early.
    tool->SetResult("stará");
    tool->SetPropertyToSum("Objem");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0") << "no input";
    // One input is an entity without children and the other is no entity at all; both must end in
    // "0" like the missing input above.
    for (TElement* input : std::initializer_list<TElement*>{empty.get(), plain.get()})
    {
        tool->SetInput(input);
        tool->SetResult("stará");
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), "0");
    }
    tool->SetInput(records.get());
    tool->SetPropertyToSum("");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0");
}

TEST(TSumProperty, KeepsExtendedPrecisionWhileItAdds)
{
    ScriptToolScene scene;
    ScopedDecimalSeparator point('.');
    // 1e16 + 1 + 1 is 1e16 in doubles added one by one, 10000000000000002 in extended precision.
    auto records = Records({{{"V", "1E16"}}, {{"V", "1"}}, {{"V", "1"}}, {{"V", "-1E16"}}});
    auto tool = MakeElement<TSumProperty>();
    tool->SetInput(records.get());
    tool->SetPropertyToSum("V");
    tool->DoIt();
    // The last record takes 1E16 away again, so just the two ones remain; a sum kept in doubles
    // would have lost them and given 0.
    EXPECT_EQ(tool->GetResult(), "2");
}

// The first record has the value 10 and the weight 3, the second the value 20 and the weight of
// the row. A weight of zero, below zero, unreadable or missing counts as 1, giving (30 + 20) / 4 =
// 12.5. A fraction above zero is used as it is: (30 + 10) / 3.5 = 11.4285714285714. The weight 7
// gives (30 + 140) / 10 = 17.
TEST(TAverageProperty, WeighsByAPropertyWithWeightsNotAboveZeroCountingOne)
{
    ScriptToolScene scene;
    ScopedDecimalSeparator czech(',');
    struct Row
    {
        const char* name;
        const char* secondWeight;
        const char* expected;
    };
    const Row rows[] = {
        {"weight_zero", "0", "12,5"},
        {"weight_negative", "-4", "12,5"},
        {"weight_unreadable", "těžký", "12,5"},
        {"weight_missing", nullptr, "12,5"},
        {"weight_fractional", "0,5", "11,4285714285714"},
        {"weight_large", "7", "17"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<std::pair<std::string, std::string>> second{{"Vyska", "20"}};
        // A null weight leaves the property out of the record altogether, which is a different
        // case from an empty or unreadable text.
        if (row.secondWeight)
            second.emplace_back("Plocha", row.secondWeight);
        auto records = Records({{{"Vyska", "10"}, {"Plocha", "3"}}, second});
        auto tool = MakeElement<TAverageProperty>();
        tool->SetInput(records.get());
        tool->SetPropertyNumber(0, "Vyska");
        tool->SetPropertyNumber(2, "Plocha");
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), row.expected);
    }
}

// Without a weight property the sum is divided by the number of children, including those whose
// value cannot be read: (10 + 20 + 0) / 3 = 10. Digit 1 then turns (10 + 27) / 2 = 18.5 into 20.
TEST(TAverageProperty, WithoutWeightsIsThePlainMeanRoundedByDigit)
{
    ScriptToolScene scene;
    ScopedDecimalSeparator czech(',');
    auto records = Records({{{"Vyska", "10"}}, {{"Vyska", "20"}}, {{"Vyska", "x"}}});
    auto tool = MakeElement<TAverageProperty>();
    tool->SetInput(records.get());
    tool->SetPropertyToAverage("Vyska");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "10") << "the unreadable value counts as 0 and the child is counted";
    tool->SetPropertyNumber(1, "1");
    auto uneven = Records({{{"Vyska", "10"}}, {{"Vyska", "27"}}});
    tool->SetInput(uneven.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "20") << "18.5 rounded to tens";

    // With no children there is nothing to divide by, and the answer is a plain 0.
    auto empty = MakeElement<TOwnerEntity>();
    tool->SetInput(empty.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0");
}

// Turns the text result back into a number, so that angles can be compared within a tolerance
// instead of digit by digit.
double ResultAsReal(const TResultTool& tool)
{
    return kernel::StrToExtended(tool.GetResult());
}

// Each child is a vector given by angle and length; the result is the angle of their sum, brought
// into the range from 0 to a full turn. Two unit vectors at 0 and pi/2 add up to (1, 1) and give
// pi/4. An angle of -pi/4 comes back as 7 pi/4, and 1 + 8 pi loses its whole turns and gives 1.
// Lengths 1 and 3 in opposite directions leave 2 pointing left, hence pi. A vector of length 0 has
// no say in the direction.
TEST(TSumVectors, GivesTheDirectionOfTheSumWithinAFullTurn)
{
    ScriptToolScene scene;
    ScopedDecimalSeparator point('.');
    constexpr double pi = std::numbers::pi;
    struct Row
    {
        const char* name;
        std::vector<std::pair<double, double>> vectors; // angle, length
        double expected;
    };
    const Row rows[] = {
        {"quarter_turns", {{0, 1}, {pi / 2, 1}}, pi / 4}, {"pointing_left", {{pi, 2}, {pi / 2, 0}}, pi},
        {"fourth_quadrant", {{-pi / 4, 1}}, 7 * pi / 4},  {"just_below_the_seam", {{-1e-9, 1}}, 2 * pi - 1e-9},
        {"just_above_the_seam", {{1e-9, 1}}, 1e-9},       {"many_turns", {{1 + 8 * pi, 3}}, 1},
        {"opposite_lengths", {{0, 1}, {pi, 3}}, pi},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<std::vector<std::pair<std::string, std::string>>> children;
        for (const auto& [angle, length] : row.vectors)
            children.push_back({{"Smer", kernel::FloatToStr(angle)}, {"Delka", kernel::FloatToStr(length)}});
        auto records = Records(children);
        auto tool = MakeElement<TSumVectors>();
        tool->SetInput(records.get());
        tool->SetPropertyNumber(0, "Smer");
        tool->SetPropertyNumber(1, "Delka");
        tool->DoIt();
        const double angle = ResultAsReal(*tool);
        // The angles pass through decimal text on the way in and on the way out, so exact equality
        // cannot be expected.
        EXPECT_NEAR(angle, row.expected, 1e-12);
        EXPECT_GE(angle, 0.0);
        // The upper bound is inclusive because an angle just below the seam may round up to the
        // full turn.
        EXPECT_LE(angle, 2 * pi);
    }
}

TEST(TSumVectors, RoundsByDigitAndGivesZeroWithoutNames)
{
    ScriptToolScene scene;
    ScopedDecimalSeparator czech(',');
    // The second angle is a quarter turn written with a decimal comma, so the sum points to pi/4,
    // about 0.785, which Digit -2 rounds to 0.79.
    auto records = Records({{{"Smer", "0"}, {"Delka", "1"}}, {{"Smer", "1,5707963267949"}, {"Delka", "1"}}});
    auto tool = MakeElement<TSumVectors>();
    tool->SetInput(records.get());
    tool->SetPropertyToAngle("Smer");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0") << "no length property";
    tool->SetPropertyToValue("Delka");
    tool->SetPropertyNumber(2, "-2");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0,79");
}

// The class name works without its leading T. It matters just when a child has to be created: "b"
// is a string element and is still the answer although a list class is asked for.
TEST(TFindOrCreateElement, FindsTheNamedChildOrCreatesItAsTheClassNamed)
{
    ScriptToolScene scene;
    auto entity = Lettered("ab");
    auto tool = MakeElement<TFindOrCreateElement>();
    tool->SetInput(entity.get());
    tool->SetPropertyNumber(0, "StringListElement");
    tool->SetPropertyNumber(1, "b");
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), entity->Get(1)) << "found by name, whatever its class";
    EXPECT_EQ(entity->ElementsCount(), 2);

    tool->SetElementName("Číselník");
    tool->DoIt();
    ASSERT_EQ(entity->ElementsCount(), 3);
    // The new child is appended to the input and is also the Output, so the entity has it among
    // its own children and the script must not treat it as a separate copy.
    EXPECT_EQ(tool->GetOutput(), entity->Get(2));
    EXPECT_EQ(entity->Get(2)->ClassName(), "TStringListElement");
    EXPECT_EQ(entity->Get(2)->GetName(), "Číselník");
    tool->DoIt();
    EXPECT_EQ(entity->ElementsCount(), 3) << "the second run finds the first one's child";
}

// Output is set beforehand to a known child, and neither run may touch it: first the class is
// unknown, then the input cannot hold children. Both runs come before the check, so a change made
// by either one would show. A script therefore has to clear Output itself if it wants to tell a
// failed run from a found element.
TEST(TFindOrCreateElement, LeavesOutputAsItWasForAnUnknownClassOrAnInputThatIsNoEntity)
{
    ScriptToolScene scene;
    auto entity = Lettered("a");
    auto plain = MakeElement<TStringElement>();
    auto tool = MakeElement<TFindOrCreateElement>();
    tool->SetOutput(entity->Get(0));
    tool->SetInput(entity.get());
    tool->SetElementClassName("Nesmysl");
    tool->SetElementName("x");
    tool->DoIt();
    tool->SetInput(plain.get());
    tool->SetElementClassName("TStringElement");
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), entity->Get(0));
    EXPECT_EQ(entity->ElementsCount(), 1);
    EXPECT_TRUE(scene.Shown().empty()) << "an unknown class is no error here";
}

// The chain is root, outer, inner, leaf. The tool climbs from the leaf looking for an owner of the
// given class that is itself held by the given owner; inner has the right class but is held by
// outer, so the climb goes on and outer is found.
TEST(TFindClassInOwnersWithOwner, FindsTheOwnerOfTheClassHeldByTheGivenOwner)
{
    ScriptToolScene scene;
    auto root = MakeElement<TOwnerEntity>();
    auto* outer = kernel::NewElement<TStringListElement>();
    auto* inner = kernel::NewElement<TStringListElement>();
    auto* leaf = kernel::NewElement<TStringElement>();
    root->AddElement(outer);
    outer->AddElement(inner);
    inner->AddElement(leaf);

    auto tool = MakeElement<TFindClassInOwnersWithOwner>();
    tool->SetInput(leaf);
    tool->SetPropertyNumber(0, "TStringListElement");
    tool->SetPropertyNumber(1, HandleText(root.get()));
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), outer) << "the search goes on past the inner list";

    // With property 2 on, the climb ends at the first owner of the class, which is inner. Inner is
    // not held by the root, so the answer is nil, but it is found once outer is the given owner.
    tool->SetPropertyNumber(2, "True");
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr) << "the first list of the class is not held by the root";
    tool->SetAnOwner(outer);
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), inner);

    // Output held inner until now, so nil shows that an unknown class clears it, unlike in
    // TFindOrCreateElement, which leaves its Output alone.
    tool->SetNameOfClass("Nesmysl");
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
    tool->SetNameOfClass("StringListElement");
    tool->SetAnOwner(nullptr);
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

// The answer is the lower-case text "true" or "false", and a tool without any input answers
// "false" as well. Result is worked out anew on each run: it goes from "true" back to "false" when
// the entity is exchanged for a stranger.
TEST(TIsMyOwner, AnswersTrueOnlyForAnOwnerOfTheInput)
{
    ScriptToolScene scene;
    auto owner = Lettered("a");
    auto stranger = Lettered("b");
    auto tool = MakeElement<TIsMyOwner>();
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "false");
    tool->SetInput(owner->Get(0));
    tool->SetPropertyNumber(7, HandleText(owner.get()));
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "true");
    tool->SetAnEntity(stranger.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "false");
}

TEST(TGetPropertyStringByName, ReadsThePropertyAsTextAndIsEmptyWithoutInput)
{
    ScriptToolScene scene;
    auto element = MakeElement<TStringElement>();
    element->SetValue("Smrk ztepilý");
    auto tool = MakeElement<TGetPropertyStringByName>();
    // The name is written in lower case here and as "Value" in the writing test; both reach the
    // same property.
    tool->SetPropertyNumber(3, "value");
    tool->SetInput(element.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "Smrk ztepilý");
    tool->SetInput(nullptr);
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "");

    // Element references read as checked handles.
    auto holder = MakeElement<TIsMyOwner>();
    auto entity = MakeElement<TOwnerEntity>();
    holder->SetAnEntity(entity.get());
    tool->SetInput(holder.get());
    tool->SetPropertyName("anEntity");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), HandleText(entity.get()));
}

// A text value reaches a property that refers to an element just when it is the handle of a living
// element of a fitting kind. Otherwise the property keeps its former element, Error becomes 1 and
// a message names the property, its holder and the refused text.
TEST(TSetPropertyStringByName, WritesByTheCheckedPathAndRefusesStaleOrWrongHandles)
{
    ScriptToolScene scene;
    auto element = MakeElement<TStringElement>();
    auto tool = MakeElement<TSetPropertyStringByName>();
    tool->SetInput(element.get());
    tool->SetPropertyNumber(0, "Value");
    tool->SetPropertyNumber(5, "Buk lesní");
    tool->DoIt();
    EXPECT_EQ(element->GetValue(), "Buk lesní");

    auto target = MakeElement<TIsMyOwner>();
    auto entity = MakeElement<TOwnerEntity>();
    tool->SetInput(target.get());
    tool->SetPropertyName("anEntity");
    tool->SetPropertyValue(HandleText(entity.get()));
    tool->DoIt();
    EXPECT_EQ(target->GetAnEntity(), entity.get());

    std::string stale;
    {
        // The entity is freed at the end of this block, so its handle text outlives it and must no
        // longer lead to any element.
        auto gone = MakeElement<TOwnerEntity>();
        stale = HandleText(gone.get());
    }
    // The second handle belongs to a living string element, which is no entity and so does not fit
    // the property.
    for (const std::string& refused : {stale, HandleText(element.get())})
    {
        tool->SetPropertyValue(refused);
        tool->DoIt();
        EXPECT_EQ(target->GetAnEntity(), entity.get()) << refused;
        EXPECT_EQ(tool->GetError(), 1) << "a refused value is the tool's error";
    }
    // The message gives the holder's class and adds its name in quotes if that differs from the
    // class name; the expected text follows the same rule.
    const std::string holder = " prvku " + target->ClassName() +
                               (target->GetName() == target->ClassName() ? "" : " \"" + target->GetName() + "\"");
    EXPECT_EQ(scene.Shown(),
              (std::vector<std::string>{"Vlastnost anEntity" + holder + " nelze nastavit na hodnotu \"" + stale + "\".",
                                        "Vlastnost anEntity" + holder + " nelze nastavit na hodnotu \"" +
                                            HandleText(element.get()) + "\"."}));
    // A good value after the refusals sets Error back to 0, so Error speaks of the last run alone.
    tool->SetPropertyValue(HandleText(entity.get()));
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
}

// NextParameter takes an element when written. Handle text given by name must not get that far:
// the target still has no parameters and the element has gained no owner. An empty property name
// is passed over without a message.
TEST(TSetPropertyStringByName, DoesNotHandElementsToCommandsThatTakeThem)
{
    ScriptToolScene scene;
    auto target = MakeElement<TIsMyOwner>();
    auto parameter = MakeElement<TStringElement>();
    auto tool = MakeElement<TSetPropertyStringByName>();
    tool->SetInput(target.get());
    tool->SetPropertyName("NextParameter");
    tool->SetPropertyValue(HandleText(parameter.get()));
    tool->DoIt();
    EXPECT_TRUE(target->GetNoParameters());
    EXPECT_EQ(parameter->GetOwnersCount(), 0);

    tool->SetPropertyName("");
    tool->DoIt();
    EXPECT_TRUE(scene.Shown().empty());
}

TEST(TCreateElementCopy, CopiesTheInputForTheCaller)
{
    ScriptToolScene scene;
    auto element = MakeElement<TStringElement>();
    element->SetName("Jedle");
    element->SetValue("bělokorá");
    auto tool = MakeElement<TCreateElementCopy>();
    tool->SetInput(element.get());
    tool->DoIt();
    // The copy belongs to whoever ran the tool, so the test takes it into an ElementPtr, which
    // frees it.
    ElementPtr<TElement> copy(tool->GetOutput());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy.get(), element.get());
    EXPECT_EQ(copy->GetName(), "Jedle");
    EXPECT_EQ(copy->GetPropertyStringByName("Value"), "bělokorá");
    EXPECT_EQ(tool->NumberToPropertyName(0), "");

    // Without an input Output becomes nil, so the former copy is not handed out a second time.
    tool->SetInput(nullptr);
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

// The input itself is changed: 41 + 1 = 42, then 42 - 50 = -8. One above the highest 32-bit number
// comes round to the lowest one. An input that is no integer element stays as it is, even if its
// text reads as a number.
TEST(TInc, AddsToAnIntegerElementAndWrapsAtTheEnds)
{
    ScriptToolScene scene;
    auto counter = MakeElement<TIntegerElement>();
    counter->SetValue(41);
    auto text = MakeElement<TStringElement>();
    text->SetValue("41");
    auto tool = MakeElement<TInc>();
    tool->SetPropertyNumber(0, "1");
    tool->SetInput(counter.get());
    tool->DoIt();
    EXPECT_EQ(counter->GetValue(), 42);
    tool->SetIncValue(-50);
    tool->DoIt();
    EXPECT_EQ(counter->GetValue(), -8);

    counter->SetValue(std::numeric_limits<std::int32_t>::max());
    tool->SetIncValue(1);
    tool->DoIt();
    EXPECT_EQ(counter->GetValue(), std::numeric_limits<std::int32_t>::min());

    tool->SetInput(text.get());
    tool->DoIt();
    EXPECT_EQ(text->GetValue(), "41");
}

} // namespace
