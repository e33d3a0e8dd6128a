#include "persistence/TXMLSaver.h"

#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "persistence/TDTDModel.h"
#include "persistence/TXMLNode.h"
#include "persistence/TXMLSaverOutput.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>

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
    std::string out = header;
    const auto at = out.find(encoding, out.find("encoding"));
    out.replace(at, encoding.size(), "UTF-8");
    return out;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TXMLSaver, TXMLTool, kXMLSaverProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXMLSave, TXMLSaver);

// --- TXMLSaver ---

TXMLSaver::TXMLSaver() = default;
TXMLSaver::~TXMLSaver() = default;

void TXMLSaver::OpenFile()
{
    const std::string path = kernel::ResolveStoredPath(GetFileName());
    auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (GetFileName().empty() || !*file)
        throw EFCreateError("Nelze vytvořit soubor " + GetFileName());
    m_output = std::make_unique<persistence::XmlOutput>(*file, GetFileName());
    m_file = std::move(file);
    m_level = 0;
    m_startOfFile = true;
}

void TXMLSaver::CloseFile()
{
    if (!m_file)
        return;
    // Whatever happens, the file is let go: a failed close must not leave it open for the next run.
    auto file = std::move(m_file);
    auto output = std::move(m_output);
    output->Flush();
    file->close();
    if (!*file)
        throw EFCreateError("Nelze zapisovat do souboru " + GetFileName());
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
        m_output.reset();
        m_file.reset();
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
    TDTDModel* current = FindElementClass<TDTDModel>();
    if (current == model)
        return;
    if (current)
        FreeElement(current);
    if (model)
        AddElement(model);
}

void TXMLSaver::WriteHeader()
{
    WriteLine(kHeader);
}

void TXMLSaver::WriteContent()
{
    if (m_rootElement.empty())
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
                line += " " + attribute->GetName() + "=\"" + EscapeText(attribute->GetValue()) + "\"";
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
    const auto* file = static_cast<const TXML_FileElement*>(GetInput());
    for (int i = 0; i < file->ElementsCount(); ++i)
        if (TElement* child = file->Get(i); child && child->Is<TXML_NodeElement>())
        {
            WriteNode(static_cast<TXML_NodeElement*>(child));
            return;
        }
}

void TXMLSave::WriteNode(TXML_NodeElement* node)
{
    if (!node || !m_path.insert(node).second)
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
                line += " " + attribute + "=\"" + persistence::EscapeXml(attributes->GetString(i)) + "\"";
        }
    bool hasChildren = false;
    for (int i = 0; i < node->ElementsCount() && !hasChildren; ++i)
        hasChildren = node->Get(i) && node->Get(i)->Is<TXML_NodeElement>();
    const std::string& text = node->GetText();
    if (!hasChildren)
    {
        line += text.empty() ? "/>" : ">" + persistence::EscapeXmlContent(text) + "</" + name + ">";
        WriteLine(line);
        m_path.erase(node);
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
