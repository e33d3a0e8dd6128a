/*
 * Docks and anchors child widgets without a Qt layout. Each child carries its settings as dynamic
 * properties, and setting them puts one event filter on the parent, which arranges the children
 * again on a resize. Docked children cut strips from a shrinking free rectangle, in order;
 * anchored ones are computed from a remembered box and parent size. Starting from that remembered
 * state, not from the last result, keeps rounding from adding up over many resizes.
 */
#include "platform/qt/AlignLayout.h"

#include <QEvent>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace platform_qt {

namespace {

constexpr const char* kAlignProperty = "quorda_align";
constexpr const char* kAnchorsProperty = "quorda_anchors";
/// The control's bounds and its parent's size when the anchors were set: what every later arrangement starts from.
constexpr const char* kAnchoredBoxProperty = "quorda_anchored_box";
constexpr const char* kAnchoredParentProperty = "quorda_anchored_parent";

/** Arranges a parent's children whenever the parent changes size; one per parent, owned by it. */
class ArrangeOnResize : public QObject
{
public:
    // The class has no meta-object of its own, so a search by type alone would match any QObject
    // child. The name is what lets WatchParent recognise it.
    explicit ArrangeOnResize(QWidget* parent) : QObject(parent) { setObjectName(kName); }

    static constexpr const char* kName = "quorda_arrange_on_resize";

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            ArrangeChildren(static_cast<QWidget*>(watched));
        // The event is only observed; the parent still handles it itself.
        return false;
    }
};

// Looks for an existing filter first, so many children lead to one arrangement per resize. A
// widget given a new parent is watched there only after its alignment or anchors are set again.
void WatchParent(QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    if (!parent || parent->findChild<ArrangeOnResize*>(ArrangeOnResize::kName, Qt::FindDirectChildrenOnly))
        return;
    parent->installEventFilter(new ArrangeOnResize(parent));
}

void RememberMargins(QWidget* widget)
{
    if (const QWidget* parent = widget->parentWidget())
    {
        widget->setProperty(kAnchoredBoxProperty, widget->geometry());
        widget->setProperty(kAnchoredParentProperty, parent->size());
    }
}

/// The bounds a control without alignment gets in a parent of `size` under its anchors.
QRect AnchoredBounds(const QWidget* widget, const QSize& size)
{
    const QRect box = widget->property(kAnchoredBoxProperty).toRect();
    const QSize old = widget->property(kAnchoredParentProperty).toSize();
    const std::uint8_t anchors = GetAnchors(widget);
    // One axis: keep the near edge, the far edge, both (stretching), or neither (the centre moves in proportion).
    auto place = [](int start, int length, int oldSize, int newSize, bool nearEdge, bool farEdge, int& newStart,
                    int& newLength) {
        // Example with start 10, length 30 and old size 100: the far margin is 60. In a new size
        // of 200, both edges give length 130, the far edge alone gives start 110, and neither
        // moves the centre from 25 to 50, so start is 35.
        const int farMargin = oldSize - start - length;
        newStart = start;
        newLength = length;
        // A parent smaller than the two margins gives length 0, not a negative one.
        if (nearEdge && farEdge)
            newLength = std::max(0, newSize - start - farMargin);
        else if (farEdge)
            newStart = newSize - farMargin - length;
        else if (!nearEdge && oldSize > 0)
            newStart = (2 * start + length) * newSize / (2 * oldSize) - length / 2;
    };
    int left = 0, width = 0, top = 0, height = 0;
    place(box.x(), box.width(), old.width(), size.width(), anchors & kAnchorLeft, anchors & kAnchorRight, left, width);
    place(box.y(), box.height(), old.height(), size.height(), anchors & kAnchorTop, anchors & kAnchorBottom, top,
          height);
    return QRect(left, top, width, height);
}

} // namespace

ControlAlign GetControlAlign(const QWidget* widget)
{
    // A widget whose property was never set reads as 0, which is None.
    return widget ? static_cast<ControlAlign>(widget->property(kAlignProperty).toInt()) : ControlAlign::None;
}

void SetControlAlign(QWidget* widget, ControlAlign align)
{
    if (!widget)
        return;
    widget->setProperty(kAlignProperty, static_cast<int>(align));
    WatchParent(widget);
    if (QWidget* parent = widget->parentWidget())
        ArrangeChildren(parent);
}

std::uint8_t GetAnchors(const QWidget* widget)
{
    if (!widget)
        return 0;
    const QVariant anchors = widget->property(kAnchorsProperty);
    return anchors.isValid() ? static_cast<std::uint8_t>(anchors.toUInt()) : kDefaultAnchors;
}

void SetAnchors(QWidget* widget, std::uint8_t anchors)
{
    if (!widget)
        return;
    widget->setProperty(kAnchorsProperty, anchors);
    // Takes the geometry of this moment as the starting point, so the control should already be in
    // its place. Unlike setting an alignment, this moves nothing.
    RememberMargins(widget);
    WatchParent(widget);
}

void ControlBoundsChanged(QWidget* widget)
{
    // Without this check a control that never had anchors would get a remembered box, and later
    // arrangements would start to move it.
    if (widget && widget->property(kAnchoredBoxProperty).isValid())
        RememberMargins(widget);
}

void ArrangeChildren(QWidget* parent)
{
    if (!parent)
        return;
    // Example: in a 200 by 100 parent, a Top child of height 20 takes rows 0 to 19, a Left child
    // of width 50 after it gets rows 20 to 99, and a Client child is left with 150 by 80.
    QRect free = parent->rect();
    // children() keeps creation order, which decides who takes an edge first.
    for (QObject* object : parent->children())
    {
        auto* child = qobject_cast<QWidget*>(object);
        // Hidden children take no strip, and child windows such as dialogs are not placed inside
        // the parent.
        if (!child || child->isWindow() || child->isHidden())
            continue;
        QRect box;
        switch (GetControlAlign(child))
        {
        case ControlAlign::Top:
            box = QRect(free.left(), free.top(), free.width(), child->height());
            // QRect's bottom and right are the last pixel inside the rectangle, hence the ones
            // added and subtracted here and below.
            free.setTop(box.bottom() + 1);
            break;
        case ControlAlign::Bottom:
            box = QRect(free.left(), free.bottom() + 1 - child->height(), free.width(), child->height());
            free.setBottom(box.top() - 1);
            break;
        case ControlAlign::Left:
            box = QRect(free.left(), free.top(), child->width(), free.height());
            free.setLeft(box.right() + 1);
            break;
        case ControlAlign::Right:
            box = QRect(free.right() + 1 - child->width(), free.top(), child->width(), free.height());
            free.setRight(box.left() - 1);
            break;
        case ControlAlign::Client:
            // The free area is not reduced, so aligned children that come later share this space.
            box = free;
            break;
        case ControlAlign::None:
            // Neither docked nor anchored: the control stays where it was put.
            if (!child->property(kAnchoredBoxProperty).isValid())
                continue;
            box = AnchoredBounds(child, parent->size());
            break;
        }
        if (box != child->geometry())
            child->setGeometry(box);
    }
}

} // namespace platform_qt
