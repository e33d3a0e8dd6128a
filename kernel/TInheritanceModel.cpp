/*
 * Builds and searches a tree of items ordered by class ancestry, where each item keeps its
 * sub-items in a TModelItems child. SetNextItem hands a new item down the tree and GetItemForClass
 * follows the same ancestry to find one, so an item needs its class before it is placed.
 * TInheritanceModelEntity turns names into classes and runs these two operations. Its commands
 * share the selection and m_error: creating or finding sets the selection that a later replace or
 * delete works on.
 */
#include "kernel/TInheritanceModel.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"

namespace {

constexpr kernel::PropInfo kInheritanceModelProperties[] = {
    kernel::ReadOnly<&TInheritanceModel::GetItems>("Items"),
    kernel::ReadOnly<&TInheritanceModel::GetNoItems>("NoItems"),
    kernel::WriteOnly<&TInheritanceModel::SetNextItem>("NextItem"),
    kernel::Property<&TInheritanceModel::GetElementClassName, &TInheritanceModel::SetClassName>("ElementClassName"),
};

constexpr kernel::PropInfo kInheritanceModelEntityProperties[] = {
    kernel::Property<&TInheritanceModelEntity::GetItemClassName, &TInheritanceModelEntity::SetItemClassName>(
        "ItemClassName"),
    kernel::ReadOnly<&TInheritanceModelEntity::GetActualItem>("ActualItem"),
    kernel::WriteOnly<&TInheritanceModelEntity::SetNewClassName>("NewClassName"),
    kernel::WriteOnly<&TInheritanceModelEntity::SetFindClassName>("FindClassName"),
    kernel::Property<&TInheritanceModelEntity::GetActualClassName, &TInheritanceModelEntity::SetActualClassName>(
        "ActualClassName")
        .NotStored(),
    kernel::WriteOnly<&TInheritanceModelEntity::SetDeleteAI>("DeleteActualItem"),
    kernel::ReadOnly<&TInheritanceModelEntity::GetIsError>("IsError"),
    kernel::Property<&TInheritanceModelEntity::GetError, &TInheritanceModelEntity::SetError>("Error").NotStored(),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TInheritanceModel, TOwnerEntity, kInheritanceModelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TModelItems, TEnvelopeEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TInheritanceModelEntity, TInheritanceModel, kInheritanceModelEntityProperties);

// --- TInheritanceModel ---

TModelItems* TInheritanceModel::FindItems() const
{
    return FindElementClass<TModelItems>();
}

TModelItems* TInheritanceModel::GetItems()
{
    if (TModelItems* items = FindItems())
        return items;
    // The list is created on first demand; the counting and lookup methods use FindItems instead,
    // so merely asking does not add an empty list.
    auto* items = kernel::NewElement<TModelItems>();
    AddElement(items);
    return items;
}

bool TInheritanceModel::GetNoItems()
{
    const TModelItems* items = FindItems();
    return !items || items->NoElements();
}

int TInheritanceModel::ItemsCount() const
{
    const TModelItems* items = FindItems();
    return items ? items->ElementsCount() : 0;
}

TInheritanceModel* TInheritanceModel::GetItem(int index)
{
    const TModelItems* items = FindItems();
    if (!items || index < 0 || index >= items->ElementsCount())
        return nullptr;
    TElement* item = items->Get(index);
    // ItemsCount counts children of other classes too, so loops over the list must expect null
    // here.
    return item && item->Is<TInheritanceModel>() ? static_cast<TInheritanceModel*>(item) : nullptr;
}

void TInheritanceModel::AddItem(TInheritanceModel* item)
{
    if (item)
        GetItems()->AddElement(item);
}

std::string TInheritanceModel::GetElementClassName() const
{
    return m_eClass ? m_eClass->name : "";
}

void TInheritanceModel::SetEClass(const kernel::ElementClass* cls)
{
    // The item is not moved when its class changes, so set the class before placing it. A null
    // class leaves the old name standing.
    m_eClass = cls;
    if (cls)
        SetName(cls->name);
}

void TInheritanceModel::SetClassName(const std::string& name)
{
    // An unknown name gives no class, and an item without a class covers every class.
    SetEClass(GetMevraClass(name));
}

bool TInheritanceModel::ItsMyClass(const kernel::ElementClass* cls) const
{
    return !m_eClass || (cls && cls->InheritsFrom(*m_eClass));
}

// For example, when a list holding TTextFileElement receives TFileElement, the existing item moves
// under the new one, which then joins the list. In the opposite order, TTextFileElement is handed
// down to the TFileElement item.
void TInheritanceModel::SetNextItem(TInheritanceModel* item)
{
    if (!item || item == this)
        return;
    const kernel::ElementClass* itemClass = item->GetEClass();
    // Whether a deeper item took the new one is seen from its owners: placing it adds exactly one.
    const int ownersBefore = item->GetOwnersCount();
    // An item without a class has no ancestry to compare, so it goes straight into this item's own
    // list.
    if (itemClass)
    {
        // From the last entry, so that moving an entry out of the list leaves the ones still to visit in place.
        for (int i = ItemsCount() - 1; i >= 0; --i)
        {
            TInheritanceModel* existing = GetItem(i);
            if (!existing || existing == item || !existing->GetEClass())
                continue;
            // This test comes first, so an existing entry of the same class also moves under the
            // new item. It still runs after the item was handed down, as further entries may
            // belong beneath it.
            if (existing->GetEClass()->InheritsFrom(*itemClass))
            {
                // The new item is more general: the existing one moves under it.
                GetItems()->RemoveElement(existing);
                item->AddItem(existing);
            }
            else if (item->GetOwnersCount() == ownersBefore && itemClass->InheritsFrom(*existing->GetEClass()))
                existing->SetNextItem(item);
        }
    }
    if (item->GetOwnersCount() == ownersBefore)
        AddItem(item);
}

// If the root holds TOwnerEntity and that holds TFileElement, asking for TTextFileElement gives
// the TFileElement item, while TFileModel falls back to the TOwnerEntity item.
TInheritanceModel* TInheritanceModel::GetItemForClass(const kernel::ElementClass* cls)
{
    if (cls != m_eClass && !GetNoItems())
    {
        for (int i = 0; i < ItemsCount(); ++i)
        {
            TInheritanceModel* item = GetItem(i);
            // The first covering entry decides: its answer is returned as it is, and later entries
            // are not tried.
            if (item && item->ItsMyClass(cls))
                return item->GetItemForClass(cls);
        }
    }
    return m_eClass ? this : nullptr;
}

TInheritanceModel* TInheritanceModel::GetItemForClassName(const std::string& name)
{
    return GetItemForClass(GetMevraClass(name));
}

// --- TModelItems ---

std::string TModelItems::GetName() const
{
    return "ITEMS";
}

// --- TInheritanceModelEntity ---

void TInheritanceModelEntity::Create()
{
    TInheritanceModel::Create();
    // The virtual call lets a descendant supply its own default; ItemClass covers the time before
    // this has run.
    m_itemClass = &GetItemClass();
}

const kernel::ElementClass& TInheritanceModelEntity::GetItemClass() const
{
    return TInheritanceModel::StaticClass();
}

const kernel::ElementClass& TInheritanceModelEntity::ItemClass() const
{
    // An entity made by the plain constructor alone has not chosen yet.
    return m_itemClass ? *m_itemClass : GetItemClass();
}

std::string TInheritanceModelEntity::GetItemClassName() const
{
    return ItemClass().name;
}

void TInheritanceModelEntity::SetItemClassName(const std::string& name)
{
    const kernel::ElementClass* cls = GetMevraClass(name);
    // Falling back to the base class keeps every stored item class a TInheritanceModel, which the
    // cast in SetNewClassName relies on.
    m_itemClass = cls && cls->InheritsFrom(TInheritanceModel::StaticClass()) ? cls : &TInheritanceModel::StaticClass();
}

TInheritanceModel* TInheritanceModelEntity::GetActualItem() const
{
    return m_actualItem.Get();
}

void TInheritanceModelEntity::SetActualItem(TInheritanceModel* item)
{
    m_actualItem = item;
}

bool TInheritanceModelEntity::GetIsError()
{
    return m_error > ime_Ok;
}

void TInheritanceModelEntity::SetNewClassName(const std::string& name)
{
    // The old selection is dropped first, so an empty or unknown name ends with nothing selected.
    SetActualItem(nullptr);
    m_error = ime_Ok;
    if (name.empty())
        return;
    const kernel::ElementClass* cls = GetMevraClass(name);
    if (!cls)
    {
        m_error = ime_UnknownClass;
        return;
    }
    TElement* created = ItemClass().CreateInstance();
    if (!created)
        return;
    auto* item = static_cast<TInheritanceModel*>(created);
    SetActualItem(item);
    // The class has to be set before SetNextItem, which would otherwise treat the item as
    // class-less and not sort it by ancestry.
    item->SetEClass(cls);
    SetNextItem(item);
}

void TInheritanceModelEntity::SetFindClassName(const std::string& name)
{
    m_error = ime_Ok;
    const kernel::ElementClass* cls = GetMevraClass(name);
    if (!cls)
    {
        m_error = ime_UnknownClass;
        SetActualItem(nullptr);
        return;
    }
    TInheritanceModel* found = GetItemForClass(cls);
    SetActualItem(found);
    if (!found)
        m_error = ime_NotCovered;
}

std::string TInheritanceModelEntity::GetActualClassName()
{
    const TInheritanceModel* item = GetActualItem();
    if (!item)
    {
        // Reading the name can change the error state, but a successful read does not clear an
        // earlier error.
        m_error = ime_NoActualItem;
        return "NIL";
    }
    return item->GetElementClassName();
}

void TInheritanceModelEntity::SetActualClassName(const std::string& name)
{
    m_error = ime_Ok;
    if (!GetActualItem())
    {
        m_error = ime_NoActualItem;
        return;
    }
    // The old item and its subtree go before the new name is looked up, so an unknown name leaves
    // no selection and ime_UnknownClass.
    FreeActualItem();
    SetNewClassName(name);
}

// The value is ignored: writing false deletes as well. Without a selection the previous error
// stays.
void TInheritanceModelEntity::SetDeleteAI(bool)
{
    if (!GetActualItem())
        return;
    FreeActualItem();
    // Set after a successful delete too, so GetIsError then answers true until another command
    // resets it.
    m_error = ime_NoActualItem;
}

void TInheritanceModelEntity::FreeActualItem()
{
    TInheritanceModel* item = GetActualItem();
    // The selection is cleared before the item is freed, so the handle does not refer to it during
    // destruction.
    SetActualItem(nullptr);
    // A root that was given a class can be selected; it is the tree itself and stays.
    if (item && item != this)
        kernel::Free(item);
}
