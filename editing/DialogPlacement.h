#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class TFormTool;

/**
 * Where an editor opens its attribute dialog: at the mouse cursor, so the dialog appears where the operator
 * looks, but never past the edge of the screen that holds the cursor.
 */
namespace editing {

/// The top left corner for a window of `size` at `cursor`, pulled back inside `available` (right and bottom
/// first; a window larger than the area keeps its top left corner on it).
QPoint DialogPosition(QPoint cursor, QSize size, QRect available);

/// Moves the dialog's form to the mouse cursor's screen position, pulled back inside the available geometry of the
/// screen that holds the cursor (the primary screen when none does). Nothing for a tool without a form.
void PlaceDialogAtCursor(TFormTool& dialog);

} // namespace editing
