/*
 * Reads the schema file with a TXMLLoad, keeps the node tree as a child, then walks it once to
 * fill a new TDTDModel. Walk hands the enclosing element model and the enclosing attribute down by
 * value, so what a declaration sets holds for its own content and not for its siblings. Models and
 * types are found or made by name, so a reference may come before its declaration. The root is
 * chosen after the walk: m_firstGlobal if a top-level element set it, else the first element model
 * in the list.
 */
#include "persistence/TXSDLoad.h"

#include "kernel/MessagePump.h"
#include "kernel/TStringListElement.h"
#include "persistence/TDTDModel.h"
#include "persistence/TXMLLoader.h"
#include "persistence/TXMLNode.h"
#include "platform/Text.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

/// The prefix of a qualified name ("xs" of "xs:string"); empty without one.
std::string_view PrefixOf(std::string_view name)
{
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
}

/// The local part of a qualified name ("string" of "xs:string").
std::string LocalName(std::string_view name)
{
    const auto colon = name.find(':');
    return std::string(
        platform::Trim(colon == std::string_view::npos ? name : name.substr(colon + 1), platform::kWhitespace));
}

/// The value of a schema node's attribute: the reader keeps "name" and "value" as "@name" and "@value".
std::string AttributeOf(const TXML_NodeElement& node, const std::string& name)
{
    // A node without an attribute list gives the empty text, which the callers treat like a
    // missing attribute.
    const TStringListElement* attributes = node.FindAttributes();
    return attributes ? attributes->GetStringByName(name) : std::string();
}

/// A length facet's number; 0 when the text is none.
std::int32_t LengthOf(const std::string& text)
{
    std::int32_t value = 0;
    const auto trimmed = platform::Trim(text, platform::kWhitespace);
    // from_chars skips no blanks and stops quietly at the first foreign character, hence the
    // trimming and the check of `end`: " 12 " gives 12, while "12a" and a number beyond 32 bits
    // give 0.
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    return error == std::errc() && end == trimmed.data() + trimmed.size() ? value : 0;
}

void Pump()
{
    kernel::PumpMessages();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TXSDLoad, TXMLTool);

void TXSDLoad::DoIt()
{
    TXMLTool::DoIt();
    SetError(0);
    SetOutput(nullptr);
    StartProgress(GetComment(), 0, 0);
    SetProgressText("xsd loading...");
    Pump();

    if (auto* earlier = FindElementClass<TXML_FileElement>())
        FreeElement(earlier);
    TElement* tree = nullptr;
    {
        auto reader = kernel::MakeElement<TXMLLoad>();
        reader->SetFileName(GetFileName());
        reader->SetComment(GetComment());
        try
        {
            reader->DoIt();
        }
        catch (...)
        {
            // The partial tree is not yet a child of this tool, so it is freed here before the
            // exception goes on; the progress is closed as well, since the EndProgress at the end
            // is not reached.
            if (TElement* partial = reader->GetOutput())
                kernel::Free(partial);
            EndProgress();
            throw;
        }
        tree = reader->GetOutput();
        SetError(reader->GetError());
    }
    // The tree decides, not the error: a schema that broke off with an error still yields a model
    // of what was read.
    if (tree)
        AddElement(tree);

    SetProgressText("xsd processing...");
    Pump();
    // The model is made even without a tree, so a run that returns leaves an Output, if perhaps an
    // empty one.
    auto* model = kernel::NewElement<TDTDModel>();
    SetOutput(model);
    m_firstGlobal = nullptr;
    if (tree)
    {
        const TDTDModel::BuildScope building(*model);
        Walk(tree, *model, nullptr, nullptr);
    }
    if (m_firstGlobal)
        model->SetRootElement(m_firstGlobal);
    // The pointer leads into a model that now belongs to the caller, so it must not outlive this
    // run.
    m_firstGlobal = nullptr;
    if (!model->GetRootElement())
    {
        const TDTDElements* list = model->GetDTDElements();
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (TElement* entry = list->Get(i); entry && entry->Is<TDTDModelElement>())
            {
                model->SetRootElement(static_cast<TDTDModelElement*>(entry));
                break;
            }
    }
    EndProgress();
}

void TXSDLoad::Walk(TElement* node, TDTDModel& model, TDTDModelElement* element, Txs_Attribute* attribute)
{
    if (node->Is<TXML_NodeElement>())
    {
        const auto& schemaNode = static_cast<const TXML_NodeElement&>(*node);
        const std::string name = schemaNode.GetName();
        const std::string_view schemaPrefix = PrefixOf(name);
        // A name without a colon gives an empty kind, which matches none of the cases below.
        const std::string kind = name.find(':') == std::string::npos ? std::string() : LocalName(name);
        const std::string declared = AttributeOf(schemaNode, "@name");
        const std::string value = AttributeOf(schemaNode, "@value");
        if (kind == "element")
        {
            const std::string ref = LocalName(AttributeOf(schemaNode, "ref"));
            const std::string target = ref.empty() ? declared : ref;
            if (!target.empty())
            {
                TDTDModelElement* found = model.FindOrCreateElement(target);
                if (element)
                {
                    // A reference only adds to the parent's content and leaves `element` at the
                    // parent; a named declaration takes its place, so nested declarations go into
                    // it.
                    model.AllowChild(*element, found);
                    if (ref.empty())
                        element = found;
                }
                else
                {
                    if (!m_firstGlobal && ref.empty())
                        m_firstGlobal = found;
                    element = found;
                }
                const std::string type = AttributeOf(schemaNode, "type");
                // Under "xs:element" the type "xs:string" shares the prefix and is skipped as
                // built in, while "tns:Porost" and a bare "Porost" both lead to the type "Porost".
                if (!type.empty() && PrefixOf(type) != schemaPrefix)
                    found->SetXsType(model.FindOrCreateType(LocalName(type)));
            }
        }
        else if (kind == "complexType" && !declared.empty())
            element = model.FindOrCreateType(declared);
        else if (kind == "attribute" && !declared.empty() && element)
        {
            // From here down the new attribute receives the facets, so a simple type written
            // inside it restricts it directly.
            attribute = element->GetAttributes()->AddAttribute(declared, {});
            const std::string type = AttributeOf(schemaNode, "type");
            if (!type.empty())
                attribute->SetXsAType(model.SimpleType(LocalName(type)));
        }
        else if (kind == "simpleType" && !declared.empty())
            attribute = model.SimpleType(declared);
        else if (attribute)
        {
            if (kind == "restriction")
            {
                const std::string base = AttributeOf(schemaNode, "base");
                if (!base.empty())
                    attribute->GetRestriction()->SetBase(base);
            }
            else if (kind == "enumeration" && !value.empty())
                attribute->GetRestriction()->AddEnumeration(value);
            else if (kind == "pattern" && !value.empty())
                attribute->GetRestriction()->SetPattern(value);
            else if (kind == "minInclusive" && !value.empty())
                attribute->GetRestriction()->SetMinInclusive(value);
            else if (kind == "maxInclusive" && !value.empty())
                attribute->GetRestriction()->SetMaxInclusive(value);
            else if (kind == "minLength" && !value.empty())
                attribute->GetRestriction()->SetMinLength(LengthOf(value));
            else if (kind == "maxLength" && !value.empty())
                attribute->GetRestriction()->SetMaxLength(LengthOf(value));
        }
    }
    if (!node->Is<TEntity>())
        return;
    // The children get the values as changed above; the caller's own copies stay as they were for
    // the next sibling.
    auto* entity = static_cast<TEntity*>(node);
    for (int i = 0; i < entity->ElementsCount(); ++i)
        if (TElement* child = entity->Get(i))
            Walk(child, model, element, attribute);
}
