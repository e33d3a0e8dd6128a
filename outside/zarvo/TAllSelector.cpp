#include "outside/zarvo/TAllSelector.h"

#include "kernel/PropInfo.h"
#include "kernel/TQuickEntity.h"
#include "outside/zarvo/AllSelector.h"

#include <vector>

namespace {

constexpr kernel::PropInfo kAllSelectorProperties[] = {
    kernel::Property<&TAllSelector::GetCondition, &TAllSelector::SetCondition>("Condition"),
};

/// Frees a list that never owned its elements: an entity frees the children no one else records as owner, so
/// model elements would go with a list not emptied first.
void FreeUnowning(TQuickEntity* list)
{
    list->Clear();
    kernel::Free(list);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TAllSelector, TTool, kAllSelectorProperties);

TQuickEntity* TAllSelector::GetFound() const
{
    return m_found.Get();
}

void TAllSelector::FreeFound()
{
    TQuickEntity* found = m_found.Get();
    m_found.Reset();
    if (!found)
        return;
    if (GetOutput() == found)
        SetOutput(nullptr);
    FreeUnowning(found);
}

void TAllSelector::DoIt()
{
    FreeFound();
    // Compiling and walking may raise; nothing is built before they are done.
    const std::vector<TElement*> elements = zarvo::AllSelector(m_condition).Select(GetInput());
    TQuickEntity* found = kernel::NewElement<TQuickEntity>();
    try
    {
        for (TElement* element : elements)
            found->AddElement(element);
    }
    catch (...)
    {
        FreeUnowning(found);
        throw;
    }
    m_found = found;
    SetOutput(found);
}

void TAllSelector::Destroy()
{
    FreeFound();
    TTool::Destroy();
}
