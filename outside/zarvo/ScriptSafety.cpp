#include "outside/zarvo/ScriptSafety.h"

#include "kernel/CreationWatch.h"
#include "kernel/ElementHandle.h"
#include "kernel/MessageDispatch.h"
#include "kernel/StringHelpers.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ScriptContext.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace zarvo::detail {

namespace {

using HandleSet = std::unordered_set<std::int32_t>;

bool SameAscii(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
               return upper(x) == upper(y);
           });
}

bool EndsWithAscii(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && SameAscii(text.substr(text.size() - suffix.size()), suffix);
}

bool IsRunningCaller(const RunContext& context, std::int32_t handle)
{
    for (const RunContext* run = &context; run; run = run->outer)
    {
        if (run->callerHandle == handle)
            return true;
    }
    return false;
}

/// Every element listing or recorded as holding the element: its recorded owners and the live elements the
/// script handed it to.
std::vector<std::int32_t> HoldersOf(const RunContext& context, TElement& element)
{
    std::vector<std::int32_t> holders;
    for (int i = 0; i < element.GetOwnersCount(); ++i)
    {
        if (TEntity* owner = element.GetOwnerEntity(i))
            holders.push_back(kernel::HandleOf(owner));
    }
    const std::int32_t handle = kernel::HandleOf(&element);
    if (const auto found = context.handedOut.find(handle); found != context.handedOut.end())
    {
        for (const std::int32_t holder : found->second)
        {
            if (holder != handle && kernel::ElementOfHandle(holder))
                holders.push_back(holder);
        }
    }
    return holders;
}

/// The elements freeing `root` may take along: reached through child lists from the root, created during the
/// run, not protected, and held by nothing outside the set. Shrinks until every member's holders lie inside.
HandleSet FreeableSubtree(const RunContext& context, TElement& root)
{
    const std::int32_t rootHandle = kernel::HandleOf(&root);
    HandleSet allowed;
    bool first = true;
    for (;;)
    {
        HandleSet reached{rootHandle};
        std::vector<TElement*> pending{&root};
        while (!pending.empty())
        {
            auto* entity = dynamic_cast<TEntity*>(pending.back());
            pending.pop_back();
            for (int i = 0; entity && i < entity->ElementsCount(); ++i)
            {
                TElement* child = entity->Get(i);
                if (!child)
                    continue;
                const std::int32_t handle = kernel::HandleOf(child);
                if (reached.contains(handle))
                    continue;
                const bool mayGo = first ? CreatedDuringRun(context, handle) && !IsProtected(context, *child)
                                         : allowed.contains(handle);
                if (!mayGo)
                    continue;
                reached.insert(handle);
                pending.push_back(child);
            }
        }
        // Keep only members whose every holder is inside; dropping one may strand what it alone reached.
        HandleSet kept;
        for (const std::int32_t handle : reached)
        {
            TElement* element = kernel::ElementOfHandle(handle);
            const std::vector<std::int32_t> holders = HoldersOf(context, *element);
            if (handle == rootHandle ||
                std::all_of(holders.begin(), holders.end(), [&](std::int32_t h) { return reached.contains(h); }))
                kept.insert(handle);
        }
        if (!first && kept.size() == reached.size())
            return kept;
        allowed = std::move(kept);
        first = false;
    }
}

} // namespace

bool CreatedDuringRun(const RunContext& context, std::int32_t handle)
{
    return context.createdDuring && context.createdDuring->Contains(handle);
}

bool IsRegistryInternal(const RunContext& context, TElement& element)
{
    if (CreatedDuringRun(context, kernel::HandleOf(&element)))
        return false;
    return &element == MevraClasses() || element.Is<TMevraClasses>() || element.Is<TMevraClass>() ||
           element.Is<TMevraClassProperty>();
}

bool IsProtected(const RunContext& context, TElement& element)
{
    const std::int32_t handle = kernel::HandleOf(&element);
    if (CreatedDuringRun(context, handle))
        return false;
    return &element == World || &element == kernel::GetMainTool() || IsRunningCaller(context, handle) ||
           IsRegistryInternal(context, element);
}

void RefuseProtected(lua_State* state, TElement& element)
{
    if (IsProtected(Context(state), element))
        Raise(state, "Prvek " + element.GetName() +
                         " patří programu: skript ho nesmí uvolnit, přesunout ani vložit do jiného prvku");
}

void CheckFreeable(lua_State* state, TElement& element, std::int32_t holder)
{
    RefuseProtected(state, element);
    const RunContext& context = Context(state);
    const std::int32_t handle = kernel::HandleOf(&element);
    if (!CreatedDuringRun(context, handle))
        Raise(state, "Prvek " + element.GetName() + " nevytvořil tento skript; uvolněte ho přes jeho vlastníka");
    for (int i = 0; i < element.GetOwnersCount(); ++i)
    {
        // Listing itself is no hold from outside: the listing goes with it.
        TEntity* owner = element.GetOwnerEntity(i);
        if (owner && owner != &element && kernel::HandleOf(owner) != holder)
            Raise(state, "Prvek " + element.GetName() + " má vlastníky; uvolněte ho přes vlastníka (ElementToFree)");
    }
    if (const auto found = context.handedOut.find(handle); found != context.handedOut.end())
    {
        for (const std::int32_t other : found->second)
        {
            // A holder that records no owners may still keep the element; only a freed holder surely does not.
            TElement* alive = other != handle && other != holder ? kernel::ElementOfHandle(other) : nullptr;
            if (alive)
                Raise(state, "Prvek " + element.GetName() + " byl předán prvku " + alive->GetName() +
                                 ", který ještě existuje");
        }
    }
}

void ReleaseWhatMayNotGo(const RunContext& context, TElement& root)
{
    const HandleSet subtree = FreeableSubtree(context, root);
    HandleSet listed{kernel::HandleOf(&root)};
    // Breadth first from the root: an element listed twice keeps the listing nearest the root, the one its model
    // frees it through (a DTD model's list of every element model, not an element's list of allowed children,
    // which the model only lets go of).
    std::vector<TElement*> order{&root};
    for (std::size_t next = 0; next < order.size(); ++next)
    {
        auto* entity = dynamic_cast<TEntity*>(order[next]);
        for (int i = 0; entity && i < entity->ElementsCount(); ++i)
        {
            TElement* child = entity->Get(i);
            if (!child)
                continue;
            const std::int32_t childHandle = kernel::HandleOf(child);
            if (subtree.contains(childHandle) && listed.insert(childHandle).second)
            {
                order.push_back(child);
                continue;
            }
            entity->RemoveElementIndex(i--);
        }
    }
}

bool IsTakingCommand(std::string_view name)
{
    // The child-list commands of entities and tool lists; their values join, leave or die with the holder.
    return SameAscii(name, "AddElement") || SameAscii(name, "InsertElement") || SameAscii(name, "NextElement") ||
           SameAscii(name, "ElementToRemove") || SameAscii(name, "ToolToAdd") || SameAscii(name, "ToolToRemove") ||
           IsFreeingCommand(name) || IsTakingChildrenCommand(name);
}

bool IsFreeingCommand(std::string_view name)
{
    return EndsWithAscii(name, "ToFree");
}

bool IsTakingChildrenCommand(std::string_view name)
{
    return SameAscii(name, "AddAllFrom") || SameAscii(name, "AddAllFromRev");
}

void FreeUnheld(RunContext& context)
{
    // Candidates: what the script created that still lives. A message may wait in the queue, which frees it after
    // delivery, so messages stay out.
    HandleSet candidates;
    for (const std::int32_t handle : context.created)
    {
        TElement* element = kernel::ElementOfHandle(handle);
        if (element && !element->Is<TMevraMessage>())
            candidates.insert(handle);
    }
    // Kept: the result, what something outside the candidates holds, and what a kept one holds. Candidates that
    // hold only each other (a cycle of lists) are not kept.
    HandleSet kept;
    if (candidates.contains(context.resultHandle))
        kept.insert(context.resultHandle);
    for (bool grew = true; grew;)
    {
        grew = false;
        for (const std::int32_t handle : candidates)
        {
            if (kept.contains(handle))
                continue;
            const std::vector<std::int32_t> holders = HoldersOf(context, *kernel::ElementOfHandle(handle));
            if (std::any_of(holders.begin(), holders.end(),
                            [&](std::int32_t h) { return !candidates.contains(h) || kept.contains(h); }))
            {
                kept.insert(handle);
                grew = true;
            }
        }
    }
    std::vector<std::int32_t> doomed;
    for (const std::int32_t handle : candidates)
        if (!kept.contains(handle))
            doomed.push_back(handle);
    std::sort(doomed.begin(), doomed.end());
    const HandleSet doomedSet(doomed.begin(), doomed.end());

    // First the doomed let go of each other, so each is freed alone and once; then each goes with what it alone
    // holds of the run's making.
    for (const std::int32_t handle : doomed)
    {
        auto* entity = dynamic_cast<TEntity*>(kernel::ElementOfHandle(handle));
        for (int i = entity ? entity->ElementsCount() - 1 : -1; i >= 0; --i)
        {
            if (TElement* child = entity->Get(i); child && doomedSet.contains(kernel::HandleOf(child)))
                entity->RemoveElementIndex(i);
        }
    }
    for (const std::int32_t handle : doomed)
    {
        context.created.erase(handle);
        TElement* element = kernel::ElementOfHandle(handle);
        if (!element)
            continue;
        ReleaseWhatMayNotGo(context, *element);
        kernel::Free(element);
    }
}

} // namespace zarvo::detail
