#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/TElement.h"
#include "outside/symbol/TBGIFont.h"

#include <cstdint>
#include <functional>
#include <string>

class TDevice;
class TElement;
class TEntity;
class TFindRectEntityInQTreeByXY;
class TGraphicEditor;
class TMevraMessage;
class TRectEntityQTree;

/// What the map text and label editors share: the font and records they draw with, the elements of their level and
/// of the auxiliary projects' levels, the search of the level tree, reading a click's modifier keys, and taking an
/// edited element out of its level and the level's quad tree without touching its other holders.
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

/// The vector font, the text record it measures and draws from, and the rectangle asked to be redrawn after a
/// change: made when first asked for and kept for the editor's life.
class TextDrawingAids
{
public:
    /// The font, drawing on `device` (the editor's device may change between calls).
    TBGIFont& Font(TDevice* device);
    TBGIText& Text();
    TRectEntity& RedrawRect();

private:
    kernel::ElementPtr<TBGIFont> m_font;
    kernel::ElementPtr<TBGIText> m_text;
    kernel::ElementPtr<TRectEntity> m_redrawRect;
};

/// Visits each element of `level`, then of the level `auxLevelName` that `editor` finds in each child of
/// `projects` (the auxiliary projects; none: the level alone).
void ForEachLevelElement(TGraphicEditor& editor, TEntity& level, TEntity* projects, const std::string& auxLevelName,
                         const std::function<void(TElement&)>& visit);

/// What `finder` finds in `tree` at (x, y) within the tolerance; none without a tree.
TElement* FindInTree(TFindRectEntityInQTreeByXY& finder, TRectEntityQTree* tree, double x, double y, double tolerance);

/// Puts the element back at the end of `level` (when it is not in it) and into `tree` at its current extent.
void PutIntoLevelAndTree(TElement& element, TEntity* level, TRectEntityQTree* tree);

} // namespace editing
