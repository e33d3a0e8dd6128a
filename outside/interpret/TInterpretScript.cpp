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
    m_lookups.clear();
}

const TISClass* TInterpretScript::EntryFor(const kernel::ElementClass& cls) const
{
    const kernel::ElementClass* base = m_baseClass ? m_baseClass->GetIClass() : nullptr;
    if (base != m_baseSeen)
    {
        m_lookups.clear();
        m_baseSeen = base;
    }
    if (auto found = m_lookups.find(&cls); found != m_lookups.end())
        return found->second;
    const TISClass* row = nullptr;
    if (!base || cls.InheritsFrom(*base))
    {
        for (const kernel::ElementClass* c = &cls; c && !row; c = c->Parent())
        {
            row = RowOf(*c);
            if (c == base)
                break;
        }
    }
    m_lookups.emplace(&cls, row);
    return row;
}
