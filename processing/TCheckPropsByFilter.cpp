#include "processing/TCheckPropsByFilter.h"

#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"
#include "processing/TIntegerPropertyFilter.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"

namespace {

constexpr kernel::PropInfo kCheckPropsByFilterProperties[] = {
    kernel::Property<&TCheckPropsByFilter::GetPropertyName, &TCheckPropsByFilter::SetPropertyName>("PropertyName"),
    kernel::Property<&TCheckPropsByFilter::GetValuesString, &TCheckPropsByFilter::SetValuesString>("ValuesString"),
    kernel::Property<&TCheckPropsByFilter::GetExclude, &TCheckPropsByFilter::SetExclude>("Exclude"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheckPropsByFilter, TCheckTool, kCheckPropsByFilterProperties);

TIntegerPropertyFilter* TCheckPropsByFilter::GetFilter()
{
    if (TIntegerPropertyFilter* filter = m_filter.Get())
        return filter;
    auto* filter = kernel::NewElement<TIntegerPropertyFilter>();
    AddElement(filter);
    m_filter = filter;
    return filter;
}

TIntegerListElement* TCheckPropsByFilter::GetFailedValues()
{
    if (TIntegerListElement* values = m_failedValues.Get())
        return values;
    auto* values = kernel::NewElement<TIntegerListElement>();
    values->Sorted = true;
    AddElement(values);
    m_failedValues = values;
    return values;
}

std::string TCheckPropsByFilter::GetPropertyName()
{
    return GetFilter()->GetPropertyName();
}

void TCheckPropsByFilter::SetPropertyName(const std::string& name)
{
    GetFilter()->SetPropertyName(name);
}

std::string TCheckPropsByFilter::GetValuesString()
{
    return GetFilter()->GetValuesString();
}

void TCheckPropsByFilter::SetValuesString(const std::string& text)
{
    GetFilter()->SetValuesString(text);
}

bool TCheckPropsByFilter::GetExclude()
{
    return GetFilter()->GetExclude();
}

void TCheckPropsByFilter::SetExclude(bool exclude)
{
    GetFilter()->SetExclude(exclude);
}

std::int32_t TCheckPropsByFilter::GetFailureCode()
{
    return chk_PropsFilter;
}

bool TCheckPropsByFilter::Test()
{
    TElement* element = TestInput();
    if (!element)
        return true;
    if (GetCheckGeometry() && element->Is<TGeometryElement>())
    {
        element = static_cast<TGeometryElement*>(element)->GetGeometry();
        if (!element)
            return true;
    }
    TIntegerPropertyFilter* filter = GetFilter();
    filter->SetInput(element);
    filter->DoIt();
    if (filter->GetResult())
        return true;
    GetFailedValues()->AddInteger(filter->GetLastValue());
    SetError(chk_PropsFilter);
    ReportError();
    return false;
}

std::string TCheckPropsByFilter::GetErrorMsg()
{
    TElement* input = TestInput();
    if (GetError() <= 0 || !input)
        return {};
    return input->GetPropertyStringByName(GetPropertyName());
}

std::string TCheckPropsByFilter::GetResultMsg()
{
    const TIntegerListElement* values = m_failedValues.Get();
    return values ? values->ValuesText() : std::string();
}
