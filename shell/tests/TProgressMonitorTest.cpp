#include "shell/TProgressMonitor.h"

#include "kernel/MessagePump.h"
#include "kernel/TMevraMessage.h"
#include "platform/CancelRequest.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
    EXPECT_TRUE(monitor->GetForm()->isAncestorOf(process->GetForm())) << "docked";
    EXPECT_TRUE(process->GetForm()->isVisible());

    Progress(tm_Progress, first.get(), 0, 0, 17);
    Text(first.get(), "porost 12");
    EXPECT_EQ(process->GetProgress(), 17);
    EXPECT_EQ(process->GetText(), "porost 12");
}

// A tool reports each of its items; the gauge is painted again only when the percent it shows changes, while the
// monitor still answers the tool's own range and position.
TEST_F(TProgressMonitor, TheGaugeRepaintsOnlyWhenItsPercentChanges)
{
    Progress(tm_ProgressStart, first.get(), 1000, 21000, 0, "Porostní mapa");
    TProcessMonitor* process = monitor->FindProcessMonitor(first.get());
    ASSERT_NE(process, nullptr);
    QProgressBar* gauge = process->GetForm()->Gauge();
    ASSERT_TRUE(gauge->isVisible());
    struct PaintCount : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } count;
    gauge->installEventFilter(&count);
    std::vector<int> shown;
    for (int position = 1000; position <= 21000; position += 10)
    {
        Progress(tm_Progress, first.get(), 0, 0, position);
        if (shown.empty() || shown.back() != gauge->value())
            shown.push_back(gauge->value());
    }
    gauge->removeEventFilter(&count);
    EXPECT_EQ(shown.size(), 101u) << "every percent from 0 to 100 is shown once";
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 100);
    EXPECT_GT(count.paints, 0);
    EXPECT_LE(count.paints, 101) << "2,001 positions, at most one paint for each percent";

    // The tool's own figures stay exact, and a position outside the range is not taken.
    Progress(tm_Progress, first.get(), 0, 0, 1234);
    EXPECT_EQ(process->GetProgress(), 1234);
    EXPECT_EQ(gauge->value(), 1);
    Progress(tm_Progress, first.get(), 0, 0, 999);
    Progress(tm_Progress, first.get(), 0, 0, 21001);
    EXPECT_EQ(process->GetProgress(), 1234);
    EXPECT_EQ(process->GetMinProgress(), 1000);
    EXPECT_EQ(process->GetMaxProgress(), 21000);
    // A maximum that falls below the position starts the gauge again from the beginning of the new range.
    Progress(tm_ProgressMax, first.get(), 0, 1100);
    EXPECT_EQ(process->GetProgress(), 1000);
    EXPECT_EQ(gauge->value(), 0);
}

// A long session opens a process window for every step of every task: each shows the same picture, made once, and
// not a copy of it that Qt's pixmap cache would keep under a key of its own until the cache is full.
TEST_F(TProgressMonitor, EveryProcessWindowShowsTheOnePicture)
{
    std::vector<qint64> pictures;
    Progress(tm_ProgressStart, second.get(), 0, 10, 0, "Úloha"); // keeps the monitor while the steps come and go
    for (int step = 0; step < 3; ++step)
    {
        Progress(tm_ProgressStart, first.get(), 0, 10, 0, "Krok");
        TProcessMonitor* process = monitor->FindProcessMonitor(first.get());
        ASSERT_NE(process, nullptr);
        auto* image = process->GetForm()->findChild<QLabel*>("Image");
        ASSERT_NE(image, nullptr);
        ASSERT_FALSE(image->pixmap().isNull());
        pictures.push_back(image->pixmap().cacheKey());
        Progress(tm_ProgressEnd, first.get());
    }
    Progress(tm_ProgressEnd, second.get());
    EXPECT_EQ(pictures, std::vector<qint64>(3, pictures.front()));
}

TEST_F(TProgressMonitor, StepsAsideWhileADialogWaitsForAnAnswerAndComesBackAfter)
{
    Progress(tm_ProgressStart, first.get(), 0, 10, 0, "Načítání lesního celku");
    QPointer<QWidget> progress = monitor->GetForm();
    ASSERT_TRUE(progress->isVisible());
    // A question asked while the work runs (a login): the progress window does not cover it.
    bool shownOverQuestion = true;
    testsupport::WhenModalOpens([&shownOverQuestion, progress](QWidget* question) {
        shownOverQuestion = progress->isVisible();
        question->close();
    });
    QDialog question;
    question.setWindowTitle(QString::fromUtf8("Výběr databáze LHP"));
    question.exec();
    EXPECT_FALSE(shownOverQuestion);
    testsupport::ProcessEventsUntil([progress] { return progress->isVisible(); });
    EXPECT_TRUE(progress->isVisible()) << "the work still runs: its window is back";

    // A process starting while a question waits shows once the question is answered; an ended one stays away.
    testsupport::WhenModalOpens([this, progress, &shownOverQuestion](QWidget* asked) {
        Progress(tm_ProgressStart, second.get(), 0, 10);
        shownOverQuestion = progress->isVisible();
        asked->close();
    });
    question.exec();
    EXPECT_FALSE(shownOverQuestion);
    testsupport::ProcessEventsUntil([progress] { return progress->isVisible(); });
    EXPECT_TRUE(progress->isVisible());
    Progress(tm_ProgressEnd, first.get());
    Progress(tm_ProgressEnd, second.get());
    testsupport::WhenModalOpens([](QWidget* asked) { asked->close(); });
    question.exec();
    QCoreApplication::processEvents();
    EXPECT_TRUE(!progress || !progress->isVisible()) << "finished work does not come back";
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

namespace progress_monitor_tests {

namespace {

using FinishedWork = TProgressMonitor;

/// Posts an end from `sender` to the monitor without handling it yet.
void PostEnd(TElement* sender, TElement* monitor)
{
    kernel::NewElement<TProgressMessage>(tm_ProgressEnd, sender, monitor, nullptr, false)->Post();
}

} // namespace

// A tool freed while its progress runs posts its end as it goes: the end names a sender that is gone, and
// its process window must not stay listed (nor keep the window open) for the rest of the session.
TEST_F(FinishedWork, AToolFreedWhileItsProgressRunsLeavesTheList)
{
    Progress(tm_ProgressStart, first.get(), 0, 10, 0, "Běží dál");
    TElement* gone = kernel::NewElement<TTool>();
    Progress(tm_ProgressStart, gone, 0, 10, 0, "Hotovo");
    ASSERT_EQ(monitor->ProcessMonitorCount(), 2);
    PostEnd(gone, watched.Get());
    kernel::Free(gone);
    kernel::PumpMessages();
    EXPECT_EQ(monitor->ProcessMonitorCount(), 1);
    ASSERT_NE(monitor->FindProcessMonitor(first.get()), nullptr);
    EXPECT_EQ(monitor->GetForm()->height(), 105);

    // A tool gone without a word is dropped at the next start, and the last end then closes the window.
    TElement* silent = kernel::NewElement<TTool>();
    Progress(tm_ProgressStart, silent, 0, 10);
    kernel::Free(silent);
    Progress(tm_ProgressStart, second.get(), 0, 10);
    EXPECT_EQ(monitor->ProcessMonitorCount(), 2);
    EXPECT_NE(monitor->FindProcessMonitor(second.get()), nullptr);
    QWidget* window = monitor->GetForm();
    Progress(tm_ProgressEnd, first.get());
    Progress(tm_ProgressEnd, second.get());
    EXPECT_TRUE(!watched || window->isHidden()) << "no work left, no window";
}

// Start and End let the application handle its messages; one of them may end the monitor itself (its owner frees
// it at the monitor's own quit request, which an earlier end posted). Neither goes on with a monitor that is gone.
TEST_F(FinishedWork, AMonitorFreedWhileItHandlesAStartOrAnEndStopsThere)
{
    const auto postEndTaskOfMonitor = [&] {
        kernel::NewElement<TMevraMessage>(tm_EndTask, watched.Get(), mainTool.get(), nullptr, false)->Post();
    };
    for (const int code : {tm_ProgressStart, tm_ProgressEnd})
    {
        SCOPED_TRACE(code);
        if (!watched)
        {
            monitor = kernel::NewElement<::TProgressMonitor>();
            mainTool->AddTool(monitor);
            watched = monitor;
        }
        if (code == tm_ProgressEnd)
            Progress(tm_ProgressStart, first.get(), 0, 10);
        kernel::NewElement<TProgressMessage>(code, first.get(), watched.Get(), nullptr, false)->Post();
        postEndTaskOfMonitor();
        for (int pass = 0; pass < 4; ++pass)
            kernel::PumpMessages();
        EXPECT_FALSE(watched) << "its owner freed it while it pumped";
    }
}

TEST_F(FinishedWork, TheWindowStaysWithinTheScreenAndItsListScrollsToTheNewestWork)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    const int count = available.height() / 105 + 3;
    std::vector<kernel::ElementPtr<TTool>> tools;
    for (int i = 0; i < count; ++i)
    {
        tools.push_back(kernel::MakeElement<TTool>());
        Progress(tm_ProgressStart, tools.back().get(), 0, 10, 0, "Úloha " + std::to_string(i));
    }
    TProgressMonitorForm* form = monitor->GetForm();
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor->ProcessMonitorCount(), count) << "every running tool stays listed";
    EXPECT_LE(form->frameGeometry().height(), available.height());
    EXPECT_TRUE(available.contains(form->frameGeometry())) << "on the screen";
    EXPECT_TRUE(form->Scrolls());
    auto* list = form->findChild<QScrollArea*>("ProcessList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum()) << "the newest at the bottom";

    for (int i = 1; i < count; ++i)
        Progress(tm_ProgressEnd, tools[i].get());
    EXPECT_EQ(monitor->ProcessMonitorCount(), 1);
    EXPECT_EQ(form->height(), 105);
    EXPECT_FALSE(form->Scrolls());
}

} // namespace progress_monitor_tests
