/*
 * Creates an element by class name, hands it to the running script and publishes it as the tool's
 * output.
 */
#include "outside/zarvo/TCreateElement.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "outside/zarvo/ScriptRun.h"

namespace {

constexpr kernel::PropInfo kCreateElementProperties[] = {
    kernel::Property<&TCreateElement::GetElementClassName, &TCreateElement::SetElementClassName>("ElementClassName"),
    kernel::Property<&TCreateElement::GetElementName, &TCreateElement::SetElementName>("ElementName"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateElement, TTool, kCreateElementProperties);

void TCreateElement::DoIt()
{
    TTool::DoIt();
    // Cleared before the early returns, so a run that creates nothing does not show the previous
    // element.
    SetOutput(nullptr);
    if (m_elementClassName.empty())
        return;
    TElement* created = CreateElementByName(m_elementClassName);
    if (!created)
        return;
    // Adopted before it is named, so the script already has it if SetName throws.
    zarvo::AdoptIntoRunningScript(created);
    created->SetName(m_elementName);
    SetOutput(created);
}

std::string TCreateElement::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "ElementClassName";
    case 1:
        return "ElementName";
    // Any other number has no property and answers an empty name.
    default:
        return {};
    }
}
