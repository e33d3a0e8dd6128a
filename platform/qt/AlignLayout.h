#pragma once

#include <cstdint>

class QWidget;

namespace platform_qt {

/// How a control sits in its parent: docked to an edge, filling what is left, or placed by its bounds.
enum class ControlAlign : std::uint8_t
{
    None = 0,
    Top = 1,
    Bottom = 2,
    Left = 3,
    Right = 4,
    Client = 5,
};

/// The members of a control's anchor set: the edges of the parent whose distance the control keeps.
enum AnchorBit : std::uint8_t
{
    kAnchorLeft = 1 << 0,
    kAnchorTop = 1 << 1,
    kAnchorRight = 1 << 2,
    kAnchorBottom = 1 << 3,
};
inline constexpr std::uint8_t kDefaultAnchors = kAnchorLeft | kAnchorTop;

/**
 * The platform's alignment and anchors on Qt widgets. A child's alignment and anchors are kept on the child; its
 * parent arranges its children in creation order on every resize: edge-aligned children take their strip of what
 * is still free (keeping their height for top and bottom, their width for left and right), a client child fills
 * the rest, and a child without alignment keeps the distances to the edges its anchors name (anchored both left
 * and right it stretches; anchored to neither it keeps its place relative to the centre).
 */
ControlAlign GetControlAlign(const QWidget* widget);
void SetControlAlign(QWidget* widget, ControlAlign align);
std::uint8_t GetAnchors(const QWidget* widget);
/// Stores the anchor set and the distances the control now has to its parent's edges.
void SetAnchors(QWidget* widget, std::uint8_t anchors);

/// A control with anchors that was moved or resized by its program keeps its new bounds as the ones its anchors
/// start from.
void ControlBoundsChanged(QWidget* widget);

/// Arranges the children of `parent` now; done by itself whenever a parent with arranged children is resized.
void ArrangeChildren(QWidget* parent);

} // namespace platform_qt
