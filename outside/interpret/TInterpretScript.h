#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TInterpret;

/**
 * One row of an interpret script: an element class and the interpret that draws it. A row without an interpret
 * only lets the walk into elements of the class. The interpret is a reference: the script owns it.
 */
class TISClass : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TISClass)

    const kernel::ElementClass* GetIClass() const { return m_class; }
    void SetIClass(const kernel::ElementClass* cls) { m_class = cls; }
    /// The class's name; empty without a class.
    std::string GetIClassName() const;
    /// The class registered under the name (or with "T" in front); an unknown name leaves no class.
    void SetIClassName(const std::string& name);
    TInterpret* GetInterpret() const { return m_interpret.Get(); }
    void SetInterpret(TInterpret* interpret) { m_interpret = interpret; }

private:
    const kernel::ElementClass* m_class = nullptr;
    kernel::Ref<TInterpret> m_interpret;
};

/**
 * The table from element class to interpret that drives a universal interpret. SetNewClass lets the walk into a
 * class without drawing it; SetNewClassAndInterpret names the interpret that draws a class (one interpret may serve
 * several classes; the script owns every interpret given to it, as children). A class set again takes the new row.
 *
 * An element is served by the row of its class or of its nearest ancestor that has one (EntryFor); the search
 * stops at the base class (GetBaseClass().SetIClass: the default script gives TElement), and an element whose
 * class does not descend from the base class is not served at all. The answer is kept per class until the table
 * changes, since every element of every drawing asks.
 *
 * NoRect passes to every interpret of the table, those added later included: a script for drawing everything.
 *
 * The answers are kept with the interpret they name; an interpret that leaves the script (freed or removed)
 * clears them, so a kept answer never names an interpret that is gone.
 */
class TInterpretScript : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TInterpretScript)

    /// A row for the class without an interpret (the walk enters it and draws nothing).
    void SetNewClass(const kernel::ElementClass& cls);
    /// A row for the class with the interpret, which the script takes as a child unless it holds it already.
    /// A null interpret makes a row without one.
    void SetNewClassAndInterpret(const kernel::ElementClass& cls, TInterpret* interpret);

    /// The row that serves elements of the class: its own, else its nearest ancestor's; null when none does or
    /// the class lies outside the base class.
    const TISClass* EntryFor(const kernel::ElementClass& cls) const { return Lookup(cls).row; }
    /// EntryFor with the row's interpret, as a drawing asks for every element.
    struct Served
    {
        const TISClass* row = nullptr;
        TInterpret* interpret = nullptr;
    };
    const Served& Lookup(const kernel::ElementClass& cls) const
    {
        // Asked for every element of every drawing: a kept answer is read here, the rest of the way is Answer.
        const Slot& slot = m_lookups[SlotOf(cls)];
        if (slot.cls == &cls && (m_baseClass ? m_baseClass->GetIClass() : nullptr) == m_baseSeen)
            return slot.served;
        return Answer(cls);
    }

    /// The row whose class bounds the search; it has no interpret.
    TISClass& GetBaseClass();
    const std::vector<TISClass*>& GetEntries() const { return m_entryList; }

    bool GetNoRect() const { return m_noRect; }
    void SetNoRect(bool noRect);

    /// Forgets the answers kept per class (the base class row changed).
    void ForgetLookups() const;

    /// An interpret leaving the script takes the answers that name it along.
    void RemoveElement(TElement* element) override;
    void RemoveElementIndex(int index) override;
    void FreeElement(TElement* element) override;
    void FreeElementIndex(int index) override;

private:
    TISClass* RowOf(const kernel::ElementClass& cls) const;

    std::vector<kernel::ElementPtr<TISClass>> m_entries;
    std::vector<TISClass*> m_entryList; ///< the same rows, in the order they were first set
    kernel::ElementPtr<TISClass> m_baseClass;
    bool m_noRect = false;
    /// One kept answer; a slot holds the last class that fell on it.
    struct Slot
    {
        const kernel::ElementClass* cls = nullptr;
        Served served;
    };
    static constexpr std::size_t kSlots = 256;
    Served Search(const kernel::ElementClass& cls) const;
    /// Class references are constants spread over the libraries' data: their address bits pick the slot.
    static std::size_t SlotOf(const kernel::ElementClass& cls)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(&cls);
        return ((address >> 4) ^ (address >> 12)) % kSlots;
    }
    /// Lookup's answer when it is not kept yet (or the base class changed): searched and kept.
    const Served& Answer(const kernel::ElementClass& cls) const;

    mutable std::array<Slot, kSlots> m_lookups{};
    mutable const kernel::ElementClass* m_baseSeen = nullptr; ///< the base class the lookups were made with
};
