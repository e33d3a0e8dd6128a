/*
 * Drives the raster manipulator, its dialog and the transformer the way a user does: by mouse
 * messages, file drops and button clicks in real modal windows. RasterScene writes small pictures
 * with world files into a temporary folder and feeds the manipulator directly. Results are then
 * read from the layer's rasters, the files on disk and the recorded notices and protocol. A modal
 * window holds up the call that opens it, so its handler has to be registered before the click
 * that brings it up.
 */
#include "editing/TRasterDialog.h"
#include "editing/TRasterManipulator.h"
#include "editing/TRasterTransformer.h"

#include "EditorScene.h"

#include "kernel/TWorld.h"
#include "outside/raster/TRaster.h"
#include "outside/raster/WorldFile.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace editing_tests {

namespace {

// Looks the layer up by the name the RasterScene constructor gives it, so the two must change
// together.
constexpr const char* kLayerPath = "World.ObjectModel:FindElementByName(\"RASTRY\")";

/// A 40 × 30 picture: white with a black square, or a colour one.
QImage Picture(bool colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour ? QColor(0, 128, 0) : QColor(Qt::white));
    // The square covers columns 10 to 19 and rows 5 to 14, off the picture's centre, so a mirrored
    // or displaced copy differs from the source when pixels are compared.
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 20; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

/**
 * The manipulator in the editor scene's window (the view (0, 0)-(600, 400), 10 m a pixel), over a world whose
 * object model holds the raster layer "RASTRY", with a folder for raster files.
 */
struct RasterScene
{
    RasterScene()
    {
        // The application comes before any dialog, because Qt widgets cannot be created without
        // one.
        testsupport::SharedGuiApplication();
        Zarvo_Initialize();
        World = kernel::NewElement<TWorld>();
        layer = kernel::NewElement<TRectEntity>();
        layer->SetName("RASTRY");
        World->GetObjectModel()->AddElement(layer);
        manipulator = kernel::NewElement<TRasterManipulator>();
        scene.window->AddTool(manipulator);
        manipulator->SetDevice(scene.device);
        manipulator->SetRasterLayerName(kLayerPath);
        manipulator->SetDialog(kernel::NewElement<TRasterDialog>());
        manipulator->Activate();
    }
    ~RasterScene()
    {
        // Queued messages are delivered while the world still exists. The global World then gets
        // its former value back, so the next test does not meet a freed one.
        scene.mainTool.Pump();
        kernel::Free(World);
        World = previous;
    }
    RasterScene(const RasterScene&) = delete;
    RasterScene& operator=(const RasterScene&) = delete;

    /// A raster file of the folder whose top-left corner lies at (left, top), 5 m a pixel; no world file when
    /// `placed` is false.
    std::string Raster(const std::string& name, double left, double top, bool colour = false, bool placed = true)
    {
        const std::string path = folder / name;
        // Qt picks the file format from the name's suffix. A subfolder in the name has to exist
        // already, or the save fails.
        EXPECT_TRUE(Picture(colour).save(QString::fromStdString(path)));
        // A world file places the centre of the top-left pixel, hence half of 5 m inwards: corner
        // (100, 300) is written as (102.5, 297.5). The 40 × 30 picture then covers x 100 to 300
        // and y 150 to 300. The temporary stream closes at the end of the statement, so the file
        // is complete before anyone reads it.
        if (placed)
            std::ofstream(raster::WorldFileCandidates(path).front())
                << raster::WorldFileText({5, 5, left + 2.5, top - 2.5});
        return path;
    }
    bool Mouse(int code, std::int32_t x, std::int32_t y, std::uint8_t button = 0)
    {
        // Goes straight to the manipulator and not through the window's queue, so its effects,
        // including a dialog opened and closed, are over when this returns.
        TMevraMessage* msg = kernel::NewElement<TMevraMouseEvent>(code, scene.window, manipulator, 0, button, x, y, 1);
        bool handled = false;
        manipulator->HandleMessage(msg, handled);
        kernel::Free(msg);
        return handled;
    }
    void Click(std::int32_t x, std::int32_t y, std::uint8_t button = 0)
    {
        // Window rows count downwards from the view's top at 400, 10 m each: pixel (20, 15) has
        // its corner at model (200, 250) and its centre at (205, 245).
        Mouse(tm_MouseDown, x, y, button);
        Mouse(tm_MouseUp, x, y, button);
    }
    void Drop(const std::string& fileName)
    {
        auto* msg = kernel::NewElement<TMevraTextMessage>();
        msg->SetMessage(77);
        msg->SetMessageText(fileName);
        TMevraMessage* message = msg;
        bool handled = false;
        manipulator->HandleMessage(message, handled);
        kernel::Free(message);
    }
    std::vector<std::string> Rasters() const
    {
        // Names come in layer order, which is also drawing order: a later one lies above. Elements
        // that are not rasters are skipped here, while RasterAt counts them and gives null for
        // them.
        std::vector<std::string> names;
        for (int i = 0; i < layer->ElementsCount(); ++i)
            if (auto* raster = dynamic_cast<TRaster*>(layer->Get(i)))
                names.push_back(std::filesystem::path(raster->GetFileName()).filename().string());
        return names;
    }
    TRaster* RasterAt(int i) const { return dynamic_cast<TRaster*>(layer->Get(i)); }
    bool Posted(int code)
    {
        // Posted messages reach the recording tool only when pumped. The search covers every code
        // it holds, not just the latest.
        scene.Pump();
        for (int c : scene.mainTool->Codes())
            if (c == code)
                return true;
        return false;
    }

    // Declared first so that it reads World before the constructor body replaces it; the
    // destructor depends on this value.
    TWorld* previous = World;
    EditorScene scene;
    testsupport::TempFolder folder;
    TRectEntity* layer = nullptr;
    TRasterManipulator* manipulator = nullptr;
};

TEST(TRasterManipulator, ShiftedCopiesAlternateBetweenTwoGenerationsAndKeepTheirFormat)
{
    // The two prefixes take turns, so a copy never gets its source's name and repeated shifts do
    // not pile up prefixes. Only a prefix at the very start counts: "xshcit_map" is treated as a
    // plain name and gets a whole new one.
    const std::pair<const char*, const char*> cases[] = {
        {"/d/map.cit", "/d/shcit_map.cit"},       {"/d/shcit_map.cit", "/d/shcit1_map.cit"},
        {"/d/shcit1_map.cit", "/d/shcit_map.cit"}, {"/d/map.tif", "/d/shcit_map.tif"},
        {"/d/xshcit_map.jpg", "/d/shcit_xshcit_map.jpg"},
    };
    for (const auto& [name, shifted] : cases)
        EXPECT_EQ(TRasterManipulator::ShiftedFileName(name), shifted);
    // One bit per pixel fits CIT, whatever format the source had.
    const std::pair<const char*, const char*> bilevel[] = {
        {"/d/map.tif", "/d/shcit_map.cit"}, {"/d/shcit_map.bmp", "/d/shcit1_map.cit"}, {"/d/map.cit", "/d/shcit_map.cit"},
    };
    for (const auto& [name, shifted] : bilevel)
        EXPECT_EQ(TRasterManipulator::ShiftedFileName(name, true), shifted);
}

TEST(TRasterManipulator, AFolderLoadReplacesTheLayersRastersByThePlacedValidOnes)
{
    RasterScene s;
    // A raster loaded beforehand shows that the folder load replaces the layer's content instead
    // of adding to it.
    s.Drop(s.Raster("old.bmp", 0, 400));
    ASSERT_EQ(s.Rasters(), std::vector<std::string>{"old.bmp"});
    std::filesystem::create_directory(s.folder / "new");
    s.Raster("new/a.bmp", 100, 300);
    s.Raster("new/b.jpg", 150, 250, true);
    s.Raster("new/far.bmp", 5000, 5000); // outside the view: loaded, but inactive
    s.Raster("new/unplaced.bmp", 0, 0, false, false);
    std::ofstream(s.folder / "new/notes.txt") << "x";
    // This picture is cut off after four bytes but does get a world file, so it is its content,
    // not a missing placement, that keeps it out of the layer.
    std::ofstream(s.folder / "new/cut.jpg") << "\xFF\xD8\xFF\xE0";
    std::ofstream(s.folder / "new/cut.jgw") << raster::WorldFileText({1, 1, 0, 0});
    // Setting the property loads the folder at once; no further call is needed. The rasters are
    // expected in name order.
    s.manipulator->SetPropertyStringByName("RastersForDeviceDirectory", s.folder / "new");
    EXPECT_EQ(s.Rasters(), (std::vector<std::string>{"a.bmp", "b.jpg", "far.bmp"}));
    EXPECT_TRUE(s.RasterAt(0)->GetActive());
    EXPECT_FALSE(s.RasterAt(2)->GetActive());
    // The far raster starts at 5000 and is 40 pixels of 5 m wide, giving 5200: inactive rasters
    // still count in the layer's extent.
    EXPECT_DOUBLE_EQ(s.layer->GetMaxX(), 5200);
    EXPECT_EQ(s.manipulator->GetDirectory(), s.folder / "new");

    // Here the folder is only stored, and the Boolean property on the next line starts the load
    // from it.
    s.manipulator->SetDirectory(s.folder / "missing");
    s.manipulator->SetPropertyBooleanByName("RastersForDevice", true);
    EXPECT_EQ(s.scene.notifier->Texts().back(), "Adresář rastrů nelze najít");
    EXPECT_EQ(s.Rasters().size(), 3u) << "a missing folder leaves the layer as it was";
}

TEST(TRasterManipulator, DropsAddPlacedRastersAndReportTheOthersAndGoOn)
{
    RasterScene s;
    const std::string placed = s.Raster("a.bmp", 100, 300);
    const std::string unplaced = s.Raster("u.bmp", 0, 0, false, false);
    s.Drop(placed);
    s.Drop(unplaced);
    s.Drop(placed);
    // The count runs over a series of drops: one added, one refused and one duplicate give 1. The
    // empty drop further down brings it back to 0.
    EXPECT_EQ(s.manipulator->GetAddedCount(), 1);
    EXPECT_EQ(s.Rasters(), std::vector<std::string>{"a.bmp"});
    s.scene.Pump();
    const std::vector<std::string> protocol = s.scene.mainTool->Protocol();
    ASSERT_EQ(protocol.size(), 2u);
    // Searching from position 0 for a match at 0 tests the beginning only, leaving the reason that
    // follows the text open.
    EXPECT_EQ(protocol[0].rfind("Raster Manipulator: " + unplaced + " is not valid raster! ", 0), 0u);
    EXPECT_EQ(protocol[1], "Raster: " + placed + " just exists in model!");
    EXPECT_TRUE(s.Posted(tm_ModelChanged));
    s.Drop("");
    EXPECT_EQ(s.manipulator->GetAddedCount(), 0);

    // No element bears this name, so even a well-placed raster cannot be added and the drop ends
    // in a protocol entry.
    s.manipulator->SetRasterLayerName("World.ObjectModel:FindElementByName(\"NIC\")");
    s.Drop(placed);
    s.scene.Pump();
    EXPECT_EQ(s.scene.mainTool->Protocol().back().rfind("Raster Manipulator: Entity ", 0), 0u);
}

TEST(TRasterManipulator, AClickPicksTheUpperRasterAndNextShowsTheOneBelow)
{
    RasterScene s;
    // This one covers x 100 to 300 and y 150 to 300, the next x 150 to 350 and y 100 to 250. The
    // click's height of 250 is right at the upper one's top edge.
    s.Drop(s.Raster("lower.bmp", 100, 300));
    s.Drop(s.Raster("upper.bmp", 150, 250, true));
    std::vector<std::string> shown;
    std::vector<bool> nextEnabled;
    // Reads the window before pressing the button, since the press closes it. Widgets are found by
    // object name, and a value label bears the name of its caption.
    auto look = [&](QWidget* modal, const char* button) {
        shown.push_back(
            std::filesystem::path(modal->findChild<QLabel*>("Soubor:")->text().toStdString()).filename().string());
        nextEnabled.push_back(modal->findChild<QPushButton*>("b_Next")->isEnabled());
        QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
    };
    // Each registration serves one opening. The second is made inside the first because the single
    // click below returns only after both windows have closed.
    testsupport::WhenModalOpens([&](QWidget* modal) {
        look(modal, "b_Next");
        testsupport::WhenModalOpens([&](QWidget* again) { look(again, "b_Storno"); });
    });
    // The window's (20, 15) is the model point (200, 250), inside both rasters.
    s.Click(20, 15);
    EXPECT_EQ(shown, (std::vector<std::string>{"upper.bmp", "lower.bmp"}));
    EXPECT_EQ(nextEnabled, (std::vector<bool>{true, false}));
    // Cancelling keeps the raster shown last as the input, here the lower one at index 0.
    EXPECT_EQ(s.manipulator->GetInput(), s.RasterAt(0));
}

TEST(TRasterManipulator, TwoPointsShiftTheRasterIntoACopyBesideItAndNeverOverAShownOne)
{
    RasterScene s;
    const std::string original = s.Raster("a.bmp", 100, 300);
    s.Drop(original);
    testsupport::WhenModalOpens(
        [](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("b_Shift"), Qt::LeftButton); });
    s.Click(20, 15); // model (200, 250)
    // The Shift button only starts the sequence; the next two clicks give the points and a third
    // one carries the shift out.
    ASSERT_EQ(s.manipulator->GetShiftStep(), 1);
    s.Click(20, 15); // first point (205, 245): pixel centres
    s.Click(23, 11); // second point (235, 285)
    EXPECT_EQ(s.manipulator->GetShiftStep(), 3);
    // The place of this click does not enter into the shift, which stays (235 - 205, 285 - 245) =
    // 30 east and 40 north. The left edge goes from 100 to 130 and the top from 300 to 340.
    s.Click(0, 0); // the confirmation
    EXPECT_EQ(s.manipulator->GetShiftStep(), 0);
    TRaster* raster = s.RasterAt(0);
    // The same raster element now shows the copy, which is why the pointer can be used again for
    // the second shift.
    EXPECT_EQ(raster->GetFileName(), s.folder / "shcit_a.bmp");
    EXPECT_TRUE(raster->IsDrawable());
    EXPECT_DOUBLE_EQ(raster->GetMinX(), 130);
    EXPECT_DOUBLE_EQ(raster->GetMaxY(), 340);
    EXPECT_TRUE(std::filesystem::exists(original)) << "the source stays";
    EXPECT_TRUE(s.Posted(tm_ModelChanged));

    // The next generation, shcit1_a.bmp, is shown by another raster of the layer: nothing is written.
    s.Drop(s.Raster("shcit1_a.bmp", 500, 100));
    // Taken after the drop, so that any later write to the file would show as a changed time.
    const auto before = std::filesystem::last_write_time(s.folder / "shcit1_a.bmp");
    testsupport::WhenModalOpens(
        [](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("b_Shift"), Qt::LeftButton); });
    s.Click(20, 15);
    s.Click(20, 15);
    s.Click(21, 15);
    s.Click(0, 0);
    EXPECT_EQ(s.scene.notifier->Texts().back(), "Chyba posunu rastru!");
    EXPECT_EQ(raster->GetFileName(), s.folder / "shcit_a.bmp");
    EXPECT_EQ(std::filesystem::last_write_time(s.folder / "shcit1_a.bmp"), before);
    EXPECT_DOUBLE_EQ(s.RasterAt(1)->GetMinX(), 500);
}

TEST(TRasterManipulator, ABilevelRasterIsShiftedIntoACitThatShowsTheSamePixelsAtTheNewPlace)
{
    RasterScene s;
    const std::string original = s.folder / "m.bmp";
    ASSERT_TRUE(Picture(false).convertToFormat(QImage::Format_Mono).save(QString::fromStdString(original), "BMP"));
    std::ofstream(raster::WorldFileCandidates(original).front()) << raster::WorldFileText({5, 5, 102.5, 297.5});
    s.Drop(original);
    ASSERT_EQ(s.RasterAt(0)->GetRasterType(), raster::rtBilevel);
    // The first pass reads the BMP and the second the CIT made from it, so both source formats are
    // shifted. Two shifts of (30, 40) take the corner from (100, 300) to (160, 380).
    for (const char* generation : {"shcit_m.cit", "shcit1_m.cit"})
    {
        testsupport::WhenModalOpens(
            [](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("b_Shift"), Qt::LeftButton); });
        s.Click(20, 15);
        s.Click(20, 15); // (205, 245)
        s.Click(23, 11); // (235, 285): 30 east, 40 north
        s.Click(0, 0);
        ASSERT_EQ(s.RasterAt(0)->GetFileName(), s.folder / generation);
    }
    TRaster* raster = s.RasterAt(0);
    EXPECT_TRUE(raster->IsDrawable()) << raster->GetErrorText();
    EXPECT_EQ(raster->GetCompression(), raster::rsGroup4);
    EXPECT_DOUBLE_EQ(raster->GetMinX(), 160);
    EXPECT_DOUBLE_EQ(raster->GetMaxY(), 380);
    const QRect whole(0, 0, 40, 30);
    // A window of the whole picture at its own size means no scaling, so the first source and the
    // second copy can be compared pixel by pixel.
    const QImage before = raster::ReadRasterWindow(original, whole, whole.size(), qRgb(0, 0, 0));
    const QImage after = raster::ReadRasterWindow(raster->GetFileName(), whole, whole.size(), qRgb(0, 0, 0));
    ASSERT_FALSE(after.isNull());
    EXPECT_EQ(before, after);
    EXPECT_FALSE(std::filesystem::exists(raster->GetFileName() + ".part"));
}

TEST(TRasterDialog, OkOnThePageOfAllRastersRecoloursThemAndDeleteThereEmptiesTheLayer)
{
    RasterScene s;
    s.Drop(s.Raster("a.bmp", 100, 300));
    s.Drop(s.Raster("b.jpg", 150, 250, true));
    testsupport::ScopedRecordingDialogs dialogs;
    // Answers the colour choice that the p_AllColor button asks for, so it has to be set before
    // the click.
    dialogs->ScriptColor(0x0000FF);
    testsupport::WhenModalOpens([](QWidget* modal) {
        auto* pages = modal->findChild<QTabWidget*>("PageControl1");
        EXPECT_EQ(pages->count(), 1) << "no raster picked: only the page of all rasters";
        EXPECT_EQ(modal->findChild<QPushButton*>("b_Delete")->text().toStdString(),
                  "Odstranit všechny rastry z modelu");
        QTest::mouseClick(modal->findChild<QPushButton*>("p_AllColor"), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    // Button 1 at this pixel, near model (10, 390) and outside both rasters, opens the dialog
    // without a picked raster.
    s.Click(1, 1, 1);
    EXPECT_EQ(s.RasterAt(0)->GetColor(), 0x0000FF);
    // The colour reaches the JPEG as well, although the page of a single colour raster keeps its
    // colour button disabled.
    EXPECT_EQ(s.RasterAt(1)->GetColor(), 0x0000FF);

    testsupport::WhenModalOpens(
        [](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("b_Delete"), Qt::LeftButton); });
    s.Click(1, 1, 1);
    EXPECT_TRUE(s.Rasters().empty());
}

TEST(TRasterDialog, ARasterShowsItsPropertiesAndOnlyABilevelOneTakesAColour)
{
    RasterScene s;
    s.Drop(s.Raster("a.bmp", 100, 300));
    auto* dialog = dynamic_cast<TRasterDialog*>(s.manipulator->GetDialog());
    const std::string colour = s.Raster("c.jpg", 100, 300, true);
    s.Drop(colour);
    struct Seen
    {
        // Texts are copied while the window is open, because its labels cannot be relied on once
        // it has closed.
        std::string type, compression, width, pixel;
        bool colourEnabled = false;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 2; ++i)
    {
        testsupport::WhenModalOpens([&](QWidget* modal) {
            auto text = [&](const char* caption) { return modal->findChild<QLabel*>(caption)->text().toStdString(); };
            seen.push_back({text("Typ:"), text("Komprimace:"), text("Šířka v pixlech:"), text("Šířka pixelu v m:"),
                            modal->findChild<QPushButton*>("p_Color")->isEnabled()});
            QTest::mouseClick(modal->findChild<QPushButton*>("b_Storno"), Qt::LeftButton);
        });
        // The dialog is run here without the manipulator: the input decides which raster it shows,
        // and DoIt returns once the handler has pressed b_Storno.
        dialog->SetInput(s.RasterAt(i));
        dialog->DoIt();
    }
    // Stops the test if a window did not open, before the entries are indexed.
    ASSERT_EQ(seen.size(), 2u);
    // A BMP saved from a black and white picture is 24-bit colour: the type follows the file, not the picture.
    EXPECT_EQ(seen[0].compression, "Nekomprimovaný");
    EXPECT_EQ(seen[0].width, "40");
    EXPECT_EQ(seen[0].pixel, "5");
    EXPECT_EQ(seen[1].type, "24 bitový barevný rastr");
    EXPECT_EQ(seen[1].compression, "Neznámá");
    EXPECT_FALSE(seen[1].colourEnabled);
}

TEST(TRasterTransformer, ItsFormOpensAJpegAndThenThePlacingPage)
{
    testsupport::SharedGuiApplication();
    Editing_Initialize();
    testsupport::ScopedRecordingDialogs dialogs;
    auto tool = kernel::MakeElement<TRasterTransformer>();
    tool->Activate();
    ASSERT_NE(tool->GetForm(), nullptr);
    QTabWidget* pages = tool->GetForm()->Pages();
    EXPECT_EQ(tool->GetForm()->windowTitle().toStdString(), "Transformer");
    EXPECT_FALSE(pages->isTabEnabled(1));
    EXPECT_FALSE(pages->isTabEnabled(2));
    // An empty answer stands for a cancelled file choice.
    dialogs->ScriptPath(std::nullopt);
    QTest::mouseClick(tool->GetForm()->findChild<QPushButton*>("b_Open"), Qt::LeftButton);
    EXPECT_FALSE(pages->isTabEnabled(1)) << "a cancelled choice changes nothing";
    dialogs->ScriptPath("/data/ortofoto.jpg");
    // The property takes the same route as the b_Open button and uses the scripted path. The test
    // creates no such file: choosing a name is enough to unlock the placing page.
    tool->SetPropertyBooleanByName("DoOpen", true);
    EXPECT_EQ(tool->GetFileName(), "/data/ortofoto.jpg");
    EXPECT_TRUE(pages->isTabEnabled(1));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_FALSE(pages->isTabEnabled(2));
    // Deactivating discards the form, so the pages pointer taken from it must not be used after
    // this.
    tool->Deactivate();
    EXPECT_EQ(tool->GetForm(), nullptr);
}

} // namespace

} // namespace editing_tests
