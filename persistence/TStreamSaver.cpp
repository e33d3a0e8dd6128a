#include "persistence/TStreamSaver.h"

#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TextFileLines.h"
#include "persistence/ObjectStreamFormat.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <utility>

QUORDA_DEFINE_ELEMENT_CLASS(TStreamSaver, TMevraSaver);
QUORDA_DEFINE_ELEMENT_CLASS(TSave, TStreamSaver);

void TStreamSaver::DoIt()
{
    m_buffer.str(std::string());
    m_buffer.clear();
    m_later.clear();
    m_writer = std::make_unique<platform::ComponentWriter>(m_buffer, platform::CodePage::Windows1250);
    std::string bytes;
    try
    {
        TMevraSaver::DoIt();
        m_writer->WriteListEnd();
        bytes = FinishedBytes();
    }
    catch (...)
    {
        m_writer.reset();
        m_buffer.str(std::string());
        m_later.clear();
        ClearNumbering();
        throw;
    }
    m_writer.reset();
    m_buffer.str(std::string());
    m_later.clear();
    ClearNumbering();
    const std::string path = kernel::ResolveStoredPath(GetFileName());
    if (const std::error_code error = platform::WriteFileAtomically(path, bytes))
        throw EFCreateError("Nelze vytvořit soubor " + path + " (" + error.message() + ")");
}

std::string TStreamSaver::FinishedBytes() const
{
    const std::string_view data = m_buffer.view();
    if (m_later.empty())
        return std::string(data);
    std::ostringstream out;
    platform::ComponentWriter writer(out, platform::CodePage::Windows1250);
    std::size_t done = 0;
    for (const LaterReference& later : m_later)
    {
        const auto at = static_cast<std::size_t>(later.position);
        out.write(data.data() + done, static_cast<std::streamsize>(at - done));
        done = at;
        // An element that never got its record (a subtree the walk was told to leave out) is written as none.
        const std::int32_t id = IdentifierOfPending(later.pendingNumber);
        writer.WriteInteger(id >= 0 ? id : persistence::kNilReference);
    }
    out.write(data.data() + done, static_cast<std::streamsize>(data.size() - done));
    return std::move(out).str();
}

void TStreamSaver::WriteText(const std::string& text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii || platform::CanEncode(text, platform::CodePage::Windows1250))
        m_writer->WriteString(text);
    else
        m_writer->WriteUtf8String(text);
}

void TStreamSaver::WriteHeader()
{
    m_writer->WriteSignature(persistence::kMevraSignature);
    WriteText(persistence::kApplicationTag);
    WriteText(persistence::kVersionText);
    WriteText(GetComment());
    m_writer->WriteListBegin();
}

void TStreamSaver::WriteClassRecord()
{
    const kernel::ElementClass* cls = GetCurrentClass()->GetElementClass();
    m_writer->WriteInteger(persistence::kClassRecordMark);
    WriteText(cls->name);
    m_writer->WriteInteger(GetCurrentClassNumber());
    m_writer->WriteListBegin();
    for (const kernel::PropInfo* info : kernel::PropertiesOf(*cls).All())
    {
        WriteText(info->name);
        m_writer->WriteInteger(info->kind);
    }
    m_writer->WriteListEnd();
}

void TStreamSaver::WriteElementHead()
{
    m_writer->WriteInteger(GetCurrentClassNumber());
    m_writer->WriteInteger(GetCurrentElement()->GetID());
}

void TStreamSaver::WritePropertyValues()
{
    m_writer->WriteListBegin();
    TMevraSaver::WritePropertyValues();
    m_writer->WriteListEnd();
}

void TStreamSaver::WriteChildren(bool hasChildren)
{
    if (!hasChildren)
    {
        m_writer->WriteInteger(persistence::kNoChildren);
        return;
    }
    m_writer->WriteInteger(persistence::kHasChildren);
    m_writer->WriteListBegin();
    const auto& entity = dynamic_cast<const TEntity&>(*GetCurrentElement());
    for (int i = 0; i < entity.ElementsCount(); ++i)
    {
        const TElement* child = entity.Get(i);
        if (!child)
            continue;
        std::int32_t id = WrittenIdentifier(child);
        if (id < 0)
        {
            // A child the walk did not write (NotInside, or an entity that holds its own ancestor): listed with a
            // negative number, which readers skip, and reported.
            id = child->GetID() < 0 ? child->GetID() : persistence::kNilReference;
            PostTextMsg(tm_Protocol, child->GetName() + ": " + std::to_string(id) + "\r");
        }
        m_writer->WriteInteger(id);
    }
    m_writer->WriteListEnd();
}

void TStreamSaver::WriteIntegerValue(std::int32_t value)
{
    m_writer->WriteInteger(GetPropertyIndex());
    m_writer->WriteInteger(value);
}

void TStreamSaver::WriteCharValue(char32_t value)
{
    m_writer->WriteInteger(GetPropertyIndex());
    std::string text;
    platform::AppendUtf8(text, value);
    if (platform::CanEncode(text, platform::CodePage::Windows1250))
        m_writer->WriteChar(value);
    else
        m_writer->WriteUtf8String(text);
}

void TStreamSaver::WriteFloatValue(double value)
{
    m_writer->WriteInteger(GetPropertyIndex());
    m_writer->WriteFloat(value);
}

void TStreamSaver::WriteStringValue(const std::string& value)
{
    m_writer->WriteInteger(GetPropertyIndex());
    WriteText(value);
}

void TStreamSaver::WriteElementValue(TElement* element)
{
    m_writer->WriteInteger(GetPropertyIndex());
    switch (ClassifyReference(element))
    {
    case ReferenceKind::Nil:
        m_writer->WriteInteger(persistence::kNilReference);
        break;
    case ReferenceKind::Written:
        m_writer->WriteInteger(WrittenIdentifier(element));
        break;
    case ReferenceKind::Later:
        // The identifier is known once the element's record is written; FinishedBytes puts it here.
        m_later.push_back({m_writer->Position(), PendingNumber(element)});
        break;
    case ReferenceKind::Nested:
        if (GetNesting() >= persistence::kMaxNesting)
        {
            PostTextMsg(tm_Protocol,
                        GetCurrentElement()->ClassName() + " property \"" +
                            kernel::PropertiesOf(GetCurrentElement()->ClassType()).At(GetPropertyIndex())->name +
                            "\" nested too deep: " + element->GetName());
            m_writer->WriteInteger(persistence::kNilReference);
            break;
        }
        m_writer->WriteInteger(persistence::kNestedReference);
        m_writer->WriteListBegin();
        WriteNested(element);
        m_writer->WriteListEnd();
        break;
    }
}
