#pragma once

#include "kernel/Ref.h"

class TEntity;
class TRectEntityQTree;
class TTool;

namespace editing {

/**
 * Indexes the rectangular elements of `level` in a new quad tree "LEVEL QT", a child of `tool`, under the progress
 * window "Příprava vrstev..."; the tree held in `tree` before goes, when the tool still holds it.
 */
void RebuildLevelTree(TTool& tool, kernel::Ref<TRectEntityQTree>& tree, TEntity& level);

} // namespace editing
