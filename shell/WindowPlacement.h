#pragma once

#include "graphics/GeometryTypes.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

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
 * holds the whole window, the window is cut to the side that keeps the most of it, as long as it keeps at least
 * `smallest` (the frame of the window's smallest usable size). Only where no side holds even that does the side
 * with the most room take it, moved and cut into the area (it may then cover part of the place).
 */
QRect BesidePlace(const QSize& size, const QSize& smallest, const QRect& place, const QRect& available);

/**
 * Whether a window of `frame` can still be reached on one of the free screen areas `areas`: a piece of its title
 * bar wide enough to take it by lies on one of them. A window out of reach is one the user cannot move back.
 */
bool WithinReach(const QRect& frame, const std::vector<QRect>& areas);

/// The frame `window` has, title bar included: before the window manager has framed it a usual frame is reckoned
/// with.
QRect ExpectedFrame(const QWidget& window);

/// Moves and resizes `window` so that its frame becomes `frame` (a top-level window's position is its frame's).
void MoveFrameTo(QWidget& window, const QRect& frame);

/**
 * The window was put where it stands on purpose (a script wrote its Left or Top): it is not placed when it first
 * shows either, unless it would lie out of reach of every screen.
 */
void KeepWherePut(QWidget& window);

/**
 * Where a window of frame size `size` goes at the lower left of the main window's area `mainArea`, its bottom edge
 * above `bottomLimit` (the top of the main window's status bars), whole on the free area `available`.
 */
QRect AboveStatusBars(const QSize& size, const QRect& mainArea, int bottomLimit, const QRect& available);

/**
 * The program's rule for its windows: a window that shows for the first time lies whole on the screen that holds
 * the main window; shown again it stays where the user (or a script) left it, on whichever screen, and is brought
 * back only when it lies out of reach of every screen. Every window is kept in front of the main window (one
 * without a parent of its own by the window manager). A modal window that opens after a click on a map window
 * opens beside the clicked place, not over it, unless it already stands clear of it; a dialog about a map element
 * widens that place to the element's extent (SetPlaceOnMap). Installed once on the application for the main
 * window's life.
 */
class WindowPlacement : public QObject
{
public:
    explicit WindowPlacement(QWidget& mainWindow);

    /// The placement installed with the program's main window; null when there is none.
    static WindowPlacement* Current();

    /// Applies the rule to one window that is showing now.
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
    /// The free area of the screen that holds the main window; empty without one.
    QRect AvailableArea() const;
    /// The free areas of all screens.
    static std::vector<QRect> ScreenAreas();

    QPointer<QWidget> m_main;
    /// The map image of the last click, and the place of the click on the screen.
    QPointer<QWidget> m_clickedMap;
    QRect m_place;
};

} // namespace shell
