/*
 * Exercises three tools that work on forest models: joining one model into another, copying
 * selected units together with their path, and merging duplicate units inside one model. A test
 * fills `model`, and where needed `other`, hands raw pointers to a tool, runs DoIt and then reads
 * the target tree back by number and name. Messages raised on the way are captured by the notifier
 * and compared word for word. The three suite names are aliases of one fixture and hide the tool
 * classes of the same names, so the test bodies must write the tools with a leading `::`.
 */
#include "ForestFixture.h"

#include "graphics/TRectEntity.h"
#include "mapmodels/TJoinForestModel.h"
#include "mapmodels/TSolveForestModelMishMash.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "testsupport/RecordingNotifier.h"

#include <string>
#include <vector>

namespace {

/** A target model (`model`) and a second model, with a recording notifier for the boxes. */
class MergingFixture : public mapmodels_tests::ForestFixture
{
protected:
    // The district is fixed at 1, which is also the one Compartment looks in; a unit put into
    // another district would not be found by it.
    Tgis_PorostniSkupina* OtherGroup(std::int32_t lhc, std::int32_t oddeleni, const std::string& dilec,
                                     const std::string& porost = "a", const std::string& skupina = "1")
    {
        return other->FindOrCreateSkupinaPath(lhc, 1, oddeleni, dilec, porost, skupina);
    }

    /// The names of the unit's list, in order.
    static std::vector<std::string> Names(Tgis_ItemsForestUnit* unit)
    {
        std::vector<std::string> names;
        // A null unit or a unit without a list gives an empty vector, so a failed lookup shows up
        // as a readable mismatch in EXPECT_EQ and not as a crash.
        Tgis_ForestModelCollection* items = unit ? unit->GetItems() : nullptr;
        for (int i = 0; items && i < items->ElementsCount(); ++i)
            names.push_back(items->Get(i)->GetName());
        return names;
    }

    // Walks down by number using the model's cursors: FindLHC and FindLS make their hit current,
    // and FindOddeleni then searches only that district. The cursors of `in` are changed by the
    // call. Returns null as soon as one level is missing.
    Tgis_Oddeleni* Compartment(Tgis_ForestModel& in, std::int32_t lhc, std::int32_t oddeleni)
    {
        // Drops whatever position the tool or an earlier lookup left behind, so the search starts
        // from the top of the tree.
        in.SetActualLHC(nullptr);
        if (!in.FindLHC(lhc) || !in.FindLS(1))
            return nullptr;
        return in.FindOddeleni(oddeleni);
    }

    // Declared before `other`, so it is destroyed after it and is still recording while that model
    // is torn down.
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<Tgis_ForestModel> other = kernel::MakeElement<Tgis_ForestModel>();
};

using TJoinForestModel = MergingFixture;
using TDuplicateForestModelForSelect = MergingFixture;
using TSolveForestModelMishMash = MergingFixture;

// With the number check on, units are matched by LHC and compartment number. 5/3 exists on both
// sides, so B is appended behind A; 5/4 and 6/2 exist only in `other` and appear in the target
// with their sub-compartments.
TEST_F(TJoinForestModel, SubCompartmentsAreSharedUnderTheCompartmentsOfTheSameNumbers)
{
    Group("A", "a", "1", 3, 1, 5);
    OtherGroup(5, 3, "B");
    OtherGroup(5, 4, "A");
    OtherGroup(6, 2, "C");
    auto tool = kernel::MakeElement<::TJoinForestModel>();
    tool->SetForestModel(model.get());
    tool->SetForestModel1(other.get());
    tool->SetCHeckLHCNumber(true);
    tool->DoIt();
    EXPECT_EQ(tool->GetInput(), model.get());
    EXPECT_EQ(Names(Compartment(*model, 5, 3)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Names(Compartment(*model, 5, 4)), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Names(Compartment(*model, 6, 2)), (std::vector<std::string>{"C"}));
    Tgis_Oddeleni* mine = Compartment(*model, 5, 3);
    Tgis_Oddeleni* theirs = Compartment(*other, 5, 3);
    ASSERT_TRUE(mine && theirs);
    // Compares pointers, not names: B is at index 1 in the target, behind its own A, and at index
    // 0 in the source.
    EXPECT_EQ(mine->GetItems()->Get(1), theirs->GetItems()->Get(0)) << "shared, not copied";
    EXPECT_EQ(tool->NumberToPropertyName(0), "ForestModel1");
    EXPECT_EQ(tool->NumberToPropertyName(1), "ForestModel");
}

// The LHC numbers 7 and 8 are ignored and their compartments go under LHC 5, the only one in the
// target. Compartment 3 still meets its namesake there, while 9 is new.
TEST_F(TJoinForestModel, WithoutTheNumberCheckEverythingLandsInTheFirstLHC)
{
    Group("A", "a", "1", 3, 1, 5);
    OtherGroup(7, 3, "B");
    OtherGroup(8, 9, "C");
    auto tool = kernel::MakeElement<::TJoinForestModel>();
    tool->SetForestModel(model.get());
    tool->SetForestModel1(other.get());
    tool->DoIt();
    EXPECT_EQ(model->ElementsCount(), 1);
    EXPECT_EQ(Names(Compartment(*model, 5, 3)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Names(Compartment(*model, 5, 9)), (std::vector<std::string>{"C"}));
}

TEST_F(TJoinForestModel, AMissingModelIsToldAndNothingChanges)
{
    auto tool = kernel::MakeElement<::TJoinForestModel>();
    tool->SetForestModel(model.get());
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Chybí jeden z modelů LHC pro spojení!"}));
    EXPECT_TRUE(model->NoElements());
}

// Geometry and dynamic properties are checked as identical pointers, plain attributes as equal
// values. The LHC above the group must bring its own name and number along too, although only the
// group was selected.
TEST_F(TDuplicateForestModelForSelect, SelectedGroupsAreCopiedWithTheirPathSharingGeometryAndAttributes)
{
    Tgis_PorostniSkupina* group = OtherGroup(5, 3, "B", "c", "2");
    other->FindLHC(5)->SetNazev("Les");
    other->FindLHC(5)->SetLHC_Trumo(77);
    group->SetGeometry(Rectangle(10, 10));
    group->SetLVS(4);
    group->SetBarva(9);
    auto* properties = kernel::NewElement<TDynamicProperties>();
    group->SetProperties(properties);
    auto select = kernel::MakeElement<TRectEntity>();
    select->AddElement(group);
    auto detAreas = kernel::MakeElement<TRectEntity>();
    auto tool = kernel::MakeElement<::TDuplicateForestModelForSelect>();
    tool->SetForestModel(model.get());
    tool->SetSelect(select.get());
    tool->SetDETAreas(detAreas.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    // This call would create an empty group if the tool had copied nothing, so a non-null result
    // proves little; the attribute checks below show that the tool made the copy.
    Tgis_PorostniSkupina* copy = model->FindOrCreateSkupinaPath(5, 1, 3, "B", "c", "2");
    ASSERT_NE(copy, group);
    EXPECT_EQ(copy->GetGeometry(), group->GetGeometry());
    EXPECT_EQ(copy->GetProperties(), properties);
    EXPECT_EQ(copy->GetLVS(), 4);
    EXPECT_EQ(copy->GetBarva(), 9);
    EXPECT_EQ(model->FindLHC(5)->GetNazev(), "Les");
    EXPECT_EQ(model->FindLHC(5)->GetLHC_Trumo(), 77);
    ASSERT_EQ(detAreas->ElementsCount(), 1);
    EXPECT_EQ(detAreas->Get(0), copy);
}

// Selecting a stand brings groups 1 and 2 along without their being selected themselves. The first
// run fills the target, the second meets a stand that is already there.
TEST_F(TDuplicateForestModelForSelect, SelectedStandsBringAllTheirGroupsAndAnExistingStandStays)
{
    Tgis_PorostniSkupina* first = OtherGroup(5, 3, "B", "c", "1");
    OtherGroup(5, 3, "B", "c", "2");
    Tgis_Porost* stand = first->Get_Porost();
    stand->SetGeometry(Rectangle(5, 5));
    stand->SetKATS("L");
    auto select = kernel::MakeElement<TRectEntity>();
    select->AddElement(stand);
    auto zakAreas = kernel::MakeElement<TRectEntity>();
    auto tool = kernel::MakeElement<::TDuplicateForestModelForSelect>();
    tool->SetForestModel(model.get());
    tool->SetSelect(select.get());
    // Tells the tool to expect stands in the selection; without it the tool expects stand groups
    // and refuses a stand with error 3, as the refusal test shows.
    tool->SetSelectIsZAK(true);
    tool->SetZAKAreas(zakAreas.get());
    tool->DoIt();
    Tgis_Porost* copy = model->FindOrCreatePorostPath(5, 1, 3, "B", "c");
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(copy->GetKATS(), "L");
    EXPECT_EQ(copy->GetGeometry(), stand->GetGeometry());
    EXPECT_EQ(zakAreas->ElementsCount(), 1);
    // A second run finds the stand present: it is left as it is and not listed again.
    copy->SetKATS("X");
    tool->DoIt();
    EXPECT_EQ(copy->GetKATS(), "X");
    EXPECT_EQ(zakAreas->ElementsCount(), 1);
}

// Each row breaks one condition and expects its code and its single message: 1 for no target, 2
// for an element that is no forest unit, 3 for a unit of the wrong level in either mode, 4 for a
// unit that already belongs to the target.
TEST_F(TDuplicateForestModelForSelect, RefusalsAnswerTheirErrorCodes)
{
    Tgis_PorostniSkupina* own = Group("A", "a", "1");
    Tgis_PorostniSkupina* foreign = OtherGroup(5, 3, "B");
    struct Case
    {
        // Null stands for an element that is no forest unit; the loop creates a fresh one for that
        // row.
        TElement* selected;
        bool zak;
        bool withTarget;
        int error;
        const char* text;
    };
    for (const Case& c : {Case{foreign, false, false, 1, "Chybí Forest Model!"},
                          Case{nullptr, false, true, 2, "ForestModel neznámý typ výběru!"},
                          Case{foreign, true, true, 3, "FM por Chybný typ výběru!"},
                          Case{foreign->Get_Porost(), false, true, 3, "FM psk Chybný typ výběru!"},
                          Case{own, false, true, 4, "Pokoušíte se duplikovat model LHC do sebe sama!"}})
    {
        SCOPED_TRACE(c.text);
        // The notifier lives as long as the whole test, so messages of the previous row must go
        // before the exact comparison below.
        notifier->Clear();
        auto select = kernel::MakeElement<TRectEntity>();
        // The selection owns the element that is no forest unit.
        select->AddElement(c.selected ? c.selected : kernel::NewElement<TRectEntity>());
        auto tool = kernel::MakeElement<::TDuplicateForestModelForSelect>();
        if (c.withTarget)
            tool->SetForestModel(model.get());
        tool->SetSelect(select.get());
        tool->SetSelectIsZAK(c.zak);
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), c.error);
        EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{c.text}));
    }
    EXPECT_EQ(model->ElementsCount(), 1) << "nothing was copied into the target";
}

// Builds two compartments numbered 12 whose children collide only once their names are normalised,
// so the merge has to work down through compartment, sub-compartment and stand.
TEST_F(TSolveForestModelMishMash, TwinsAreMergedAndLettersNormalised)
{
    Tgis_Porost* standA1 = Stand("B", "a", 12);
    Tgis_Oddeleni* first = standA1->Get_Oddeleni();
    Tgis_LS* ls = first->Get_LS();
    // A second compartment 12 in the same district, holding sub-compartments " b ", "1" and stands "A1", "7".
    auto* twin = static_cast<Tgis_Oddeleni*>(ls->NewItemByCislo(12));
    auto* spaced = static_cast<Tgis_Dilec*>(twin->NewItem(" b "));
    auto* numbered = static_cast<Tgis_Dilec*>(twin->NewItem("1"));
    auto* standOfSpaced = static_cast<Tgis_Porost*>(spaced->NewItem("A1"));
    auto* standOfNumbered = static_cast<Tgis_Porost*>(numbered->NewItem("7"));
    standOfSpaced->SetGeometry(Rectangle(5, 5));
    auto zakAreas = kernel::MakeElement<TRectEntity>();
    auto tool = kernel::MakeElement<::TSolveForestModelMishMash>();
    tool->SetForestModel(model.get());
    tool->SetZAKAreas(zakAreas.get());
    tool->DoIt();
    EXPECT_EQ(Names(ls), (std::vector<std::string>{"12"}));
    // The twin compartment's sub-compartments were appended; "1" became A and stays, " b " merged into B.
    EXPECT_EQ(Names(first), (std::vector<std::string>{"B", "A"}));
    // Still readable after the run because its sub-compartment "1" had no twin: it was moved over
    // and renamed to A, and the stand "7" became "a" in place.
    EXPECT_EQ(standOfNumbered->GetName(), "a");
    // " b " became B, the twin of the first compartment's B: its stand "a" (from A1) was merged into B's "a".
    auto* merged = static_cast<Tgis_Dilec*>(first->FindItemByName("B"));
    EXPECT_EQ(Names(merged), (std::vector<std::string>{"a"}));
    EXPECT_EQ(tool->RemovedTwins(), 3) << "the compartment, sub-compartment B and stand a";
    EXPECT_EQ(notifier->Texts(),
              (std::vector<std::string>{"V modelu LHC bylo odstraněno 3 duplicit a myšmašů a 0 prázdných jednotek"}));
    // The kept stand is listed because it received the geometry that was set on the twin's stand
    // "A1".
    ASSERT_EQ(zakAreas->ElementsCount(), 1);
    auto* kept = dynamic_cast<Tgis_Porost*>(zakAreas->Get(0));
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept->GetGeometry(), nullptr) << "the twin's geometry went to the stand kept";
}

// Only group 1 has a geometry. Removal works upwards: once stand b is gone, sub-compartment B has
// nothing left and goes as well, whereas stand a survives through group 1.
TEST_F(TSolveForestModelMishMash, EmptyUnitsGoOnlyWhenAsked)
{
    Group("A", "a", "1")->SetGeometry(Rectangle(5, 5));
    Group("A", "a", "2");
    Stand("B", "b");
    // The order matters because both passes use the same model: the pass that keeps empty units
    // must come first, or there would be nothing left for the other to remove.
    for (bool freeEmpty : {false, true})
    {
        SCOPED_TRACE(freeEmpty);
        auto tool = kernel::MakeElement<::TSolveForestModelMishMash>();
        tool->SetForestModel(model.get());
        tool->SetFreeEmptyItems(freeEmpty);
        tool->SetSilentMode(true);
        tool->DoIt();
        EXPECT_EQ(tool->RemovedEmpty(), freeEmpty ? 3 : 0) << "group 2, stand b and then sub-compartment B";
        const std::vector<std::string> expected =
            freeEmpty ? std::vector<std::string>{"1"} : std::vector<std::string>{"1", "2"};
        EXPECT_EQ(Names(model->FindOrCreatePorostPath(5, 1, 3, "A", "a")), expected);
    }
    EXPECT_TRUE(notifier->Texts().empty());
}

// No model is set at all here, so the tool has to report the missing input and return without
// touching anything.
TEST_F(TSolveForestModelMishMash, AnythingButAForestModelIsRefused)
{
    auto tool = kernel::MakeElement<::TSolveForestModelMishMash>();
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Model LHC chybí nebo není modelem LHC!"}));
}

// Leading blanks are skipped and the first character is taken in the requested case: "A1" gives
// "a" and "  Xy" gives "x". An empty name, a digit or a letter outside ASCII such as "č" gives the
// fallback, which is passed in the matching case.
TEST(ForestUnitLetters, NormalisedLetters)
{
    struct Case
    {
        const char* name;
        bool upper;
        const char* expected;
    };
    for (const Case& c : {Case{" b ", true, "B"}, Case{"1", true, "A"}, Case{"", true, "A"}, Case{"A1", false, "a"},
                          Case{"7", false, "a"}, Case{"č", false, "a"}, Case{"  Xy", false, "x"}})
        EXPECT_EQ(mapmodels::NormalisedLetter(c.name, c.upper, c.upper ? 'A' : 'a'), c.expected) << c.name;
}

} // namespace
