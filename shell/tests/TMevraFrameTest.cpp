/*
 * Checks a frame that takes dropped files and the tool that creates and steers it. Drops are sent
 * as Qt events; the frame posts one message per file to its tool, and these arrive only when the
 * main tool is pumped. The remaining tests settle ownership: the tool does not own its frame,
 * which is freed by the form that took it or, failing that, by the application object.
 */
#include "shell/TMevraFrame.h"

#include "shell/TFormTool.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

namespace mevra_frame_tests {

namespace {

/// A device tool that keeps the texts of the drop messages it gets.
class TDropRecorder : public TDeviceTool
{
public:
    QUORDA_ELEMENT_CLASS(TDropRecorder)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        // The cast relies on drop messages being text messages, so the code is checked first.
        // Every message is marked handled, whatever its code.
        if (msg->GetMessage() == tm_DropFile)
            dropped.push_back(static_cast<TMevraTextMessage*>(msg)->GetMessageText());
        handled = true;
    }

    std::vector<std::string> dropped;
};

QUORDA_DEFINE_ELEMENT_CLASS(TDropRecorder, TDeviceTool);

class TMevraFrame : public ::testing::Test
{
protected:
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
};

} // namespace

TEST_F(TMevraFrame, TwoDroppedFilesPostTwoMessagesAndShowTwoPathsWithoutAClosingMessage)
{
    kernel::ElementPtr<TDropRecorder> recorder(kernel::NewElement<TDropRecorder>());
    TMevra_Frame frame;
    // The recorder is declared before the frame, so it outlives the frame that points to it.
    frame.SetTool(recorder.get());
    frame.SetAcceptDropFiles(true);
    EXPECT_TRUE(frame.acceptDrops());

    QMimeData data;
    // The second path has a space and an accented letter, which a URL holds percent-encoded; the
    // posted path must be the decoded one.
    data.setUrls({QUrl::fromLocalFile("/data/porosty.dbf"), QUrl::fromLocalFile("/data/Lesní cesty.shp")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // A drag enters before it drops, and Qt gives the drop to the widget that accepted the enter.
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    // The drop only posts its messages; without pumping, the recorder would still be empty.
    mainTool.Pump();

    const std::vector<std::string> paths{"/data/porosty.dbf", "/data/Lesní cesty.shp"};
    EXPECT_EQ(recorder->dropped, paths);
    // Comparing the whole list also rules out any further text after the two paths.
    EXPECT_EQ(notifier->Texts(), paths);
}

TEST_F(TMevraFrame, AFrameThatRefusesDropsPostsNothing)
{
    kernel::ElementPtr<TDropRecorder> recorder(kernel::NewElement<TDropRecorder>());
    TMevra_Frame frame;
    // SetAcceptDropFiles is not called, so this is the frame as it comes by default.
    frame.SetTool(recorder.get());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/data/a.txt")});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    mainTool.Pump();
    EXPECT_TRUE(recorder->dropped.empty());
    EXPECT_TRUE(notifier->Texts().empty());
}

TEST_F(TMevraFrame, TheToolCreatesAFrameAndPublishesItsBounds)
{
    kernel::ElementPtr<::TMevraFrame> tool(kernel::NewElement<::TMevraFrame>());
    ASSERT_NE(tool->GetFrame(), nullptr);
    EXPECT_EQ(tool->GetFrame()->size(), QSize(320, 240)) << "the frame's design size";
    EXPECT_EQ(tool->GetCursorIndex(), -1) << "the interface tool's construction ran";
    tool->SetPropertyStringByName("Width", "150");
    tool->SetPropertyStringByName("Left", "7");
    EXPECT_EQ(tool->GetFrame()->width(), 150);
    EXPECT_EQ(tool->GetPropertyStringByName("Left"), "7");

    // Without a frame the tool keeps answering: the width written next is dropped and read back as
    // 0, and Visible reads as False.
    tool->SetFrame(nullptr);
    tool->SetPropertyStringByName("Width", "90");
    EXPECT_EQ(tool->GetPropertyStringByName("Width"), "0");
    EXPECT_EQ(tool->GetPropertyStringByName("Visible"), "False");
    tool->SetFrameParent(nullptr); // ignored
}

TEST_F(TMevraFrame, AFrameMovedIntoAFormIsFreedWithTheForm)
{
    QPointer<QWidget> frame;
    {
        kernel::ElementPtr<TFormTool> form(kernel::NewElement<TFormTool>());
        // A plain pointer, since the tool is handed to the form below and nothing here frees it.
        auto* tool = kernel::NewElement<::TMevraFrame>();
        frame = tool->GetFrame();
        form->AddTool(tool);
        EXPECT_EQ(frame->window(), form->GetForm());
    }
    EXPECT_FALSE(frame) << "its owner, the form, freed it";
}

TEST_F(TMevraFrame, AFrameNoFormTookIsKeptByTheApplicationUntilExit)
{
    QPointer<QWidget> frame;
    {
        testsupport::ScopedQtApplication inner;
        kernel::ElementPtr<::TMevraFrame> tool(kernel::NewElement<::TMevraFrame>());
        frame = tool->GetFrame();
        // Reset by hand, not left to the end of the block, so the frame can be checked after the
        // tool has gone but before the inner application goes.
        tool.reset();
        EXPECT_TRUE(frame) << "the tool does not own its frame";
    }
    EXPECT_FALSE(frame) << "the application object freed it";
}

} // namespace mevra_frame_tests
