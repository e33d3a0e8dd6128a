#pragma once

#include "graphics/GeometryTypes.h"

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
 * Where a window of frame size `size` goes beside `place` (a place on the map, in screen pixels) on the free area
 * `available`: right of the place, else left of it, else below, else above, each a gap away and as high as the
 * place's top allows; the first side where the whole window fits without covering the place wins. Where no side
 * has room, the side with the most room takes it, moved and cut into the area (it may then cover part of the place).
 */
QRect BesidePlace(const QSize& size, const QRect& place, const QRect& available);

/**
 * Where a window of frame size `size` goes at the lower left of the main window's area `mainArea`, its bottom edge
 * above `bottomLimit` (the top of the main window's status bars), whole on the free area `available`.
 */
QRect AboveStatusBars(const QSize& size, const QRect& mainArea, int bottomLimit, const QRect& available);

/**
 * The program's rule for its windows: every window that opens lies whole on the screen that holds the main window,
 * in front of the main window (a window without a parent of its own is kept in front of it by the window manager).
 * A modal window that opens after a click on a map window opens beside the clicked place, not over it; a dialog
 * about a map element widens that place to the element's extent (SetPlaceOnMap). Installed once on the
 * application for the main window's life.
 */
class WindowPlacement : public QObject
{
public:
    explicit WindowPlacement(QWidget& mainWindow);

    /// The placement installed with the program's main window; null when there is none.
    static WindowPlacement* Current();

    /// Applies the rule to one window now.
    void Place(QWidget& window) const;

    /// The place on the screen the next modal window goes beside: empty when the last click was not on a map.
    QRect PlaceOnScreen() const { return m_place; }
    /// The clicked map's window shows `modelRect` (map coordinates): the place becomes the part of it the window
    /// shows, with the click. Does nothing when the last click was not on a map.
    void SetPlaceOnMap(const TDoubleRect& modelRect);

    /// Puts `window` at the lower left of the main window, above its status bars, whole on the screen.
    void PlaceAboveStatusBars(QWidget& window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The frame the window will have: before the window manager has framed it a usual title bar is reckoned with.
    static QRect ExpectedFrame(const QWidget& window);
    /// Moves the window so that its frame becomes `frame`, resized when the size differs.
    static void MoveFrameTo(QWidget& window, const QRect& frame);
    /// The free area of the screen that holds the main window; empty without one.
    QRect AvailableArea() const;

    QPointer<QWidget> m_main;
    /// The map image of the last click, and the place of the click on the screen.
    QPointer<QWidget> m_clickedMap;
    QRect m_place;
};

} // namespace shell
