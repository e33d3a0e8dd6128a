/*
 * Drives the coordinate and scale monitors with hand-delivered messages and reads back the text of
 * their labels and boxes. A test sets the projection of the scene's device first and delivers a
 * message second, since the message is what makes a monitor show the new state. Clicks on the
 * coordinate frame's labels change its display mode, and that mode lasts for the events that
 * follow. The scale buttons work the other way round: a click writes the typed text into the
 * projection and posts messages, which the test pumps before it reads the window's record.
 */
#include "editing/ViewMonitors.h"

#include "EditorScene.h"

#include "devices/JtskConversion.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace editing_tests {

namespace {

/** A monitor in the editor scene's window, on its device. */
template <class Monitor> class MonitorScene
{
public:
    MonitorScene()
    {
        monitor = kernel::NewElement<Monitor>();
        scene.window->AddTool(monitor);
        monitor->SetDevice(scene.device);
    }
    // Also carries codes that are no mouse events, such as tm_ViewChanged and tm_ReView; their
    // position is then the default 0, 0.
    void Deliver(int code, int x = 0, int y = 0) { scene.MouseTo(*monitor, code, x, y); }
    /// Shows the model rectangle in the scene's 60 × 40 pixels.
    void View(const TDoubleRect& rect) { scene.device->GetProjection()->SetModelView(rect); }

    // Declared before the scene, so the Qt application exists before the scene is built and is
    // destroyed after it; Qt widgets cannot be made without one.
    testsupport::ScopedQtApplication app;
    EditorScene scene;
    Monitor* monitor = nullptr;
};

std::string Text(const QLabel* label)
{
    return label->text().toStdString();
}

} // namespace

TEST(TCoordMonitorFrame, ShowsModelCoordinatesOrTheSJTSKOrderAfterAClick)
{
    MonitorScene<TCoordMonitorFrame> scene;
    // A quarter of a metre a pixel, the view from (-10, -5) to (5, 5): pixel (-10, 49) is (-12.5, -7.25).
    scene.View(TDoubleRect{-10, -5, 5, 5});
    TCoordMonitor_Frame* frame = scene.monitor->GetMonitorFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(181, 18));
    EXPECT_EQ(Text(frame->l_X), "0");
    // Column -10 and row 49 lie outside the 60 × 40 pixels, so the position must come from the
    // projection unclamped: x = -10 - 10 × 0.25 = -12.5 and y = 5 - 49 × 0.25 = -7.25.
    scene.Deliver(tm_MouseMove, -10, 49);
    EXPECT_NEAR(scene.monitor->GetRX(), -12.5, 1e-9);
    EXPECT_NEAR(scene.monitor->GetRY(), -7.25, 1e-9);
    EXPECT_EQ(scene.monitor->GetIX(), -10);
    EXPECT_EQ(scene.monitor->GetIY(), 49);
    EXPECT_EQ((std::vector<std::string>{Text(frame->Label1), Text(frame->l_X), Text(frame->Label2), Text(frame->l_Y)}),
              (std::vector<std::string>{"X:", "-12,5", "Y:", "-7,25"}));

    // The click swaps the captions and turns the signs, while the values keep their places: -12.5
    // under X: becomes 12,5 under Y:. GetRX follows what is shown, so it turns positive too.
    QTest::mouseClick(frame->l_Y, Qt::LeftButton);
    scene.Deliver(tm_MouseMove, -10, 49);
    EXPECT_EQ((std::vector<std::string>{Text(frame->Label1), Text(frame->l_X), Text(frame->Label2), Text(frame->l_Y)}),
              (std::vector<std::string>{"Y:", "12,5", "X:", "7,25"}));
    EXPECT_NEAR(scene.monitor->GetRX(), 12.5, 1e-9);

    // Dragging over the map updates as moving does.
    scene.Deliver(tm_DragOver, 0, 0);
    // Pixel (0, 0) is the view's top left corner, model (-10, 5), still shown negated because the
    // clicked mode is kept.
    EXPECT_EQ(Text(frame->l_X), "10");
    EXPECT_EQ(Text(frame->l_Y), "-5");
}

TEST(TCoordMonitorFrame, AChangedViewShowsThePositionNowUnderTheMouse)
{
    MonitorScene<TCoordMonitorFrame> scene;
    TCoordMonitor_Frame* frame = scene.monitor->GetMonitorFrame();
    ASSERT_NE(frame, nullptr);
    scene.View(TDoubleRect{-10, -5, 5, 5});
    // Before the mouse was over the map a changed view shows nothing.
    scene.Deliver(tm_ViewChanged);
    EXPECT_EQ(Text(frame->l_X), "0");
    scene.Deliver(tm_MouseMove, 0, 0);
    EXPECT_EQ(Text(frame->l_X), "-10");
    // A wheel step closer: the mouse stays at the window's corner, the map under it changed.
    scene.View(TDoubleRect{-5, -2, 2.5, 3});
    // No mouse event comes after the new view, so this message alone must bring the labels up to
    // date. The corner pixel (0, 0) now stands for model (-5, 3).
    scene.Deliver(tm_ViewChanged);
    EXPECT_EQ(Text(frame->l_X), "-5");
    EXPECT_EQ(Text(frame->l_Y), "3");
    EXPECT_EQ(scene.monitor->GetIX(), 0) << "the mouse did not move";
}

TEST(TCoordMonitorFrame, ShowsWGS84InEitherAngleFormatAndNothingForARefusedPosition)
{
    MonitorScene<TCoordMonitorFrame> scene;
    TCoordMonitor_Frame* frame = scene.monitor->GetMonitorFrame();
    ASSERT_NE(frame, nullptr);
    // A click on this caption goes to WGS84, and the captions change with the click itself, before
    // a mouse event arrives.
    QTest::mouseClick(frame->Label2, Qt::LeftButton);
    EXPECT_EQ(Text(frame->Label1), "N:");
    EXPECT_EQ(Text(frame->Label2), "E:");

    // Prague in the map's negated S-JTSK: Y 743000, X 1043000.
    scene.View(TDoubleRect{-743030, -1043020, -742970, -1042980});
    scene.Deliver(tm_MouseMove, 30, 20);
    // In this mode GetRX and GetRY keep the map's negative values, unlike in the S-JTSK order, so
    // the signs are turned here for the conversion. Pixel (30, 20) is the middle of a view of one
    // metre a pixel, model (-743000, -1043000).
    const TDoubleCoord point{-scene.monitor->GetRX(), -scene.monitor->GetRY()};
    double latitude = 0;
    double longitude = 0;
    ASSERT_TRUE(devices::JTSKToWGS84(point, latitude, longitude));
    EXPECT_NEAR(latitude, 50.08, 0.05);
    EXPECT_NEAR(longitude, 14.42, 0.05);
    std::string text;
    EXPECT_EQ(Text(frame->l_X), devices::FormatAngleDeg(0, text, latitude));
    EXPECT_EQ(Text(frame->l_Y), devices::FormatAngleDeg(0, text, longitude));
    EXPECT_EQ(Text(frame->l_X).find("''"), std::string::npos);

    // With WGS84 showing, a click on a value changes the angle format and not the coordinate
    // system: the captions stay, and after the next move the text has seconds.
    QTest::mouseClick(frame->l_X, Qt::LeftButton);
    EXPECT_EQ(Text(frame->Label1), "N:");
    scene.Deliver(tm_MouseMove, 30, 20);
    EXPECT_EQ(Text(frame->l_X), devices::FormatAngleDeg(1, text, latitude));
    EXPECT_NE(Text(frame->l_X).find("''"), std::string::npos);

    // Far outside the country the conversion answers false: nothing that looks like a position is shown.
    scene.View(TDoubleRect{-30, -20, 30, 20});
    // The same pixel is now model (0, 0), which the conversion refuses.
    scene.Deliver(tm_MouseMove, 30, 20);
    EXPECT_EQ(Text(frame->l_X), "—");
    EXPECT_EQ(Text(frame->l_Y), "—");
}

TEST(TCoordMonitorFrame, WithoutADeviceNothingChanges)
{
    // Built without MonitorScene, which would set a device. The event carries pixel (5, 6), so a
    // GetIX of 0 shows that not even the pixel is stored.
    testsupport::ScopedQtApplication app;
    EditorScene scene;
    auto* monitor = kernel::NewElement<TCoordMonitorFrame>();
    scene.window->AddTool(monitor);
    TMevraMessage* msg = kernel::NewElement<TMevraMouseEvent>(tm_MouseMove, scene.window, monitor, 0, 0, 5, 6, 1);
    bool handled = false;
    monitor->HandleMessage(msg, handled);
    kernel::Free(msg);
    EXPECT_EQ(monitor->GetIX(), 0);
    EXPECT_EQ(Text(monitor->GetMonitorFrame()->l_X), "0");
}

TEST(TScaleMonitorFrame, ShowsTheScaleRoundedByItsSize)
{
    MonitorScene<TScaleMonitorFrame> scene;
    TScaleMonitor_Frame* frame = scene.monitor->GetMonitorFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(230, 21));
    ASSERT_EQ(frame->ed_Scale->count(), 10);
    EXPECT_EQ(frame->ed_Scale->itemText(0).toStdString(), "100");
    EXPECT_EQ(frame->ed_VirtualScale->itemText(9).toStdString(), "1000000");
    EXPECT_EQ(frame->ed_Scale->toolTip().toStdString(), "Měřítko");
    EXPECT_EQ(frame->BitBtn2->toolTip().toStdString(), "Potvrzení změny virtuálního měřítka");
    // A large scale loses its fraction (250.4 gives 250), a small one keeps it with a decimal
    // comma (12.5 gives 12,5), and 99.999 rounds up to a plain 100.
    const std::vector<std::pair<double, std::string>> cases = {
        {250.4, "250"}, {12.5, "12,5"}, {100, "100"}, {99.999, "100"}};
    for (const auto& [scale, shown] : cases)
    {
        scene.scene.device->GetProjection()->SetScale(scale);
        scene.Deliver(tm_ReView);
        EXPECT_EQ(frame->ed_Scale->currentText().toStdString(), shown) << scale;
        // The virtual scale is a separate value, so its box stays the same while the scale
        // changes.
        EXPECT_EQ(frame->ed_VirtualScale->currentText().toStdString(), "5000");
    }
}

TEST(TScaleMonitorFrame, TheButtonsSetTheScalesByNameAndRedraw)
{
    MonitorScene<TScaleMonitorFrame> scene;
    TScaleMonitor_Frame* frame = scene.monitor->GetMonitorFrame();
    TPageProjection* projection = scene.scene.device->GetProjection();
    frame->ed_Scale->setEditText(QStringLiteral("2000"));
    frame->BitBtn1->click();
    scene.scene.Pump();
    EXPECT_DOUBLE_EQ(projection->GetScale(), 2000);
    const std::vector<int> codes = scene.scene.window->Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), tm_ReViewRequest), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), tm_ViewChanged), codes.end());

    frame->ed_VirtualScale->setEditText(QStringLiteral("10000"));
    frame->BitBtn2->click();
    // Read without a pump in between: the click itself sets the virtual scale, not a message
    // handled later.
    EXPECT_DOUBLE_EQ(projection->GetVirtualScale(), 10000);

    // A text that is no positive number leaves the scale (a view at scale 0 shows nothing); the window redraws
    // all the same.
    for (const char* text : {"velké", "0", "-5", ""})
    {
        // What the previous click posted is pumped and cleared first, so the record checked below
        // can only come from this click.
        scene.scene.Pump();
        scene.scene.window->Clear();
        frame->ed_Scale->setEditText(QString::fromUtf8(text));
        frame->BitBtn1->click();
        scene.scene.Pump();
        EXPECT_DOUBLE_EQ(projection->GetScale(), 2000) << text;
        EXPECT_FALSE(scene.scene.window->Codes().empty()) << text;
    }
}

} // namespace editing_tests
