#pragma once

#include "kernel/TElement.h"
#include "kernel/TSuperList.h"

#include <optional>

/**
 * An element with an ordered list of children (index 0 first; duplicates allowed). The list comes into being
 * with the first child.
 *
 * Adding a child makes this entity one of its owners (owner-aware children record it). Freeing the entity frees
 * each child that no one else holds and only detaches the others; FreeElement and FreeAll follow the same rule,
 * HardFreeAll frees every child whatever its owners and FastFreeAll frees the whole tree without asking.
 * Bookkeeping failures show a message box and processing goes on; only Get, Put and Insert with an index outside
 * an existing list raise EListError.
 *
 * Long clean-ups pump the message queue, so a handler may free children of an entity being walked: every walk
 * here re-reads the list after anything that may run a handler.
 */
class TEntity : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TEntity)

    // --- Virtual slots added by the entity, in slot order ---
    virtual int ElementsCount() const;
    virtual int GetLastIndex() const;
    /// The child at `index`; null on an entity that never had children.
    virtual TElement* Get(int index) const;
    /// Overwrites a slot without owner bookkeeping; on an empty list index 0 appends.
    virtual void Put(int index, TElement* element);
    virtual int IndexOf(const TElement* element) const;
    virtual void FreeAll();
    /// Creates a registered class by name, names and adds it; null when no class of that name is registered.
    virtual TElement* CreateElement(const std::string& className, const std::string& name);
    virtual void AddElement(TElement* element);
    /// Without a list only index 0 is accepted; any other index leaves the element out and unowned.
    virtual void InsertElement(int index, TElement* element);
    /// Detaches the first occurrence without freeing it.
    virtual void RemoveElement(TElement* element);
    virtual void RemoveElementIndex(int index);
    virtual void FreeElement(TElement* element);
    virtual void FreeElementIndex(int index);
    virtual TElement* FindElementClass(const kernel::ElementClass& cls) const;
    /// The first child whose name equals `name` without regard to case; an unnamed child answers its class name.
    virtual TElement* FindElementName(const std::string& name) const;
    /// Whether this entity lets a child it shares with other owners be freed; the base never does.
    virtual bool CanFreeElement(const TElement* element);

    // --- Overrides ---
    void Destroy() override;
    int GetWholeSizes() override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;
    bool NoElements() const override;
    TElement* CreateEnvelope() override;
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    void OnTimer() override;
    void ResetIDs() override;

    // --- Further operations ---
    /// The child list's change counter (kernel/TSuperList.h), 0 before the list exists: caches over the children
    /// remember it instead of following each way the list can change.
    std::uint64_t ChildListVersion() const { return m_elements ? m_elements->Version() : 0; }
    /// The child in slot `index` of the list itself, null outside it. Get may answer otherwise in a derived
    /// entity (and do work to answer); this is for walks that fetch the next children into the cache.
    const TElement* ListedChild(int index) const
    {
        return m_elements && index >= 0 && index < m_elements->Count() ? m_elements->Get(index) : nullptr;
    }
    /// Makes room for `count` children in all ahead of adding them (a builder that knows how many will come);
    /// changes no child and sends no notice.
    void ReserveElements(int count) { List().Reserve(count); }
    void HardFreeAll();
    void FastFreeAll();
    /// Empties the list without freeing or detaching anything (for lists that never owned their children).
    void Clear();
    void ExchangeElements(TElement* first, TElement* second);
    void ExchangeElementsIndex(int first, int second);
    /// Adds source's children from `from` to `to` inclusive.
    void GetElements(const TEntity& source, int from, int to);
    TElement* FindOrCreateElementName(const kernel::ElementClass& cls, const std::string& name);
    int GetClassCount(const kernel::ElementClass& cls) const;
    /// The element aliased under `name`, else the child of that name.
    TElement* GetElement(const std::string& name) const;
    /// Aliases `element` under `name` (freeing what was aliased there) and adds it.
    void SetElement(const std::string& name, TElement* element);
    /// Replaces the child kept in `field` by `newElement` (the old one goes through FreeElement).
    void ExchangeFieldElement(TElement*& field, TElement* newElement);
    /// The child slots of this entity and of every entity below it, each entity counted once.
    int WholeCount();
    /// Adds every child of `source` (ignored unless it is an entity) in index order, or from the last.
    void AddAllFrom(TElement* source);
    void AddAllFromRev(TElement* source);

    template <class T> T* FindElementClass() const { return static_cast<T*>(FindElementClass(T::StaticClass())); }

protected:
    /// The child list, created on demand.
    TSuperList& List();
    bool HasList() const { return m_elements.has_value(); }
    /// The child list when it exists, without creating it.
    const TSuperList* ExistingList() const { return m_elements ? &*m_elements : nullptr; }
    /// Appends or inserts without owner bookkeeping (for lists that do not own).
    void PlaceElement(int index, TElement* element, bool record);

private:
    int CountWhole();

    // Kept in the entity, not behind a pointer of its own: reading a child is then one fetch fewer, which a walk
    // over a large layer pays for every entity it meets.
    std::optional<TSuperList> m_elements;
};

/** An entity with a stored name; unnamed, it answers its class name. */
class TNameEntity : public TEntity
{
public:
    QUORDA_ELEMENT_CLASS(TNameEntity)

    int GetInstanceSize() const override;
    std::string GetName() const override;
    void SetName(const std::string& name) override;
    bool StoreName() const override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

    /// The stored name, without a copy; empty when unnamed (GetName then answers the class name).
    const std::string& StoredName() const { return m_name; }

private:
    std::string m_name;
};
