#include "persistence/TMevraXMLSaver.h"

#include "kernel/ErrorSentence.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "kernel/TextFileLines.h"
#include "persistence/ObjectStreamFormat.h"
#include "persistence/TXMLTool.h"
#include "persistence/XmlOutput.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <string>
#include <variant>

namespace {

/// The first two published properties (ID and Name) travel in the start line.
constexpr int kFirstPropertyLine = 2;
/// Element values go this many levels deeper than their holder.
constexpr std::int32_t kValueDepth = 3;

/// Kinds that have a text form a reader can take back.
constexpr bool IsWrittenKind(kernel::TypeKind kind)
{
    switch (kind)
    {
    case kernel::tkInteger:
    case kernel::tkChar:
    case kernel::tkEnumeration:
    case kernel::tkFloat:
    case kernel::tkString:
    case kernel::tkSet:
    case kernel::tkClass:
    case kernel::tkLString:
        return true;
    default:
        return false;
    }
}

/// Puts the walk depth back however the nested walk ends.
class DepthStep
{
public:
    DepthStep(TRecursor& walker, std::int32_t step) : m_walker(walker), m_level(walker.GetLevel())
    {
        m_walker.SetLevel(m_level + step);
    }
    ~DepthStep() { m_walker.SetLevel(m_level); }
    DepthStep(const DepthStep&) = delete;
    DepthStep& operator=(const DepthStep&) = delete;

private:
    TRecursor& m_walker;
    std::int32_t m_level;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraXMLSaver, TMevraSaver);

TMevraXMLSaver::TMevraXMLSaver() = default;
TMevraXMLSaver::~TMevraXMLSaver() = default;

void TMevraXMLSaver::DoIt()
{
    SetError(mxml_SaveOK);
    m_shortcut = false;
    m_failedAt = -1;
    try
    {
        if (GetFileName().empty())
            throw EFCreateError("Nelze vytvořit soubor " + GetFileName());
        m_output = std::make_unique<persistence::XmlOutput>(kernel::ResolveStoredPath(GetFileName()), GetFileName(),
                                                            platform::CodePage::Windows1250);
        TMevraSaver::DoIt();
        m_output->Commit();
    }
    catch (const std::exception& error)
    {
        SetError(mxml_SaveFailed);
        platform::Notify().ShowError("CHYBA při ukládání do \"" + GetFileName() + "\"\r\n" +
                                     std::to_string(m_failedAt) + "\r\n" + kernel::SayError(error));
    }
    m_output.reset(); // after a failure the file that was there stays
}

std::string TMevraXMLSaver::Indent() const
{
    return std::string(static_cast<std::size_t>(std::max<std::int32_t>(GetLevel() + 1, 0)), ' ');
}

void TMevraXMLSaver::WriteLine(const std::string& text)
{
    try
    {
        m_output->Write(text);
        m_output->Write("\r\n");
    }
    catch (const std::exception&)
    {
        // The walk forgets its current element on the way out, so the message's identifier is taken here.
        if (const TElement* current = GetCurrentElement(); current && m_failedAt < 0)
            m_failedAt = current->GetID();
        throw;
    }
}

bool TMevraXMLSaver::QProcessBefore(TElement* element)
{
    m_shortcut = false;
    const std::int32_t written = WrittenIdentifier(element);
    if (written < 0)
        return true;
    WriteLine(Indent() + "<?SHORTCUT " + std::to_string(written) + " ?>");
    m_shortcut = true;
    return false;
}

bool TMevraXMLSaver::QGoInside(TElement* element)
{
    return !m_shortcut && TMevraSaver::QGoInside(element);
}

bool TMevraXMLSaver::QProcessAfter(TElement* element)
{
    if (m_shortcut)
    {
        m_shortcut = false;
        return false;
    }
    if (element && element->Is<TEntity>())
        WriteLine(Indent() + "</" + element->ClassName() + ">");
    return false;
}

void TMevraXMLSaver::WriteHeader()
{
}

void TMevraXMLSaver::WriteClassRecord()
{
}

void TMevraXMLSaver::WriteElementHead()
{
    TElement* element = GetCurrentElement();
    const std::string className = element->ClassName();
    std::string line = Indent() + "<" + className + " ID=\"" + std::to_string(element->GetID()) + "\"";
    const std::string name = element->GetName();
    if (name != className)
        line += " NAME='" + persistence::EscapeXml(name) + "'";
    WriteLine(line);
}

void TMevraXMLSaver::WritePropertyValues()
{
    TElement* element = GetCurrentElement();
    const std::string indent = Indent() + "  ";
    const kernel::PropertyList& properties = kernel::PropertiesOf(element->ClassType());
    for (int i = kFirstPropertyLine; i < properties.Count(); ++i)
    {
        const kernel::PropInfo& info = *properties.At(i);
        if (!IsWrittenKind(info.kind) || !info.CanRead() || !info.CanWrite())
            continue;
        try
        {
            if (!kernel::IsStoredProp(*element, info))
                continue;
            // Read first so that a getter that fails is reported, not written as an error text.
            const kernel::PropValue value = kernel::ReadValue(*element, info);
            if (info.kind == kernel::tkClass)
            {
                const auto* target = std::get_if<TElement*>(&value);
                if (target && *target)
                    WriteElementProperty(*element, info, *target);
                continue;
            }
            const auto* ordinal = std::get_if<std::int64_t>(&value);
            const bool noCharacter = info.kind == kernel::tkChar && ordinal && *ordinal == 0;
            const std::string text = noCharacter ? std::string() : FillWithData(element, &info);
            WriteLine(indent + info.name + "=\"" + persistence::EscapeXml(text) + "\"");
        }
        catch (const EFCreateError&)
        {
            throw;
        }
        catch (const std::exception& error)
        {
            // A file without the value would read back as a model that lost it: the save fails whole, and the
            // file that was there stays.
            if (m_failedAt < 0)
                m_failedAt = element->GetID();
            throw platform::Exception(std::string("Vlastnost ") + info.name + " prvku " +
                                      std::to_string(element->GetID()) + " nelze přečíst: " + kernel::SayError(error));
        }
    }
    WriteLine(Indent() + (element->Is<TEntity>() ? ">" : "/>"));
}

void TMevraXMLSaver::WriteElementProperty(TElement& holder, const kernel::PropInfo& info, TElement* value)
{
    // A chain of references to elements outside the tree nests one walk in another; past the stream's bound the
    // reference is left out rather than the stack risked.
    if (GetNesting() >= persistence::kMaxNesting)
    {
        PostTextMsg(tm_Protocol, holder.ClassName() + " property \"" + info.name + "\" nested too deep");
        return;
    }
    const std::string indent = Indent() + "  ";
    WriteLine(indent + "<!-- Element property " + info.name + " -->");
    WriteLine(indent + info.name + "=");
    DepthStep deeper(*this, kValueDepth);
    // An element written before is only named; a nested walk is for elements met here first.
    if (WrittenIdentifier(value) >= 0)
    {
        QProcessBefore(value);
        m_shortcut = false;
        return;
    }
    WriteNested(value);
}

void TMevraXMLSaver::WriteStringValue(const std::string& value)
{
    if (m_output)
        m_output->Write(value);
}
