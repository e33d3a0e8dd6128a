/*
 * Tests the length and area measuring tools and the monitor frame that displays their results. A
 * fixture activates a tool in the window of an EditorScene; clicks at pixels become vertices, and
 * the texts the tool posts are pumped into the window's records, where the tests read them. Each
 * text holds two values separated by a colon, the first being the total length or the area. The
 * monitor is not connected to that window, so its tests build the messages themselves and hand
 * them over directly.
 */
#include "editing/TMeasureMonitorFrame.h"
#include "editing/TMeasureTool.h"

#include "EditorScene.h"

#include "editing/ViewMapping.h"
#include "kernel/NumberText.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "shell/TExtendedFormTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <string>
#include <vector>

namespace editing_tests {

namespace {

constexpr int kRightButton = 1;

/** A measuring tool in the editor scene's window (10 m a pixel), active. */
template <class Tool> class MeasureScene
{
public:
    // The device is set before activation, and the final Pump delivers what activation posted, so
    // a test begins with an empty queue.
    MeasureScene()
    {
        tool = kernel::NewElement<Tool>();
        scene.window->AddTool(tool);
        tool->SetDevice(scene.device);
        tool->Activate();
        scene.Pump();
    }

    // MouseTo pumps after delivering, so posted statuses are already recorded when this returns.
    void Mouse(int code, int x, int y, std::uint8_t button = 0) { scene.MouseTo(*tool, code, x, y, button); }
    void Click(int x, int y, std::uint8_t button = 0) { scene.ClickTo(*tool, x, y, button); }
    void Clicks(const std::vector<std::pair<int, int>>& pixels)
    {
        for (auto [x, y] : pixels)
            Click(x, y);
    }
    /// The texts of the status messages of `code` that reached the window, in order.
    std::vector<std::string> Statuses(int code) const
    {
        std::vector<std::string> texts;
        for (const auto& record : scene.window->Records())
            if (record.code == code)
                texts.push_back(record.text);
        return texts;
    }
    int Count(int code) const
    {
        int count = 0;
        for (const auto& record : scene.window->Records())
            count += record.code == code;
        return count;
    }
    // A tool without a point list counts as having no vertices, so the tests can ask after a list
    // was dropped.
    int Vertices() const { return tool->GetPointList() ? tool->GetPointList()->GetCoordsCount() : 0; }

    EditorScene scene;
    Tool* tool = nullptr;
};

} // namespace

// The first segment spans 6 by 8 pixels, 60 m by 80 m, so its length is 100 m; the second spans 12
// pixels, 120 m. The status text gives the total first and the last segment second: "220:120".
TEST(TMeasureLengthTool, ReportsTheRunningLengthAndTheLastSegment)
{
    MeasureScene<TMeasureLengthTool> scene;
    // 10 m a pixel: (10, 10) → (16, 18) is 100 m, then (16, 30) another 120 m.
    scene.Clicks({{10, 10}, {16, 18}, {16, 30}});
    EXPECT_DOUBLE_EQ(scene.tool->GetLength(), 220.0);
    EXPECT_DOUBLE_EQ(scene.tool->GetLastLength(), 120.0);
    EXPECT_EQ(GetPropStringByName(scene.tool, "Length"), "220");
    const std::vector<std::string> statuses = scene.Statuses(tm_LengthText);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "220:120");
}

// An unfinished measurement must not hold up a change of tool: CanSwitch agrees, nothing is shown
// to the user, and deactivation empties the list and reports "0:0" so that displays do not keep
// the old length.
TEST(TMeasureLengthTool, OneVertexMeasuresNothingAndASwitchDropsTheListWithoutAsking)
{
    MeasureScene<TMeasureLengthTool> scene;
    scene.Click(10, 10);
    EXPECT_EQ(scene.Vertices(), 1);
    EXPECT_EQ(scene.tool->GetLength(), 0.0);
    EXPECT_EQ(scene.tool->GetLastLength(), 0.0);
    scene.Click(20, 10);
    EXPECT_TRUE(scene.tool->CanSwitch());
    scene.tool->Deactivate();
    scene.scene.Pump();
    EXPECT_EQ(scene.Vertices(), 0);
    EXPECT_TRUE(scene.scene.notifier->GetShown().empty());
    EXPECT_EQ(scene.Statuses(tm_LengthText).back(), "0:0");
}

TEST(TMeasureLengthTool, ARightClickRunsTheUserScriptRestartsAndHandsTheWindowBack)
{
    MeasureScene<TMeasureLengthTool> scene;
    scene.tool->SetUserScript("Ryx\\Ulohy\\Mereni.zarvo");
    // The tool must be allowed to be a flash tool and the editor must be active and accept one;
    // FlashOver then succeeds, which gives the tool something to hand the window back to.
    scene.tool->SetCanBeFlash(true);
    scene.scene.editor->SetAllowFlash(true);
    scene.scene.editor->SetActive(true);
    ASSERT_TRUE(scene.tool->FlashOver(scene.scene.editor));
    scene.Clicks({{10, 10}, {20, 10}});
    // Both logs are emptied after the measuring clicks, so what is found below was caused by the
    // right click alone.
    scene.scene.mainTool->Clear();
    scene.scene.window->Clear();
    // One right click has three effects: the script's path reaches the main tool as the text of
    // message 112, the list restarts with a status of "0:0", and message 4 reaches the window.
    scene.Click(20, 10, kRightButton);

    std::vector<std::string> scripts;
    for (const auto& record : scene.scene.mainTool->Records())
        if (record.code == 112)
            scripts.push_back(record.text);
    EXPECT_EQ(scripts, std::vector<std::string>{"Ryx\\Ulohy\\Mereni.zarvo"});
    EXPECT_EQ(scene.Vertices(), 0);
    EXPECT_EQ(scene.Statuses(tm_LengthText).back(), "0:0");
    bool handedBack = false;
    for (const auto& record : scene.scene.window->Records())
        handedBack |= record.code == 4;
    EXPECT_TRUE(handedBack) << ::testing::PrintToString(scene.scene.window->Codes());
}

// The area is half the absolute ring sum, with the ring closed from the last vertex to the first.
// For the unequal bow tie the cross products are 0, -200, 400 and 0 in square pixels; half of
// their sum is 100, and at 100 m² a pixel that makes 10,000 m².
TEST(TMeasureAreaTool, AreasOfTypicalPointLists)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> pixels;
        double area;
    };
    const Case cases[] = {
        {"one vertex", {{10, 10}}, 0.0},
        {"two vertices", {{10, 10}, {20, 10}}, 0.0},
        {"square of 100 m", {{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 10000.0},
        {"collinear", {{10, 10}, {20, 10}, {30, 10}}, 0.0},
        // A bow tie: the signed halves of the ring sum cancel.
        {"bow tie", {{10, 10}, {20, 20}, {20, 10}, {10, 20}}, 0.0},
        // Unequal lobes of 13,333.3 m² and 3,333.3 m² of opposite turn: their difference.
        {"unequal bow tie", {{0, 0}, {20, 10}, {20, 0}, {0, 20}}, 10000.0},
    };
    for (const Case& c : cases)
    {
        // A new scene for each case, because clicks append to the tool's point list.
        MeasureScene<TMeasureAreaTool> scene;
        scene.Clicks(c.pixels);
        EXPECT_NEAR(scene.tool->GetArea(), c.area, 1e-6) << c.name;
        const std::vector<std::string> statuses = scene.Statuses(tm_AreaText);
        ASSERT_FALSE(statuses.empty()) << c.name;
        // Only the part before the colon is compared, as text, so the number formatting is checked
        // along with the value.
        EXPECT_EQ(statuses.back().substr(0, statuses.back().find(':')), kernel::FloatToStr(c.area)) << c.name;
    }
}

// Equal hashes show that the feedback is erased without a trace: switching the pattern off must
// restore the exact plain picture, and deactivation the picture from before the first click.
TEST(TMeasureAreaTool, UsePatternRedrawsTheFeedbackHatchedAndBack)
{
    MeasureScene<TMeasureAreaTool> scene;
    const QByteArray empty = scene.scene.ImageHash();
    scene.Clicks({{10, 10}, {40, 10}, {40, 30}, {10, 30}});
    const QByteArray plain = scene.scene.ImageHash();
    scene.tool->SetUsePattern(true);
    const QByteArray hatched = scene.scene.ImageHash();
    EXPECT_NE(hatched, plain);
    scene.tool->SetUsePattern(false);
    EXPECT_EQ(scene.scene.ImageHash(), plain);
    // Dropping the list erases its feedback entirely.
    scene.tool->Deactivate();
    EXPECT_EQ(scene.scene.ImageHash(), empty);
}

// Two points enclose no area, yet the user must see the second click. The hash taken after the
// first click separates the mark of one vertex from the segment.
TEST(TMeasureAreaTool, TwoVerticesDrawTheSegment)
{
    MeasureScene<TMeasureAreaTool> scene;
    scene.Click(10, 10);
    const QByteArray mark = scene.scene.ImageHash();
    scene.Click(40, 10);
    EXPECT_NE(scene.scene.ImageHash(), mark);
    EXPECT_EQ(scene.tool->GetArea(), 0.0);
}

TEST(TMeasureMonitorFrame, ShowsLengthsAndAreasWithCaptionFormatAndUnit)
{
    testsupport::ScopedQtApplication app;
    testsupport::ScopedRecordingMainTool mainTool;
    Editing_Initialize();
    struct Case
    {
        int code;
        std::string text;
        bool inHA;
        std::string shown;
    };
    // Only the value before the colon is shown. 1234,567 is rounded to two places as 1234,57, and
    // 10000 m² divided by 10,000 gives 1,000 ha. The format uses a point while the texts use a
    // comma. Unreadable or empty text counts as 0.
    const Case cases[] = {
        {tm_LengthText, "1234,567:12", false, "Délka: 1234,57 m"},
        {tm_AreaText, "10000:5", true, "Plocha: 1,000 ha"},
        {tm_AreaText, "10000:5", false, "Plocha: 10000,000 m2"},
        {tm_LengthText, "abc:1", false, "Délka: 0,00 m"},
        {tm_LengthText, "", false, "Délka: 0,00 m"},
    };
    for (const Case& c : cases)
    {
        auto monitor = kernel::MakeElement<TMeasureMonitorFrame>();
        monitor->SetLengthText("Délka:");
        monitor->SetLengthFormat("0.00");
        monitor->SetAreaText("Plocha:");
        monitor->SetAreaFormat("0.000");
        monitor->SetAreaInHA(c.inHA);
        auto* msg = kernel::NewElement<TMevraTextMessage>(c.code, nullptr, monitor.get(), nullptr, false);
        msg->SetMessageText(c.text);
        // HandleMessage takes the pointer by reference and may change it, so a copy is passed and
        // the original is kept for freeing.
        TMevraMessage* delivered = msg;
        bool handled = false;
        monitor->HandleMessage(delivered, handled);
        kernel::Free(msg);
        EXPECT_EQ(monitor->GetShownText(), c.shown) << c.text;
        auto* frame = dynamic_cast<TMeasureMonitor_FRAME*>(monitor->GetFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->size(), QSize(104, 18));
        EXPECT_EQ(frame->l_Text->pos(), QPoint(3, 3));
    }
}

TEST(TMeasureMonitorFrame, FollowsTheMeasuringToolThroughTheWindow)
{
    testsupport::ScopedQtApplication app;
    MeasureScene<TMeasureLengthTool> scene;
    auto monitor = kernel::MakeElement<TMeasureMonitorFrame>();
    monitor->SetLengthFormat("0");
    scene.Clicks({{10, 10}, {16, 18}});
    // The window hands what its tools post to its monitors: here the test does.
    for (const std::string& text : scene.Statuses(tm_LengthText))
    {
        auto* msg = kernel::NewElement<TMevraTextMessage>(tm_LengthText, nullptr, monitor.get(), nullptr, false);
        msg->SetMessageText(text);
        TMevraMessage* delivered = msg;
        bool handled = false;
        monitor->HandleMessage(delivered, handled);
        kernel::Free(msg);
    }
    EXPECT_EQ(monitor->GetShownText(), " 100 m");
}

} // namespace editing_tests

// The monitor is first given a length to show, then told of a newly chosen tool. An ordinary tool
// clears the text; one that can be a flash tool leaves it standing.
TEST(TMeasureMonitorFrame, EmptiesWhenTheWindowChoosesAnotherToolThatIsNoFlashTool)
{
    testsupport::ScopedQtApplication app;
    testsupport::ScopedRecordingMainTool mainTool;
    Editing_Initialize();
    // Delivers one message and then frees it, so a caller must not use the message afterwards.
    const auto deliver = [](TMeasureMonitorFrame& monitor, TMevraMessage* msg) {
        TMevraMessage* delivered = msg;
        bool handled = false;
        monitor.HandleMessage(delivered, handled);
        kernel::Free(msg);
    };
    for (const bool flash : {false, true})
    {
        auto monitor = kernel::MakeElement<TMeasureMonitorFrame>();
        monitor->SetLengthText("Délka:");
        monitor->SetLengthFormat("0");
        auto* length = kernel::NewElement<TMevraTextMessage>(tm_LengthText, nullptr, monitor.get(), nullptr, false);
        length->SetMessageText("12:3");
        deliver(*monitor, length);
        ASSERT_EQ(monitor->GetShownText(), "Délka: 12 m");
        auto chosen = kernel::MakeElement<TMeasureLengthTool>();
        chosen->SetCanBeFlash(flash);
        deliver(*monitor, kernel::NewElement<TMevraMessage>(tm_SelectTool, nullptr, monitor.get(), chosen.get(), false));
        EXPECT_EQ(monitor->GetShownText(), flash ? "Délka: 12 m" : "") << "flash " << flash;
    }
}
