/*
 * Runs the stand dialog against a small forest map and checks what it leaves behind: the new or
 * changed group or stand, its geometry, colour and hatch, the surveyor list and the messages to
 * the main tool. StandMap puts its own world in the global World for its lifetime and restores the
 * former one. Many tests hand an area and perhaps an element to Run, which queues the answer to
 * the open form, since DoIt blocks until the form closes; others work on the form directly or run
 * DoIt with the form suppressed.
 */
#include "editing/TLHCPDialog.h"

#include "EditorScene.h"

#include "editing/EditingPackage.h"
#include "editing/StandDialogRules.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TColorPalette.h"
#include "kernel/NumberText.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TWorld.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forestmap/GraphicForestUnit.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

/// The path typed into the dialog's level fields, with the group and the fields the test sets.
struct Typed
{
    std::string lhc = "101";
    std::string ls = "1";
    std::string odd = "1";
    std::string dil = "A";
    std::string por = "1";
    // No such group exists in the built map, so an unchanged Typed asks for a new group in stand 1
    // of sub-compartment A. Its leading 3 gives age class 3 and so colour 13.
    std::string skupina = "3a";
    // Left empty, this and the next two are not typed at all, whereas an empty level field above
    // is typed as empty.
    std::string srafa;
    std::string taxator;
    std::string rurPro;
};

/**
 * A small forest map in "DATA": forest unit 101, district 1, compartment 1 with sub-compartment A holding stand 1
 * (groups 1 and 2) and stand 2 (group 1), each group a 100 m square along the top row from (0, 0). The stand
 * dialog runs in stand-group mode owned by a recording window, as by its area editor.
 */
struct StandMap
{
    StandMap()
    {
        Editing_Initialize();
        // The former world is already kept in previous, whose initializer runs before this body.
        World = kernel::NewElement<TWorld>();
        data = kernel::NewElement<TOwnerEntity>();
        data->SetName("DATA");
        World->GetObjectModel()->AddElement(data);
        model = kernel::NewElement<Tgis_ForestModel>();
        data->AddElement(model);
        testsupport::GraphicUnitLayout layout;
        layout.lhc = 101;
        layout.west = 0;
        layout.north = 0;
        testsupport::BuildGraphicUnit(*model, {{1, "A", "1", {"1", "2"}}, {1, "A", "2", {"1"}}}, layout);
        model->SetActualLHC(nullptr);
        window = kernel::NewElement<editing_tests::TRecordingWindow>();
        dialog = kernel::NewElement<TLHCPDialog>();
        window->AddTool(dialog);
        dialog->SetDET(true);
        // High enough that the group numbers typed in these tests count as forest; with a
        // threshold of 10, a group 12a would be non-forest and get age class 0.
        dialog->SetMezBezlesi(100);
        // The age class is the index, counted from zero: class 3 takes 13, class 4 takes 14, and a
        // class of 5 or more has no entry.
        dialog->SetColorList("10,11,12,13,14");
    }

    // Queued messages go out while the window and the dialog live. The dialog goes with its
    // window, before the world that holds the groups and stands its Output may point to, and the
    // global is put back last.
    ~StandMap()
    {
        mainTool.Pump();
        kernel::Free(window);
        kernel::Free(World);
        World = previous;
    }

    // The destructor frees the window and the world, so a copy would free them twice.
    StandMap(const StandMap&) = delete;
    StandMap& operator=(const StandMap&) = delete;

    TLHCPDIalog_Form& Form() { return *dialog->StandForm(); }

    // The path above the stand is fixed to the sub-compartment that the constructor built. A name
    // outside the built map adds a group instead of failing, so a typing error here shows up only
    // in later checks.
    Tgis_PorostniSkupina* Group(const std::string& stand, const std::string& name)
    {
        model->SetActualLHC(nullptr);
        Tgis_PorostniSkupina* group = model->FindOrCreateSkupinaPath(101, 1, 1, "A", stand, name);
        return group;
    }

    /// Types the path into the open dialog and presses `button`.
    static void Fill(TLHCPDIalog_Form& form, const Typed& typed)
    {
        const std::pair<const char*, const std::string*> fields[] = {
            {"ed_LHC", &typed.lhc}, {"ed_LS", &typed.ls},     {"ed_Oddeleni", &typed.odd},
            {"ed_Dilec", &typed.dil}, {"ed_Porost", &typed.por}, {"ed_Skupina", &typed.skupina}};
        // The levels are written from forest unit down to group, even when empty; the test with
        // the empty stand field depends on that.
        for (auto [name, text] : fields)
            form.Combo(name)->setEditText(QString::fromStdString(*text));
        if (!typed.srafa.empty())
            form.Edit("ed_Srafa")->setText(QString::fromStdString(typed.srafa));
        if (!typed.taxator.empty())
            form.Combo("combo_Taxator")->setEditText(QString::fromStdString(typed.taxator));
        if (!typed.rurPro.empty())
            form.Combo("Combo_RurPro")->setEditText(QString::fromStdString(typed.rurPro));
    }

    /// Runs the dialog on `input` (the geometry) and `output` (the element or none): `answer` acts in the open
    /// dialog, then OK.
    void Run(TGeometry* input, TElement* output, const std::function<void(TLHCPDIalog_Form&)>& answer)
    {
        dialog->SetInput(input);
        dialog->SetOutput(output);
        // The answer is queued before DoIt, because DoIt returns only when the dialog has closed.
        // The function is copied into the handler, and OK is pressed after it, so an answer that
        // returns early still ends the dialog.
        testsupport::WhenModalOpens([this, answer](QWidget*) {
            answer(Form());
            QTest::mouseClick(Form().OkButton(), Qt::LeftButton);
        });
        dialog->DoIt();
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    TWorld* previous = World;
    TOwnerEntity* data = nullptr;
    Tgis_ForestModel* model = nullptr;
    editing_tests::TRecordingWindow* window = nullptr;
    TLHCPDialog* dialog = nullptr;
};

/// A new square away from the map (no stand under it).
TAreaElement* NewSquare(double x = 5000, double y = 5000)
{
    return testsupport::RectangleOutline(x, y, 50, 50);
}

int GroupCount(Tgis_Porost* stand)
{
    return stand && stand->GetItems() ? stand->GetItems()->ElementsCount() : 0;
}

} // namespace

TEST(TLHCPDialog, TheAgeClassComesFromTheGroupsNumberAndTheNonForestThreshold)
{
    struct Case
    {
        const char* name;
        const char* threshold;
        bool ifer;
        int ageClass;
        bool nonForest;
    };
    // For 12a the rows cover a threshold below the number (non-forest, class 0), one above it
    // (class 12) and the Ifer reading of the same name (class 1). A name without a leading number
    // gives 0, a leading blank is skipped, and a threshold that is not a number rules nothing out.
    for (const Case& c : {Case{"12a", "10", false, 0, true}, Case{"12a", "100", false, 12, false},
                          Case{"12a", "100", true, 1, false}, Case{"abc", "100", false, 0, false},
                          Case{"abc", "100", true, 0, false}, Case{" 7b", "x", false, 7, false}})
    {
        SCOPED_TRACE(std::string(c.name) + " / " + c.threshold + (c.ifer ? " Ifer" : ""));
        StandMap map;
        TLHCPDIalog_Form& form = map.Form();
        form.Edit("ed_MezBezlesi")->setText(c.threshold);
        form.Check("cb_Ifer")->setChecked(c.ifer);
        map.dialog->SetIfer(c.ifer);
        // The name is typed last, because typing it sets the age class, and the threshold and the
        // Ifer mark must be in place by then.
        form.Combo("ed_Skupina")->setEditText(c.name);
        EXPECT_EQ(form.Spin("ed_VS")->value(), c.ageClass);
        if (!c.ifer)
        {
            EXPECT_EQ(form.Check("cb_Bezlesi")->isChecked(), c.nonForest);
        }
    }
}

TEST(TLHCPDialog, TheColourIsTheAgeClasssEntryOfTheColourListAndZeroPastItsEnd)
{
    StandMap map;
    map.Form().Spin("ed_VS")->setValue(3);
    EXPECT_EQ(map.dialog->GetColor(), 13);
    map.Form().Spin("ed_VS")->setValue(7);
    EXPECT_EQ(map.dialog->GetColor(), 0) << "five colours, age class 7";
    EXPECT_EQ(map.dialog->GetColorList(), "10,11,12,13,14");
    EXPECT_EQ(map.dialog->GetARE()->GetBarva(), 0) << "the preview takes the colour as the age class changes";
}

TEST(TLHCPDialog, AStandGroupKeepsTheColourTheMapShowsUnlessItsAgeClassIsChanged)
{
    // The age-class map coloured the group 6 (pairs of classes alike), not the dialog's list entry 13 for class 3.
    for (const int typedClass : {-1, 4})
    {
        SCOPED_TRACE(typedClass < 0 ? "opened and confirmed" : "another age class typed");
        StandMap map;
        Tgis_PorostniSkupina* group = map.Group("1", "1");
        auto* area = dynamic_cast<TAreaElement*>(group->GetGeometry());
        ASSERT_NE(area, nullptr);
        group->SetVEK_ST(3);
        group->SetBarva(6);
        // A start value of -1 makes the check below fail if the answer did not run.
        std::int32_t swatch = -1;
        map.Run(area, group, [&](TLHCPDIalog_Form& form) {
            swatch = map.dialog->GetColor();
            if (typedClass >= 0)
                form.Spin("ed_VS")->setValue(typedClass);
        });
        EXPECT_EQ(swatch, 6) << "the swatch shows the colour the map draws";
        // Untouched, the group keeps 6; a typed class 4 takes the list's entry 14 instead.
        EXPECT_EQ(group->GetBarva(), typedClass < 0 ? 6 : 14);
    }
}

TEST(TLHCPDialog, OkOnANewAreaPlacesANewGroupInTheTypedStandWithTheAreaAndTheAgeClasssColour)
{
    StandMap map;
    Tgis_Porost* stand = map.Group("1", "1")->Get_Porost();
    // Counted before the run, as the stand already has groups 1 and 2; the new one must be a
    // third, not a replacement.
    const int before = GroupCount(stand);
    TAreaElement* area = NewSquare();
    map.Run(area, nullptr, [](TLHCPDIalog_Form& form) { StandMap::Fill(form, Typed{}); });
    ASSERT_EQ(map.dialog->GetResult(), 1);
    auto* group = dynamic_cast<Tgis_PorostniSkupina*>(map.dialog->GetOutput());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), "3a");
    EXPECT_EQ(group->Get_Porost(), stand);
    EXPECT_EQ(GroupCount(stand), before + 1);
    EXPECT_EQ(group->GetGeometry(), area);
    EXPECT_EQ(group->GetVEK_ST(), 3);
    EXPECT_EQ(group->GetBarva(), 13);
    EXPECT_EQ(group->GetZnacka(), 1);
    EXPECT_EQ(map.dialog->GettxLHC(), "101");
    EXPECT_EQ(map.dialog->GettxPorost(), "1");
}

/// The preview in the open dialog shows the group's colour: a grab of the dialog, kept as a PNG, has the
/// palette colour of age class 3 in the middle of the small map.
TEST(TLHCPDialog, ThePreviewShowsTheAreaInTheColourOfItsAgeClass)
{
    StandMap map;
    // The palette is a global that this test makes before the dialog draws and frees at its end.
    InitSystemColorPalette();
    testsupport::TempFolder folder;
    const std::string png = (std::filesystem::path(folder.Path()) / "stand-dialog.png").string();
    QColor probed;
    map.Run(NewSquare(), nullptr, [&](TLHCPDIalog_Form& form) {
        StandMap::Fill(form, Typed{});
        // Pending messages are delivered before the grab, so that the picture shows the state
        // after the fields were typed.
        map.mainTool.Pump();
        QWidget* view = form.findChild<QWidget*>("GFrame");
        // An ASSERT in this lambda leaves the lambda alone; OK is still pressed, and probed stays
        // an invalid colour that fails the comparison at the end.
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(form.grab().save(QString::fromStdString(png)));
        const QImage image(QString::fromStdString(png));
        const QPoint middle = view->mapTo(&form, view->rect().center());
        // The image is in device pixels while the widget point is in logical ones: at a ratio of
        // 2, point (100, 80) reads pixel (200, 160).
        probed = image.pixelColor(middle * image.devicePixelRatio());
    });
    const std::int32_t win = DejBarvicku(13);
    // Red is the low byte of the palette value, then green, then blue.
    EXPECT_EQ(probed, QColor(win & 0xFF, (win >> 8) & 0xFF, (win >> 16) & 0xFF));
    kernel::Free(SystemColorPalette);
}

TEST(TLHCPDialog, AnEmptyStandFieldLeavesTheNewGroupOutsideTheForestTree)
{
    StandMap map;
    Tgis_Porost* stand = map.Group("1", "1")->Get_Porost();
    const int before = GroupCount(stand);
    TAreaElement* area = NewSquare();
    map.Run(area, nullptr, [](TLHCPDIalog_Form& form) {
        Typed typed;
        typed.por.clear();
        StandMap::Fill(form, typed);
    });
    // Placed in no stand, the new group has no owner in the forest tree to free it, so the pointer
    // held here does.
    kernel::ElementPtr<TElement> output(map.dialog->GetOutput());
    auto* group = dynamic_cast<Tgis_PorostniSkupina*>(output.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Get_Porost(), nullptr);
    EXPECT_EQ(group->GetGeometry(), area);
    EXPECT_EQ(GroupCount(stand), before);
}

TEST(TLHCPDialog, AHatchFrom999UpIsKeptAndAnyLowerNumberBecomesAPlainFill)
{
    for (auto [typedHatch, kept] : {std::pair{"1500", 1500}, std::pair{"500", 1}})
    {
        SCOPED_TRACE(typedHatch);
        StandMap map;
        map.Run(NewSquare(), nullptr, [typedHatch](TLHCPDIalog_Form& form) {
            Typed typed;
            typed.srafa = typedHatch;
            StandMap::Fill(form, typed);
            form.Edit("ed_Srafa")->setText(typedHatch);
        });
        auto* group = dynamic_cast<Tgis_PorostniSkupina*>(map.dialog->GetOutput());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetZnacka(), kept);
    }
}

/**
 * A group of two parts, its second part edited and renamed to the stand's other group: with "only this area" the
 * part moves; without it the other group absorbs the whole geometry.
 */
TEST(TLHCPDialog, AMultiPartGroupMovesOnlyTheEditedPartOrMergesWhole)
{
    for (bool areaOnly : {true, false})
    {
        SCOPED_TRACE(areaOnly ? "area only" : "whole object");
        StandMap map;
        Tgis_PorostniSkupina* edited = map.Group("1", "1");
        Tgis_PorostniSkupina* other = map.Group("1", "2");
        TGeometry* first = edited->GetGeometry();
        TAreaElement* second = NewSquare(0, 300);
        // The second part turns the group's single area into a multi-part geometry, without which
        // there would be no part to single out.
        edited->AddGeometry(second);
        ASSERT_NE(dynamic_cast<TMultiAreaElement*>(edited->GetGeometry()), nullptr);
        map.Run(second, edited, [areaOnly](TLHCPDIalog_Form& form) {
            EXPECT_TRUE(form.Check("cb_AreaOnly")->isVisible());
            EXPECT_EQ(form.Label("l_AreaCount")->text(), "2");
            Typed typed;
            // Group 2 already exists in the stand, so OK has to merge into it instead of making a
            // new group, and Output then names that group.
            typed.skupina = "2";
            StandMap::Fill(form, typed);
            form.Check("cb_AreaOnly")->setChecked(areaOnly);
        });
        EXPECT_EQ(map.dialog->GetOutput(), other);
        // Counts the parts of a multi-part geometry, 1 for a single area and 0 for no geometry, so
        // a group reduced to one part passes in either form.
        auto parts = [](Tgis_PorostniSkupina* group) {
            auto* multi = dynamic_cast<TMultiAreaElement*>(group->GetGeometry());
            return multi ? multi->ElementsCount() : group->GetGeometry() ? 1 : 0;
        };
        // The groups start with 2 parts and 1. Moving the edited part gives 1 and 2; merging gives
        // 0 and 3.
        if (areaOnly)
        {
            EXPECT_EQ(parts(edited), 1);
            EXPECT_EQ(parts(other), 2);
            auto* otherParts = dynamic_cast<TMultiAreaElement*>(other->GetGeometry());
            ASSERT_NE(otherParts, nullptr);
            EXPECT_GE(otherParts->IndexOf(second), 0);
        }
        else
        {
            EXPECT_EQ(parts(edited), 0);
            EXPECT_EQ(parts(other), 3);
            auto* otherParts = dynamic_cast<TMultiAreaElement*>(other->GetGeometry());
            ASSERT_NE(otherParts, nullptr);
            EXPECT_GE(otherParts->IndexOf(first), 0);
        }
    }
}

TEST(TLHCPDialog, TheSurveyorJoinsTheListAndTheUnitRurProNamesOrNothing)
{
    struct Case
    {
        const char* taxator;
        const char* rurPro;
        bool assigned;
    };
    // The first row is the full case; each of the others spoils one half of it, with a dash as the
    // surveyor or with PSK, for which nobody is assigned.
    for (const Case& c : {Case{"Novák", "ODD", true}, Case{"-", "ODD", false}, Case{"Novák", "PSK", false}})
    {
        SCOPED_TRACE(std::string(c.taxator) + " " + c.rurPro);
        StandMap map;
        map.Run(NewSquare(), nullptr, [&c](TLHCPDIalog_Form& form) {
            Typed typed;
            typed.taxator = c.taxator;
            typed.rurPro = c.rurPro;
            StandMap::Fill(form, typed);
        });
        auto* group = dynamic_cast<Tgis_PorostniSkupina*>(map.dialog->GetOutput());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetTaxatorName() == "Novák", c.assigned);
        auto* list = dynamic_cast<Tgis_Taxator_Collection*>(map.data->FindElementClass(Tgis_Taxator_Collection::StaticClass()));
        EXPECT_EQ(list != nullptr, c.assigned) << "the list is made in DATA for the first surveyor";
    }
}

TEST(TLHCPDialog, OkWithALevelNumberThatIsNoWholeNumberKeepsTheDialogOpenOnThatField)
{
    StandMap map;
    Tgis_Porost* stand = map.Group("1", "1")->Get_Porost();
    const int before = GroupCount(stand);
    // Both counts are taken so that a half-made path would show: neither a forest unit nor a group
    // may appear when the number cannot be read.
    const int lhcs = map.model->ElementsCount();
    bool stayedOpen = false;
    bool marked = false;
    map.dialog->SetInput(NewSquare());
    map.dialog->SetOutput(nullptr);
    testsupport::WhenModalOpens([&](QWidget*) {
        Typed typed;
        // Starts with a digit but is no whole number, so reading the leading part as 1 must not be
        // enough.
        typed.lhc = "1x";
        StandMap::Fill(map.Form(), typed);
        QTest::mouseClick(map.Form().OkButton(), Qt::LeftButton);
        // Queued after the refused OK, while DoIt is still running. It notes whether the modal
        // window is the form itself and not some message box, and then cancels so that DoIt can
        // return.
        testsupport::WhenModalOpens([&](QWidget* modal) {
            stayedOpen = modal == &map.Form();
            marked = !map.Form().Combo("ed_LHC")->styleSheet().isEmpty();
            QTest::mouseClick(map.Form().CancelButton(), Qt::LeftButton);
        });
    });
    map.dialog->DoIt();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(marked);
    EXPECT_EQ(map.dialog->GetResult(), 2);
    EXPECT_EQ(map.model->ElementsCount(), lhcs);
    EXPECT_EQ(GroupCount(stand), before);
    // After Cancel no group took the square, so it is freed here.
    kernel::Free(map.dialog->GetInput());
}

TEST(TLHCPDialog, TheCursorListOfTheIniFileLeadsEnterAndABadListLeavesTheUsualOrder)
{
    testsupport::TempFolder folder;
    std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "start");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // dialog is pointed at the folder. Rychle is a good list; Chybne is the bad one, as it names
    // ed_Neni, which the dialog does not accept.
    std::ofstream(std::filesystem::path(folder.Path()) / "start" / "pkdet.ini")
        << "[PK]\r\nRychle=ed_Skupina,ed_VS,SG_Popis,ed_Srafa\r\nChybne=ed_Skupina,ed_Neni\r\n";
    StandMap map;
    map.dialog->SetIniBase(folder.Path());
    map.dialog->SetDynamicProps("Popis");
    TLHCPDIalog_Form& form = map.Form();
    // The dialog is not run here, so the row for the free property, which the list addresses as
    // SG_Popis, is filled by hand; the table takes ownership of both items.
    form.Grid()->setRowCount(1);
    form.Grid()->setItem(0, 0, new QTableWidgetItem("Popis"));
    form.Grid()->setItem(0, 1, new QTableWidgetItem());

    map.dialog->SetCursorMovingName("Rychle");
    ASSERT_EQ(form.Combo("combo_PKD")->count(), 4);
    EXPECT_EQ(form.Combo("combo_PK")->toolTip().toStdString(), "Pohyb ed_Skupina,ed_VS,SG_Popis,ed_Srafa");
    EXPECT_EQ(form.MoveFocusOnEnter(form.Combo("ed_Skupina")), "ed_VS");
    EXPECT_EQ(form.MoveFocusOnEnter(form.Spin("ed_VS")), "SG_Popis");
    EXPECT_EQ(form.MoveFocusOnEnter(form.Grid()), "ed_Srafa");
    EXPECT_EQ(form.MoveFocusOnEnter(form.Edit("ed_Srafa")), "ed_Skupina") << "after the last, the first";

    // Cleared so that the one protocol line counted below can come from the bad list alone.
    map.mainTool->Clear();
    map.dialog->SetCursorMovingName("Chybne");
    EXPECT_EQ(form.Combo("combo_PKD")->count(), 0);
    EXPECT_EQ(form.MoveFocusOnEnter(form.Combo("ed_Skupina")), "") << "Enter does nothing extra";
    map.mainTool.Pump();
    ASSERT_EQ(map.mainTool->Protocol().size(), 1u);
    EXPECT_NE(map.mainTool->Protocol()[0].find("pkdet.ini"), std::string::npos);
}

TEST(TLHCPDialog, CategoriesAppendOnceMoveToTheFrontAndShowUnknownCodes)
{
    namespace stand = editing::stand;
    EXPECT_EQ(stand::WithCategory("", "10a"), "10a");
    EXPECT_EQ(stand::WithCategory("10a", "32b"), "10a,32b");
    EXPECT_EQ(stand::WithCategory("10a,32b", "32b"), "10a,32b");
    // The code 21 moves from third place to the front, and the other two keep their order.
    EXPECT_EQ(stand::WithCategoryFirst("10a,32b,21", "21"), "21,10a,32b");
    EXPECT_EQ(stand::WithCategoryFirst("10a", "10a"), "10a");

    StandMap map;
    map.dialog->SetKATSList("10a,32b");
    // DoIt runs through without opening the form, so no answer has to be queued, and the form's
    // fields can be used afterwards.
    map.dialog->SetDontShowForm(true);
    map.dialog->SetInput(NewSquare());
    map.dialog->DoIt();
    TLHCPDIalog_Form& form = map.Form();
    // The code 99 is not in the list given above, so the field is marked; the box shows the first
    // code, 32b. Typing known codes clears the mark.
    form.Edit("ed_KATS")->setText("32b,99");
    EXPECT_EQ(form.Combo("ed_KAT")->currentText(), "32b");
    EXPECT_TRUE(form.Edit("ed_KATS")->property("unknownCategory").toBool());
    form.Edit("ed_KATS")->setText("32b,10a");
    EXPECT_FALSE(form.Edit("ed_KATS")->property("unknownCategory").toBool());
    kernel::Free(map.dialog->GetOutput());
}

TEST(TLHCPDialog, TheUserColouringScriptsArePostedToTheMainTool)
{
    StandMap map;
    map.dialog->SetUser(true);
    map.dialog->SetDontShowForm(true);
    map.dialog->SetInput(NewSquare());
    map.dialog->DoIt();
    kernel::Free(map.dialog->GetOutput());
    QLabel* link = map.Form().Label("l_User");
    QTest::mouseClick(link, Qt::LeftButton);
    map.mainTool.Pump();
    std::vector<std::string> scripts;
    // Collects the texts of the records with code 112 in the order they came; the list must match
    // exactly, so a third such script would fail too.
    for (const auto& record : map.mainTool->Records())
        if (record.code == 112)
            scripts.push_back(record.text);
    EXPECT_EQ(scripts, (std::vector<std::string>{"Ryx\\Etc\\DET\\Dialog\\Get_user_script.zarvo",
                                                 "Ryx\\Etc\\DET\\Dialog\\Setup_user_script.zarvo"}));
}

/// In stand mode the area becomes a stand of the typed sub-compartment in the stand colour; the grid's free
/// properties land on it.
TEST(TLHCPDialog, InStandModeANewAreaBecomesAStandWithTheStandColourAndItsFreeProperties)
{
    StandMap map;
    map.dialog->SetDET(false);
    map.dialog->SetZAKColor(6);
    map.dialog->SetDynamicProps("Poznamka");
    Tgis_Dilec* dilec = map.Group("1", "1")->Get_Dilec();
    const int before = dilec->GetItems()->ElementsCount();
    TAreaElement* area = NewSquare();
    map.Run(area, nullptr, [](TLHCPDIalog_Form& form) {
        EXPECT_TRUE(form.Named("Panel_Skupina")->isHidden());
        EXPECT_FALSE(form.Named("PanelDynamic")->isHidden());
        Typed typed;
        // The sub-compartment was built with stands 1 and 2, so 3 must be created.
        typed.por = "3";
        StandMap::Fill(form, typed);
        form.Grid()->item(0, 1)->setText("nový porost");
    });
    auto* stand = dynamic_cast<Tgis_Porost*>(map.dialog->GetOutput());
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->GetName(), "3");
    EXPECT_EQ(stand->Get_Dilec(), dilec);
    EXPECT_EQ(dilec->GetItems()->ElementsCount(), before + 1);
    EXPECT_EQ(stand->GetGeometry(), area);
    // The stand colour set above is used, not an entry of the age-class colour list.
    EXPECT_EQ(stand->GetBarva(), 6);
    EXPECT_EQ(stand->GetZnacka(), 1);
    EXPECT_EQ(stand->GetPropertyStringByName("Poznamka"), "nový porost");
}

TEST(TLHCPDialog, WithoutTheCursorFileTheSchemeChangesNothingAndOneLineSaysSo)
{
    testsupport::TempFolder folder;
    StandMap map;
    map.dialog->SetIniBase(folder.Path());
    EXPECT_EQ(map.dialog->IniFile(), "");
    EXPECT_EQ(map.Form().Combo("combo_PK")->count(), 1) << "only Default";
    map.mainTool->Clear();
    map.dialog->SetCursorMovingName("Rychle");
    map.mainTool.Pump();
    EXPECT_EQ(map.Form().Combo("combo_PKD")->count(), 0);
    ASSERT_EQ(map.mainTool->Protocol().size(), 1u);
    // The search is case-sensitive: this message spells the name with PKDET in capitals, while the
    // one about a bad list has pkdet.ini.
    EXPECT_NE(map.mainTool->Protocol()[0].find("PKDET.ini"), std::string::npos);
}

// Vlastnosti on a stand group of a built map: the area the descriptive data record is shown beside the Výměra field,
// never put into it, and OK stores into the geometry only a value the user typed.
TEST(StandDialogStoresTyped, TheRecordedAreaIsShownBesideTheFieldAndOnlyTypedValuesAreStored)
{
    struct Case
    {
        const char* what;
        double fixedBefore;
        const char* typed; // nullptr: the field is left as shown
        const char* fieldShown;
        const char* besideShown;
        double fixedAfter;
    };
    // The recorded area is 2.35 in each row. It shows beside the field only while the geometry has
    // no area of its own, and a fixed area of 0 means there is none, which is why typing 0 clears
    // 3.25.
    const Case cases[] = {
        {"no area of its own, left alone", 0, nullptr, "", "evidováno 2,35 ha", 0},
        {"no area of its own, the user types one", 0, "1.5", "", "evidováno 2,35 ha", 1.5},
        {"an area of its own, left alone", 3.25, nullptr, "3.25", "", 3.25},
        {"an area of its own, the user clears it", 3.25, "0", "3.25", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StandMap map;
        map.dialog->SetPopisVymera(2.35);
        Tgis_PorostniSkupina* group = map.Group("1", "1");
        auto* area = dynamic_cast<TAreaElement*>(group->GetGeometry());
        ASSERT_NE(area, nullptr);
        area->SetFixedArea(c.fixedBefore);
        std::string field;
        std::string beside;
        map.Run(area, group, [&](TLHCPDIalog_Form& form) {
            field = form.Edit("ed_Vymera")->text().toStdString();
            beside = form.Label("l_PopisVymera")->text().toStdString();
            if (c.typed)
                form.Edit("ed_Vymera")->setText(QString::fromUtf8(c.typed));
        });
        // Empty text gets its own branch, since the absence of a value is what counts there; other
        // text is compared as a number, so trailing zeros would not matter.
        if (*c.fieldShown == '\0')
            EXPECT_EQ(field, "") << "an empty field says no area is fixed, not an area of 0";
        else
            EXPECT_EQ(kernel::StrToExtended(field), kernel::StrToExtended(c.fieldShown)) << field;
        EXPECT_EQ(beside, c.besideShown);
        EXPECT_DOUBLE_EQ(area->GetFixedArea(), c.fixedAfter);
    }
}
