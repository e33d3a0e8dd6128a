#include "persistence/TXMLSaver.h"

#include "kernel/ErrorSentence.h"
#include "kernel/NamedChild.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "persistence/TDTDModel.h"
#include "persistence/TXMLNode.h"
#include "persistence/XmlOutput.h"
#include "persistence/XmlParser.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

constexpr kernel::PropInfo kXMLSaverProperties[] = {
    kernel::Property<&TXMLSaver::GetRootElement, &TXMLSaver::SetRootElement>("RootElement"),
    kernel::Property<&TXMLSaver::GetDTD, &TXMLSaver::SetDTD>("DTD"),
    kernel::Property<&TXMLSaver::GetLevelSpaceString, &TXMLSaver::SetLevelSpaceString>("LevelSpaceString"),
    kernel::Property<&TXMLSaver::GetXSD, &TXMLSaver::SetXSD>("XSD"),
};

constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>";
constexpr const char* kLineEnd = "\r\n";

/// The character a "#" item without a number stands for.
constexpr char32_t kDefaultLevelCharacter = 20;

constexpr bool XmlCanCarry(char32_t c)
{
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
}

/// The declaration with its encoding made UTF-8 when the program cannot write the one it names.
std::string WritableDeclaration(const std::string& header)
{
    const std::string encoding = persistence::DeclaredEncoding(header);
    if (encoding.empty() || persistence::XmlCodePageOf(encoding))
        return header;
    return persistence::ReplaceDeclaredEncoding(header, "UTF-8");
}

/// The code page of the bytes that follow a declaration the writer puts first (see TXMLSaver::Put).
platform::CodePage CodePageOfDeclaration(const std::string& declaration)
{
    if (!declaration.starts_with("<?xml"))
        return platform::CodePage::Utf8;
    return persistence::XmlCodePageOf(persistence::DeclaredEncoding(declaration)).value_or(platform::CodePage::Utf8);
}

/// True for a header TXMLSave can put first: none, or one XML declaration.
bool IsDeclaration(const std::string& header)
{
    return header.empty() || (header.starts_with("<?xml") && header.find("?>") == header.size() - 2 &&
                              header.find_first_of("\r\n") == std::string::npos);
}

/// Nesting TXMLSave writes at most: what common XML readers take without being told otherwise (libxml2 stops past
/// 256), within what our own readers take, and far below what would exhaust the stack.
constexpr int kMaxWrittenDepth = 256;
static_assert(kMaxWrittenDepth <= persistence::XmlLimits{}.maxDepth);

/// Appends ` name="value"` to a start tag; the value is escaped already.
void AppendAttribute(std::string& line, const std::string& name, const std::string& escapedValue)
{
    line += ' ';
    line += name;
    line += "=\"";
    line += escapedValue;
    line += '"';
}

bool HasNodeChildren(const TXML_NodeElement& node)
{
    for (int i = 0; i < node.ElementsCount(); ++i)
        if (const TElement* child = node.Get(i); child && child->Is<TXML_NodeElement>())
            return true;
    return false;
}

/// A tree TXMLSave cannot write as XML, found while writing it; the file is not touched.
class Unwritable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// True for ASCII bytes that may stand in an XML name; `first` for its first character.
constexpr bool IsAsciiNameByte(unsigned char c, bool first)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
}

/// True when `name` can be written as a name in `codePage`: an XML name the code page carries (a character
/// reference is no name). Most names are plain ASCII, which every code page carries.
bool IsWritableName(std::string_view name, platform::CodePage codePage)
{
    bool ascii = !name.empty();
    for (std::size_t i = 0; ascii && i < name.size(); ++i)
        ascii = IsAsciiNameByte(static_cast<unsigned char>(name[i]), i == 0);
    return ascii || (persistence::IsXmlName(name) && platform::CanEncode(name, codePage));
}

/// The name an attribute entry is written under: without the "@" the reader put before ID, VALUE and NAME.
std::string_view WrittenAttributeName(const std::string& entry)
{
    std::string_view name = entry;
    if (name.starts_with('@'))
        name.remove_prefix(1);
    return name;
}

/// The name given twice among the first `count` of `names`; empty when none is. Most elements have a few
/// attributes, which are compared pairwise; many are sorted.
std::string RepeatedName(const std::vector<std::string>& names, std::size_t count)
{
    if (count <= 8)
    {
        for (std::size_t i = 1; i < count; ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (names[i] == names[j])
                    return names[i];
        return {};
    }
    std::vector<std::string_view> sorted(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count));
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    return twice == sorted.end() ? std::string() : std::string(*twice);
}

/// The first node child of the file element: the root TXMLSave writes.
TXML_NodeElement* FirstNode(const TXML_FileElement& file)
{
    for (int i = 0; i < file.ElementsCount(); ++i)
        if (TElement* child = file.Get(i); child && child->Is<TXML_NodeElement>())
            return static_cast<TXML_NodeElement*>(child);
    return nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TXMLSaver, TXMLTool, kXMLSaverProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXMLSave, TXMLSaver);

// --- TXMLSaver ---

TXMLSaver::TXMLSaver() = default;
TXMLSaver::~TXMLSaver() = default;

void TXMLSaver::OpenFile()
{
    if (GetFileName().empty())
        throw EFCreateError("Nelze vytvořit soubor " + GetFileName());
    m_output = std::make_unique<persistence::XmlOutput>(kernel::ResolveStoredPath(GetFileName()), GetFileName());
    m_level = 0;
    m_startOfFile = true;
}

void TXMLSaver::CloseFile()
{
    if (!m_output)
        return;
    // Whatever happens, the file is let go: a failed commit must not leave it open for the next run.
    const auto output = std::move(m_output);
    output->Commit();
}

void TXMLSaver::DoIt()
{
    TXMLTool::DoIt();
    SetError(xml_SaveOK);
    OpenFile();
    try
    {
        WriteHeader();
        WriteContent();
    }
    catch (...)
    {
        m_output.reset(); // the file that was there stays
        throw;
    }
    CloseFile();
}

void TXMLSaver::Put(const std::string& text)
{
    if (!m_output)
        throw EFCreateError("Soubor " + GetFileName() + " není otevřen");
    if (m_startOfFile)
    {
        // The bytes follow the declaration written first; a file without one is UTF-8, as XML reads it.
        m_startOfFile = false;
        platform::CodePage codePage = platform::CodePage::Utf8;
        if (text.starts_with("<?xml"))
        {
            const std::string encoding = persistence::DeclaredEncoding(text);
            if (const auto declared = persistence::XmlCodePageOf(encoding))
                codePage = *declared;
            else if (!encoding.empty())
                codePage = m_output->GetCodePage();
        }
        m_output->SetCodePage(codePage);
    }
    m_output->Write(text);
}

void TXMLSaver::WriteLine(const std::string& text)
{
    Put(text);
    m_output->Write(kLineEnd);
}

void TXMLSaver::WriteText(const std::string& text)
{
    Put(text);
    m_output->Flush();
}

std::string TXMLSaver::GetIndent() const
{
    std::string indent;
    for (std::int32_t i = 0; i < m_level; ++i)
        indent += m_indentUnit;
    return indent;
}

void TXMLSaver::SetLevelSpaceString(const std::string& text)
{
    m_levelSpaceString = text;
    m_indentUnit.clear();
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view item = std::string_view(text).substr(start, end - start);
        if (item.starts_with('#'))
        {
            const std::string_view digits = item.substr(1);
            char32_t code = kDefaultLevelCharacter;
            if (!digits.empty() && digits.size() <= 7 &&
                std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                code = static_cast<char32_t>(std::stoul(std::string(digits)));
            if (XmlCanCarry(code))
                platform::AppendUtf8(m_indentUnit, code);
        }
        else
            m_indentUnit.append(item.size(), ' ');
        start = end + 1;
    }
}

TDTDModel* TXMLSaver::GetDTD()
{
    if (auto* model = FindElementClass<TDTDModel>())
        return model;
    auto* model = kernel::NewElement<TDTDModel>();
    AddElement(model);
    return model;
}

void TXMLSaver::SetDTD(TDTDModel* model)
{
    kernel::ReplaceClassChild(*this, model);
}

void TXMLSaver::WriteHeader()
{
    WriteLine(kHeader);
}

void TXMLSaver::WriteContent()
{
    if (!persistence::IsXmlName(m_rootElement))
    {
        SetError(xml_NoRootElement);
        return;
    }
    WriteLine("<" + m_rootElement + "/>");
}

void TXMLSaver::WriteStartTag(TDTDModelElement* element)
{
    if (!element)
        return;
    std::string line = GetIndent() + "<" + element->GetName();
    if (!element->GetNoAttributes())
    {
        Txs_Attributes* attributes = element->GetAttributes();
        for (int i = 0; i < attributes->ElementsCount(); ++i)
            if (const Txs_Attribute* attribute = attributes->GetAttribute(i))
                AppendAttribute(line, attribute->GetName(), EscapeText(attribute->GetValue()));
    }
    if (element->GetEmpty())
        line += "/>";
    else
    {
        line += ">";
        IncLevel();
    }
    WriteLine(line);
}

void TXMLSaver::WriteEndTag(TDTDModelElement* element)
{
    if (!element || element->GetEmpty())
        return;
    DecLevel();
    WriteLine(GetIndent() + "</" + element->GetName() + ">");
}

void TXMLSaver::WriteRootStart()
{
    TDTDModelElement* current = GetDTD()->GetCurrentElement();
    if (!current)
    {
        SetError(xml_NoCurrentElement);
        return;
    }
    WriteStartTag(current);
}

void TXMLSaver::WriteRootEnd()
{
    if (TDTDModelElement* current = GetDTD()->GetCurrentElement())
        WriteEndTag(current);
}

// --- TXMLSave ---

void TXMLSave::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TXML_FileElement>())
    {
        SetError(xml_NotWritten);
        platform::Notify().ShowInformation("xml input is not valid XML element!");
        return;
    }
    if (GetFileName().empty())
    {
        SetError(xml_NotWritten);
        platform::Notify().ShowInformation("xml FileName err!: \"" + GetFileName() + "\"");
        return;
    }
    const auto* file = static_cast<const TXML_FileElement*>(input);
    if (!IsDeclaration(file->GetHeader()))
    {
        SetError(xml_NotWritten);
        platform::Notify().ShowInformation("xml input is not valid XML element!\r\nchybná hlavička \"" +
                                           file->GetHeader() + "\"");
        return;
    }
    m_path.clear();
    m_depth = 0;
    m_codePage = CodePageOfDeclaration(WritableDeclaration(file->GetHeader()));
    try
    {
        TXMLSaver::DoIt();
    }
    catch (const Unwritable& fault)
    {
        // A tree that would give a file no reader takes: the file that was there stays.
        m_path.clear();
        SetError(xml_NotWritten);
        platform::Notify().ShowInformation(std::string("xml input is not valid XML element!\r\n") +
                                           kernel::SayError(fault));
    }
}

void TXMLSave::WriteHeader()
{
    WriteLine(WritableDeclaration(static_cast<TXML_FileElement*>(GetInput())->GetHeader()));
}

void TXMLSave::WriteContent()
{
    SetLevel(-1);
    SetLevelSpaceString("**");
    if (TXML_NodeElement* root = FirstNode(*static_cast<const TXML_FileElement*>(GetInput())))
        WriteNode(root);
}

void TXMLSave::WriteNode(TXML_NodeElement* node)
{
    if (!node)
        return;
    const bool hasChildren = HasNodeChildren(*node);
    // A node holding itself (through its children) is written once; a leaf cannot hold itself.
    if (hasChildren && !m_path.insert(node).second)
        return;
    const std::string& name = node->GetName();
    if (!IsWritableName(name, m_codePage))
        throw Unwritable("chybný název elementu \"" + name + "\"");
    if (++m_depth > kMaxWrittenDepth)
        throw Unwritable("příliš hluboké vnoření elementů");
    std::string line;
    line.reserve(128);
    for (std::int32_t level = 0; level < GetLevel(); ++level)
        line += GetIndentUnit();
    line += '<';
    line += name;
    if (const TStringListElement* attributes = node->FindAttributes())
    {
        std::size_t count = 0;
        for (int i = 0; i < attributes->Count(); ++i)
        {
            const std::string entry = attributes->GetNameAtIndex(i);
            const std::string_view attribute = WrittenAttributeName(entry);
            if (attribute.empty())
                continue;
            if (!IsWritableName(attribute, m_codePage))
                throw Unwritable("chybný název atributu \"" + std::string(attribute) + "\" elementu \"" + name + "\"");
            if (count == m_attributeNames.size())
                m_attributeNames.emplace_back();
            m_attributeNames[count++].assign(attribute);
            line += ' ';
            line += attribute;
            line += "=\"";
            if (const TStringElement* item = attributes->GetSElems(i))
                persistence::AppendEscapedXml(line, item->GetValue());
            line += '"';
        }
        if (const std::string twice = RepeatedName(m_attributeNames, count); !twice.empty())
            throw Unwritable("atribut \"" + twice + "\" elementu \"" + name + "\" je dvakrát");
    }
    const std::string& text = node->GetText();
    if (!hasChildren)
    {
        if (text.empty())
            line += "/>";
        else
        {
            line += '>';
            persistence::AppendEscapedXmlContent(line, text);
            line += "</";
            line += name;
            line += '>';
        }
        WriteLine(line);
        --m_depth;
        return;
    }
    line += '>';
    persistence::AppendEscapedXmlContent(line, text);
    WriteLine(line);
    IncLevel();
    for (int i = 0; i < node->ElementsCount(); ++i)
        if (TElement* child = node->Get(i); child && child->Is<TXML_NodeElement>())
            WriteNode(static_cast<TXML_NodeElement*>(child));
    DecLevel();
    WriteLine(GetIndent() + "</" + name + ">");
    m_path.erase(node);
    --m_depth;
}
