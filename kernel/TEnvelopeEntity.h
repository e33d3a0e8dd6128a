#pragma once

#include "kernel/TEntity.h"

/**
 * An entity with exactly one owner, kept in a single reference: adding it to an entity replaces the previous
 * owner, and it reports no owners (so whoever holds it may free it). Messages it receives go on to its owner;
 * owner queries look at the envelope itself, then ask the owner.
 *
 * Detaching it from its owner forgets that owner, so it never forwards to an entity that may be gone.
 */
class TEnvelopeEntity : public TEntity
{
public:
    QUORDA_ELEMENT_CLASS(TEnvelopeEntity)

    TEntity* GetOwner() const { return m_owner; }
    void SetOwner(TEntity* owner) { m_owner = owner; }

    void AddOwner(TEntity* owner) override;
    void RemoveOwner(TEntity* owner) override;
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    TEntity* FindOwnerClass(const kernel::ElementClass& cls) const override;
    TElement* FindClassInOwners(const kernel::ElementClass& cls) override;
    TElement* FindClassWithOwnerInOwners(const kernel::ElementClass& cls, const TEntity* owner) override;
    TElement* FindFirstClassWithOwnerInOwners(const kernel::ElementClass& cls, const TEntity* owner) override;

private:
    TEntity* m_owner = nullptr;
};
