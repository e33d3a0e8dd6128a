/*
 * Tests one integer attribute by handing the object, or its geometry, to an inner filter and
 * reading back the verdict. The filter holds the settings, so the property accessors go through
 * GetFilter, which makes it when needed. A refused value joins the list of failed values before
 * the object is reported. An object without the attribute takes another path: AttributeMissing
 * tells the user and makes the run fail.
 */
#include "processing/TCheckPropsByFilter.h"

#include "kernel/PropInfo.h"
#include "kernel/TIntegerListElement.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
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

// Goes through the reference on each call, so a filter that has been freed is replaced by a new
// one, without the earlier settings.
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
    // Set while the list is still empty, so the values are in order from the first one on.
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
    // A box already shown was about the old name; a lack of the new one has to be told as well.
    m_missingShown = false;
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
    // An attribute the object lacks would read as 0 and pass or fail by chance: the run stops and says which.
    if (const std::string name = filter->GetPropertyName(); !name.empty() && !element->HasPropertyByName(name))
        return AttributeMissing(*TestInput(), name);
    filter->SetInput(element);
    filter->DoIt();
    if (filter->GetResult())
        return true;
    // Failed values 7, 3 and 7 leave 3 and 7 in the list, which GetResultMsg gives as "3,7".
    GetFailedValues()->AddInteger(filter->GetLastValue());
    // Comes before the report because GetErrorMsg answers an empty text while the error is 0.
    SetError(chk_PropsFilter);
    ReportError();
    return false;
}

// Receives the map object even when it is the geometry that lacks the attribute, so the box can
// name the object: Objekt "A12" nemá atribut KOD.
bool TCheckPropsByFilter::AttributeMissing(TElement& object, const std::string& name)
{
    if (!m_missingShown)
    {
        m_missingShown = true;
        // An object without a name of its own answers its class name, which tells the user nothing.
        const std::string objectName = object.GetName();
        const bool named = !objectName.empty() && objectName != object.ClassName();
        platform::Notify().ShowError("Objekt" + (named ? " \"" + objectName + "\"" : std::string()) +
                                     " nemá atribut " + name +
                                     ", jehož hodnoty se mají kontrolovat; kontrola neproběhla.");
    }
    // Outside the condition above: a later object without the attribute fails the run too, only
    // without a box.
    SetError(chk_PropsFilter);
    FailRun();
    return false;
}

void TCheckPropsByFilter::PrepareRun()
{
    m_missingShown = false;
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
    // Reads the reference directly, since GetFailedValues would add an empty child list just for
    // the asking.
    const TIntegerListElement* values = m_failedValues.Get();
    return values ? values->ValuesText() : std::string();
}
