/*
 * Carries model scripts between three forms: name=value lines, a TModelScript, and a TDynamicModel
 * holding one script per data folder. The creator parses lines into layers and properties, keeping
 * its own reference to the layer added last, and expands the paths in DoIt; the two converters
 * read a finished script from their Input. The conversion to a dynamic model works from path
 * entries alone, so the script must have been expanded first, or its layers contribute nothing.
 */
#include "layers/TModelScriptCreator.h"

#include "kernel/CzechCollation.h"
#include "kernel/FileNameParts.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "layers/TDynamicModel.h"
#include "layers/TModelScript.h"
#include "platform/Text.h"

#include <array>
#include <exception>
#include <string_view>

namespace {

// Assigning a write-only property is a call that adds: each NextLayer assignment parses one more
// line.
constexpr kernel::PropInfo kModelScriptCreatorProperties[] = {
    kernel::Property<&TModelScriptCreator::GetDataDirectory, &TModelScriptCreator::SetDataDirectory>("DataDirectory"),
    kernel::WriteOnly<&TModelScriptCreator::AddLayerItem>("NextLayer"),
    kernel::WriteOnly<&TModelScriptCreator::AddLayerProperty>("NextLayerProperty"),
    kernel::WriteOnly<&TModelScriptCreator::AddLayers>("Layers"),
};

// Wider by FILE and TAB than the list used by TModelScript::AddLayerOrParameter. Layers of these
// two kinds still get in because AddLayer calls AddLayerScript, which takes any name.
constexpr std::array<std::string_view, 9> kLayerKeywords = {"LIN",     "ARE", "PNT",  "TXT", "LINSYM",
                                                            "ELEMENT", "RAS", "FILE", "TAB"};
constexpr std::string_view kPropertyStarts = "!+-<>@";

bool IsLayerKeyword(const std::string& name)
{
    for (std::string_view keyword : kLayerKeywords)
        if (platform::SameAsciiText(name, keyword))
            return true;
    return false;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TModelScriptCreator, TTool, kModelScriptCreatorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TStringListFromModelScript, TRecursor);
QUORDA_DEFINE_ELEMENT_CLASS(TModelScriptToDynamicModel, TTool);

// --- Script creator ---

TModelScript* TModelScriptCreator::GetScript() const
{
    return m_script.Get();
}

void TModelScriptCreator::AddLayerItem(const std::string& line)
{
    std::string name;
    std::string value;
    if (!kernel::StringAsParameter(line, name, value) || name.empty())
        return;
    if (IsLayerKeyword(name))
        AddLayer(name, value);
    else if (kPropertyStarts.find(name.front()) != std::string_view::npos)
        AddLayerProperty(line);
}

void TModelScriptCreator::AddLayer(const std::string& name, const std::string& value)
{
    TModelScript* script = m_script.Get();
    if (!script)
    {
        script = kernel::NewElement<TModelScript>();
        AddElement(script);
        m_script = script;
    }
    m_current = script->AddLayerScript(name, value);
}

// Also reached directly through NextLayerProperty, so it parses the whole line itself; on that
// route the name needs no property mark.
void TModelScriptCreator::AddLayerProperty(const std::string& line)
{
    std::string name;
    std::string value;
    if (!kernel::StringAsParameter(line, name, value) || name.empty())
        return;
    if (TLayerScript* layer = m_current.Get())
        layer->AddProperty(kernel::NewElement<TStringElement>(name, value));
}

void TModelScriptCreator::AddLayers(TStringListElement* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i)
        AddLayerItem(list->GetNameAtIndex(i) + "=" + list->GetString(i));
}

void TModelScriptCreator::DoIt()
{
    TTool::DoIt();
    // Lines are appended without comparing them with those already there: a second run with the
    // same two-layer Input leaves four layers.
    if (TElement* input = GetInput(); input && input->Is<TStringListElement>())
        AddLayers(static_cast<TStringListElement*>(input));
    TModelScript* script = m_script.Get();
    if (!script)
        return;
    std::string folder = m_dataDirectory;
    kernel::CheckBackSlash(folder);
    try
    {
        // An exception leaves the loop over the layers, so those after the failing one keep
        // whatever paths they had; the Output is set all the same.
        script->FillWildNames(folder);
    }
    catch (const std::exception&)
    {
        // An unreadable folder leaves the layers with what was found before it; the script is still usable.
    }
    SetOutput(script);
}

// --- Script to lines ---

void TStringListFromModelScript::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TModelScript>())
        return;
    // The list must exist before the base DoIt runs, since Process adds its lines to it.
    m_lines = kernel::NewElement<TStringListElement>();
    SetOutput(m_lines.Get());
    TRecursor::DoIt();
}

bool TStringListFromModelScript::QProcessBefore(TElement*)
{
    return true;
}

void TStringListFromModelScript::Process(TElement* element)
{
    TStringListElement* lines = m_lines.Get();
    if (!element || !lines)
        return;
    // Exact classes: path entries are string elements too, and must not be listed.
    if (&element->ClassType() == &TLayerScript::StaticClass())
        lines->AddString(element->GetName() + "=" + static_cast<TLayerScript*>(element)->GetDescription());
    else if (&element->ClassType() == &TStringElement::StaticClass())
        lines->AddString(element->GetName() + "=" + static_cast<TStringElement*>(element)->GetValue());
}

// --- Script to dynamic model ---

void TModelScriptToDynamicModel::DoIt()
{
    TTool::DoIt();
    if (!GetOutput())
        SetOutput(kernel::NewElement<TDynamicModel>());
    TElement* output = GetOutput();
    TElement* input = GetInput();
    if (!output || !output->Is<TDynamicModel>() || !input || !input->Is<TModelScript>())
        return;
    auto* dynamicModel = static_cast<TDynamicModel*>(output);
    auto* script = static_cast<TModelScript*>(input);
    dynamicModel->SetActive(false);
    for (int i = 0; i < script->ElementsCount(); ++i)
    {
        TElement* child = script->Get(i);
        if (!child || !child->Is<TLayerScript>())
            continue;
        auto* layer = static_cast<TLayerScript*>(child);
        TPropertyList* properties = layer->GetProperties();
        // A LIN layer with paths /m/a/1.lin, /m/a/2.lin and /m/b/3.lin gives two LIN layers in the
        // script for /m/a/ and one in that for /m/b/.
        for (int p = 0; p < layer->ElementsCount(); ++p)
        {
            TElement* entry = layer->Get(p);
            if (!entry || !entry->Is<TPathElement>())
                continue;
            const std::string folder = kernel::ExtractFilePath(static_cast<TPathElement*>(entry)->GetValue());
            TModelScript* folderScript = dynamicModel->FindOrAddScript(folder);
            // The copy keeps the original pattern as its description, so calling FillWildNames on
            // it would replace its single entry by a new expansion of the whole pattern.
            TLayerScript* copy = folderScript->AddLayerScript(layer->GetName(), layer->GetDescription());
            copy->AddElement(entry);
            // The same list hangs under every copy, so a property changed through one layer
            // changes for the others and for the input layer.
            if (properties)
                copy->AddElement(properties);
        }
    }
}
