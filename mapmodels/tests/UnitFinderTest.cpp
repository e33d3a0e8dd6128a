/*
 * Checks the unit finder against a small project built by the fixture: first the free functions in
 * mapmodels::finder, then the whole tool with its frame and form. The functions take the texts of
 * the combo boxes, so the tests pass plain strings and compare the lists or elements that come
 * back. Several Choose calls name no parent unit, because the parent chosen by an earlier call is
 * remembered behind the model; their order in a test therefore matters. The window test runs the
 * same data through real widgets and mouse positions.
 */
#include "mapmodels/UnitFinder.h"
#include "ProjectWorld.h"

#include "kernel/MessagePump.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TWorld.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/TLHCFinderFrame.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace unit_finder {

namespace {

namespace finder = mapmodels::finder;
using Names = finder::Names;

Names ItemTexts(const QComboBox* box)
{
    Names names;
    for (int i = 0; i < box->count(); ++i)
        names.push_back(box->itemText(i).toStdString());
    return names;
}

/// A view that records what it was asked to show.
class RecordingView : public finder::UnitView
{
public:
    void Project(TElement* element) override { calls.push_back({"project", element}); }
    void Highlight(TElement* element) override { calls.push_back({"highlight", element}); }

    // The defaulted equality compares the element by address, which lets a test match a whole
    // sequence of calls at once.
    struct Call
    {
        std::string what;
        TElement* element;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

/**
 * A project whose "DATA" holds a forest model (LHC 5: district 1 with compartments 3 and 4, district 2 with
 * compartment 7; stand 3A1 with the groups 1 and 2 side by side) and a parcel model (area 600016 "Lhota" with
 * group 3 holding parcel 10 and a part of parcel 11, and the nameless area 600017 without geometry).
 */
class TLHCFinderFrame : public ::testing::Test
{
protected:
    TLHCFinderFrame()
    {
        forest = project.Add<Tgis_ForestModel>();
        parcels = project.Add<Tgis_ParcelModel>();

        group1 = forest->FindOrCreateSkupinaPath(5, 1, 3, "A", "1", "1");
        group1->AddGeometry(mapmodels_tests::SquareArea(0, 0, 10));
        // The path differs from group1's in the last number alone, so the group joins the same
        // stand 3A1. Its square starts at x = 10, where the first one ends, which is why the mouse
        // test finds group 2 at (15, 5).
        group2 = forest->FindOrCreateSkupinaPath(5, 1, 3, "A", "1", "2");
        group2->AddGeometry(mapmodels_tests::SquareArea(10, 0, 10));
        group1->Get_Porost()->AddGeometry(mapmodels_tests::SquareArea(0, 0, 20));
        forest->FindOrCreateSkupinaPath(5, 1, 4, "B", "1", "1");
        compartment7 = forest->FindOrCreateSkupinaPath(5, 2, 7, "C", "2", "1")->Get_Oddeleni();
        // Clears the current LHC, so a test starts with nothing chosen, whatever building the
        // paths left behind.
        forest->SetActualLHC(nullptr);

        area = parcels->FindOrCreateKatastr(600016);
        area->SetNazev("Lhota");
        group3 = area->FindOrCreateSkupinaParcel(3);
        parcel10 = area->FindOrCreateParcela(10, 0, group3, -1);
        parcel10->NewParCast()->AddGeometry(mapmodels_tests::SquareArea(100, 0, 10));
        // Parcel 11 itself gets no group; its part alone is put into group 3 below. The group then
        // reaches one parcel as a whole and one through a part, the two cases its list has to
        // merge.
        Tgis_Parcela* parcel11 = area->FindOrCreateParcela(11, 0, nullptr, -1);
        part11 = parcel11->NewParCast();
        part11->AddGeometry(mapmodels_tests::SquareArea(110, 0, 10));
        part11->SetSkupinaParcel(group3);
        bare = parcels->FindOrCreateKatastr(600017);
        bare->FindOrCreateParcela(1, 0, nullptr, -1);
        parcels->SetActualKatastr(nullptr);
    }

    mapmodels_tests::ProjectWorld project;
    Tgis_ForestModel* forest = nullptr;
    Tgis_ParcelModel* parcels = nullptr;
    Tgis_PorostniSkupina* group1 = nullptr;
    Tgis_PorostniSkupina* group2 = nullptr;
    Tgis_Oddeleni* compartment7 = nullptr;
    Tgis_Katastr* area = nullptr;
    Tgis_Katastr* bare = nullptr;
    Tgis_SkupinaParcel* group3 = nullptr;
    Tgis_Parcela* parcel10 = nullptr;
    Tgis_ParcelaCast* part11 = nullptr;
};

// The steps build on one another: ChooseDistrict gets no LHC and ChooseSubCompartment no
// compartment, so both work on what the earlier calls selected.
TEST_F(TLHCFinderFrame, ChoosingAnLhcListsItsDistrictsAndTheCompartmentsOfAllOfThem)
{
    EXPECT_EQ(finder::LhcNames(*forest), Names{"5"});
    const finder::LhcChoice choice = finder::ChooseLhc(*forest, "5");
    EXPECT_EQ(choice.districts, (Names{"1", "2"}));
    EXPECT_EQ(choice.compartments, (Names{"3", "4", "7"}));
    EXPECT_EQ(finder::ChooseDistrict(*forest, "2"), Names{"7"});
    EXPECT_EQ(finder::ChooseCompartment(*forest, "1", "3"), Names{"A"});
    EXPECT_EQ(finder::ChooseSubCompartment(*forest, "A"), Names{"1"});
    EXPECT_EQ(finder::ChooseStand(*forest, "1"), (Names{"1", "2"}));
    EXPECT_TRUE(finder::ChooseLhc(*forest, "x").districts.empty());
}

TEST_F(TLHCFinderFrame, TheTargetIsTheDeepestUnitTheBoxesAddress)
{
    struct Case
    {
        finder::ForestPath path;
        TElement* target;
    };
    // The path runs from the LHC down to the group, and an empty text leaves a level open. Group 9
    // does not exist, so the fifth case stops at its stand, while the unknown LHC in the last case
    // yields null although the rest of the path is valid.
    const Case cases[] = {
        {{"", "", "", "", "", ""}, nullptr},
        {{"5", "", "", "", "", ""}, forest->FindLHC(5)},
        // No district given: the compartment is found in whichever district holds it.
        {{"5", "", "7", "", "", ""}, compartment7},
        {{"5", "1", "3", "A", "1", "2"}, group2},
        {{"5", "1", "3", "A", "1", "9"}, group2->Get_Porost()},
        {{"x", "1", "3", "A", "1", "2"}, nullptr},
    };
    for (const Case& c : cases)
    {
        // Dropped before each case, so that an LHC selected by the previous one cannot supply the
        // answer.
        forest->SetActualLHC(nullptr);
        EXPECT_EQ(finder::ForestTarget(*forest, c.path), c.target) << c.path.lhc << "/" << c.path.compartment;
    }
}

TEST_F(TLHCFinderFrame, FindFitsAndHighlightsWhileHighlightOnlyLeavesTheView)
{
    RecordingView view;
    // The flag means highlight only: false gives project and highlight, true gives the highlight
    // alone, and a null target gives no call, which makes 2 + 1 + 0 = 3 recorded calls.
    finder::ShowTarget(group1, false, view);
    finder::ShowTarget(group2, true, view);
    finder::ShowTarget(nullptr, false, view);
    EXPECT_EQ(view.calls,
              (std::vector<RecordingView::Call>{{"project", group1}, {"highlight", group1}, {"highlight", group2}}));

    // An area without geometry of its own is highlighted through its parcels.
    view.calls.clear();
    finder::ShowTarget(bare, false, view);
    EXPECT_EQ(view.calls, (std::vector<RecordingView::Call>{{"project", bare}, {"highlight", bare->GetParcely()}}));
}

TEST_F(TLHCFinderFrame, ParcelPageListsAreasGroupsAndParcels)
{
    const finder::AreaNames areas = finder::CadastralAreaNames(*parcels);
    EXPECT_EQ(areas.numbers, (Names{"600016", "600017"}));
    EXPECT_EQ(areas.titles, (Names{"Lhota", "?"}));

    const finder::AreaChoice choice = finder::ChooseCadastralArea(*parcels, "600016");
    EXPECT_EQ(choice.groups, Names{"3"});
    EXPECT_EQ(choice.parcels, (Names{"10", "11"}));
    // The group's whole parcels first, then the parcels of its single parts.
    EXPECT_EQ(finder::ChooseParcelGroup(*parcels, "3"), (Names{"10", "11"}));
    EXPECT_TRUE(finder::ChooseCadastralArea(*parcels, "Lhota").groups.empty());

    EXPECT_EQ(finder::ParcelTarget(*parcels, "600016", "3", "10"), parcel10);
    EXPECT_EQ(finder::ParcelTarget(*parcels, "600016", "3", ""), group3);
    EXPECT_EQ(finder::ParcelTarget(*parcels, "600016", "", ""), area);
    EXPECT_EQ(finder::ParcelTarget(*parcels, "", "", ""), nullptr);
}

TEST_F(TLHCFinderFrame, LabelsOfTheUnitUnderTheMouse)
{
    using Six = std::array<std::string, 6>;
    EXPECT_EQ(finder::ForestLabels(group2), (Six{"5", "", "3", "A", "1", "2"}));
    // A stand has no "Skupina": its label is empty.
    EXPECT_EQ(finder::ForestLabels(group2->Get_Porost()), (Six{"5", "", "3", "A", "1", ""}));
    EXPECT_EQ(finder::ForestLabels(nullptr), (Six{"?", "?", "?", "?", "?", "?"}));

    using Three = std::array<std::string, 3>;
    EXPECT_EQ(finder::ParcelLabels(part11), (Three{"600016", "3", "11"}));
    EXPECT_EQ(finder::ParcelLabels(area), (Three{"600016", "Lhota", ""}));
    EXPECT_EQ(finder::ParcelLabels(nullptr), (Three{"?", "?", "?"}));
}

TEST_F(TLHCFinderFrame, WindowFollowsTheMouseOnBothPagesAndReopensWhereItWasClosed)
{
    // Declared first and so destroyed last: the widgets of the tool need the application while
    // they are torn down.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    // The leading :: picks the tool's class, since the fixture has the same name inside this
    // namespace.
    kernel::ElementPtr<::TLHCFinderFrame> tool(static_cast<::TLHCFinderFrame*>(CreateElementByName("TLHCFinderFrame")));
    ASSERT_TRUE(tool);
    auto* frame = dynamic_cast<TLHCFinder_Frame*>(tool->GetFrame());
    ASSERT_NE(frame, nullptr);

    QTest::mouseClick(frame->Button(), Qt::LeftButton);
    ASSERT_TRUE(tool->GetActive());
    EXPECT_TRUE(frame->Button()->isChecked());
    TLHCFinder_Form* form = tool->FinderForm();
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->Pages()->tabPosition(), QTabWidget::South);
    EXPECT_EQ(form->Box("ed_LHC")->currentText(), "5");
    EXPECT_EQ(ItemTexts(form->Box("ed_Oddeleni")), (Names{"3", "4", "7"}));
    EXPECT_EQ(ItemTexts(form->Box("ed_KUNazev")), (Names{"Lhota", "?"}));

    tool->ShowUnitAt(15, 5);
    EXPECT_EQ(form->Label("l_Skupina")->text(), "2");
    // With this set the search answers with the stand, so (5, 5), which lies in group 1 as well,
    // leaves the group label empty.
    tool->SetFindByZAK(true);
    tool->ShowUnitAt(5, 5);
    EXPECT_EQ(form->Label("l_Porost")->text(), "1");
    EXPECT_EQ(form->Label("l_Skupina")->text(), "");
    tool->ShowUnitAt(500, 500);
    EXPECT_EQ(form->Label("l_LHC")->text(), "?");

    // Turning the page switches the tool's mode, so the next point is looked up among the parcels:
    // x = 115 falls into the square of part11, which starts at 110.
    form->Pages()->setCurrentIndex(1);
    EXPECT_TRUE(tool->GetPAR());
    tool->ShowUnitAt(115, 5);
    EXPECT_EQ(form->Label("l_PAR")->text(), "11");
    EXPECT_EQ(form->Label("l_KU")->text(), "600016");
    form->Pages()->setCurrentIndex(0);
    EXPECT_FALSE(tool->GetPAR());

    // Picking an area by name selects the same item by number and lists its groups.
    form->Box("ed_KUNazev")->setCurrentIndex(0);
    // Changing the index from code is not a user's pick, so the handler is called by hand.
    form->ed_KUNazevClick();
    EXPECT_EQ(form->Box("ed_KU")->currentText(), "600016");
    EXPECT_EQ(ItemTexts(form->Box("ed_SkParc")), Names{"3"});

    form->move(40, 60);
    // Read back instead of assumed, since the window system may place the window elsewhere than
    // asked.
    const QPoint placed = form->pos();
    form->close();
    // Both are pumped before the checks, so that work the close has queued is done by then.
    kernel::PumpMessages();
    mainTool.Pump();
    EXPECT_FALSE(tool->GetActive());
    EXPECT_FALSE(frame->Button()->isChecked());
    EXPECT_EQ(tool->GetFormLeft(), placed.x());
    EXPECT_EQ(tool->GetFormTop(), placed.y());

    tool->SetActive(true);
    // The form is fetched again because the earlier pointer need not survive the close; position
    // and check box come from values the tool kept.
    EXPECT_EQ(tool->FinderForm()->pos(), placed);
    EXPECT_TRUE(tool->FinderForm()->ZakBox()->isChecked());
}

} // namespace

} // namespace unit_finder
