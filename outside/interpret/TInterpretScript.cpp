/*
 * Answers which interpret draws elements of a given class, from rows of class and interpret, and
 * keeps the answers in a fixed table of slots. A question enters at Lookup, goes to Answer on a
 * miss, and from there to Search, which climbs the parent classes asking RowOf. Setting a row or
 * taking a child out empties the slots; a row changed directly through GetEntries does not, so its
 * caller must call ForgetLookups.
 */
#include "outside/interpret/TInterpretScript.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "outside/interpret/TInterpret.h"

namespace {

constexpr kernel::PropInfo kISClassProperties[] = {
    kernel::Property<&TISClass::GetIClassName, &TISClass::SetIClassName>("IClassName"),
};

constexpr kernel::PropInfo kInterpretScriptProperties[] = {
    kernel::Property<&TInterpretScript::GetNoRect, &TInterpretScript::SetNoRect>("NoRect"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TISClass, TOwnerElement, kISClassProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TInterpretScript, TOwnerEntity, kInterpretScriptProperties);

// --- TISClass ---

std::string TISClass::GetIClassName() const
{
    return m_class ? m_class->name : std::string();
}

void TISClass::SetIClassName(const std::string& name)
{
    // "Text" is tried as written first and then as "TText"; an empty name skips both and clears
    // the class.
    m_class = name.empty() ? nullptr : GetMevraClass(name);
    if (!m_class && !name.empty())
        m_class = GetMevraClass("T" + name);
}

// --- TInterpretScript ---

TISClass* TInterpretScript::RowOf(const kernel::ElementClass& cls) const
{
    for (TISClass* row : m_entryList)
        if (row->GetIClass() == &cls)
            return row;
    return nullptr;
}

void TInterpretScript::SetNewClass(const kernel::ElementClass& cls)
{
    SetNewClassAndInterpret(cls, nullptr);
}

void TInterpretScript::SetNewClassAndInterpret(const kernel::ElementClass& cls, TInterpret* interpret)
{
    if (interpret && IndexOf(interpret) < 0)
        AddElement(interpret);
    // Passed on here because SetNoRect reaches only the interprets already held.
    if (interpret && m_noRect)
        interpret->SetNoRect(true);
    TISClass* row = RowOf(cls);
    if (!row)
    {
        m_entries.push_back(kernel::MakeElement<TISClass>());
        row = m_entries.back().get();
        row->SetIClass(&cls);
        m_entryList.push_back(row);
    }
    row->SetInterpret(interpret);
    // A new row can take over classes answered by an ancestor's row until now, so all answers go,
    // not just this class's.
    ForgetLookups();
}

TISClass& TInterpretScript::GetBaseClass()
{
    if (!m_baseClass)
        m_baseClass = kernel::MakeElement<TISClass>();
    return *m_baseClass;
}

void TInterpretScript::SetNoRect(bool noRect)
{
    m_noRect = noRect;
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* interpret = dynamic_cast<TInterpret*>(Get(i)))
            interpret->SetNoRect(noRect);
}

void TInterpretScript::ForgetLookups() const
{
    m_lookups.fill({});
}

void TInterpretScript::RemoveElement(TElement* element)
{
    ForgetLookups();
    TOwnerEntity::RemoveElement(element);
}

void TInterpretScript::RemoveElementIndex(int index)
{
    ForgetLookups();
    TOwnerEntity::RemoveElementIndex(index);
}

void TInterpretScript::FreeElement(TElement* element)
{
    ForgetLookups();
    TOwnerEntity::FreeElement(element);
}

void TInterpretScript::FreeElementIndex(int index)
{
    ForgetLookups();
    TOwnerEntity::FreeElementIndex(index);
}

TInterpretScript::Served TInterpretScript::Search(const kernel::ElementClass& cls) const
{
    const kernel::ElementClass* base = m_baseSeen;
    if (base && !cls.InheritsFrom(*base))
        return {};
    // The base class's own row is still tried before the break. With a row for TOwnerEntity alone,
    // TInterpretScript finds none for itself and gets its parent's.
    for (const kernel::ElementClass* c = &cls; c; c = c->Parent())
    {
        if (const TISClass* row = RowOf(*c))
            return {row, row->GetInterpret()};
        if (c == base)
            break;
    }
    return {};
}

const TInterpretScript::Served& TInterpretScript::Answer(const kernel::ElementClass& cls) const
{
    // The base row can be given another class without the script being told, so the classes are
    // compared here. m_baseSeen must be current before Search, which reads it as the bound.
    const kernel::ElementClass* base = m_baseClass ? m_baseClass->GetIClass() : nullptr;
    if (base != m_baseSeen)
    {
        ForgetLookups();
        m_baseSeen = base;
    }
    Slot& slot = m_lookups[SlotOf(cls)];
    if (slot.cls != &cls)
    {
        // A class that no row serves is kept too, with a null row. The returned reference holds
        // this answer only until another class falls on the slot.
        slot.cls = &cls;
        slot.served = Search(cls);
    }
    return slot.served;
}
