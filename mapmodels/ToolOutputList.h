#pragma once

#include <string>

class TElement;
class TRectEntity;
class TTool;

namespace mapmodels {

/**
 * The result list of a finder tool: its `Output` when that is a list the tool holds, else a new list of that name
 * made a child of the tool and set as its `Output`. The list stays with the tool, so repeated runs add to it.
 */
TRectEntity* ToolOutputList(TTool& tool, const std::string& name);

/// Lists the element (without owning it alone) and grows the list's extent by it.
void ListFound(TRectEntity& list, TElement* element);

} // namespace mapmodels
