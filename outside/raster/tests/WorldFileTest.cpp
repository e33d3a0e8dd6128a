/*
 * Checks world files as text and as names: which contents count as a placement, which file beside
 * a raster is picked, and that written text parses back to the same number. No raster is ever
 * created, because the lookup needs only its name.
 */
#include "outside/raster/WorldFile.h"

#include "outside/raster/tests/RasterFixtures.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(WorldFile, SixNumbersPlaceANorthUpRasterAndAnythingElseIsNoPlacement)
{
    struct Case
    {
        const char* text;
        bool placed;
    };
    // The last refused numbers are ones strtod would accept, as not-a-number, infinity and 2, so
    // the parser has to be stricter than that.
    const Case cases[] = {
        {"0.5\n0\n0\n-0.5\n-700000.25\n-1100000.25\n", true},
        {"  0.5 0 0 -0.5\r\n-700000.25\r\n-1100000.25\r\n", true}, // blanks and CR LF are only separators
        {"0.5\n0\n0\n-0.5\n-700000.25\n", false},                 // five numbers
        {"0\n0\n0\n-0.5\n1\n2\n", false},                         // zero pixel width
        {"0.5\n0\n0\n0\n1\n2\n", false},                          // zero pixel height
        {"0.5\n0\n0\n0.5\n1\n2\n", false},                        // rows running north
        {"0.5\n0.1\n0\n-0.5\n1\n2\n", false},                     // turned
        {"0.5\n0\n0\n-0.5\nnan\n2\n", false},
        {"0.5\n0\n0\n-0.5\n1e999\n2\n", false},
        {"0x1p1\n0\n0\n-0.5\n1\n2\n", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        const auto placement = raster::ParseWorldFile(c.text);
        EXPECT_EQ(placement.has_value(), c.placed) << c.text;
        // Both accepted texts describe the same placement, so one set of values serves them. The
        // height comes back positive although the fourth number is -0.5.
        if (placement && c.placed)
        {
            EXPECT_DOUBLE_EQ(placement->pixelWidth, 0.5);
            EXPECT_DOUBLE_EQ(placement->pixelHeight, 0.5);
            EXPECT_DOUBLE_EQ(placement->centerX, -700000.25);
            EXPECT_DOUBLE_EQ(placement->centerY, -1100000.25);
        }
    }
}

TEST(WorldFile, TheNamesBesideARasterAreTriedShortFormFirstInEitherCase)
{
    testsupport::TempFolder folder;
    const std::string raster = folder / "map.jpg";
    EXPECT_EQ(raster::WorldFileCandidates(raster).front(), folder / "map.jgw");
    std::string found;
    EXPECT_FALSE(raster::ReadWorldFileFor(raster, found));
    EXPECT_TRUE(found.empty());
    // This name is in upper case and is not the first candidate, so finding it takes going on past
    // map.jgw.
    rasterfixtures::WriteText(folder / "map.JPW", raster::WorldFileText({2, 2, 11, 19}));
    const auto placement = raster::ReadWorldFileFor(raster, found);
    ASSERT_TRUE(placement);
    EXPECT_EQ(found, folder / "map.JPW");
    EXPECT_DOUBLE_EQ(placement->centerX, 11);
    // What we write reads back exactly.
    EXPECT_EQ(raster::ParseWorldFile(raster::WorldFileText({0.1, 0.3, -1e6 / 3, 7.0 / 3}))->centerX, -1e6 / 3);
}

} // namespace
