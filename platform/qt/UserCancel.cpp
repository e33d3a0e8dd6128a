#include "platform/qt/UserCancel.h"

#include "platform/CancelRequest.h"
#include "platform/qt/QueueBridge.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace platform_qt {

namespace {

/// Lets through what only shows the program (paint, expose, resize …) and keeps back what would act.
class InputGate : public QObject
{
public:
    ~InputGate() override
    {
        // A queue wake-up held back is posted again: its bridge posts no other while one is on its way.
        for (const QPointer<QObject>& receiver : m_heldWakeUps)
            if (receiver)
                QCoreApplication::postEvent(receiver, new QEvent(QueueBridge::WakeUpEventType()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QueueBridge::WakeUpEventType())
        {
            m_heldWakeUps.emplace_back(watched);
            return true;
        }
        switch (type)
        {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                platform::RequestCancel();
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Close:
        // A timer's tick held back comes again with its next interval.
        case QEvent::Timer:
            return true;
        default:
            return false;
        }
    }

private:
    std::vector<QPointer<QObject>> m_heldWakeUps;
};

/// The filter OfferCancel puts on a window.
class CancelOnEscape : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        platform::RequestCancel();
        event->accept();
        return true;
    }
};

} // namespace

void OfferCancel(QWidget* window)
{
    if (window)
        window->installEventFilter(new CancelOnEscape(window));
}

void PollUserInput()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    InputGate gate;
    application->installEventFilter(&gate);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    application->removeEventFilter(&gate);
}

void InstallUserInputPoll()
{
    platform::SetUserInputPoll(&PollUserInput);
}

} // namespace platform_qt
