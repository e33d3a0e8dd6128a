#pragma once

#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/Ref.h"

#include <string>

/**
 * The sets an element holds below it: each is created on the first request, added to the element as a child (so
 * it is saved and freed with it) and remembered in a slot. A set read back from a stream is a child already: it
 * is found by its name (a live set is unnamed and answers its class name, a set of deleted elements has a name of
 * its own) and taken into the slot instead of making a second one.
 */
namespace forest {

/// The set of the slot, or the owner's child of that name and class; null when there is none. Creates nothing.
template <class S> S* NajdiMnozinu(TObecnyLesniPrvek& owner, kernel::Ref<S>& slot, const char* name = nullptr)
{
    if (S* set = slot.Get())
        return set;
    auto* found = dynamic_cast<S*>(owner.FindElementName(name ? std::string(name) : S::StaticClass().name));
    if (found)
        slot = found;
    return found;
}

/// The set of the slot, made and added to the owner when there is none yet.
template <class S> S* ZajistiMnozinu(TObecnyLesniPrvek& owner, kernel::Ref<S>& slot, const char* name = nullptr)
{
    if (S* set = NajdiMnozinu(owner, slot, name))
        return set;
    S* set = kernel::NewElement<S>();
    if (name)
        set->SetName(name);
    owner.AddElement(set);
    slot = set;
    return set;
}

/// Whether the set of the slot exists and holds an element.
template <class S> bool MaPrvky(TObecnyLesniPrvek& owner, kernel::Ref<S>& slot, const char* name = nullptr)
{
    const S* set = NajdiMnozinu(owner, slot, name);
    return set && set->ElementsCount() > 0;
}

} // namespace forest
