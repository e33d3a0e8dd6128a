#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace shell {

/**
 * Where a window of `frame` (its frame, title bar included) goes on a screen whose free area is `available`: where
 * it stands, as far as it lies whole inside; otherwise moved in, and cut to the area where it is larger.
 */
QRect FitIntoArea(const QRect& frame, const QRect& available);

/**
 * The program's rule for its windows: every window that opens lies whole on the screen that holds the main window,
 * in front of the main window (a window without a parent of its own is kept in front of it by the window manager).
 * Installed once on the application for the main window's life.
 */
class WindowPlacement : public QObject
{
public:
    explicit WindowPlacement(QWidget& mainWindow);

    /// Applies the rule to one window now.
    void Place(QWidget& window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_main;
};

} // namespace shell
