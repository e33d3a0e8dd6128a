/*
 * Checks that a font's point size converts to a negative pixel height, size * pixelsPerInch / 72
 * rounded, and back.
 */
#include "graphics/DrawingTools.h"

#include <gtest/gtest.h>

using graphics::Font;

TEST(DrawingTools, FontSizeAndHeightConvertAtTheFontsResolution)
{
    struct Case
    {
        std::int32_t pixelsPerInch;
        std::int32_t size;
        std::int32_t height;
    };
    const Case cases[] = {
        {96, 8, -11},  // 10.67 pixels round to 11
        {96, 12, -16}, // exact
        {72, 10, -10}, // one pixel a point
        {300, 9, -38}, // 37.5 rounds away from zero
        {96, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " pt at " << c.pixelsPerInch << " dpi");
        Font font;
        font.pixelsPerInch = c.pixelsPerInch;
        font.SetSize(c.size);
        EXPECT_EQ(font.height, c.height);
        // The way back rounds too: 11 pixels at 96 dpi are 8.25 points and give 8, and 38 at 300
        // dpi are 9.12 and give 9.
        EXPECT_EQ(font.GetSize(), c.size);
    }
    Font broken;
    broken.pixelsPerInch = 0;
    EXPECT_EQ(broken.GetSize(), 0) << "no resolution, no size (and no division by zero)";
}
