// The shipped root, the editing task's area tools: stand areas, fellings, typology, districts and waters stored from
// their dialogs.
#include "ShippedRoot.h"

#include "device/TPageProjection.h"
#include "dunel/TDunelElement.h"
#include "editing/ElementKillers.h"
#include "editing/LevelFrameSelector.h"
#include "editing/TEditorSRFPloch.h"
#include "editing/TPolyLineAreaEditor.h"
#include "forest/model/TLesniCelek.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/ThematicForestElements.h"
#include "space/TQTree.h"
#include "testsupport/RecordingProcesses.h"
#include "space/TDynamicProperties.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <tuple>

using namespace app_tests;

namespace fs = std::filesystem;

// Drives the area tools of the editing task with mouse clicks on the map image and checks what
// their dialogs put into the project's layers. A test brings stand groups into the window, chooses
// a tool, registers the answer to the next dialog and only then clicks, since the dialog opens as
// a result of the click. Sizes are compared as absolute values against the stand group that was
// clicked, so the sign of an area plays no part. The window, the project data, the notifier and
// the canceller come from the fixture and carry their state from one step of a test to the next.
TEST_F(ShippedRoot, TheStandAreaToolHandsTheStandGroupUnderAClickToItsDialog)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // The stand map in the window: the tool builds the areas of what the window shows.
    TEntity* groups = StandMapInView();
    ASSERT_NE(groups, nullptr);
    // Taken before the first click, this count serves twice: as the expected size of the layer
    // after each step, and for the index of the group that is added later.
    const int groupCount = groups->ElementsCount();
    ASSERT_GT(groupCount, 0);

    TMevraAction* areas = TriggerActionWithIcon("Editace", "Plochy porostů");
    ASSERT_NE(areas, nullptr);
    auto* editor = dynamic_cast<TPolyLineAreaEditorNoFrame*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the area tool stays chosen in the map window";
    ASSERT_NE(editor->GetBuiltAreas(), nullptr) << "the areas of the stand lines in view";
    ASSERT_NE(editor->GetOldAreas(), nullptr);

    // A stand group the window shows whole (the tool builds the areas of the lines in view only).
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // One group is enough here. GroupsWholeInView has already turned the pixel back into model
    // coordinates and found it inside the area, so rounding to whole pixels cannot move the click
    // out of the group.
    const std::vector<GroupInView> inView = GroupsWholeInView(*window, *groups, 1);
    ASSERT_EQ(inView.size(), 1u);
    TGeometryElement* group = inView.front().group;
    const QPoint pixel = inView.front().pixel;

    // From here the test answers dialogs itself. The canceller's timer has an interval of zero, so
    // left running it would reject a dialog before or while the handler fills it in.
    canceller.Stop();
    auto* standGroup = dynamic_cast<Tgis_PorostniSkupina*>(group);
    ASSERT_NE(standGroup, nullptr) << "the stand map's areas are the stand groups of the forest model";
    std::string caption;
    // The handler has to be in place before the click below, because the dialog is expected to
    // open and be answered while that click and the pump after it are handled.
    testsupport::WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(caption, "Porostní skupina");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    // OK without an edit must neither add a second group nor drop the one that was clicked. The
    // checks that follow also want it still tied to its stand and the tool no longer holding it
    // for editing.
    EXPECT_EQ(groups->ElementsCount(), groupCount) << "the stand group stays where it was";
    EXPECT_NE(standGroup->Get_Porost(), nullptr) << "and in its stand";
    EXPECT_EQ(editor->GetEditedArea(), nullptr);

    // Without the stand group (out of the layer and its stand) the click takes the area its lines enclose; the
    // path typed into the stand dialog and OK make a new stand group of it in that stand, coloured by its age
    // class, and the project is changed.
    Tgis_Porost* stand = standGroup->Get_Porost();
    Tgis_Dilec* dilec = stand->Get_Dilec();
    // The path is copied to strings while the group still hangs in its stand. Its order is that of
    // the dialog's fields filled below, index by index, and the checks at the end read it back the
    // same way: path[4] is the stand's name, path[0] the number of the LHC.
    const std::string path[] = {std::to_string(dilec->Get_LHC()->GetCislo()), std::to_string(dilec->Get_LS()->GetCislo()),
                                std::to_string(dilec->Get_Oddeleni()->GetCislo()), dilec->GetName(), stand->GetName()};
    // Both ties have to go, the layer's and the stand's, for the click to find no existing group.
    // The object itself stays in use: its geometry gives the expected size further down, and the
    // end of the test decides whether to free it.
    groups->RemoveElement(group);
    standGroup->Set_Porost(nullptr);
    // Reset after the removal, so that the check of GetModified at the end speaks for the storing
    // of the new group and not for the steps that prepared it.
    tool->GetProject()->SetModified(false);
    caption.clear();
    testsupport::WhenModalOpens([&caption, &path](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        const char* fields[] = {"ed_LHC", "ed_LS", "ed_Oddeleni", "ed_Dilec", "ed_Porost"};
        // Each name in fields takes the entry of path with the same index, so i = 3 writes the
        // name of the dilec into ed_Dilec. The two arrays must keep the same order and length.
        for (int i = 0; i < 5; ++i)
            modal->findChild<QComboBox*>(fields[i])->setEditText(QString::fromStdString(path[i]));
        // The name differs from the path on purpose: it belongs to the new group, and its leading
        // digit is what the age class and the colour are checked against below.
        modal->findChild<QComboBox*>("ed_Skupina")->setEditText("9z");
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(caption, "Nová plocha porostní skupiny");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    // One group was taken out and one added, so the count is back where it began and the new group
    // is the last. With 40 groups at the start the layer goes to 39 and back to 40, and the new
    // one is read at index 39.
    ASSERT_EQ(groups->ElementsCount(), groupCount);
    auto* added = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(groupCount - 1));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName(), "9z");
    ASSERT_NE(added->Get_Porost(), nullptr);
    // The stand the typed path names (the demo's map may hold a designation twice, so it is checked by name).
    Tgis_Porost* placed = added->Get_Porost();
    EXPECT_EQ(placed->GetName(), path[4]);
    EXPECT_EQ(placed->Get_Dilec()->GetName(), path[3]);
    EXPECT_EQ(std::to_string(placed->Get_Oddeleni()->GetCislo()), path[2]);
    EXPECT_EQ(std::to_string(placed->Get_LS()->GetCislo()), path[1]);
    EXPECT_EQ(std::to_string(placed->Get_LHC()->GetCislo()), path[0]);
    // The 9 comes from the typed name "9z". Counted from zero, 9 points at the tenth entry of the
    // colour list, and 12 is the colour value expected there.
    EXPECT_EQ(added->GetVEK_ST(), 9);
    EXPECT_EQ(added->GetBarva(), 12) << "the tenth colour of the shipped colour list";
    auto* area = dynamic_cast<TAreaElement*>(added->GetGeometry());
    ASSERT_NE(area, nullptr);
    // The new area is built from the lines, not copied from the removed group, so the sizes are
    // compared with a small tolerance. The cast of the old geometry needs no check, since
    // GroupsWholeInView picks only groups whose geometry is a TAreaElement.
    EXPECT_NEAR(std::abs(area->GetArea()), std::abs(dynamic_cast<TAreaElement*>(group->GetGeometry())->GetArea()),
                1e-6);
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "message 29 reached the main tool";
    // The group was taken out of the layer and its stand by hand, so it is freed here only when no
    // owner is left. One that something still owns is left to that owner.
    if (kernel::OwnersOf(*group).empty())
        kernel::Free(group);
}

// Works on the first stand group of the layer instead of searching for one in view, because it
// fits the window to that group itself. The pointer first hovers over the group to show that the
// tool recognises the frame, and then a click stores the frame's whole area as a felling.
TEST_F(ShippedRoot, TheFellingAreaToolStoresTheStandGroupUnderAClickAsAFelling)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    // Null covers a missing task or caption as well as a window that ended up with a tool of
    // another class. In the first case ChooseTool has already recorded its own failure.
    auto* editor = ChooseTool<TEditorSRFPloch>("Editace", "Plochy těžeb");
    ASSERT_NE(editor, nullptr) << "the felling-area tool stays chosen in the map window";
    ASSERT_NE(editor->GetDialog(), nullptr);
    TRectEntityQTree* frames = editor->GetTree("Frame QT");
    ASSERT_NE(frames, nullptr) << "the stand groups are the frames";
    EXPECT_NE(editor->GetTree("Target QT"), nullptr) << "the felling layer is made when missing";
    EXPECT_NE(editor->GetTree("SLU QT"), nullptr);
    EXPECT_NE(editor->GetTree("Construct QT"), nullptr);

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* groups = dynamic_cast<TEntity*>(data->FindElementName("Porostni_skupiny"));
    ASSERT_NE(groups, nullptr);
    ASSERT_GT(groups->ElementsCount(), 0);
    auto* group = dynamic_cast<TGeometryElement*>(groups->Get(0));
    ASSERT_NE(group, nullptr);
    // A group may consist of several areas. Then the first part is used throughout: its label
    // point gives the pixel to click, and its size alone is what the stored felling is compared
    // with.
    auto* area = dynamic_cast<TAreaElement*>(group->GetGeometry());
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(group->GetGeometry()))
        area = multi->GetAreaElement(0);
    ASSERT_NE(area, nullptr);
    window->SetElementForProjection(group);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPageProjection* projection = window->GetProjection();
    // The pixel depends on the current projection, so it may be worked out only after the window
    // has been fitted to the group and pumped. A pixel taken earlier would belong to the previous
    // view.
    const QPoint inside = PixelOfPoint(projection, area->GetRefX(), area->GetRefY());
    // The fixture has parked the cursor outside every window, so this is a real change of position
    // and Qt delivers the move. The in-frame state is read before any button is pressed.
    QTest::mouseMove(form->GetImage(), inside);
    Pump();
    EXPECT_TRUE(editor->GetInFrame()) << "the cursor is inside a stand group";

    // A click offers the piece the stand group's border closes (no connector or drawn lines cross it yet); the
    // felling-area dialog's OK stores it as a felling in the layer Tezby.
    auto* fellingLayer = dynamic_cast<TEntity*>(data->FindElementName("Tezby"));
    ASSERT_NE(fellingLayer, nullptr);
    // The old count is also the index of the new felling: with 3 fellings before, the layer must
    // hold 4 and the new one is read at index 3.
    const int before = fellingLayer->ElementsCount();
    canceller.Stop();
    std::string caption;
    testsupport::WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        modal->findChild<QLineEdit*>("ed_Zpusob")->setText("2");
        modal->findChild<QLineEdit*>("ed_Nalehavost")->setText("1");
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, inside);
    Pump();
    EXPECT_EQ(caption, "Nová plocha");
    ASSERT_EQ(fellingLayer->ElementsCount(), before + 1);
    auto* felling = dynamic_cast<TGeometryElement*>(fellingLayer->Get(before));
    ASSERT_NE(felling, nullptr);
    auto* fellingArea = dynamic_cast<TAreaElement*>(felling->GetGeometry());
    ASSERT_NE(fellingArea, nullptr);
    // The tolerance grows with the area, unlike the fixed 1e-6 of the other tests: for an area of
    // 20000 the two sizes may differ by 0.02.
    EXPECT_NEAR(std::abs(fellingArea->GetArea()), std::abs(area->GetArea()), 1e-6 * std::abs(area->GetArea()));
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

namespace {

// Gives 0 for an object whose geometry is missing or is no TAreaElement, so such an object shows
// up in a comparison as a wrong size instead of a crash.
double AreaOf(const TGeometryElement& object)
{
    auto* area = dynamic_cast<TAreaElement*>(object.GetGeometry());
    return area ? std::abs(area->GetArea()) : 0.0;
}

} // namespace

// Runs three tools one after another over the same two stand groups, with the choosing and the
// clicking shared by two lambdas. Each result layer is expected to hold exactly one object
// afterwards, so the demo must bring none of its own into Typologie, Reviry or Vody.
TEST_F(ShippedRoot, TheTypologyDistrictAndWaterToolsStoreTheAreasTheirDialogsDescribe)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TEntity* groups = StandMapInView();
    ASSERT_NE(groups, nullptr);
    TEntity* data = ProjectData();
    const std::vector<GroupInView> picked = GroupsWholeInView(*window, *groups, 2);
    // Both entries are indexed below and the district needs two separate areas, so the test stops
    // here when the window shows fewer.
    ASSERT_EQ(picked.size(), 2u);
    TGraphic_Form* form = window->GetGraphicForm();
    canceller.Stop();
    std::string caption;
    // Chooses the Editace tool, answers its dialog at a click into the stand group by `fill` and OK; the layer
    // the tool stores into.
    const auto clickWith = [&](const char* action, const GroupInView& where, std::function<void(QWidget*)> fill) {
        // Emptied before each click, so a dialog that fails to open leaves an empty caption and
        // cannot pass with the title of the one before it.
        caption.clear();
        // The handler gets its own copy of fill, while caption is shared by reference and read
        // after the click. Filling comes before OK, since OK closes the dialog and stores the
        // values.
        testsupport::WhenModalOpens([&caption, fill](QWidget* modal) {
            caption = modal->windowTitle().toStdString();
            fill(modal);
            QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
        });
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, where.pixel);
        Pump();
        EXPECT_EQ(Failures(), std::vector<std::string>{}) << action;
    };
    // The parameter hides the outer caption, so choosing a tool leaves the last dialog's title
    // alone. A failed ASSERT here returns from the lambda only, not from the test.
    const auto choose = [&](const char* caption) {
        ASSERT_NE(TriggerActionWithIcon("Editace", caption), nullptr);
        ASSERT_NE(dynamic_cast<TPolyLineAreaEditorNoFrame*>(window->GetActiveTool()), nullptr)
            << "the area tool stays chosen in the map window";
    };

    // Editace → Typologie: the area the stand lines enclose becomes a forest type of the layer Typologie, its
    // forest-type group read off the type.
    choose("Typologie");
    clickWith("Typologie", picked[0],
              [](QWidget* modal) { modal->findChild<QLineEdit*>("ed_LT")->setText("3B4"); });
    EXPECT_EQ(caption, "Nová plocha lesního typu");
    auto* typology = dynamic_cast<TEntity*>(data->FindElementName("Typologie"));
    ASSERT_NE(typology, nullptr);
    ASSERT_EQ(typology->ElementsCount(), 1);
    auto* type = dynamic_cast<Tgis_LT*>(typology->Get(0));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetLT(), "3B4");
    // Nobody typed this value: it has to be derived from the type, "3B4" without its last
    // character giving "3B".
    EXPECT_EQ(type->GetSLT(), "3B");
    EXPECT_NEAR(AreaOf(*type), AreaOf(*picked[0].group), 1e-6);

    // Editace → Revíry: two areas given one number make one district, which keeps the name it got first.
    choose("Revíry");
    // Both clicks enter number 5 but different names. The first has to create the district, the
    // second has to find it by number and add its area, leaving the name as it was.
    for (const auto& [where, name] : {std::pair{picked[0], "Pod Horou"}, std::pair{picked[1], "Jiný název"}})
        clickWith("Revíry", where, [name = name](QWidget* modal) {
            modal->findChild<QSpinBox*>("ed_Cislo")->setValue(5);
            modal->findChild<QLineEdit*>("ed_Nazev")->setText(QString::fromUtf8(name));
        });
    // The caption is that of the second click, so the dialog offers a new area even when the
    // number entered in it belongs to a district that exists.
    EXPECT_EQ(caption, "Nová plocha revíru");
    auto* districts = dynamic_cast<TEntity*>(data->FindElementName("Reviry"));
    ASSERT_NE(districts, nullptr);
    ASSERT_EQ(districts->ElementsCount(), 1);
    auto* district = dynamic_cast<Tgis_LS*>(districts->Get(0));
    ASSERT_NE(district, nullptr);
    EXPECT_EQ(district->GetCislo(), 5);
    EXPECT_EQ(district->GetNazev(), "Pod Horou");
    // The sum shows that the second area joined the first and did not replace it: areas of 300 and
    // 200 must give 500.
    EXPECT_NEAR(AreaOf(*district), AreaOf(*picked[0].group) + AreaOf(*picked[1].group), 1e-6);

    // Editace → Vodní plochy: a Dunel area of the water kind with the water body's name.
    choose("Vodní plochy");
    // The click falls where a district was stored a moment ago. The water tool must not take that
    // for one of its own areas, and the title of a new area below confirms it.
    clickWith("Vodní plochy", picked[1],
              [](QWidget* modal) { modal->findChild<QLineEdit*>("ed_Name")->setText(QString::fromUtf8("Rybník Velký")); });
    EXPECT_EQ(caption, "Nová vodní plocha");
    auto* waters = dynamic_cast<TEntity*>(data->FindElementName("Vody"));
    ASSERT_NE(waters, nullptr);
    ASSERT_EQ(waters->ElementsCount(), 1);
    auto* water = dynamic_cast<TDunelAreaElement*>(waters->Get(0));
    ASSERT_NE(water, nullptr);
    // Compared as one tuple in the order kind, colour, mark, so a failure prints all three values
    // together.
    EXPECT_EQ(std::make_tuple(water->GetDruh(), water->GetBarva(), water->GetZnacka()), std::make_tuple(1, 10, 1));
    ASSERT_NE(water->GetProperties(), nullptr);
    EXPECT_EQ(water->GetProperties()->GetPropertyStringByName("REKA_NADRZ"), "Rybník Velký");
    EXPECT_NEAR(AreaOf(*water), AreaOf(*picked[1].group), 1e-6);
}

// Takes one water area through its whole life with a single tool: drawn from the stand lines,
// named and stored, opened again by a second click on the same pixel, and removed. The layer need
// not exist beforehand, so it is looked up only after the first dialog has been confirmed.
TEST_F(ShippedRoot, TheWaterAreaToolBuildsAnAreaFromTheStandLinesAndFilesItNamedInItsLayer)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TEntity* groups = StandMapInView();
    ASSERT_NE(groups, nullptr);
    TEntity* data = ProjectData();
    auto* lines = dynamic_cast<TEntity*>(data->FindElementName("Porostni_linie"));
    ASSERT_NE(lines, nullptr);
    // Kept to show later that building the area used up none of the stand lines.
    const int lineCount = lines->ElementsCount();

    TMevraAction* water = TriggerActionWithIcon("Editace", "Vodní plocha z kresby");
    ASSERT_NE(water, nullptr);
    EXPECT_FALSE(water->GetHint().empty());
    auto* editor = dynamic_cast<TPolyLineAreaEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the area tool stays chosen in the map window";
    ASSERT_NE(dynamic_cast<TLevelFrameSelector*>(editor->GetFrameSelector()), nullptr);
    EXPECT_EQ(CursorsWithoutPicture(*window), std::vector<std::string>{});

    // A stand group in view whose label point the window shows: its lines close the area the click falls in.
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const std::vector<GroupInView> inView = GroupsWholeInView(*window, *groups, 1);
    ASSERT_EQ(inView.size(), 1u);
    auto* groupArea = dynamic_cast<TAreaElement*>(inView.front().group->GetGeometry());
    const QPoint pixel = inView.front().pixel;

    canceller.Stop();
    std::string caption;
    testsupport::WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        modal->findChild<QLineEdit*>("ed_Name")->setText("Horní rybník");
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseMove(form->GetImage(), pixel);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(caption, "Nová vodní plocha");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* waters = dynamic_cast<TEntity*>(data->FindElementName("Vody"));
    ASSERT_NE(waters, nullptr) << "the store script made the layer";
    ASSERT_EQ(waters->ElementsCount(), 1);
    auto* stored = dynamic_cast<TDunelAreaElement*>(waters->Get(0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetBarva(), 10) << "light blue";
    ASSERT_NE(stored->GetProperties(), nullptr);
    EXPECT_EQ(stored->GetProperties()->GetPropertyStringByName("REKA_NADRZ"), "Horní rybník");
    auto* storedArea = dynamic_cast<TAreaElement*>(stored->GetGeometry());
    ASSERT_NE(storedArea, nullptr);
    EXPECT_NEAR(std::abs(storedArea->GetArea()), std::abs(groupArea->GetArea()), 1e-6);
    // Equal size alone would also accept an area of the same size somewhere else. The stand
    // group's label point lying inside ties the stored area to the right place.
    EXPECT_TRUE(storedArea->IsHitByXY(groupArea->GetRefX(), groupArea->GetRefY(), 0));
    EXPECT_EQ(lines->ElementsCount(), lineCount) << "the area is built of copies; the stand lines stay";
    auto* maps = dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(maps->GetActualMap(), nullptr);
    EXPECT_NE(maps->GetActualMap()->FindElementName("Vody"), nullptr) << "the current map shows the layer";
    EXPECT_TRUE(tool->GetProject()->GetModified());

    // A click on the water area opens it again with its name; Zrušit plochu removes it.
    std::string name;
    // The title is reused, so it is emptied first. It then tells the two cases apart: "Nová vodní
    // plocha" for an area still to be made, "Vodní plocha" for one already stored.
    caption.clear();
    testsupport::WhenModalOpens([&caption, &name](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        // The name has to be read before the delete button is pressed, as that closes the dialog.
        name = modal->findChild<QLineEdit*>("ed_Name")->text().toStdString();
        QTest::mouseClick(modal->findChild<QPushButton*>("b_Delete"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(caption, "Vodní plocha");
    EXPECT_EQ(name, "Horní rybník");
    // The layer itself stays when its last area goes, so waters is still read here. The pointers
    // to the removed area are not used after the click.
    EXPECT_EQ(waters->ElementsCount(), 0);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(editor->GetEditedArea(), nullptr);
}
