/*
 * Checks that bilevel images survive coding to CIT and back, and that damaged files are refused.
 * Small generated images are packed into rows, encoded, decoded and compared byte for byte, first
 * within the codec alone and then against tiffcp in both directions. The fixture tests go through
 * files in a temporary folder and load them as TRaster elements, so status, placement, drawing and
 * shifted copies are covered too. Throughout, a set bit is black and the leftmost pixel is the
 * highest bit of its byte.
 */
#include "outside/raster/CitCodec.h"

#include "outside/raster/RasterImage.h"
#include "outside/raster/RasterPackage.h"
#include "outside/raster/ShiftedCopy.h"
#include "outside/raster/TRaster.h"
#include "outside/raster/tests/RasterFixtures.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace {

using Rows = std::vector<std::uint8_t>;

std::size_t RowBytes(std::int32_t width)
{
    // Rounds up to whole bytes: 13 pixels give 20 / 8 = 2 bytes.
    return (static_cast<std::size_t>(width) + 7) / 8;
}

/// Rows of a bilevel image, black where `black` says.
Rows MakeRows(std::int32_t width, std::int32_t height, const std::function<bool(int, int)>& black)
{
    // Starts all white, so the unused bits at the end of a row stay zero and whole rows can be
    // compared. Pixel x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of its row.
    Rows rows(RowBytes(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (black(x, y))
                rows[RowBytes(width) * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) / 8] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
    return rows;
}

std::string ReadFile(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& fileName, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before a test or tiffcp opens it.
    std::ofstream(fileName, std::ios::binary | std::ios::trunc) << bytes;
}

// A test picture given as a rule rather than as stored pixels; the rule must give the same answer
// whenever it is asked, since tests build rows from it and later compare drawn pixels with it.
struct Image
{
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::function<bool(int, int)> black;
};

/// Odd widths, runs across byte edges, rows equal to the one above and rows that change everywhere.
std::vector<Image> Images()
{
    // The noise seeds a new generator from the coordinates for every pixel, so it does not depend
    // on the order of calls. The fixture picks its picture by index 4, so inserting an image
    // before the stripes changes what it tests.
    return {
        {"one pixel", 1, 1, [](int, int) { return true; }},
        {"white page", 37, 5, [](int, int) { return false; }},
        {"black page", 9, 4, [](int, int) { return true; }},
        {"checker", 13, 11, [](int x, int y) { return (x + y) % 2 == 0; }},
        {"diagonal stripes", 70, 33, [](int x, int y) { return (x + 2 * y) % 7 < 3; }},
        {"noise", 203, 57, [](int x, int y) { return std::minstd_rand(static_cast<unsigned>(x * 7919 + y + 1))() % 3 == 0; }},
    };
}

// Width and height of a pixel differ, so swapping them would show, and the fractions are exact in
// binary.
const raster::PixelPlacement kPlacement{0.5, 0.25, -740000.25, -1040000.125};

// Encodes each image with a placement, then compares size, data offset, placement and decoded rows
// with what went in.
TEST(CitCodec, ImagesComeBackPixelForPixelWithTheirPlacement)
{
    for (const Image& image : Images())
    {
        const Rows rows = MakeRows(image.width, image.height, image.black);
        std::string bytes, error;
        ASSERT_TRUE(raster::EncodeCit(image.width, image.height, rows, kPlacement, bytes, error)) << image.name << error;
        raster::CitHeader header;
        auto cit = raster::CitAsTiff::FromBytes(bytes, header, error);
        ASSERT_TRUE(cit) << image.name << error;
        EXPECT_EQ(header.width, image.width);
        EXPECT_EQ(header.height, image.height);
        EXPECT_EQ(header.dataOffset, raster::kCitHeaderBytes);
        ASSERT_TRUE(header.placement) << image.name;
        EXPECT_DOUBLE_EQ(header.placement->pixelWidth, kPlacement.pixelWidth);
        EXPECT_DOUBLE_EQ(header.placement->pixelHeight, kPlacement.pixelHeight);
        EXPECT_DOUBLE_EQ(header.placement->centerX, kPlacement.centerX);
        EXPECT_DOUBLE_EQ(header.placement->centerY, kPlacement.centerY);
        Rows decoded;
        ASSERT_TRUE(cit->DecodeAll(error, &decoded)) << image.name << error;
        EXPECT_EQ(decoded, rows) << image.name;
    }
}

TEST(CitCodec, AHeaderWithoutAnUprightMatrixPlacesNothing)
{
    std::string bytes, error;
    // Eight pixels by two rows take one byte a row, hence two bytes of white.
    ASSERT_TRUE(raster::EncodeCit(8, 2, Rows(2, 0), std::nullopt, bytes, error));
    raster::CitHeader header;
    ASSERT_TRUE(raster::ParseCitHeader(bytes, bytes.size(), header, error));
    EXPECT_FALSE(header.placement);
    // A turned matrix: the map draws rasters upright only.
    ASSERT_TRUE(raster::EncodeCit(8, 2, Rows(2, 0), kPlacement, bytes, error));
    const double turn = 0.1;
    // Overwrites the double at byte 64 of a freshly encoded header, leaving the rest as encoded,
    // so the lost placement can come only from this one term.
    std::memcpy(bytes.data() + 56 + 8, &turn, 8);
    ASSERT_TRUE(raster::ParseCitHeader(bytes, bytes.size(), header, error));
    EXPECT_FALSE(header.placement);
}

// --- the same fax data through tiffcp, libtiff's own command-line copier ---

void Put16(std::string& out, std::uint16_t value)
{
    // Shifting instead of copying memory puts the low byte first on any host.
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

/// A little-endian TIFF written byte by byte around one Group 4 strip, so that tiffcp decodes exactly the data of
/// the CIT and not something our wrapping made of it.
std::string TiffAroundGroup4(std::uint32_t width, std::uint32_t height, const std::string& strip)
{
    // One directory entry before it is written out; the count is 1 for all of them, so it is not
    // kept here.
    struct Entry
    {
        std::uint16_t tag;
        std::uint16_t type; // 3 SHORT, 4 LONG
        std::uint32_t value;
    };
    // The strip follows the file header directly: two bytes of order mark, two for 42 and four for
    // the directory's offset make 8.
    const std::uint32_t stripAt = 8;
    // TIFF wants the tags in ascending order. Compression 4 is Group 4, photometric 0 makes zero
    // bits white, and rows per strip equal to the height keeps everything in one strip.
    const Entry entries[] = {
        {256, 4, width}, {257, 4, height}, {258, 3, 1},     {259, 3, 4},  {262, 3, 0},
        {273, 4, stripAt}, {277, 3, 1},  {278, 4, height}, {279, 4, static_cast<std::uint32_t>(strip.size())},
    };
    std::string out = "II";
    Put16(out, 42);
    // The directory must begin on an even offset: a strip of 5 bytes is rounded up to 6 and puts
    // it at 14.
    const std::uint32_t directoryAt = stripAt + static_cast<std::uint32_t>((strip.size() + 1) / 2 * 2);
    Put32(out, directoryAt);
    out += strip;
    out.resize(directoryAt, '\0');
    Put16(out, static_cast<std::uint16_t>(std::size(entries)));
    for (const Entry& entry : entries)
    {
        Put16(out, entry.tag);
        Put16(out, entry.type);
        Put32(out, 1);
        // The value field has four bytes; a SHORT fills the first two and the rest is padding.
        if (entry.type == 3)
        {
            Put16(out, static_cast<std::uint16_t>(entry.value));
            Put16(out, 0);
        }
        else
            Put32(out, entry.value);
    }
    // A zero offset to the next directory ends the list.
    Put32(out, 0);
    return out;
}

/// The rows of an uncompressed or compressed bilevel TIFF as libtiff reads them.
Rows TiffRows(const std::string& fileName)
{
    Rows rows;
    TIFF* tiff = TIFFOpen(fileName.c_str(), "r");
    if (!tiff)
        return rows;
    std::uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    Rows row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
    // A row that cannot be read is left out, so the result comes out shorter and the caller's
    // comparison fails.
    for (std::uint32_t y = 0; y < height; ++y)
        if (TIFFReadScanline(tiff, row.data(), y, 0) >= 0)
            rows.insert(rows.end(), row.begin(), row.end());
    TIFFClose(tiff);
    return rows;
}

/// The raw Group 4 strip of a one-strip TIFF.
std::string RawStrip(const std::string& fileName)
{
    std::string strip;
    TIFF* tiff = TIFFOpen(fileName.c_str(), "r");
    if (!tiff)
        return strip;
    // libtiff lends this array, which stays its own: it is not freed here and must be used before
    // TIFFClose.
    std::uint64_t* counts = nullptr;
    if (TIFFNumberOfStrips(tiff) == 1 && TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts) && counts)
    {
        // Sized from the recorded byte count, because the raw read copies the coded bytes without
        // decoding them. A file with more or fewer strips than one leaves the string empty, which
        // the test then reports.
        strip.resize(static_cast<std::size_t>(counts[0]));
        TIFFReadRawStrip(tiff, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
    }
    TIFFClose(tiff);
    return strip;
}

/// Writes rows as an uncompressed bilevel TIFF (1 black).
bool WritePlainTiff(const std::string& fileName, std::int32_t width, std::int32_t height, const Rows& rows)
{
    TIFF* tiff = TIFFOpen(fileName.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    // Images taller than 8 rows get several strips here, so tiffcp has to join them when it codes
    // its single strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8u);
    bool good = true;
    for (std::int32_t y = 0; y < height; ++y)
    {
        // TIFFWriteScanline takes a buffer that is not const, so each row is copied out of the
        // constant input.
        Rows row(rows.begin() + static_cast<std::ptrdiff_t>(RowBytes(width) * y),
                 rows.begin() + static_cast<std::ptrdiff_t>(RowBytes(width) * (y + 1)));
        // After a failed row the remaining ones are not written, but the file is still closed
        // below.
        good = good && TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) >= 0;
    }
    TIFFClose(tiff);
    return good;
}

// Tests coder and decoder separately against libtiff, which a round trip cannot do: an error made
// alike in both would cancel out there.
TEST(CitCodec, ItsFaxDataDecodesBitForBitAsTiffcpDecodesItAndTiffcpsDecodesAsItsOwn)
{
    // The shell prints the command's path when it is found and nothing otherwise, so a machine
    // without the tool skips the test.
    if (testsupport::CommandOutput("command -v tiffcp").empty())
        GTEST_SKIP() << "tiffcp (libtiff-tools) is not installed";
    testsupport::TempFolder folder;
    for (const Image& image : Images())
    {
        const Rows rows = MakeRows(image.width, image.height, image.black);
        // Ours coded, tiffcp decoding the very same bytes.
        std::string bytes, error;
        ASSERT_TRUE(raster::EncodeCit(image.width, image.height, rows, kPlacement, bytes, error)) << error;
        // Cutting off the CIT header leaves the fax data alone, which is wrapped unchanged.
        WriteFile(folder / "ours.tif",
                  TiffAroundGroup4(static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height),
                                   bytes.substr(raster::kCitHeaderBytes)));
        const std::string out = testsupport::CommandOutput("tiffcp -c none '" + (folder / "ours.tif") + "' '" +
                                                           (folder / "plain.tif") + "'");
        EXPECT_EQ(TiffRows(folder / "plain.tif"), rows) << image.name << ": " << out;
        // tiffcp coding, ours decoding its strip as CIT data.
        ASSERT_TRUE(WritePlainTiff(folder / "source.tif", image.width, image.height, rows));
        // The strip height of 1000000 rows exceeds every test image, so the result has one strip,
        // as RawStrip requires.
        testsupport::CommandOutput("tiffcp -c g4 -r 1000000 '" + (folder / "source.tif") + "' '" +
                                   (folder / "g4.tif") + "'");
        const std::string strip = RawStrip(folder / "g4.tif");
        ASSERT_FALSE(strip.empty()) << image.name;
        raster::CitHeader header;
        // A header of our own goes before the strip coded by tiffcp, so only the fax data is
        // foreign to the decoder.
        auto cit = raster::CitAsTiff::FromBytes(
            raster::CitHeaderBytes(image.width, image.height, kPlacement) + strip, header, error);
        ASSERT_TRUE(cit) << image.name << error;
        Rows decoded;
        ASSERT_TRUE(cit->DecodeAll(error, &decoded)) << image.name << error;
        EXPECT_EQ(decoded, rows) << image.name;
    }
}

// --- refusals ---

class CitFiles : public ::testing::Test
{
protected:
    // Prepares a valid CIT of the diagonal stripes, 70 by 33 pixels, in memory; each test writes
    // it, or a damaged variant, to its own folder.
    void SetUp() override
    {
        testsupport::SharedGuiApplication();
        Raster_Initialize();
        const Image image = Images()[4];
        width = image.width;
        height = image.height;
        rows = MakeRows(width, height, image.black);
        std::string error;
        ASSERT_TRUE(raster::EncodeCit(width, height, rows, kPlacement, good, error)) << error;
    }

    // Returns the element even when the file was refused, because the tests read its status and
    // error text.
    kernel::ElementPtr<TRaster> Load(const std::string& fileName)
    {
        auto raster = kernel::MakeElement<TRaster>();
        raster->SetFileName(fileName);
        raster->SetActive(true);
        return raster;
    }

    std::int32_t width = 0;
    std::int32_t height = 0;
    Rows rows;
    std::string good;
    testsupport::TempFolder folder;
};

using CitRaster = CitFiles;

TEST_F(CitRaster, ACitLoadsAsABilevelGroup4RasterPlacedByItsHeaderAndDrawsItsPixels)
{
    WriteFile(folder / "map.cit", good);
    auto raster = Load(folder / "map.cit");
    EXPECT_EQ(raster->GetStatus(), 0) << raster->GetErrorText();
    EXPECT_TRUE(raster->IsDrawable());
    EXPECT_EQ(raster->GetRasterType(), raster::rtBilevel);
    EXPECT_EQ(raster->GetCompression(), raster::rsGroup4);
    EXPECT_EQ(raster->GetPixelWidth(), width);
    EXPECT_EQ(raster->GetPixelHeight(), height);
    // The header holds the centre of the top-left pixel while the element reports edges, so half a
    // pixel is taken off: -740000.25 - 0.25 = -740000.5 on the left, and -1040000.125 + 0.125 =
    // -1040000 at the top.
    EXPECT_DOUBLE_EQ(raster->GetMinX(), kPlacement.centerX - 0.25);
    EXPECT_DOUBLE_EQ(raster->GetMaxY(), kPlacement.centerY + 0.125);
    EXPECT_DOUBLE_EQ(raster->GetMaxX(), kPlacement.centerX - 0.25 + 0.5 * width);
    EXPECT_DOUBLE_EQ(raster->GetMinY(), kPlacement.centerY + 0.125 - 0.25 * height);
    // A window at 1:1 shows the ink exactly where the rows are black.
    const QRect window(5, 3, 40, 20);
    // The picture is asked for in the window's own size, so each of its pixels matches one raster
    // pixel, offset by (5, 3).
    const QImage picture = raster::ReadRasterWindow(folder / "map.cit", window, window.size(), qRgb(0, 0, 255));
    ASSERT_FALSE(picture.isNull());
    int wrong = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
        {
            const bool black = Images()[4].black(window.x() + x, window.y() + y);
            // Ink is recognised by a nonzero alpha and paper by full transparency; mismatches are
            // counted so that a failure gives one number instead of hundreds of messages.
            wrong += (qAlpha(picture.pixel(x, y)) != 0) != black;
        }
    EXPECT_EQ(wrong, 0);

    // A CIT whose header places nothing is placed by a world file beside it, as any other raster.
    std::string unplaced, error;
    ASSERT_TRUE(raster::EncodeCit(width, height, rows, std::nullopt, unplaced, error)) << error;
    WriteFile(folder / "plain.cit", unplaced);
    EXPECT_FALSE(Load(folder / "plain.cit")->GetGeoreferenced());
    rasterfixtures::WriteWorld(folder / "plain.wld", 100, 200, 2);
    // Loaded as a new element after the world file was written; the same file was not
    // georeferenced a moment before.
    auto placed = Load(folder / "plain.cit");
    EXPECT_TRUE(placed->IsDrawable()) << placed->GetErrorText();
    EXPECT_DOUBLE_EQ(placed->GetMinX(), 100);
    EXPECT_DOUBLE_EQ(placed->GetMaxY(), 200);
}

TEST_F(CitRaster, CutAndLyingFilesAreRefusedWithAReason)
{
    // Replaces as many bytes as it is given, so the file keeps its length and only the chosen
    // field changes.
    auto patched = [&](std::size_t at, std::string bytes) {
        std::string file = good;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    auto little32 = [](std::uint32_t value) {
        std::string out;
        Put32(out, value);
        return out;
    };
    // Each case damages the valid file in one way. Strings holding a zero byte are built with an
    // explicit length, since a plain literal would end at that byte.
    const std::pair<const char*, std::string> cases[] = {
        {"shorter than its header", good.substr(0, 700)},
        {"only its header", good.substr(0, raster::kCitHeaderBytes)},
        {"cut data", good.substr(0, raster::kCitHeaderBytes + (good.size() - raster::kCitHeaderBytes) / 3)},
        {"not an Intergraph raster", patched(1, std::string(1, '\x05'))},
        {"another data type", patched(4, std::string("\x09\x00", 2))},
        {"tiled", patched(4, std::string("\x41\x00", 2))},
        {"rows running upwards", patched(194, std::string(1, '\x01'))},
        {"no width", patched(184, little32(0))},
        {"more rows than its data can hold", patched(188, little32(1000000))},
        {"a header longer than the file", patched(2, std::string("\xFE\x7F", 2))},
        {"rows wider than it holds", patched(184, little32(0x7FFFFFF0))},
    };
    for (const auto& [name, bytes] : cases)
    {
        WriteFile(folder / "bad.cit", bytes);
        auto raster = Load(folder / "bad.cit");
        EXPECT_EQ(raster->GetStatus(), 2) << name;
        EXPECT_FALSE(raster->GetErrorText().empty()) << name;
        EXPECT_FALSE(raster->IsDrawable()) << name;
        // The cut file is exempt: its header is whole, so no null picture is demanded from the
        // window reader, although the element itself must refuse it.
        EXPECT_TRUE(raster::ReadRasterWindow(folder / "bad.cit", QRect(0, 0, 4, 4), QSize(4, 4), 0).isNull() ||
                    std::string(name) == "cut data")
            << name;
    }
    // The reason is the user's to read.
    WriteFile(folder / "bad.cit", good.substr(0, 700));
    // Compares the exact Czech sentence, so rewording the message means changing this test too.
    EXPECT_EQ(Load(folder / "bad.cit")->GetErrorText(), "soubor rastru CIT je kratší než jeho hlavička");
}

// Shifts a TIFF into a CIT, then that CIT back again, and checks that the pixels stay while the
// placement moves.
TEST_F(CitRaster, ABilevelTiffShiftedIntoACitReadsBackEqualToItsTwinAtItsNewPlace)
{
    ASSERT_TRUE(WritePlainTiff(folder / "map.tif", width, height, rows));
    rasterfixtures::WriteWorld(folder / "map.tfw", 100, 200, 2);
    std::string error;
    ASSERT_TRUE(raster::WriteShiftedCopy(folder / "map.tif", folder / "shcit_map.cit", 10, -4, error)) << error;
    // No partial file may remain beside the finished copy.
    EXPECT_FALSE(std::filesystem::exists(folder / "shcit_map.cit.part"));
    raster::CitHeader header;
    auto cit = raster::CitAsTiff::FromBytes(ReadFile(folder / "shcit_map.cit"), header, error);
    ASSERT_TRUE(cit) << error;
    Rows decoded;
    ASSERT_TRUE(cit->DecodeAll(error, &decoded)) << error;
    EXPECT_EQ(decoded, rows);
    auto shifted = Load(folder / "shcit_map.cit");
    EXPECT_EQ(shifted->GetStatus(), 0) << shifted->GetErrorText();
    // The left edge moves from 100 to 100 + 10 = 110 and the top from 200 to 200 - 4 = 196; the
    // right edge is 110 + 2 × 70 = 250.
    EXPECT_DOUBLE_EQ(shifted->GetMinX(), 110);
    EXPECT_DOUBLE_EQ(shifted->GetMaxY(), 196);
    EXPECT_DOUBLE_EQ(shifted->GetMaxX(), 110 + 2.0 * width);
    // A CIT shifted again stays a CIT; a colour raster is not squeezed into one bit.
    ASSERT_TRUE(raster::WriteShiftedCopy(folder / "shcit_map.cit", folder / "shcit1_map.cit", -10, 4, error)) << error;
    // The opposite shift brings the left edge from 110 back to 100.
    EXPECT_DOUBLE_EQ(Load(folder / "shcit1_map.cit")->GetMinX(), 100);
    ASSERT_TRUE(rasterfixtures::WriteTiff(folder / "colour.tif", rasterfixtures::TestImage(), false));
    rasterfixtures::WriteWorld(folder / "colour.tfw", 0, 0, 1);
    EXPECT_FALSE(raster::WriteShiftedCopy(folder / "colour.tif", folder / "shcit_colour.cit", 1, 1, error));
    // A refused copy must not leave a file under the target name.
    EXPECT_FALSE(std::filesystem::exists(folder / "shcit_colour.cit"));
}

} // namespace
