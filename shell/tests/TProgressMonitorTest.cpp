#include "shell/TProgressMonitor.h"

#include "kernel/MessagePump.h"
#include "kernel/TMevraMessage.h"
#include "platform/CancelRequest.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace progress_monitor_tests {

namespace {

class TProgressMonitor : public ::testing::Test
{
protected:
    TProgressMonitor()
    {
        monitor = kernel::NewElement<::TProgressMonitor>();
        mainTool->AddTool(monitor);
        watched = monitor;
    }
    ~TProgressMonitor() override
    {
        if (::TProgressMonitor* alive = watched.Get())
            mainTool->FreeTool(alive);
    }

    /// A progress message from `sender` to the monitor, handled at once.
    void Progress(int code, TElement* sender, std::int32_t minimum = 0, std::int32_t maximum = 0,
                  std::int32_t position = 0, const std::string& name = {})
    {
        auto* msg = kernel::NewElement<TProgressMessage>(code, sender, watched.Get(), nullptr, false);
        msg->SetProcessName(name);
        msg->SetMinProgress(minimum);
        msg->SetMaxProgress(maximum);
        msg->SetProgress(position);
        msg->Post();
        kernel::PumpMessages();
    }
    void Text(TElement* sender, const std::string& text)
    {
        auto* msg = kernel::NewElement<TMevraTextMessage>(tm_ProgressText, sender, watched.Get(), nullptr, false);
        msg->SetMessageText(text);
        msg->Post();
        kernel::PumpMessages();
    }
    bool GaugeShown(TElement* process) { return !monitor->FindProcessMonitor(process)->GetForm()->Gauge()->isHidden(); }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    ::TProgressMonitor* monitor;
    kernel::Ref<::TProgressMonitor> watched;
    kernel::ElementPtr<TTool> first = kernel::MakeElement<TTool>();
    kernel::ElementPtr<TTool> second = kernel::MakeElement<TTool>();
};

} // namespace

TEST_F(TProgressMonitor, AStartShowsAProcessWindowWithItsNameAndRange)
{
    Progress(tm_ProgressStart, first.get(), 5, 50, 0, "Výpočet zásob");
    TProcessMonitor* process = monitor->FindProcessMonitor(first.get());
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->GetPropertyStringByName("ProcessName"), "Výpočet zásob");
    EXPECT_EQ(process->GetMinProgress(), 5);
    EXPECT_EQ(process->GetMaxProgress(), 50);
    EXPECT_EQ(process->GetProgress(), 5) << "the gauge starts at the minimum";
    EXPECT_EQ(process->GetText(), "...");
    EXPECT_TRUE(monitor->GetForm()->isVisible());
    EXPECT_EQ(monitor->GetForm()->windowTitle().toStdString(), "Progress");
    EXPECT_TRUE(monitor->GetForm()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(process->GetForm()->parentWidget(), monitor->GetForm()) << "docked";
    EXPECT_TRUE(process->GetForm()->isVisible());

    Progress(tm_Progress, first.get(), 0, 0, 17);
    Text(first.get(), "porost 12");
    EXPECT_EQ(process->GetProgress(), 17);
    EXPECT_EQ(process->GetText(), "porost 12");
}

TEST_F(TProgressMonitor, TwoRunningToolsStackAndEndingOneShrinksTheWindow)
{
    Progress(tm_ProgressStart, first.get(), 0, 10);
    Progress(tm_ProgressStart, second.get(), 0, 10);
    EXPECT_EQ(monitor->ProcessMonitorCount(), 2);
    EXPECT_EQ(monitor->GetForm()->height(), 210);
    Progress(tm_ProgressEnd, first.get());
    EXPECT_EQ(monitor->ProcessMonitorCount(), 1);
    EXPECT_EQ(monitor->GetForm()->height(), 105);
    EXPECT_EQ(monitor->FindProcessMonitor(first.get()), nullptr);
    EXPECT_NE(monitor->FindProcessMonitor(second.get()), nullptr);
    EXPECT_TRUE(monitor->GetForm()->isVisible());
}

TEST_F(TProgressMonitor, TheGaugeShowsOnlyForAMaximumAboveZero)
{
    Progress(tm_ProgressStart, first.get(), 0, 0);
    EXPECT_FALSE(GaugeShown(first.get())) << "a process without a count shows only its name and text";
    Progress(tm_ProgressMax, first.get(), 0, 40);
    EXPECT_TRUE(GaugeShown(first.get()));
    EXPECT_EQ(monitor->FindProcessMonitor(first.get())->GetMaxProgress(), 40);
    Progress(tm_ProgressMax, first.get(), 0, -3);
    EXPECT_FALSE(GaugeShown(first.get()));
    EXPECT_EQ(monitor->FindProcessMonitor(first.get())->GetMaxProgress(), 0) << "a negative maximum becomes 0";
}

TEST_F(TProgressMonitor, MessagesFromASenderThatNeverStartedAreIgnored)
{
    Progress(tm_ProgressStart, first.get(), 0, 10);
    Progress(tm_Progress, second.get(), 0, 0, 7);
    Progress(tm_ProgressMax, second.get(), 0, 99);
    Text(second.get(), "cizí");
    TProcessMonitor* process = monitor->FindProcessMonitor(first.get());
    EXPECT_EQ(process->GetProgress(), 0);
    EXPECT_EQ(process->GetMaxProgress(), 10);
    EXPECT_EQ(process->GetText(), "...");
    EXPECT_EQ(monitor->ProcessMonitorCount(), 1);
}

TEST_F(TProgressMonitor, AfterTheLastEndItHidesTellsItsOwnersAndQuits)
{
    Progress(tm_ProgressStart, first.get(), 0, 10);
    QWidget* window = monitor->GetForm();
    mainTool->Clear();
    Progress(tm_ProgressEnd, first.get());
    // The quit request, then the end it posts to the owner.
    kernel::PumpMessages();
    kernel::PumpMessages();
    EXPECT_FALSE(watched) << "the quit request ended it and its owner freed it";
    std::vector<int> fromMonitor;
    for (const auto& record : mainTool->Records())
        if (record.sender == monitor)
            fromMonitor.push_back(record.code);
    EXPECT_EQ(fromMonitor, (std::vector<int>{tm_Done, tm_EndTask}));
    (void)window;
}

TEST_F(TProgressMonitor, AnEndFromAStrangerStillClosesAnEmptyWindow)
{
    Progress(tm_ProgressEnd, second.get());
    kernel::PumpMessages();
    kernel::PumpMessages();
    EXPECT_FALSE(watched);
}

TEST_F(TProgressMonitor, AProcessWindowRefusesToCloseWhileItsToolRuns)
{
    Progress(tm_ProgressStart, first.get(), 0, 10);
    TProcessMonitorForm* window = monitor->FindProcessMonitor(first.get())->GetForm();
    QCloseEvent close;
    QCoreApplication::sendEvent(window, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(window->GetCloseAllowed());
}

} // namespace progress_monitor_tests

namespace progress_monitor_tests {

namespace {

using CancelByEscape = TProgressMonitor;

} // namespace

TEST_F(CancelByEscape, TheProgressWindowAndItsProcessWindowsAskForTheCancel)
{
    Progress(tm_ProgressStart, first.get(), 0, 10, 0, "Export");
    TProcessMonitorForm* process = monitor->FindProcessMonitor(first.get())->GetForm();
    for (QWidget* window : {static_cast<QWidget*>(monitor->GetForm()), static_cast<QWidget*>(process)})
    {
        SCOPED_TRACE(window->objectName().toStdString());
        platform::ClearCancelRequest();
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(platform::CancelRequested());
    }
    platform::ClearCancelRequest();
    EXPECT_TRUE(process->isVisible()) << "the process window stays while its tool runs";
}

} // namespace progress_monitor_tests
