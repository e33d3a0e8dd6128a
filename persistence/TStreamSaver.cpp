#include "persistence/TStreamSaver.h"

#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TextFileLines.h"
#include "persistence/ObjectStreamFormat.h"
#include "platform/ErrorKind.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Finished bytes go to the file whenever this many have gathered, so a large model never sits in memory as a
// whole and the buffer, once its pages are touched, serves the whole save.
constexpr std::size_t kFlushBytes = 1 << 20;

/// The most bytes PutInteger writes.
constexpr std::size_t kMaxIntegerBytes = 5;

/// A tagged integer as platform::ComponentWriter::WriteInteger writes one of 32 bits, put where `out` points; the
/// end of its bytes. A run of integers written so reaches the buffer as one piece rather than one each.
char* PutInteger(char* out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    int size = 4;
    platform::ValueType tag = platform::ValueType::vaInt32;
    if (value >= std::numeric_limits<std::int8_t>::min() && value <= std::numeric_limits<std::int8_t>::max())
    {
        size = 1;
        tag = platform::ValueType::vaInt8;
    }
    else if (value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max())
    {
        size = 2;
        tag = platform::ValueType::vaInt16;
    }
    *out++ = static_cast<char>(tag);
    for (int i = 0; i < size; ++i)
        *out++ = static_cast<char>(static_cast<std::uint8_t>(bits >> (8 * i)));
    return out;
}

// Code points below this (Latin letters with their marks among them) find their Windows-1250 byte in a table.
constexpr char32_t kDirectCodes = 0x800;

/// Texts of up to this many UTF-8 bytes take a short text tag whatever their Windows-1250 form: they are written
/// straight into the buffer.
constexpr std::size_t kShortTextBytes = 255;

/// How many children ahead of the one being listed are fetched into the cache.
constexpr int kPrefetchAhead = 8;

constexpr char kListBegin = static_cast<char>(platform::ValueType::vaList);
constexpr char kListEnd = static_cast<char>(platform::ValueType::vaNull);

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TStreamSaver, TMevraSaver);
QUORDA_DEFINE_ELEMENT_CLASS(TSave, TStreamSaver);

void TStreamSaver::DoIt()
{
    Reset();
    m_buffer.reserve(kFlushBytes + kFlushBytes / 4);
    m_writer = std::make_unique<platform::ComponentWriter>(m_buffer, platform::CodePage::Windows1250);
    m_encodedWriter = std::make_unique<platform::ComponentWriter>(m_buffer, platform::CodePage::Utf8);
    if (m_byteOf.empty())
    {
        m_byteOf.resize(kDirectCodes);
        for (char32_t c = 0; c < kDirectCodes; ++c)
            m_byteOf[c] = static_cast<std::int16_t>(platform::EncodeChar(c, platform::CodePage::Windows1250));
    }
    try
    {
        TMevraSaver::DoIt();
        m_writer->WriteListEnd();
        Flush(true);
        if (!m_file)
            OpenFile();
        if (const std::error_code error = m_file->Commit())
            throw platform::Named<EFCreateError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                                 m_path, CreateError(error));
    }
    catch (...)
    {
        Reset();
        ClearNumbering();
        throw;
    }
    Reset();
    ClearNumbering();
}

void TStreamSaver::Reset()
{
    m_writer.reset();
    m_encodedWriter.reset();
    m_file.reset(); // an uncommitted file is discarded: the old one stays as it was
    m_buffer = std::string();
    m_out = std::string();
    m_encoded = std::string();
    m_flushed = 0;
    m_later.clear();
    m_laterDone = 0;
}

EFCreateError TStreamSaver::CreateError(const std::error_code& error) const
{
    return EFCreateError("Nelze vytvořit soubor " + m_path + " (" + error.message() + ")");
}

void TStreamSaver::OpenFile()
{
    m_path = kernel::ResolveStoredPath(GetFileName());
    auto file = std::make_unique<platform::AtomicFile>();
    if (const std::error_code error = file->Open(m_path))
        throw platform::Named<EFCreateError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                             m_path, CreateError(error));
    m_file = std::move(file);
}

void TStreamSaver::Flush(bool all)
{
    // Bytes are final up to the first reference whose element has no record yet; with `all` every reference is
    // final, and an element that never got its record (a subtree the walk was told to leave out) is written as
    // none.
    if (m_laterDone == m_later.size())
    {
        // No reference waits for its element's record: the buffer goes out as it stands.
        WriteOut(m_buffer);
        m_flushed += m_buffer.size();
        m_buffer.clear();
        return;
    }
    m_out.clear();
    platform::ComponentWriter writer(m_out, platform::CodePage::Windows1250);
    std::size_t done = 0; // in the buffer
    std::size_t end = m_buffer.size();
    for (; m_laterDone < m_later.size(); ++m_laterDone)
    {
        const LaterReference& later = m_later[m_laterDone];
        const std::int32_t id = IdentifierOfPending(later.pendingNumber);
        const auto at = static_cast<std::size_t>(later.position - m_flushed);
        if (id < 0 && !all)
        {
            end = at;
            break;
        }
        m_out.append(m_buffer, done, at - done);
        done = at;
        writer.WriteInteger(id >= 0 ? id : persistence::kNilReference);
    }
    m_out.append(m_buffer, done, end - done);
    WriteOut(m_out);
    m_buffer.erase(0, end);
    m_flushed += end;
}

void TStreamSaver::WriteOut(const std::string& bytes)
{
    if (bytes.empty())
        return;
    if (!m_file)
        OpenFile();
    if (const std::error_code error = m_file->Write(bytes))
        throw platform::Named<EFCreateError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                             m_path, CreateError(error));
}

void TStreamSaver::FlushWhenFull()
{
    if (m_buffer.size() >= kFlushBytes)
        Flush(false);
}

void TStreamSaver::WriteText(const std::string& text)
{
    if (text.size() <= kShortTextBytes)
    {
        WriteShortText(text);
        return;
    }
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii)
        m_writer->WriteString(text);
    else if (EncodeText(text))
        m_encodedWriter->WriteString(m_encoded);
    else
        m_writer->WriteUtf8String(text);
}

void TStreamSaver::WriteShortText(const std::string& text)
{
    // The tag, the length and the bytes as platform::ComponentWriter::WriteString writes a short text, converted
    // in one pass straight into the buffer; a text Windows-1250 cannot hold is taken back and goes out in UTF-8.
    const std::size_t at = m_buffer.size();
    m_buffer.resize(at + 2 + text.size());
    char* const start = m_buffer.data() + at + 2;
    char* out = start;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            *out++ = static_cast<char>(lead);
            ++i;
            continue;
        }
        char32_t c = 0;
        if ((lead & 0xE0) == 0xC0 && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80 && lead >= 0xC2)
        {
            // Two bytes: the accented Latin letters.
            c = static_cast<char32_t>(lead & 0x1F) << 6 | (bytes[i + 1] & 0x3F);
            i += 2;
        }
        else
        {
            c = platform::DecodeUtf8(text, i);
        }
        const int byte = c < kDirectCodes ? m_byteOf[c] : platform::EncodeChar(c, platform::CodePage::Windows1250);
        if (byte < 0)
        {
            m_buffer.resize(at);
            m_writer->WriteUtf8String(text);
            return;
        }
        *out++ = static_cast<char>(byte);
    }
    m_buffer[at] = static_cast<char>(platform::ValueType::vaString);
    m_buffer[at + 1] = static_cast<char>(out - start);
    m_buffer.resize(static_cast<std::size_t>(out - m_buffer.data()));
}

bool TStreamSaver::EncodeText(const std::string& text)
{
    m_encoded.clear();
    for (std::size_t i = 0; i < text.size();)
    {
        const char32_t c = platform::DecodeUtf8(text, i);
        const int byte =
            c < kDirectCodes ? m_byteOf[c] : platform::EncodeChar(c, platform::CodePage::Windows1250);
        if (byte < 0)
            return false;
        m_encoded += static_cast<char>(byte);
    }
    return true;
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
    WriteIntegerPair(GetCurrentClassNumber(), GetCurrentElement()->GetID());
}

void TStreamSaver::WriteIndex()
{
    char bytes[kMaxIntegerBytes];
    const char* end = PutInteger(bytes, GetPropertyIndex());
    m_buffer.append(bytes, static_cast<std::size_t>(end - bytes));
}

void TStreamSaver::WriteIntegerPair(std::int32_t first, std::int32_t second)
{
    char bytes[2 * kMaxIntegerBytes];
    const char* end = PutInteger(PutInteger(bytes, first), second);
    m_buffer.append(bytes, static_cast<std::size_t>(end - bytes));
}

void TStreamSaver::WritePropertyValues()
{
    m_buffer += kListBegin;
    TMevraSaver::WritePropertyValues();
    m_buffer += kListEnd;
}

void TStreamSaver::WriteChildren(bool hasChildren)
{
    char bytes[kMaxIntegerBytes + 1];
    char* end = PutInteger(bytes, hasChildren ? persistence::kHasChildren : persistence::kNoChildren);
    if (hasChildren)
        *end++ = kListBegin;
    m_buffer.append(bytes, static_cast<std::size_t>(end - bytes));
    if (!hasChildren)
    {
        FlushWhenFull();
        return;
    }
    const auto& entity = dynamic_cast<const TEntity&>(*GetCurrentElement());
    // The numbers go straight into the buffer, grown once for the longest they can take.
    const std::size_t start = m_buffer.size();
    m_buffer.resize(start + kMaxIntegerBytes * static_cast<std::size_t>(std::max(entity.ElementsCount(), 0)));
    std::size_t listEnd = start;
    for (int i = 0; i < entity.ElementsCount(); ++i)
    {
        // The children were written a while ago: the one a few places ahead is fetched while this one is listed.
        if (const TElement* ahead = entity.ListedChild(i + kPrefetchAhead))
            __builtin_prefetch(ahead);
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
        listEnd = static_cast<std::size_t>(PutInteger(m_buffer.data() + listEnd, id) - m_buffer.data());
    }
    m_buffer.resize(listEnd);
    m_buffer += kListEnd;
    FlushWhenFull();
}

void TStreamSaver::WriteIntegerValue(std::int32_t value)
{
    WriteIntegerPair(GetPropertyIndex(), value);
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
    char bytes[kMaxIntegerBytes + 11];
    char* out = PutInteger(bytes, GetPropertyIndex());
    *out++ = static_cast<char>(platform::ValueType::vaExtended);
    const platform::Extended80 extended = platform::ToExtended80(value);
    out = std::copy(extended.bytes.begin(), extended.bytes.end(), out);
    m_buffer.append(bytes, static_cast<std::size_t>(out - bytes));
}

void TStreamSaver::WriteStringValue(const std::string& value)
{
    WriteIndex();
    WriteText(value);
}

void TStreamSaver::WriteElementValue(TElement* element)
{
    const ReferenceKind kind = ClassifyReference(element);
    if (kind == ReferenceKind::Nil || kind == ReferenceKind::Written)
    {
        WriteIntegerPair(GetPropertyIndex(),
                         kind == ReferenceKind::Nil ? persistence::kNilReference : WrittenIdentifier(element));
        return;
    }
    WriteIndex();
    switch (kind)
    {
    case ReferenceKind::Nil:
    case ReferenceKind::Written:
        break;
    case ReferenceKind::Later:
        // The identifier is known once the element's record is written; FinishedBytes puts it here.
        m_later.push_back({m_flushed + m_buffer.size(), PendingNumber(element)});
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
