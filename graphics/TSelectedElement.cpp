#include "graphics/TSelectedElement.h"

#include "kernel/PropInfo.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kSelectedElementProperties[] = {
    kernel::ReadOnly<&TSelectedElement::GetSelName>("SelectName"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSelectedElement, TRectEntity, kSelectedElementProperties);

TElement* TSelectedElement::GetSelected() const
{
    return m_selected.Get();
}

void TSelectedElement::SetSelected(TElement* element)
{
    m_selected = element;
}

std::string TSelectedElement::GetSelName() const
{
    // The marker is only looked at: whatever goes wrong while asking the element leaves the name empty.
    try
    {
        if (TElement* element = GetSelected())
            return element->GetName();
    }
    catch (const std::exception&)
    {
    }
    return {};
}
