/*
 * Exercises the raster export at two levels: the device that collects tiles and turns them into a
 * TIFF, and the two export tools that send a whole drawing to a file. The device tests paint tiles
 * by hand, call Close and read the rows back, so pixel bytes can be compared exactly. The tool
 * tests share a fixture with a screen device, an interpret and a small model, and expect DoIt to
 * give the interpret its screen device back. Failures come from an unusable compression, a failing
 * row write or an absent folder; the tests then compare what is left on disk or what was shown.
 */
#include "mapdoc/output/RasterExport.h"

#include "testsupport/interpret/SheetFixtures.h"

#include "device/Bitmap.h"
#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TDrawRectInterpret.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "mapdoc/output/TDunelRaster_Device.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/device/PdfTools.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Red sits in the low byte of a graphics::Color: this value has to come out as the bytes 255, 0, 0
// in the exported rows.
constexpr graphics::Color kRed = 0x0000FF;

/// The rows of a TIFF file as libtiff reads them (no georeference).
struct TiffRows
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t samples = 0;
    // One entry per row, top row first, holding the packed bytes as stored: 18 bytes for six RGB
    // pixels, 2 bytes for thirteen one-bit pixels.
    std::vector<std::vector<std::uint8_t>> rows;
};

// Answers an empty result when the file cannot be opened, so callers assert the number of rows
// before they index into them.
TiffRows ReadTiff(const std::string& path)
{
    TiffRows result;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return result;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &result.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &result.height);
    // The Defaulted getter fills in the TIFF default of 1 when a file leaves the tag out, which a
    // one-bit, one-sample file may do.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &result.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &result.samples);
    for (std::uint32_t row = 0; row < result.height; ++row)
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
        TIFFReadScanline(tiff, bytes.data(), row, 0);
        result.rows.push_back(std::move(bytes));
    }
    TIFFClose(tiff);
    return result;
}

/// A picture of that size in one colour (red, green, blue).
std::unique_ptr<device::Bitmap> Tile(int width, int height, QColor colour)
{
    auto tile = std::make_unique<device::Bitmap>(width, height);
    // The fill has to reach the bitmap's own image. QImage shares its data on copy and detaches on
    // write, so filling a copy would leave the tile unpainted.
    QImage& image = const_cast<QImage&>(tile->GetImage());
    image.fill(colour);
    return tile;
}

/// A raster device of `width` × 2 pixels over a 1 m grid, its raster in `folder`, reset.
kernel::ElementPtr<TDunelRaster_Device> NewDevice(const testsupport::TempFolder& folder, std::int32_t width,
                                                  std::int32_t type)
{
    auto device = kernel::MakeElement<TDunelRaster_Device>();
    device->SetRasFileName(folder / "out.tif");
    // The raster's X runs down the picture and its Y across it, both with the opposite sign to the
    // model. For a width of 6 this gives X from -2 to 0 and Y from -6 to 0, matching the model
    // rectangle (0, 0)-(6, 2).
    device->SetRasX1(-2.0);
    device->SetRasY1(-static_cast<double>(width));
    device->SetRasDX(2.0);
    device->SetRasDY(width);
    device->SetRasPixelSizeX(1.0);
    device->SetRasPixelSizeY(1.0);
    device->SetRasTyp(type);
    device->SetMaxBlack(239);
    device->SetModelRect({0.0, 0.0, static_cast<double>(width), 2.0});
    // Reset follows the settings because the page size and the resolution are derived from them,
    // and the working file is placed beside the target name.
    device->Reset();
    return device;
}

// The fixture bears the name of the class under test. Inside a test body the plain name means the
// fixture, so the device has to be written with a leading `::`. NewDevice stands above this
// declaration, where the plain name still means the device.
class TDunelRaster_Device : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::SharedGuiApplication(); }
    testsupport::TempFolder folder;
};

TEST_F(TDunelRaster_Device, PixelSizesGiveTheRasterSizeAndThePageItsResolution)
{
    auto device = kernel::MakeElement<::TDunelRaster_Device>();
    device->SetRasFileName(folder / "out.tif");
    device->SetRasDX(1000.0);
    device->SetRasDY(2000.0);
    device->SetRasPixelSizeX(2.0);
    device->SetRasPixelSizeY(0.5);
    // Height comes from the X extent and width from the Y extent: 1000 / 2.0 = 500 rows and 2000 /
    // 0.5 = 4000 columns. Swapping the two axes would give 2000 by 500 instead.
    EXPECT_EQ(device->GetRasHeight(), 500);
    EXPECT_EQ(device->GetRasWidth(), 4000);
    device->SetModelRect({0, 0, 2000, 1000});
    device->Reset();
    EXPECT_EQ(device->GetPage()->GetWidth(), 4000);
    // The horizontal resolution is the pixel size in Y and the vertical one the pixel size in X,
    // the same crossing of axes as for the raster size.
    EXPECT_DOUBLE_EQ(device->GetPage()->GetHRes(), 0.5);
    EXPECT_DOUBLE_EQ(device->GetPage()->GetVRes(), 2.0);
    // The working file has a name of its own beside the target, and goes with the device.
    const std::string work = device->GetWorkFileName();
    EXPECT_EQ(std::filesystem::path(work).parent_path(), std::filesystem::path(folder.Path()));
    EXPECT_TRUE(std::filesystem::exists(work));
    // Close was not called, so no target exists yet, and destroying the device has to clear the
    // working file away by itself.
    device.reset();
    EXPECT_TRUE(testsupport::FolderEntries(folder.Path()).empty());
}

TEST_F(TDunelRaster_Device, ColourTileAtColumnZeroReplacesRowsAndATileFurtherRightKeepsWhatLiesLeft)
{
    auto device = NewDevice(folder, 6, 1);
    auto red = Tile(6, 2, QColor(255, 0, 0));
    auto blue = Tile(2, 1, QColor(0, 0, 255));
    device->DrawDevice(0, 0, red.get());
    // The blue tile is 2 × 1 pixels at column 3 of row 1, so it covers only columns 3 and 4 of the
    // lower row. The red at columns 0 to 2 and at column 5 has to survive.
    device->DrawDevice(3, 1, blue.get());
    device->Close();
    TiffRows tiff = ReadTiff(folder / "out.tif");
    ASSERT_EQ(tiff.rows.size(), 2u);
    EXPECT_EQ(tiff.samples, 3);
    EXPECT_EQ(tiff.bitsPerSample, 8);
    const std::vector<std::uint8_t> r{255, 0, 0}, b{0, 0, 255};
    for (int x = 0; x < 6; ++x)
    {
        const bool isBlue = x == 3 || x == 4;
        // Three bytes make a pixel, so column 3 is read from bytes 9 to 11 of the row.
        std::vector<std::uint8_t> pixel(tiff.rows[1].begin() + 3 * x, tiff.rows[1].begin() + 3 * x + 3);
        EXPECT_EQ(pixel, isBlue ? b : r) << "column " << x;
    }
    // After Close the folder holds the raster and its world file; the working file is gone
    // although the device still exists.
    EXPECT_EQ(testsupport::FolderEntries(folder.Path()), (std::vector<std::string>{"out.tfw", "out.tif"}));
}

TEST_F(TDunelRaster_Device, BlackAndWhiteThresholdsAndBytesOfARowOfThirteen)
{
    struct Case
    {
        QColor colour;
        bool forAll;
        bool black;
    };
    // The threshold from NewDevice is 239. A grey of 240 lies above it in all channels and stays
    // white. With (200, 250, 250) one channel is at or below it, which is enough for black unless
    // forAll demands it of all three. (200, 200, 200) meets even that stricter rule.
    const Case cases[] = {
        {QColor(240, 240, 240), false, false},
        {QColor(200, 250, 250), false, true},
        {QColor(200, 250, 250), true, false},
        {QColor(200, 200, 200), true, true},
    };
    for (const Case& c : cases)
    {
        // A folder of its own for each case, since the cases share the file name out.tif. It is
        // declared before the device, so the device is destroyed first and can still remove its
        // working file.
        testsupport::TempFolder own;
        auto device = NewDevice(own, 13, 0);
        // Set after Reset but before the first tile, so the choice is in place when the colours
        // are turned into bits.
        device->SetMaxBlackForAll(c.forAll);
        // Thirteen one-bit pixels need 13 / 8 rounded up, which is 2 bytes.
        EXPECT_EQ(device->RowBytes(), 2);
        auto tile = Tile(13, 2, c.colour);
        device->DrawDevice(0, 0, tile.get());
        device->Close();
        TiffRows tiff = ReadTiff(own / "out.tif");
        ASSERT_EQ(tiff.rows.size(), 2u);
        EXPECT_EQ(tiff.bitsPerSample, 1);
        EXPECT_EQ(tiff.samples, 1);
        // A set bit is white and a clear bit is black, so eight white pixels read as 0xFF.
        EXPECT_EQ(tiff.rows[0][0], c.black ? 0x00 : 0xFF) << c.colour.name().toStdString() << " " << c.forAll;
        // Pixels 8 to 12 take the top five bits of the second byte. The mask 0xF8 drops the three
        // padding bits, whose value is left open.
        EXPECT_EQ(tiff.rows[0][1] & 0xF8, c.black ? 0x00 : 0xF8);
    }
}

TEST_F(TDunelRaster_Device, BlackAndWhiteTileAtColumnThreeKeepsThePixelsOfItsLeftNeighbour)
{
    auto device = NewDevice(folder, 13, 0);
    auto black = Tile(3, 2, QColor(0, 0, 0));
    auto white = Tile(10, 2, QColor(255, 255, 255));
    device->DrawDevice(0, 0, black.get());
    // Column 3 falls inside the first byte of the row, so the white tile has to be merged into
    // that byte. Writing whole bytes would wipe out the three black pixels or shift the white
    // ones.
    device->DrawDevice(3, 0, white.get());
    device->Close();
    TiffRows tiff = ReadTiff(folder / "out.tif");
    ASSERT_EQ(tiff.rows.size(), 2u);
    EXPECT_EQ(tiff.rows[1][0], 0x1F); // three black pixels, then white
    // The remaining five white pixels, with the padding bits masked off.
    EXPECT_EQ(tiff.rows[1][1] & 0xF8, 0xF8);
}

TEST_F(TDunelRaster_Device, CompressionTheDepthCannotUseIsRefusedWhenTheFileIsMade)
{
    auto device = NewDevice(folder, 8, 1);
    // Code 4 is CCITT Group 4 in TIFF, which encodes one-bit images only, while this raster has
    // three 8-bit samples.
    device->SetRasCompress(4);
    auto tile = Tile(8, 2, QColor(0, 0, 0));
    // Drawing stands outside the try block: the setter and the tile have to pass, and only Close
    // may report the compression.
    device->DrawDevice(0, 0, tile.get());
    try
    {
        device->Close();
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below cannot swallow it.
        FAIL() << "no error";
    }
    catch (const std::exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("CCITT"), std::string::npos) << e.what();
    }
    // The device is still alive here, so the failed Close itself has to remove both the working
    // file and any partly made target.
    EXPECT_TRUE(testsupport::FolderEntries(folder.Path()).empty());
}

/**
 * A window's drawing: a screen device and a universal interpret with the default script whose input holds a red
 * rectangle in the model's lower-left quarter of (0, 0)-(2000, 1000).
 */
class ExportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::SharedGuiApplication();
        MapDoc_Initialize();
        // The default script only enters plain drawn rectangles; here they are drawn.
        TInterpretScript* script = CreateDefaultInterpretScript(false);
        // TRasTest and TExportToBitmap both draw through this script, so the class-to-interpret
        // entry made here decides what appears in their files.
        script->SetNewClassAndInterpret(TDrawRectangle::StaticClass(), kernel::NewElement<TDrawRectInterpret>());
        interpret->SetScript(script);
        interpret->SetDevice(screen.device.get());
        interpret->SetInput(model.get());
        fixtures::Filled({0.0, 0.0, 1000.0, 500.0}, kRed, model.get());
        area->SetByDoubleRect({0.0, 0.0, 2000.0, 1000.0});
    }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder folder;
    // The point (1000, 500) is the middle of the area (0, 0)-(2000, 1000). The sheet is declared
    // before the interpret, so it outlives the interpret that was given its device.
    fixtures::Sheet screen{10000.0, {1000.0, 500.0}};
    kernel::ElementPtr<TUniversalInterpret> interpret = kernel::MakeElement<TUniversalInterpret>();
    kernel::ElementPtr<TRectEntity> model = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> area = kernel::MakeElement<TRectEntity>();
};

class TRasTest : public ExportFixture
{
protected:
    kernel::ElementPtr<::TRasTest> tool = kernel::MakeElement<::TRasTest>();

    // Type 1 gives a colour raster and 0 a black and white one. With the exact size and 1 m
    // pixels, the 2000 × 1000 m area becomes 2000 × 1000 pixels.
    void Configure(std::int32_t type)
    {
        tool->SetInterpret(interpret.get());
        tool->SetInput(area.get());
        tool->SetByModel(true);
        tool->SetExactSize(true);
        tool->SetPixelSizeH(1.0);
        tool->SetPixelSizeV(1.0);
        tool->SetRastyp(type);
        tool->SetFileName(folder / "mapa.tif");
    }
};

TEST_F(TRasTest, ByDeviceIsTheNegationOfByModelAndMaxBlackZeroBecomes239)
{
    for (bool byDevice : {true, false})
    {
        // Both properties are views of one choice. With byDevice true, the first write turns
        // ByModel off; the second then sets ByModel to True, which has to turn ByDevice off again.
        tool->SetPropertyStringByName("ByDevice", byDevice ? "True" : "False");
        EXPECT_EQ(tool->GetByModel(), !byDevice);
        tool->SetPropertyStringByName("ByModel", byDevice ? "True" : "False");
        EXPECT_EQ(tool->GetByDevice(), !byDevice);
    }
    Configure(0);
    tool->DoIt();
    // Configure sets no threshold, so the value read here is the one DoIt filled in.
    EXPECT_EQ(tool->GetMaxBlack(), 239);
}

TEST_F(TRasTest, ColourExportOf2000By1000MetresAtOneMetreIsAGeoTiffInKrovakEastNorth)
{
    Configure(1);
    tool->DoIt();
    EXPECT_TRUE(notifier->GetShown().empty());
    // The interpret is left ready for the screen: its own device is back, no tile is held and
    // ProcessOutput answers false.
    EXPECT_EQ(screen.device.get(), interpret->GetDevice());
    EXPECT_FALSE(interpret->GetTile());
    EXPECT_FALSE(interpret->ProcessOutput());
    // The main tool is pumped before its records are read, so that the process announced by the
    // export can be found among them.
    mainTool.Pump();
    bool started = false;
    for (const auto& record : mainTool->Records())
        started = started || record.processName == "Export rastru " + (folder / "mapa.tif");
    EXPECT_TRUE(started);
    TiffRows tiff = ReadTiff(folder / "mapa.tif");
    EXPECT_EQ(tiff.width, 2000u);
    EXPECT_EQ(tiff.height, 1000u);
    EXPECT_EQ(tiff.samples, 3);
    ASSERT_EQ(tiff.rows.size(), 1000u);
    // The red rectangle fills the lower-left quarter: the bottom row is red at its left, white at its right.
    EXPECT_EQ(tiff.rows[999][3 * 10], 255);
    // Byte 31 is the green sample of column 10. Red alone would be 255 for white as well, so a
    // zero in green is what tells red from the background.
    EXPECT_EQ(tiff.rows[999][3 * 10 + 1], 0);
    // The rectangle reaches up to 500 m, so it covers rows 500 to 999. Row 10 lies near the top,
    // about 990 m up, and the same column has to be white there.
    EXPECT_EQ(tiff.rows[10][3 * 10 + 1], 255);
    EXPECT_EQ(testsupport::FolderEntries(folder.Path()), (std::vector<std::string>{"mapa.tfw", "mapa.tif"}));
    // The checks up to here need no outside tool. The rest read the georeference, which ReadTiff
    // does not see, and are skipped where gdalinfo is absent.
    if (!testsupport::HasTool("gdalinfo"))
        GTEST_SKIP() << "gdalinfo is not installed";
    int exitCode = -1;
    std::string info = testsupport::RunTool("gdalinfo", {folder / "mapa.tif"}, exitCode);
    EXPECT_NE(info.find("Size is 2000, 1000"), std::string::npos) << info;
    // EPSG 5514 is the Krovak East North system. The corners below are the model's own
    // coordinates, with no change of sign.
    EXPECT_NE(info.find("ID[\"EPSG\",5514]"), std::string::npos) << info;
    EXPECT_NE(info.find("Upper Left  (       0.000,    1000.000)"), std::string::npos) << info;
    EXPECT_NE(info.find("Lower Right (    2000.000,       0.000)"), std::string::npos) << info;
    if (testsupport::HasTool("tiffinfo"))
    {
        std::string tags = testsupport::RunTool("tiffinfo", {folder / "mapa.tif"}, exitCode);
        EXPECT_NE(tags.find("Bits/Sample: 8"), std::string::npos) << tags;
        EXPECT_NE(tags.find("Samples/Pixel: 3"), std::string::npos) << tags;
    }
    if (testsupport::HasTool("listgeo"))
    {
        std::string keys = testsupport::RunTool("listgeo", {folder / "mapa.tif"}, exitCode);
        EXPECT_NE(keys.find("ProjectedCSTypeGeoKey (Short,1): Code-5514"), std::string::npos) << keys;
    }
}

TEST_F(TRasTest, BlackAndWhiteExportHasOneBitASampleAndEnlargesTheRectangleUnlessExact)
{
    Configure(0);
    tool->SetExactSize(false);
    tool->DoIt();
    EXPECT_TRUE(notifier->GetShown().empty());
    if (!testsupport::HasTool("tiffinfo"))
        GTEST_SKIP() << "tiffinfo is not installed";
    int exitCode = -1;
    std::string info = testsupport::RunTool("tiffinfo", {folder / "mapa.tif"}, exitCode);
    // Without the exact size, 2000 × 1000 pixels grow to 2020 × 1020. Both sides gain the same 20
    // pixels in total although one is twice as long, so the margin is not a percentage of each
    // side.
    EXPECT_NE(info.find("Image Width: 2020 Image Length: 1020"), std::string::npos) << info;
    EXPECT_NE(info.find("Bits/Sample: 1"), std::string::npos) << info;
}

TEST_F(TRasTest, AFailedExportIsShownLeavesNoFileAndAUsersWorkTifSurvives)
{
    // The user's file lies in the target folder under a name that looks like a working file.
    // Neither the export nor its clean-up after the failure may overwrite or delete it.
    testsupport::WriteBytes(folder / "WORK_TIF_.TIF", "the user's own");
    Configure(1);
    // A compression code the colour depth cannot use fails when the final file is made, after all rows drew.
    tool->SetCompress(4);
    tool->DoIt();
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    // `rfind` with position 0 can only match at the very start, so this tests the prefix and
    // leaves the rest of the message free.
    EXPECT_EQ(notifier->GetShown()[0].text.rfind("Err BMP: ", 0), 0u) << notifier->GetShown()[0].text;
    EXPECT_EQ(testsupport::FolderEntries(folder.Path()), (std::vector<std::string>{"WORK_TIF_.TIF"}));
    EXPECT_EQ(testsupport::ReadBytes(folder / "WORK_TIF_.TIF"), "the user's own");
    // The screen device has to return on the failing path too, or later drawing would go to the
    // export's device.
    EXPECT_EQ(screen.device.get(), interpret->GetDevice());
}

TEST_F(TDunelRaster_Device, AFailedRowWriteEndsTheExportAndLeavesNoFile)
{
    auto device = NewDevice(folder, 8, 1);
    auto tile = Tile(8, 2, QColor(0, 0, 0));
    device->DrawDevice(0, 0, tile.get());
    // The callback answers true for the row access that has to fail, here the write of row 1;
    // reads and row 0 go through. It is set after the tile was drawn, so it can strike only in
    // Close.
    device->SetRowFault([](std::int32_t row, bool write) { return write && row == 1; });
    EXPECT_THROW(device->Close(), std::exception);
    EXPECT_TRUE(testsupport::FolderEntries(folder.Path()).empty());
}

class TExportToBitmap : public ExportFixture
{
protected:
    kernel::ElementPtr<::TExportToBitmap> tool = kernel::MakeElement<::TExportToBitmap>();
};

TEST_F(TExportToBitmap, QualityIsClampedAndByModelFallsBackWithoutARectangle)
{
    // The setter itself clamps, so 150 is already stored as 100 before any export runs.
    tool->SetCompressionQuality(150);
    EXPECT_EQ(tool->GetCompressionQuality(), 100);
    tool->SetPropertyStringByName("ByModel", "False");
    EXPECT_TRUE(tool->GetByDevice());
    tool->SetByModel(true);
    tool->SetInput(model.get()); // a rectangle entity: taken
    EXPECT_TRUE(tool->GetByModel());
    tool->SetInput(interpret.get()); // no rectangle: the device's view
    // An interpret is not a rectangle, so although ByModel was switched on, it is off again once
    // ExportRect has run.
    tool->ExportRect(screen.device.get());
    EXPECT_FALSE(tool->GetByModel());
}

TEST_F(TExportToBitmap, FormatAloneChoosesJpegOrBmp)
{
    struct Case
    {
        const char* format;
        const char* file;
        bool jpeg;
    };
    // The file names contradict the formats on purpose: "JPG" into a.bmp has to give a JPEG and
    // "bmp" into c.jpg a BMP. Letter case does not matter, and an empty format gives a BMP even
    // for a name ending in .png.
    const Case cases[] = {
        {"JPG", "a.bmp", true}, {"jpg", "b.jpg", true}, {"bmp", "c.jpg", false}, {"", "d.png", false}};
    for (const Case& c : cases)
    {
        tool->SetInterpret(interpret.get());
        tool->SetInput(area.get());
        tool->SetByModel(true);
        tool->SetExactSize(true);
        tool->SetBMFormat(c.format);
        tool->SetBMWidth(200);
        tool->SetBMHeight(100);
        tool->SetCompressionQuality(150);
        tool->SetFileName(folder / c.file);
        tool->DoIt();
        const std::string bytes = testsupport::ReadBytes(folder / c.file);
        ASSERT_GE(bytes.size(), 2u) << c.file;
        // A JPEG file starts with the bytes FF D8 and a BMP file with the letters BM, so the
        // content is judged without regard to the name.
        EXPECT_EQ(bytes.substr(0, 2), c.jpeg ? std::string("\xFF\xD8") : std::string("BM")) << c.format;
        // The format is passed explicitly because the extension may name the other one.
        QImage picture(QString::fromStdString(folder / c.file), c.jpeg ? "jpg" : "bmp");
        ASSERT_EQ(picture.size(), QSize(200, 100));
        // Colour is kept: the lower-left quarter is red.
        QColor lowerLeft = picture.pixelColor(20, 90);
        EXPECT_GT(lowerLeft.red(), 200);
        EXPECT_LT(lowerLeft.green(), 60);
        if (testsupport::HasTool("gdalinfo"))
        {
            int exitCode = -1;
            std::string info = testsupport::RunTool("gdalinfo", {folder / c.file}, exitCode);
            EXPECT_NE(info.find("Size is 200, 100"), std::string::npos) << info;
        }
    }
    EXPECT_TRUE(notifier->GetShown().empty());
    EXPECT_EQ(screen.device.get(), interpret->GetDevice());
}

/// Both exports, each writing the model's rectangle to a file of its own in `folder`.
void ConfigureBoth(::TRasTest& raster, ::TExportToBitmap& picture, TUniversalInterpret& interpret, TRectEntity& area,
                   const testsupport::TempFolder& folder)
{
    // The casts give the list a single element type; the settings made in the loop belong to the
    // common base.
    for (TExportTool* tool : {static_cast<TExportTool*>(&raster), static_cast<TExportTool*>(&picture)})
    {
        tool->SetInterpret(&interpret);
        tool->SetInput(&area);
        tool->SetByModel(true);
        tool->SetExactSize(true);
    }
    // Pixels of 10 m turn 2000 × 1000 m into 200 × 100 pixels, the same size as the picture below.
    raster.SetPixelSizeH(10.0);
    raster.SetPixelSizeV(10.0);
    raster.SetRastyp(1);
    raster.SetFileName(folder / "mapa.tif");
    picture.SetBMWidth(200);
    picture.SetBMHeight(100);
    picture.SetFileName(folder / "mapa.bmp");
}

class ExportsOfUndrawnObjects : public ExportFixture
{
};

TEST_F(ExportsOfUndrawnObjects, AnExportMissingWhatTheDrawingCouldNotDrawIsKeptButSaidToBeIncomplete)
{
    // The rectangle's drawing fails the way an area or label that cannot be drawn does: left out and counted.
    auto* probe = kernel::NewElement<fixtures::TProbeInterpret>();
    // The callback holds this flag by reference, so the loop can switch the fault on and off
    // without registering another probe.
    bool fails = true;
    probe->onProcess = [&fails](TDevice& device, TElement*) {
        if (fails)
            device.NoteUndrawn();
    };
    // This takes the place of the entry for the same class made in the fixture's SetUp.
    interpret->GetScript()->SetNewClassAndInterpret(TDrawRectangle::StaticClass(), probe);
    auto raster = kernel::MakeElement<::TRasTest>();
    auto picture = kernel::MakeElement<::TExportToBitmap>();
    ConfigureBoth(*raster, *picture, *interpret, *area, folder);
    for (TExportTool* tool : {static_cast<TExportTool*>(raster.get()), static_cast<TExportTool*>(picture.get())})
    {
        SCOPED_TRACE(tool->ClassName());
        notifier->Clear();
        fails = true;
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), TExportTool::kExportIncomplete);
        ASSERT_EQ(notifier->Texts().size(), 1u);
        // The Czech prefix says that the export is not complete. It differs from the "Err BMP: "
        // of a failed export, where no usable file is kept.
        EXPECT_EQ(notifier->Texts()[0].rfind("Export není úplný: ", 0), 0u) << notifier->Texts()[0];
        EXPECT_TRUE(std::filesystem::exists(tool->GetFileName())) << "the rest of the map is kept";
        EXPECT_EQ(screen.device->GetUndrawnCount(), 0) << "counted on the export's device";

        notifier->Clear();
        fails = false;
        // The same tool runs again with the fault off, so both the error code and the count of
        // undrawn objects have to start afresh.
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 0);
        EXPECT_TRUE(notifier->Texts().empty());
    }
}

TEST_F(ExportsOfUndrawnObjects, AFailedExportAnswersAnError)
{
    auto raster = kernel::MakeElement<::TRasTest>();
    auto picture = kernel::MakeElement<::TExportToBitmap>();
    ConfigureBoth(*raster, *picture, *interpret, *area, folder);
    raster->SetCompress(4); // a compression the colour depth cannot use: fails when the file is made
    // The folder chybi is not created by the test, so the picture cannot be written. The two tools
    // thus fail for different reasons but have to answer the same code and message prefix.
    picture->SetFileName(folder / "chybi/mapa.bmp");
    for (TExportTool* tool : {static_cast<TExportTool*>(raster.get()), static_cast<TExportTool*>(picture.get())})
    {
        SCOPED_TRACE(tool->ClassName());
        notifier->Clear();
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), TExportTool::kExportFailed);
        ASSERT_EQ(notifier->Texts().size(), 1u);
        EXPECT_EQ(notifier->Texts()[0].rfind("Err BMP: ", 0), 0u) << notifier->Texts()[0];
    }
}

} // namespace
