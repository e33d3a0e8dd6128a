/*
 * Tries the integer filter by itself, then two attribute checks: one judges objects by a written
 * condition, the other by a list of integers. NewCheck sets a check up, RunOn gives it an object
 * and answers the error code, and Names reads back the error elements. Code 0 is a pass, 1000 a
 * failure of the condition check and 1100 of the list check. The failure code also comes back when
 * a check could not judge at all, so HasFailedToRun tells the two cases apart. Errors and messages
 * carry over between runs, so the order of runs matters.
 */
#include "processing/TCheckPropsByFilter.h"
#include "processing/TCheckPropsTool.h"
#include "processing/TIntegerPropertyFilter.h"

#include "CheckFixtures.h"

#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

using namespace check_fixtures;

namespace {

// The tests find failures through their error elements, so creating these is switched on. The
// condition or the list is left for the test to set before the first run.
template <class Check> kernel::ElementPtr<Check> NewCheck()
{
    auto check = kernel::MakeElement<Check>();
    check->SetName("Atributy");
    check->SetCreateErrorElements(true);
    return check;
}

/// Runs the check on the element; answers its Error.
std::int32_t RunOn(TCheckTool& check, TElement* input)
{
    // One check may be run many times, also on null; nothing recorded by earlier runs is cleared
    // here.
    check.SetInput(input);
    check.DoIt();
    return check.GetError();
}

// Keeps the order of the errors and any repeats: two failed objects with the value 3 give 3 twice.
std::vector<std::string> Names(const TEntity* errors)
{
    std::vector<std::string> names;
    for (const TErrorGeometryElement* error : ErrorsIn(errors))
        names.push_back(error->GetName());
    return names;
}

} // namespace

TEST(TIntegerPropertyFilter, ValuesStringAppendsTheNumbersAndSkipsTheRest)
{
    CheckEnvironment environment;
    struct Row
    {
        const char* name;
        std::vector<std::string> writes;
        const char* read;
    };
    // A blank before a number is accepted, while x and the empty entry in a,,b are dropped and not
    // read as 0. A write adds to the list instead of replacing it: 1,2 and then 5 reads 1,2,5.
    const Row rows[] = {
        {"blank_and_non_number", {"1, 2,x,3"}, "1,2,3"},
        {"appended_to_earlier_values", {"1,2", "5"}, "1,2,5"},
        {"order_kept_and_repeats_kept", {"7,3", "3"}, "7,3,3"},
        {"nothing_written", {}, ""},
        {"only_rubbish", {"a,,b"}, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto filter = kernel::MakeElement<TIntegerPropertyFilter>();
        for (const std::string& text : row.writes)
            filter->SetPropertyStringByName("ValuesString", text);
        EXPECT_EQ(filter->GetPropertyStringByName("ValuesString"), row.read);
    }
    auto filter = kernel::MakeElement<TIntegerPropertyFilter>();
    // NextValue adds a single number to the same list, so on an empty list -4 is the whole
    // ValuesString.
    filter->SetPropertyStringByName("NextValue", "-4");
    EXPECT_EQ(filter->GetValuesString(), "-4");
}

TEST(TIntegerPropertyFilter, PassesListedValuesOrWithExcludeAllOthers)
{
    CheckEnvironment environment;
    auto listed = kernel::MakeElement<TDynamicProperties>();
    listed->SetPropertyStringByName("DRUH", "2");
    auto other = kernel::MakeElement<TDynamicProperties>();
    other->SetPropertyStringByName("DRUH", "3");
    auto missing = kernel::MakeElement<TDynamicProperties>();
    struct Row
    {
        const char* name;
        TElement* input;
        const char* propertyName;
        bool exclude;
        bool result;
        std::int32_t lastValue;
    };
    // The result is true when being on the list 1,2 differs from Exclude: 2 passes without it, 3
    // passes with it. A missing property, input or property name reads as 0, which is not listed
    // either, so such a row fails without Exclude and passes with it.
    const Row rows[] = {
        {"listed", listed.get(), "DRUH", false, true, 2},
        {"listed_excluded", listed.get(), "DRUH", true, false, 2},
        {"other", other.get(), "DRUH", false, false, 3},
        {"other_excluded", other.get(), "DRUH", true, true, 3},
        {"absent_property_reads_0", missing.get(), "DRUH", false, false, 0},
        {"no_input", nullptr, "DRUH", true, true, 0},
        {"no_property_name", listed.get(), "", false, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh filter keeps the list and the LastValue of one row out of the next.
        auto filter = kernel::MakeElement<TIntegerPropertyFilter>();
        filter->SetValuesString("1,2");
        filter->SetPropertyName(row.propertyName);
        filter->SetExclude(row.exclude);
        filter->SetInput(row.input);
        filter->DoIt();
        EXPECT_EQ(filter->GetResult(), row.result);
        EXPECT_EQ(filter->GetLastValue(), row.lastValue);
    }
}

TEST(TCheckPropsTool, FailsObjectsThatDoNotFulfilTheConditionAndNamesThemByMsgProp)
{
    CheckEnvironment environment;
    auto layer = Layer();
    TElement* good = Object(Square(0, 0, 10), {{"KOD", "12"}, {"DRUH", "3"}}, layer.get());
    TElement* bad = Object(Square(20, 0, 10), {{"KOD", "13"}, {"DRUH", "4"}}, layer.get());
    auto check = NewCheck<TCheckPropsTool>();
    check->SetTestCondition("DRUH = 3");
    // The blanks around Area are not part of the name. The message begins with a colon and a blank
    // and joins the values with a star; Area is 10 x 10 = 100 from the square, and Nic, found
    // nowhere, leaves an empty place after the last star.
    check->SetMsgProp("KOD, Area ,Nic");
    EXPECT_EQ(RunOn(*check, good), 0);
    EXPECT_EQ(RunOn(*check, bad), 1000);
    // The good object ran first and left no error element, so one name is expected.
    EXPECT_EQ(Names(check->FindErrors()), (std::vector<std::string>{": 13 * 100 * "}))
        << "the object's own property, the geometry's, and empty for a name neither has";
    EXPECT_EQ(check->GetPropertyStringByName("ErrorMsg"), ": 13 * 100 * ");

    auto bare = NewCheck<TCheckPropsTool>();
    bare->SetTestCondition("DRUH = 3");
    RunOn(*bare, bad);
    EXPECT_EQ(Names(bare->FindErrors()), (std::vector<std::string>{": "})) << "an empty MsgProp";
    bare->SetMsgProp("KOD");
    // No DoIt follows: the message is built from the input and MsgProp set at the moment of
    // asking, not kept from the failed run on the bad object.
    bare->SetInput(kernel::MakeElement<TDynamicProperties>().get());
    EXPECT_EQ(bare->GetErrorMsg(), ": ?") << "neither the element nor a geometry has it";
}

TEST(TCheckPropsTool, WithCheckGeometryTheConditionReadsTheGeometry)
{
    CheckEnvironment environment;
    auto layer = Layer();
    TElement* small = Object(Square(0, 0, 2), {{"KOD", "1"}}, layer.get());
    TElement* large = Object(Square(0, 0, 20), {{"KOD", "2"}}, layer.get());
    auto check = NewCheck<TCheckPropsTool>();
    // The squares measure 2 x 2 = 4, which passes, and 20 x 20 = 400, which fails.
    check->SetTestCondition("Area < 100");
    check->SetCheckGeometry(true);
    EXPECT_EQ(RunOn(*check, small), 0);
    EXPECT_EQ(RunOn(*check, large), 1000);
    // Without a geometry there is nothing to judge. That counts as a pass and shows no message,
    // unlike a condition that cannot be evaluated.
    auto noGeometry = kernel::MakeElement<TGeometryElement>();
    EXPECT_EQ(RunOn(*check, noGeometry.get()), 0) << "nothing to read";
    EXPECT_TRUE(environment.notifier->Texts().empty());
}

TEST(TCheckPropsTool, ABrokenConditionIsShownOnceAndPassesNoObject)
{
    CheckEnvironment environment;
    auto layer = Layer();
    std::vector<TElement*> objects;
    for (int i = 0; i < 5; ++i)
        objects.push_back(Object(Square(i, 0, 1), {{"KOD", std::to_string(i)}}, layer.get()));
    auto check = NewCheck<TCheckPropsTool>();
    // Nothing follows the operator, so the condition cannot be evaluated. The failure code still
    // comes back for each of the five objects, so none slips through as good, while the user sees
    // one message and not five.
    check->SetTestCondition("KOD >");
    for (TElement* object : objects)
    {
        EXPECT_EQ(RunOn(*check, object), 1000);
        EXPECT_TRUE(check->HasFailedToRun());
    }
    ASSERT_EQ(environment.notifier->Texts().size(), 1u);
    EXPECT_EQ(environment.notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Error);
    // The condition is at fault here, not the objects, so none of them is recorded as an error.
    EXPECT_FALSE(check->GetHasErrors());

    // A new condition ends the failed state. 3 > 2 passes; 1 > 2 is an ordinary failure, which
    // sets HasErrors and shows no further message.
    check->SetTestCondition("KOD > 2");
    EXPECT_EQ(RunOn(*check, objects[3]), 0);
    EXPECT_FALSE(check->HasFailedToRun());
    EXPECT_EQ(RunOn(*check, objects[1]), 1000);
    EXPECT_TRUE(check->GetHasErrors());
    EXPECT_EQ(environment.notifier->Texts().size(), 1u);
}

TEST(TCheckPropsByFilter, FailsValuesOutsideTheListAndKeepsThemSorted)
{
    CheckEnvironment environment;
    auto layer = Layer();
    TElement* one = Object(Square(0, 0, 1), {{"DRUH", "1"}}, layer.get());
    TElement* three = Object(Square(2, 0, 1), {{"DRUH", "3"}}, layer.get());
    TElement* nine = Object(Square(4, 0, 1), {{"DRUH", "9"}}, layer.get());
    TElement* threeAgain = Object(Square(6, 0, 1), {{"DRUH", "3"}}, layer.get());
    auto check = NewCheck<TCheckPropsByFilter>();
    check->SetPropertyStringByName("PropertyName", "DRUH");
    // The check takes the filter's settings by the same property names, and the list reads back
    // without the blank, as it does from the filter.
    check->SetPropertyStringByName("ValuesString", "1, 2");
    EXPECT_EQ(check->GetPropertyStringByName("ValuesString"), "1,2");
    EXPECT_EQ(RunOn(*check, one), 0);
    // 9 runs before 3 so that two orders can be told apart: the error names follow the runs and
    // keep both 3s, while ResultMsg is sorted and holds 3 once.
    EXPECT_EQ(RunOn(*check, nine), 1100);
    EXPECT_EQ(RunOn(*check, three), 1100);
    EXPECT_EQ(RunOn(*check, threeAgain), 1100);
    EXPECT_EQ(Names(check->FindErrors()), (std::vector<std::string>{"9", "3", "3"}));
    EXPECT_EQ(check->GetPropertyStringByName("ResultMsg"), "3,9");

    // The list is still 1,2 but its sense is reversed, so 3 passes and 1 fails. Values found
    // before the change are kept, and 1 joins 3,9.
    check->SetExclude(true);
    EXPECT_EQ(RunOn(*check, three), 0) << "with Exclude the list names what is forbidden";
    EXPECT_EQ(RunOn(*check, one), 1100);
    EXPECT_EQ(check->GetResultMsg(), "1,3,9") << "summed over every run";
}

TEST(TCheckPropsByFilter, WithCheckGeometryTheFilterReadsTheGeometryButTheNameComesFromTheObject)
{
    CheckEnvironment environment;
    auto layer = Layer();
    auto* object = Object(Square(0, 0, 1), {}, layer.get());
    // The two indexes differ and 7 is on the list, so reading the object by mistake would pass it.
    // The geometry's 3 fails and goes into ResultMsg, while the error element is named by the
    // object's 7.
    object->GetGeometry()->SetIndex(3);
    object->SetIndex(7);
    auto check = NewCheck<TCheckPropsByFilter>();
    check->SetPropertyName("Index");
    check->SetValuesString("1,2,7");
    check->SetCheckGeometry(true);
    EXPECT_EQ(RunOn(*check, object), 1100);
    EXPECT_EQ(check->GetResultMsg(), "3");
    EXPECT_EQ(Names(check->FindErrors()), (std::vector<std::string>{"7"}));
    // An element without geometry and a null input both pass and add no value, so ResultMsg stays
    // at 3.
    auto noGeometry = kernel::MakeElement<TGeometryElement>();
    EXPECT_EQ(RunOn(*check, noGeometry.get()), 0) << "nothing to read";
    EXPECT_EQ(RunOn(*check, nullptr), 0);
    EXPECT_EQ(check->GetResultMsg(), "3");
}

TEST(TCheckPropsByFilter, AnAttributeTheObjectLacksIsSaidOnceAndMarksNoObject)
{
    CheckEnvironment environment;
    auto layer = Layer();
    std::vector<TElement*> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(Object(Square(i, 0, 1), {{"KOD", "7"}}, layer.get()));
    // The first run raises the message, so this is the name that appears in it; later objects
    // lacking the same attribute add no text.
    objects[0]->SetName("12a");
    auto check = NewCheck<TCheckPropsByFilter>();
    check->SetPropertyName("DRUH");
    check->SetValuesString("1,2");
    for (TElement* object : objects)
    {
        EXPECT_EQ(RunOn(*check, object), 1100) << "the attribute would have read 0";
        EXPECT_TRUE(check->HasFailedToRun());
    }
    // The filter alone reads a missing attribute as 0, and a forbidden list of 1,2 would let 0
    // through. The check therefore has to establish that the attribute exists before it uses the
    // value.
    check->SetExclude(true);
    EXPECT_EQ(RunOn(*check, objects[1]), 1100) << "a list of forbidden values passes nothing by chance either";
    ASSERT_EQ(environment.notifier->Texts(),
              (std::vector<std::string>{
                  "Objekt \"12a\" nemá atribut DRUH, jehož hodnoty se mají kontrolovat; kontrola neproběhla."}));
    EXPECT_EQ(environment.notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Error);
    // An object that could not be judged is not counted as wrong, and the 0 its missing attribute
    // would read as must not turn up in ResultMsg.
    EXPECT_FALSE(check->GetHasErrors());
    EXPECT_EQ(check->GetResultMsg(), "");

    // The geometry is read with CheckGeometry: it lacks the object's attributes.
    check->SetExclude(false);
    check->SetPropertyName("KOD");
    check->SetCheckGeometry(true);
    EXPECT_EQ(RunOn(*check, objects[2]), 1100);
    EXPECT_TRUE(check->HasFailedToRun());
    EXPECT_EQ(environment.notifier->Texts().size(), 2u) << "a new attribute is said again";

    check->SetCheckGeometry(false);
    // The object itself does have KOD, so this run judges it. The code is again 1100, but now it
    // stands for a wrong value, and HasFailedToRun is what shows the difference.
    EXPECT_EQ(RunOn(*check, objects[2]), 1100);
    EXPECT_FALSE(check->HasFailedToRun()) << "7 is simply not allowed";
    check->SetValuesString("7");
    EXPECT_EQ(RunOn(*check, objects[2]), 0);
    // The 7 was recorded by the run that rejected it; the passing run and those that could not
    // judge added nothing.
    EXPECT_EQ(check->GetResultMsg(), "7");
}
