#pragma once

#include "kernel/OwnerList.h"
#include "kernel/TEntity.h"

/**
 * A named entity that records every entity holding it: the usual base of model classes. It may be shared;
 * each holder detaches it, only the last one frees it, and when it dies it first takes itself out of every
 * entity still holding it, then frees or detaches its own children as any entity does.
 *
 * Owner lookups by class and name look through an owner that is an envelope at the envelope's own owner.
 */
class TOwnerEntity : public TNameEntity
{
public:
    QUORDA_ELEMENT_CLASS(TOwnerEntity)

    void Destroy() override;
    TEntity* GetOwnerEntity(int index) const override;
    void PutOwner(int index, TEntity* owner) override;
    int GetOwnersCount() const override;
    void AddOwner(TEntity* owner) override;
    void RemoveOwner(TEntity* owner) override;
    bool IsMyOwner(const TEntity* owner) const override;
    bool NoOwners() const override;
    TEntity* FindOwnerClass(const kernel::ElementClass& cls) const override;
    TEntity* FindOwnerName(const std::string& name) const override;

    /// Inserts keeping children ordered by name, byte-wise and case-sensitive; equal names go after.
    void InsertNameSortedEntity(TElement* entity);
    /// The child of that name (without regard to case), else a new instance of `cls` so named and inserted in
    /// name order. An empty name means "no name".
    TElement* CreateSubEntity(const kernel::ElementClass& cls, const std::string& name);

private:
    kernel::OwnerList m_owners;
};

/** A named entity carrying one stored text value. */
class TStringEntity : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TStringEntity)

    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }

private:
    std::string m_value;
};

namespace kernel {

/// Whether the element records the entities that hold it (TOwnerElement, TOwnerEntity and their descendants): only
/// such an element can be shared, and only its holders can be found from it.
bool RecordsOwners(const TElement& element);

} // namespace kernel
