#include "persistence/TDTDModel.h"

#include "kernel/ElementHandle.h"
#include "kernel/LoadingScope.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TextFileLines.h"

#include <string_view>

namespace {

constexpr kernel::PropInfo kDTDModelProperties[] = {
    kernel::Property<&TDTDModel::GetTemplateDTDFileName, &TDTDModel::SetTemplateDTDFileName>("TemplateDTDFileName"),
    kernel::Property<&TDTDModel::GetDTDFileName, &TDTDModel::SetDTDFileName>("DTDFileName"),
    kernel::Property<&TDTDModel::GetError, &TDTDModel::SetError>("Error").NotStored(),
    kernel::ReadOnly<&TDTDModel::GetDTDElements>("DTDElements"),
    kernel::Property<&TDTDModel::GetRootElement, &TDTDModel::SetRootElement>("RootElement"),
    kernel::ReadOnly<&TDTDModel::GetXsSimpleTypes>("xs_SimpleTypes"),
};

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// Reads declarations word by word.
class DeclarationScanner
{
public:
    explicit DeclarationScanner(std::string_view text) : m_text(text) {}

    void SkipBlanks()
    {
        while (m_at < m_text.size() && IsBlank(m_text[m_at]))
            ++m_at;
    }
    bool AtEnd() const { return m_at >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }
    bool StartsWith(std::string_view prefix) const { return m_text.substr(m_at).starts_with(prefix); }

    /// The next word, ended by a blank or one of `stops`.
    std::string_view Word(std::string_view stops = {})
    {
        SkipBlanks();
        const std::size_t start = m_at;
        while (m_at < m_text.size() && !IsBlank(m_text[m_at]) && stops.find(m_text[m_at]) == std::string_view::npos)
            ++m_at;
        return m_text.substr(start, m_at - start);
    }
    /// Passes over a parenthesised group (nested ones included).
    void SkipGroup()
    {
        int depth = 0;
        for (; m_at < m_text.size(); ++m_at)
        {
            if (m_text[m_at] == '(')
                ++depth;
            else if (m_text[m_at] == ')' && --depth <= 0)
            {
                ++m_at;
                return;
            }
        }
    }
    /// Passes over a quoted text.
    void SkipQuoted()
    {
        const char quote = Peek();
        if (quote != '"' && quote != '\'')
            return;
        const std::size_t close = m_text.find(quote, m_at + 1);
        m_at = close == std::string_view::npos ? m_text.size() : close + 1;
    }
    std::string_view Rest() const { return m_text.substr(std::min(m_at, m_text.size())); }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

/// The names of a content model ("(a, b*, (c | d)?)"), in order of appearance.
std::vector<std::string> ContentNames(std::string_view model)
{
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < model.size())
    {
        constexpr std::string_view separators = " \t\r\n()|,*+?";
        if (separators.find(model[i]) != std::string_view::npos)
        {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < model.size() && separators.find(model[i]) == std::string_view::npos)
            ++i;
        names.emplace_back(model.substr(start, i - start));
    }
    return names;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDTDModel, TOwnerEntity, kDTDModelProperties);

void TDTDModel::Destroy()
{
    if (TDTDElements* list = FindDTDElements())
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (TElement* entry = list->Get(i); entry && entry->Is<TDTDModelElement>())
                static_cast<TDTDModelElement*>(entry)->ReleaseLinks();
    TOwnerEntity::Destroy();
}

void TDTDModel::SetTemplateDTDFileName(const std::string& fileName)
{
    if (kernel::IsLoadingModel())
    {
        m_templateFileName = fileName;
        return;
    }
    m_templateFileName = kernel::GetAbsolutePath(fileName);
    m_lines.clear();
    const auto lines = kernel::ReadTextFileLines(m_templateFileName);
    if (!lines)
    {
        m_error = 1;
        ClearElements();
        return;
    }
    m_error = 0;
    ParseDTD(*lines);
}

void TDTDModel::SetDTDFileName(const std::string& fileName)
{
    m_dtdFileName = fileName;
    if (kernel::IsLoadingModel() || fileName.empty())
        return;
    kernel::WriteTextFileLines(kernel::GetAbsolutePath(fileName), m_lines);
}

TDTDElements* TDTDModel::FindDTDElements() const
{
    return FindElementClass<TDTDElements>();
}

TDTDElements* TDTDModel::GetDTDElements()
{
    if (TDTDElements* list = FindDTDElements())
        return list;
    auto* list = kernel::NewElement<TDTDElements>();
    AddElement(list);
    return list;
}

TDTDModelElement* TDTDModel::GetRootElement() const
{
    return static_cast<TDTDModelElement*>(kernel::ElementOfHandle(m_root, TDTDModelElement::StaticClass()));
}

void TDTDModel::SetRootElement(TDTDModelElement* element)
{
    m_root = kernel::HandleOf(element);
}

Txs_SimpleTypes* TDTDModel::GetXsSimpleTypes()
{
    if (auto* types = FindElementClass<Txs_SimpleTypes>())
        return types;
    auto* types = kernel::NewElement<Txs_SimpleTypes>();
    types->SetName("SimpleTypes");
    AddElement(types);
    return types;
}

TDTDModelElement* TDTDModel::GetCurrentElement() const
{
    return static_cast<TDTDModelElement*>(kernel::ElementOfHandle(m_current, TDTDModelElement::StaticClass()));
}

void TDTDModel::SetCurrentElement(TDTDModelElement* element)
{
    m_current = kernel::HandleOf(element);
}

void TDTDModel::ClearElements()
{
    if (TDTDElements* list = FindDTDElements())
    {
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (TElement* entry = list->Get(i); entry && entry->Is<TDTDModelElement>())
                static_cast<TDTDModelElement*>(entry)->ReleaseLinks();
        FreeElement(list);
    }
    if (auto* types = FindElementClass<Txs_SimpleTypes>())
        FreeElement(types);
    m_root = 0;
    m_current = 0;
}

TDTDModelElement* TDTDModel::FindElement(const std::string& name)
{
    if (TDTDModelElement* current = GetCurrentElement(); current && current->GetName() == name)
        return current;
    const TDTDElements* list = FindDTDElements();
    TDTDModelElement* found = list ? list->FindModel(name, false) : nullptr;
    m_current = kernel::HandleOf(found);
    return found;
}

TDTDModelElement* TDTDModel::FindOrCreateElement(const std::string& name)
{
    TDTDModelElement* found = FindElement(name);
    if (!found)
    {
        found = kernel::NewElement<TDTDModelElement>();
        found->SetName(name);
        GetDTDElements()->AddElement(found);
        m_current = kernel::HandleOf(found);
    }
    if (!GetRootElement())
        SetRootElement(found);
    return found;
}

Txs_Type* TDTDModel::FindOrCreateType(const std::string& name)
{
    TDTDElements* list = GetDTDElements();
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (TElement* entry = list->Get(i); entry && entry->Is<Txs_Type>() && entry->GetName() == name)
            return static_cast<Txs_Type*>(entry);
    auto* type = kernel::NewElement<Txs_Type>();
    type->SetName(name);
    list->AddElement(type);
    return type;
}

Txs_AttributeType* TDTDModel::SimpleType(const std::string& name)
{
    Txs_SimpleTypes* types = GetXsSimpleTypes();
    for (int i = 0; i < types->ElementsCount(); ++i)
        if (TElement* entry = types->Get(i); entry && entry->Is<Txs_AttributeType>() && entry->GetName() == name)
            return static_cast<Txs_AttributeType*>(entry);
    auto* type = kernel::NewElement<Txs_AttributeType>();
    type->SetName(name);
    types->AddElement(type);
    return type;
}

void TDTDModel::ParseDTD(const std::vector<std::string>& lines)
{
    ClearElements();
    m_lines = lines;
    std::string text;
    for (const std::string& line : lines)
    {
        text += line;
        text += '\n';
    }
    std::size_t at = 0;
    while ((at = text.find("<!", at)) != std::string::npos)
    {
        if (text.compare(at, 4, "<!--") == 0)
        {
            const std::size_t end = text.find("-->", at + 4);
            if (end == std::string::npos)
                break;
            at = end + 3;
            continue;
        }
        if (text.compare(at, 3, "<![") == 0)
        {
            // A conditional section: its declarations are read as if it were not there.
            at += 3;
            continue;
        }
        // The declaration runs to its ">" outside quoted texts; an unfinished one to the end of the text.
        std::size_t end = at + 2;
        char quote = 0;
        for (; end < text.size(); ++end)
        {
            const char c = text[end];
            if (quote)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }
        ParseDeclaration(text.substr(at + 2, end - at - 2));
        at = end;
    }
}

void TDTDModel::ParseDeclaration(const std::string& declaration)
{
    DeclarationScanner scan(declaration);
    const std::string_view keyword = scan.Word();
    if (keyword != "ELEMENT" && keyword != "ATTLIST")
        return;
    const std::string name(scan.Word("(>"));
    if (name.empty() || name.front() == '%')
        return;
    TDTDModelElement* element = FindOrCreateElement(name);
    if (keyword == "ELEMENT")
    {
        scan.SkipBlanks();
        if (scan.Peek() != '(')
            return;
        for (const std::string& childName : ContentNames(scan.Rest()))
        {
            if (childName.front() == '%')
                continue;
            TDTDModelElement* child = FindOrCreateElement(childName);
            TDTDElements* allowed = element->GetDTDElements();
            if (allowed->IndexOf(child) < 0)
                allowed->AddElement(child);
        }
        return;
    }
    // ATTLIST: name, type (a word, an enumerated group, or NOTATION and its group), default, for each attribute.
    for (;;)
    {
        const std::string attribute(scan.Word());
        if (attribute.empty())
            return;
        scan.SkipBlanks();
        if (scan.Peek() == '(')
            scan.SkipGroup();
        else if (scan.Word("(") == "NOTATION")
        {
            scan.SkipBlanks();
            scan.SkipGroup();
        }
        scan.SkipBlanks();
        if (scan.StartsWith("#FIXED"))
        {
            scan.Word();
            scan.SkipBlanks();
            scan.SkipQuoted();
        }
        else if (scan.Peek() == '#')
            scan.Word();
        else
            scan.SkipQuoted();
        Txs_Attributes* attributes = element->GetAttributes();
        if (!attributes->FindAttribute(attribute))
            attributes->AddAttribute(attribute, {});
    }
}
