// The default style of imported layers: every shape in a colour that stands out on the map's black page and on the
// white fill of the stand map beneath, whatever palette the user loaded.
#include "layers/ImportedLayerStyle.h"

#include "graphics/ColorNumbers.h"
#include "graphics/DrawingTools.h"
#include "graphics/TColorPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using lumaro::DefaultImportedStyle;
using lumaro::ImportedShape;

double Linear(int component)
{
    const double c = component / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(std::int32_t color)
{
    return 0.2126 * Linear(graphics::RedOf(color)) + 0.7152 * Linear(graphics::GreenOf(color)) +
           0.0722 * Linear(graphics::BlueOf(color));
}

/// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double Contrast(std::int32_t a, std::int32_t b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr ImportedShape kShapes[] = {ImportedShape::Area, ImportedShape::Line, ImportedShape::Point};

/// Under a system palette whose every entry is black, as a palette file of the user may make it; freed at the end.
class ImportedLayerStyle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitSystemColorPalette();
        SystemColorPalette->FreeAll();
        for (int i = 0; i < 16; ++i)
            SystemColorPalette->SetNextColor(graphics::clBlack);
    }
    void TearDown() override { kernel::Free(SystemColorPalette); }
};

} // namespace

TEST_F(ImportedLayerStyle, EachShapeStandsOutOnTheBlackPageAndLinesAndPointsOnWhiteFillsWhateverThePalette)
{
    for (ImportedShape shape : kShapes)
    {
        SCOPED_TRACE(static_cast<int>(shape));
        const std::int32_t color = DejBarvicku(DefaultImportedStyle(shape).barva);
        EXPECT_GE(Contrast(color, graphics::clBlack), 3.0) << "on the map's page";
    }
    const std::int32_t line = DejBarvicku(DefaultImportedStyle(ImportedShape::Line).barva);
    const std::int32_t point = DejBarvicku(DefaultImportedStyle(ImportedShape::Point).barva);
    EXPECT_GE(Contrast(line, graphics::clWhite), 3.0) << "lines cross the stands";
    EXPECT_GE(Contrast(point, graphics::clWhite), 3.0) << "points lie in the stands";
    EXPECT_NE(line, point) << "a point on a line is told from it";
    EXPECT_EQ(Contrast(DejBarvicku(13), graphics::clBlack), 1.0) << "the palette holds only black";
}
