/*
 * Drives the map-sheet tool under a temporary program root, with a recording device and a real
 * window, and checks the grid arithmetic separately. The fixture writes a small sheet index,
 * points the root at it and gives the tool the device. The tests then set properties, hand
 * messages straight to HandleMessage and look at labels, flags and recorded lines. What the tool
 * posts to itself arrives only when mainTool pumps. No layout file exists until a test calls
 * WriteLayout, so an unreadable layout is covered as well.
 */
#include "shell/mapsheets/TMapSpacesFrame.h"

#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "mapdoc/sheets/TMapSK.h"
#include "mapdoc/sheets/TSMO.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamSaver.h"
#include "shell/mapsheets/MapSheetsFramePackage.h"
#include "shell/mapsheets/SMOGrid.h"
#include "shell/mapsheets/TMapSpacesForm.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mapsheets_frame_tests {

namespace {

using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

/// A sheet of code 1 whose model corners equal its grid extent.
TMap_SK* GridSheet(int quadrant, int column, int row)
{
    // The caller owns the new sheet: WriteLayout passes it to the layout, another test wraps it in
    // an ElementPtr. Position and code are set before the corners, which are taken from the
    // sheet's extent. Corners run from minimum X and maximum Y through maximum X to minimum X and
    // minimum Y.
    auto* sheet = NewElement<TMap_SK>();
    sheet->SetQuadrant(quadrant);
    sheet->SetColumn(column);
    sheet->SetRow(row);
    sheet->SetKladCode(1);
    sheet->SetCorner(1, {sheet->GetMinXSK(), sheet->GetMaxYSK()});
    sheet->SetCorner(2, {sheet->GetMaxXSK(), sheet->GetMaxYSK()});
    sheet->SetCorner(3, {sheet->GetMaxXSK(), sheet->GetMinYSK()});
    sheet->SetCorner(4, {sheet->GetMinXSK(), sheet->GetMinYSK()});
    sheet->Update();
    return sheet;
}

/// Writes a layout of quadrant ZS, columns II and III, rows 11 and 12 as an object-model stream.
void WriteLayout(const std::string& file)
{
    // The layout belongs two folders below the root, and the fresh temporary folder has neither of
    // them.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    auto layout = MakeElement<TMaps_SK>();
    layout->SetKladCode(1);
    for (int column : {2, 3})
        for (int row : {11, 12})
            layout->SetNextMap(GridSheet(2, column, row));
    layout->SetSort(true);
    layout->SetUpdateAll(true);
    auto saver = MakeElement<TSave>();
    saver->SetInput(layout.get());
    saver->SetFileName(file);
    saver->DoIt();
}

/**
 * A tool under a program root that holds a sheet list of two 1:50 000 sheets (ROKY and BERO) and, unless told,
 * the Gusterberg layout; its device records the drawing around (−732 000, −1 045 000) at 1:50 000.
 */
class TMapSpacesFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Persistence_Initialize();
        MapSheetsFrame_Initialize();
        // The root directory is shared by the whole process, so the old value is kept for TearDown
        // to restore. The tool already exists at this point, but it reads its files on first need
        // and so finds the temporary root.
        savedRoot = kernel::RootDirectory;
        kernel::RootDirectory = root.Path() + "/";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything reads it.
        std::ofstream(root / "MAPLSMO.TXT") << "SL RA ZKR  NAZEV\n29 52 ROKY Rokycany\n28 52 BERO Beroun\n";
        device->SetSurface(200, 200);
        device->SetupPage(nullptr);
        // The projection is given the device's page, so the surface and the page are set up first.
        device->GetProjection()->ChangeProjection({-732000, -1045000}, 50000, device->GetPage());
        tool->SetDevice(device);
    }
    void TearDown() override
    {
        // The tool goes before the pump, so messages still queued at its end are dealt with inside
        // this test and under its own root.
        tool.reset();
        mainTool.Pump();
        kernel::RootDirectory = savedRoot;
    }

    std::string GusterbergFile() const { return root / "Ryx/Klady/Gusterberg.mev"; }
    /// A mouse move to the pixel that shows the model point.
    void MoveMouseTo(double x, double y)
    {
        TPageProjection* projection = device->GetProjection();
        // The casts drop the fraction of a pixel, so the tool may see a point slightly beside the
        // one asked for; aiming at a sheet's centre leaves room for that.
        const int px = static_cast<int>(projection->GetPageX(x));
        const int py = static_cast<int>(projection->GetPageY(y));
        TMevraMessage* msg = NewElement<TMevraMouseEvent>(69, tool.get(), tool.get(), 0, 0, px, py, 1);
        bool handled = false;
        tool->HandleMessage(msg, handled);
        // HandleMessage takes the pointer by reference, so this frees whatever pointer it leaves
        // behind.
        kernel::Free(msg);
    }
    void Deliver(int code, TElement* sender)
    {
        // The overlay test uses two codes: 34 marks a redraw as pending and may come without a
        // sender, 3 reports that an interpret has finished.
        TMevraMessage* msg = NewElement<TMevraMessage>(code, sender, tool.get(), nullptr, false);
        bool handled = false;
        tool->HandleMessage(msg, handled);
        kernel::Free(msg);
    }

    // Declared first and therefore destroyed last, because the tool's window is a widget and needs
    // a living application.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool; // delivers the messages the tool posts to itself
    testsupport::TempFolder root;
    std::string savedRoot;
    TRecordingDevice* device = NewElement<TRecordingDevice>(); // the tool owns it once set
    // The leading :: selects the tool's class; inside this namespace the plain name means the
    // fixture.
    ElementPtr<::TMapSpacesFrame> tool = MakeElement<::TMapSpacesFrame>();
};

} // namespace

TEST(SMOGrid, LinesStartAtTheTruncatedMinimumAndBandsFollowThem)
{
    using mapsheets::BandLines;
    using mapsheets::GridLines;
    using mapsheets::StepOfScale;
    struct Case
    {
        int scale;
        double dx, dy;
    };
    // The scales 2000 and 0 have no step of their own and get the 2500 by 2000 of scale 5000.
    for (const Case& c : {Case{10000, 5000, 4000}, Case{25000, 12500, 10000}, Case{50000, 25000, 20000},
                          Case{5000, 2500, 2000}, Case{2000, 2500, 2000}, Case{0, 2500, 2000}})
    {
        EXPECT_EQ(StepOfScale(c.scale).dx, c.dx) << c.scale;
        EXPECT_EQ(StepOfScale(c.scale).dy, c.dy) << c.scale;
    }

    // -733100 / 2500 = -293.24, truncated towards zero to -293, which gives -732500 as the first
    // line. Steps of 2500 then reach -720000 as the sixth.
    const std::vector<double> grid = GridLines(-733100, -720000, 2500);
    ASSERT_EQ(grid.size(), 6u);
    EXPECT_EQ(grid.front(), -732500);
    EXPECT_EQ(grid[1], -730000);
    EXPECT_EQ(grid.back(), -720000) << "a line on the maximum is drawn";

    const std::vector<double> band = BandLines(-733100, -720000, 2500, 100);
    ASSERT_GE(band.size(), 2u);
    EXPECT_EQ(band[0], -732600);
    EXPECT_EQ(band[1], -732400);
    EXPECT_EQ(band.back(), -720100) << "the band line beyond the maximum is left out";

    // The grid line −735 000 lies left of the view; its upper band line −734 900 falls inside it.
    const std::vector<double> left = BandLines(-734950, -730000, 2500, 100);
    // -734950 / 2500 truncates to -293, so the plain grid would start at -732500. The band at
    // -734900 appears only because the grid line before that one is considered too.
    ASSERT_GE(left.size(), 3u);
    EXPECT_EQ(left[0], -734900);
    EXPECT_EQ(left[1], -732600);
    // Positive axes truncate downwards: the first grid line lies left of the range and is not clipped away.
    EXPECT_EQ(GridLines(1200, 6000, 2500), (std::vector<double>{0, 2500, 5000}));
}

TEST_F(TMapSpacesFrame, PublishesItsFieldsAndStartsWithZeros)
{
    // Properties are looked up by these strings, so renaming one in the tool alone fails here. For
    // the three Find names only their presence is checked.
    const char* names[] = {"FormLeft",
                           "FormTop",
                           "ShowSMO",
                           "ShowSMOOverlay",
                           "ShowSMOOverlayH",
                           "ShowSMOOverlayV",
                           "ShowSMOOverlayColor",
                           "ShowSMOColor",
                           "ShowSMOScale",
                           "ShowGusterberg",
                           "ShowStepan",
                           "ShowStepanColor",
                           "ShowGusterbergColor",
                           "ShowStepanSections",
                           "ShowGusterbergSections",
                           "ShowGusterbergSectionsColor",
                           "ShowStepanSectionsColor",
                           "Active",
                           "FindGusterbergName",
                           "FindStepanName",
                           "FindSMOName"};
    for (const char* name : names)
        EXPECT_GE(GetPropIndex(tool.get(), name), 0) << name;
    EXPECT_EQ(tool->GetPropertyStringByName("ShowSMOScale"), "0");
    EXPECT_EQ(tool->GetPropertyStringByName("ShowSMO"), "False");
    EXPECT_EQ(tool->GetPropertyStringByName("Active"), "False");
    // Written as text and read through the typed getter, which covers the conversion of a
    // fraction.
    tool->SetPropertyStringByName("ShowSMOOverlayH", "150.5");
    EXPECT_EQ(tool->GetShowSMOOverlayH(), 150.5);
    // The checked cast stops the test on a wrong frame type, which makes the static_cast below
    // valid.
    ASSERT_NE(dynamic_cast<TMapSpaces_Frame*>(tool->GetFrame()), nullptr);
    EXPECT_EQ(static_cast<TMapSpaces_Frame*>(tool->GetFrame())->GetButton()->toolTip(), "Klady mapových listů");
}

TEST_F(TMapSpacesFrame, ShowingFillsTheWindowFromTheToolAndTheFiles)
{
    // The layout and the properties come before Active, because showing the window fills it from
    // both.
    WriteLayout(GusterbergFile());
    tool->SetShowSMO(true);
    tool->SetShowSMOScale(10000);
    tool->SetShowSMOOverlayH(100);
    tool->SetShowGusterbergSections(true);
    tool->SetFormLeft(40);
    tool->SetFormTop(30);
    tool->SetPropertyStringByName("Active", "True");
    TMapSpaces_Form* form = tool->GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(tool->GetActive());
    EXPECT_EQ(form->windowTitle(), "Klady mapových listů");
    EXPECT_FALSE(form->GetUpdating());
    EXPECT_EQ(form->Combo_SMO_50->count(), 2);
    // The index file lists ROKY first, so this order can only come from sorting.
    EXPECT_EQ(form->Combo_SMO_50->itemText(0), "BERO") << "sorted";
    EXPECT_EQ(form->c_SMOScale->currentText(), "10000");
    EXPECT_EQ(form->ed_SMOOverlayH->text(), "100");
    EXPECT_TRUE(form->cb_ShowSMO->isChecked());
    // isHidden reads the widget's own flag; isVisible would also be false for a panel on a tab
    // page that is not in front.
    EXPECT_FALSE(form->SMOPanel->isHidden());
    EXPECT_TRUE(form->SMOOverlayPanel->isHidden()) << "the overlay is off";
    EXPECT_FALSE(form->l_G_S->isHidden()) << "sections shown";
    EXPECT_TRUE(form->l_S_S->isHidden());
    EXPECT_EQ(form->Combo_G_Q->count(), 1);
    EXPECT_EQ(form->Combo_G_Q->currentText(), "ZS");
    EXPECT_EQ(form->Combo_G_C->count(), 2);
    // The file holds four sheets, but this box lists just the rows 11 and 12 of the selected
    // column II.
    EXPECT_EQ(form->Combo_G_R->count(), 2);
    EXPECT_EQ(form->Combo_G_R->currentText(), "ZS-II-11");
    EXPECT_EQ(form->Combo_S_Q->count(), 0) << "the St. Stephen layout could not be read";
    EXPECT_TRUE(static_cast<TMapSpaces_Frame*>(tool->GetFrame())->GetButton()->isChecked());

    // The handlers write the tool's properties; a colour comes from the platform's dialog.
    form->ed_SMOOverlayV->setText("250");
    // Changing the text is enough; neither Enter nor a loss of focus is needed.
    EXPECT_EQ(tool->GetShowSMOOverlayV(), 250.0);
    form->cb_ShowSMOOverlay->click();
    EXPECT_TRUE(tool->GetShowSMOOverlay());
    EXPECT_FALSE(form->SMOOverlayPanel->isHidden());
    testsupport::ScopedRecordingDialogs dialogs;
    // The answers are used in order: red for the first colour panel clicked, a cancelled dialog
    // for the second.
    dialogs->ScriptColor(0x0000FF);
    dialogs->ScriptColor(std::nullopt);
    form->SMOColorPanel->click();
    EXPECT_EQ(tool->GetShowSMOColor(), 0x0000FF);
    form->StepanColorPanel->click();
    EXPECT_EQ(tool->GetShowStepanColor(), 0) << "a cancelled dialog changes nothing";

    // The close box: the tool lets the window go and keeps its position.
    form->move(70, 60);
    // Read back from the window instead of assuming 70 and 60, and before closing, since the tool
    // then lets the window go.
    const QPoint position = form->pos();
    form->close();
    // Closing only posts a message to the tool; Active and the stored position change when it is
    // delivered.
    mainTool.Pump();
    EXPECT_FALSE(tool->GetActive());
    EXPECT_EQ(tool->GetFormLeft(), position.x());
    EXPECT_EQ(tool->GetFormTop(), position.y());
    EXPECT_FALSE(static_cast<TMapSpaces_Frame*>(tool->GetFrame())->GetButton()->isChecked());
}

TEST_F(TMapSpacesFrame, NamesTheSheetsUnderTheCursorOnThePageShown)
{
    // Names are filled in only while the window is shown.
    tool->SetActive(true);
    TMapSpaces_Form* form = tool->GetForm();
    ASSERT_NE(form, nullptr);
    MoveMouseTo(-732000, -1045000);
    EXPECT_EQ(form->l_50->text(), "Rokycany");
    EXPECT_FALSE(form->l_5->text().trimmed().isEmpty());

    // No layout file: the page reads "Error"; once the file is there it is read and names the sheets.
    form->MSPages->setCurrentIndex(1);
    // The point is the same as before, but the names now go to the page in front.
    MoveMouseTo(-732000, -1045000);
    EXPECT_EQ(form->l_Gusterberg->text(), "Error");
    WriteLayout(GusterbergFile());
    TMap_SK* sheet = nullptr;
    {
        // The probe repeats a sheet of the file to learn its centre. Asking the tool for that
        // sheet first would load the layout, whereas here the mouse move itself must do so after
        // the earlier failure.
        ElementPtr<TMap_SK> probe(GridSheet(2, 2, 11));
        MoveMouseTo(probe->GetCenterX(), probe->GetCenterY());
    }
    sheet = tool->GetGusterberg()->FindByName("ZS-II-11");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(form->l_Gusterberg->text(), "ZS-II-11");
    tool->SetShowGusterbergSections(true);
    MoveMouseTo(sheet->GetCenterX(), sheet->GetCenterY());
    // Only the prefix is compared, because the rounding to pixels may decide which section is hit.
    EXPECT_TRUE(form->l_Gusterberg->text().startsWith("ZS-II-11-")) << form->l_Gusterberg->text().toStdString();
    MoveMouseTo(-732000, -1045000);
    // A point outside the layout reads differently from a layout that could not be read.
    EXPECT_EQ(form->l_Gusterberg->text(), "Mimo klad");
}

TEST_F(TMapSpacesFrame, OverlaysFollowAFinishedRedrawOfTheUniversalInterpret)
{
    WriteLayout(GusterbergFile());
    tool->SetShowSMO(true);
    tool->SetShowSMOColor(0x00FF00);
    // A scale without its own step, so the expected lines below use 2500 and 2000.
    tool->SetShowSMOScale(1234);
    tool->SetShowSMOOverlay(true);
    tool->SetShowSMOOverlayH(100);
    tool->SetShowSMOOverlayV(100);
    tool->SetShowSMOOverlayColor(0x0000FF);
    auto universal = MakeElement<TUniversalInterpret>();
    auto other = MakeElement<TUniversalInterpret>();

    Deliver(3, universal.get());
    EXPECT_TRUE(device->LinesOf("LineTo").empty()) << "no redraw was asked for";
    Deliver(34, nullptr);
    EXPECT_TRUE(device->LinesOf("LineTo").empty()) << "the redraw only marks the overlay pending";
    Deliver(3, universal.get());

    // The projection has not changed since the drawing, so this is the view the tool used. The
    // expected counts come from the grid helpers, whose arithmetic has its own test above; here it
    // matters that the tool draws all of their lines.
    const TDoubleRect view = device->GetProjection()->GetCLipModelView();
    const auto verticals = mapsheets::GridLines(view.MinX, view.MaxX, 2500);
    const auto horizontals = mapsheets::GridLines(view.MinY, view.MaxY, 2000);
    const auto bandX = mapsheets::BandLines(view.MinX, view.MaxX, 2500, 100);
    const auto bandY = mapsheets::BandLines(view.MinY, view.MaxY, 2000, 100);
    int grid = 0;
    int band = 0;
    // Grid and band lines are told apart by pen colour alone, so the two colours must differ.
    for (const TRecordingDevice::Call& call : device->Calls())
        if (call.operation == "LineTo")
        {
            grid += call.pen.color == 0x00FF00;
            band += call.pen.color == 0x0000FF;
        }
    EXPECT_EQ(grid, static_cast<int>(verticals.size() + horizontals.size()))
        << "an unknown scale draws the 1:5 000 grid";
    EXPECT_EQ(band, static_cast<int>(bandX.size() + bandY.size()));

    // Without clearing, the lines of the first drawing would still be counted.
    device->ClearLog();
    Deliver(3, universal.get());
    EXPECT_TRUE(device->LinesOf("LineTo").empty()) << "once per redraw";

    // The Gusterberg outlines are drawn by the layout interpret in the layout's colour.
    tool->SetShowSMO(false);
    tool->SetShowGusterberg(true);
    tool->SetShowGusterbergColor(0x123456);
    tool->SetDevice(device);
    // The view moves to where the layout's sheets lie, far from the state map's coordinates used
    // so far.
    device->GetProjection()->ChangeProjection({-18000, 160000}, 100000, device->GetPage());
    Deliver(34, nullptr);
    // Another interpret of the same class reports the end this time, so the tool must not be tied
    // to one instance.
    Deliver(3, other.get());
    int outlines = 0;
    // Counting by the layout's colour keeps out lines drawn by other overlays.
    for (const TRecordingDevice::Call& call : device->Calls())
        outlines += call.operation == "LineTo" && call.pen.color == 0x123456;
    EXPECT_GT(outlines, 0);
    EXPECT_TRUE(tool->GetLayoutInterpret()->GetNoSelect());
}

TEST_F(TMapSpacesFrame, WithoutTheSheetListTheButtonShowsTheErrorAndStaysReleased)
{
    // SetUp wrote the index, but nothing has read it yet, so removing it now is early enough.
    std::filesystem::remove(root / "MAPLSMO.TXT");
    testsupport::ScopedRecordingNotifier notifier;
    QPushButton* button = static_cast<TMapSpaces_Frame*>(tool->GetFrame())->GetButton();
    // The click itself checks the toggle button, so finding it released below shows that the tool
    // put it back after the failed read.
    button->click();
    EXPECT_FALSE(tool->GetActive());
    EXPECT_EQ(tool->GetForm(), nullptr) << "no window is made";
    EXPECT_FALSE(button->isChecked());
    // Comparing the whole list also makes sure that the error is reported only once.
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Soubor nelze přečíst: " + (root / "MAPLSMO.TXT")}))
        << "the cause is shown";
}

} // namespace mapsheets_frame_tests
