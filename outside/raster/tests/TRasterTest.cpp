/*
 * Follows a raster from its file to pixels on a page. A common fixture provides a temporary folder
 * and loads files from it into an element; the first group of tests then checks the element's
 * status, extent and drawability. The second group hands a loaded element to the interpreter over
 * a bitmap device and samples single pixels, whose expected colours follow from the black square
 * and red half of the 40 × 30 test image. Status 0 means loaded, 1 loaded with a remark about the
 * world file, and 2 or more refused.
 */
#include "outside/raster/TRaster.h"

#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "kernel/TMevraClasses.h"
#include "outside/raster/RasterImage.h"
#include "outside/raster/RasterPackage.h"
#include "outside/raster/RasterWriter.h"
#include "outside/raster/TRasterInterpret.h"
#include "outside/raster/tests/RasterFixtures.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using rasterfixtures::TestImage;
using rasterfixtures::WriteWorld;

// GoogleTest builds a new fixture object for each test, so every test starts with a folder of its
// own. The alias below gives the element tests their suite name, while the drawing tests derive
// from this class.
class RasterFiles : public ::testing::Test
{
protected:
    // Runs before each test body, so within one process both calls are repeated and have to bear
    // it.
    void SetUp() override
    {
        testsupport::SharedGuiApplication();
        Raster_Initialize();
    }

    // The file name must be set before the element is activated. A missing or damaged file does
    // not throw out of here; callers read the outcome from the status and the error text. A world
    // file has to be on disk before this call if it is to count.
    kernel::ElementPtr<TRaster> Load(const std::string& fileName)
    {
        auto raster = kernel::MakeElement<TRaster>();
        raster->SetFileName(fileName);
        raster->SetActive(true);
        return raster;
    }

    testsupport::TempFolder folder;
};

using TRasterElement = RasterFiles;

TEST_F(TRasterElement, EachFormatLoadsAtTheExtentItsWorldFileGives)
{
    struct Case
    {
        const char* name;
        const char* world;
        std::int32_t type;
        std::int32_t compression;
    };
    // The compression column holds the element's own codes, not libtiff's: the LZW file expects 4,
    // while COMPRESSION_LZW is 5. Type 0 goes with the bilevel file and 5 with the colour ones.
    const Case cases[] = {
        {"bilevel.tif", "bilevel.tfw", 0, 0}, {"colour.tif", "colour.tfw", 5, 4}, {"tiled.tif", "tiled.tfw", 5, 0},
        {"picture.bmp", "picture.bpw", 5, 0}, {"photo.jpg", "photo.jgw", 5, 6},
    };
    ASSERT_TRUE(rasterfixtures::WriteTiff(folder / "bilevel.tif", TestImage(), true));
    ASSERT_TRUE(rasterfixtures::WriteTiff(folder / "colour.tif", TestImage(), false, false, COMPRESSION_LZW));
    ASSERT_TRUE(rasterfixtures::WriteTiff(folder / "tiled.tif", TestImage(), false, true));
    ASSERT_TRUE(TestImage().convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(folder / "picture.bmp")));
    ASSERT_TRUE(TestImage().save(QString::fromStdString(folder / "photo.jpg"), "JPG", 95));
    for (const Case& c : cases)
    {
        // Half-metre pixels make the 40 × 30 image 20 by 15 metres, so it reaches east to -699980
        // and south to -1100015.
        WriteWorld(folder / c.world, -700000, -1100000, 0.5);
        auto raster = Load(folder / c.name);
        EXPECT_EQ(raster->GetStatus(), 0) << c.name << ": " << raster->GetErrorText();
        EXPECT_TRUE(raster->GetGeoreferenced()) << c.name;
        EXPECT_TRUE(raster->IsDrawable()) << c.name;
        EXPECT_EQ(raster->GetRasterType(), c.type) << c.name;
        EXPECT_EQ(raster->GetCompression(), c.compression) << c.name;
        EXPECT_EQ(raster->GetPixelWidth(), 40) << c.name;
        EXPECT_EQ(raster->GetPixelHeight(), 30) << c.name;
        EXPECT_DOUBLE_EQ(raster->GetMinX(), -700000) << c.name;
        EXPECT_DOUBLE_EQ(raster->GetMaxX(), -699980) << c.name;
        EXPECT_DOUBLE_EQ(raster->GetMaxY(), -1100000) << c.name;
        EXPECT_DOUBLE_EQ(raster->GetMinY(), -1100015) << c.name;
    }
    EXPECT_TRUE(Load(folder / "tiled.tif")->GetTiled());
}

/// The corner gdalinfo reports on its line starting with `label` ("Upper Left", "Lower Right").
std::pair<double, double> GdalCorner(const std::string& info, const std::string& label)
{
    const std::size_t at = info.find(label);
    // A missing label gives (0, 0), which the caller can tell from a real corner because its
    // rasters lie near x = -700000.
    if (at == std::string::npos)
        return {0, 0};
    const std::size_t open = info.find('(', at);
    double x = 0, y = 0;
    // The blank in the format matches any run of spaces, including none, so padding before the
    // comma does not matter.
    std::sscanf(info.c_str() + open + 1, "%lf ,%lf", &x, &y);
    return {x, y};
}

TEST_F(TRasterElement, RastersPlacedByGdalLoadAtTheExtentGdalinfoReports)
{
    // The lookup prints a path when it finds the tool and nothing when it does not, so empty
    // output means it is missing.
    if (testsupport::CommandOutput("command -v gdal_translate").empty())
        GTEST_SKIP() << "gdal_translate (gdal-bin) is not installed";
    ASSERT_TRUE(TestImage().convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(folder / "in.bmp")));
    struct Case
    {
        const char* name;
        const char* options;
    };
    const Case cases[] = {
        {"g.tif", "-of GTiff -co TFW=YES"}, {"g.bmp", "-of BMP -co WORLDFILE=YES"}, {"g.jpg", "-of JPEG -co WORLDFILE=YES"}};
    for (const Case& c : cases)
    {
        const std::string out = folder / c.name;
        // The four numbers are the upper-left x and y, then the lower-right x and y: 20 by 15
        // metres over 40 × 30 pixels, or 0.5 m a pixel. The command's result is not looked at
        // here; a failed conversion shows up at the check of `left` below, which prints what
        // gdalinfo said.
        testsupport::CommandOutput("gdal_translate -q " + std::string(c.options) +
                                   " -a_ullr -700123.25 -1100010.5 -700103.25 -1100025.5 '" + folder / "in.bmp" +
                                   "' '" + out + "' 2>&1");
        // The expected corners come from GDAL's own reading of the file, so the loader is compared
        // with an independent reader and not with the numbers passed in above.
        const std::string info = testsupport::CommandOutput("gdalinfo '" + out + "' 2>&1");
        const auto [left, top] = GdalCorner(info, "Upper Left");
        const auto [right, bottom] = GdalCorner(info, "Lower Right");
        ASSERT_NE(left, 0.0) << c.name << ": " << info;
        auto raster = Load(out);
        ASSERT_TRUE(raster->IsDrawable()) << c.name << ": " << raster->GetErrorText();
        // Within half a pixel (0.5 m here).
        EXPECT_NEAR(raster->GetMinX(), left, 0.25) << c.name;
        EXPECT_NEAR(raster->GetMaxY(), top, 0.25) << c.name;
        EXPECT_NEAR(raster->GetMaxX(), right, 0.25) << c.name;
        EXPECT_NEAR(raster->GetMinY(), bottom, 0.25) << c.name;
    }
}

TEST_F(TRasterElement, AGeoTiffOfTheWriterIsPlacedByItsOwnTagsWithoutAWorldFile)
{
    const std::string fileName = folder / "export.tif";
    {
        raster::RasterWriter writer;
        writer.SetHeight(20);
        writer.SetWidth(10);
        writer.SetBitDepth(24);
        writer.SetColorModel(raster::kModelRgb);
        ASSERT_EQ(writer.CreateFile(fileName, raster::kCreateMode, false), raster::kRasterOk);
        // X of the top edge, Y of the east edge, extents along X and Y (negated map coordinates).
        writer.SetGeoreference(1100000, 700000, 40, 20);
        writer.Finish();
    }
    // With the world file gone, the tags inside the TIFF are the only source of placement. It is
    // deleted after the writer's scope has closed, so the writer cannot put it back.
    std::filesystem::remove(folder / "export.tfw");
    auto raster = Load(fileName);
    ASSERT_EQ(raster->GetStatus(), 0) << raster->GetErrorText();
    // The negated Y of 700000 is the east edge at -700000, and the extent of 20 reaches west to
    // -700020. The negated X of 1100000 is the top edge, and the extent of 40 reaches south to
    // -1100040.
    EXPECT_TRUE(raster->GetGeoreferenced());
    EXPECT_NEAR(raster->GetMinX(), -700020, 1e-6); // Y1 is the east edge
    EXPECT_NEAR(raster->GetMaxX(), -700000, 1e-6);
    EXPECT_NEAR(raster->GetMaxY(), -1100000, 1e-6);
    EXPECT_NEAR(raster->GetMinY(), -1100040, 1e-6);
}

TEST_F(TRasterElement, FilesThatAreNotWhatTheyClaimAreRefusedAndNeverDrawn)
{
    ASSERT_TRUE(rasterfixtures::WriteTiff(folder / "good.tif", TestImage(), false));
    std::filesystem::copy_file(folder / "good.tif", folder / "cut.tif");
    std::filesystem::resize_file(folder / "cut.tif", std::filesystem::file_size(folder / "good.tif") - 100);
    ASSERT_TRUE(TestImage().save(QString::fromStdString(folder / "photo.jpg"), "JPG"));
    // A JPEG under a TIFF name: the content is intact, but it does not match the extension.
    std::filesystem::copy_file(folder / "photo.jpg", folder / "photo.tif");
    std::filesystem::copy_file(folder / "photo.jpg", folder / "cut.jpg");
    std::filesystem::resize_file(folder / "cut.jpg", std::filesystem::file_size(folder / "photo.jpg") / 2);
    ASSERT_TRUE(TestImage().convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(folder / "b.bmp")));
    std::filesystem::copy_file(folder / "b.bmp", folder / "cut.bmp");
    // Sixty bytes are half of one stored row (40 pixels of 3 bytes make 120), so even a slightly
    // short bitmap must be refused.
    std::filesystem::resize_file(folder / "cut.bmp", std::filesystem::file_size(folder / "b.bmp") - 60);
    rasterfixtures::WriteText(folder / "old.ras", std::string(64, 'x'));
    // The last name is never created, which puts a missing file under the same rules as a damaged
    // one.
    for (const char* name : {"cut.tif", "photo.tif", "cut.jpg", "cut.bmp", "old.ras", "missing.tif"})
    {
        // Every name gets a valid world file beside it; the three `cut` files share cut.wld.
        WriteWorld(folder / (std::filesystem::path(name).stem().string() + ".wld"), 0, 0, 1);
        auto raster = Load(folder / name);
        EXPECT_GE(raster->GetStatus(), 2) << name;
        EXPECT_FALSE(raster->GetErrorText().empty()) << name;
        EXPECT_FALSE(raster->IsDrawable()) << name;
    }
}

namespace {

/// Sets the value of a SHORT or LONG tag of the first directory of a little-endian classic TIFF in place.
bool PatchTiffTag(const std::string& fileName, std::uint16_t tag, std::uint32_t value)
{
    std::string bytes = testsupport::ReadBytes(fileName);
    // Reads a little-endian number by starting at its highest byte: the bytes 08 00 give 8.
    const auto at = [&](std::size_t offset, int size) {
        std::uint32_t read = 0;
        for (int i = size - 1; i >= 0; --i)
            read = read << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
        return read;
    };
    // Bytes 4 to 7 of the header hold the offset of the first directory. That starts with a
    // two-byte entry count, followed by entries of 12 bytes: tag, type, count, and the value at
    // offset 8.
    const std::size_t directory = at(4, 4);
    const std::uint32_t entries = at(directory, 2);
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        const std::size_t entry = directory + 2 + 12 * i;
        if (at(entry, 2) != tag)
            continue;
        // A SHORT occupies only the first two bytes of the four-byte value field and so takes just
        // the low 16 bits: 3000000 would be stored there as 50880.
        const int size = at(entry + 2, 2) == TIFF_SHORT ? 2 : 4;
        for (int b = 0; b < size; ++b)
            bytes[entry + 8 + b] = static_cast<char>(value >> (8 * b) & 0xFF);
        testsupport::WriteBytes(fileName, bytes);
        return true;
    }
    return false;
}

} // namespace

// A header that claims far more pixels than its few stored bytes could ever give is refused before a row is
// decoded (its rows would otherwise be decoded one by one, each as wide as claimed).
TEST_F(TRasterElement, AHeaderClaimingMorePixelsThanItsBytesCanHoldIsRefusedBeforeDecoding)
{
    const struct
    {
        const char* name;
        std::uint16_t compression;
        bool tiled;
    } cases[] = {
        {"stored", COMPRESSION_NONE, false},
        {"packbits", COMPRESSION_PACKBITS, false},
        {"deflate", COMPRESSION_ADOBE_DEFLATE, false},
        {"lzw", COMPRESSION_LZW, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = folder / (std::string(c.name) + ".tif");
        ASSERT_TRUE(rasterfixtures::WriteTiff(file, TestImage(), false, c.tiled, c.compression));
        // The untouched file must pass first, so that the refusal after the patch can only come
        // from the changed width.
        EXPECT_TRUE(raster::ProbeRaster(file).ok) << raster::ProbeRaster(file).error;
        ASSERT_TRUE(PatchTiffTag(file, TIFFTAG_IMAGEWIDTH, 3000000));
        const raster::RasterInfo info = raster::ProbeRaster(file);
        EXPECT_FALSE(info.ok);
        // The exact message, that the raster's dimensions do not match the file size, ties the
        // refusal to the size check; a failure while decoding rows would not satisfy it.
        EXPECT_EQ(info.error, "rozměry rastru neodpovídají velikosti souboru");
    }
}

TEST_F(TRasterElement, AnUnusableWorldFileLeavesTheRasterLoadedButUnplaced)
{
    ASSERT_TRUE(rasterfixtures::WriteTiff(folder / "a.tif", TestImage(), true));
    // Having no world file at all is no error: the status stays 0 and the raster is merely
    // unplaced. A world file that is present but unusable raises it to 1, and the remark names
    // that file.
    auto unplaced = Load(folder / "a.tif");
    EXPECT_EQ(unplaced->GetStatus(), 0);
    EXPECT_FALSE(unplaced->GetGeoreferenced());
    // Five numbers where six are needed.
    rasterfixtures::WriteText(folder / "a.tfw", "1\n0\n0\n-1\n5\n");
    auto remark = Load(folder / "a.tif");
    EXPECT_EQ(remark->GetStatus(), 1);
    EXPECT_FALSE(remark->GetGeoreferenced());
    EXPECT_NE(remark->GetErrorText().find("a.tfw"), std::string::npos);
}

TEST_F(TRasterElement, ACopyOfItsStoredPropertiesReadsTheFileAgainAsAReloadedProjectDoes)
{
    ASSERT_TRUE(rasterfixtures::WriteTiff(folder / "a.tif", TestImage(), true));
    WriteWorld(folder / "a.tfw", 100, 200, 2);
    auto raster = Load(folder / "a.tif");
    // Set after loading and not stored in the TIFF, so the copy can only have it from the copied
    // properties.
    raster->SetColor(255);
    // The copy comes back as a plain element pointer; the cast yields null for any other class,
    // which the check below catches.
    kernel::ElementPtr<TRaster> copy(dynamic_cast<TRaster*>(CreateElementCopy(raster.get())));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFileName(), folder / "a.tif");
    EXPECT_EQ(copy->GetColor(), 255);
    EXPECT_TRUE(copy->IsDrawable());
    EXPECT_DOUBLE_EQ(copy->GetMinX(), 100);
    // The top is at 200, and 30 rows of 2 metres reach down to 140.
    EXPECT_DOUBLE_EQ(copy->GetMinY(), 140);
    EXPECT_EQ(copy->GetRasterType(), 0);
}

// The interpreter lives as long as the test and serves each drawing in it, while every call of
// Draw makes its own bitmap and device, so nothing from an earlier drawing shows in a later image.
class TRasterInterpretDrawing : public RasterFiles
{
protected:
    /// Draws the raster on a page of that size, one pixel a metre at scale 1:1000, centred on `centre`.
    QImage Draw(TRaster* raster, int width, int height, TDoubleCoord centre)
    {
        device::Bitmap bitmap(width, height);
        auto device = kernel::MakeElement<TBitmapDevice>();
        device->SetBitmap(&bitmap);
        // A resolution of 1000 at scale 1:1000 comes to one pixel a metre. It is set before the
        // projection is changed, because the projection is given this page to work from.
        device->GetPage()->SetResolution(1000.0, 1000.0);
        device->GetProjection()->ChangeProjection(centre, 1000.0, device->GetPage());
        interpret->SetDevice(device.get());
        // Drawn as a walk reaches it, as the universal interpret hands it over.
        interpret->SetInput(raster);
        interpret->DoIt();
        // The copy owns its pixels, so the returned image stays valid after the local bitmap is
        // gone. The device is then made to let go of that bitmap too.
        QImage image = bitmap.GetImage().copy();
        device->SetBitmap(nullptr);
        return image;
    }

    kernel::ElementPtr<TRasterInterpret> interpret = kernel::MakeElement<TRasterInterpret>();
};

TEST_F(TRasterInterpretDrawing, ABilevelRasterDrawsItsBlackInItsColourOverWhatIsThere)
{
    ASSERT_TRUE(rasterfixtures::WriteTiff(folder / "b.tif", TestImage(), true, true, COMPRESSION_CCITTFAX4));
    WriteWorld(folder / "b.tfw", -1000, -2000, 1);
    auto raster = Load(folder / "b.tif");
    ASSERT_TRUE(raster->IsDrawable()) << raster->GetErrorText();
    raster->SetColor(0x0000FF); // red in a map colour
    // The raster's top-left corner at the page's (10, 10).
    const QImage page = Draw(raster.get(), 100, 60, {-1000 + 40, -2000 - 20});
    // The page's centre (50, 30) shows the raster's centre, 40 m east and 20 m south of its
    // corner, which puts the corner at (10, 10). The offset added to 10 is therefore the raster
    // pixel itself: (15, 10) lies in the square.
    EXPECT_EQ(page.pixel(10 + 15, 10 + 10), qRgb(255, 0, 0)); // in the black square
    EXPECT_EQ(page.pixel(10 + 5, 10 + 2), qRgb(255, 255, 255)); // white stays transparent
    EXPECT_EQ(page.pixel(10 + 30, 10 + 20), qRgb(255, 0, 0)); // the red half is dark: black in the bilevel file
    EXPECT_EQ(page.pixel(10 + 5, 10 + 20), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(5, 5), qRgb(255, 255, 255)); // outside the raster
    raster->Deactivate();
    // The same view and the same pixel (25, 20) that was red above: a deactivated raster must
    // leave it white.
    EXPECT_EQ(Draw(raster.get(), 100, 60, {-960, -2020}).pixel(25, 20), qRgb(255, 255, 255));
}

TEST_F(TRasterInterpretDrawing, OnlyThePartInsideThePageIsReadAtThePagesScale)
{
    // Both layouts must give the same picture. The second pass writes over the files of the first.
    for (bool tiled : {false, true})
    {
        ASSERT_TRUE(rasterfixtures::WriteTiff(folder / "c.tif", TestImage(), false, tiled));
        // Two metres a pixel: the 40 × 30 raster covers 80 × 60 metres and so 80 × 60 page pixels.
        WriteWorld(folder / "c.tfw", -1000, -2000, 2);
        auto raster = Load(folder / "c.tif");
        ASSERT_TRUE(raster->IsDrawable());
        // A page of 50 × 40 centred on the raster's centre sees pixels 15..64 × 10..49 of the drawn raster.
        const QImage page = Draw(raster.get(), 50, 40, {-1000 + 40, -2000 - 30});
        EXPECT_EQ(page.pixel(8, 10), qRgb(0, 0, 0)) << tiled;       // raster pixel (11.5, 10): black square
        EXPECT_EQ(page.pixel(2, 2), qRgb(255, 255, 255)) << tiled;  // raster pixel (8.5, 6): white
        EXPECT_EQ(page.pixel(30, 20), qRgb(255, 0, 0)) << tiled;    // the red half
        // Page column 24 is column 39 of the drawn raster, raster pixel 19.5, and column 26 is 41,
        // raster pixel 20.5. The two samples thus straddle the edge at 20, and an error of a
        // single raster pixel would show.
        EXPECT_EQ(page.pixel(24, 35), qRgb(255, 255, 255)) << tiled; // just left of the red half
        EXPECT_EQ(page.pixel(26, 35), qRgb(255, 0, 0)) << tiled;
    }
}

TEST_F(TRasterInterpretDrawing, ACompressedStripRasterShownSmallerSkipsRowsWithoutLosingThem)
{
    // Half a metre a pixel shown at a metre a pixel: every other row is skipped, which the fax and LZW codecs
    // cannot seek over.
    for (std::uint16_t compression : {COMPRESSION_CCITTFAX4, COMPRESSION_LZW})
    {
        ASSERT_TRUE(rasterfixtures::WriteTiff(folder / "s.tif", TestImage(), true, false, compression));
        WriteWorld(folder / "s.tfw", -1000, -2000, 0.5);
        auto raster = Load(folder / "s.tif");
        ASSERT_TRUE(raster->IsDrawable());
        raster->SetColor(0x0000FF);
        // At half a metre a pixel the raster covers 20 by 15 metres, exactly the page, so page
        // pixel (x, y) shows raster pixel (2x, 2y).
        const QImage page = Draw(raster.get(), 20, 15, {-1000 + 10, -2000 - 7.5});
        EXPECT_EQ(page.pixel(7, 5), qRgb(255, 0, 0)) << compression;     // raster (14, 10): black square
        EXPECT_EQ(page.pixel(2, 2), qRgb(255, 255, 255)) << compression; // raster (4, 4): white
        // Raster (4, 24), well below the square's last row 14.
        EXPECT_EQ(page.pixel(2, 12), qRgb(255, 255, 255)) << compression;
    }
}

} // namespace
