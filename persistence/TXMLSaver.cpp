#include "persistence/TXMLSaver.h"

#include "kernel/NamedChild.h"
#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "persistence/TDTDModel.h"
#include "persistence/TXMLLoaderParser.h"
#include "persistence/TXMLNode.h"
#include "persistence/TXMLSaverOutput.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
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

/**
 * Why the tree below `root` cannot be written as XML in `codePage`: a name that is no XML name or that the code
 * page cannot carry (a character reference is no name), two attributes that the written names would make one,
 * or nesting deeper than common readers take. Empty when it can be written. The walk follows TXMLSave::WriteNode
 * (a node that holds itself further down is skipped) without recursion.
 */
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

std::string UnwritableReason(TXML_NodeElement* root, platform::CodePage codePage)
{
    const auto writable = [codePage](const std::string& name) {
        return persistence::IsXmlName(name) && platform::CanEncode(name, codePage);
    };
    struct Step
    {
        TXML_NodeElement* node;
        int depth;
        bool leaving;
    };
    std::vector<Step> steps{{root, 1, false}};
    // Only nodes with node children can hold themselves, so only they go on the path (most nodes are leaves).
    std::unordered_set<const TElement*> path;
    std::vector<std::string> written;
    while (!steps.empty())
    {
        const Step step = steps.back();
        steps.pop_back();
        if (step.leaving)
        {
            path.erase(step.node);
            continue;
        }
        if (HasNodeChildren(*step.node))
        {
            if (!path.insert(step.node).second)
                continue;
            steps.push_back({step.node, step.depth, true});
        }
        const std::string name = step.node->GetName();
        if (!writable(name))
            return "chybný název elementu \"" + name + "\"";
        if (step.depth > kMaxWrittenDepth)
            return "příliš hluboké vnoření elementů";
        if (const TStringListElement* attributes = step.node->FindAttributes())
        {
            written.clear();
            for (int i = 0; i < attributes->Count(); ++i)
            {
                std::string attribute = attributes->GetNameAtIndex(i);
                if (attribute.starts_with('@'))
                    attribute.erase(0, 1);
                if (attribute.empty())
                    continue;
                if (!writable(attribute))
                    return "chybný název atributu \"" + attribute + "\" elementu \"" + name + "\"";
                written.push_back(std::move(attribute));
            }
            std::sort(written.begin(), written.end());
            if (const auto twice = std::adjacent_find(written.begin(), written.end()); twice != written.end())
                return "atribut \"" + *twice + "\" elementu \"" + name + "\" je dvakrát";
        }
        for (int i = step.node->ElementsCount() - 1; i >= 0; --i)
            if (TElement* child = step.node->Get(i); child && child->Is<TXML_NodeElement>())
                steps.push_back({static_cast<TXML_NodeElement*>(child), step.depth + 1, false});
    }
    return {};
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
        platform::Notify().ShowInformation("xml input is not valid XML element!");
        return;
    }
    if (GetFileName().empty())
    {
        platform::Notify().ShowInformation("xml FileName err!: \"" + GetFileName() + "\"");
        return;
    }
    // A tree that would give a file no reader takes is refused before the file is touched.
    const auto* file = static_cast<const TXML_FileElement*>(input);
    std::string fault;
    if (!IsDeclaration(file->GetHeader()))
        fault = "chybná hlavička \"" + file->GetHeader() + "\"";
    else if (TXML_NodeElement* root = FirstNode(*file))
        fault = UnwritableReason(root, CodePageOfDeclaration(WritableDeclaration(file->GetHeader())));
    if (!fault.empty())
    {
        platform::Notify().ShowInformation("xml input is not valid XML element!\r\n" + fault);
        return;
    }
    m_path.clear();
    TXMLSaver::DoIt();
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
    const std::string name = node->GetName();
    std::string line = GetIndent() + "<" + name;
    if (const TStringListElement* attributes = node->FindAttributes())
        for (int i = 0; i < attributes->Count(); ++i)
        {
            std::string attribute = attributes->GetNameAtIndex(i);
            if (attribute.starts_with('@'))
                attribute.erase(0, 1);
            if (!attribute.empty())
                AppendAttribute(line, attribute, persistence::EscapeXml(attributes->GetString(i)));
        }
    const std::string& text = node->GetText();
    if (!hasChildren)
    {
        if (text.empty())
            line += "/>";
        else
        {
            line += '>';
            line += persistence::EscapeXmlContent(text);
            line += "</";
            line += name;
            line += '>';
        }
        WriteLine(line);
        return;
    }
    WriteLine(line + ">" + persistence::EscapeXmlContent(text));
    IncLevel();
    for (int i = 0; i < node->ElementsCount(); ++i)
        if (TElement* child = node->Get(i); child && child->Is<TXML_NodeElement>())
            WriteNode(static_cast<TXML_NodeElement*>(child));
    DecLevel();
    WriteLine(GetIndent() + "</" + name + ">");
    m_path.erase(node);
}
