#include "persistence/TDTDModel.h"

#include "kernel/LoadingScope.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TextFileLines.h"
#include "platform/ErrorKind.h"
#include "platform/FileSystem.h"

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr kernel::PropInfo kDTDModelProperties[] = {
    kernel::Property<&TDTDModel::GetTemplateDTDFileName, &TDTDModel::SetTemplateDTDFileName>("TemplateDTDFileName"),
    kernel::Property<&TDTDModel::GetDTDFileName, &TDTDModel::SetDTDFileName>("DTDFileName"),
    kernel::Property<&TDTDModel::GetError, &TDTDModel::SetError>("Error").NotStored(),
    kernel::ReadOnly<&TDTDModel::GetDTDElements>("DTDElements"),
    kernel::Property<&TDTDModel::GetRootElement, &TDTDModel::SetRootElement>("RootElement"),
    kernel::ReadOnly<&TDTDModel::GetXsSimpleTypes>("xs_SimpleTypes"),
};

/// Lists of allowed children or attributes up to this long are searched in place while a model is built: nearly
/// all are this short, and an index for each would cost more to fill and free than the scans it saves.
constexpr int kScannedListSize = 16;

/// Holders above which an element model is freed on its own before the model breaks the links between the rest.
constexpr int kManyHolders = 16;

/// A class of bytes tested by one look-up: searching a list of them for every byte of a large DTD costs more than
/// the rest of the scan.
class ByteClass
{
public:
    constexpr explicit ByteClass(std::string_view bytes)
    {
        for (const char c : bytes)
            m_member[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool Has(char c) const { return m_member[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> m_member{};
};

constexpr ByteClass kBlanks(" \t\r\n");
/// What ends a word besides blanks: an element name before its content model or the declaration's end, an
/// attribute type before its enumerated group.
constexpr ByteClass kNameEnds(" \t\r\n(>");
constexpr ByteClass kTypeEnds(" \t\r\n(");
/// What stands between the names of a content model.
constexpr ByteClass kContentSeparators(" \t\r\n()|,*+?");

/// Reads declarations word by word.
class DeclarationScanner
{
public:
    explicit DeclarationScanner(std::string_view text) : m_text(text) {}

    void SkipBlanks()
    {
        while (m_at < m_text.size() && kBlanks.Has(m_text[m_at]))
            ++m_at;
    }
    bool AtEnd() const { return m_at >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }
    bool StartsWith(std::string_view prefix) const { return m_text.substr(m_at).starts_with(prefix); }

    /// The next word, ended by a byte of `ends` (blanks and maybe more).
    std::string_view Word(const ByteClass& ends = kBlanks)
    {
        SkipBlanks();
        const std::size_t start = m_at;
        while (m_at < m_text.size() && !ends.Has(m_text[m_at]))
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
        if (kContentSeparators.Has(model[i]))
        {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < model.size() && !kContentSeparators.Has(model[i]))
            ++i;
        names.emplace_back(model.substr(start, i - start));
    }
    return names;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDTDModel, TOwnerEntity, kDTDModelProperties);

struct TDTDModel::BuildIndex
{
    std::unordered_map<std::string, TDTDModelElement*> elements; ///< plain element models, the first of each name
    std::unordered_map<std::string, Txs_Type*> types;
    std::unordered_map<std::string, Txs_AttributeType*> simpleTypes;
    /// The entries of the lists of allowed children and of attributes that have grown long, indexed when they
    /// pass kScannedListSize.
    std::unordered_map<const TEntity*, std::unordered_set<const TElement*>> allowed;
    std::unordered_map<const TEntity*, std::unordered_set<std::string>> attributes;
};

TDTDModel::BuildScope::BuildScope(TDTDModel& model) : m_model(model)
{
    if (model.m_build)
        return;
    m_index = std::make_unique<BuildIndex>();
    if (const TDTDElements* list = model.FindDTDElements())
        for (int i = 0; i < list->ElementsCount(); ++i)
        {
            TElement* entry = list->Get(i);
            if (!entry)
                continue;
            if (entry->Is<Txs_Type>())
                m_index->types.emplace(entry->GetName(), static_cast<Txs_Type*>(entry));
            else if (entry->Is<TDTDModelElement>())
                m_index->elements.emplace(entry->GetName(), static_cast<TDTDModelElement*>(entry));
        }
    if (const auto* types = model.FindElementClass<Txs_SimpleTypes>())
        for (int i = 0; i < types->ElementsCount(); ++i)
            if (TElement* entry = types->Get(i); entry && entry->Is<Txs_AttributeType>())
                m_index->simpleTypes.emplace(entry->GetName(), static_cast<Txs_AttributeType*>(entry));
    model.m_build = m_index.get();
}

TDTDModel::BuildScope::~BuildScope()
{
    if (m_index)
        m_model.m_build = nullptr;
}

void TDTDModel::Destroy()
{
    FreeModels();
    TOwnerEntity::Destroy();
}

void TDTDModel::FreeModels()
{
    TDTDElements* list = FindDTDElements();
    if (!list)
        return;
    // Element models hold one another as allowed children and types, in cycles too, so the links are broken
    // before the list goes. An owner record is searched and shifted for each holder that lets go, which costs
    // quadratic time for a model held in many places (#PCDATA is allowed in every element with text): such a model
    // is freed first and whole, leaving all its holders in one pass. Freeing it frees no other model (all are
    // still in the list), but handles keep the walk safe.
    std::vector<kernel::Ref<TElement>> heavilyHeld;
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (TElement* entry = list->Get(i);
            entry && entry->Is<TDTDModelElement>() && entry->GetOwnersCount() > kManyHolders)
            heavilyHeld.emplace_back(entry);
    for (const kernel::Ref<TElement>& held : heavilyHeld)
        if (TElement* model = held.Get())
            kernel::Free(model);
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (TElement* entry = list->Get(i); entry && entry->Is<TDTDModelElement>())
            static_cast<TDTDModelElement*>(entry)->ReleaseLinks();
    FreeElement(list);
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
    m_utf8Lines = false;
    m_byteOrderMark = false;
    const std::optional<std::string> bytes = kernel::ReadFileBytes(m_templateFileName);
    if (!bytes)
    {
        m_error = 1;
        ClearElements();
        return;
    }
    m_error = 0;
    ParseDTD(kernel::SplitTextLines(kernel::DecodeTextFileBytes(*bytes)));
    // Read by the rule of the program's text files (a byte-order mark or valid UTF-8 is UTF-8, anything else
    // Windows-1250); written back the same way, since the DTD's own text declaration names that encoding.
    m_byteOrderMark = bytes->starts_with(kernel::kUtf8ByteOrderMark);
    m_utf8Lines = m_byteOrderMark || kernel::IsValidUtf8(*bytes);
}

void TDTDModel::SetDTDFileName(const std::string& fileName)
{
    m_dtdFileName = fileName;
    if (kernel::IsLoadingModel() || fileName.empty())
        return;
    if (!m_utf8Lines)
    {
        kernel::WriteTextFileLines(kernel::GetAbsolutePath(fileName), m_lines);
        return;
    }
    std::string bytes = m_byteOrderMark ? std::string(kernel::kUtf8ByteOrderMark) : std::string();
    for (const std::string& line : m_lines)
    {
        bytes += line;
        bytes += "\r\n";
    }
    const std::string path = kernel::ResolveStoredPath(kernel::GetAbsolutePath(fileName));
    if (const std::error_code error = platform::WriteFileAtomically(path, bytes))
        throw platform::Named<EFCreateError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                             path, "Nelze vytvořit soubor " + path + " (" + error.message() + ")");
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
    return m_root.Get();
}

void TDTDModel::SetRootElement(TDTDModelElement* element)
{
    m_root = element;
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
    return m_current.Get();
}

void TDTDModel::SetCurrentElement(TDTDModelElement* element)
{
    m_current = element;
}

void TDTDModel::ClearElements()
{
    FreeModels();
    if (auto* types = FindElementClass<Txs_SimpleTypes>())
        FreeElement(types);
    m_root.Reset();
    m_current.Reset();
    if (m_build)
        *m_build = BuildIndex{}; // what it held is gone
}

TDTDModelElement* TDTDModel::FindElement(const std::string& name)
{
    if (TDTDModelElement* current = GetCurrentElement(); current && current->GetName() == name)
        return current;
    TDTDModelElement* found = nullptr;
    if (m_build)
    {
        const auto known = m_build->elements.find(name);
        found = known == m_build->elements.end() ? nullptr : known->second;
    }
    else if (const TDTDElements* list = FindDTDElements())
        found = list->FindModel(name, false);
    m_current = found;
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
        m_current = found;
        if (m_build)
            m_build->elements.emplace(name, found);
    }
    if (!GetRootElement())
        SetRootElement(found);
    return found;
}

Txs_Type* TDTDModel::FindOrCreateType(const std::string& name)
{
    TDTDElements* list = GetDTDElements();
    if (m_build)
    {
        if (const auto known = m_build->types.find(name); known != m_build->types.end())
            return known->second;
    }
    else
        for (int i = 0; i < list->ElementsCount(); ++i)
            if (TElement* entry = list->Get(i); entry && entry->Is<Txs_Type>() && entry->GetName() == name)
                return static_cast<Txs_Type*>(entry);
    auto* type = kernel::NewElement<Txs_Type>();
    type->SetName(name);
    list->AddElement(type);
    if (m_build)
        m_build->types.emplace(name, type);
    return type;
}

Txs_AttributeType* TDTDModel::SimpleType(const std::string& name)
{
    Txs_SimpleTypes* types = GetXsSimpleTypes();
    if (m_build)
    {
        if (const auto known = m_build->simpleTypes.find(name); known != m_build->simpleTypes.end())
            return known->second;
    }
    else
        for (int i = 0; i < types->ElementsCount(); ++i)
            if (TElement* entry = types->Get(i); entry && entry->Is<Txs_AttributeType>() && entry->GetName() == name)
                return static_cast<Txs_AttributeType*>(entry);
    auto* type = kernel::NewElement<Txs_AttributeType>();
    type->SetName(name);
    types->AddElement(type);
    if (m_build)
        m_build->simpleTypes.emplace(name, type);
    return type;
}

void TDTDModel::AllowChild(TDTDModelElement& element, TDTDModelElement* child)
{
    if (!child)
        return;
    TDTDElements* allowed = element.GetDTDElements();
    if (!m_build || allowed->ElementsCount() < kScannedListSize)
    {
        if (allowed->IndexOf(child) < 0)
            allowed->AddElement(child);
        return;
    }
    auto [index, fresh] = m_build->allowed.try_emplace(allowed);
    if (fresh)
        for (int i = 0; i < allowed->ElementsCount(); ++i)
            index->second.insert(allowed->Get(i));
    if (index->second.insert(child).second)
        allowed->AddElement(child);
}

void TDTDModel::DeclareAttribute(TDTDModelElement& element, const std::string& name)
{
    Txs_Attributes* attributes = element.GetAttributes();
    if (!m_build || attributes->ElementsCount() < kScannedListSize)
    {
        if (!attributes->FindAttribute(name))
            attributes->AddAttribute(name, {});
        return;
    }
    auto [index, fresh] = m_build->attributes.try_emplace(attributes);
    if (fresh)
        for (int i = 0; i < attributes->ElementsCount(); ++i)
            if (const Txs_Attribute* attribute = attributes->GetAttribute(i))
                index->second.insert(attribute->GetName());
    if (index->second.insert(name).second)
        attributes->AddAttribute(name, {});
}

void TDTDModel::ParseDTD(std::vector<std::string> lines)
{
    ClearElements();
    m_lines = std::move(lines);
    const BuildScope building(*this);
    std::size_t length = 0;
    for (const std::string& line : m_lines)
        length += line.size() + 1;
    std::string text;
    text.reserve(length);
    for (const std::string& line : m_lines)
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
        // The declaration runs to its ">" outside quoted texts. An unfinished one ends where the next markup begins
        // ("<" outside quotes; in ELEMENT and ATTLIST, where no literal may hold "<", anywhere), so it does not
        // swallow the declarations after it; the last one ends with the text.
        const bool literalsWithoutMarkup =
            text.compare(at + 2, 7, "ELEMENT") == 0 || text.compare(at + 2, 7, "ATTLIST") == 0;
        std::size_t end = at + 2;
        char quote = 0;
        for (; end < text.size(); ++end)
        {
            const char c = text[end];
            if (c == '<' && (!quote || literalsWithoutMarkup))
                break;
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
    const std::string name(scan.Word(kNameEnds));
    if (name.empty() || name.front() == '%')
        return;
    TDTDModelElement* element = FindOrCreateElement(name);
    if (keyword == "ELEMENT")
    {
        scan.SkipBlanks();
        if (scan.Peek() != '(')
            return;
        for (const std::string& childName : ContentNames(scan.Rest()))
            if (childName.front() != '%')
                AllowChild(*element, FindOrCreateElement(childName));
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
        else if (scan.Word(kTypeEnds) == "NOTATION")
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
        DeclareAttribute(*element, attribute);
    }
}
