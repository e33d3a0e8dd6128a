#include "persistence/TExchangeElementClass.h"

#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"

#include <vector>

namespace {

constexpr kernel::PropInfo kExchangeElementClassProperties[] = {
    kernel::Property<&TExchangeElementClass::GetSrcClassName, &TExchangeElementClass::SetSrcClassName>("SrcClassName"),
    kernel::Property<&TExchangeElementClass::GetDstClassName, &TExchangeElementClass::SetDstClassName>("DstClassName"),
};

std::string ClassNameOf(const kernel::ElementClass* cls)
{
    return cls ? std::string(cls->name) : std::string();
}

/// Puts `replacement` in `input`'s place in every owner. One that records no owners gets only the first place.
void TakePlaces(TElement& input, TElement& replacement)
{
    bool placed = false;
    for (TEntity* owner : kernel::OwnersOf(input))
    {
        const int index = owner->IndexOf(&input);
        if (index < 0)
            continue;
        if (!placed || !replacement.NoOwners())
            owner->InsertElement(index, &replacement);
        placed = true;
        owner->RemoveElement(&input);
    }
}

/// Moves every child of `from` to the end of `to`, in order, and out of `from`.
void MoveChildren(TEntity& from, TEntity& to)
{
    std::vector<TElement*> children;
    for (int i = 0; i < from.ElementsCount(); ++i)
        children.push_back(from.Get(i));
    for (TElement* child : children)
        if (child)
            to.AddElement(child);
    for (int i = from.ElementsCount(); i-- > 0;)
        from.RemoveElementIndex(i);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExchangeElementClass, TResultTool, kExchangeElementClassProperties);

std::string TExchangeElementClass::NumberToPropertyName(int number)
{
    return number == 0 ? "SrcClassName" : "DstClassName";
}

std::string TExchangeElementClass::GetSrcClassName() const
{
    return ClassNameOf(m_srcClass);
}

void TExchangeElementClass::SetSrcClassName(const std::string& name)
{
    m_srcClass = FindMevraClass(name);
}

std::string TExchangeElementClass::GetDstClassName() const
{
    return ClassNameOf(m_dstClass);
}

void TExchangeElementClass::SetDstClassName(const std::string& name)
{
    m_dstClass = FindMevraClass(name);
}

void TExchangeElementClass::DoIt()
{
    SetResult("I");
    TElement* input = GetInput();
    if (!input)
        return;
    SetResult("S");
    if (!m_srcClass || !input->InheritsFrom(*m_srcClass))
        return;
    SetResult("D");
    if (!m_dstClass)
        return;
    TElement* replacement = m_dstClass->CreateInstance();
    if (!replacement)
        return;
    TakePlaces(*input, *replacement);
    auto* from = dynamic_cast<TEntity*>(input);
    auto* to = dynamic_cast<TEntity*>(replacement);
    if (from && to)
        MoveChildren(*from, *to);
    replacement->SetName(input->GetName());
    SetOutput(replacement);
    // An element that records no owners cannot tell who holds it: freeing it would leave its holder a dangling
    // child, so it stays with that holder.
    if (!kernel::RecordsOwners(*input))
        return;
    SetInput(nullptr);
    kernel::Free(input);
}
