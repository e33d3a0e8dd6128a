/*
 * Exercises RasterWriter's two kinds of output, a working file whose rows can be written and read
 * back and a final TIFF filled from the top down, along with the settings it refuses. A test
 * shapes the writer, creates the file and then reaches the rows through the line access. The last
 * two tests work across processes: one is the program that the other runs and kills at successive
 * write calls, comparing the files left behind with those of an undisturbed run.
 */
#include "outside/raster/RasterWriter.h"

#include "testsupport/CommandOutput.h"
#include "testsupport/KilledAtCall.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using raster::RasterWriter;

/// A raster of that size and depth, its model and background as the device sets them.
void Shape(RasterWriter& raster, std::int32_t width, std::int32_t height, bool colour)
{
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but
    // carries on.
    ASSERT_EQ(raster.SetHeight(height), raster::kRasterOk);
    ASSERT_EQ(raster.SetWidth(width), raster::kRasterOk);
    // The depth comes before the model and the background because both are checked against it: at
    // one bit the RGB model is refused.
    ASSERT_EQ(raster.SetBitDepth(colour ? 24 : 1), raster::kRasterOk);
    ASSERT_EQ(raster.SetColorModel(colour ? raster::kModelRgb : raster::kModelBlackWhite), raster::kRasterOk);
    ASSERT_EQ(raster.SetBackground(colour ? 16777215u : 0u), raster::kRasterOk);
}

bool HasTool(const std::string& tool)
{
    // The shell's lookup exits with 0 only when it finds the tool; its output is thrown away, so
    // the status alone decides.
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(RasterWriter, CompressionCodesTheDepthCannotUseAreRefusedWithAReason)
{
    struct Case
    {
        bool colour;
        std::int32_t code;
        bool accepted;
    };
    // Codes 4 and 5 are tried at both depths and each passes at just one: 4 at one bit, 5 at 24
    // bits.
    const Case cases[] = {
        {true, 0, true},  {false, 0, true}, {true, 1, true},   {false, 2, true}, {false, 3, true},  {false, 4, true},
        {true, 4, false}, {true, 5, true},  {false, 5, false}, {true, 6, false}, {true, -1, false},
    };
    for (const Case& c : cases)
    {
        // A new writer for each case keeps an earlier code from carrying over into the next.
        RasterWriter raster;
        Shape(raster, 4, 4, c.colour);
        int result = raster.SetCompression(c.code);
        EXPECT_EQ(result == raster::kRasterOk, c.accepted) << "code " << c.code << " colour " << c.colour;
        if (!c.accepted)
            EXPECT_FALSE(raster.LastError().empty());
    }
}

TEST(RasterWriter, ModelAndBackgroundMustFitTheDepth)
{
    RasterWriter raster;
    ASSERT_EQ(raster.SetBitDepth(1), raster::kRasterOk);
    EXPECT_NE(raster.SetColorModel(raster::kModelRgb), raster::kRasterOk);
    // A mid grey is neither black nor white, so one bit cannot hold it.
    EXPECT_NE(raster.SetBackground(0x808080), raster::kRasterOk);
    EXPECT_NE(raster.SetBitDepth(8), raster::kRasterOk);
    EXPECT_NE(raster.SetWidth(0), raster::kRasterOk);
}

TEST(RasterWriter, WorkingFileReadsRowsInAnyOrderAndUnwrittenRowsAsBackground)
{
    testsupport::TempFolder folder;
    RasterWriter raster;
    Shape(raster, 13, 5, false);
    // The last argument picks the kind of file: true gives the working file that can be read back,
    // false the final TIFF.
    ASSERT_EQ(raster.CreateFile(folder / "work.raw", raster::kCreateMode, true), raster::kRasterOk);
    raster::ILineAccess* rows = raster.GetLineAccess();
    ASSERT_NE(rows, nullptr);
    // 13 pixels of one bit need two bytes, with the low three bits of the second as padding.
    EXPECT_EQ(raster.RowBytes(), 2);
    std::vector<std::uint8_t> row{0xA5, 0x18};
    ASSERT_EQ(rows->WriteRows(3, 1, row.data()), raster::kRasterOk);
    // Filled with 0x77 so that a read which left the buffer untouched could not pass for
    // background. Row 2 was never written and comes back as zeros, the background given in Shape;
    // row 3 comes back as written.
    std::vector<std::uint8_t> back(4, 0x77);
    ASSERT_EQ(rows->ReadRows(2, 2, back.data()), raster::kRasterOk);
    EXPECT_EQ(back, (std::vector<std::uint8_t>{0x00, 0x00, 0xA5, 0x18}));
    // Rows 4 and 5 are asked for, but the last of the five rows is 4, so the whole request is
    // refused.
    EXPECT_NE(rows->ReadRows(4, 2, back.data()), raster::kRasterOk);
    EXPECT_NE(rows->WriteRows(-1, 1, row.data()), raster::kRasterOk);
}

TEST(RasterWriter, FinalFileTakesRowsInOrderOnlyAndCannotBeRead)
{
    testsupport::TempFolder folder;
    RasterWriter raster;
    Shape(raster, 2, 3, true);
    ASSERT_EQ(raster.CreateFile(folder / "out.tif", raster::kCreateMode, false), raster::kRasterOk);
    std::vector<std::uint8_t> row(6, 0x10);
    raster::ILineAccess* rows = raster.GetLineAccess();
    // Row 1 is refused while row 0 is still due, and the refusal does not move the writer on: row
    // 0 is accepted right after it.
    EXPECT_NE(rows->WriteRows(1, 1, row.data()), raster::kRasterOk);
    EXPECT_EQ(rows->WriteRows(0, 1, row.data()), raster::kRasterOk);
    EXPECT_NE(rows->ReadRows(0, 1, row.data()), raster::kRasterOk);
    // Rows 1 and 2 are still unwritten here, and finishing must cope with that.
    EXPECT_NO_THROW(raster.Finish());
}

TEST(RasterWriter, FinalFileIsAGeoTiffInKrovakEastNorthWithAWorldFile)
{
    testsupport::TempFolder folder;
    const std::string file = folder / "out.tif";
    {
        RasterWriter raster;
        Shape(raster, 20, 10, true);
        ASSERT_EQ(raster.SetCompression(raster::rcDeflate), raster::kRasterOk);
        ASSERT_EQ(raster.CreateFile(file, raster::kCreateMode, false), raster::kRasterOk);
        // The model rectangle x from -700000 to -699980, y from -1100010 to -1100000: X1 = -max y, Y1 = -max x.
        ASSERT_EQ(raster.SetGeoreference(1100000.0, 699980.0, 10.0, 20.0), raster::kRasterOk);
        std::vector<std::uint8_t> row(60, 0x40);
        ASSERT_EQ(raster.GetLineAccess()->WriteRows(0, 1, row.data()), raster::kRasterOk);
    } // freeing finishes the file: the rows left out are white
    // 20 metres over 20 pixels make one-metre pixels, so the first pixel's centre lies half a
    // metre inside the corner (-700000, -1100000). The text is read only after the writer's scope
    // has ended, and before the skip below, so it is checked even without GDAL.
    EXPECT_EQ(testsupport::ReadBytes(folder / "out.tfw"), "1\n0\n0\n-1\n-699999.5\n-1100000.5\n");
    if (!HasTool("gdalinfo"))
        GTEST_SKIP() << "gdalinfo is not installed";
    std::string info = testsupport::CommandOutput("gdalinfo -json " + file);
    EXPECT_NE(info.find("\"size\":[\n    20,\n    10\n  ]"), std::string::npos) << info;
    EXPECT_NE(info.find("\"proj:epsg\":5514"), std::string::npos) << info;
    EXPECT_NE(info.find("-700000.0"), std::string::npos) << info;
    EXPECT_NE(info.find("-1100000.0"), std::string::npos) << info;
}

/// Writes the georeferenced raster of the world-file tests to `file`.
void WriteGeoreferenced(const std::string& file)
{
    // No row is written; the writer's destructor finishes the file on return, so both files are
    // complete once this function is back.
    RasterWriter raster;
    Shape(raster, 20, 10, true);
    ASSERT_EQ(raster.CreateFile(file, raster::kCreateMode, false), raster::kRasterOk);
    ASSERT_EQ(raster.SetGeoreference(1100000.0, 699980.0, 10.0, 20.0), raster::kRasterOk);
}

constexpr const char* kWorldFile = "1\n0\n0\n-1\n-699999.5\n-1100000.5\n";

// The work of the program run again and killed: writes the raster named by the task.
TEST(WorldFileWhole, KilledWriter)
{
    // In an ordinary run there is no task, so the test skips itself; only a run started by the
    // test below gets a file name.
    const std::string file = testsupport::KilledChildTask();
    if (file.empty())
        GTEST_SKIP() << "the writer runs only when a test kills it";
    WriteGeoreferenced(file);
}

// A raster written again over an older one, killed at any write: the raster and its world file are each the
// previous one or the new one, never a short file that would place the raster elsewhere (or nowhere) or end it
// half-way.
TEST(WorldFileWhole, AKilledWriterLeavesThePreviousWorldFileOrTheNewOne)
{
    testsupport::TempFolder folder;
    const std::string file = folder / "out.tif";
    if (!testsupport::CanKillAtCalls("WorldFileWhole.KilledWriter", file))
        GTEST_SKIP() << "strace cannot kill a program here";
    testsupport::TempFolder whole;
    // An undisturbed run in a folder of its own supplies the expected bytes. The comparison relies
    // on two runs producing identical rasters.
    WriteGeoreferenced(whole / "out.tif");
    const std::string wholeRaster = testsupport::ReadBytes(whole / "out.tif");
    ASSERT_FALSE(wholeRaster.empty());
    const std::string previousRaster = "an older raster";
    testsupport::WriteBytes(file, previousRaster);
    const std::string previous = "2\n0\n0\n-2\n-600000\n-1000000\n";
    // The kills start at the raster's first write: the program's own start writes too.
    const int before = testsupport::CallsBeforeFile("WorldFileWhole.KilledWriter", file, "write,pwrite64", "out.t");
    ASSERT_GE(before, 0);
    bool ended = false;
    // Each round kills one write later than the last, until a run gets through without being
    // killed, which means the kill point lies past its final write. At most 39 rounds are made.
    for (int when = before + 1; !ended && when < before + 40; ++when)
    {
        SCOPED_TRACE("killed at write " + std::to_string(when));
        // Only the world file is put back for each round. The raster stays as the last run left
        // it, so once a run has replaced it, later rounds start from the new one.
        testsupport::WriteBytes(folder / "out.tfw", previous);
        const testsupport::KilledRun run =
            testsupport::RunKilledAt("WorldFileWhole.KilledWriter", file, "write,pwrite64", when);
        ASSERT_TRUE(run.ran);
        ended = !run.killed;
        const std::string world = testsupport::ReadBytes(folder / "out.tfw");
        EXPECT_TRUE(world == previous || world == kWorldFile) << world;
        const std::string raster = testsupport::ReadBytes(file);
        EXPECT_TRUE(raster == previousRaster || raster == wholeRaster) << raster.size() << " bytes";
    }
    // Without this check the rounds could run out with later writes never tried.
    EXPECT_TRUE(ended);
    WriteGeoreferenced(file);
    EXPECT_EQ(testsupport::ReadBytes(folder / "out.tfw"), kWorldFile);
    EXPECT_EQ(testsupport::ReadBytes(file), wholeRaster);
    // The exact listing also shows that no helper file of a killed run is left once a whole run
    // has followed.
    EXPECT_EQ(testsupport::FolderEntries(folder.Path()), (std::vector<std::string>{"out.tfw", "out.tif"}));
}

} // namespace
