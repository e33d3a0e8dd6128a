/*
 * Keeps the owner record of a shareable leaf element and answers every question about holders from
 * that one list. AddOwner, RemoveOwner and PutOwner change the record, and Destroy walks it to
 * detach the element from whoever still holds it. A single pointer shared by the whole program
 * names one element for diagnosis; Destroy clears it, so CheckTestedElement never follows it to a
 * dead element.
 */
#include "kernel/TOwnerElement.h"

#include "kernel/TEntity.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

QUORDA_DEFINE_ELEMENT_CLASS(TOwnerElement, TNameElement);

namespace {
TOwnerElement* g_testedElement = nullptr;
} // namespace

void TOwnerElement::Destroy()
{
    if (g_testedElement == this)
        g_testedElement = nullptr;
    // Last owner first, once per recorded slot. The record is emptied first, so each owner's RemoveElement finds
    // nothing left to remove here and takes exactly one slot out of its own list.
    const kernel::OwnerList taken = m_owners.TakeAll();
    // The span only views the list, so `taken` must outlive the loop. A record of A, A, B gives
    // calls to B, A, A.
    const std::span<TEntity* const> owners = taken.Items();
    for (auto it = owners.rbegin(); it != owners.rend(); ++it)
        if (*it)
            (*it)->RemoveElement(this);
    TNameElement::Destroy();
}

TEntity* TOwnerElement::GetOwnerEntity(int index) const
{
    return m_owners.Get(index);
}

void TOwnerElement::PutOwner(int index, TEntity* owner)
{
    m_owners.Put(index, owner);
}

int TOwnerElement::GetOwnersCount() const
{
    return m_owners.Count();
}

void TOwnerElement::AddOwner(TEntity* owner)
{
    m_owners.Add(owner);
}

void TOwnerElement::RemoveOwner(TEntity* owner)
{
    m_owners.Remove(owner);
}

bool TOwnerElement::IsMyOwner(const TEntity* owner) const
{
    return m_owners.Contains(owner);
}

bool TOwnerElement::NoOwners() const
{
    return m_owners.Count() == 0;
}

TEntity* TOwnerElement::FindOwnerClass(const kernel::ElementClass& cls) const
{
    // Owners are tested as recorded, skipping empty slots; unlike TOwnerEntity, an envelope is not
    // looked through.
    for (TEntity* owner : m_owners.Items())
        if (owner && owner->InheritsFrom(cls))
            return owner;
    return nullptr;
}

TEntity* TOwnerElement::FindOwnerName(const std::string& name) const
{
    for (TEntity* owner : m_owners.Items())
        if (owner && owner->GetName() == name)
            return owner;
    return nullptr;
}

void SetTestedElement(TOwnerElement* element)
{
    g_testedElement = element;
}

TOwnerElement* GetTestedElement()
{
    return g_testedElement;
}

void CheckTestedElement()
{
    if (!g_testedElement || g_testedElement->GetOwnersCount() == 0)
        return;
    try
    {
        // Only the read matters, so the name is discarded; an empty first slot passes silently.
        if (TEntity* owner = g_testedElement->GetOwnerEntity(0))
            owner->GetName();
    }
    catch (const std::exception&)
    {
        platform::Notify().ShowInformation("Test ... chyba !!!");
    }
}
