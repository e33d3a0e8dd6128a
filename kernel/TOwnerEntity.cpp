/*
 * Gives entities with children a record of their holders, and keeps children in name order on
 * request. The record is one owner list: the owner methods edit or query it, and Destroy empties
 * it to leave each holder before the base class deals with the children. Owner searches go through
 * SeenThrough, while GetOwnerEntity and IsMyOwner work on the recorded owners themselves.
 * Irregularities in the record are shown to the user and do not stop the work.
 */
#include "kernel/TOwnerEntity.h"

#include "kernel/PropInfo.h"
#include "kernel/TEnvelopeEntity.h"
#include "kernel/TOwnerElement.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace {

constexpr kernel::PropInfo kStringEntityProperties[] = {
    kernel::Property<&TStringEntity::GetValue, &TStringEntity::SetValue>("Value"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TOwnerEntity, TNameEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TStringEntity, TOwnerEntity, kStringEntityProperties);

namespace {

void ShowBookkeepingFailure(const std::string& text)
{
    platform::Notify().ShowInformation(text);
}

// An owner as owner lookups see it: an envelope stands for the entity that holds it.
TEntity* SeenThrough(TEntity* owner)
{
    // Looks through one level only. A null owner fails the cast and comes back as null, so callers
    // must test the result.
    if (auto* envelope = dynamic_cast<TEnvelopeEntity*>(owner))
        return envelope->GetOwner();
    return owner;
}

} // namespace

void TOwnerEntity::Destroy()
{
    // Leave every holder first (last first, once per recorded slot; the record is emptied beforehand so the
    // holders' RemoveElement finds nothing more to detach here), then free or detach the own children.
    const kernel::OwnerList taken = m_owners.TakeAll();
    const std::span<TEntity* const> owners = taken.Items();
    for (auto it = owners.rbegin(); it != owners.rend(); ++it)
    {
        TEntity* owner = *it;
        if (!owner)
        {
            ShowBookkeepingFailure("TOwnerEntity.Destroy: Špatný vlastník");
            continue;
        }
        // The try block sits inside the loop so that one holder's failure does not keep the entity
        // from leaving the others.
        try
        {
            if (!owner->NoElements())
                owner->RemoveElement(this);
        }
        catch (const std::exception&)
        {
            ShowBookkeepingFailure("TOwnerEntity.Destroy: chyba cyklu uvolňování , " + owner->ClassName() + " : " +
                                   owner->GetName());
        }
    }
    TNameEntity::Destroy();
}

TEntity* TOwnerEntity::GetOwnerEntity(int index) const
{
    // An index out of range quietly gives null; only an empty slot inside the range is reported.
    if (index < 0 || index >= m_owners.Count())
        return nullptr;
    TEntity* owner = m_owners.Get(index);
    if (!owner)
        ShowBookkeepingFailure("TOwnerEntity(" + GetName() + ").GetOwner: Objekt vlastníka je prázdný");
    return owner;
}

void TOwnerEntity::PutOwner(int index, TEntity* owner)
{
    m_owners.Put(index, owner);
}

int TOwnerEntity::GetOwnersCount() const
{
    return m_owners.Count();
}

void TOwnerEntity::AddOwner(TEntity* owner)
{
    m_owners.Add(owner);
}

void TOwnerEntity::RemoveOwner(TEntity* owner)
{
    m_owners.Remove(owner);
}

bool TOwnerEntity::IsMyOwner(const TEntity* owner) const
{
    return m_owners.Contains(owner);
}

bool TOwnerEntity::NoOwners() const
{
    return m_owners.Count() == 0;
}

TEntity* TOwnerEntity::FindOwnerClass(const kernel::ElementClass& cls) const
{
    // The class test applies to the entity seen, so for an owner that is an envelope the result is
    // its holder, never the recorded envelope.
    for (TEntity* owner : m_owners.Items())
        if (TEntity* seen = SeenThrough(owner); seen && seen->InheritsFrom(cls))
            return seen;
    return nullptr;
}

TEntity* TOwnerEntity::FindOwnerName(const std::string& name) const
{
    for (TEntity* owner : m_owners.Items())
        if (TEntity* seen = SeenThrough(owner); seen && seen->GetName() == name)
            return seen;
    return nullptr;
}

void TOwnerEntity::InsertNameSortedEntity(TElement* entity)
{
    if (!entity)
        return;
    const std::string name = entity->GetName();
    const int count = ElementsCount();
    auto nameAt = [this](int i) {
        const TElement* child = Get(i);
        return child ? child->GetName() : std::string();
    };
    // Byte-wise comparison, so capitals sort before small letters and equal names stay in arrival order.
    if (count == 0 || !(nameAt(count - 1) > name))
    {
        AddElement(entity);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        // The strict comparison puts equal names behind each other: adding "B" to "A", "B", "C"
        // stops at "C" and inserts at index 2. A null child reads as an empty name, which is never
        // greater, so it is passed over.
        if (nameAt(i) > name)
        {
            InsertElement(i, entity);
            return;
        }
    }
    AddElement(entity);
}

TElement* TOwnerEntity::CreateSubEntity(const kernel::ElementClass& cls, const std::string& name)
{
    const std::string subName = name.empty() ? "no name" : name;
    // A child already there is returned whatever its class; `cls` matters only when a new one is
    // made.
    if (TElement* found = FindElementName(subName))
        return found;
    TElement* created = cls.CreateInstance();
    if (created)
    {
        // The name must be set before the insertion, which sorts by it.
        created->SetName(subName);
        InsertNameSortedEntity(created);
    }
    return created;
}

bool kernel::RecordsOwners(const TElement& element)
{
    // Both tests are needed: the two classes descend from different bases, so neither covers the
    // other.
    return element.Is<TOwnerEntity>() || element.Is<TOwnerElement>();
}
