#pragma once

#include "kernel/Ref.h"
#include "kernel/TEnvelopeEntity.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

class TModelItems;

/**
 * One item of an inheritance tree: per-class settings (task palettes, register class models, comparison rules)
 * kept in a tree that follows the class hierarchy. An item stands for its class (`EClass`, named after it) and
 * that class's descendants; its sub-items, in its item list, stand for more specific classes.
 *
 * SetNextItem places a new item under the most specific item whose class is an ancestor of its own and moves
 * the existing items that descend from it under it; GetItemForClass answers the most specific item covering a
 * class. An item without a class covers every class (the root).
 */
class TInheritanceModel : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TInheritanceModel)

    // --- Virtual slots added by the item, in slot order ---
    /// The item list, found among the children or created and added.
    virtual TModelItems* GetItems();
    /// True when the item list is missing or empty.
    virtual bool GetNoItems();
    /// Places `item` in the subtree (see the class comment); null is ignored.
    virtual void SetNextItem(TInheritanceModel* item);
    /// Stores the class; a class also renames the item after it.
    virtual void SetEClass(const kernel::ElementClass* cls);
    /// SetEClass with the class registered under `name`, or none.
    virtual void SetClassName(const std::string& name);
    /// The most specific item of the subtree whose class covers `cls`; null when only the class-less root does.
    virtual TInheritanceModel* GetItemForClass(const kernel::ElementClass* cls);
    virtual TInheritanceModel* GetItemForClassName(const std::string& name);
    /// True when the item has no class, or `cls` is its class or descends from it.
    virtual bool ItsMyClass(const kernel::ElementClass* cls) const;

    const kernel::ElementClass* GetEClass() const { return m_eClass; }
    /// The name of the item's class; empty without one.
    std::string GetElementClassName() const;
    /// The item at `index` of the item list; null outside the list or for a child that is no item.
    TInheritanceModel* GetItem(int index);
    void AddItem(TInheritanceModel* item);
    /// The number of entries of the item list (0 without one).
    int ItemsCount() const;

private:
    TModelItems* FindItems() const;

    const kernel::ElementClass* m_eClass = nullptr;
};

/** The item list of an inheritance item; it always answers the name "ITEMS" and has the item as its one owner. */
class TModelItems : public TEnvelopeEntity
{
public:
    QUORDA_ELEMENT_CLASS(TModelItems)

    std::string GetName() const override;
};

/** What the commands of an inheritance model entity report in `Error`. */
enum TInheritanceModelError : std::int32_t
{
    ime_Ok = 0,           ///< the last command succeeded
    ime_NotCovered = 1,   ///< FindClassName: the class is registered but no item of the tree covers it
    ime_UnknownClass = 2, ///< NewClassName or FindClassName: no class of that name is registered
    ime_NoActualItem = 3, ///< there is no actual item (ActualClassName without one, and after DeleteActualItem)
};

/**
 * The root of an inheritance tree (it has no class itself), driven by text commands that scripts write:
 * NewClassName adds an item, FindClassName selects the covering item, ActualClassName replaces the selected item,
 * DeleteActualItem frees it. Commands never raise; they report through `Error` (TInheritanceModelError).
 *
 * The selected item (`ActualItem`) is held as a checked handle, so a selection freed by other means reads as none.
 * New items are of the item class (`ItemClassName`; TInheritanceModel unless a descendant names its own).
 */
class TInheritanceModelEntity : public TInheritanceModel
{
public:
    QUORDA_ELEMENT_CLASS(TInheritanceModelEntity)

    void Create() override;

    // --- Virtual slots added by the entity, in slot order ---
    /// The class name of the actual item; "NIL" (and Error 3) without one.
    virtual std::string GetActualClassName();
    virtual bool GetIsError();
    virtual void SetNewClassName(const std::string& name);
    virtual void SetActualClassName(const std::string& name);
    virtual void SetFindClassName(const std::string& name);
    virtual void SetDeleteAI(bool value);
    /// The default class of new items.
    virtual const kernel::ElementClass& GetItemClass() const;

    std::string GetItemClassName() const;
    /// The class registered under `name` when it is TInheritanceModel or descends from it, else TInheritanceModel.
    void SetItemClassName(const std::string& name);
    TInheritanceModel* GetActualItem() const;
    std::int32_t GetError() const { return m_error; }
    void SetError(std::int32_t error) { m_error = error; }

private:
    const kernel::ElementClass& ItemClass() const;
    void SetActualItem(TInheritanceModel* item);
    /// Frees the actual item with its subtree, never the tree's own root.
    void FreeActualItem();

    std::int32_t m_error = ime_Ok;
    kernel::Ref<TInheritanceModel> m_actualItem; ///< the selected item
    const kernel::ElementClass* m_itemClass = nullptr;
};
