#pragma once

#include <cstdint>

class TElement;
class TEntity;
class TMevraMessage;
class TRectEntityQTree;

/// What the map text and label editors share: reading a click's modifier keys and taking an edited element out of
/// its level and the level's quad tree without touching its other holders.
namespace editing {

/// Bits of a mouse event's shift byte.
constexpr std::uint8_t kShiftKey = 1;
constexpr std::uint8_t kAltKey = 1 << 1;
constexpr std::uint8_t kCtrlKey = 1 << 2;
/// The mouse event's Button of the right button.
constexpr std::uint8_t kRightMouseButton = 1;

/// The modifier keys of a mouse event; none for any other message.
std::uint8_t ShiftOf(const TMevraMessage* msg);

/// Takes the element out of `level` and out of every cell of `tree` that holds it, so it can be put back at a new
/// place; its other owners (a main label, a map object, a selection) keep it.
void TakeOutOfLevelAndTree(TElement& element, TEntity* level, TRectEntityQTree* tree);

/// Puts the element back at the end of `level` (when it is not in it) and into `tree` at its current extent.
void PutIntoLevelAndTree(TElement& element, TEntity* level, TRectEntityQTree* tree);

} // namespace editing
