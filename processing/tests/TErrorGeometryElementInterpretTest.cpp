/*
 * Tests how error elements are drawn: which marks appear, with which pens and how large. A
 * recording device keeps the drawing calls, so exact strokes and pens can be compared, while a
 * bitmap sheet is really painted, so its pixels can be sampled. Draw takes either target through
 * the interpret's sequence of Reset, SetInput, DoIt and Close. Expected positions follow from mark
 * sizes of 4 and 6 pixels; the square at a fault position and the outer marks of a point reach
 * twice the big size, 12. The last test reaches the interpret through the default script instead
 * of calling it directly.
 */
#include "processing/TErrorGeometryElementInterpret.h"

#include "CheckFixtures.h"

#include "device/Bitmap.h"
#include "device/QtDrawing.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QImage>

#include <filesystem>

#include <gtest/gtest.h>

using namespace check_fixtures;

namespace {

// Red sits in the low byte and blue in the high one, the reverse of Qt's QRgb, so pixels read from
// a QImage are converted before they are compared with these.
constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kBlue = 0xFF0000;
constexpr graphics::Color kGray = 0x808080;
constexpr graphics::Color kWhite = 0xFFFFFF;

/// A recording device of 100 × 80 pixels at 1000 pixels per metre of paper, shown at `scale` around (50, 40): at
/// scale 1000 one model unit is one pixel.
kernel::ElementPtr<TRecordingDevice> Recorder(double scale = 1000.0)
{
    auto device = kernel::MakeElement<TRecordingDevice>();
    device->GetPage()->SetRect(0, 0, 100, 80);
    device->GetPage()->SetClipRegion({0, 0, 100, 80});
    device->GetPage()->SetResolution(1000.0, 1000.0);
    // Comes after the page's rectangle and resolution, since the projection is set up from the
    // page passed in.
    device->GetProjection()->ChangeProjection({50, 40}, scale, device->GetPage());
    return device;
}

/// A white bitmap of `width` × `height` pixels and a device on it, shown at `scale` around `center`; at scale 1000
/// pixel column x shows model x, pixel row y shows model height − y.
struct Sheet
{
    // The default centre is also the middle of the 100 × 80 bitmap, so model (50, 40) shows at
    // column 50 and row 40 whatever the scale.
    explicit Sheet(double scale = 1000.0, TDoubleCoord center = {50.0, 40.0}, int width = 100, int height = 80)
        : bitmap(width, height)
    {
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(1000.0, 1000.0);
        device->GetPage()->SetColor(graphics::clWhite);
        device->GetProjection()->ChangeProjection(center, scale, device->GetPage());
        device->Reset();
    }
    // The pixel must lie inside the bitmap, as QImage::pixel gives no defined colour outside it.
    graphics::Color Pixel(int x, int y) const { return device::FromQRgb(bitmap.GetImage().pixel(x, y)); }
    /// The pixel showing the model point.
    graphics::Color At(double x, double y) const
    {
        // Uses the device's own projection, so callers need not turn y over. At scale 1000, model
        // (20, 15) is found in row 80 − 15 = 65.
        const TPoint p = device->GetProjection()->GetPagePixel(x, y);
        return Pixel(p.X, p.Y);
    }

    // Members are built in this order and destroyed in reverse: the Qt application exists before
    // the bitmap and goes last, and the device, which points to the bitmap, is released before it.
    testsupport::ScopedQtApplication application;
    device::Bitmap bitmap;
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
};

TErrorGeometryElement* Error(TGeometry* geometry, double errX = 0, double errY = 0, TEntity* owner = nullptr)
{
    // Without an owner the new element belongs to the caller, who wraps it in an ElementPtr. With
    // one, the collection holds it and the return value can be dropped.
    auto* error = kernel::NewElement<TErrorGeometryElement>();
    error->SetGeometry(geometry);
    error->SetErrX(errX);
    error->SetErrY(errY);
    if (owner)
        owner->AddElement(error);
    return error;
}

void Draw(TInterpret& interpret, TDevice& device, TElement* input)
{
    // Reset has to come first: it binds the device, and the mark sizes in model units depend on
    // that device's scale.
    interpret.Reset(&device);
    interpret.SetInput(input);
    interpret.DoIt();
    interpret.Close();
}

/// The line and move calls drawn with a pen of the colour and width.
std::vector<std::string> DrawnWith(const TRecordingDevice& device, graphics::Color color, int width)
{
    std::vector<std::string> drawn;
    // LineTo calls alone are counted, so a closed square adds four entries and a cross two.
    for (const TRecordingDevice::Call& call : device.Calls())
        if (call.operation == "LineTo" && call.pen.color == color && call.pen.width == width)
            drawn.push_back(call.Text());
    return drawn;
}

} // namespace

TEST(TErrorGeometryElementInterpret, MarksALineWithABigSquareSmallSquaresAndADottedBox)
{
    CheckEnvironment environment;
    auto interpret = kernel::MakeElement<TErrorGeometryElementInterpret>();
    // Blue is neither the red of the extent box and position square nor the gray that replaces
    // colour 0, so blue strokes must come from this setting.
    interpret->SetColor(kBlue);
    auto device = Recorder();
    kernel::ElementPtr<TErrorGeometryElement> error(Error(Line({{10, 10}, {30, 10}, {30, 30}})));
    Draw(*interpret, *device, error.get());
    // The big square is the vertex ± 6, so (10, 10) gives corners at 4 and 16; the small one is ±
    // 4, so (30, 10) gives 26 to 34 by 6 to 14. After each square the pen moves back to the
    // vertex, otherwise the next segment would start at a corner of the square.
    EXPECT_EQ(device->Drawing(),
              (std::vector<std::string>{
                  // the big square at the first vertex, then back to it
                  "MoveTo(16, 16)", "LineTo(4, 16)", "LineTo(4, 4)", "LineTo(16, 4)", "LineTo(16, 16)",
                  "MoveTo(10, 10)", "MoveTo(10, 10)",
                  // each further vertex: the segment, then a small square
                  "LineTo(30, 10)", "MoveTo(34, 14)", "LineTo(26, 14)", "LineTo(26, 6)", "LineTo(34, 6)",
                  "LineTo(34, 14)", "MoveTo(30, 10)", "LineTo(30, 30)", "MoveTo(34, 34)", "LineTo(26, 34)",
                  "LineTo(26, 26)", "LineTo(34, 26)", "LineTo(34, 34)", "MoveTo(30, 30)",
                  // the extent box
                  "MoveTo(10, 10)", "LineTo(30, 10)", "LineTo(30, 30)", "LineTo(10, 30)", "LineTo(10, 10)"}));
    const std::vector<TRecordingDevice::Call>& calls = device->Calls();
    // The extent box draws a LineTo(30, 10) as well, in its own pen. The search takes the first
    // match, which is the segment, because the box is drawn last.
    const auto segment =
        std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.Text() == "LineTo(30, 10)"; });
    ASSERT_NE(segment, calls.end());
    EXPECT_EQ(segment->pen, (graphics::Pen{kBlue, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy}));
    EXPECT_EQ(segment->brush, (graphics::Brush{kWhite, graphics::BrushStyle::bsSolid}));
    // The last call is a side of the extent box. Its red pen has width 1, which is how the
    // position square, red with width 3, can be told from it.
    EXPECT_EQ(calls.back().pen, (graphics::Pen{kRed, 1, graphics::PenStyle::psDot, graphics::PenMode::pmCopy}));
    EXPECT_TRUE(DrawnWith(*device, kRed, 3).empty()) << "no position, no red square";
}

TEST(TErrorGeometryElementInterpret, APositionIsMarkedOnlyWhenBothCoordinatesAreNonZero)
{
    CheckEnvironment environment;
    struct Row
    {
        const char* name;
        double x;
        double y;
        bool marked;
    };
    const Row rows[] = {
        {"both_zero", 0, 0, false},
        {"y_zero", 20, 0, false},
        {"x_zero", 0, 20, false},
        {"both_set", 20, 15, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto interpret = kernel::MakeElement<TErrorGeometryElementInterpret>();
        auto device = Recorder();
        kernel::ElementPtr<TErrorGeometryElement> error(Error(Line({{10, 10}, {30, 10}}), row.x, row.y));
        Draw(*interpret, *device, error.get());
        // Around (20, 15) the half side is 2 × 6 = 12, so the square runs from 8 to 32 in x and
        // from 3 to 27 in y.
        const std::vector<std::string> red = DrawnWith(*device, kRed, 3);
        if (row.marked)
            EXPECT_EQ(red,
                      (std::vector<std::string>{"LineTo(8, 27)", "LineTo(8, 3)", "LineTo(32, 3)", "LineTo(32, 27)"}))
                << "a square of twice the big size";
        else
            EXPECT_TRUE(red.empty());
    }
}

TEST(TErrorGeometryElementInterpret, ColourZeroBecomesGrayAndStays)
{
    CheckEnvironment environment;
    auto interpret = kernel::MakeElement<TErrorGeometryElementInterpret>();
    auto device = Recorder();
    kernel::ElementPtr<TErrorGeometryElement> error(Error(Point(50, 40)));
    // Drawing writes the replacement colour back into the interpret. Since 0 is also black in this
    // byte layout, black cannot be chosen as a mark colour.
    Draw(*interpret, *device, error.get());
    EXPECT_EQ(interpret->GetColor(), kGray);
    EXPECT_EQ(interpret->GetPropertyStringByName("Color"), std::to_string(kGray));
    EXPECT_EQ(DrawnWith(*device, kGray, 3).size(), 2u + 4u + 4u) << "the cross and both squares of a point";
}

TEST(TErrorGeometryElementInterpret, MarksKeepTheirPixelSizeAtEveryScale)
{
    CheckEnvironment environment;
    auto interpret = kernel::MakeElement<TErrorGeometryElementInterpret>();
    interpret->SetColor(kBlue);
    // At scale 500 a pixel covers half a model unit, so the marks shrink to 2 and 3 units and
    // still measure 4 and 6 pixels.
    for (const double scale : {1000.0, 500.0})
    {
        SCOPED_TRACE(scale);
        Sheet sheet(scale);
        interpret->Reset(sheet.device.get());
        EXPECT_DOUBLE_EQ(interpret->GetSmallMark(), 4.0 * scale / 1000.0);
        EXPECT_DOUBLE_EQ(interpret->GetBigMark(), 6.0 * scale / 1000.0);

        // The red square at a fault position lies 12 pixels from it at every scale.
        kernel::ElementPtr<TErrorGeometryElement> error(Error(Point(50, 40), 50, 40));
        Draw(*interpret, *sheet.device, error.get());
        // Twice the big mark is 12 units at scale 1000 and 6 units at scale 500, which is 12
        // pixels both times. Column 62 is thus on the right side and column 38 on the left, while
        // column 66 lies beyond the square.
        EXPECT_EQ(sheet.Pixel(50 + 12, 40), kRed);
        EXPECT_EQ(sheet.Pixel(50 - 12, 40 + 6), kRed);
        EXPECT_NE(sheet.Pixel(50 + 16, 40), kRed);
    }
}

TEST(TErrorGeometryElementInterpret, HatchesAreasPiecedOrPlainAndCrossesPoints)
{
    CheckEnvironment environment;
    auto interpret = kernel::MakeElement<TErrorGeometryElementInterpret>();
    interpret->SetColor(kBlue);
    auto errors = kernel::MakeElement<TErrorElementCollection>();
    Error(Square(5, 5, 30), 0, 0, errors.get());
    // The two lines meet at (90, 35) and (60, 5) and together enclose the square from 60 to 90 by
    // 5 to 35, an area whose outline is made of pieces.
    auto left = kernel::MakeElement<TPolyLineElement>();
    auto right = kernel::MakeElement<TPolyLineElement>();
    for (auto [x, y] : Points{{60, 5}, {60, 35}, {90, 35}})
        left->AddXY(x, y);
    for (auto [x, y] : Points{{90, 35}, {90, 5}, {60, 5}})
        right->AddXY(x, y);
    auto* pieced = kernel::NewElement<TPolyLineAreaElement>();
    pieced->AddPolyLine(left.get(), true);
    pieced->AddPolyLine(right.get(), true);
    pieced->RecalculateRect();
    Error(pieced, 0, 0, errors.get());
    Error(Point(50, 60), 0, 0, errors.get());
    // The one element here with a position, placed on its own middle vertex; the zeros given to
    // the others mean no red square.
    Error(Line({{5, 50}, {20, 70}, {28, 55}}), 20, 70, errors.get());

    Sheet sheet;
    Draw(*interpret, *sheet.device, errors.get());
    // Both corners are included, so a window from x0 to x0 + 20 is 21 pixels wide.
    auto countIn = [&sheet](int x0, int y0, int x1, int y1, graphics::Color color) {
        int count = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                count += sheet.Pixel(x, y) == color;
        return count;
    };
    // Inside each area the hatch leaves blue lines with white between them.
    for (const auto& [name, x0] : {std::pair{"plain", 10}, std::pair{"pieced", 65}})
    {
        SCOPED_TRACE(name);
        // Rows 50 to 70 show model heights 30 to 10, well inside both areas, so no outline is
        // counted. Of the 441 pixels more than 20 must be blue and more than 20 must not.
        const int blue = countIn(x0, 50, x0 + 20, 70, kBlue);
        EXPECT_GT(blue, 20);
        EXPECT_LT(blue, 21 * 21 - 20) << "hatched, not filled";
    }
    EXPECT_EQ(sheet.At(50 - 10, 60), kBlue) << "the cross reaches twice the big size";
    EXPECT_EQ(sheet.At(50, 60 + 10), kBlue);
    // The offset 3 along the side keeps the sample clear of the cross, whose arms run through the
    // centre, and of the square's corners.
    EXPECT_EQ(sheet.At(50 + 6, 60 + 3), kBlue) << "the inner square";
    EXPECT_EQ(sheet.At(50 + 12, 60 - 8), kBlue) << "the outer square";

    // One picture of the whole collection, for the eye; kept out of the working directory.
    const auto picture = std::filesystem::temp_directory_path() / "TErrorGeometryElementInterpret.png";
    // The result of saving is not looked at, so a temporary directory that cannot be written to
    // does not fail the test.
    sheet.bitmap.GetImage().save(QString::fromStdString(picture.string()));
}

TEST(TErrorGeometryElementInterpret, TheDefaultScriptDrawsErrorCollectionsInAnyMapWindow)
{
    CheckEnvironment environment;
    MapDoc_Initialize();
    kernel::ElementPtr<TInterpretScript> script(CreateDefaultInterpretScript(false));
    const TISClass* row = script->EntryFor(TErrorGeometryElement::StaticClass());
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetInterpret(), nullptr);
    EXPECT_EQ(row->GetInterpret()->ClassName(), "TErrorGeometryElementInterpret");

    // A map holding the output of a run: the universal interpret hands each error element over.
    auto map = kernel::MakeElement<TGeometryElementCollection>();
    // Raw pointers are enough, as each level is handed to the one above: the error to its
    // collection, that to the output, and the output to the map.
    auto* output = kernel::NewElement<TGeometryElementCollection>();
    auto* errors = kernel::NewElement<TErrorElementCollection>();
    map->AddElement(output);
    output->AddElement(errors);
    Error(Line({{10, 10}, {30, 20}}), 40, 30, errors);
    auto universal = kernel::MakeElement<TUniversalInterpret>();
    // release() gives up the local pointer's hold, so the script is left to the universal
    // interpret.
    universal->SetScript(script.release());
    Sheet sheet;
    Draw(*universal, *sheet.device, map.get());
    EXPECT_EQ(sheet.At(40 + 12, 30), kRed) << "the square at the fault";
    // (20, 15) is the middle of the line. The big square at (10, 10) ends at 16 and the small one
    // at (30, 20) starts at 26, so the pixel shows the line itself and no mark.
    EXPECT_EQ(sheet.At(20, 15), kGray) << "the line in the grey of an interpret without a colour";
}
