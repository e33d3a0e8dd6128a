/*
 * Draws through a canvas device onto small bitmaps and checks the pixels left there, mostly as
 * rows of characters compared with a picture written out by hand or with one made by a second
 * device. Screen wires a bitmap's canvas, the device's page and its projection together so that
 * model points and pixels match one to one, and the geometry tests build on it. Model points go
 * through the projection, including its rotation angle, then through clipping at the page, and
 * reach the canvas as pixels; the calls ending in Device start at the pixel stage. Pen, brush,
 * font and clip settings persist between calls, so tests set them before drawing and restore them
 * before the next comparison.
 */
#include "CanvasFixtures.h"

#include "device/Bitmap.h"
#include "device/Canvas.h"
#include "device/TBorderBuffer.h"
#include "device/TCanvasDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TCoordinate.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "platform/Exceptions.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using fixtures::Picture;
using Rows = std::vector<std::string>;

namespace {

// Neither the white of the paper nor the black of the default pen, so Picture shows it as '?' when
// no ink colour is named, and CountPixels can count it apart from both.
constexpr graphics::Color kRed = 0x0000FF;

/**
 * A canvas device on a white bitmap of 20 × 16 pixels, set up so that one model unit is one pixel: the model point
 * (x, y) lies at pixel column x and row 16 − y. At(column, row) gives the model point of a pixel. The pen is black
 * and one pixel wide, the brush black and solid.
 */
struct Screen
{
    static constexpr int kWidth = 20;
    static constexpr int kHeight = 16;

    // Declared before the device, which holds a pointer to this bitmap's canvas: members are
    // destroyed in reverse order, so the canvas outlives the device that points to it.
    device::Bitmap bitmap{kWidth, kHeight};
    kernel::ElementPtr<TCanvasDevice> device = kernel::MakeElement<TCanvasDevice>();

    // SetCanvas has to come first, because it takes the page's resolution from the canvas. Passing
    // that resolution as the scale then makes the factor scale / resolution = 1 model unit a
    // pixel. With the view centred on (10, 8), a model y of 13 lands on row 8 − (13 − 8) = 3.
    Screen()
    {
        device->SetCanvas(&bitmap.GetCanvas());
        T_Page* page = device->GetPage();
        device->GetProjection()->ChangeProjection({kWidth / 2.0, kHeight / 2.0}, page->GetHRes(), page);
        device->SetPen({graphics::clBlack, 1});
        device->SetBrush({graphics::clBlack, graphics::BrushStyle::bsSolid});
    }

    // Flips the row, since model y grows upward: At(2, 3) is the model point (2, 13). Fractions
    // and points far outside the page pass through unchanged, which the rounding and clipping
    // tests use.
    static TDoubleCoord At(double column, double row) { return {column, kHeight - row}; }
    void MoveTo(double column, double row) { device->MoveTo(column, kHeight - row); }
    void LineTo(double column, double row) { device->LineTo(column, kHeight - row); }
    Rows Drawn() const { return Picture(bitmap.GetImage()); }
    // Both calls matter for lines, which are cut at the region only while ClipOn is set. Polygons
    // are cut at the region either way.
    void ClipTo(const TRect& region)
    {
        device->GetPage()->SetClipRegion(region);
        device->GetPage()->SetClipOn(true);
    }
};

/// A picture of the screen's size with the given rows replaced.
Rows Blank()
{
    // Each string is one pixel row from the top and each '.' one pixel of paper, so expected[3] is
    // row 3. A replaced row must again hold 20 characters, or the comparison fails whatever was
    // drawn.
    return Rows(Screen::kHeight, std::string(Screen::kWidth, '.'));
}

// The angle is in radians and positive angles turn clockwise on the screen; the centre is a model
// point, usually made with At. It changes only the projection, so what is already drawn stays as
// it is.
void SetRotation(TDevice& device, double angle, const TDoubleCoord& center)
{
    device.GetProjection()->SetRotateCenter_X(center.X);
    device.GetProjection()->SetRotateCenter_Y(center.Y);
    device.GetProjection()->SetAngle(angle);
}

/**
 * Areas that publish no "HOLES" but answer it through a by-name read of their own, as classes with properties of
 * their own making do: one as an integer, one as text. The holes entity is a child after the ring's coordinates.
 */
class THolesAsInteger : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(THolesAsInteger)

    TEntity* holes = nullptr;
    // Answers with the handle of the holes entity, and only for exactly this spelling of the name.
    // While holes is null the base class answers, as it does for other names.
    std::int32_t GetPropertyLongIntByName(const std::string& name) override
    {
        return name == "HOLES" && holes ? kernel::HandleOf(holes) : TRectEntity::GetPropertyLongIntByName(name);
    }
};

class THolesAsText : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(THolesAsText)

    TEntity* holes = nullptr;
    // The same handle written as decimal digits. The integer read is left to the base class here,
    // so a caller that asks only for the integer does not learn of these holes.
    std::string GetPropertyStringByName(const std::string& name) override
    {
        return name == "HOLES" && holes ? std::to_string(kernel::HandleOf(holes))
                                        : TRectEntity::GetPropertyStringByName(name);
    }
};

/// An area whose published holes cannot be read: its getter fails, and the by-name read answers no holes.
class THolesThatFail : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(THolesThatFail)

    TEntity* GetHoles() const { throw std::runtime_error("no holes to read"); }
};

// The table names the getter through a member pointer, so it must follow the class, and it must
// precede the class definition macro below that takes it.
constexpr kernel::PropInfo kHolesThatFailProperties[] = {
    kernel::ReadOnly<&THolesThatFail::GetHoles>("Holes"),
};

} // namespace

// Only the third class hands a property table over. The first two publish nothing of their own,
// which leaves the overridden by-name reads as the way to their holes.
QUORDA_DEFINE_ELEMENT_CLASS(THolesAsInteger, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(THolesAsText, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(THolesThatFail, TRectEntity, kHolesThatFailProperties);

// --- Canvas and page ---

TEST(TCanvasDevice, SetCanvasSetsThePageUpFromTheCanvas)
{
    device::Bitmap bitmap(300, 200);
    auto device = kernel::MakeElement<TCanvasDevice>();
    // The view is set while there is neither a canvas nor a page. The checks below then show that
    // SetCanvas keeps centre and scale and works out the factors anew from the page it has just
    // set up.
    device->GetProjection()->ChangeProjection({1000.0, 2000.0}, 5000.0, nullptr);
    device->SetCanvas(&bitmap.GetCanvas());

    const T_Page* page = device->GetPage();
    EXPECT_EQ(page->GetPageRect().Right, 300);
    EXPECT_EQ(page->GetPageRect().Bottom, 200);
    EXPECT_EQ(page->GetClipRegion().Right, 300);
    EXPECT_EQ(page->GetClipRegion().Bottom, 200);
    // Dots per inch turned into pixels per metre, an inch being 25.4 mm: 96 dpi would give about
    // 3779.5. At scale 5000 a pixel then spans 5000 / 3779.5, about 1.32 model units.
    const double perMetre = bitmap.GetImage().logicalDpiX() * 1000.0 / 25.4;
    EXPECT_DOUBLE_EQ(page->GetHRes(), perMetre);
    // The projection keeps its view and is derived from the page.
    EXPECT_EQ(device->GetProjection()->GetPage(), page);
    EXPECT_EQ(device->GetProjection()->GetCenter_X(), 1000.0);
    EXPECT_EQ(device->GetProjection()->GetScale(), 5000.0);
    EXPECT_DOUBLE_EQ(device->GetProjection()->GetFactorX(), 5000.0 / perMetre);
    // The view's centre falls on the middle of the page, 300 / 2 = 150.
    EXPECT_EQ(device->GetProjection()->GetPageX(1000.0), 150);

    // A device that swaps canvases of one page keeps the page.
    device::Bitmap small(10, 10);
    // With this flag set, SetCanvas exchanges only the canvas: the page stays 300 wide although
    // the new bitmap is 10 wide.
    device->SetNoPageSetup(true);
    device->SetCanvas(&small.GetCanvas());
    EXPECT_EQ(device->GetCanvas(), &small.GetCanvas());
    EXPECT_EQ(device->GetPage()->GetPageRect().Right, 300);

    // Without a canvas nothing is drawn, queried or set up.
    device->SetNoPageSetup(false);
    // The flag was cleared just before, so it is the missing canvas that leaves the page at 300
    // here. Pointer getters then answer null, measures and the handle 0, drawing calls do nothing,
    // and an orientation that is set is not kept.
    device->SetCanvas(nullptr);
    EXPECT_EQ(device->GetPage()->GetPageRect().Right, 300);
    EXPECT_EQ(device->GetPen(), nullptr);
    EXPECT_EQ(device->GetHandle(), 0);
    EXPECT_EQ(device->TextWidth("abc"), 0);
    device->LineTo(2000.0, 2000.0);
    device->Clear();
    device->SetTextOrientation(45.0);
    EXPECT_EQ(device->GetTextOrientation(), 0.0);
}

TEST(TCanvasDevice, ToolsAreTheCanvasOwn)
{
    Screen screen;
    device::Canvas& canvas = screen.bitmap.GetCanvas();
    // The handle is the address of the canvas object turned into an integer, so it changes with
    // each SetCanvas to another canvas and must not be used after that canvas is gone.
    EXPECT_EQ(screen.device->GetHandle(), reinterpret_cast<std::intptr_t>(&canvas));
    EXPECT_EQ(screen.device->GetPen(), &canvas.GetPen());
    EXPECT_EQ(screen.device->GetBrush(), &canvas.GetBrush());
    EXPECT_EQ(screen.device->GetFont(), &canvas.GetFont());
    screen.device->SetTextColor(kRed);
    EXPECT_EQ(canvas.GetFont().color, kRed);
    EXPECT_EQ(screen.device->GetTextColor(), kRed);
    screen.device->SetVisible(true); // a canvas has nothing to show
    EXPECT_THROW(screen.device->Adjust(), std::exception);
}

// --- Lines ---

TEST(TCanvasDevice, LineToLeavesTheGreaterEndOut)
{
    Screen screen;
    screen.MoveTo(2, 3);
    screen.LineTo(10, 3);
    screen.LineTo(10, 6);
    // The first line covers columns 2 to 9 and leaves out column 10; the corner pixel (10, 3)
    // comes from the second line, which covers rows 3 to 5 and leaves out row 6. Joined lines thus
    // paint a shared corner once here, and the last end stays unpainted.
    Rows expected = Blank();
    expected[3] = "..#########.........";
    expected[4] = "..........#.........";
    expected[5] = "..........#.........";
    EXPECT_EQ(screen.Drawn(), expected);
    EXPECT_EQ(screen.device->GetPenPosition().X, 10);
    EXPECT_EQ(screen.device->GetPenPosition().Y, 6);
}

TEST(TCanvasDevice, LineToTheSamePixelDrawsNothingEvenWhenRotated)
{
    // Unturned, both points round to pixel (5, 5). Turned by 0.7 about (10, 8) they come to about
    // (8.1, 2.6) and (8.3, 2.5), both pixel (8, 3). The comparison therefore has to be made on
    // turned and rounded pixels, not on model coordinates.
    for (double angle : {0.0, 0.7})
    {
        SCOPED_TRACE(angle);
        Screen screen;
        SetRotation(*screen.device, angle, Screen::At(10, 8));
        screen.MoveTo(5.1, 5.1);
        const TPoint pen = screen.device->GetPenPosition();
        screen.LineTo(5.2, 4.9); // rounds to the pen's pixel wherever the rotation puts it
        EXPECT_EQ(screen.device->GetPenPosition().X, pen.X);
        EXPECT_EQ(screen.device->GetPenPosition().Y, pen.Y);
        EXPECT_EQ(screen.Drawn(), Blank());
    }
}

TEST(TCanvasDevice, LineToTurnsByTheProjectionAngle)
{
    Screen screen;
    // A quarter turn clockwise about pixel (10, 8): a line going right goes down.
    SetRotation(*screen.device, std::numbers::pi / 2, Screen::At(10, 8));
    // The start is the centre of rotation and stays put, while (14, 8) turns to (10, 12). Rows 8
    // to 11 are painted, since row 12 is the greater end.
    screen.MoveTo(10, 8);
    screen.LineTo(14, 8);
    Rows expected = Blank();
    for (int row = 8; row < 12; ++row)
        expected[row][10] = '#';
    EXPECT_EQ(screen.Drawn(), expected);
}

TEST(TCanvasDevice, LineToClipsOnlyWhileClipOnIsSet)
{
    // Without ClipOn the whole segment goes to the canvas, far ends included.
    {
        Screen screen;
        // A region without ClipOn: were it used for lines, columns 0 to 4 and 15 to 19 of row 8
        // would stay empty.
        screen.device->GetPage()->SetClipRegion({5, 5, 15, 12});
        screen.MoveTo(-100000, 8);
        screen.LineTo(100000, 8);
        Rows expected = Blank();
        expected[8] = std::string(Screen::kWidth, '#');
        EXPECT_EQ(screen.Drawn(), expected);
    }
    // With ClipOn it is cut at ClipRegion; a segment wholly outside is dropped, and the pen moves on regardless.
    Screen screen;
    screen.ClipTo({5, 5, 15, 12});
    screen.MoveTo(-100000, 8);
    screen.LineTo(100000, 8);
    // Row 2 lies above the region's top of 5, so nothing is painted, yet the pen has to arrive at
    // column 19: the next LineTo starts from there.
    screen.MoveTo(0, 2);
    screen.LineTo(19, 2);
    EXPECT_EQ(screen.device->GetPenPosition().X, 19);
    Rows expected = Blank();
    // The segment is cut at columns 5 and 15, and column 15 is left out as the greater end, which
    // leaves columns 5 to 14.
    expected[8] = ".....##########.....";
    EXPECT_EQ(screen.Drawn(), expected);
}

TEST(TCanvasDevice, LineAfterAClippedSegmentStartsAtThePenPosition)
{
    // The visible piece of the first segment ends at the clip edge; the next segment must start at the pen
    // position, not there, whichever way the clipper handed the piece back.
    Screen screen;
    screen.ClipTo({5, 5, 15, 12});
    screen.MoveTo(8, 8);
    screen.LineTo(1, 8);   // leaves ClipRegion to the left: drawn from 8 to 5
    screen.LineTo(1, 10);  // wholly outside
    // The pen stands at (1, 10) although the last segment painted nothing. Continuing from the end
    // of the last visible piece, (5, 8), would give a slanted line to (12, 10) instead of the
    // level one in row 10.
    screen.LineTo(12, 10); // enters: drawn from 5 to 11
    screen.LineTo(12, 6);  // inside: from the pen position (12, 10) up
    // One-pixel lines leave their greater end out, whichever way they run.
    Rows expected = Blank();
    expected[6] = "............#.......";
    expected[7] = "............#.......";
    expected[8] = ".....###....#.......";
    expected[9] = "............#.......";
    expected[10] = ".....#######........";
    EXPECT_EQ(screen.Drawn(), expected);
}

TEST(TCanvasDevice, DeviceLinesArePixelsAndKeepThePenPosition)
{
    Screen screen;
    screen.MoveTo(1, 1);
    // The pixel calls bypass the projection and move the canvas position only. The device's own
    // pen position, from which LineTo starts, still reads column 1 afterwards.
    screen.device->MoveToDevice(3, 5);
    screen.device->LineToDevice(7, 5);
    EXPECT_EQ(screen.device->GetPenPosition().X, 1);
    Rows expected = Blank();
    expected[5] = "...####.............";
    EXPECT_EQ(screen.Drawn(), expected);
}

TEST(TCanvasDevice, XorPenDrawnTwiceRestoresThePicture)
{
    Screen screen;
    // White paper XORed with white gives black, and black XORed with white gives white again. This
    // works only if both passes touch exactly the same pixels, which is what the final comparison
    // with the blank picture shows.
    screen.device->SetPen({graphics::clWhite, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmXor});
    screen.MoveTo(2, 2);
    screen.LineTo(15, 9);
    EXPECT_GT(fixtures::CountPixels(screen.bitmap.GetImage(), graphics::clBlack), 10);
    screen.MoveTo(2, 2);
    screen.LineTo(15, 9);
    EXPECT_EQ(screen.Drawn(), Blank());
}

// --- Polygons ---

TEST(TCanvasDevice, PolygonFillsWithTheBrushAndOutlinesWithThePen)
{
    Screen screen;
    screen.device->SetPen({graphics::clBlack, 1});
    screen.device->SetBrush({kRed, graphics::BrushStyle::bsSolid});
    auto ring = fixtures::MakeRing({Screen::At(2, 2), Screen::At(8, 2), Screen::At(8, 6), Screen::At(2, 6)});
    screen.device->Polygon(ring.get());
    // Unlike a single line, the outline includes its greater sides, column 8 and row 6. It is 7 ×
    // 5 pixels, leaving 5 × 3 = 15 for the brush, shown as '?'.
    Rows expected = Blank();
    expected[2] = "..#######...........";
    expected[3] = "..#?????#...........";
    expected[4] = "..#?????#...........";
    expected[5] = "..#?????#...........";
    expected[6] = "..#######...........";
    EXPECT_EQ(screen.Drawn(), expected);
    EXPECT_EQ(fixtures::CountPixels(screen.bitmap.GetImage(), kRed), 15);
}

TEST(TCanvasDevice, PolygonIsClippedAtThePageEdges)
{
    Screen screen;
    screen.device->SetPen({graphics::clBlack, 1, graphics::PenStyle::psClear});
    // A triangle reaching far beyond the left and top edges; the fill stops at them.
    auto ring = fixtures::MakeRing({Screen::At(-1000, -1000), Screen::At(12, 4), Screen::At(4, 12)});
    screen.device->Polygon(ring.get());
    const Rows drawn = screen.Drawn();
    EXPECT_EQ(drawn[0].substr(0, 4), "####");
    EXPECT_EQ(drawn[15], Blank()[15]);
    // A ring around the whole page fills all of it.
    Screen covered;
    // No corner lies on the page, so a clipper that merely dropped outside points would leave
    // nothing. The ring must become the window itself, filling 20 × 16 pixels.
    auto around = fixtures::MakeRing(
        {Screen::At(-5e6, -5e6), Screen::At(5e6, -5e6), Screen::At(5e6, 5e6), Screen::At(-5e6, 5e6)});
    covered.device->Polygon(around.get());
    EXPECT_EQ(fixtures::CountPixels(covered.bitmap.GetImage(), graphics::clBlack), Screen::kWidth * Screen::kHeight);
}

TEST(TCanvasDevice, PolygonClipsAgainstTheClipRegionWhetherClipOnIsSetOrNot)
{
    for (bool clipOn : {false, true})
    {
        SCOPED_TRACE(clipOn);
        Screen screen;
        screen.device->GetPage()->SetClipRegion({4, 4, 10, 10});
        screen.device->GetPage()->SetClipOn(clipOn);
        screen.device->SetPen({graphics::clBlack, 1, graphics::PenStyle::psClear});
        auto ring = fixtures::MakeRing({Screen::At(0, 0), Screen::At(19, 0), Screen::At(19, 15), Screen::At(0, 15)});
        screen.device->Polygon(ring.get());
        // Bottom crossings lie one row below the window, where the fill stops.
        EXPECT_EQ(fixtures::InkBounds(screen.bitmap.GetImage()).Left, 4);
        EXPECT_EQ(fixtures::InkBounds(screen.bitmap.GetImage()).Top, 4);
        // The two far sides differ: the fill stops short of the region's right column 10, but
        // covers its bottom row 10.
        EXPECT_EQ(fixtures::InkBounds(screen.bitmap.GetImage()).Right, 9);
        EXPECT_EQ(fixtures::InkBounds(screen.bitmap.GetImage()).Bottom, 10);
    }
}

TEST(TCanvasDevice, EachRingIsClippedToTheClipRegionAndViewOfItsOwnCall)
{
    // The device sets its ring buffer up again only where the page or view changed: a clip region or a view changed
    // between two rings of one device holds for the second, as on a device that draws the second ring alone.
    struct Step
    {
        TRect clip;
        double shift; ///< of the view's centre, in pixels to the left
        // Different in each step, so that the ink of one step can be picked out of the picture
        // that holds all four.
        graphics::Color ink;
    };
    // The four regions do not overlap, even counting the bottom row the fill covers, so no step
    // paints over another's ink. The first and last changes move only the clip region; the middle
    // one moves the view as well, so both kinds of change are met on the shared device.
    const Step steps[] = {
        {{2, 2, 8, 8}, 0.0, kRed},
        {{11, 2, 18, 8}, 0.0, 0x00FF00},
        {{2, 10, 8, 15}, 3.0, 0xFF0000},
        {{11, 10, 18, 15}, 3.0, 0x00FFFF},
    };
    const auto ring = fixtures::MakeRing({Screen::At(3, 1), Screen::At(15, 4), Screen::At(17, 14), Screen::At(1, 12)});
    const auto draw = [&ring](Screen& screen, const Step& step) {
        screen.device->GetPage()->SetClipRegion(step.clip);
        T_Page* page = screen.device->GetPage();
        // Moving the centre left by the shift moves the picture right: with a shift of 3, the
        // model x of 3 falls on column 3 − 7 + 10 = 6.
        screen.device->GetProjection()->ChangeProjection({Screen::kWidth / 2.0 - step.shift, Screen::kHeight / 2.0},
                                                         page->GetHRes(), page);
        screen.device->SetBrush({step.ink, graphics::BrushStyle::bsSolid});
        screen.device->Polygon(ring.get());
    };
    // Where the ink lies; other colours read as paper.
    const auto inkOf = [](const Screen& screen, graphics::Color ink) {
        // Given an ink, Picture marks that colour '#' and other colours '?'. Turning '?' into
        // paper makes the shared picture comparable with one that holds a single step.
        Rows rows = fixtures::Picture(screen.bitmap.GetImage(), ink);
        for (std::string& row : rows)
            std::replace(row.begin(), row.end(), '?', '.');
        return rows;
    };
    Screen all;
    all.device->SetPen({graphics::clBlack, 1, graphics::PenStyle::psClear});
    for (const Step& step : steps)
        draw(all, step);
    for (const Step& step : steps)
    {
        Screen alone;
        alone.device->SetPen({graphics::clBlack, 1, graphics::PenStyle::psClear});
        draw(alone, step);
        // Guards the comparison below, which two empty pictures would pass as well.
        EXPECT_GT(fixtures::CountPixels(alone.bitmap.GetImage(), step.ink), 0);
        EXPECT_EQ(inkOf(all, step.ink), inkOf(alone, step.ink)) << std::hex << step.ink;
    }
}

TEST(TCanvasDevice, PolygonTurnsByTheProjectionAngle)
{
    Screen screen;
    screen.device->SetPen({graphics::clBlack, 1, graphics::PenStyle::psClear});
    // A bar 8 wide and 2 high, turned a quarter about pixel (10, 8), stands 2 wide and 8 high.
    SetRotation(*screen.device, std::numbers::pi / 2, Screen::At(10, 8));
    auto ring = fixtures::MakeRing({Screen::At(6, 7), Screen::At(14, 7), Screen::At(14, 9), Screen::At(6, 9)});
    // Corners at ±4 and ±1 from the centre turn to ±1 and ±4, so the bar spans columns 9 to 11 and
    // rows 4 to 12. The fill leaves out the far column and row, hence 2 × 8 pixels.
    screen.device->Polygon(ring.get());
    const TRect bounds = fixtures::InkBounds(screen.bitmap.GetImage());
    EXPECT_EQ(bounds.Right - bounds.Left + 1, 2);
    EXPECT_EQ(bounds.Bottom - bounds.Top + 1, 8);
    // The ring itself is not touched.
    EXPECT_EQ(ring->ElementsCount(), 4);
    // The first point still has the x it was made with: the turn is applied on the way to the
    // pixels, not to the entity, so the same ring can be drawn again under another angle.
    EXPECT_EQ(static_cast<T2DCoordinate*>(ring->Get(0))->GetX(), 6.0);
}

TEST(TCanvasDevice, PolyPolygonLeavesTheHolesEmpty)
{
    Screen screen;
    screen.device->SetPen({graphics::clBlack, 1, graphics::PenStyle::psClear});
    auto area = kernel::MakeElement<TTestArea>();
    for (TDoubleCoord point : {Screen::At(1, 1), Screen::At(15, 1), Screen::At(15, 11), Screen::At(1, 11)})
        area->AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    TEntity* holes = area->MakeHoles();
    fixtures::AddRing(*holes, {Screen::At(5, 4), Screen::At(10, 4), Screen::At(10, 8), Screen::At(5, 8)});
    fixtures::AddRing(*holes, {Screen::At(12, 3), Screen::At(14, 3), Screen::At(14, 5), Screen::At(12, 5)});
    screen.device->PolyPolygon(area.get());
    // Holes follow the same edge rule as the outer ring. The first, from column 5 to 10 and row 4
    // to 8, empties columns 5 to 9 and rows 4 to 7; column 10 and row 8 are painted again.
    Rows expected = Blank();
    expected[1] = ".##############.....";
    expected[2] = ".##############.....";
    expected[3] = ".###########..#.....";
    expected[4] = ".####.....##..#.....";
    expected[5] = ".####.....#####.....";
    expected[6] = ".####.....#####.....";
    expected[7] = ".####.....#####.....";
    expected[8] = ".##############.....";
    expected[9] = ".##############.....";
    expected[10] = ".##############.....";
    EXPECT_EQ(screen.Drawn(), expected);
}

TEST(TCanvasDevice, PolyPolygonOutlinesEveryRing)
{
    Screen screen;
    screen.device->SetBrush({graphics::clBlack, graphics::BrushStyle::bsClear});
    auto area = kernel::MakeElement<TTestArea>();
    for (TDoubleCoord point : {Screen::At(1, 1), Screen::At(12, 1), Screen::At(12, 10), Screen::At(1, 10)})
        area->AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    fixtures::AddRing(*area->MakeHoles(), {Screen::At(4, 4), Screen::At(8, 4), Screen::At(8, 7), Screen::At(4, 7)});
    screen.device->PolyPolygon(area.get());
    // With the clear brush only the pen paints, so an edge joining the outer ring to the hole
    // would show up here. The hole's outline includes its far sides, column 8 and row 7.
    Rows expected = Blank();
    expected[1] = ".############.......";
    for (int row = 2; row < 10; ++row)
        expected[row] = ".#..........#.......";
    expected[4] = ".#..#####...#.......";
    expected[5] = ".#..#...#...#.......";
    expected[6] = ".#..#...#...#.......";
    expected[7] = ".#..#####...#.......";
    expected[10] = ".############.......";
    EXPECT_EQ(screen.Drawn(), expected);
}

TEST(TCanvasDevice, PolyPolygonWithoutHolesDrawsAPlainPolygon)
{
    Screen reference;
    auto ring = fixtures::MakeRing({Screen::At(2, 2), Screen::At(9, 3), Screen::At(5, 9)});
    reference.device->Polygon(ring.get());

    auto makeArea = [] {
        auto area = kernel::MakeElement<TTestArea>();
        for (TDoubleCoord point : {Screen::At(2, 2), Screen::At(9, 3), Screen::At(5, 9)})
            area->AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
        return area;
    };
    // "HOLES" 0, an empty holes entity, and an entity of another class without the property.
    auto noHoles = makeArea();
    auto emptyHoles = makeArea();
    emptyHoles->MakeHoles();
    // The casts give the braced list a single element type; the pointers differ in class, and the
    // loop could not deduce one from them.
    for (TEntity* area : {static_cast<TEntity*>(noHoles.get()), static_cast<TEntity*>(emptyHoles.get()),
                          static_cast<TEntity*>(ring.get())})
    {
        Screen screen;
        screen.device->PolyPolygon(area);
        EXPECT_EQ(screen.Drawn(), reference.Drawn());
    }
}

TEST(TCanvasDevice, HolesAnsweredByNameAreDrawnAfterAreasWithoutThem)
{
    // One device draws, in turn, areas of classes with no "HOLES" and areas whose holes are known only by asking
    // by name: each must be asked, whatever was drawn before.
    const std::initializer_list<TDoubleCoord> outer = {Screen::At(1, 1), Screen::At(15, 1), Screen::At(15, 11),
                                                       Screen::At(1, 11)};
    const std::initializer_list<TDoubleCoord> inner = {Screen::At(5, 4), Screen::At(10, 4), Screen::At(10, 8),
                                                       Screen::At(5, 8)};
    // Passing null for holes gives an area with an outer ring only. Otherwise the new entity
    // becomes a child of the area after the coordinates, and the caller's pointer is set to that
    // same child, so the by-name read answers with something the area really contains.
    const auto fill = [&](TRectEntity& area, TEntity** holes) {
        for (TDoubleCoord point : outer)
            area.AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
        if (!holes)
            return;
        *holes = kernel::NewElement<TOwnerEntity>();
        area.AddElement(*holes);
        fixtures::AddRing(**holes, inner);
    };
    Screen reference;
    auto published = kernel::MakeElement<TTestArea>();
    fill(*published, nullptr);
    fixtures::AddRing(*published->MakeHoles(), inner);
    reference.device->PolyPolygon(published.get());

    auto plain = fixtures::MakeRing(outer);
    auto asInteger = kernel::MakeElement<THolesAsInteger>();
    fill(*asInteger, &asInteger->holes);
    auto asText = kernel::MakeElement<THolesAsText>();
    fill(*asText, &asText->holes);
    auto noHoles = kernel::MakeElement<TTestArea>();
    fill(*noHoles, nullptr);
    Screen screen;
    // The areas with by-name holes come after ones that have none, and the text one comes twice:
    // after a class without the property and after a class that publishes it but has no holes
    // here. A "no holes" answer remembered from one class must not be applied to another.
    for (TEntity* area : {static_cast<TEntity*>(plain.get()), static_cast<TEntity*>(asInteger.get()),
                          static_cast<TEntity*>(plain.get()), static_cast<TEntity*>(asText.get()),
                          static_cast<TEntity*>(noHoles.get()), static_cast<TEntity*>(asText.get())})
    {
        screen.device->PolyPolygon(area);
        if (area == asInteger.get() || area == asText.get())
            EXPECT_EQ(screen.Drawn(), reference.Drawn()) << area->ClassType().name;
        else
            EXPECT_NE(screen.Drawn(), reference.Drawn()) << area->ClassType().name;
        // The white rectangle reaches one unit beyond each side so that no edge pixel survives.
        // The check after it aborts the test, because leftover ink would spoil the later
        // comparisons, and the brush must be black again before the next area is drawn.
        screen.device->SetBrush({graphics::clWhite, graphics::BrushStyle::bsSolid});
        screen.device->FillRect({-1, -1, Screen::kWidth + 1, Screen::kHeight + 1});
        ASSERT_EQ(screen.Drawn(), Blank());
        screen.device->SetBrush({graphics::clBlack, graphics::BrushStyle::bsSolid});
    }
}

TEST(TCanvasDevice, PublishedHolesAreReadForEachAreaOfAClass)
{
    // One device draws areas of one class with holes, without, with their holes freed, and of a class whose
    // holes cannot be read, in turn: each is drawn with exactly its own holes.
    const std::initializer_list<TDoubleCoord> outer = {Screen::At(1, 1), Screen::At(15, 1), Screen::At(15, 11),
                                                       Screen::At(1, 11)};
    const std::initializer_list<TDoubleCoord> inner = {Screen::At(5, 4), Screen::At(10, 4), Screen::At(10, 8),
                                                       Screen::At(5, 8)};
    const auto fill = [&](TRectEntity& area) {
        for (TDoubleCoord point : outer)
            area.AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    };
    auto withHoles = kernel::MakeElement<TTestArea>();
    fill(*withHoles);
    fixtures::AddRing(*withHoles->MakeHoles(), inner);
    auto withoutHoles = kernel::MakeElement<TTestArea>();
    fill(*withoutHoles);
    auto holesFreed = kernel::MakeElement<TTestArea>();
    fill(*holesFreed);
    fixtures::AddRing(*holesFreed->MakeHoles(), inner);
    auto failing = kernel::MakeElement<THolesThatFail>();
    fill(*failing);

    Screen pierced;
    pierced.device->PolyPolygon(withHoles.get());
    Screen whole;
    auto ring = fixtures::MakeRing(outer);
    whole.device->Polygon(ring.get());
    // The checks below tell "drawn with holes" from "drawn without" by these two pictures, so they
    // mean nothing unless the pictures differ.
    ASSERT_NE(pierced.Drawn(), whole.Drawn());

    Screen screen;
    // Draws on the one shared device, compares with a finished reference, then wipes the bitmap
    // and restores the black brush, so that the calls can follow one another in sequence.
    const auto draws = [&](TEntity& area, const Screen& expected, const char* what) {
        screen.device->PolyPolygon(&area);
        EXPECT_EQ(screen.Drawn(), expected.Drawn()) << what;
        screen.device->SetBrush({graphics::clWhite, graphics::BrushStyle::bsSolid});
        screen.device->FillRect({-1, -1, Screen::kWidth + 1, Screen::kHeight + 1});
        screen.device->SetBrush({graphics::clBlack, graphics::BrushStyle::bsSolid});
    };
    draws(*withHoles, pierced, "with holes");
    draws(*withoutHoles, whole, "without holes");
    draws(*holesFreed, pierced, "with holes of its own");
    // This area has just been drawn with its holes, so a holes pointer kept from that draw would
    // now be stale; the property has to be read again at each draw.
    holesFreed->SetHoles(nullptr);
    draws(*holesFreed, whole, "its holes freed");
    // The getter throws, yet PolyPolygon does not pass the exception on: it draws the outer ring
    // whole, as for an area that has no holes.
    draws(*failing, whole, "holes that cannot be read");
    draws(*withHoles, pierced, "with holes, after the others");
}

TEST(TCanvasDevice, PrepareForPolyPolygonClipsAndDropsVanishedHoles)
{
    Screen screen;
    auto area = kernel::MakeElement<TTestArea>();
    for (TDoubleCoord point : {Screen::At(1, 1), Screen::At(15, 1), Screen::At(15, 11), Screen::At(1, 11)})
        area->AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    TEntity* holes = area->MakeHoles();
    fixtures::AddRing(*holes, {Screen::At(5, 4), Screen::At(10, 4), Screen::At(10, 8)});
    fixtures::AddRing(*holes, {Screen::At(50, 4), Screen::At(60, 4), Screen::At(60, 8)}); // off the page
    holes->AddElement(kernel::NewElement<TOwnerEntity>());                                // no ring at all

    std::vector<TPoint> points;
    std::vector<std::int32_t> counts;
    // The rings lie end to end in points, the outer one first, and counts gives the length of
    // each: indices 0 to 3 are the outer ring, 4 to 6 the first hole. The hole off the page and
    // the entity without coordinates add no entry, not even a count of 0.
    screen.device->PrepareForPolyPolygon(area.get(), points, counts);
    // Rings inside the window come through point for point, not closed.
    ASSERT_EQ(counts, (std::vector<std::int32_t>{4, 3}));
    ASSERT_EQ(points.size(), 7u);
    EXPECT_EQ(points[0].X, 1);
    EXPECT_EQ(points[0].Y, 1);
    EXPECT_EQ(points[3].X, 1);
    EXPECT_EQ(points[3].Y, 11);
    EXPECT_EQ(points[4].X, 5);
    EXPECT_EQ(points[6].Y, 8);

    // An outer ring off the page gives nothing at all.
    auto away = kernel::MakeElement<TTestArea>();
    for (TDoubleCoord point : {Screen::At(100, 1), Screen::At(115, 1), Screen::At(115, 11)})
        away->AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    fixtures::AddRing(*away->MakeHoles(), {Screen::At(5, 4), Screen::At(10, 4), Screen::At(10, 8)});
    // Both vectors still hold the rings of the previous call, so the call must empty them as well.
    // The hole lies on the page but is not returned, since without an outer ring there is nothing
    // for it to pierce.
    screen.device->PrepareForPolyPolygon(away.get(), points, counts);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(counts.empty());
    // An outer ring that crosses the page edge is closed by the clipper.
    auto crossing = fixtures::MakeRing({Screen::At(-5, 1), Screen::At(10, 1), Screen::At(10, 10)});
    screen.device->PrepareForPolyPolygon(crossing.get(), points, counts);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(points.front().X, points.back().X);
    EXPECT_EQ(points.front().Y, points.back().Y);
}

TEST(TCanvasDevice, MoreThanTenThousandAndOneRingsRaiseARangeError)
{
    Screen screen;
    auto area = kernel::MakeElement<TTestArea>();
    for (TDoubleCoord point : {Screen::At(0, 0), Screen::At(19, 0), Screen::At(19, 15)})
        area->AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    TEntity* holes = area->MakeHoles();
    // One fewer than the limit because the outer ring counts too: these holes and the outer ring
    // together reach it exactly, which is still allowed.
    for (int i = 0; i < TCanvasDevice::kMaxPolygonRings - 1; ++i)
        fixtures::AddRing(*holes, {Screen::At(10, 2), Screen::At(12, 2), Screen::At(12, 4)});
    std::vector<TPoint> points;
    std::vector<std::int32_t> counts;
    screen.device->PrepareForPolyPolygon(area.get(), points, counts);
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(TCanvasDevice::kMaxPolygonRings));

    fixtures::AddRing(*holes, {Screen::At(10, 2), Screen::At(12, 2), Screen::At(12, 4)});
    EXPECT_THROW(screen.device->PrepareForPolyPolygon(area.get(), points, counts), ERangeError);
    // The points gathered before the limit was passed are not left behind for the caller.
    // PolyPolygon lets the same exception through to its own caller.
    EXPECT_TRUE(points.empty());
    EXPECT_THROW(screen.device->PolyPolygon(area.get()), ERangeError);
}

TEST(TCanvasDevice, OnlyRectangleEntitiesAreDrawn)
{
    Screen screen;
    // Holds coordinates that would draw a triangle if it were a TRectEntity. The device skips it
    // without an error, as it does a null entity.
    auto plain = kernel::MakeElement<TOwnerEntity>();
    for (TDoubleCoord point : {Screen::At(2, 2), Screen::At(9, 3), Screen::At(5, 9)})
        plain->AddElement(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    screen.device->Polygon(plain.get());
    screen.device->Polyline(plain.get());
    screen.device->PolyPolygon(plain.get());
    screen.device->Polygon(nullptr);
    EXPECT_EQ(screen.Drawn(), Blank());
}

// --- Polylines ---

TEST(TCanvasDevice, PolylineOfOnePixelIsNotDrawn)
{
    Screen screen;
    // Both points round to pixel (5, 5). With the repeat dropped a single point remains, too few
    // for a line, and not even a dot is painted.
    auto line = fixtures::MakeRing({Screen::At(5.1, 5.1), Screen::At(4.9, 4.8)});
    screen.device->Polyline(line.get());
    EXPECT_EQ(screen.Drawn(), Blank());
}

TEST(TCanvasDevice, PolylineIsCutAsALineAtTheWindow)
{
    // An L leaving the page at the top and on the right: only its own edges are drawn, no edge along the window
    // and no segment closing it.
    Screen screen;
    auto line = fixtures::MakeRing(
        {Screen::At(3, -10), Screen::At(3, 5), Screen::At(40, 5), Screen::At(40, 12), Screen::At(10, 12)});
    screen.device->Polyline(line.get());
    // Two separate runs remain: down column 3 and along row 5 to the edge, then back in along row
    // 12. The segment at column 40 is wholly outside. Treated as a ring, the line would also show
    // edges along the page border and a slanted one from (10, 12) back to the start.
    Rows expected = Blank();
    for (int row = 0; row < 5; ++row)
        expected[row][3] = '#';
    expected[5] = "...#################";
    expected[12] = "..........##########";
    EXPECT_EQ(screen.Drawn(), expected);
}

TEST(TCanvasDevice, PolylineTurnsLikeEveryOtherGeometry)
{
    // The same line once turned by the device and once turned beforehand through TransformIn.
    const double angle = 0.5;
    Screen turned;
    SetRotation(*turned.device, angle, Screen::At(10, 8));
    auto line = fixtures::MakeRing({Screen::At(4, 4), Screen::At(14, 6), Screen::At(8, 12)});
    turned.device->Polyline(line.get());

    auto preturned = kernel::MakeElement<TRectEntity>();
    for (TDoubleCoord point : {Screen::At(4, 4), Screen::At(14, 6), Screen::At(8, 12)})
    {
        // Writes the turned position back into its arguments. The loop variable is a copy, so the
        // list itself is not changed.
        turned.device->TransformIn(point.X, point.Y);
        preturned->AddAndUpdateRect(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    }
    Screen level;
    level.device->Polyline(preturned.get());
    EXPECT_EQ(turned.Drawn(), level.Drawn());
    // Shows that the angle has a visible effect; if it were ignored everywhere, the comparison
    // above would pass too.
    Screen unturned;
    unturned.device->Polyline(line.get());
    EXPECT_NE(turned.Drawn(), unturned.Drawn());
}

// --- Buffers ---

TEST(TCanvasDevice, FillBufferClampsAndDropsRepeatedPoints)
{
    Screen screen;
    auto ring = kernel::MakeElement<TOwnerEntity>(); // any entity will do
    // The second and third points round to the same pixel, so one is dropped. The far coordinates
    // are clamped to ±32000: column −100000 becomes −32000 and row 1e9 becomes 32000.
    for (TDoubleCoord point : {Screen::At(-100000, 3), Screen::At(5, 5), Screen::At(5.2, 4.9), Screen::At(7, 1e9)})
        ring->AddElement(kernel::NewElement<T2DCoordinate>(point.X, point.Y));
    ring->AddElement(kernel::NewElement<TOwnerEntity>());
    std::unique_ptr<TPoint[]> buffer;
    std::size_t size = 0;
    int count = -1;
    screen.device->FillBuffer(ring.get(), buffer, size, count);
    ASSERT_NE(buffer, nullptr);
    // The size counts all five children at 8 bytes each, including the repeat and the child that
    // is no coordinate. Only the first count entries are points, so the size must not be used to
    // work out how many there are.
    EXPECT_EQ(size, 5u * 8u);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(buffer[0].X, -32000);
    EXPECT_EQ(buffer[0].Y, 3);
    EXPECT_EQ(buffer[1].X, 5);
    EXPECT_EQ(buffer[2].X, 7);
    EXPECT_EQ(buffer[2].Y, 32000);
}

TEST(TCanvasDevice, FillBufferHasALimitThatDrawingDoesNot)
{
    // Beyond 2,500,000 bytes FillBuffer makes no buffer; the device still draws the ring.
    Screen screen;
    auto ring = kernel::MakeElement<TRectEntity>();
    // One child over the limit: 2,500,000 / 8 = 312,500, plus 1. The points run round the corners
    // of one triangle, so no two neighbours share a pixel and none is dropped as a repeat.
    const int children = static_cast<int>(TCanvasDevice::kMaxFillBufferSize / 8) + 1;
    for (int i = 0; i < children; ++i)
        ring->AddElement(kernel::NewElement<T2DCoordinate>(i % 3 == 0 ? 2.0 : 15.0, i % 3 == 1 ? 2.0 : 12.0));
    ring->Update();
    std::unique_ptr<TPoint[]> buffer;
    std::size_t size = 0;
    int count = -1;
    screen.device->FillBuffer(ring.get(), buffer, size, count);
    EXPECT_EQ(buffer, nullptr);
    // The size that would have been needed, 312,501 × 8 = 2,500,008 bytes, is reported even though
    // no buffer was made. Callers have to test the pointer or the count.
    EXPECT_EQ(size, static_cast<std::size_t>(children) * 8u);
    EXPECT_EQ(count, 0);

    screen.device->Polygon(ring.get());
    EXPECT_NE(screen.Drawn(), Blank());

    // With one child fewer the ring needs exactly 2,500,000 bytes, which is still accepted, so the
    // limit itself is allowed.
    ring->FreeElementIndex(0);
    screen.device->FillBuffer(ring.get(), buffer, size, count);
    EXPECT_NE(buffer, nullptr);
    EXPECT_EQ(count, children - 1);
}

// --- Clearing, rectangles and pixels ---

TEST(TCanvasDevice, ClearFillsWithThePageColour)
{
    Screen screen;
    screen.device->GetPage()->SetColor(kRed);
    // Clear must paint in spite of this style. It sets the brush to the page colour and solid and
    // leaves it so, and code that draws after it has to set its own brush again.
    screen.device->SetBrush({graphics::clBlack, graphics::BrushStyle::bsClear});
    screen.device->Clear();
    EXPECT_EQ(fixtures::CountPixels(screen.bitmap.GetImage(), kRed), Screen::kWidth * Screen::kHeight);
    EXPECT_EQ(screen.device->GetBrush()->color, kRed);
    EXPECT_EQ(screen.device->GetBrush()->style, graphics::BrushStyle::bsSolid);

    // With ClipOn only the clip region.
    screen.device->GetPage()->SetColor(graphics::clWhite);
    screen.ClipTo({2, 3, 6, 5});
    screen.device->Reset();
    // The region's right column 6 and bottom row 5 are left out, so 4 × 2 pixels turn white and
    // the rest keep the red of the first clearing.
    EXPECT_EQ(fixtures::CountPixels(screen.bitmap.GetImage(), graphics::clWhite), 4 * 2);
}

TEST(TCanvasDevice, RectanglesArePlacedAtTheirPagePixels)
{
    Screen screen;
    // The smaller model y comes first in the rectangle but is the lower edge on the page: y from
    // 12 to 15 means rows 1 to 4, with row 4 left out just as column 6 is.
    screen.device->FillRect({2, Screen::kHeight - 4.0, 6, Screen::kHeight - 1.0}); // pixels 2..5, rows 1..3
    screen.device->SetBrush({graphics::clBlack, graphics::BrushStyle::bsSolid});
    screen.device->FrameRect({8, Screen::kHeight - 5.0, 12, Screen::kHeight - 1.0});
    screen.device->SetBrush({graphics::clBlack, graphics::BrushStyle::bsClear});
    // Takes the upper edge before the lower one, in the opposite order to the two rectangles
    // above. With the clear brush only the outline appears, on columns 14 to 18 and rows 1 to 4.
    screen.device->Rectangle(14, Screen::kHeight - 1.0, 19, Screen::kHeight - 5.0);
    Rows expected = Blank();
    expected[1] = "..####..####..#####.";
    expected[2] = "..####..#..#..#...#.";
    expected[3] = "..####..#..#..#...#.";
    expected[4] = "........####..#####.";
    EXPECT_EQ(screen.Drawn(), expected);
}

TEST(TCanvasDevice, PixelsAreReadAndWrittenAtModelPoints)
{
    Screen screen;
    const TDoubleCoord at = Screen::At(4, 7);
    screen.device->SetPixel(at.X, at.Y, kRed);
    EXPECT_EQ(screen.device->GetPixel(at.X, at.Y), kRed);
    EXPECT_EQ(screen.device->GetPixel(at.X + 1, at.Y), graphics::clWhite);
    EXPECT_EQ(fixtures::CountPixels(screen.bitmap.GetImage(), kRed), 1);
    // A point off the bitmap answers with a value of its own instead of a colour, so callers must
    // compare with it before using the result.
    EXPECT_EQ(screen.device->GetPixel(-50, at.Y), device::Canvas::kInvalidColor);
    screen.device->SetPixel(-50, at.Y, kRed); // outside: nothing
    EXPECT_EQ(fixtures::CountPixels(screen.bitmap.GetImage(), kRed), 1);
}

// --- Texts ---

TEST(TCanvasDevice, SetTextOrientationSetsTheEscapementInTenthsOfADegree)
{
    Screen screen;
    screen.device->SetTextOrientation(90.0);
    EXPECT_EQ(screen.bitmap.GetCanvas().GetEscapement(), 900);
    EXPECT_EQ(screen.device->GetTextOrientation(), 90.0);
    screen.device->SetTextOrientation(12.25); // 122.5 rounds to even
    EXPECT_EQ(screen.bitmap.GetCanvas().GetEscapement(), 122);
    // A new font starts level again.
    screen.device->SetFont(graphics::Font{});
    EXPECT_EQ(screen.bitmap.GetCanvas().GetEscapement(), 0);
}

TEST(TCanvasDevice, TextOutLeavesTheBackgroundTransparentAndTurns)
{
    // Has to run before the font is used, since drawing and measuring text rely on the GUI
    // application object being there.
    fixtures::EnsureGuiApplication();
    device::Bitmap bitmap(120, 120);
    auto device = kernel::MakeElement<TCanvasDevice>();
    device->SetCanvas(&bitmap.GetCanvas());
    device->GetProjection()->ChangeProjection({60.0, 60.0}, device->GetPage()->GetHRes(), device->GetPage());
    device->SetBrush({kRed, graphics::BrushStyle::bsSolid});
    graphics::Font font;
    font.height = -16;
    device->SetFont(font);

    // The view is centred on (60, 60) of a 120 × 120 page, so this model point is column 10, row
    // 120 − 100 = 20. The text lies right of and below it, so the point is its upper left corner.
    device->TextOut(10.0, 100.0, "WWWW");
    EXPECT_EQ(device->GetBrush()->style, graphics::BrushStyle::bsClear);
    EXPECT_EQ(fixtures::CountPixels(bitmap.GetImage(), kRed), 0);
    const TRect level = fixtures::InkBounds(bitmap.GetImage());
    // Makes sure there is ink before its extent is measured; the comparisons that follow mean
    // nothing on an empty bitmap.
    ASSERT_LE(level.Left, level.Right);
    EXPECT_GE(level.Left, 10);
    EXPECT_GE(level.Top, 20);
    EXPECT_GT(level.Right - level.Left, level.Bottom - level.Top);
    EXPECT_GT(device->TextWidth("WWWW"), device->TextWidth("W"));
    EXPECT_GT(device->TextHeight("W"), 0);
    // The width in pixels times the larger of the projection's factors, that is, in model units.
    // In this view a pixel is one unit, so both widths agree.
    EXPECT_DOUBLE_EQ(device->TextModelWidth("WWWW"),
                     device->TextWidth("WWWW") * device->GetProjection()->GetFactorMax());

    // Turned by 90 degrees the text runs upward from its point.
    device::Bitmap turned(120, 120);
    device->SetCanvas(&turned.GetCanvas());
    // Set after the canvas is exchanged, because the escapement is kept by the canvas: a value set
    // on the first bitmap's canvas would not turn text on this one.
    device->SetTextOrientation(90.0);
    device->TextOutDevice(50, 100, "WWWW");
    const TRect up = fixtures::InkBounds(turned.GetImage());
    ASSERT_LE(up.Left, up.Right);
    EXPECT_LT(up.Right - up.Left, up.Bottom - up.Top);
    EXPECT_LE(up.Bottom, 100);
    EXPECT_GE(up.Left, 50);
}

// --- Pictures ---

TEST(TCanvasDevice, PicturesAreDrawnAndStretchedAtPagePixels)
{
    Screen screen;
    device::Bitmap picture(2, 2);
    picture.GetCanvas().GetBrush().color = kRed;
    // The picture is one colour throughout, so the counts below show the size of the area drawn
    // to, not which part of the picture was taken.
    picture.GetCanvas().FillRect({0, 0, 2, 2});

    const TDoubleCoord at = Screen::At(3, 4);
    screen.device->Draw(at.X, at.Y, &picture);
    // Here and below the count is a running total. The four target areas are kept apart, since an
    // overlap would make it fall short: 4 + 18 + 16 + 4 = 42 in the end.
    EXPECT_EQ(fixtures::CountPixels(screen.bitmap.GetImage(), kRed), 4);
    EXPECT_EQ(screen.device->GetPixel(at.X, at.Y), kRed);

    screen.device->StretchDraw(Screen::At(10, 2).X, Screen::At(10, 2).Y, 6, 3, 0, 0, 1, 1, &picture);
    EXPECT_EQ(fixtures::CountPixels(screen.bitmap.GetImage(), kRed), 4 + 6 * 3);
    screen.device->StretchDrawDevice(0, 10, 4, 4, 0, 0, 0, 0, &picture);
    EXPECT_EQ(fixtures::CountPixels(screen.bitmap.GetImage(), kRed), 4 + 6 * 3 + 16);
    screen.device->DrawDevice(18, 14, &picture);
    EXPECT_EQ(fixtures::CountPixels(screen.bitmap.GetImage(), kRed), 4 + 6 * 3 + 16 + 4);

    // A bitmap drawn onto itself.
    screen.device->DrawDevice(1, 0, &screen.bitmap);
    // Source and target overlap, shifted by one column. The 2 red pixels in column 19 drop off the
    // edge, while the 4 in column 0 stay and are also copied to column 1, which gives 42 − 2 + 4 =
    // 44.
    EXPECT_GT(fixtures::CountPixels(screen.bitmap.GetImage(), kRed), 4 + 6 * 3 + 16 + 4);
}
