/*
 * Compares tiled drawing with drawing in one piece, and checks the memory figures that decide how
 * a page is cut up. The tests for strips and grids build a world whose register may hold a memory
 * limit, then give the tile device a target; that call reads the limit and lays out the tiles.
 * Each tile is drawn, copied to the target by Close and left by NextTile. One scene, fixed in
 * model coordinates by a reference projection, goes through both routes, and the resulting images
 * are compared pixel by pixel. The last tests exercise the 24-bit bitmap and its blending
 * directly.
 */
#include "CanvasFixtures.h"
#include "PrintFixtures.h"

#include "device/Bitmap.h"
#include "device/Canvas.h"
#include "device/DevicePackage.h"
#include "device/QtDrawing.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/TPrintDevice.h"
#include "device/TTileDevice.h"
#include "device/T_Page.h"
#include "device/TileBitmap.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/TStringListElement.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TWorld.h"
#include "platform/Exceptions.h"
#include "platform/Memory.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using graphics::clBlack;
using graphics::clWhite;

// Colours hold red in the lowest byte and blue in the third, the reverse of Qt's QRgb, so image
// pixels pass through FromQRgb before they are compared with these constants.
constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kGreen = 0x00FF00;
constexpr graphics::Color kBlue = 0xFF0000;

/**
 * The program's world for one test, with "MEMORY_TILE" in the system register's "RASTER" list when a value is
 * given, and a recording main tool (status texts and protocol lines arrive there).
 */
class ScopedTileWorld
{
public:
    // Assigns the global World without looking at an earlier one, so two of these objects must not
    // be alive at once. The register value has to be in place before a tile device gets its
    // target, because SetDevice is where the limit takes effect.
    explicit ScopedTileWorld(std::optional<std::int32_t> memoryTile = std::nullopt)
    {
        Device_Initialize();
        World = kernel::NewElement<TWorld>();
        if (memoryTile)
        {
            auto* raster = kernel::NewElement<TStringListElement>();
            raster->SetName("RASTER");
            raster->SetIntegerByName("MEMORY_TILE", *memoryTile);
            World->GetSystemRegister()->AddElement(raster);
        }
        m_recorder = std::make_unique<testsupport::ScopedRecordingMainTool>();
    }
    // Tears down in the reverse order of the constructor: the recorder goes while the world it was
    // installed in still exists.
    ~ScopedTileWorld()
    {
        m_recorder.reset();
        kernel::Free(World);
    }
    ScopedTileWorld(const ScopedTileWorld&) = delete;
    ScopedTileWorld& operator=(const ScopedTileWorld&) = delete;

    TRecordingMainTool& Recorder() { return **m_recorder; }

    /// The texts that arrived with `code`.
    std::vector<std::string> Texts(int code)
    {
        // Collected by value in order of arrival, so a test that compares the whole vector also
        // fails on a repeated message.
        std::vector<std::string> texts;
        for (const TRecordingMainTool::Record& record : Recorder().Records())
            if (record.code == code)
                texts.push_back(record.text);
        return texts;
    }

private:
    std::unique_ptr<testsupport::ScopedRecordingMainTool> m_recorder;
};

/// A recording device with a page of that size (96 pixels per inch) and a projection at 1 : 1000.
kernel::ElementPtr<TRecordingDevice> RecordingTarget(std::int32_t width, std::int32_t height)
{
    // The order of the calls counts: the surface gets its size before the page is set up, and the
    // projection is given that page last.
    auto target = kernel::MakeElement<TRecordingDevice>();
    target->SetSurface(width, height);
    target->SetupPage(nullptr);
    target->GetProjection()->ChangeProjection({5000.0, 8000.0}, 1000.0, target->GetPage());
    return target;
}

/** A bitmap device on a white bitmap of its own, viewing the model at 1 : 2000 around (1000, 2000). */
struct BitmapTarget
{
    BitmapTarget(std::int32_t width, std::int32_t height) : bitmap(width, height)
    {
        device->SetBitmap(&bitmap);
        // The page colour differs from the white of a fresh bitmap, so a strip or tile that never
        // reaches the target stands out in the comparison even where the scene draws nothing.
        device->GetPage()->SetColor(0xF0F0F0);
        device->GetProjection()->ChangeProjection({1000.0, 2000.0}, 2000.0, device->GetPage());
    }
    const QImage& Image() const { return bitmap.GetImage(); }

    device::Bitmap bitmap; ///< declared first: the device lets go of it before it goes
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
};

/// Rows of pixels in which two images differ, as "row: first column" texts (at most a few).
std::vector<std::string> Differences(const QImage& expected, const QImage& actual)
{
    std::vector<std::string> rows;
    if (expected.size() != actual.size())
        return {"sizes differ"};
    // Both sides are brought to four bytes a pixel first, which lets a 24-bit image be compared
    // with any other and makes width × 4 the full length of a row for memcmp.
    const QImage a = expected.convertToFormat(QImage::Format_RGB32);
    const QImage b = actual.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height() && rows.size() < 5; ++y)
    {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<std::size_t>(a.width()) * 4) == 0)
            continue;
        int x = 0;
        // There is no bound on x: the search relies on memcmp having just found a difference in
        // this row.
        while (a.pixel(x, y) == b.pixel(x, y))
            ++x;
        rows.push_back(std::to_string(y) + ": " + std::to_string(x));
    }
    return rows;
}

/**
 * Where two images differ in runs of pixels, as "row: column" texts (at most a few). Lone differing pixels (no
 * differing neighbour) are let through, up to a few: Qt may gain or lose the end pixel of a one-pixel outline where
 * it clips the outline at a bitmap's edge. A missing, doubled or shifted row or column differs in runs.
 */
std::vector<std::string> SeamFaults(const QImage& expected, const QImage& actual)
{
    if (expected.size() != actual.size())
        return {"sizes differ"};
    const QImage a = expected.convertToFormat(QImage::Format_RGB32);
    const QImage b = actual.convertToFormat(QImage::Format_RGB32);
    // Positions outside the image count as equal, so the neighbour search below can step over the
    // edges without checks of its own.
    const auto differs = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < a.width() && y < a.height() && a.pixel(x, y) != b.pixel(x, y);
    };
    std::vector<std::string> faults;
    int lone = 0;
    for (int y = 0; y < a.height() && faults.size() < 5; ++y)
        for (int x = 0; x < a.width() && faults.size() < 5; ++x)
        {
            if (!differs(x, y))
                continue;
            // Looks at all eight surrounding pixels. If (10, 4) and (11, 4) both differ, each is
            // the other's neighbour and the result is "4: 10" and "4: 11"; if only (10, 4)
            // differs, it just raises the lone count.
            bool neighbour = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    neighbour = neighbour || ((dx != 0 || dy != 0) && differs(x + dx, y + dy));
            if (neighbour)
                faults.push_back(std::to_string(y) + ": " + std::to_string(x));
            else
                ++lone;
        }
    // Eight lone pixels pass and nine fail. The count may be incomplete when the scan stopped at
    // five faults, but the result is not empty then anyway.
    if (lone > 8)
        faults.push_back(std::to_string(lone) + " lone pixels");
    return faults;
}

/**
 * A model drawn the same on every device: shapes placed by the pixels of a reference projection (off the pixel
 * corner, so no coordinate falls on a rounding edge, and past the middle of a row, so a projection half a row off
 * rounds elsewhere), crossing many rows and columns. Fills and
 * outlines, rings cut by the page's edge, one-pixel lines along rows, columns and at 45° (other slopes Qt may
 * clip a pixel apart at a tile's edge), a wide line, a pixel and a transparent layer; or, for a turned view,
 * rings of any slope and wide lines.
 */
class Scene
{
public:
    explicit Scene(const TPageProjection& reference) : m_reference(reference) {}

    TDoubleCoord At(double column, double row) const
    {
        // Row 120 becomes 120.7, which rounds to 121; a projection half a row off would see 120.2
        // and round to 120, so the error shows as a shifted row. The same model point is given to
        // every device, whatever tile it is drawing.
        return {m_reference.GetModelX(column + 0.25), m_reference.GetModelY(row + 0.7)};
    }

    void Draw(TDevice& device, bool transparentLayer) const
    {
        // Paints the page background and so wipes what the previous tile left in the bitmap; each
        // pass over a tile has to begin with it.
        device.Reset();
        device.SetPen({clBlack, 1});
        device.SetBrush({kRed, graphics::BrushStyle::bsSolid});
        const TDoubleCoord a = At(40, 120);
        const TDoubleCoord b = At(700, 610);
        // Model Y grows upwards while rows grow downwards, so b, with the larger row, supplies the
        // lower Y and a the upper one. The same swap appears in the layer's rectangle below.
        device.FillRect({a.X, b.Y, b.X, a.Y});
        device.SetBrush({kGreen, graphics::BrushStyle::bsSolid});
        device.SetPen({kBlue, 1});
        const TDoubleCoord c = At(300, 200);
        const TDoubleCoord d = At(900, 760);
        device.Rectangle(c.X, c.Y, d.X, d.Y);

        // A diamond: 45° edges are cut by tile borders at whole pixels.
        kernel::ElementPtr<TRectEntity> diamond =
            fixtures::MakeRing({At(500, 100), At(900, 500), At(500, 900), At(100, 500), At(500, 100)});
        device.SetBrush({0x00FFFF, graphics::BrushStyle::bsSolid});
        device.SetPen({0x800080, 1});
        device.Polygon(diamond.get());

        kernel::ElementPtr<TRectEntity> path = fixtures::MakeRing({At(20, 20), At(20, 980), At(960, 980), At(960, 30)});
        device.SetPen({0x008000, 1});
        device.Polyline(path.get());

        // A ring beyond the page's left and top edges: clipped there, as on the target.
        kernel::ElementPtr<TRectEntity> corner =
            fixtures::MakeRing({At(-50, -80), At(270, 240), At(-30, 540), At(-50, -80)});
        // Only the brush changes here; the outline keeps the one-pixel pen set for the polyline
        // above.
        device.SetBrush({0x808000, graphics::BrushStyle::bsSolid});
        device.Polygon(corner.get());

        device.SetPen({clBlack, 1});
        Line(device, At(10, 250), At(990, 250)); // along a row
        Line(device, At(777, 5), At(777, 990));  // across every seam
        Line(device, At(50, 400), At(550, 900)); // 45°
        device.SetPen({0x0080FF, 7});
        Line(device, At(620, 30), At(620, 970)); // wide, round ends
        device.SetPixel(At(333, 501).X, At(333, 501).Y, kBlue);

        if (transparentLayer)
        {
            // Everything up to TransparencyEnd goes to the layer. The rectangle spans columns 150
            // to 850 and rows 60 to 940, so on a 999 × 997 page cut near 500 it touches all four
            // tiles and each of them has to blend its own share.
            device.TransparencyBegin(30);
            device.SetBrush({kBlue, graphics::BrushStyle::bsSolid});
            const TDoubleCoord e = At(150, 60);
            const TDoubleCoord f = At(850, 940);
            device.FillRect({e.X, f.Y, f.X, e.Y});
            device.TransparencyEnd();
        }
    }

    /// For a turned view: filled rings of any slope without outlines, and wide lines.
    void DrawTurned(TDevice& device) const
    {
        device.Reset();
        // The clear pen suppresses the outlines, whose sloping one-pixel edges could differ at a
        // seam; this is what allows the turned view to be compared without tolerance.
        device.SetPen({clBlack, 1, graphics::PenStyle::psClear});
        device.SetBrush({kRed, graphics::BrushStyle::bsSolid});
        kernel::ElementPtr<TRectEntity> ring =
            fixtures::MakeRing({At(100, 90), At(1900, 200), At(1300, 950), At(60, 700), At(100, 90)});
        device.Polygon(ring.get());
        device.SetBrush({kGreen, graphics::BrushStyle::bsSolid});
        kernel::ElementPtr<TRectEntity> sliver =
            fixtures::MakeRing({At(400, 10), At(470, 990), At(430, 995), At(400, 10)});
        device.Polygon(sliver.get());
        device.SetPen({kBlue, 9});
        Line(device, At(1500, 20), At(900, 980));
    }

private:
    static void Line(TDevice& device, const TDoubleCoord& from, const TDoubleCoord& to)
    {
        device.MoveTo(from.X, from.Y);
        device.LineTo(to.X, to.Y);
    }

    // Held by reference and read at every At call: the projection must outlive the scene, and it
    // must have its final centre, scale and angle before the first drawing.
    const TPageProjection& m_reference;
};

/// The driver's loop: each tile cleared, drawn, copied, until the last.
int DrawTiled(TTileDevice& tiles, TDevice& target, const std::function<void(TDevice&)>& draw)
{
    tiles.SetDevice(&target);
    int drawn = 0;
    // GetLastTile turns true only after NextTile has moved past the final tile, not while that
    // tile is current, so a page of one tile still gets one pass. Close must come before NextTile,
    // since it copies the current tile to the target at the current position.
    while (!tiles.GetLastTile())
    {
        draw(tiles);
        tiles.Close();
        tiles.NextTile();
        ++drawn;
    }
    return drawn;
}

// Yields null when there is no bitmap, as after the last strip, or when it is of another class;
// callers that go on to use the result assert on it first.
device::TileBitmap* TileBitmapOf(const TTileDevice& tiles)
{
    return dynamic_cast<device::TileBitmap*>(tiles.GetBitmap());
}

} // namespace

// --- The memory budget ---

TEST(TTileDevice, MemoryBudgetFollowsRegisterAndMemory)
{
    // Far above any budget in the table, so with these figures only the register value decides.
    // The later variants each lower one figure of the one they are copied from, which isolates its
    // effect.
    platform::MemoryStatus plenty;
    plenty.totalVirtual = plenty.availVirtual = std::uint64_t{1} << 40;
    plenty.totalPageFile = plenty.availPageFile = std::uint64_t{1} << 34;
    platform::MemoryStatus lowVirtual = plenty;
    lowVirtual.availVirtual = 7000000;
    platform::MemoryStatus tight = plenty;
    tight.availVirtual = 1500000;
    platform::MemoryStatus noRoom = tight;
    // Differs from the tight case only in the page file. With 1,500,000 bytes of virtual memory
    // both fall below the minimum of 2,000,000; ample page file lifts the budget to that minimum,
    // whereas 2,000,000 bytes of it do not suffice and the result is critical with a budget of 0.
    noRoom.availPageFile = 2000000;
    const platform::MemoryStatus unread; // /proc could not be read

    struct Row
    {
        const char* name;
        std::int32_t memoryTile;
        platform::MemoryStatus status;
        std::int64_t budget;
        bool critical;
    };
    const Row rows[] = {
        {"default", 0, plenty, 20000000, false},
        {"register_value", 5000000, plenty, 5000000, false},
        {"register_above_default", 90000000, plenty, 90000000, false},
        {"small_value_raised", 100, plenty, 2000000, false},
        {"virtual_memory_bounds", 0, lowVirtual, 7000000, false},
        {"low_memory_raised_by_page_file", 0, tight, 2000000, false},
        {"critically_low", 0, noRoom, 0, true},
        {"unread_figures_bound_nothing", 0, unread, 20000000, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const device::TileMemory memory = device::TileMemoryFor(row.memoryTile, row.status);
        EXPECT_EQ(memory.budget, row.budget);
        EXPECT_EQ(memory.critical, row.critical);
    }
    // A negative value is refused, unlike a small positive one such as 100, which is raised to the
    // minimum.
    EXPECT_THROW(device::TileMemoryFor(-1, plenty), ERangeError);
}

// Odd sizes round up, so two halves always cover the whole: 9 gives 5, leaving 4 for the other
// part. Size 1 stays 1, so repeated halving never reaches an empty tile.
TEST(TTileDevice, HalvingKeepsTheUpperHalf)
{
    EXPECT_EQ(device::HalveSize(9), 5);
    EXPECT_EQ(device::HalveSize(5), 3);
    EXPECT_EQ(device::HalveSize(2), 1);
    EXPECT_EQ(device::HalveSize(1), 1);
}

// --- Strips ---

TEST(TTileDevice, StripsFitTheBudgetOfTheRegister)
{
    struct Row
    {
        const char* name;
        std::optional<std::int32_t> memoryTile;
        std::int32_t width;
        std::int32_t height;
        std::int32_t tiles;
        std::int32_t stripHeight;
    };
    // A row of 2000 pixels takes 6000 bytes, so 3000 rows need 18,000,000 and fit the default of
    // 20,000,000. With 5,000,000 the height is halved to 1500 (9,000,000) and then 750
    // (4,500,000). At 900,000 bytes a row, 9 rows go through 5 and 3 to 2 (1,800,000), which makes
    // five strips.
    const Row rows[] = {
        {"default_budget_one_strip", std::nullopt, 2000, 3000, 1, 3000},
        {"zero_is_absent", 0, 2000, 3000, 1, 3000},
        {"five_million_four_strips", 5000000, 2000, 3000, 4, 750},
        {"no_strip_below_the_page", 2000000, 300000, 9, 5, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ScopedTileWorld world(row.memoryTile);
        auto target = RecordingTarget(row.width, row.height);
        auto tiles = kernel::MakeElement<TTileDevice>();
        tiles->SetDevice(target.get());
        EXPECT_EQ(tiles->GetTilesCount(), row.tiles);
        ASSERT_NE(TileBitmapOf(*tiles), nullptr);
        EXPECT_EQ(tiles->GetBitmap()->GetWidth(), row.width);
        EXPECT_EQ(tiles->GetBitmap()->GetHeight(), row.stripHeight);
        // The budget is worked out again from the memory the machine has at this moment, so the
        // tile counts above also assume that enough of it is free.
        EXPECT_LE(TileBitmapOf(*tiles)->GetByteCount(),
                  device::TileMemoryFor(row.memoryTile.value_or(0), platform::ReadMemoryStatus()).budget);
        EXPECT_EQ(world.Texts(tm_StatusText),
                  std::vector<std::string>{"TILE... Počet dlaždic " + std::to_string(row.tiles)});
        EXPECT_FALSE(tiles->GetLastTile());
        EXPECT_EQ(tiles->GetPage()->GetHRes(), target->GetPage()->GetHRes());
    }
}

// Nine rows in strips of two leave one row over. The bitmap itself is shortened for it, so the
// final DrawDevice hands over a graphic of one row instead of reaching below the page.
TEST(TTileDevice, LastStripIsCutToThePage)
{
    ScopedTileWorld world(2000000);
    auto target = RecordingTarget(300000, 9);
    auto tiles = kernel::MakeElement<TTileDevice>();
    tiles->SetDevice(target.get());
    std::vector<std::pair<std::int32_t, std::int32_t>> strips; // DeviceY, height
    while (!tiles->GetLastTile())
    {
        // Position and height must be noted before NextTile, which moves to the next strip and
        // frees the bitmap after the last one.
        strips.emplace_back(tiles->GetDeviceY(), tiles->GetBitmap()->GetHeight());
        tiles->Close();
        tiles->NextTile();
    }
    EXPECT_EQ(strips, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 1}}));
    EXPECT_EQ(tiles->GetBitmap(), nullptr); // freed after the last strip
    EXPECT_EQ(target->LinesOf("DrawDevice"),
              (std::vector<std::string>{"DrawDevice(0, 0, graphic 300000x2)", "DrawDevice(0, 2, graphic 300000x2)",
                                        "DrawDevice(0, 4, graphic 300000x2)", "DrawDevice(0, 6, graphic 300000x2)",
                                        "DrawDevice(0, 8, graphic 300000x1)"}));
}

// The bad value is accepted by the register and by the device's constructor; the error appears
// when the target is set and the budget is calculated.
TEST(TTileDevice, NegativeMemoryTileIsARangeError)
{
    ScopedTileWorld world(-5);
    auto target = RecordingTarget(100, 100);
    auto tiles = kernel::MakeElement<TTileDevice>();
    EXPECT_THROW(tiles->SetDevice(target.get()), ERangeError);
}

// In both cases the device reports at once that no tile is left, so a driver loop runs zero times.
// Close and NextTile must still be harmless without a target.
TEST(TTileDevice, NoTargetOrEmptyPageGivesNoTiles)
{
    ScopedTileWorld world;
    auto tiles = kernel::MakeElement<TTileDevice>();
    tiles->SetDevice(nullptr);
    EXPECT_TRUE(tiles->GetLastTile());
    tiles->Close(); // nothing to copy, nowhere to copy it
    tiles->NextTile();
    EXPECT_TRUE(tiles->GetLastTile());

    auto empty = RecordingTarget(0, 0);
    tiles->SetDevice(empty.get());
    EXPECT_TRUE(tiles->GetLastTile());
    EXPECT_EQ(tiles->GetBitmap(), nullptr);
}

// At 6000 bytes a row, 1001 rows are halved to 501 (3,006,000 bytes) and 251 (1,506,000). Three
// full strips cover 753 rows and the fourth is cut to 248. An odd height puts the middle of a
// strip between whole rows, which is where a half-row error in its projection would show.
TEST(TTileDevice, StripsDrawWhatOneBitmapDraws)
{
    fixtures::EnsureGuiApplication();
    ScopedTileWorld world(2000000); // strips of 251 rows: odd, and the last one cut
    BitmapTarget reference(2000, 1001);
    BitmapTarget target(2000, 1001);
    const Scene scene(*reference.device->GetProjection());
    scene.Draw(*reference.device, false);

    auto tiles = kernel::MakeElement<TTileDevice>();
    const int drawn = DrawTiled(*tiles, *target.device, [&](TDevice& device) { scene.Draw(device, false); });
    EXPECT_EQ(drawn, 4);
    EXPECT_EQ(SeamFaults(reference.Image(), target.Image()), std::vector<std::string>{});
}

// The rotation centre (1100, 1950) lies away from the view's centre (1000, 2000), so a strip that
// turned the model about its own middle would be displaced. Both projections are turned before the
// scene is drawn, and the images must match exactly.
TEST(TTileDevice, StripsOfATurnedViewStayTurned)
{
    ScopedTileWorld world(2000000);
    BitmapTarget reference(2000, 1001);
    BitmapTarget target(2000, 1001);
    for (TPageProjection* projection : {reference.device->GetProjection(), target.device->GetProjection()})
    {
        projection->SetRotateCenter_X(1100.0);
        projection->SetRotateCenter_Y(1950.0);
        projection->SetAngle(0.2);
    }
    const Scene scene(*reference.device->GetProjection());
    scene.DrawTurned(*reference.device);
    auto tiles = kernel::MakeElement<TTileDevice>();
    DrawTiled(*tiles, *target.device, [&](TDevice& device) { scene.DrawTurned(device); });
    EXPECT_EQ(Differences(reference.Image(), target.Image()), std::vector<std::string>{});
}

TEST(TTileDevice, StripsReachAPrintDeviceStretchedToTheirSize)
{
    fixtures::EnsureGuiApplication();
    ScopedTileWorld world(2000000);
    BitmapTarget reference(2000, 1001);
    const Scene scene(*reference.device->GetProjection());
    scene.Draw(*reference.device, false);

    // A print device drawing on a bitmap instead of paper, so that its pixels can be compared.
    fixtures::ScopedPrinter printerObject;
    device::Bitmap paper(2000, 1001);
    auto printer = kernel::MakeElement<TPrintDevice>(device::kExternalPrintJob);
    printer->SetCanvas(&paper.GetCanvas());
    // Colour, centre and scale repeat those of BitmapTarget; the pixels can only agree with the
    // reference while the two stay the same.
    printer->GetPage()->SetColor(0xF0F0F0);
    printer->GetProjection()->ChangeProjection({1000.0, 2000.0}, 2000.0, printer->GetPage());
    auto tiles = kernel::MakeElement<TTileDevice>();
    DrawTiled(*tiles, *printer, [&](TDevice& device) { scene.Draw(device, false); });
    printer->SetCanvas(nullptr);
    EXPECT_EQ(SeamFaults(reference.Image(), paper.GetImage()), std::vector<std::string>{});
}

// --- Grids and transparency ---

TEST(TTransparentTileDevice, GridKeepsRowsWithinTheScanLineLimit)
{
    ScopedTileWorld world;
    // Two bitmaps of 12000 × 100 need about 7,200,000 bytes and would fit the default budget, so
    // it is the length of a row that forces the cut into two columns of 6000.
    auto target = RecordingTarget(12000, 100);
    auto tiles = kernel::MakeElement<TTransparentTileDevice>();
    tiles->SetDevice(target.get());
    EXPECT_EQ(tiles->GetTilesCount(), 2);
    ASSERT_EQ(tiles->GetTiles().size(), 2u);
    EXPECT_EQ(tiles->GetTiles()[0].width, 6000);
    EXPECT_EQ(tiles->GetTiles()[1].column, 6000);
    EXPECT_EQ(tiles->GetBitmap()->GetWidth(), 6000);
    EXPECT_EQ(tiles->GetBitmapT()->GetWidth(), 6000);
}

// Each bitmap may take half the budget. Rows of 500 pixels are 1500 bytes, so 997 rows still need
// 1,495,500, while 499 rows need 748,500 and fit. The second column keeps 999 − 500 = 499 pixels
// and the second row 997 − 499 = 498. The order is top to bottom within a column, then the next
// column.
TEST(TTransparentTileDevice, GridGoesColumnByColumnAndCutsTheEdges)
{
    ScopedTileWorld world(2000000); // two bitmaps of at most 1,000,000 bytes
    auto target = RecordingTarget(999, 997);
    auto tiles = kernel::MakeElement<TTransparentTileDevice>();
    tiles->SetDevice(target.get());
    ASSERT_EQ(tiles->GetTilesCount(), 4);
    std::vector<std::vector<std::int32_t>> grid;
    for (const TTransparentTileDevice::TileRecord& tile : tiles->GetTiles())
        grid.push_back({tile.column, tile.row, tile.width, tile.height});
    EXPECT_EQ(grid, (std::vector<std::vector<std::int32_t>>{
                        {0, 0, 500, 499}, {0, 499, 500, 498}, {500, 0, 499, 499}, {500, 499, 499, 498}}));
    // Both bitmaps have the full tile size and share the budget.
    EXPECT_LE(TileBitmapOf(*tiles)->GetByteCount() + tiles->GetBitmapT()->GetByteCount(), 2000000);
    EXPECT_EQ(tiles->GetBitmapT()->GetHeight(), 499);
    EXPECT_EQ(tiles->GetTile(), 0);
    // This is the regular tile width, not a position: the current tile is number 0 and starts at
    // column 0.
    EXPECT_EQ(tiles->GetTileX(), 500);
    EXPECT_EQ(world.Texts(tm_StatusText), std::vector<std::string>{"TILE... Počet dlaždic 4"});
}

// The reference is drawn through a transparent tile device as well, with a single tile, so both
// images pass through the same blending and only the cutting can make them differ. The inner block
// ends the first world before the second one is created.
TEST(TTransparentTileDevice, TilesDrawWhatOneTileDraws)
{
    fixtures::EnsureGuiApplication();
    BitmapTarget reference(999, 997);
    BitmapTarget target(999, 997);
    const Scene scene(*reference.device->GetProjection());
    const auto draw = [&](TDevice& device) { scene.Draw(device, true); };
    {
        ScopedTileWorld world(100000000); // one tile
        auto whole = kernel::MakeElement<TTransparentTileDevice>();
        EXPECT_EQ(DrawTiled(*whole, *reference.device, draw), 1);
    }
    ScopedTileWorld world(2000000); // four tiles of odd sizes
    auto tiles = kernel::MakeElement<TTransparentTileDevice>();
    EXPECT_EQ(DrawTiled(*tiles, *target.device, draw), 4);
    EXPECT_EQ(SeamFaults(reference.Image(), target.Image()), std::vector<std::string>{});
}

// While a layer is open, drawing and GetPixel both work on the layer, and the tile's own bitmap
// keeps its old pixels. TransparencyEnd mixes the two and resets the mode and the percentage; the
// target sees the result only after Close.
TEST(TTransparentTileDevice, LayerIsBlendedByItsTransparency)
{
    ScopedTileWorld world;
    BitmapTarget target(40, 30);
    target.device->GetPage()->SetColor(kRed);
    auto tiles = kernel::MakeElement<TTransparentTileDevice>();
    tiles->SetDevice(target.device.get());
    tiles->Reset();
    tiles->SetBrush({kBlue, graphics::BrushStyle::bsSolid});
    tiles->TransparencyBegin(30);
    EXPECT_TRUE(tiles->GetTransparencyMode());
    tiles->FillRect(tiles->GetProjection()->GetModelRect(0, 0, 20, 30));
    // Nothing of the layer reaches the tile before the blend.
    EXPECT_EQ(tiles->GetPixel(tiles->GetProjection()->GetModelX(5), tiles->GetProjection()->GetModelY(5)), kBlue);
    EXPECT_EQ(device::FromQRgb(TileBitmapOf(*tiles)->GetImage().pixel(5, 5)), kRed);
    tiles->TransparencyEnd();
    EXPECT_FALSE(tiles->GetTransparencyMode());
    EXPECT_EQ(tiles->GetTransparency(), 0);
    tiles->Close();
    // Red 255 under blue 0 at 30 %: 0 × 70 / 100 + 255 × 30 / 100 = 76; blue 255 over 0: 178; green stays 0.
    EXPECT_EQ(target.Image().pixel(5, 5), qRgb(76, 0, 178));
    EXPECT_EQ(target.Image().pixel(30, 5), qRgb(255, 0, 0));
}

// Only 1 to 99 per cent opens a layer. Other values leave drawing on the tile itself, so the green
// is there at once, and the unmatched TransparencyEnd must do nothing. Reset in each round removes
// the green of the previous one, which would otherwise hide a failure.
TEST(TTransparentTileDevice, NoOrFullTransparencyDrawsOpaque)
{
    ScopedTileWorld world;
    BitmapTarget target(20, 20);
    auto tiles = kernel::MakeElement<TTransparentTileDevice>();
    tiles->SetDevice(target.device.get());
    for (const std::int32_t percent : {0, 100, -5, 250})
    {
        SCOPED_TRACE(percent);
        tiles->Reset();
        tiles->TransparencyBegin(percent);
        EXPECT_FALSE(tiles->GetTransparencyMode());
        tiles->SetBrush({kGreen, graphics::BrushStyle::bsSolid});
        tiles->FillRect(tiles->GetProjection()->GetModelRect(0, 0, 20, 20));
        tiles->TransparencyEnd(); // nothing to end
        EXPECT_EQ(device::FromQRgb(TileBitmapOf(*tiles)->GetImage().pixel(3, 3)), kGreen);
    }
}

TEST(TTransparentTileDevice, FrameTilesOnlyTheFrame)
{
    fixtures::EnsureGuiApplication();
    ScopedTileWorld world;
    BitmapTarget target(200, 150);
    const TPageProjection& view = *target.device->GetProjection();
    auto frame = kernel::MakeElement<TRectEntity>();
    const TDoubleRect area = view.GetModelRect(50, 40, 130, 100);
    TRectangle* extent = frame->GetRect();
    extent->SetMinX(area.MinX);
    extent->SetMinY(area.MinY);
    extent->SetMaxX(area.MaxX);
    extent->SetMaxY(area.MaxY);
    auto tiles = kernel::MakeElement<TTransparentTileDevice>();
    // The frame must be set before the target, because SetDevice lays out the tiles and takes
    // their origin from it.
    tiles->SetFrameElement(frame.get());
    EXPECT_TRUE(tiles->GetByFrame());
    tiles->SetDevice(target.device.get());
    EXPECT_EQ(tiles->GetStartX(), 50);
    EXPECT_EQ(tiles->GetStartY(), 40);
    ASSERT_EQ(tiles->GetTiles().size(), 1u);
    // Columns 50 to 130 and rows 40 to 100 are half-open ranges, giving 80 × 60 pixels. The ink
    // bounds below are inclusive, so they end at 129 and 99.
    EXPECT_EQ(tiles->GetTiles()[0].width, 80);
    EXPECT_EQ(tiles->GetTiles()[0].height, 60);
    tiles->Reset();
    tiles->SetBrush({kBlue, graphics::BrushStyle::bsSolid});
    tiles->FillRect(view.GetModelRect(0, 0, 200, 150)); // more than the frame
    tiles->Close();
    EXPECT_EQ(fixtures::InkBounds(target.Image()).Left, 50);
    EXPECT_EQ(fixtures::InkBounds(target.Image()).Top, 40);
    EXPECT_EQ(fixtures::InkBounds(target.Image()).Right, 129);
    EXPECT_EQ(fixtures::InkBounds(target.Image()).Bottom, 99);

    auto notARectangle = kernel::MakeElement<TStringListElement>();
    // An element that is not a TRectEntity switches framing off just as null does, and replaces
    // the frame set before.
    tiles->SetFrameElement(notARectangle.get());
    EXPECT_FALSE(tiles->GetByFrame());
    tiles->SetFrameElement(nullptr);
    EXPECT_FALSE(tiles->GetByFrame());
}

// --- The 24-bit bitmap ---

TEST(TileBitmap, BlendMixesOnlyDifferingBytes)
{
    struct Row
    {
        const char* name;
        int below;
        int layer;
        std::int32_t transparency;
        int expected;
    };
    // Each product is cut to a whole number before the sum: 250 × 1 / 100 + 10 × 99 / 100 = 2 + 9
    // = 11, while one division at the end would give 12. Equal bytes must therefore be skipped,
    // since 77 at 50 per cent would come out as 38 + 38 = 76. Percentages above 100 count as 100
    // and leave the lower picture as it was.
    const Row rows[] = {
        {"example", 100, 200, 30, 170},
        {"equal_stays", 77, 77, 50, 77},
        {"layer_over_black", 0, 255, 30, 178},
        {"black_over_white", 255, 0, 30, 76},
        {"half", 255, 0, 50, 127},
        {"almost_opaque", 10, 250, 1, 247},
        {"almost_clear", 10, 250, 99, 11},
        {"over_100_clamped", 10, 250, 150, 10},
    };
    // Thirteen pixels are 39 bytes a row: four runs of eight and a tail. One pixel of the layer differs.
    for (const Row& row : rows)
        for (const int changed : {0, 2, 7, 12})
        {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(changed));
            device::TileBitmap below(13, 2);
            device::TileBitmap layer(13, 2);
            const QRgb belowColour = qRgb(row.below, row.below, 40);
            below.GetCanvas().GetBrush() = {device::FromQRgb(belowColour), graphics::BrushStyle::bsSolid};
            below.GetCanvas().FillRect({0, 0, 13, 2});
            // The layer starts as a copy of what lies below, so only pixels drawn afterwards
            // differ and take part in the blend; here that is the red byte of a single pixel.
            layer.CopyFrom(below);
            layer.GetCanvas().SetPixel(changed, 1, device::FromQRgb(qRgb(row.layer, row.below, 40)));
            below.Blend(layer, row.transparency);
            const QImage& image = below.GetImage();
            for (int x = 0; x < 13; ++x)
            {
                const QRgb expected = x == changed ? qRgb(row.expected, row.below, 40) : belowColour;
                EXPECT_EQ(image.pixel(x, 1), expected) << "pixel " << x;
                EXPECT_EQ(image.pixel(x, 0), belowColour) << "pixel " << x;
            }
        }
}

// Three bytes a pixel is the figure the memory calculations rest on. A new bitmap is white, a
// change of height keeps the width, and a size of zero in one direction gives a null bitmap.
TEST(TileBitmap, IsTwentyFourBitAndPaintsLikeAnyBitmap)
{
    device::TileBitmap bitmap(10, 4);
    EXPECT_EQ(bitmap.GetImage().format(), QImage::Format_RGB888);
    EXPECT_EQ(bitmap.GetImage().pixel(9, 3), qRgb(255, 255, 255));
    bitmap.GetCanvas().SetPixel(2, 1, kBlue);
    EXPECT_EQ(bitmap.GetCanvas().GetPixel(2, 1), kBlue);
    bitmap.SetHeight(2);
    EXPECT_EQ(bitmap.GetWidth(), 10);
    EXPECT_EQ(bitmap.GetHeight(), 2);
    EXPECT_TRUE(device::TileBitmap(0, 5).IsNull());
}
