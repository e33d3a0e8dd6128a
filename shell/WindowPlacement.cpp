#include "shell/WindowPlacement.h"

#include "device/TPageProjection.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraImage.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <optional>

namespace shell {

namespace {

/// The name the placement goes by among the main window's children.
const char* const kObjectName = "WindowPlacement";
/// Room left between a place on the map and the window beside it.
constexpr int kGap = 16;
/// How much of the map around a click the window beside it leaves free, each way.
constexpr int kClickReach = 24;
/// The title bar a window is reckoned with before the window manager has framed it, and its other borders.
constexpr int kTitleBar = 30;
constexpr int kUnknownBorder = 4;
/// How much of a title bar a user needs on a screen to take the window by it.
constexpr int kGripWidth = 48;
constexpr int kGripHeight = 8;
/// Marks a window that was placed once, or put where it stands on purpose: it is left there when it shows again.
const char* const kPlacedProperty = "quordaPlaced";

/// The window a newly shown window belongs over: its parent's window, the window it was made transient for, the
/// dialog or window the user works in when it opened (not a tool window beside the map), else the main window.
QWidget* OwnerOf(const QWidget& window, QWidget* main)
{
    if (QWidget* parent = window.parentWidget())
        return parent->window();
    if (const QWindow* transient = window.windowHandle() ? window.windowHandle()->transientParent() : nullptr)
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &window && top->windowHandle() == transient)
                return top;
    for (QWidget* active : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (active && active != &window && active->isVisible() && active->windowType() != Qt::Tool)
            return active;
    return main;
}

/**
 * Keeps `window` in front of `owner`. An owner that goes first (the progress window or dialog that was active when
 * a listing or the protocol opened) hands the window on to the main window: otherwise it would be left in front of
 * nothing, behind the main window as soon as that is clicked.
 */
void KeepInFrontOf(QWindow& window, QWidget& owner, QWidget* main)
{
    QWindow* ownerWindow = owner.windowHandle();
    window.setTransientParent(ownerWindow);
    if (&owner == main || !main)
        return;
    const QPointer<QWindow> kept(&window);
    const QPointer<QWidget> lasting(main);
    QObject::connect(ownerWindow, &QObject::destroyed, &window, [kept, lasting](QObject* gone) {
        if (!kept || !lasting || !lasting->windowHandle())
            return;
        if (const QWindow* parent = kept->transientParent(); parent && parent != gone)
            return;
        kept->setTransientParent(lasting->windowHandle());
    });
}

} // namespace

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

QRect BesidePlace(const QSize& size, const QSize& smallest, const QRect& place, const QRect& available)
{
    if (available.isEmpty())
        return {place.right() + 1 + kGap, place.top(), size.width(), size.height()};
    const int width = std::min(size.width(), available.width());
    const int height = std::min(size.height(), available.height());
    const int top = std::clamp(place.top(), available.top(), available.bottom() - height + 1);
    const int left = std::clamp(place.left(), available.left(), available.right() - width + 1);
    struct Side
    {
        QRect frame;
        int room;
        int needed;
        bool across; ///< the side's room is a width (right and left) rather than a height
    };
    const std::array<Side, 4> sides = {{
        {{place.right() + 1 + kGap, top, width, height}, available.right() - place.right() - kGap, width, true},
        {{place.left() - kGap - width, top, width, height}, place.left() - kGap - available.left(), width, true},
        {{left, place.bottom() + 1 + kGap, width, height}, available.bottom() - place.bottom() - kGap, height, false},
        {{left, place.top() - kGap - height, width, height}, place.top() - kGap - available.top(), height, false},
    }};
    for (const Side& side : sides)
        if (available.contains(side.frame) && !side.frame.intersects(place))
            return side.frame;
    // No side holds the whole window: the one that keeps the most of it, cut to its room, while the window stays
    // usable there.
    std::optional<QRect> cut;
    for (const Side& side : sides)
    {
        const int kept = std::min(side.needed, side.room);
        if (kept < (side.across ? smallest.width() : smallest.height()))
            continue;
        // The side is cut on its far edge, so that the window keeps its gap to the place.
        QRect frame = side.frame;
        if (side.across)
        {
            frame.setWidth(kept);
            if (frame.left() < place.left())
                frame.moveRight(place.left() - kGap - 1);
        }
        else
        {
            frame.setHeight(kept);
            if (frame.top() < place.top())
                frame.moveBottom(place.top() - kGap - 1);
        }
        if (frame.intersects(place) || !available.contains(frame))
            continue;
        const auto area = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
        if (!cut || area(frame) > area(*cut))
            cut = frame;
    }
    if (cut)
        return *cut;
    const Side* roomiest = &sides[0];
    for (const Side& side : sides)
        if (side.room - side.needed > roomiest->room - roomiest->needed)
            roomiest = &side;
    return FitIntoArea(roomiest->frame, available);
}

bool WithinReach(const QRect& frame, const std::vector<QRect>& areas)
{
    const QRect titleBar(frame.left(), frame.top(), frame.width(), std::min(kTitleBar, frame.height()));
    for (const QRect& area : areas)
    {
        const QRect shown = titleBar.intersected(area);
        if (shown.width() >= std::min(kGripWidth, frame.width()) &&
            shown.height() >= std::min(kGripHeight, titleBar.height()))
            return true;
    }
    return false;
}

QRect ExpectedFrame(const QWidget& window)
{
    QRect frame = window.frameGeometry();
    if (frame == window.geometry())
        frame.adjust(-kUnknownBorder, -kTitleBar, kUnknownBorder, kUnknownBorder);
    return frame;
}

void MoveFrameTo(QWidget& window, const QRect& frame)
{
    const QRect now = ExpectedFrame(window);
    if (frame == now)
        return;
    const QSize border = now.size() - window.geometry().size();
    if (frame.size() != now.size())
        window.resize(frame.size() - border);
    // A window's position is its frame's, also while the window manager has not framed it yet.
    window.move(frame.topLeft());
}

void KeepWherePut(QWidget& window)
{
    window.setProperty(kPlacedProperty, true);
}

QRect AboveStatusBars(const QSize& size, const QRect& mainArea, int bottomLimit, const QRect& available)
{
    const int ceiling = available.isEmpty() ? mainArea.top() : std::max(mainArea.top(), available.top());
    const int height = std::max(1, std::min(size.height(), bottomLimit - ceiling));
    return FitIntoArea({mainArea.left(), bottomLimit - height, size.width(), height}, available);
}

WindowPlacement::WindowPlacement(QWidget& mainWindow) : QObject(&mainWindow), m_main(&mainWindow)
{
    setObjectName(kObjectName);
    QCoreApplication::instance()->installEventFilter(this);
}

WindowPlacement* WindowPlacement::Current()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (QObject* placement = window->findChild<QObject*>(kObjectName, Qt::FindDirectChildrenOnly))
            if (auto* found = dynamic_cast<WindowPlacement*>(placement))
                return found;
    return nullptr;
}

QRect WindowPlacement::AvailableArea() const
{
    const QWidget* main = m_main.data();
    const QScreen* screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

std::vector<QRect> WindowPlacement::ScreenAreas()
{
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    return areas;
}

void WindowPlacement::Place(QWidget& window) const
{
    QWidget* main = m_main.data();
    if (!main || &window == main)
        return;
    QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QWidget* owner = OwnerOf(window, main);
    // A window of its own is kept in front of the window it belongs to (the main window at least); one with a
    // parent window stays in front of that.
    if (!window.parentWidget() && window.windowHandle() && owner && owner->windowHandle() &&
        !window.windowHandle()->transientParent())
        KeepInFrontOf(*window.windowHandle(), *owner, main);
    const bool placedBefore = window.property(kPlacedProperty).toBool();
    window.setProperty(kPlacedProperty, true);
    const QRect frame = ExpectedFrame(window);
    const bool withinReach = WithinReach(frame, ScreenAreas());
    // A dialog that asks about the place just clicked on the map leaves that place in sight.
    if (window.isModal() && !m_place.isEmpty() && m_clickedMap && m_clickedMap->isVisible())
    {
        if (placedBefore && withinReach && !frame.intersects(m_place))
            return;
        QRect available = screen->availableGeometry();
        for (const QScreen* other : QGuiApplication::screens())
            if (other->availableGeometry().contains(m_place.center()))
                available = other->availableGeometry();
        const QSize border = frame.size() - window.geometry().size();
        const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize()).expandedTo(QSize(1, 1));
        MoveFrameTo(window, BesidePlace(frame.size(), smallest + border, m_place, available));
        return;
    }
    // Once placed, a window stays where the user or a script moved it, on any screen, while it can be reached.
    if (placedBefore && withinReach)
        return;
    QRect wanted = frame;
    // A window nobody gave a place opens over the window it belongs to, not at the corner of the screen where a
    // window without a position stands (a dialog's own centring over its parent comes after this placement).
    if (!placedBefore && !window.testAttribute(Qt::WA_Moved) && owner && owner != &window)
    {
        wanted.moveCenter(ExpectedFrame(*owner).center());
        if (QScreen* ownerScreen = owner->screen())
            screen = ownerScreen;
    }
    if (window.screen() != screen && window.windowHandle())
        window.windowHandle()->setScreen(screen);
    MoveFrameTo(window, FitIntoArea(wanted, screen->availableGeometry()));
}

void WindowPlacement::SetPlaceOnMap(const TDoubleRect& modelRect)
{
    QWidget* image = m_clickedMap.data();
    if (!image || m_place.isEmpty())
        return;
    const TGraphic_Form* form = nullptr;
    for (const QWidget* parent = image->parentWidget(); parent && !form; parent = parent->parentWidget())
        form = dynamic_cast<const TGraphic_Form*>(parent);
    const auto* window = form ? dynamic_cast<const TGraphicForm*>(form->GetTool()) : nullptr;
    const TPageProjection* projection = window ? window->GetProjection() : nullptr;
    if (!projection)
        return;
    const TRect pixels = projection->GetPageRect(modelRect.MinX, modelRect.MinY, modelRect.MaxX, modelRect.MaxY);
    const QRect shown = QRect(QPoint(std::min(pixels.Left, pixels.Right), std::min(pixels.Top, pixels.Bottom)),
                              QPoint(std::max(pixels.Left, pixels.Right), std::max(pixels.Top, pixels.Bottom)))
                            .intersected(image->rect());
    if (!shown.isEmpty())
        m_place = m_place.united(shown.translated(image->mapToGlobal(QPoint(0, 0))));
}

void WindowPlacement::PlaceAboveStatusBars(QWidget& window) const
{
    QWidget* main = m_main.data();
    if (!main || &window == main)
        return;
    const QRect mainArea(main->mapToGlobal(QPoint(0, 0)), main->size());
    int limit = mainArea.bottom() + 1;
    for (const QStatusBar* bar : main->findChildren<QStatusBar*>())
        if (bar->isVisible())
            limit = std::min(limit, bar->mapToGlobal(QPoint(0, 0)).y());
    // On a small screen the window's own size would hide most of the map it reports on: it takes at most this
    // share of the main window's width and of the height above the status bars.
    constexpr int kShareNumerator = 2, kShareDenominator = 5;
    QSize size = ExpectedFrame(window).size();
    size.setWidth(std::min(size.width(), mainArea.width() * kShareNumerator / kShareDenominator));
    size.setHeight(std::min(size.height(), (limit - mainArea.top()) * kShareNumerator / kShareDenominator));
    MoveFrameTo(window, AboveStatusBars(size, mainArea, limit, AvailableArea()));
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
    else if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
    {
        auto* widget = static_cast<QWidget*>(watched);
        if (auto* image = dynamic_cast<TMevraImage*>(widget))
        {
            const QPoint click = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            m_clickedMap = image;
            m_place = QRect(click - QPoint(kClickReach, kClickReach), QSize(2 * kClickReach, 2 * kClickReach))
                          .intersected(QRect(image->mapToGlobal(QPoint(0, 0)), image->size()));
        }
        // A press the map ignored travels on to its parents; one elsewhere ends the map's place.
        else if (!m_clickedMap || !widget->isAncestorOf(m_clickedMap))
        {
            m_clickedMap = nullptr;
            m_place = QRect();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace shell
