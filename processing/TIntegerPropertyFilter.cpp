/*
 * Answers whether an integer property of the input is among listed values. DoIt reads the property
 * afresh on each run and looks it up. Writers go through GetValues, which makes the list when
 * needed; readers go through FindValues and cope with having none.
 */
#include "processing/TIntegerPropertyFilter.h"

#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"

namespace {

constexpr kernel::PropInfo kIntegerPropertyFilterProperties[] = {
    kernel::Property<&TIntegerPropertyFilter::GetPropertyName, &TIntegerPropertyFilter::SetPropertyName>(
        "PropertyName"),
    kernel::Property<&TIntegerPropertyFilter::GetValuesString, &TIntegerPropertyFilter::SetValuesString>(
        "ValuesString"),
    kernel::Property<&TIntegerPropertyFilter::GetExclude, &TIntegerPropertyFilter::SetExclude>("Exclude"),
    kernel::WriteOnly<&TIntegerPropertyFilter::AddValue>("NextValue"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TIntegerPropertyFilter, TBooleanTool, kIntegerPropertyFilterProperties);

void TIntegerPropertyFilter::DoIt()
{
    TBooleanTool::DoIt();
    // Exclude is the answer for no match, so it also stands when there is no input, name or list;
    // a hit flips it. With values 3 and 5 and Exclude set, 5 gives false and 4 gives true.
    SetResult(m_exclude);
    TElement* input = GetInput();
    if (!input || m_propertyName.empty())
        return;
    m_lastValue = input->GetPropertyLongIntByName(m_propertyName);
    if (const TIntegerListElement* values = FindValues(); values && values->ValueExists(m_lastValue))
        SetResult(!m_exclude);
}

std::string TIntegerPropertyFilter::GetValuesString() const
{
    const TIntegerListElement* values = FindValues();
    return values ? values->ValuesText() : std::string();
}

void TIntegerPropertyFilter::SetValuesString(const std::string& text)
{
    GetValues()->SetValuesString(text);
}

void TIntegerPropertyFilter::AddValue(std::int32_t value)
{
    GetValues()->AddInteger(value);
}

TIntegerListElement* TIntegerPropertyFilter::FindValues() const
{
    return m_values.Get();
}

TIntegerListElement* TIntegerPropertyFilter::GetValues()
{
    if (TIntegerListElement* values = FindValues())
        return values;
    auto* values = kernel::NewElement<TIntegerListElement>();
    // The list belongs to the filter as a child; m_values only finds it again.
    AddElement(values);
    m_values = values;
    return values;
}
