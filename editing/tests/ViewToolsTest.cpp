/*
 * Runs the zooming viewer and the panning tool through mouse and key messages, and checks the
 * projection, the pixels of the bitmap and the messages recorded by the window. ViewScene puts one
 * tool on an image device, empties the record, and then hands each message straight to the tool
 * and pumps what it posted. A drag has to come in the window's order: start, moves, drop, end. For
 * a flash tool a partner is set up first, and the tests then check that the window is handed back
 * when the drag is over. The last test builds its scene by hand, because it needs another kind of
 * device.
 */
#include "editing/ViewTools.h"

#include "EditorScene.h"

#include "device/Canvas.h"
#include "device/T_Page.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <vector>

namespace editing_tests {

namespace {

constexpr std::uint16_t kEscape = 27;
constexpr std::uint16_t kF5 = 116;
constexpr std::uint16_t kF6 = 117;
/// The page colour of the pan scenes (platform order 0x00BBGGRR).
constexpr graphics::Color kPageColor = 0x00336699;

/** A partner that a flash tool hands the window back to; it counts the new views it was told about. */
class TFlashPartner : public TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TFlashPartner)
    void FlashViewChanged() override { ++viewChanges; }
    // Counts calls rather than keeping a flag, so a test can tell one notice per drag from one per
    // move.
    int viewChanges = 0;
};

/** A view tool in the editor scene's window, on its image device (the size given, 10 m a pixel). */
template <class Tool> class ViewScene
{
public:
    explicit ViewScene(int width = 60, int height = 40)
    {
        // The model view has the bitmap's own proportions, 600 × 400 m for 60 × 40 pixels, so a
        // pixel is 10 m in both directions.
        scene.bitmap.SetSize(width, height);
        scene.device->SetBitmap(&scene.bitmap);
        scene.device->GetProjection()->SetModelView(TDoubleRect{0, 0, width * 10.0, height * 10.0});
        tool = kernel::NewElement<Tool>();
        scene.window->AddTool(tool);
        tool->SetDevice(scene.device);
        // Messages posted during the set-up are delivered and then dropped from the record, so
        // Codes and Posted tell only what the test itself caused.
        scene.Pump();
        scene.window->Clear();
    }

    bool Deliver(TMevraMessage* msg)
    {
        // The answer is the tool's own: false means it left the message to the window. The message
        // is freed here, before the pump runs what the tool posted.
        bool handled = false;
        tool->HandleMessage(msg, handled);
        kernel::Free(msg);
        scene.Pump();
        return handled;
    }
    bool Mouse(int code, int x, int y, std::uint8_t button = 0)
    {
        return Deliver(kernel::NewElement<TMevraMouseEvent>(code, scene.window, tool, 0, button, x, y, 1));
    }
    bool Key(std::uint16_t key)
    {
        return Deliver(kernel::NewElement<TMevraKeyEvent>(tm_KeyDown, scene.window, tool, 0, key));
    }
    /// A drag as the window delivers it: press, start, the moves, drop, end (no release after a drag).
    void Drag(const std::vector<std::pair<int, int>>& path)
    {
        // The path must hold at least one point, as front and back are read unchecked. Its first
        // point is sent twice, as the press and as the first move, while the start message carries
        // only 0, 0.
        Mouse(tm_MouseDown, path.front().first, path.front().second);
        Mouse(tm_StartDrag, 0, 0);
        for (auto [x, y] : path)
            Mouse(tm_DragOver, x, y);
        Mouse(tm_DragDrop, path.back().first, path.back().second);
        Mouse(tm_EndDrag, path.back().first, path.back().second);
    }
    std::vector<int> Codes() const { return scene.window->Codes(); }
    bool Posted(int code) const
    {
        // Looks through everything recorded since the last Clear, whatever the order or the
        // sender.
        for (int c : Codes())
            if (c == code)
                return true;
        return false;
    }
    TPageProjection& Projection() { return *scene.device->GetProjection(); }

    EditorScene scene;
    Tool* tool = nullptr;
};

bool SameRect(const TDoubleRect& a, const TDoubleRect& b)
{
    // Compares side by side with a tolerance, because the two views come from separate
    // calculations in floating point.
    return std::abs(a.MinX - b.MinX) < 1e-9 && std::abs(a.MinY - b.MinY) < 1e-9 && std::abs(a.MaxX - b.MaxX) < 1e-9 &&
           std::abs(a.MaxY - b.MaxY) < 1e-9;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFlashPartner, TInterfaceTool);

TEST(TStandardViewer, ARectangleDraggedEitherWayZoomsToTheSameView)
{
    TDoubleRect views[2];
    const std::vector<std::pair<int, int>> paths[2] = {{{10, 5}, {20, 15}, {30, 25}}, {{30, 25}, {20, 15}, {10, 5}}};
    for (int i = 0; i < 2; ++i)
    {
        ViewScene<TStandardViewer> scene;
        // Taken before the drag, while the old projection still holds: pixels 10 to 30 and 5 to 25
        // are model x 100 to 300 and y 150 to 350.
        const TDoubleRect expected = scene.Projection().GetModelRect(10, 5, 30, 25);
        const QByteArray before = scene.scene.ImageHash();
        scene.Drag(paths[i]);
        views[i] = scene.Projection().GetModelView();
        // The fitted view takes the rectangle in whole (the window's proportions may widen one side).
        EXPECT_LE(views[i].MinX, expected.MinX + 1e-9);
        EXPECT_GE(views[i].MaxX, expected.MaxX - 1e-9);
        EXPECT_LE(views[i].MinY, expected.MinY + 1e-9);
        EXPECT_GE(views[i].MaxY, expected.MaxY - 1e-9);
        // The view was 600 m wide, so a smaller width proves that the drag zoomed in and did not
        // merely keep a view that contains the rectangle.
        EXPECT_LT(views[i].MaxX - views[i].MinX, 600.0);
        EXPECT_EQ(scene.scene.ImageHash(), before) << "the rubber rectangle is taken away";
        EXPECT_TRUE(scene.Posted(tm_ReViewRequest));
        EXPECT_TRUE(scene.Posted(tm_ViewChanged));
        EXPECT_TRUE(scene.Posted(tm_Break));
    }
    EXPECT_TRUE(SameRect(views[0], views[1]));
}

TEST(TStandardViewer, AClickCentresTheViewAndKeepsTheScale)
{
    ViewScene<TStandardViewer> scene;
    const double scale = scene.Projection().GetScale();
    // Computed before the click, since the same pixel means another model point once the view has
    // moved. Here it is (450, 300).
    const TDoubleCoord target = scene.Projection().GetModelPoint(45, 10);
    EXPECT_TRUE(scene.Mouse(tm_MouseDown, 45, 10));
    EXPECT_TRUE(scene.Mouse(tm_MouseUp, 45, 10));
    EXPECT_NEAR(scene.Projection().GetCenter_X(), target.X, 1e-9);
    EXPECT_NEAR(scene.Projection().GetCenter_Y(), target.Y, 1e-9);
    EXPECT_DOUBLE_EQ(scene.Projection().GetScale(), scale);
    EXPECT_TRUE(scene.Posted(tm_ViewChanged));
    // Other buttons are the window's.
    EXPECT_FALSE(scene.Mouse(tm_MouseUp, 45, 10, 1));
}

TEST(TStandardViewer, APressWithoutMovingNeitherZoomsNorLeavesARectangle)
{
    ViewScene<TStandardViewer> scene;
    const TDoubleRect view = scene.Projection().GetModelView();
    const QByteArray before = scene.scene.ImageHash();
    // Sent by hand because Drag would add moves and a drop; here the drag starts and ends with
    // neither.
    scene.Mouse(tm_MouseDown, 20, 20);
    scene.Mouse(tm_StartDrag, 0, 0);
    scene.Mouse(tm_EndDrag, 20, 20);
    EXPECT_TRUE(SameRect(scene.Projection().GetModelView(), view));
    EXPECT_EQ(scene.scene.ImageHash(), before);
}

TEST(TStandardViewer, KeysZoomByTwoStopTheDrawingOrAreLeftToTheWindow)
{
    ViewScene<TStandardViewer> scene;
    const double scale = scene.tool->GetDeviceScale();
    // With a scale of zero the checks on halving and doubling below would hold without any zoom.
    ASSERT_GT(scale, 0.0);
    EXPECT_TRUE(scene.Key(kF5));
    EXPECT_DOUBLE_EQ(scene.tool->GetDeviceScale(), scale / 2);
    EXPECT_TRUE(scene.Posted(tm_ReViewRequest));
    EXPECT_TRUE(scene.Posted(tm_ViewChanged));
    EXPECT_TRUE(scene.Key(kF6));
    EXPECT_DOUBLE_EQ(scene.tool->GetDeviceScale(), scale);
    scene.scene.window->Clear();
    EXPECT_TRUE(scene.Key(kEscape));
    // The whole record is compared, so Escape must post the break and nothing else; the clear
    // above removes what the zoom keys posted.
    EXPECT_EQ(scene.Codes(), std::vector<int>{tm_Break});
    EXPECT_FALSE(scene.Key('A'));
    EXPECT_FALSE(scene.Key(118));
}

TEST(TStandardViewer, AFlashZoomHandsTheWindowBackToItsPartner)
{
    ViewScene<TStandardViewer> scene;
    auto* partner = kernel::NewElement<TFlashPartner>();
    scene.scene.window->AddTool(partner);
    // The partner must allow flashing and be active, and the tool must be able to flash, before
    // FlashOver is asked. If it refuses, the test stops, as the drag would then prove nothing.
    partner->SetAllowFlash(true);
    partner->SetActive(true);
    scene.tool->SetCanBeFlash(true);
    ASSERT_TRUE(scene.tool->FlashOver(partner));
    scene.Drag({{10, 5}, {30, 25}});
    // Stays null when no tm_SelectTool was recorded, which fails the check below. The sender must
    // be the flash tool, not the partner.
    const TElement* selected = nullptr;
    for (const auto& record : scene.scene.window->Records())
        if (record.code == tm_SelectTool)
            selected = record.sender;
    EXPECT_EQ(selected, scene.tool);
}

TEST(TShiftImage, PanningRightThenBackKeepsThePictureContinuous)
{
    ViewScene<TShiftImage> scene(200, 100);
    scene.scene.device->GetPage()->SetColor(kPageColor);
    device::Canvas& canvas = scene.scene.bitmap.GetCanvas();
    // Vertical stripes of different greys, so a shifted picture differs from the original everywhere.
    for (int x = 0; x < 200; x += 10)
    {
        graphics::Brush brush;
        // Red and green rise with x while blue falls, so each stripe has its own colour: x = 100
        // gives 0x009B6464. The largest x is 190, so each part fits its byte.
        brush.color = static_cast<graphics::Color>((x * 1) | (x << 8) | (255 - x) << 16);
        canvas.SetBrush(brush);
        canvas.FillRect(TRect{x, 0, x + 10, 100});
    }
    // A deep copy, so that panning, which paints into the same bitmap, cannot change the picture
    // it is compared with.
    const QImage original = scene.scene.bitmap.GetImage().copy();
    const double centerX = scene.Projection().GetCenter_X();
    const double centerY = scene.Projection().GetCenter_Y();
    auto* partner = kernel::NewElement<TFlashPartner>();
    scene.scene.window->AddTool(partner);
    partner->SetAllowFlash(true);
    partner->SetActive(true);
    scene.tool->SetCanBeFlash(true);
    ASSERT_TRUE(scene.tool->FlashOver(partner));

    scene.Mouse(tm_StartDrag, 0, 0);
    EXPECT_NE(scene.tool->GetPictureCopy(), nullptr);
    // The first move sets the starting point, not the 0, 0 of the start message. The next one
    // shifts the picture by 100 pixels and the last brings it back to 110 - 50 = 60, so columns
    // 100 to 139 of the original, pushed off the right edge, must reappear.
    scene.Mouse(tm_DragOver, 50, 50);
    scene.Mouse(tm_DragOver, 150, 50);
    scene.Mouse(tm_DragOver, 110, 50);
    const QImage panned = scene.scene.bitmap.GetImage().copy();
    // The parts of kPageColor in Qt's order of red, green and blue.
    const QRgb page = QColor(0x99, 0x66, 0x33).rgb();
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
        {
            // The 60 columns uncovered on the left show the page colour; from there on pixel x
            // comes from x - 60 of the original. The mask below leaves alpha out of the
            // comparison.
            const QRgb expected = x < 60 ? page : original.pixel(x - 60, y);
            wrong += (panned.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF);
        }
    EXPECT_EQ(wrong, 0);

    scene.Mouse(tm_DragDrop, 110, 50);
    scene.Mouse(tm_EndDrag, 110, 50);
    // Dragging the picture to the right brings in what lies to the left, so the centre moves by
    // -60 pixels, or 600 m. The drag stayed on row 50, so Y does not change.
    EXPECT_NEAR(scene.Projection().GetCenter_X(), centerX - scene.Projection().GetModelLength(60), 1e-6);
    EXPECT_NEAR(scene.Projection().GetCenter_Y(), centerY, 1e-6);
    EXPECT_EQ(partner->viewChanges, 1);
    // The copy made at the start lasts only for the drag.
    EXPECT_EQ(scene.tool->GetPictureCopy(), nullptr);
    EXPECT_TRUE(scene.Posted(tm_ReViewRequest));
    EXPECT_TRUE(scene.Posted(tm_ViewChanged));
    EXPECT_TRUE(scene.Posted(tm_SelectTool));
}

TEST(TShiftImage, ADropAtTheStartLeavesTheCentreAndStillRedraws)
{
    ViewScene<TShiftImage> scene(100, 60);
    const double centerX = scene.Projection().GetCenter_X();
    const double centerY = scene.Projection().GetCenter_Y();
    scene.Mouse(tm_StartDrag, 0, 0);
    scene.Mouse(tm_DragOver, 40, 30);
    scene.Mouse(tm_DragOver, 70, 10);
    // The way out to (70, 10) is undone before the drop, so the total shift is zero and the centre
    // must be exactly the old one.
    scene.Mouse(tm_DragOver, 40, 30);
    scene.Mouse(tm_DragDrop, 40, 30);
    scene.Mouse(tm_EndDrag, 40, 30);
    EXPECT_DOUBLE_EQ(scene.Projection().GetCenter_X(), centerX);
    EXPECT_DOUBLE_EQ(scene.Projection().GetCenter_Y(), centerY);
    EXPECT_TRUE(scene.Posted(tm_ReViewRequest));
}

TEST(TShiftImage, ADownwardPanMovesTheCentreUp)
{
    ViewScene<TShiftImage> scene(100, 60);
    const double centerY = scene.Projection().GetCenter_Y();
    scene.Mouse(tm_StartDrag, 0, 0);
    scene.Mouse(tm_DragOver, 40, 10);
    scene.Mouse(tm_DragOver, 40, 30);
    scene.Mouse(tm_DragDrop, 40, 30);
    // Rows grow downwards but model Y grows upwards, so 20 pixels down raise the centre by 200 m,
    // from 300 to 500. No end message was sent: the drop alone moves the centre.
    EXPECT_NEAR(scene.Projection().GetCenter_Y(), centerY + scene.Projection().GetModelLength(20), 1e-6);
}

TEST(TShiftImage, OtherDevicesAreNotPanned)
{
    EditorScene scene;
    // A plain bitmap device in place of the scene's image device; ViewScene would always attach
    // the tool to the latter.
    auto* device = kernel::NewElement<TBitmapDevice>();
    scene.model->AddElement(device);
    device->SetBitmap(&scene.bitmap);
    device->GetProjection()->SetModelView(TDoubleRect{0, 0, 600, 400});
    auto* tool = kernel::NewElement<TShiftImage>();
    scene.window->AddTool(tool);
    tool->SetDevice(device);
    const double centerX = device->GetProjection()->GetCenter_X();
    for (auto [code, x] : std::vector<std::pair<int, int>>{
             {tm_StartDrag, 0}, {tm_DragOver, 10}, {tm_DragOver, 30}, {tm_DragDrop, 30}, {tm_EndDrag, 30}})
    {
        TMevraMessage* msg = kernel::NewElement<TMevraMouseEvent>(code, scene.window, tool, 0, 0, x, 10, 1);
        bool handled = false;
        tool->HandleMessage(msg, handled);
        kernel::Free(msg);
    }
    EXPECT_DOUBLE_EQ(device->GetProjection()->GetCenter_X(), centerX);
    // The drag is the usual one, yet no picture copy is left and the centre stays where it was.
    EXPECT_EQ(tool->GetPictureCopy(), nullptr);
    // The bitmap belongs to the scene, so the device lets go of it before the scene is taken down.
    device->SetBitmap(nullptr);
}

} // namespace editing_tests
