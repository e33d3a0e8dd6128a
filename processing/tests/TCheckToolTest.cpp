/*
 * Tests how a checking tool turns a failed test on a map object into an error element, and how it
 * treats faults already reported, accepted or repaired. TFlagCheck supplies a test whose outcome
 * one property steers; RunOn hands it an object and runs it, and the results are read back from
 * the tool's error and skipped collections. An error element becomes a further owner of the
 * object's geometry, so owner counts show which elements still exist. Several tests run one check
 * repeatedly, because its collections carry over between runs while the failure code belongs to
 * the latest run.
 */
#include "processing/TCheckTool.h"

#include "CheckFixtures.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "processing/TErrorGeometryElement.h"

#include <gtest/gtest.h>

using namespace check_fixtures;

namespace {

/// A check that fails every object whose run-time property "VADA" is "1"; its message names the object's "KOD".
class TFlagCheck : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TFlagCheck)

    bool Test() override
    {
        if (GetInput()->GetPropertyStringByName("VADA") != "1")
            return true;
        // The code is set before reporting because GetErrorMsg returns an empty string while it is
        // 0. The 1 does not outlast the run: after DoIt, GetError gives the ErrorCode setting, 7
        // by default.
        SetError(1);
        ReportError();
        return false;
    }
    std::string GetErrorMsg() override
    {
        return GetError() > 0 ? "vada " + GetInput()->GetPropertyStringByName("KOD") : std::string();
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TFlagCheck, TCheckTool);

kernel::ElementPtr<TFlagCheck> FlagCheck(std::int32_t errorCode = 7)
{
    auto check = kernel::MakeElement<TFlagCheck>();
    check->SetName("Vady");
    check->SetErrorCode(errorCode);
    // Has to be switched on here, as a new check starts with it off and then reports no error
    // elements.
    check->SetCreateErrorElements(true);
    return check;
}

/// Runs the check on the element.
void RunOn(TCheckTool& check, TElement* input)
{
    // The input comes first, since Test reads it through GetInput.
    check.SetInput(input);
    check.DoIt();
}

} // namespace

TEST(TErrorGeometryElement, IsRegisteredWithCodeAndPositionAsProperties)
{
    CheckEnvironment environment;
    for (const char* name : {"TErrorGeometryElement", "TErrorElementCollection", "TCheckTool"})
        EXPECT_NE(GetMevraClass(name), nullptr) << name;
    auto error = kernel::MakeElement<TErrorGeometryElement>();
    // Values go in as text under their property names and come out typed through the getters,
    // which shows that both reach the same data.
    error->SetPropertyStringByName("ErrorCode", "5011");
    error->SetPropertyStringByName("ErrX", "12.5");
    error->SetPropertyStringByName("ErrY", "-3");
    EXPECT_EQ(error->GetErrorCode(), 5011);
    EXPECT_DOUBLE_EQ(error->GetErrX(), 12.5);
    EXPECT_DOUBLE_EQ(error->GetErrY(), -3);
    EXPECT_TRUE(error->HasPosition());
    // X keeps its 12.5, so a single zero coordinate is enough to lose the position. A fault lying
    // exactly on an axis therefore counts as having none.
    error->SetErrY(0);
    EXPECT_FALSE(error->HasPosition()) << "a zero coordinate means no position";
}

TEST(TErrorGeometryElement, SharesTheFaultyGeometryAndOutlivesItsObject)
{
    CheckEnvironment environment;
    auto layer = Layer();
    TPropertyGeometryElement* object = Object(Line({{0, 0}, {10, 0}, {10, 10}}), {{"VADA", "1"}}, layer.get());
    // Kept aside, because the object it is read from is freed further down.
    TGeometry* geometry = object->GetGeometry();
    auto check = FlagCheck();
    RunOn(*check, object);

    const std::vector<TErrorGeometryElement*> errors = ErrorsIn(check->GetErrors());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->GetGeometry(), geometry) << "shared, not copied";
    EXPECT_TRUE(geometry->IsMyOwner(errors[0]));
    EXPECT_EQ(errors[0]->GetMaxX(), 10) << "the extent is the geometry's";

    // Before this the geometry has two owners, the object and the error element. Freeing the
    // object takes away one share, so the count drops to 1 and the pointer stays valid.
    layer->FreeElement(object);
    ASSERT_EQ(errors[0]->GetGeometry(), geometry);
    EXPECT_EQ(static_cast<TPolyLineElement*>(geometry)->GetCoordsCount(), 3) << "the geometry lives on";
    EXPECT_EQ(geometry->GetOwnersCount(), 1);
}

TEST(TCheckTool, ANewCheckStartsEmptyAndMakesItsCollectionsOnFirstAccess)
{
    CheckEnvironment environment;
    auto check = kernel::MakeElement<TCheckTool>();
    check->SetName("Kontrola");
    EXPECT_EQ(check->GetError(), 0);
    EXPECT_EQ(check->GetErrorCode(), 0);
    EXPECT_FALSE(check->GetCreateErrorElements());
    EXPECT_EQ(check->GetKnownErrors(), nullptr);
    // HasErrors is read before the first GetErrors, because GetErrors makes the collection and
    // FindErrors would then no longer return null.
    EXPECT_EQ(check->GetPropertyStringByName("HasErrors"), "False");
    EXPECT_EQ(check->FindErrors(), nullptr) << "asking HasErrors makes nothing";

    TErrorElementCollection* errors = check->GetErrors();
    EXPECT_EQ(errors->GetName(), "Kontrola");
    EXPECT_EQ(check->GetOutput(), errors);
    EXPECT_GE(check->IndexOf(errors), 0);
    TErrorElementCollection* skipped = check->GetSkippedErrors();
    EXPECT_EQ(skipped->GetName(), "SKIP-Kontrola");
    EXPECT_EQ(check->GetOutput(), errors) << "skipped errors are no output";
    EXPECT_GE(check->IndexOf(skipped), 0);

    check->SetErrorTxt("poznámka");
    EXPECT_EQ(check->GetPropertyStringByName("ErrorTxt"), "poznámka");
    check->SetError(3);
    check->Reset();
    EXPECT_EQ(check->GetError(), 0);
}

TEST(TCheckTool, DoItTakesTheFailureCodeOfAFailedTest)
{
    CheckEnvironment environment;
    auto layer = Layer();
    auto check = FlagCheck(42);
    RunOn(*check, Object(Square(0, 0, 1), {{"VADA", "1"}}, layer.get()));
    EXPECT_EQ(check->GetError(), 42);
    // A passing object has to wipe out the 42 left by the run before, so that GetError speaks for
    // the latest run alone.
    RunOn(*check, Object(Square(0, 0, 1), {{"VADA", "0"}}, layer.get()));
    EXPECT_EQ(check->GetError(), 0);

    auto base = kernel::MakeElement<TCheckTool>();
    base->SetErrorCode(9);
    // The layer's first object has VADA set to "1", but the base class does not look at that
    // property, so the 9 is not taken over.
    RunOn(*base, layer->Get(0));
    EXPECT_EQ(base->GetError(), 0) << "the base test passes";
}

TEST(TCheckTool, AFaultIsReportedOnceHoweverOftenTheCheckRuns)
{
    CheckEnvironment environment;
    auto layer = Layer();
    TPropertyGeometryElement* object = Object(Square(0, 0, 1), {{"VADA", "1"}, {"KOD", "12"}}, layer.get());
    auto check = FlagCheck(7);
    RunOn(*check, object);
    // The second run must recognise the element made by the first, so the count stays at 1 instead
    // of rising to 2.
    RunOn(*check, object);
    const std::vector<TErrorGeometryElement*> errors = ErrorsIn(check->GetErrors());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->GetName(), "vada 12");
    EXPECT_EQ(errors[0]->GetErrorCode(), 7) << "the ErrorCode setting, not the failure code";
    EXPECT_FALSE(errors[0]->HasPosition());
    EXPECT_TRUE(check->GetHasErrors());
}

TEST(TCheckTool, NothingIsReportedWithoutSwitchInputObjectOrGeometry)
{
    CheckEnvironment environment;
    auto layer = Layer();
    // Carries the failing flag but no geometry, so there is nothing for an error element to share.
    auto noGeometry = kernel::MakeElement<TPropertyGeometryElement>();
    noGeometry->SetProperties(kernel::NewElement<TDynamicProperties>());
    noGeometry->SetPropertyStringByName("VADA", "1");
    // A bare property set answers GetPropertyStringByName too, so the test fails on it although it
    // is no map object.
    auto notAnObject = kernel::MakeElement<TDynamicProperties>();
    notAnObject->SetPropertyStringByName("VADA", "1");
    struct Row
    {
        const char* name;
        TElement* input;
        bool create;
    };
    // The first row has a proper object with creation off. The other two keep creation on, so that
    // the missing geometry or the kind of input is what prevents the report.
    const Row rows[] = {
        {"switched_off", Object(Square(0, 0, 1), {{"VADA", "1"}}, layer.get()), false},
        {"no_geometry", noGeometry.get(), true},
        {"not_a_map_object", notAnObject.get(), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh check for each row, so that no error collection carries over from the row
        // before.
        auto check = FlagCheck();
        check->SetCreateErrorElements(row.create);
        RunOn(*check, row.input);
        EXPECT_EQ(check->GetError(), 7) << "the test still fails";
        EXPECT_FALSE(check->GetHasErrors());
    }
}

TEST(TCheckTool, AKnownErrorIsSkippedInsteadOfReportedAgain)
{
    CheckEnvironment environment;
    auto layer = Layer();
    TPropertyGeometryElement* object = Object(Square(0, 0, 1), {{"VADA", "1"}}, layer.get());
    auto earlier = FlagCheck();
    RunOn(*earlier, object);
    auto known = kernel::MakeElement<TOwnerEntity>();
    TErrorGeometryElement* accepted = ErrorsIn(earlier->GetErrors()).at(0);
    // The accepted element now sits in two collections, the earlier check's and this one, as the
    // same pointer and not as a copy.
    known->AddElement(accepted);

    auto check = FlagCheck();
    check->SetKnownErrors(known.get());
    RunOn(*check, object);
    // Two runs leave two entries of one pointer, so the number of skipped entries counts matches
    // and not distinct faults.
    RunOn(*check, object);
    EXPECT_FALSE(check->GetHasErrors());
    EXPECT_EQ(check->GetSkippedErrors()->GetName(), "SKIP-Vady");
    const std::vector<TErrorGeometryElement*> skipped = ErrorsIn(check->GetSkippedErrors());
    EXPECT_EQ(skipped, (std::vector<TErrorGeometryElement*>{accepted, accepted})) << "appended at every match";
    EXPECT_TRUE(check->GetSkippedErrors()->GetIsValid()) << "the extent grows with what is added";
}

TEST(TCheckTool, AnErrorElementOfAnotherCodeOrCheckDoesNotCount)
{
    CheckEnvironment environment;
    auto layer = Layer();
    TPropertyGeometryElement* object = Object(Square(0, 0, 1), {{"VADA", "1"}}, layer.get());
    auto otherCode = FlagCheck(8);
    // Has the same name and code as the check under test, so a match on those two alone would find
    // its element and suppress the new one.
    auto sameCodeOtherCheck = FlagCheck(7);
    RunOn(*otherCode, object);
    RunOn(*sameCodeOtherCheck, object);

    auto check = FlagCheck(7);
    RunOn(*check, object);
    ASSERT_EQ(ErrorsIn(check->GetErrors()).size(), 1u);
    EXPECT_EQ(object->GetGeometry()->GetOwnersCount(), 4) << "the object and three error elements side by side";
}

TEST(TCheckTool, AFaultThatIsGoneLeavesErrorsButAKnownOneStays)
{
    CheckEnvironment environment;
    auto layer = Layer();
    TPropertyGeometryElement* repaired = Object(Square(0, 0, 1), {{"VADA", "1"}}, layer.get());
    TPropertyGeometryElement* accepted = Object(Square(5, 0, 1), {{"VADA", "1"}}, layer.get());
    auto check = FlagCheck();
    RunOn(*check, repaired);
    RunOn(*check, accepted);
    auto known = kernel::MakeElement<TOwnerEntity>();
    // Index 1 is the error from the second run, the one on the accepted object.
    known->AddElement(ErrorsIn(check->GetErrors()).at(1));
    check->SetKnownErrors(known.get());

    // Both faults disappear, so the next two runs differ in one thing: whether the error element
    // is a known one.
    repaired->SetPropertyStringByName("VADA", "0");
    accepted->SetPropertyStringByName("VADA", "0");
    RunOn(*check, repaired);
    RunOn(*check, accepted);
    const std::vector<TErrorGeometryElement*> left = ErrorsIn(check->GetErrors());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->GetGeometry(), accepted->GetGeometry()) << "known errors are never removed";
    EXPECT_EQ(repaired->GetGeometry()->GetOwnersCount(), 1) << "the removed error element was freed";

    // Without CreateErrorElements the check keeps its hands off its error elements.
    known->RemoveElement(left[0]);
    // The element is no longer known and its fault is gone, so a run with creation on would remove
    // it. With creation off it stays, and switching creation on again lets the next run take it
    // out.
    check->SetCreateErrorElements(false);
    RunOn(*check, accepted);
    EXPECT_EQ(ErrorsIn(check->GetErrors()).size(), 1u);
    check->SetCreateErrorElements(true);
    RunOn(*check, accepted);
    EXPECT_FALSE(check->GetHasErrors());
}
