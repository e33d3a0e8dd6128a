/*
 * Acts as a one-link relay: a message or query is tried on the envelope or passed along m_owner,
 * and a missing owner ends the walk with nothing found or handled.
 */
#include "kernel/TEnvelopeEntity.h"

#include "kernel/TMevraMessage.h"

QUORDA_DEFINE_ELEMENT_CLASS(TEnvelopeEntity, TEntity);

void TEnvelopeEntity::AddOwner(TEntity* owner)
{
    SetOwner(owner);
}

void TEnvelopeEntity::RemoveOwner(TEntity* owner)
{
    // An entity that is not the current owner is ignored, so a former owner detaching late cannot
    // cut the link to its successor.
    if (owner == m_owner)
        m_owner = nullptr;
}

void TEnvelopeEntity::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    if (!m_owner)
        return;
    // The receiver is rewritten before forwarding, so the owner gets a message addressed to
    // itself.
    if (msg)
        msg->SetReceiver(m_owner);
    m_owner->HandleMessage(msg, handled);
}

TEntity* TEnvelopeEntity::FindOwnerClass(const kernel::ElementClass& cls) const
{
    if (InheritsFrom(cls))
        return const_cast<TEnvelopeEntity*>(this);
    if (m_owner && m_owner->InheritsFrom(cls))
        return m_owner;
    return nullptr;
}

TElement* TEnvelopeEntity::FindClassInOwners(const kernel::ElementClass& cls)
{
    if (InheritsFrom(cls))
        return this;
    return m_owner ? m_owner->FindClassInOwners(cls) : nullptr;
}

TElement* TEnvelopeEntity::FindClassWithOwnerInOwners(const kernel::ElementClass& cls, const TEntity* owner)
{
    if (InheritsFrom(cls) && IsMyOwner(owner))
        return this;
    return m_owner ? m_owner->FindClassWithOwnerInOwners(cls, owner) : nullptr;
}

TElement* TEnvelopeEntity::FindFirstClassWithOwnerInOwners(const kernel::ElementClass& cls, const TEntity* owner)
{
    // The first class match settles the search: with a different owner the answer is null, whereas
    // FindClassWithOwnerInOwners would go on climbing.
    if (InheritsFrom(cls))
        return IsMyOwner(owner) ? this : nullptr;
    return m_owner ? m_owner->FindFirstClassWithOwnerInOwners(cls, owner) : nullptr;
}
