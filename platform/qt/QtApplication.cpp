#include "platform/qt/QtApplication.h"

#include "device/QtDrawing.h"
#include "platform/MessageQueue.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/ObjectHandles.h"
#include "platform/qt/QueueBridge.h"

#include <QPalette>
#include <QStyle>
#include <QThread>
#include <QToolTip>

namespace platform_qt {

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QtApplication::QtApplication(GuiApplication& application)
    : m_application(application), m_bridge(std::make_unique<QueueBridge>())
{
    m_bridge->Attach(platform::Queue());
}

QtApplication::~QtApplication()
{
    for (const QPointer<QWidget>& widget : m_kept)
        if (widget && !widget->parent())
            delete widget.data();
}

void QtApplication::KeepUntilExit(QWidget* widget)
{
    if (!widget)
        return;
    std::erase_if(m_kept, [](const QPointer<QWidget>& kept) { return kept.isNull(); });
    m_kept.emplace_back(widget);
}

const QCursor* QtApplication::FindCursor(int index) const
{
    const auto found = m_cursors.find(index);
    return found == m_cursors.end() ? nullptr : &found->second;
}

std::string QtApplication::GetTitle() const
{
    return QGuiApplication::applicationDisplayName().toStdString();
}

void QtApplication::SetTitle(const std::string& title)
{
    QGuiApplication::setApplicationDisplayName(FromUtf8(title));
}

std::string QtApplication::GetExeName() const
{
    return QCoreApplication::applicationFilePath().toStdString();
}

void QtApplication::SetHint(const std::string& hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    if (m_hintChanged)
        m_hintChanged(m_hint);
}

bool QtApplication::GetShowHint() const
{
    return m_application.GetShowToolTips();
}

void QtApplication::SetShowHint(bool showHint)
{
    m_application.SetShowToolTips(showHint);
}

void QtApplication::SetHintColor(std::int32_t color)
{
    m_hintColor = color;
    QPalette palette = QToolTip::palette();
    const bool systemColor = (static_cast<std::uint32_t>(color) & 0xFF000000u) != 0;
    const QColor base =
        systemColor ? QApplication::style()->standardPalette().color(QPalette::ToolTipBase) : device::ToQColor(color);
    palette.setColor(QPalette::ToolTipBase, base);
    QToolTip::setPalette(palette);
}

std::int32_t QtApplication::GetHintPause() const
{
    return m_application.GetToolTipDelay();
}

void QtApplication::SetHintPause(std::int32_t milliseconds)
{
    m_application.SetToolTipDelay(milliseconds);
}

void QtApplication::SetHintHidePause(std::int32_t milliseconds)
{
    m_application.SetToolTipDuration(milliseconds);
}

std::int32_t QtApplication::GetObjectHandle() const
{
    return HandleOf(&m_application);
}

std::int32_t QtApplication::GetMainWindowHandle() const
{
    return HandleOf(m_mainWindow.data());
}

int QtApplication::ProcessMessages()
{
    const std::uint64_t before = m_bridge->DeliveredCount();
    QCoreApplication::processEvents();
    int delivered = static_cast<int>(m_bridge->DeliveredCount() - before);
    delivered += platform::Queue().ProcessMessages();
    platform::Timers().FireDue();
    return delivered;
}

void QtApplication::Run()
{
    if (Terminated())
        return;
    QApplication::exec();
}

void QtApplication::Terminate()
{
    Application::Terminate();
    // Not quit(): a Qt 6 quit first asks every window to close, and the main window answers a close by posting the
    // quit request again, so the question would come back instead of the loop ending. With no loop running (the end
    // asked for before Run, or by a test) there is nothing to end: an exit then would stay pending and end every
    // modal window opened afterwards at once, before the user could answer it; Run returns on Terminated() anyway.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void QtApplication::AttachQueue(platform::MessageQueue& queue)
{
    m_bridge->Attach(queue);
}

QtApplication* CurrentQtApplication()
{
    return dynamic_cast<QtApplication*>(&platform::App());
}

} // namespace platform_qt
