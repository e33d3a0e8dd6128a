/*
 * Places a dialog at the mouse cursor, pushed left or up as far as needed to fit the screen's
 * available area.
 */
#include "editing/DialogPlacement.h"

#include "shell/TFormTool.h"
#include "shell/TMevraForm.h"
#include "shell/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace editing {

QPoint DialogPosition(QPoint cursor, QSize size, QRect available)
{
    int left = cursor.x();
    int top = cursor.y();
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide, a dialog of
    // 400 at x 1800 moves to 1520.
    if (left + size.width() > available.right() + 1)
        left = available.right() + 1 - size.width();
    if (top + size.height() > available.bottom() + 1)
        top = available.bottom() + 1 - size.height();
    // Applied last, so a dialog larger than the screen keeps its top left corner in view.
    return {std::max(left, available.left()), std::max(top, available.top())};
}

void PlaceDialogAtCursor(TFormTool& dialog)
{
    if (!dialog.GetForm())
        return;
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, the one-pixel area leaves the dialog at the cursor.
    const QRect available = screen ? screen->availableGeometry() : QRect(cursor, QSize(1, 1));
    // The window's position is its frame's: the whole frame, title bar included, must fit.
    const QPoint at = DialogPosition(cursor, shell::ExpectedFrame(*dialog.GetForm()).size(), available);
    dialog.SetLeft(at.x());
    dialog.SetTop(at.y());
}

} // namespace editing
