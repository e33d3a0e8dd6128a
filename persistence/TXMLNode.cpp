/*
 * Implements a node tree for XML files, whose classes publish their accessors as properties
 * through the two tables below. A node owns its attribute list apart from its children:
 * GetAttributes creates it on demand, AddNextAttribute fills it, and SetNoAttributes or Destroy
 * frees it.
 */
#include "persistence/TXMLNode.h"

#include "kernel/PropInfo.h"
#include "kernel/TStringListElement.h"
#include "kernel/ValueText.h"
#include "platform/Text.h"

#include <string_view>

namespace {

constexpr kernel::PropInfo kXMLFileElementProperties[] = {
    kernel::Property<&TXML_FileElement::GetHeader, &TXML_FileElement::SetHeader>("Header"),
};

// Reading Attributes creates the list, whereas NoAttributes answers without creating one.
constexpr kernel::PropInfo kXMLNodeElementProperties[] = {
    kernel::ReadOnly<&TXML_NodeElement::GetAttributes>("Attributes"),
    kernel::Property<&TXML_NodeElement::GetNoAttributes, &TXML_NodeElement::SetNoAttributes>("NoAttributes")
        .NotStored(),
    kernel::WriteOnly<&TXML_NodeElement::AddNextAttribute>("NextAttribute"),
    kernel::Property<&TXML_NodeElement::GetText, &TXML_NodeElement::SetText>("Text"),
};

/// A value in quotes without them, the doubled quote inside made single.
std::string Unquoted(std::string_view value)
{
    // The length test keeps a lone quote from counting as both ends.
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
        return std::string(value);
    const char quote = value.front();
    const std::string_view inner = value.substr(1, value.size() - 2);
    std::string out;
    out.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i)
    {
        out += inner[i];
        // Skips the second of a doubled quote: "a""b" becomes a"b, while 'a""b' keeps both.
        if (inner[i] == quote && i + 1 < inner.size() && inner[i + 1] == quote)
            ++i;
    }
    return out;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TXML_FileElement, TOwnerEntity, kXMLFileElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXML_NodeElement, TOwnerEntity, kXMLNodeElementProperties);

void TXML_NodeElement::Destroy()
{
    // The list is not a child, so it has to be freed here.
    SetNoAttributes(true);
    TOwnerEntity::Destroy();
}

TStringListElement* TXML_NodeElement::GetAttributes()
{
    if (!m_attributes)
        m_attributes = kernel::NewElement<TStringListElement>();
    return m_attributes;
}

bool TXML_NodeElement::GetNoAttributes() const
{
    return !m_attributes || m_attributes->Count() == 0;
}

void TXML_NodeElement::SetNoAttributes(bool value)
{
    if (!value || !m_attributes)
        return;
    TStringListElement* list = m_attributes;
    // Cleared before the Free, so the node never points to a list that is being freed.
    m_attributes = nullptr;
    kernel::Free(list);
}

void TXML_NodeElement::AddNextAttribute(const std::string& text)
{
    // Only the first "=" splits: a=b=c gives a the value b=c.
    const auto equals = text.find('=');
    const std::string name(platform::Trim(std::string_view(text).substr(0, equals), platform::kBlanks));
    if (name.empty())
        return;
    // Trimming comes before unquoting, so blanks inside the quotes stay part of the value.
    const std::string value =
        equals == std::string::npos
            ? std::string()
            : Unquoted(platform::Trim(std::string_view(text).substr(equals + 1), platform::kBlanks));
    GetAttributes()->SetStringByName(AttributeKey(name), value);
}

std::string TXML_NodeElement::AttributeKey(const std::string& name)
{
    // The name keeps its own case: id becomes @id.
    for (const char* reserved : {"ID", "VALUE", "NAME"})
        if (kernel::SameAsciiText(name, reserved))
            return "@" + name;
    return name;
}
