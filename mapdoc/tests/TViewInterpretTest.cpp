#include "mapdoc/interprets/TViewInterpret.h"

#include "testsupport/interpret/SheetFixtures.h"

#include "graphics/TCoordinate.h"
#include "kernel/PublishedProperties.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TDesktopInterpret.h"
#include "mapdoc/interprets/TView.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

using fixtures::Sheet;
using fixtures::TProbeInterpret;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// A page rectangle as text, so a test shows which side is off.
std::string Text(const TRect& r)
{
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kDesk = 0xE0E0E0;

/// A view over `rect` of the sheet showing (1000, 2000) at `scale`, on `desktop`.
TView* AddView(TDesktop& desktop, const TDoubleRect& rect, double scale)
{
    auto* view = NewElement<TView>();
    view->SetByDoubleRect(rect);
    view->GetViewProjection()->SetView(view);
    view->SetScale(scale);
    view->SetModelCenterX(1000);
    view->SetModelCenterY(2000);
    desktop.AddElement(view);
    return view;
}

/// A ring of four corners, filled with the colour its name gives ("red" or anything else for the desk's grey).
TRectEntity* AddSquare(TEntity& owner, const TDoubleRect& r, const std::string& name)
{
    auto* ring = NewElement<TRectEntity>();
    ring->SetName(name);
    for (const TDoubleCoord& point :
         {TDoubleCoord{r.MinX, r.MinY}, {r.MaxX, r.MinY}, {r.MaxX, r.MaxY}, {r.MinX, r.MaxY}})
        ring->AddAndUpdateRect(NewElement<T2DCoordinate>(point.X, point.Y));
    owner.AddElement(ring);
    return ring;
}

/// A view interpret that fills the rings of its models: a drawing the tests can read pixels of.
kernel::ElementPtr<TViewInterpret> RingFiller()
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TViewInterpret>();
    auto* script = NewElement<TInterpretScript>();
    script->GetBaseClass().SetIClass(&TElement::StaticClass());
    script->SetNewClass(TEntity::StaticClass());
    auto* filler = NewElement<TProbeInterpret>();
    filler->onProcess = [](TDevice& device, TElement* ring) {
        const graphics::Color color = ring->GetName() == "red" ? kRed : kDesk;
        device.SetBrush({color, graphics::BrushStyle::bsSolid});
        device.SetPen({color, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
        device.Polygon(dynamic_cast<TEntity*>(ring));
    };
    script->SetNewClassAndInterpret(TRectEntity::StaticClass(), filler);
    interpret->SetInterpretScript(script);
    return interpret;
}

/// What a drawing leaves on the device that the view interpret must put back.
struct DeviceState
{
    TRect clip;
    bool clipOn;
    bool centerOnClip;
    double centerX;
    double centerY;
    double scale;
    double angle;
    double virtualScale;

    static DeviceState Of(TDevice& device)
    {
        TPageProjection& p = *device.GetProjection();
        return {device.GetPage()->GetClipRegion(),
                device.GetPage()->GetClipOn(),
                device.GetPage()->GetCenterOnClip(),
                p.GetCenter_X(),
                p.GetCenter_Y(),
                p.GetScale(),
                p.GetAngle(),
                p.GetVirtualScale()};
    }
};

void ExpectSame(const DeviceState& a, const DeviceState& b)
{
    EXPECT_EQ(Text(a.clip), Text(b.clip));
    EXPECT_EQ(a.clipOn, b.clipOn);
    EXPECT_EQ(a.centerOnClip, b.centerOnClip);
    EXPECT_DOUBLE_EQ(a.centerX, b.centerX);
    EXPECT_DOUBLE_EQ(a.centerY, b.centerY);
    EXPECT_DOUBLE_EQ(a.scale, b.scale);
    EXPECT_DOUBLE_EQ(a.angle, b.angle);
    EXPECT_DOUBLE_EQ(a.virtualScale, b.virtualScale);
}

/// A view interpret whose model is drawn by a probe, and the probe.
struct Probed
{
    Probed()
    {
        MapDoc_Initialize();
        auto* script = NewElement<TInterpretScript>();
        script->GetBaseClass().SetIClass(&TElement::StaticClass());
        probe = NewElement<TProbeInterpret>();
        script->SetNewClassAndInterpret(TElement::StaticClass(), probe);
        interpret->SetInterpretScript(script);
    }
    void Draw(TDevice& device, TView& view)
    {
        interpret->Reset(&device);
        interpret->SetInput(&view);
        interpret->DoIt();
    }

    kernel::ElementPtr<TViewInterpret> interpret = MakeElement<TViewInterpret>();
    TProbeInterpret* probe = nullptr;
};

} // namespace

TEST(TViewInterpret, DrawsTheModelClippedToTheViewAtTheViewsCentre)
{
    MapDoc_Initialize();
    Sheet sheet;
    auto desktop = MakeElement<TDesktop>();
    // 40 × 30 pixels from column 10, row 40; at scale 1 one model unit is one pixel.
    TView* view = AddView(*desktop, {10, 10, 50, 40}, 1);
    auto* model = NewElement<TEntity>();
    AddSquare(*model, {900, 1900, 1100, 2100}, "red");  // far larger than the view
    AddSquare(*model, {995, 1995, 1005, 2005}, "desk"); // a 10-pixel square at the view's centre
    view->SetModel(model);
    const DeviceState before = DeviceState::Of(*sheet.device);

    auto interpret = RingFiller();
    interpret->Reset(sheet.device.get());
    interpret->SetInput(view);
    interpret->DoIt();

    // Inside the view only.
    EXPECT_EQ(sheet.Pixel(11, 41), kRed);
    EXPECT_EQ(sheet.Pixel(48, 68), kRed);
    for (auto [x, y] : {std::pair{8, 55}, {52, 55}, {30, 38}, {30, 72}})
        EXPECT_EQ(sheet.Pixel(x, y), graphics::clWhite) << x << "," << y;
    // The view's centre (page column 30, row 55) shows the model's centre.
    EXPECT_EQ(sheet.Pixel(30, 55), kDesk);
    EXPECT_EQ(sheet.Pixel(26, 51), kDesk);
    EXPECT_EQ(sheet.Pixel(23, 55), kRed);
    EXPECT_EQ(sheet.Pixel(37, 55), kRed);
    ExpectSame(DeviceState::Of(*sheet.device), before);
}

TEST(TViewInterpret, DrawsTheModelAtTheViewsScaleTimesTheDevicesAndPutsTheDeviceBack)
{
    Probed probed;
    // Device scale 2 on a sheet of 0.2 × 0.16 sheet units.
    Sheet sheet(2.0, {0.1, 0.08});
    auto desktop = MakeElement<TDesktop>();
    TView* view = AddView(*desktop, {0.05, 0.04, 0.15, 0.12}, 5000);
    view->SetAngle(0.25);
    view->SetVirtualScale(25000);
    view->SetModel(NewElement<TEntity>());
    sheet.device->GetProjection()->SetVirtualScale(2000);
    const DeviceState before = DeviceState::Of(*sheet.device);

    int drawn = 0;
    probed.probe->onProcess = [&](TDevice& device, TElement*) {
        ++drawn;
        const DeviceState now = DeviceState::Of(device);
        EXPECT_DOUBLE_EQ(now.scale, 10000);
        EXPECT_DOUBLE_EQ(now.angle, 0.25);
        EXPECT_DOUBLE_EQ(now.virtualScale, 25000);
        EXPECT_TRUE(now.clipOn);
        EXPECT_TRUE(now.centerOnClip);
        // The whole view shows: the clip is the view on the page, its centre the view's model centre.
        EXPECT_EQ(Text(now.clip), "25,20,75,60");
        EXPECT_NEAR(device.GetProjection()->GetModelX(50), 1000, 1e-6);
        EXPECT_NEAR(device.GetProjection()->GetModelY(40), 2000, 1e-6);
    };
    probed.Draw(*sheet.device, *view);
    EXPECT_EQ(drawn, 1);
    ExpectSame(DeviceState::Of(*sheet.device), before);
}

TEST(TViewInterpret, AViewHalfOutsideDrawsOnlyInsideTheWindow)
{
    Probed probed;
    Sheet sheet;
    auto desktop = MakeElement<TDesktop>();
    // Columns 80 to 120 of a window 100 wide.
    TView* view = AddView(*desktop, {80, 10, 120, 40}, 1);
    view->SetModel(NewElement<TEntity>());
    probed.probe->onProcess = [&](TDevice& device, TElement*) {
        EXPECT_EQ(Text(device.GetPage()->GetClipRegion()), "80,40,100,70");
        // The mapping is the view's: its centre (page column 100) shows the model centre.
        EXPECT_NEAR(device.GetProjection()->GetModelX(100), 1000, 1e-6);
        EXPECT_NEAR(device.GetProjection()->GetModelY(55), 2000, 1e-6);
    };
    probed.Draw(*sheet.device, *view);

    // Drawn for real, the model's fill stays inside the part that shows.
    auto* model = NewElement<TEntity>();
    AddSquare(*model, {900, 1900, 1100, 2100}, "red");
    view->SetModel(model);
    auto plain = RingFiller();
    plain->Reset(sheet.device.get());
    plain->SetInput(view);
    plain->DoIt();
    EXPECT_EQ(sheet.Pixel(81, 41), kRed);
    EXPECT_EQ(sheet.Pixel(99, 68), kRed);
    EXPECT_EQ(sheet.Pixel(78, 55), graphics::clWhite);
    EXPECT_EQ(sheet.Pixel(90, 38), graphics::clWhite);
}

TEST(TViewInterpret, AViewOutsideOrWithoutAModelDrawsNothing)
{
    Probed probed;
    Sheet sheet;
    auto desktop = MakeElement<TDesktop>();
    int drawn = 0;
    probed.probe->onProcess = [&](TDevice&, TElement*) { ++drawn; };

    TView* outside = AddView(*desktop, {200, 10, 240, 40}, 1);
    outside->SetModel(NewElement<TEntity>());
    sheet.device->SetPen({graphics::clBlack, 3, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    const DeviceState before = DeviceState::Of(*sheet.device);
    probed.Draw(*sheet.device, *outside);
    EXPECT_EQ(drawn, 0);
    ExpectSame(DeviceState::Of(*sheet.device), before);
    // Only the brush and the pen changed.
    EXPECT_EQ(sheet.device->GetBrush()->color, graphics::clWhite);
    EXPECT_EQ(sheet.device->GetPen()->style, graphics::PenStyle::psDot);

    TView* empty = AddView(*desktop, {10, 10, 50, 40}, 1);
    probed.Draw(*sheet.device, *empty);
    EXPECT_EQ(drawn, 0);
    ExpectSame(DeviceState::Of(*sheet.device), before);
}

TEST(TViewInterpret, AModelThatThrowsLeavesTheDeviceAsItWas)
{
    Probed probed;
    Sheet sheet;
    auto desktop = MakeElement<TDesktop>();
    TView* view = AddView(*desktop, {10, 10, 50, 40}, 1);
    view->SetAngle(1.0);
    view->SetModel(NewElement<TEntity>());
    const DeviceState before = DeviceState::Of(*sheet.device);
    probed.probe->onProcess = [](TDevice&, TElement*) { throw std::runtime_error("model"); };
    EXPECT_THROW(probed.Draw(*sheet.device, *view), std::runtime_error);
    ExpectSame(DeviceState::Of(*sheet.device), before);
}

TEST(TViewInterpret, TheScriptIsTheDefaultOneBuiltOnceUntilAnotherIsGiven)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TViewInterpret>();
    TUniversalInterpret* universal = interpret->GetInterpret();
    EXPECT_EQ(interpret->GetInterpret(), universal);
    ASSERT_EQ(interpret->GetSubInterprets().size(), 1u);
    EXPECT_EQ(interpret->GetSubInterprets()[0], universal);

    TInterpretScript* script = interpret->GetInterpretScript();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(interpret->GetInterpretScript(), script);
    const TISClass* desktops = script->EntryFor(TDesktop::StaticClass());
    ASSERT_NE(desktops, nullptr);
    EXPECT_NE(dynamic_cast<TDesktopInterpret*>(desktops->GetInterpret()), nullptr);

    // Through the published property: anything but a script is ignored.
    auto other = MakeElement<TEntity>();
    SetObjectPropByName(interpret.get(), "InterpretScript", other.get());
    EXPECT_EQ(interpret->GetInterpretScript(), script);
    auto* mine = NewElement<TInterpretScript>();
    SetObjectPropByName(interpret.get(), "InterpretScript", mine);
    EXPECT_EQ(GetObjectPropByName(interpret.get(), "InterpretScript"), mine);
}
