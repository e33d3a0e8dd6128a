#pragma once

#include "graphics/DrawingTools.h"
#include "kernel/Ref.h"

#include <functional>
#include <string>

class TDevice;
class TDunelSymbols;
class TElement;
class TEntity;
class TGraphicEditor;
class TRectEntityQTree;
class TTool;

/**
 * What the two connector-mark editors share beyond the level trees: finding their levels, the search under the
 * cursor and the point-symbol library they draw their marks with.
 */
namespace editing::connector_marks {

/// The level the editor finds for the expression; none for an empty one.
TEntity* FindLevelOrNone(TGraphicEditor& editor, const std::string& expression);

/// The first element of the tree hit at (x, y) within the tolerance that `accept` takes; none without a tree. The
/// search covers every cell the tolerance reaches, so an element across a cell edge (or beyond the tree's root
/// square, near the edge of the map) is found as well as one in the cell under the cursor.
TElement* FindAt(TRectEntityQTree* tree, double x, double y, double tolerance,
                 const std::function<bool(TElement&)>& accept = {});

/**
 * The point-symbol library "Fonty.txt" of the libraries' folder, given the device; none when the folder holds no
 * such file. A file that is there but does not read gives none as well and a protocol line from `reporter`, once
 * for as long as `reportedPath` remembers that file.
 */
TDunelSymbols* LoadSymbols(TEntity& editor, TDevice* device, std::string& reportedPath);

/// Frees the library the editor holds in `field` (when it is still its child) and loads it again with LoadSymbols.
void ReloadSymbols(TEntity& editor, kernel::Ref<TDunelSymbols>& field, TDevice* device, std::string& reportedPath);

/// The protocol text of a library that does not read.
std::string UnreadableLibraryText(const std::string& path);

/// Draws symbol `code` at (x, y) turned by `angle` with the library in `color` and pen `mode`; nothing without a
/// library.
void PaintMark(TDunelSymbols* symbols, double x, double y, double angle, int code, graphics::Color color,
               graphics::PenMode mode);

} // namespace editing::connector_marks
