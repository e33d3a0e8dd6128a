#include "shell/TProgressMonitor.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "platform/qt/UserCancel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmapCache>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr kernel::PropInfo kProcessMonitorProperties[] = {
    kernel::Property<&TProcessMonitor::GetProcess, &TProcessMonitor::SetProcess>("Process"),
    kernel::Property<&TProcessMonitor::GetProcessName, &TProcessMonitor::SetProcessName>("ProcessName"),
    kernel::Property<&TProcessMonitor::GetText, &TProcessMonitor::SetText>("Text"),
    kernel::Property<&TProcessMonitor::GetMinProgress, &TProcessMonitor::SetMinProgress>("MinProgress"),
    kernel::Property<&TProcessMonitor::GetMaxProgress, &TProcessMonitor::SetMaxProgress>("MaxProgress"),
    kernel::Property<&TProcessMonitor::GetProgress, &TProcessMonitor::SetProgress>("Progress"),
};

/// The height the progress window gives each process window.
constexpr int kProcessSlotHeight = 105;
constexpr int kProgressWidth = 393;
constexpr int kProgressDesignHeight = 80;
constexpr int kProcessWidth = 386;
constexpr int kProcessHeight = 88;

/// The picture of a process window, made once and then found in Qt's pixmap cache under its own key: a new icon
/// for every window would leave its scaled pixmap in that cache under a key no later window asks for, and a session
/// of long tasks (each opens a window per step) would fill the cache with copies of one picture.
QPixmap ProcessPicture(const QStyle& style)
{
    const QString key = QStringLiteral("quorda-process-monitor-picture");
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture))
    {
        picture = style.standardIcon(QStyle::SP_BrowserReload).pixmap(50, 50);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProcessMonitor, TTool, kProcessMonitorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TProgressMonitor, TTechnology);

// --- The process window ---

TProcessMonitorForm::TProcessMonitorForm()
{
    setObjectName("ProcessMonitorForm");
    setWindowTitle("ProcessMonitorForm");
    platform_qt::OfferCancel(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* image = new QLabel(this);
    image->setObjectName("Image");
    image->setGeometry(3, 5, 50, 50);
    image->setPixmap(ProcessPicture(*style()));
    m_processName = new QLabel("Process", this);
    m_processName->setObjectName("l_ProcessName");
    m_processName->setGeometry(58, 5, 313, 26);
    m_processName->setWordWrap(true);
    QFont bold = m_processName->font();
    bold.setBold(true);
    m_processName->setFont(bold);
    m_text = new QLabel("...", this);
    m_text->setObjectName("l_Text");
    m_text->setGeometry(70, 32, 309, 41);
    m_text->setWordWrap(true);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName("Gauge");
    m_gauge->setGeometry(0, 74, kProcessWidth, 14);
    m_gauge->setTextVisible(false);
    m_gauge->setStyleSheet("QProgressBar::chunk { background-color: #87CEEB; }");
    m_gauge->setValue(0);
    setFixedSize(kProcessWidth, kProcessHeight);
}

void TProcessMonitorForm::closeEvent(QCloseEvent* event)
{
    if (m_closeAllowed)
        event->accept();
    else
        event->ignore();
}

// --- The progress window ---

TProgressMonitorForm::TProgressMonitorForm()
{
    setObjectName("ProgressMonitorForm");
    setWindowTitle("Progress");
    platform_qt::OfferCancel(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_list = new QScrollArea(this);
    m_list->setObjectName("ProcessList");
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* processes = new QWidget();
    m_stack = new QVBoxLayout(processes);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_stack->addStretch(1);
    m_list->setWidget(processes);
    outer->addWidget(m_list);
    resize(kProgressWidth, kProgressDesignHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Every modal window of the program opens and closes through the application: that is where the window
    // learns that a question waits.
    QCoreApplication::instance()->installEventFilter(this);
}

void TProgressMonitorForm::Appear()
{
    m_wanted = true;
    ShowUnlessAsked();
}

void TProgressMonitorForm::Disappear()
{
    m_wanted = false;
    hide();
}

void TProgressMonitorForm::ShowUnlessAsked()
{
    const QWidget* modal = QApplication::activeModalWidget();
    const bool asked = modal && modal != this && modal->isVisible();
    setVisible(m_wanted && !asked);
}

bool TProgressMonitorForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched != this && watched->isWidgetType())
    {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->isModal())
        {
            if (type == QEvent::Show)
                hide();
            else // the closing window is still on the modal stack while it hides: look once it is off
                QTimer::singleShot(0, this, [this] { ShowUnlessAsked(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TProgressMonitorForm::Dock(TProcessMonitorForm* process)
{
    process->setParent(m_list->widget(), Qt::Widget);
    m_stack->addWidget(process, 0, Qt::AlignBottom | Qt::AlignLeft);
    process->show();
    if (Scrolls())
    {
        // The newest work is what the user waits for: the list shows its bottom.
        m_list->widget()->adjustSize();
        m_list->ensureWidgetVisible(process, 0, 0);
    }
}

void TProgressMonitorForm::FitTo(int processCount)
{
    const int wanted = processCount * kProcessSlotHeight;
    const int height = std::min(wanted, AvailableHeight());
    const bool scrolls = height < wanted;
    const int scrollBar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    m_list->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFixedHeight(height);
    resize(kProgressWidth + scrollBar, height);
    KeepOnScreen();
}

bool TProgressMonitorForm::Scrolls() const
{
    return m_list->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

int TProgressMonitorForm::AvailableHeight() const
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::numeric_limits<int>::max();
    // The title bar is known once the window was shown; before that a title bar's usual height is kept free.
    constexpr int kTitleBar = 30;
    const int frame = isVisible() ? std::max(0, frameGeometry().height() - geometry().height()) : kTitleBar;
    return std::max(kProcessSlotHeight, screen->availableGeometry().height() - frame);
}

void TProgressMonitorForm::KeepOnScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint at = frame.topLeft();
    if (frame.bottom() > available.bottom())
        at.setY(available.bottom() - frame.height() + 1);
    if (frame.right() > available.right())
        at.setX(available.right() - frame.width() + 1);
    at.setX(std::max(at.x(), available.left()));
    at.setY(std::max(at.y(), available.top()));
    if (at != frame.topLeft())
        move(at);
}

// --- The process monitor ---

void TProcessMonitor::Create()
{
    TTool::Create();
    m_form = new TProcessMonitorForm();
}

void TProcessMonitor::Destroy()
{
    if (m_form)
    {
        m_form->SetCloseAllowed(true);
        m_form->close();
        delete m_form.data();
    }
    TTool::Destroy();
}

std::string TProcessMonitor::GetProcessName() const
{
    return m_form ? m_form->ProcessName()->text().toStdString() : std::string();
}

void TProcessMonitor::SetProcessName(const std::string& name)
{
    if (m_form)
        m_form->ProcessName()->setText(QString::fromStdString(name));
}

std::string TProcessMonitor::GetText() const
{
    return m_form ? m_form->Text()->text().toStdString() : std::string();
}

void TProcessMonitor::SetText(const std::string& text)
{
    if (m_form)
        m_form->Text()->setText(QString::fromStdString(text));
}

std::int32_t TProcessMonitor::GetMinProgress() const
{
    return m_form ? m_minProgress : 0;
}

void TProcessMonitor::SetMinProgress(std::int32_t value)
{
    if (!m_form)
        return;
    m_minProgress = value;
    m_maxProgress = std::max(m_maxProgress, value);
    ShowProgress();
}

std::int32_t TProcessMonitor::GetMaxProgress() const
{
    return m_form ? m_maxProgress : 0;
}

void TProcessMonitor::SetMaxProgress(std::int32_t value)
{
    if (!m_form)
        return;
    m_maxProgress = value;
    m_minProgress = std::min(m_minProgress, value);
    ShowProgress();
}

std::int32_t TProcessMonitor::GetProgress() const
{
    return m_form ? m_progress : 0;
}

void TProcessMonitor::SetProgress(std::int32_t value)
{
    if (!m_form)
        return;
    // A position outside a set range is not taken, as a gauge does not take it; a process without a range (both
    // ends 0) counts freely.
    const bool ranged = m_minProgress != 0 || m_maxProgress != 0;
    if (ranged && (value < m_minProgress || value > m_maxProgress))
        return;
    m_progress = value;
    ShowProgress();
}

void TProcessMonitor::ShowProgress()
{
    // A range that moved past the position starts it again at its beginning.
    if ((m_minProgress != 0 || m_maxProgress != 0) && (m_progress < m_minProgress || m_progress > m_maxProgress))
        m_progress = m_minProgress;
    QProgressBar* gauge = m_form->Gauge();
    if (m_maxProgress <= m_minProgress)
    {
        // No span to divide: the gauge shows the busy state of an empty range.
        gauge->setRange(0, 0);
        return;
    }
    const auto span = static_cast<std::int64_t>(m_maxProgress) - m_minProgress;
    const auto done = static_cast<std::int64_t>(m_progress) - m_minProgress;
    const int percent = static_cast<int>(std::clamp<std::int64_t>(done * 100 / span, 0, 100));
    gauge->setRange(0, 100);
    // The gauge ignores a value it holds already: the many positions of one percent cost no repaint.
    gauge->setValue(percent);
}

// --- The progress monitor ---

void TProgressMonitor::Create()
{
    TTechnology::Create();
    m_form = new TProgressMonitorForm();
}

void TProgressMonitor::Destroy()
{
    delete m_form.data();
    TTechnology::Destroy();
}

TProcessMonitor* TProgressMonitor::FindProcessMonitor(const TElement* process)
{
    TTools* tools = GetTools();
    for (int i = 0; i < tools->ElementsCount(); ++i)
        if (auto* monitor = dynamic_cast<TProcessMonitor*>(tools->Get(i)); monitor && monitor->GetProcess() == process)
            return monitor;
    return nullptr;
}

int TProgressMonitor::ProcessMonitorCount()
{
    return GetTools()->ElementsCount();
}

void TProgressMonitor::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    TTool::HandleMessage(msg, handled);
    if (handled || !msg)
        return;
    const int code = msg->GetMessage();
    if (code == tm_ProgressStart)
        return Start(msg);
    if (code == tm_ProgressEnd)
        return End(msg);
    TProcessMonitor* monitor = FindProcessMonitor(msg->GetSender());
    if (!monitor)
        return;
    if (code == tm_Progress)
    {
        if (auto* progress = dynamic_cast<TProgressMessage*>(msg))
            monitor->SetProgress(progress->GetProgress());
    }
    else if (code == tm_ProgressMax)
    {
        if (auto* progress = dynamic_cast<TProgressMessage*>(msg))
        {
            const std::int32_t maximum = progress->GetMaxProgress();
            monitor->SetMaxProgress(maximum < 0 ? 0 : maximum);
            monitor->GetForm()->Gauge()->setVisible(maximum > 0);
        }
    }
    else if (code == tm_ProgressText)
    {
        if (auto* text = dynamic_cast<TMevraTextMessage*>(msg))
            monitor->SetText(text->GetMessageText());
    }
}

void TProgressMonitor::DropFinished()
{
    TTools* tools = GetTools();
    for (int i = tools->ElementsCount() - 1; i >= 0; --i)
        if (auto* monitor = dynamic_cast<TProcessMonitor*>(tools->Get(i)); monitor && !monitor->GetProcess())
            FreeTool(monitor);
}

void TProgressMonitor::Start(TMevraMessage* msg)
{
    DropFinished();
    auto* monitor = kernel::NewElement<TProcessMonitor>();
    AddTool(monitor);
    // Known by its sender from the start: an end handled by one of the pumps below must find and free it.
    monitor->SetProcess(msg->GetSender());
    kernel::Ref<TProcessMonitor> process(monitor);
    m_form->FitTo(ProcessMonitorCount());
    if (!m_form->IsWanted())
        m_form->Appear();
    TProcessMonitorForm* window = monitor->GetForm();
    window->move(m_form->x(), m_form->y() + m_form->height() - window->height());
    const kernel::Alive self(this);
    kernel::PumpMessages();
    // The pump may have ended this very process (its end message was already queued), or the whole monitor.
    if (!self || !process || !m_form)
        return;
    auto* start = dynamic_cast<TProgressMessage*>(msg);
    if (start && start->GetMinProgress() == 0 && start->GetMaxProgress() == 0)
        window->Gauge()->hide();
    m_form->Dock(window);
    kernel::PumpMessages();
    if (!self || !process)
        return;
    if (start)
    {
        monitor->SetProcessName(start->GetProcessName());
        monitor->SetMinProgress(start->GetMinProgress());
        monitor->SetMaxProgress(start->GetMaxProgress());
        monitor->SetProgress(start->GetMinProgress());
    }
}

void TProgressMonitor::End(TMevraMessage* msg)
{
    if (TProcessMonitor* monitor = FindProcessMonitor(msg->GetSender()))
        FreeTool(monitor);
    DropFinished();
    if (const int remaining = ProcessMonitorCount(); remaining > 0)
    {
        if (m_form)
            m_form->FitTo(remaining);
        return;
    }
    if (m_form)
        m_form->Disappear();
    PostMsgToOwners(tm_Done);
    // Ends that arrived together (tools freed one after another) are handled inside this pump: an earlier one
    // may already have quit, and its owner freed this monitor.
    const kernel::Alive self(this);
    kernel::PumpMessages();
    if (self)
        PostMsg(tm_QuitTask, this);
}
