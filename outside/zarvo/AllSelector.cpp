#include "outside/zarvo/AllSelector.h"

#include "kernel/TEntity.h"

#include <unordered_set>

namespace zarvo {

AllSelector::AllSelector(std::string_view condition) : m_program(CompileConditionCached(condition))
{
}

std::vector<TElement*> AllSelector::Select(TElement* start) const
{
    std::vector<TElement*> found;
    if (!start || !start->Is<TEntity>())
        return found;

    // An explicit stack instead of recursion: model trees can be deep.
    struct Level
    {
        TEntity* entity;
        int next;
    };
    std::vector<Level> stack{{static_cast<TEntity*>(start), 0}};
    std::unordered_set<const TElement*> seen{start};
    while (!stack.empty())
    {
        Level& level = stack.back();
        // The count is read anew each step: a property read may run code that changes the list.
        if (level.next >= level.entity->ElementsCount())
        {
            stack.pop_back();
            continue;
        }
        TElement* child = level.entity->Get(level.next++);
        if (!child || !seen.insert(child).second)
            continue;
        if (m_program.Evaluate(*child))
            found.push_back(child);
        if (child->Is<TEntity>())
            stack.push_back({static_cast<TEntity*>(child), 0});
    }
    return found;
}

} // namespace zarvo
