#pragma once

#include "kernel/Ref.h"

#include <functional>
#include <string>
#include <vector>

class TElement;
class TEntity;
class TRectEntityQTree;
class TTool;

namespace editing {

/// Frees the quad tree `tree` holds when it is still a child of `owner`, and forgets it.
void DropLevelTree(TEntity& owner, kernel::Ref<TRectEntityQTree>& tree);

/// The rectangle entities among the level's children, in order.
std::vector<TElement*> RectElementsOf(TEntity& level);

/// A new quad tree named `name` over the elements, a child of `owner`.
TRectEntityQTree* NewLevelTree(TEntity& owner, const std::string& name, const std::vector<TElement*>& elements);

/**
 * Indexes the rectangular elements of `level` in a new quad tree "LEVEL QT", a child of `tool`, under the progress
 * window "Příprava vrstev..."; the tree held in `tree` before goes, when the tool still holds it.
 */
void RebuildLevelTree(TTool& tool, kernel::Ref<TRectEntityQTree>& tree, TEntity& level);

/// The first element of the tree that the point (x, y) hits within `tolerance` and that `accept` takes (any, without
/// it); none when no element is that near. The whole tolerance square is searched: an element just across a cell's
/// edge is as near as one inside it.
TElement* FirstHit(TRectEntityQTree& tree, double x, double y, double tolerance,
                   const std::function<bool(TElement&)>& accept = {});

} // namespace editing
