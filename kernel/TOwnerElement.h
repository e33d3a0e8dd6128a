#pragma once

#include "kernel/OwnerList.h"
#include "kernel/TElement.h"

/**
 * A named leaf that records every entity holding it, so it may be shared: each holder detaches it, only the
 * last one frees it. When it dies it takes itself out of every entity still holding it.
 */
class TOwnerElement : public TNameElement
{
public:
    QUORDA_ELEMENT_CLASS(TOwnerElement)

    void Destroy() override;
    TEntity* GetOwnerEntity(int index) const override;
    void PutOwner(int index, TEntity* owner) override;
    int GetOwnersCount() const override;
    void AddOwner(TEntity* owner) override;
    void RemoveOwner(TEntity* owner) override;
    bool IsMyOwner(const TEntity* owner) const override;
    bool NoOwners() const override;
    /// The first owner, in record order, of the class or a descendant.
    TEntity* FindOwnerClass(const kernel::ElementClass& cls) const override;
    /// The first owner whose name equals `name` exactly.
    TEntity* FindOwnerName(const std::string& name) const override;

private:
    kernel::OwnerList m_owners;
};

/// The element kept for diagnosis (the world's TestElement); forgotten automatically when it dies.
void SetTestedElement(TOwnerElement* element);
TOwnerElement* GetTestedElement();
/// Reads the name of the tested element's first owner and shows "Test ... chyba !!!" when that fails.
void CheckTestedElement();
