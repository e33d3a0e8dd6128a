/*
 * Checks how a drawing device turns model coordinates and lengths into pixels, which operations
 * the base class leaves empty or abstract, how one device forwards to another, and how a list
 * holds devices as owned children. Most tests start from a recording device that writes down each
 * call it receives, then compare that log or the resulting state with expected values. The log is
 * shared state within a test: set-up calls are cleared out of it first, and it has to be compared
 * before the target's own logged getters are called directly. Forwarding tests connect the target
 * first, because page and projection are answered by the target from then on.
 */
#include "ProjectionFixtures.h"

#include "device/DeviceErrors.h"
#include "device/TDevice.h"
#include "graphics/TCoordinate.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TSuperList.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/device/TRecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using fixtures::kPixelsPerMetre96;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

constexpr double kPi = std::numbers::pi;

/** A picture of a fixed size. */
class FixedGraphic : public device::Graphic
{
public:
    // The recording device logs a graphic by its size, so these two values appear in expected
    // lines as "graphic 16x8" and have to change together with them.
    std::int32_t GetWidth() const override { return 16; }
    std::int32_t GetHeight() const override { return 8; }
};

/// A recording device set up as a screen of 1000 × 800 pixels at 96 dpi showing (1000, 2000) at 1 : 5000.
kernel::ElementPtr<TRecordingDevice> MakeScreen()
{
    auto device = MakeElement<TRecordingDevice>();
    // With 96 dpi there are about 3779.5 pixels per metre of paper, so at 1 : 5000 one pixel
    // covers 5000 / 3779.5 = 1.3229 m of the model. The expected pen widths and text sizes rest on
    // this factor.
    device->GetProjection()->ChangeProjection({1000.0, 2000.0}, 5000.0, nullptr);
    device->SetupPage(nullptr);
    // SetupPage is itself a logged operation, so without this every exact comparison of the log
    // would begin with a line the test did not cause.
    device->ClearLog();
    return device;
}

/// An entity of coordinate children, as the geometry hands to Polyline and Polygon.
kernel::ElementPtr<TOwnerEntity> MakeRing(std::initializer_list<TDoubleCoord> points)
{
    auto ring = MakeElement<TOwnerEntity>();
    for (const TDoubleCoord& point : points)
        ring->AddElement(NewElement<T2DCoordinate>(point.X, point.Y));
    ring->AddElement(NewElement<TOwnerElement>()); // not a coordinate: skipped by the devices
    return ring;
}

// The angle is in radians, positive turning clockwise, and the centre is in model coordinates. All
// three values are overwritten on each call, so one device can serve a whole table of rows without
// anything left over from the row before.
void SetRotation(TDevice& device, double angle, double centerX, double centerY)
{
    device.GetProjection()->SetRotateCenter_X(centerX);
    device.GetProjection()->SetRotateCenter_Y(centerY);
    device.GetProjection()->SetAngle(angle);
}

} // namespace

// --- TDevice ---

TEST(TDevice, CreateMakesAndOwnsPageAndProjection)
{
    auto device = MakeElement<TDevice>();
    // These two are assertions rather than expectations because the lines below dereference both
    // pointers, and the test has to stop here if either is null.
    ASSERT_NE(device->GetPage(), nullptr);
    ASSERT_NE(device->GetProjection(), nullptr);
    EXPECT_EQ(device->ElementsCount(), 2);
    EXPECT_EQ(device->Get(0), device->GetPage());
    EXPECT_EQ(device->Get(1), device->GetProjection());
    EXPECT_TRUE(device->GetPage()->IsMyOwner(device.get()));
    // The concrete device sets the page up and hands it to the projection.
    EXPECT_EQ(device->GetPage()->GetHRes(), 0.0);
    EXPECT_EQ(device->GetPage()->GetWidth(), 0);
    EXPECT_EQ(device->GetProjection()->GetPage(), nullptr);
}

TEST(TDevice, BaseOperationsDoNothingAndAbstractOnesRaise)
{
    auto device = MakeElement<TDevice>();
    EXPECT_EQ(device->GetPen(), nullptr);
    EXPECT_EQ(device->GetBrush(), nullptr);
    EXPECT_EQ(device->GetFont(), nullptr);
    EXPECT_EQ(device->GetPixel(1.0, 2.0), 0);
    EXPECT_EQ(device->TextHeight("Porost"), 0);
    EXPECT_EQ(device->TextModelWidth("Porost"), 0.0);
    // Both vectors start with an entry so that the checks below prove the call empties them, even
    // for a null entity, rather than merely leaving them as they were.
    std::vector<TPoint> points{{1, 2}};
    std::vector<std::int32_t> counts{1};
    device->PrepareForPolyPolygon(nullptr, points, counts);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(counts.empty());
    EXPECT_NO_THROW(device->Close());
    EXPECT_NO_THROW(device->LineTo(1.0, 2.0));

    // Each call is wrapped in a lambda so that it runs inside EXPECT_THROW, and the name beside it
    // tells which operation failed to raise.
    const std::pair<const char*, std::function<void()>> abstract[] = {
        {"GetHandle", [&] { device->GetHandle(); }},
        {"SetVisible", [&] { device->SetVisible(true); }},
        {"Clear", [&] { device->Clear(); }},
        {"WriteText", [&] { device->WriteText("a"); }},
        {"WriteLnText", [&] { device->WriteLnText("a"); }},
        {"Reset", [&] { device->Reset(); }},
        {"Adjust", [&] { device->Adjust(); }},
        {"SetupPage", [&] { device->SetupPage(nullptr); }},
    };
    for (const auto& [name, call] : abstract)
    {
        SCOPED_TRACE(name);
        EXPECT_THROW(call(), EAbstractError);
    }
}

TEST(TDevice, TransformTurnsClockwiseAboutTheRotationCentreAndBack)
{
    auto device = MakeElement<TDevice>();
    // A clockwise quarter turn computes x' = x cos + y sin and y' = y cos - x sin, so (0, 10)
    // becomes (10, 0). TransformOut has to apply the opposite turn to the same pair of variables,
    // which are changed in place.
    SetRotation(*device, kPi / 2, 0.0, 0.0);
    double x = 0.0;
    double y = 10.0;
    device->TransformIn(x, y);
    EXPECT_NEAR(x, 10.0, 1e-12);
    EXPECT_NEAR(y, 0.0, 1e-12);
    device->TransformOut(x, y);
    EXPECT_NEAR(x, 0.0, 1e-12);
    EXPECT_NEAR(y, 10.0, 1e-12);

    struct Row
    {
        const char* name;
        double angle;
        TDoubleCoord center;
        TDoubleCoord point;
        TDoubleCoord turned;
    };
    // Expected points follow from turning the offset to the centre and adding the centre back. In
    // the first row (100, 210) lies (0, 10) from (100, 200); the offset turns into (10, 0), which
    // gives (110, 200). The rows with large negative coordinates check that the centre is
    // subtracted before the turn and added after it.
    const Row rows[] = {
        {"quarter_about_centre", kPi / 2, {100.0, 200.0}, {100.0, 210.0}, {110.0, 200.0}},
        {"half_turn", kPi, {0.0, 0.0}, {3.0, 4.0}, {-3.0, -4.0}},
        {"negative_quarter", -kPi / 2, {0.0, 0.0}, {10.0, 0.0}, {0.0, 10.0}},
        {"full_turn", 2 * kPi, {-600000.0, -1100000.0}, {-599990.0, -1100020.0}, {-599990.0, -1100020.0}},
        {"centre_stays", 0.7, {-600000.0, -1100000.0}, {-600000.0, -1100000.0}, {-600000.0, -1100000.0}},
        {"eighth_on_axis", kPi / 4, {0.0, 0.0}, {0.0, std::sqrt(2.0)}, {1.0, 1.0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SetRotation(*device, row.angle, row.center.X, row.center.Y);
        double tx = row.point.X;
        double ty = row.point.Y;
        device->TransformIn(tx, ty);
        // Rounding errors of doubles grow with the size of the numbers, so the tolerance follows
        // the centre: 1e-9 for a centre at zero, and about 0.0011 for one at -1100000.
        const double tolerance = 1e-9 * (1.0 + std::abs(row.center.Y));
        EXPECT_NEAR(tx, row.turned.X, tolerance);
        EXPECT_NEAR(ty, row.turned.Y, tolerance);
        device->TransformOut(tx, ty);
        EXPECT_NEAR(tx, row.point.X, tolerance);
        EXPECT_NEAR(ty, row.point.Y, tolerance);
    }
}

TEST(TDevice, TransformWithoutAngleLeavesPointsAlone)
{
    auto device = MakeElement<TDevice>();
    // A centre is set while the angle is left as created, and the results are compared exactly, so
    // a centre alone must not move a point.
    device->GetProjection()->SetRotateCenter_X(5.0);
    double x = 1.25;
    double y = -7.5;
    device->TransformIn(x, y);
    device->TransformOut(x, y);
    EXPECT_EQ(x, 1.25);
    EXPECT_EQ(y, -7.5);
}

TEST(TDevice, RotatedModelToPageToModelRoundTrips)
{
    auto device = MakeScreen();
    TPageProjection& projection = *device->GetProjection();
    SetRotation(*device, 0.4, 1000.0, 2000.0);
    // The first point is both the rotation centre and the middle of the screen. The second is
    // offset by (100, 50), which the turn of 0.4 makes about (111.6, 7.1), or some 84 pixels
    // sideways at 1.3229 m each.
    for (const TDoubleCoord& model : {TDoubleCoord{1000.0, 2000.0}, TDoubleCoord{1100.0, 2050.0},
                                      TDoubleCoord{700.0, 1800.0}, TDoubleCoord{1000.0, 2500.0}})
    {
        double x = model.X;
        double y = model.Y;
        // The order matters: the turn happens in model space before the projection to pixels, and
        // on the way back the pixel is projected first and turned last.
        device->TransformIn(x, y);
        const TPoint pixel{projection.GetPageX(x), projection.GetPageY(y)};
        TDoubleCoord back = projection.GetModelPoint(pixel.X, pixel.Y);
        device->TransformOut(back.X, back.Y);
        // Whole pixels lose the fraction of the position, so the round trip is only expected to
        // agree within the model size of one pixel, 1.3229 m here.
        EXPECT_NEAR(back.X, model.X, projection.GetFactorMax());
        EXPECT_NEAR(back.Y, model.Y, projection.GetFactorMax());
    }
}

TEST(TDevice, SetPenWidthTurnsAModelLengthIntoPixelsOfAtLeastOne)
{
    auto device = MakeScreen();
    struct Row
    {
        const char* name;
        double width;
        std::int32_t pixels;
    };
    // The length is divided by the projection factor and rounded, and a result below one becomes
    // one: 0.0001 / 1.3229 rounds to 0 and so gives 1. A quotient too large for a 32-bit integer,
    // such as 1e12 / 1.3229, also falls back to 1 instead of overflowing.
    const Row rows[] = {
        {"tenth_of_a_millimetre", 0.0001, 1},
        {"zero", 0.0, 1},
        {"negative", -5.0, 1},
        {"ten_metres", 10.0, 8}, // 10 / 1.3229 = 7.56
        {"beyond_32_bits", 1e12, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        device->SetPenWidth(row.width);
        EXPECT_EQ(device->GetPen()->width, row.pixels);
    }
    device->GetPen()->width = 3;
    // Reading goes the other way without rounding: 3 pixels give 3 * 1.3229 = 3.97 m. A width set
    // as 10 m therefore reads back as 8 pixels' worth, about 10.58 m.
    EXPECT_DOUBLE_EQ(device->GetPenWidth(), 3 * device->GetProjection()->GetFactorMax());

    // The base device answers null for its pen, so both width methods have to cope without one.
    auto penless = MakeElement<TDevice>();
    EXPECT_NO_THROW(penless->SetPenWidth(10.0));
    EXPECT_EQ(penless->GetPenWidth(), 0.0);
}

TEST(TDevice, RealSizeIsThePageInMetresOfPaper)
{
    auto device = MakeScreen();
    // 1000 pixels / 3779.5 pixels per metre is about 0.265 m, and 800 pixels about 0.212 m. The
    // map scale plays no part in this.
    EXPECT_NEAR(device->GetRealWidth(), 1000 / kPixelsPerMetre96, 1e-12);
    EXPECT_NEAR(device->GetRealHeight(), 800 / kPixelsPerMetre96, 1e-12);
    // A page not yet set up has zero width and zero resolution. The answer must be a plain 0,
    // since 0 / 0 would give NaN, which compares unequal to everything.
    auto blank = MakeElement<TDevice>();
    EXPECT_EQ(blank->GetRealWidth(), 0.0);
    EXPECT_EQ(blank->GetRealHeight(), 0.0);
}

TEST(TDevice, DoActionRunsTheFourActionsByNameInAnyCase)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto device = MakeScreen();
    // Letter case is ignored but the whole name has to match: "CLEARX" does not run Clear. Names
    // that match no action are passed over without a message, as the empty notifier shows.
    for (const char* name : {"clear", "Reset", "ADJUST", "cLoSe", "FLUSH", "", "CLEARX"})
        device->DoAction(name);
    EXPECT_EQ(device->Lines(), (std::vector<std::string>{"Clear()", "Reset()", "Adjust()", "Close()"}));
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(TDevice, DoActionShowsTheErrorAndTheDeviceStaysUsable)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto device = MakeElement<TDevice>();
    // Adjust is abstract in the base class, so it raises; DoAction catches the error and shows it
    // instead of letting it reach the caller. The device has been given no name here, and the
    // message uses the class name.
    device->DoAction("ADJUST");
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Device \"TDevice\"\r\nAbstract Error");

    auto screen = MakeScreen();
    screen->SetName("Okno mapy");
    screen->FailOn("Reset", "Plátno chybí");
    screen->DoAction("reset");
    screen->DoAction("close");
    // The notifier collects for the whole test, so the message of the first device is still at
    // index 0 and the new one follows it.
    ASSERT_EQ(notifier->Texts().size(), 2u);
    EXPECT_EQ(notifier->Texts()[1], "Device \"Okno mapy\"\r\nPlátno chybí");
    // The failing Reset is in the log too, because the recorder notes a call before raising its
    // error. Close after it shows that the failure did not block later actions.
    EXPECT_EQ(screen->Lines(), (std::vector<std::string>{"Reset()", "Close()"}));
}

// --- TDevice_Device ---

TEST(TDevice_Device, PassesEveryOperationToItsTarget)
{
    auto target = MakeScreen();
    auto forwarder = MakeElement<TDevice_Device>();
    forwarder->SetDevice(target.get());
    auto ring = MakeRing({{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}});
    const FixedGraphic graphic;
    std::vector<TPoint> points;
    std::vector<std::int32_t> counts;

    // These pointers are kept to be compared with the target's own at the end, which proves that
    // the forwarder hands out the target's objects and not copies.
    graphics::Brush* brush = forwarder->GetBrush();
    graphics::Font* targetFont = forwarder->GetFont();
    graphics::Pen* pen = forwarder->GetPen();
    forwarder->SetPixel(1.0, 2.0, 7);
    EXPECT_EQ(forwarder->GetPixel(1.0, 2.0), 7);
    EXPECT_EQ(forwarder->GetHandle(), 1);
    forwarder->SetBrush({255, graphics::BrushStyle::bsCross});
    graphics::Font font;
    font.name = "Arial";
    font.height = -13;
    forwarder->SetFont(font);
    forwarder->SetPen({0xFF0000, 3, graphics::PenStyle::psDash, graphics::PenMode::pmXor});
    forwarder->SetVisible(true);
    forwarder->SetCaption("Mapa");
    forwarder->SetTextColor(9);
    EXPECT_EQ(forwarder->GetTextColor(), 9);
    forwarder->Clear();
    forwarder->FillRect({0.0, 0.0, 10.0, 10.0});
    forwarder->FrameRect({1.0, 2.0, 3.0, 4.0});
    forwarder->WriteText("Porost");
    forwarder->WriteLnText("č. 1");
    forwarder->SetTextOrientation(90.0);
    forwarder->LineTo(3.0, 4.0);
    forwarder->MoveTo(-1.25, 0.0);
    forwarder->LineToDevice(5, 6);
    forwarder->MoveToDevice(7, 8);
    forwarder->PrepareForPolyPolygon(ring.get(), points, counts);
    forwarder->Polyline(ring.get());
    forwarder->Polygon(ring.get());
    forwarder->PolyPolygon(ring.get());
    forwarder->Rectangle(1.0, 2.0, 3.0, 4.0);
    forwarder->TextOut(1.0, 2.0, "A");
    forwarder->TextOutDevice(3, 4, "B");
    // The height of 13 is the size of the font height -13 set above, so this depends on SetFont
    // having reached the target.
    EXPECT_EQ(forwarder->TextHeight("ab"), 13);
    EXPECT_EQ(forwarder->TextWidth("ab"), 12);
    // Model sizes are the pixel sizes times the projection factor: 13 * 1.3229 is about 17.2 m,
    // and 12 * 1.3229 about 15.9 m.
    EXPECT_DOUBLE_EQ(forwarder->TextModelHeight("ab"), 13 * target->GetProjection()->GetFactorMax());
    EXPECT_DOUBLE_EQ(forwarder->TextModelWidth("ab"), 12 * target->GetProjection()->GetFactorMax());
    forwarder->Draw(1.0, 2.0, &graphic);
    forwarder->StretchDraw(1.0, 2.0, 3.0, 4.0, 0, 0, 0, 0, &graphic);
    forwarder->DrawDevice(5, 6, nullptr);
    forwarder->StretchDrawDevice(1, 2, 3, 4, 5, 6, 7, 8, &graphic);
    forwarder->Reset();
    forwarder->Close();
    forwarder->Adjust();
    forwarder->SetupPage(nullptr);

    // The ring has four children but only three are listed, because its last child is not a
    // coordinate.
    const std::string ringText = "TOwnerEntity [0 0; 10 0; 10 10]";
    // One line is expected for each forwarded call, in call order, so a call forwarded twice, left
    // out or sent to another method breaks the comparison. Colours are logged in decimal: 0xFF0000
    // appears as 16711680.
    const std::vector<std::string> expected = {
        "GetBrush()",
        "GetFont()",
        "GetPen()",
        "SetPixel(1, 2, 7)",
        "GetPixel(1, 2)",
        "GetHandle()",
        "SetBrush(255, bsCross)",
        "SetFont(\"Arial\", -13, 0)",
        "SetPen(16711680, 3, psDash, pmXor)",
        "SetVisible(True)",
        "SetCaption(\"Mapa\")",
        "SetTextColor(9)",
        "GetTextColor()",
        "Clear()",
        "FillRect(0, 0, 10, 10)",
        "FrameRect(1, 2, 3, 4)",
        "WriteText(\"Porost\")",
        "WriteLnText(\"č. 1\")",
        "SetTextOrientation(90)",
        "LineTo(3, 4)",
        "MoveTo(-1.25, 0)",
        "LineToDevice(5, 6)",
        "MoveToDevice(7, 8)",
        "PrepareForPolyPolygon(" + ringText + ")",
        "Polyline(" + ringText + ")",
        "Polygon(" + ringText + ")",
        "PolyPolygon(" + ringText + ")",
        "Rectangle(1, 2, 3, 4)",
        "TextOut(1, 2, \"A\")",
        "TextOutDevice(3, 4, \"B\")",
        "TextHeight(\"ab\")",
        "TextWidth(\"ab\")",
        "TextModelHeight(\"ab\")",
        "TextModelWidth(\"ab\")",
        "Draw(1, 2, graphic 16x8)",
        "StretchDraw(1, 2, 3, 4, 0, 0, 0, 0, graphic 16x8)",
        "DrawDevice(5, 6, nil)",
        "StretchDrawDevice(1, 2, 3, 4, 5, 6, 7, 8, graphic 16x8)",
        "Reset()",
        "Close()",
        "Adjust()",
        "SetupPage(nil)",
    };
    // This has to come before the checks below, because GetBrush, GetFont and GetPen on the target
    // add lines to the log themselves.
    EXPECT_EQ(target->Lines(), expected);
    EXPECT_EQ(brush, target->GetBrush());
    EXPECT_EQ(targetFont, target->GetFont());
    EXPECT_EQ(pen, target->GetPen());
    // WriteText adds its text without ending the line and WriteLnText ends it, so the two texts
    // run together with one line break at the end.
    EXPECT_EQ(target->Listing(), "Porostč. 1\n");
    EXPECT_EQ(target->GetCaption(), "Mapa");
    // Each call saw the pen as the earlier calls left it.
    EXPECT_EQ(target->Calls().back().pen.mode, graphics::PenMode::pmXor);
}

TEST(TDevice_Device, KeepsPenWidthAndTransparencyToItself)
{
    auto target = MakeScreen();
    auto forwarder = MakeElement<TDevice_Device>();
    forwarder->SetDevice(target.get());
    // The transparency calls stop at the forwarder; the target's log stays empty.
    forwarder->TransparencyBegin(50);
    forwarder->TransparencyEnd();
    EXPECT_TRUE(target->Lines().empty());

    // The base SetPenWidth works on the target's pen through GetPen and the shared projection.
    forwarder->SetPenWidth(10.0);
    // Only the pen is fetched, and its width is changed in place, so no SetPen shows up. The log
    // is compared before the next line calls GetPen on the target, which would add a second entry.
    EXPECT_EQ(target->Lines(), std::vector<std::string>{"GetPen()"});
    EXPECT_EQ(target->GetPen()->width, 8);
}

TEST(TDevice_Device, WithoutTargetDoesNothingAndAnswersNothing)
{
    auto forwarder = MakeElement<TDevice_Device>();
    const FixedGraphic graphic;
    EXPECT_EQ(forwarder->GetPen(), nullptr);
    EXPECT_EQ(forwarder->GetBrush(), nullptr);
    EXPECT_EQ(forwarder->GetFont(), nullptr);
    EXPECT_EQ(forwarder->TextHeight("Porost"), 0);
    EXPECT_EQ(forwarder->TextModelWidth("Porost"), 0.0);
    EXPECT_EQ(forwarder->GetHandle(), 0);
    EXPECT_EQ(forwarder->GetTextColor(), 0);
    // Even without a target the output vectors are emptied, so a caller never goes on with points
    // from an earlier call.
    std::vector<TPoint> points{{1, 1}};
    std::vector<std::int32_t> counts{1};
    forwarder->PrepareForPolyPolygon(nullptr, points, counts);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(counts.empty());
    // Not even the abstract operations raise.
    EXPECT_NO_THROW({
        forwarder->Clear();
        forwarder->Reset();
        forwarder->Adjust();
        forwarder->SetupPage(nullptr);
        forwarder->WriteLnText("x");
        forwarder->Draw(0.0, 0.0, &graphic);
        forwarder->SetPenWidth(5.0);
    });
    // With no target to pass it to, the forwarder keeps the visible state itself.
    forwarder->SetVisible(true);
    EXPECT_TRUE(forwarder->GetVisible());
}

TEST(TDevice_Device, DrawsThroughTheTargetsPageAndProjection)
{
    auto target = MakeScreen();
    target->SetVisible(true);
    // Removes the SetVisible(True) logged just above, so the later check finds only the call that
    // came through the forwarder.
    target->ClearLog();
    auto forwarder = MakeElement<TDevice_Device>();
    // Taken before a target is set, since afterwards GetPage and GetProjection answer the target's
    // objects and the forwarder's own could only be reached as children.
    T_Page* ownPage = forwarder->GetPage();
    TPageProjection* ownProjection = forwarder->GetProjection();

    forwarder->SetDevice(target.get());
    EXPECT_EQ(forwarder->GetDevice(), target.get());
    EXPECT_EQ(forwarder->GetPage(), target->GetPage());
    EXPECT_EQ(forwarder->GetProjection(), target->GetProjection());
    EXPECT_TRUE(forwarder->GetVisible());
    // The projection is centred on (1000, 2000), which falls in the middle of the 1000 × 800 page,
    // at pixel (500, 400).
    EXPECT_EQ(forwarder->GetProjection()->GetPageX(1000.0), 500);
    EXPECT_EQ(forwarder->GetProjection()->GetPageY(2000.0), 400);
    // Its own page and projection stay its children, not the target's shared ones.
    EXPECT_EQ(forwarder->Get(0), ownPage);
    EXPECT_EQ(forwarder->Get(1), ownProjection);
    EXPECT_FALSE(target->GetPage()->IsMyOwner(forwarder.get()));

    forwarder->SetVisible(false);
    EXPECT_FALSE(forwarder->GetVisible());
    EXPECT_EQ(target->LinesOf("SetVisible"), std::vector<std::string>{"SetVisible(False)"});

    // Taking the target away falls back to its own page and projection.
    forwarder->SetDevice(nullptr);
    EXPECT_EQ(forwarder->GetDevice(), nullptr);
    EXPECT_EQ(forwarder->GetPage(), ownPage);
    EXPECT_EQ(forwarder->GetProjection(), ownProjection);
}

TEST(TDevice_Device, ChainsAndRefusesLoops)
{
    auto target = MakeScreen();
    auto inner = MakeElement<TDevice_Device>();
    auto outer = MakeElement<TDevice_Device>();
    inner->SetDevice(target.get());
    outer->SetDevice(inner.get());
    // The call passes through two forwarders and still arrives once, and the projection is
    // likewise found through the whole chain.
    outer->LineTo(1.0, 2.0);
    EXPECT_EQ(target->Lines(), std::vector<std::string>{"LineTo(1, 2)"});
    EXPECT_EQ(outer->GetProjection(), target->GetProjection());

    // Accepting this would make inner and outer forward to each other without end. The request is
    // ignored without raising and the earlier target stays; the same holds for a device set as its
    // own target below.
    inner->SetDevice(outer.get());
    EXPECT_EQ(inner->GetDevice(), target.get());
    outer->SetDevice(outer.get());
    EXPECT_EQ(outer->GetDevice(), inner.get());
}

TEST(TDevice_Device, TargetIsAPublishedReference)
{
    auto target = MakeScreen();
    auto forwarder = MakeElement<TDevice_Device>();
    // Setting the reference by its published name has to have the full effect of SetDevice,
    // including the switch to the target's projection, not just store the pointer.
    EXPECT_TRUE(SetObjectPropByName(forwarder.get(), "Device", target.get()));
    EXPECT_EQ(forwarder->GetDevice(), target.get());
    EXPECT_EQ(forwarder->GetProjection(), target->GetProjection());
    EXPECT_EQ(GetObjectPropByName(forwarder.get(), "Device"), target.get());
}

// --- TDevices ---

TEST(TDevices, AnswersChildrenAsDevices)
{
    auto devices = MakeElement<TDevices>();
    auto* first = NewElement<TRecordingDevice>();
    devices->AddElement(first);
    // The list accepts an element that is not a device; the type is checked only when it is read.
    // That gives two different errors: EInvalidCast for a child of the wrong type, and EListError
    // for an index past the end.
    devices->AddElement(NewElement<TOwnerElement>());
    EXPECT_EQ(devices->GetDevice(0), first);
    EXPECT_THROW(devices->GetDevice(1), EInvalidCast);
    EXPECT_THROW(devices->GetDevice(2), EListError);
}

TEST(TDevices, PutDeviceReplacesAndKeepsOwnerRecords)
{
    auto devices = MakeElement<TDevices>();
    auto* first = NewElement<TRecordingDevice>();
    devices->AddElement(first);
    auto replaced = kernel::ElementPtr<TDevice>(first); // the caller takes the replaced device over
    auto* second = NewElement<TDevice_Device>();

    // The exchange moves the owner records too: the new device gains the list as its one owner and
    // the old one loses it. The old device is not deleted, as it is still read below, so whoever
    // replaces it must take care of it.
    devices->PutDevice(0, second);
    EXPECT_EQ(devices->GetDevice(0), second);
    EXPECT_EQ(devices->ElementsCount(), 1);
    EXPECT_TRUE(second->IsMyOwner(devices.get()));
    EXPECT_EQ(second->GetOwnersCount(), 1);
    EXPECT_FALSE(first->IsMyOwner(devices.get()));
    EXPECT_EQ(first->GetOwnersCount(), 0);

    // Putting a device into the slot it already holds must leave exactly one owner record, neither
    // dropping it nor adding a second.
    devices->PutDevice(0, second);
    EXPECT_EQ(second->GetOwnersCount(), 1);
    // With one child the only valid index is 0. An index equal to the count raises rather than
    // appending.
    EXPECT_THROW(devices->PutDevice(1, second), EListError);
    EXPECT_THROW(devices->PutDevice(-1, second), EListError);
}
