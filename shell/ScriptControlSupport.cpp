/*
 * Gives script-bound controls their common steps: keeping widgets, posting script names, reading
 * an input's children or Boolean property, and mirroring elements in a container child. Refill and
 * Release both empty that container through DropEntries, which tells live entries from freed ones
 * by the references in m_listed, so these must still describe the old list while it runs.
 */
#include "shell/ScriptControlSupport.h"

#include "kernel/NamedChild.h"
#include "kernel/TEntity.h"
#include "kernel/TOwnerEntity.h"
#include "platform/qt/QtApplication.h"
#include "shell/TFormTool.h"

#include <algorithm>

namespace script_controls {

void KeepForApplication(QWidget* widget)
{
    if (platform_qt::QtApplication* application = platform_qt::CurrentQtApplication())
        application->KeepUntilExit(widget);
}

void PostScript(TElement* sender, const std::string& script)
{
    if (sender && !script.empty())
        sender->PostTextMsg(tm_RunScript, script);
}

std::vector<TElement*> ChildrenOf(TElement* input)
{
    std::vector<TElement*> children;
    // The cast gives null for a null input too, so that case also ends with an empty list.
    if (auto* entity = dynamic_cast<TEntity*>(input))
        for (int i = 0; i < entity->ElementsCount(); ++i)
            children.push_back(entity->Get(i));
    return children;
}

bool CheckFromProperty(TElement* element, const std::string& name, bool reverse)
{
    // A null element counts as false as well, so with `reverse` set it answers true.
    const bool value = element && element->HasPropertyByName(name) && element->GetPropertyBooleanByName(name);
    return value != reverse;
}

TOwnerEntity* ListedElements::Refill(TEntity& tool, const std::vector<TElement*>& elements)
{
    TOwnerEntity* container = kernel::NamedChild<TOwnerEntity>(tool, m_name);
    // Marks where the old entries end: with 3 old and 2 new, DropEntries takes indexes 0 to 2 and
    // the new ones stay.
    const int oldCount = container->ElementsCount();
    // The new entries come first, so an element listed again is never left to the container alone.
    std::vector<kernel::Ref<TElement>> listed;
    for (TElement* element : elements)
        if (element)
        {
            container->AddElement(element);
            listed.emplace_back(element);
        }
    DropEntries(*container, oldCount);
    m_listed = std::move(listed);
    return container;
}

void ListedElements::Release(TEntity& tool)
{
    if (TOwnerEntity* container = kernel::FindNamedChild<TOwnerEntity>(tool, m_name))
        DropEntries(*container, container->ElementsCount());
    m_listed.clear();
}

void ListedElements::DropEntries(TOwnerEntity& container, int count)
{
    std::vector<TElement*> alive;
    for (const kernel::Ref<TElement>& listed : m_listed)
        if (TElement* element = listed.Get())
            alive.push_back(element);
    // Runs backwards so that a removal does not shift the entries still to be visited.
    for (int index = std::min(count, container.ElementsCount()) - 1; index >= 0; --index)
    {
        TElement* element = container.Get(index);
        if (std::find(alive.begin(), alive.end(), element) == alive.end())
        {
            // Freed since it was listed (or put there by a script): the entry goes without touching it.
            container.Put(index, nullptr);
            container.RemoveElementIndex(index);
            continue;
        }
        // Asked before the removal, while the container still counts among the element's owners.
        const bool lastHolder = element->GetOwnersCount() == 1 && element->IsMyOwner(&container);
        container.RemoveElementIndex(index);
        if (lastHolder)
            kernel::Free(element);
    }
}

} // namespace script_controls
