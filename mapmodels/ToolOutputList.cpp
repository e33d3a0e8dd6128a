/*
 * Keeps a finder's results in one rectangle list per tool: the first call creates and attaches it,
 * and later calls get the same list while the tool owns it.
 */
#include "mapmodels/ToolOutputList.h"

#include "graphics/TRectEntity.h"
#include "kernel/TTool.h"

namespace mapmodels {

TRectEntity* ToolOutputList(TTool& tool, const std::string& name)
{
    if (auto* output = dynamic_cast<TRectEntity*>(tool.GetOutput()); output && output->IsMyOwner(&tool))
        return output;
    auto* list = kernel::NewElement<TRectEntity>();
    list->SetName(name);
    tool.AddElement(list);
    tool.SetOutput(list);
    return list;
}

void ListFound(TRectEntity& list, TElement* element)
{
    list.AddAndUpdateRect(element);
}

} // namespace mapmodels
