/*
 * Drives the tablet manager tool in an owner window on a recording device: it pairs map clicks
 * with tablet positions, fits and saves the table, and then turns tablet presses into messages for
 * the owner. The first fixture feeds clicks and tablet events straight into the tool; the second
 * sends bytes through a pseudo-terminal, so that they also pass the port's worker and the record
 * parser. What the tool posts is collected from the main queue. Modal dialogs are answered by a
 * callback that has to be registered before the action that opens them.
 */
#include "devices/tools/TTabletManagerFrame.h"

#include "DeviceToolTestSupport.h"

#include "device/TPageProjection.h"
#include "devices/TTransformation.h"
#include "devices/TTransformationTable.h"
#include "devices/tools/DeviceToolsPackage.h"
#include "devices/tools/TTablet.h"
#include "devices/tools/TTabletDialogs.h"
#include "kernel/NumberText.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "persistence/TStreamSaver.h"
#include "platform/Clock.h"
#include "shell/ControlWidgets.h"
#include "testsupport/PseudoTerminal.h"
#include "testsupport/QueueWaiter.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tablet_manager_tests {

namespace {

using namespace device_tool_tests;
using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

/// Four control points: map (target) and tablet (source) positions of an exact affine mapping.
struct ControlPoint
{
    int pageX, pageY;
    double tabletX, tabletY;
};
// The mapping is pageX = tabletX / 20 and pageY = 490 - tabletY / 20; for example (1200, 4800)
// gives (60, 250). A changed point has to keep to it, or the tests that expect an exact fit fail.
constexpr ControlPoint kControlPoints[] = {
    {50, 40, 1000, 9000},
    {350, 40, 7000, 9000},
    {350, 260, 7000, 4600},
    {60, 250, 1200, 4800},
};

/**
 * The manager in a graphic window (an owner entity standing for it) on a recording device of 400 × 300 pixels
 * showing S-JTSK map coordinates; the configuration folder is a temporary one.
 */
class TTabletManagerFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeviceTools_Initialize();
        device->SetSurface(400, 300);
        device->SetupPage(nullptr);
        device->GetProjection()->SetCenterPoint({-740000, -1040000});
        device->GetProjection()->SetScale(5000);
        tool->SetDevice(device);
        window->AddElement(tool);
        // Whatever the setup posted is dropped, so that the tests count their own messages alone.
        TakePosted(mainTool.Queue());
    }
    void TearDown() override
    {
        // The tool was added to the window and is not freed separately. The queue is emptied
        // afterwards, so messages posted while the window goes do not stay behind.
        window.reset();
        TakePosted(mainTool.Queue());
    }

    TPageProjection& View() { return *device->GetProjection(); }
    // Hands the mouse message straight to the tool instead of the queue, so its effect is complete
    // on return. Button 0 is the left one and 1 the right one. The message stays with this helper,
    // which frees it.
    void Click(int x, int y, std::uint8_t button = 0)
    {
        TMevraMessage* msg = NewElement<TMevraMouseEvent>(67, window.get(), tool, 0, button, x, y, 1);
        bool handled = false;
        tool->HandleMessage(msg, handled);
        kernel::Free(msg);
    }
    /// Opens the point table and presses one of its buttons.
    void TableDialogAnswers(const char* buttonName, std::vector<std::string>* lines = nullptr)
    {
        // Nothing opens yet: the callback runs later, inside the call that shows the table. The
        // vector behind lines must therefore live until that call has returned.
        testsupport::WhenModalOpens([buttonName, lines](QWidget* modal) {
            auto* form = dynamic_cast<TTransformationTableDialog_Form*>(modal);
            ASSERT_NE(form, nullptr);
            if (lines)
                for (int i = 0; i < form->List()->count(); ++i)
                    lines->push_back(form->List()->item(i)->text().toStdString());
            // Pressing the button ends the modal dialog; until then the call that opened it does
            // not return.
            form->Button(buttonName)->click();
        });
    }
    /// Captures the control points: a click on the map, then button 1 of the tablet at the source position.
    void CapturePoints()
    {
        // The tool has to be in capture mode, with an action on button 1 that takes a point, as
        // "1234" gives. Otherwise the presses leave the table as it is.
        for (const ControlPoint& point : kControlPoints)
        {
            Click(point.pageX, point.pageY);
            tool->TabletEvent(1, true, point.tabletX, point.tabletY);
            tool->TabletEvent(0, true, point.tabletX, point.tabletY);
        }
    }

    // Declared first, because Qt needs its application object before the first widget is made and
    // until the last one is gone.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    ScopedConfigFolder config;
    ElementPtr<TOwnerEntity> window = MakeElement<TOwnerEntity>();
    TRecordingDevice* device = NewElement<TRecordingDevice>();
    ::TTabletManagerFrame* tool = NewElement<::TTabletManagerFrame>();
};

} // namespace

TEST_F(TTabletManagerFrame, IsRegisteredWithItsStripAndButtonActions)
{
    ElementPtr<TElement> byName(CreateElementByName("TTabletManagerFrame"));
    ASSERT_NE(dynamic_cast<::TTabletManagerFrame*>(byName.get()), nullptr);
    TTabletManager_Frame* strip = tool->Strip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Button()->text(), "     Tablet   ");
    EXPECT_FALSE(strip->TransformAction()->isEnabled());
    EXPECT_FALSE(strip->RunAction()->isChecked());
    EXPECT_EQ(tool->GetCursorList()->ElementsCount(), 1) << "the cross-hair cursor";

    EXPECT_EQ(tool->GetBActionsString(), "0000") << "no action until the codes are written";
    struct Row
    {
        const char* written;
        const char* read;
    };
    // The rows run in sequence on one tool. A character that is no digit reads as 0 and a fifth
    // digit is cut off. A text shorter than four gives 1234, not the 9999 left by the row before,
    // so it falls back to a default and does not keep the old value.
    const Row rows[] = {{"1234", "1234"}, {"41x2", "4102"}, {"99999", "9999"}, {"12", "1234"}, {"", "1234"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.written);
        tool->SetPropertyStringByName("BActionsString", row.written);
        EXPECT_EQ(tool->GetPropertyStringByName("BActionsString"), row.read);
    }
    EXPECT_EQ(::TTabletManagerFrame::ActionName(1), "Sejmutí bodu");
    EXPECT_EQ(::TTabletManagerFrame::ActionName(4), "Ukončení linie");
    // Codes outside 1 to 4 have no action and show a dash.
    EXPECT_EQ(::TTabletManagerFrame::ActionName(0), "-");
    EXPECT_EQ(::TTabletManagerFrame::ActionName(5), "-");
}

TEST_F(TTabletManagerFrame, ResidualsAreSignedWithThreeDecimals)
{
    // The separator is a global setting. The expected texts need a comma, and the old value is put
    // back at the end for the other tests.
    const char previous = kernel::DecimalSeparator;
    kernel::DecimalSeparator = ',';
    EXPECT_EQ(devices::tools::SignedResidual(0.0), "+0,000");
    EXPECT_EQ(devices::tools::SignedResidual(1.23456), "+1,235");
    // Rounds to zero but keeps its minus, so the sign comes from the value and not from the
    // rounded text.
    EXPECT_EQ(devices::tools::SignedResidual(-0.0004), "-0,000");
    EXPECT_EQ(devices::tools::SignedResidual(-12.5), "-12,500");
    auto point = MakeElement<TIDBod>();
    point->SetCislo(7);
    point->SetOdchX(0.0125L);
    point->SetOdchY(-2.0L);
    EXPECT_EQ(TTransformationTableDialog_Form::PointLine(*point), "        7.  dx:+0,013  dy:-2,000");
    kernel::DecimalSeparator = previous;
}

TEST_F(TTabletManagerFrame, CapturedPointsAreFittedSavedAndThenDriveTheOwners)
{
    tool->SetBActionsString("1234");
    // Registered first, because setting the action opens the table at once and returns after the
    // dialog is answered.
    TableDialogAnswers("b_New");
    tool->SetPropertyStringByName("Action_Transform", "True");
    EXPECT_TRUE(tool->GetCaptureMode());
    EXPECT_EQ(tool->GetCaptureStep(), ::TTabletManagerFrame::kTargetByMouse);
    std::vector<Posted> posted = TakePosted(mainTool.Queue());
    ASSERT_EQ(OfCode(posted, tm_SelectTool).size(), 1u);
    EXPECT_EQ(OfCode(posted, tm_SelectTool)[0].data, tool) << "the window gives the tool the mouse";
    EXPECT_EQ(LastText(posted, tm_StatusText), "Sejměte cílový bod myší ...");

    Click(kControlPoints[0].pageX, kControlPoints[0].pageY);
    EXPECT_EQ(tool->GetCaptureStep(), ::TTabletManagerFrame::kSourceByTablet);
    // The second argument tells whether a button changed. Button 2 is pressed here, but its action
    // takes no point; on the next line button 1 is reported without a change, which is a move.
    tool->TabletEvent(2, true, 5, 5);
    tool->TabletEvent(1, false, 5, 5);
    EXPECT_EQ(tool->GetCaptureStep(), ::TTabletManagerFrame::kSourceByTablet)
        << "only a press of a button whose action takes a point";
    tool->TabletEvent(1, true, kControlPoints[0].tabletX, kControlPoints[0].tabletY);
    EXPECT_EQ(tool->GetCaptureStep(), ::TTabletManagerFrame::kTargetByMouse);
    tool->TabletEvent(0, true, 0, 0);
    for (std::size_t i = 1; i < std::size(kControlPoints); ++i)
    {
        Click(kControlPoints[i].pageX, kControlPoints[i].pageY);
        tool->TabletEvent(1, true, kControlPoints[i].tabletX, kControlPoints[i].tabletY);
    }
    TTransformationTable* table = tool->Table();
    ASSERT_EQ(table->ElementsCount(), 4);
    EXPECT_EQ(table->Point(3)->GetCislo(), 4);
    // The target is the click converted to map coordinates, while the source, checked next, is the
    // tablet's raw position.
    EXPECT_DOUBLE_EQ(static_cast<double>(table->Point(1)->GetcX()), View().GetModelX(350));
    EXPECT_EQ(table->Point(1)->GetzX(), 7000);
    EXPECT_EQ(notifier->GetShown().size(), 4u) << "a beep for each point taken";

    // A right click shows the table; "Použít" ends capture mode and keeps the table in the user's folder.
    std::vector<std::string> lines;
    // Emptied again, so that the tm_SelectTool found below belongs to the end of capture and not
    // to its start.
    TakePosted(mainTool.Queue());
    TableDialogAnswers("b_Use", &lines);
    Click(200, 150, 1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 14), "        1.  dx");
    EXPECT_FALSE(tool->GetCaptureMode());
    posted = TakePosted(mainTool.Queue());
    ASSERT_EQ(OfCode(posted, tm_SelectTool).size(), 1u);
    EXPECT_EQ(OfCode(posted, tm_SelectTool)[0].data, nullptr);
    EXPECT_TRUE(std::filesystem::exists(config.Folder() / "quorda/TrTable.ott"));
    // This has to hold before going on: the expected position below comes from the same
    // transformation, so a bad fit would go unnoticed in that comparison.
    ASSERT_EQ(tool->Transformation()->GetError(), 0);

    // Working mode: each press goes to the owner with its button's action, at the transformed position.
    long double expectedX = 0;
    long double expectedY = 0;
    tool->Transformation()->Transform2D(expectedX, expectedY, 4000, 7000);
    tool->TabletEvent(1, true, 4000, 7000);
    tool->TabletEvent(0, true, 4000, 7000);
    tool->TabletEvent(1, false, 4100, 7000);
    tool->TabletEvent(4, true, 4000, 7000);
    tool->TabletEvent(5, true, 4000, 7000);
    // Five events went in and two come out: the presses of buttons 1 and 4. Button 5 lies beyond
    // the four action codes.
    posted = OfCode(TakePosted(mainTool.Queue()), tm_ExternalDevice);
    ASSERT_EQ(posted.size(), 2u) << "a release, a move and a button without action post nothing";
    EXPECT_EQ(posted[0].receiver, window.get());
    EXPECT_EQ(posted[0].action, 1);
    EXPECT_DOUBLE_EQ(posted[0].x, static_cast<double>(expectedX));
    EXPECT_DOUBLE_EQ(posted[0].y, static_cast<double>(expectedY));
    EXPECT_EQ(posted[1].action, 4);
    // The affine fit is exact here: the map position of a control point's tablet position is its click.
    long double x = 0;
    long double y = 0;
    tool->Transformation()->Transform2D(x, y, kControlPoints[2].tabletX, kControlPoints[2].tabletY);
    EXPECT_EQ(View().GetPageX(static_cast<double>(x)), kControlPoints[2].pageX);
    EXPECT_EQ(View().GetPageY(static_cast<double>(y)), kControlPoints[2].pageY);
}

TEST_F(TTabletManagerFrame, TheCrossHairFollowsThePositionInXor)
{
    tool->SetBActionsString("1234");
    TableDialogAnswers("b_New");
    tool->SetAction_Transform(true);
    CapturePoints();
    TableDialogAnswers("b_Use");
    // Used during capture, the same action shows the table again, and "b_Use" then ends the
    // capture with a fitted transformation.
    tool->SetAction_Transform(true);
    device->ClearLog();

    // Button 0 without a change is a plain move, which is enough to place the cross.
    tool->TabletEvent(0, false, kControlPoints[0].tabletX, kControlPoints[0].tabletY);
    EXPECT_TRUE(tool->CrossHair().Drawn());
    EXPECT_EQ(tool->CrossHair().X(), kControlPoints[0].pageX);
    std::vector<std::string> drawn = device->Drawing();
    ASSERT_EQ(drawn.size(), 4u) << "one cross, nothing to erase";
    // The point lies at pixel 50, 40, and the horizontal stroke runs from 50 - 5 to 50 + 6. Each
    // of the two strokes is a move and a line, which makes the four calls.
    EXPECT_EQ(drawn[0], "MoveToDevice(45, 40)");
    EXPECT_EQ(drawn[1], "LineToDevice(56, 40)");
    // In XOR mode the same cross drawn twice restores the picture, so erasing needs no saved
    // background, but it does need the exact old position.
    EXPECT_EQ(device->Calls().back().pen.mode, graphics::PenMode::pmXor);
    EXPECT_EQ(device->Calls().back().pen.color, devices::tools::drawing::clSilver);
    EXPECT_EQ(device->GetPen()->mode, graphics::PenMode::pmCopy) << "the pen is put back";

    device->ClearLog();
    // Twenty tablet units make one pixel, so 0.1 stays within it. Drawing there again would only
    // erase the cross or make it flicker.
    tool->TabletEvent(0, false, kControlPoints[0].tabletX + 0.1, kControlPoints[0].tabletY);
    EXPECT_TRUE(device->Drawing().empty()) << "the same pixel";
    tool->TabletEvent(0, false, kControlPoints[1].tabletX, kControlPoints[1].tabletY);
    EXPECT_EQ(device->Drawing().size(), 8u) << "erased, then drawn at the new pixel";

    // A redraw wipes the window: the next position draws without erasing.
    TMevraMessage* review = NewElement<TMevraMessage>(34, window.get(), tool, nullptr, false);
    bool handled = false;
    tool->HandleMessage(review, handled);
    kernel::Free(review);
    // If the cross still counted as drawn, the next move would "erase" it in XOR and so paint a
    // stray cross on the fresh window.
    EXPECT_FALSE(tool->CrossHair().Drawn());
    device->ClearLog();
    tool->TabletEvent(0, false, kControlPoints[2].tabletX, kControlPoints[2].tabletY);
    EXPECT_EQ(device->Drawing().size(), 4u);
}

TEST_F(TTabletManagerFrame, ARightClickInStepTwoDropsTheHalfMadePoint)
{
    tool->SetBActionsString("1234");
    TableDialogAnswers("b_New");
    tool->SetAction_Transform(true);
    Click(100, 100);
    tool->TabletEvent(1, true, 10, 10);
    Click(200, 100);
    // A map click adds its point to the table at once, before the tablet position is known. That
    // is why the second, half-made point already counts.
    ASSERT_EQ(tool->Table()->ElementsCount(), 2);
    std::vector<std::string> lines;
    TableDialogAnswers("b_More", &lines);
    Click(0, 0, 1);
    EXPECT_EQ(lines.size(), 1u) << "the point without a tablet position is gone before the table shows";
    EXPECT_EQ(tool->Table()->ElementsCount(), 1);
    // "b_More" returns to capture at its first step, with the one complete point kept.
    EXPECT_TRUE(tool->GetCaptureMode());
    EXPECT_EQ(tool->GetCaptureStep(), ::TTabletManagerFrame::kTargetByMouse);

    // Without action codes no tablet press takes a point.
    tool->SetBActionsString("0000");
    Click(200, 100);
    tool->TabletEvent(1, true, 20, 10);
    EXPECT_EQ(tool->GetCaptureStep(), ::TTabletManagerFrame::kSourceByTablet);
    // Outside capture mode clicks do nothing.
    TableDialogAnswers("b_Cancel");
    // The right click works although the tool is still waiting for a tablet position.
    Click(0, 0, 1);
    EXPECT_FALSE(tool->GetCaptureMode());
    Click(300, 100);
    EXPECT_EQ(tool->Table()->ElementsCount(), 0) << "Storno reloads the table from the file, which is not there";
}

TEST_F(TTabletManagerFrame, TheTableFileRoundTripsAndAForeignFileGivesAnEmptyTable)
{
    tool->SetBActionsString("1234");
    TableDialogAnswers("b_New");
    tool->SetAction_Transform(true);
    CapturePoints();
    // One point is switched off before saving, to show that the flag goes through the file too.
    tool->Table()->Point(2)->SetActive(false);
    TableDialogAnswers("b_Use");
    tool->SetAction_Transform(true);

    // A second manager, without window or device, reads the file that the first one wrote.
    auto reader = MakeElement<::TTabletManagerFrame>();
    reader->LoadTable();
    TTransformationTable* table = reader->Transformation()->GetTransformationTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->ElementsCount(), 4);
    EXPECT_EQ(table->Point(3)->GetCislo(), 4);
    // Compared exactly, so the file must keep the coordinates without any loss.
    EXPECT_EQ(table->Point(3)->GetcY(), tool->Table()->Point(3)->GetcY());
    EXPECT_EQ(table->Point(3)->GetzX(), kControlPoints[3].tabletX);
    EXPECT_FALSE(table->Point(2)->GetActive());
    // Three pairs are the fewest that fix the six coefficients of an affine mapping, so the
    // inactive point can be spared.
    EXPECT_EQ(reader->Transformation()->GetError(), 0) << "three active points fit";
    // Emptied here, so that each failed load below is counted by its own single protocol line.
    TakePosted(mainTool.Queue());

    // A stream holding something else than a table.
    auto saver = MakeElement<TSave>();
    auto other = MakeElement<TOwnerEntity>();
    saver->SetInput(other.get());
    saver->SetFileName(::TTabletManagerFrame::TableFile());
    saver->DoIt();
    reader->LoadTable();
    // After a failed load the reader holds an empty table: neither a null pointer nor the four
    // points it had before.
    ASSERT_NE(reader->Transformation()->GetTransformationTable(), nullptr);
    EXPECT_EQ(reader->Transformation()->GetTransformationTable()->ElementsCount(), 0);
    EXPECT_EQ(OfCode(TakePosted(mainTool.Queue()), tm_Protocol).size(), 1u);
    // And one that is no stream at all.
    std::ofstream(::TTabletManagerFrame::TableFile(), std::ios::trunc) << "TrTable";
    // The stream in the line above was a temporary and is already closed, so the reader finds the
    // new text complete on disk.
    reader->LoadTable();
    EXPECT_EQ(reader->Transformation()->GetTransformationTable()->ElementsCount(), 0);
    EXPECT_EQ(OfCode(TakePosted(mainTool.Queue()), tm_Protocol).size(), 1u);
}

/** The manager with a tablet file naming a pseudo-terminal, records arriving through it. */
class TTabletManagerFrameOnAPort : public TTabletManagerFrame
{
protected:
    void SetUp() override
    {
        // The base comes first, since it sets up the tool that receives the file and the action
        // codes below.
        TTabletManagerFrame::SetUp();
        const std::string file = config.Folder() / "tablet.tot";
        // The last pattern describes a record: X, Y and B stand for digits of the position and the
        // button. The record 01000,09000,1 is thus x 1000, y 9000, button 1.
        std::ofstream(file) << "'" << pty.SlavePath() << "'\n9600\n'N'\n8\n1\n''\n'XXXXX,YYYYY,B'\n''\n";
        tool->SetConfigFile(file);
        tool->SetBActionsString("1234");
    }
    /// The bytes arrive as one cluster, taken on a read request once the worker holds them all.
    void Arrive(const std::string& bytes)
    {
        TTablet* tablet = tool->Tablet();
        pty.Send(bytes);
        // The request must wait until all bytes are in, or it would release the first part of a
        // record as a cluster of its own.
        ASSERT_TRUE(waiter.PumpUntil([&] { return tablet->GetCommStateInQueue() == bytes.size(); }));
        tablet->SetReadRequest(true);
        // A count of zero shows that the worker has taken the bytes. The tool may handle them
        // later, so callers pump on until they see the effect.
        ASSERT_TRUE(waiter.PumpUntil([&] { return tablet->GetCommStateInQueue() == 0; }));
    }

    // These members are destroyed before those of the base, but TearDown has by then reset the
    // window, while the clock and the line still exist.
    platform::ScopedFakeClock clock;
    testsupport::QueueWaiter waiter{mainTool.Queue()};
    testsupport::PseudoTerminal pty;
};

TEST_F(TTabletManagerFrameOnAPort, RunSwitchesTheTabletOnAndOffAndLoadsTheTableOnce)
{
    tool->Tablet()->SetOnCommStat([](TSerialPort*) {});
    tool->SetAction_Run(true);
    EXPECT_TRUE(tool->Tablet()->GetActive());
    // The test sets no delay itself; switching on finds a value below 20 and replaces it with 50.
    EXPECT_EQ(tool->GetCharDelayTime(), 50u) << "a delay below 20 ms is a slip";
    TTabletManager_Frame* strip = tool->Strip();
    EXPECT_TRUE(strip->RunAction()->isChecked());
    EXPECT_TRUE(strip->TransformAction()->isEnabled());
    EXPECT_EQ(GetBackgroundColor(strip->StatusPanel()), devices::tools::drawing::clLime);
    TTransformationTable* table = tool->Transformation()->GetTransformationTable();
    ASSERT_NE(table, nullptr) << "loaded (empty: no file yet)";
    // A loaded but empty table cannot be fitted, so the error stays above zero until points are
    // captured.
    EXPECT_GT(tool->Transformation()->GetError(), 0);

    // Capture through the port: a click, then the puck's button 1 on the tablet.
    TableDialogAnswers("b_New");
    tool->SetAction_Transform(true);
    Click(kControlPoints[0].pageX, kControlPoints[0].pageY);
    Arrive("01000,09000,1\r");
    // The click moved the tool to its second step, so being back at the first one proves that the
    // record was parsed and its press taken.
    ASSERT_TRUE(waiter.PumpUntil([&] { return tool->GetCaptureStep() == 1; }));
    EXPECT_EQ(tool->Table()->Point(0)->GetzY(), 9000);

    // The strip's button toggles: the tablet is running, so this click switches it off.
    QTest::mouseClick(strip->Button(), Qt::LeftButton);
    EXPECT_FALSE(tool->Tablet()->GetActive());
    EXPECT_FALSE(strip->RunAction()->isChecked());
    EXPECT_EQ(GetBackgroundColor(strip->StatusPanel()), devices::tools::drawing::clRed);
    // The table was not saved, so reading it again from the missing file would leave 0 points
    // instead of the captured one.
    EXPECT_EQ(tool->Table()->ElementsCount(), 1) << "the second run does not reload the table";
}

TEST_F(TTabletManagerFrameOnAPort, TheSettingsDialogTestsTheTabletAndKeepsOrDropsItsFields)
{
    tool->SetCharDelayTime(100);
    // The callback is only registered here. It runs inside SetAction_Settings below, which returns
    // once the dialog has closed.
    testsupport::WhenModalOpens([this](QWidget* modal) {
        auto* dialog = dynamic_cast<TTabletDialog_Form*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ActionLabel(3)->text().toStdString(), "Zrušení linie");
        // The label follows the number at once. This edit is also what later turns the action
        // codes from 1234 into 1214.
        dialog->ActionEdit(3)->setValue(1);
        EXPECT_EQ(dialog->ActionLabel(3)->text().toStdString(), "Sejmutí bodu");
        dialog->ToleranceEdit()->setValue(3);
        dialog->CharDelayEdit()->setText("abc");
        dialog->TestButton()->click();
        EXPECT_TRUE(tool->GetTest());
        EXPECT_EQ(dialog->StatusLabel()->text().toStdString(), pty.SlavePath() + ": Tablet zřejmě funguje");
        EXPECT_EQ(dialog->CharDelayEdit()->text(), "50") << "the tablet's value, 50 for a text that is no number";
        EXPECT_NE(dialog->Memo()->toPlainText().toStdString().find("Code 0 at"), std::string::npos)
            << "the port's messages";
        // In test mode a tablet event is shown in the dialog's labels, whether or not it came
        // through the port.
        tool->TabletEvent(2, true, 123, 456);
        EXPECT_EQ(dialog->XLabel()->text(), "123");
        EXPECT_EQ(dialog->ButtonLabel()->text(), "2");
        dialog->OkButton()->click();
    });
    tool->SetAction_Settings(true);
    // Closing the dialog ends the test mode that its test button had switched on.
    EXPECT_FALSE(tool->GetTest());
    EXPECT_EQ(tool->GetBActionsString(), "1214");
    EXPECT_EQ(tool->GetMoveTolerance(), 3);
    EXPECT_EQ(tool->GetCharDelayTime(), 50u);
    EXPECT_FALSE(tool->Tablet()->GetActive()) << "back as it was";
    EXPECT_EQ(tool->SettingsDialog(), nullptr);

    // Closed without OK: the fields are dropped; a port that cannot open is reported.
    std::ofstream(tool->GetConfigFile()) << "'/dev/null'\n9600\n'N'\n8\n1\n''\n'XXXXX,YYYYY,B'\n''\n";
    // The device named now exists and can be opened, but it is no terminal, so the port refuses
    // it. The status text shows that the rewritten file was read again.
    testsupport::WhenModalOpens([](QWidget* modal) {
        auto* dialog = dynamic_cast<TTabletDialog_Form*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->ToleranceEdit()->setValue(9);
        dialog->TestButton()->click();
        EXPECT_EQ(dialog->StatusLabel()->text().toStdString(), "/dev/null: Tablet evidentně stávkuje");
        dialog->CloseButton()->click();
    });
    tool->SetAction_Settings(true);
    // The 9 entered before closing is gone, and the 3 accepted with OK in the first dialog still
    // holds.
    EXPECT_EQ(tool->GetMoveTolerance(), 3);
    tool->SetTest(true);
    EXPECT_FALSE(tool->GetTest()) << "no test without the dialog";
}

} // namespace tablet_manager_tests
