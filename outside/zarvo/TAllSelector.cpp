#include "outside/zarvo/TAllSelector.h"

#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/TQuickEntity.h"
#include "outside/zarvo/AllSelector.h"

#include <vector>

namespace {

constexpr kernel::PropInfo kAllSelectorProperties[] = {
    // Takes the tool's place in the list: the input is read through its checked handle.
    kernel::Property<&TAllSelector::GetInput, &TAllSelector::SetInput>("Input").NotStored(),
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

TElement* TAllSelector::GetInput() const
{
    return kernel::ElementOfHandle(m_inputHandle);
}

void TAllSelector::SetInput(TElement* input)
{
    TTool::SetInput(input);
    m_inputHandle = kernel::HandleOf(input);
}

TQuickEntity* TAllSelector::GetFound() const
{
    return static_cast<TQuickEntity*>(kernel::ElementOfHandle(m_foundHandle, TQuickEntity::StaticClass()));
}

void TAllSelector::FreeFound()
{
    // Compared by address only: someone may have freed the list behind the selector's back.
    if (m_found && GetOutput() == m_found)
        SetOutput(nullptr);
    m_found = nullptr;
    TQuickEntity* found = GetFound();
    m_foundHandle = 0;
    if (found)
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
    m_foundHandle = kernel::HandleOf(found);
    SetOutput(found);
}

void TAllSelector::Destroy()
{
    FreeFound();
    TTool::Destroy();
}
