#include "shell/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace shell {

QRect FitIntoArea(const QRect& frame, const QRect& available)
{
    if (available.isEmpty())
        return frame;
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    const int left = std::clamp(frame.left(), available.left(), available.right() - width + 1);
    const int top = std::clamp(frame.top(), available.top(), available.bottom() - height + 1);
    return {left, top, width, height};
}

WindowPlacement::WindowPlacement(QWidget& mainWindow) : QObject(&mainWindow), m_main(&mainWindow)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void WindowPlacement::Place(QWidget& window) const
{
    QWidget* main = m_main.data();
    if (!main || &window == main)
        return;
    const QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window of its own is kept in front of the main window; one with a parent window stays in front of that.
    if (!window.parentWidget() && window.windowHandle() && main->windowHandle() &&
        !window.windowHandle()->transientParent())
        window.windowHandle()->setTransientParent(main->windowHandle());
    if (window.screen() != screen && window.windowHandle())
        window.windowHandle()->setScreen(const_cast<QScreen*>(screen));
    // Before the window manager has framed it the frame is not known: a usual title bar is reckoned with.
    constexpr int kTitleBar = 30;
    const QRect inner = window.geometry();
    QRect frame = window.frameGeometry();
    if (frame == inner)
        frame.setTop(frame.top() - kTitleBar);
    const QRect fitted = FitIntoArea(frame, screen->availableGeometry());
    if (fitted == frame)
        return;
    const QSize border = frame.size() - inner.size();
    if (fitted.size() != frame.size())
        window.resize(fitted.size() - border);
    window.move(fitted.topLeft() + (inner.topLeft() - frame.topLeft()) - (inner.topLeft() - window.pos()));
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
    {
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (window->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
            type != Qt::Desktop && !window->testAttribute(Qt::WA_DontShowOnScreen))
            Place(*window);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace shell
