#include "persistence/TStreamLoader.h"

#include "kernel/ComponentRecords.h"
#include "kernel/LoadingScope.h"
#include "kernel/MessagePump.h"
#include "kernel/StreamErrors.h"
#include "kernel/TextFileLines.h"
#include "persistence/ObjectStreamFormat.h"
#include "persistence/TLoader.h"
#include "platform/ErrorKind.h"
#include "platform/FileSystem.h"
#include "platform/StreamError.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// Progress is reported, and the message queue pumped, after every so many bytes read.
constexpr std::uint64_t kProgressBytes = 64 * 1024;

std::int32_t ClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

bool IsIntegerTag(platform::ValueType tag)
{
    using platform::ValueType;
    return tag == ValueType::vaInt8 || tag == ValueType::vaInt16 || tag == ValueType::vaInt32 ||
           tag == ValueType::vaInt64 || tag == ValueType::vaQWord;
}

bool IsTextTag(platform::ValueType tag)
{
    using platform::ValueType;
    return tag == ValueType::vaString || tag == ValueType::vaLString || tag == ValueType::vaUTF8String ||
           tag == ValueType::vaWString || tag == ValueType::vaUString;
}

bool IsFloatTag(platform::ValueType tag)
{
    return tag == platform::ValueType::vaExtended || tag == platform::ValueType::vaSingle || IsIntegerTag(tag);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TStreamLoader, TMevraLoader);
QUORDA_DEFINE_ELEMENT_CLASS(TLoad, TStreamLoader);

void TStreamLoader::DoIt()
{
    const std::string fileName = GetFileName();
    if (fileName.empty())
        throw EBadStreamName::ForFile(fileName);
    const std::string path = kernel::ResolveStoredPath(fileName);
    if (!platform::FileExists(path))
        throw EBadStream::MissingFile(fileName);
    // The file is mapped and parsed in place; what cannot be mapped is read whole instead.
    std::string_view bytes;
    if (m_file.Open(path))
    {
        std::optional<std::string> read = kernel::ReadFileBytes(fileName);
        if (!read)
            throw EBadStream("Soubor " + fileName + " nelze přečíst!");
        m_bytes = std::move(*read);
        bytes = m_bytes;
    }
    else
    {
        bytes = m_file.Bytes();
    }
    const std::string_view signature = bytes.substr(0, 4);
    if (signature == persistence::kComponentSignature)
    {
        Close();
        LoadComponentStream();
        return;
    }
    if (signature != persistence::kMevraSignature)
    {
        Close();
        throw EBadStream::UnknownFileType(fileName);
    }
    m_size = static_cast<std::int64_t>(bytes.size());
    m_lastProgress = 0;
    try
    {
        m_reader = std::make_unique<platform::ComponentReader>(bytes, platform::CodePage::Windows1250);
        m_reader->ReadSignature(persistence::kMevraSignature);
        TMevraLoader::DoIt();
    }
    catch (const platform::StreamError& error)
    {
        const auto size = static_cast<std::uint64_t>(m_size);
        Close();
        throw platform::Named<EBrokenStream>(platform::ErrorKind::Damaged, fileName, fileName, error, size);
    }
    catch (...)
    {
        Close();
        throw;
    }
    Close();
}

void TStreamLoader::Close()
{
    m_reader.reset();
    m_file.Close();
    m_bytes = std::string();
    // A long text read last does not stay in memory beside the tree.
    m_text = std::string();
    m_scalar = {};
}

void TStreamLoader::LoadComponentStream()
{
    kernel::ElementPtr<TLoader> loader(kernel::NewElement<TLoader>());
    loader->SetName(GetFileName());
    if (m_componentClassCheck)
        loader->SetClassCheck(m_componentClassCheck);
    const std::vector<TElement*> elements = loader->ReadElements();
    SetOutput(elements.empty() ? nullptr : elements.back());
    TEntity* target = GetContainerEntity();
    if (!target)
        return;
    // The container receives every element read, as from an object-model stream; a child that records no owners
    // keeps its one holder.
    persistence::ElementRecords& records = Records();
    records.Clear();
    std::unordered_map<const TElement*, std::size_t> positions;
    for (TElement* element : elements)
        positions.emplace(element, records.Add(element));
    for (TElement* element : elements)
    {
        const auto* entity = dynamic_cast<const TEntity*>(element);
        for (int i = 0; entity && i < entity->ElementsCount(); ++i)
        {
            if (const auto found = positions.find(entity->Get(i)); found != positions.end())
                records.NoteHeld(found->second);
        }
    }
    records.HandTo(*target);
    records.Clear();
}

std::int64_t TStreamLoader::GetSourceSize()
{
    return m_size;
}

void TStreamLoader::RecordRead()
{
    const std::uint64_t position = m_reader->Position();
    if (position < m_lastProgress + kProgressBytes)
        return;
    m_lastProgress = position;
    // The bytes read are not looked at again: a large file does not stay in memory beside its tree.
    m_file.Release(static_cast<std::size_t>(position));
    // Handlers run by the pump act as usual: they are not part of the load. They see the current record.
    SettleInstanceView();
    kernel::ScopedModelLoadPause pause;
    SetProgress(ClampToInt32(static_cast<std::int64_t>(position)));
    SetProgressText(std::to_string(position) + " bytů z celkových " + std::to_string(m_size));
    kernel::PumpMessages();
}

void TStreamLoader::ReadHeader()
{
    m_reader->ReadString();
    m_reader->ReadString();
    m_reader->ReadString();
}

void TStreamLoader::ReadClassRecord()
{
    const std::string name = m_reader->ReadString();
    m_reader->ReadInteger(); // the class number: class records are numbered by their order
    BeginClass(name);
    ReadClassProperties();
}

void TStreamLoader::ReadClassProperties()
{
    m_reader->ReadListBegin();
    int count = 0;
    while (!m_reader->EndOfList())
    {
        if (++count > persistence::kMaxClassProperties)
            throw platform::StreamError("A class record lists more than " +
                                            std::to_string(persistence::kMaxClassProperties) + " properties",
                                        m_reader->Position());
        if (DescriptorCount() >= persistence::kMaxPropertyDescriptors)
            throw platform::StreamError("The class records list more than " +
                                            std::to_string(persistence::kMaxPropertyDescriptors) + " properties",
                                        m_reader->Position());
        const std::string name = m_reader->ReadString();
        const std::int32_t kind = m_reader->ReadInteger();
        AddClassProperty(name, kind);
    }
    m_reader->ReadListEnd();
}

void TStreamLoader::ReadRecords()
{
    ReadRecordList();
}

TElement* TStreamLoader::ReadRecordList()
{
    if (RecordListDepth() > persistence::kMaxNesting)
        throw platform::StreamError(
            "Records nested in more than " + std::to_string(persistence::kMaxNesting) + " lists", m_reader->Position());
    BeginRecordList();
    m_reader->ReadListBegin();
    while (!m_reader->EndOfList())
    {
        const std::int32_t first = m_reader->ReadInteger();
        if (first == persistence::kClassRecordMark)
        {
            if (FileClassCount() >= persistence::kMaxClassRecords)
                throw platform::StreamError("More than " + std::to_string(persistence::kMaxClassRecords) +
                                                " class records",
                                            m_reader->Position());
            ReadClassRecord();
        }
        else
        {
            BeginElement(first);
            const std::int32_t identifier = m_reader->ReadInteger();
            ReadPropertyValues();
            ReadChildren();
            EndElement(identifier);
        }
        RecordRead();
    }
    m_reader->ReadListEnd();
    return EndRecordList();
}

void TStreamLoader::ReadPropertyValues()
{
    m_reader->ReadListBegin();
    while (!m_reader->EndOfList())
    {
        const std::int32_t index = m_reader->ReadInteger();
        const int storedKind = StoredKind(index);
        if (storedKind < 0 && GetCurrentClass())
            ReportReferenceError(index);
        const bool wanted = AcceptsValue(index);
        const Value value = ReadValue(storedKind, index, wanted);
        if (!wanted)
        {
            // Nested records are read all the same, and their element was noted as this element's value: a
            // value never set must not keep it alive.
            if (value.value)
                if (TElement* const* element = std::get_if<TElement*>(value.value); element && *element)
                    ForgetReference(*element);
            continue;
        }
        if (value.state == Value::State::Ready)
            SetPropertyValue(index, *value.value);
        else if (value.state == Value::State::Deferred)
            DeferReference(index, value.identifier);
    }
    m_reader->ReadListEnd();
}

TStreamLoader::Value TStreamLoader::Ready(kernel::PropValue&& value)
{
    m_scalar = std::move(value);
    return {Value::State::Ready, &m_scalar, -1};
}

TStreamLoader::Value TStreamLoader::ReadValue(int storedKind, int index, bool wanted)
{
    using platform::ValueType;
    const ValueType tag = m_reader->NextValue();
    switch (storedKind)
    {
    case kernel::tkInteger:
    case kernel::tkEnumeration:
    case kernel::tkSet:
        if (!IsIntegerTag(tag))
            break;
        return Ready(m_reader->ReadInt64());
    case kernel::tkChar: {
        if (!IsTextTag(tag))
            break;
        std::string& text = std::get<std::string>(m_text);
        m_reader->ReadString(text);
        std::size_t at = 0;
        const char32_t character = text.empty() ? 0 : platform::DecodeUtf8(text, at);
        if (text.empty() || at != text.size())
        {
            if (wanted)
                ReportReferenceError(index);
            return {};
        }
        return Ready(static_cast<std::int64_t>(character));
    }
    case kernel::tkFloat:
        if (!IsFloatTag(tag))
            break;
        return Ready(m_reader->ReadFloat());
    case kernel::tkString:
    case kernel::tkLString:
        if (!IsTextTag(tag))
            break;
        // Read into the storage of the last text: no allocation for a text no longer than one read before.
        m_reader->ReadString(std::get<std::string>(m_text));
        return {Value::State::Ready, &m_text, -1};
    case kernel::tkClass:
        if (!IsIntegerTag(tag))
            break;
        return ReadReference(index, wanted);
    default:
        break;
    }
    // A kind that is never written, or a value whose tag does not fit the kind: read past it and drop it.
    if (wanted)
        ReportReferenceError(index);
    SkipValue();
    return {};
}

TStreamLoader::Value TStreamLoader::ReadReference(int index, bool wanted)
{
    const std::int64_t number = m_reader->ReadInt64();
    if (number == persistence::kNilReference)
        return Ready(static_cast<TElement*>(nullptr));
    if (number == persistence::kNestedReference && !m_reader->EndOfList() &&
        m_reader->NextValue() == platform::ValueType::vaList)
    {
        // The nested records are read whether or not the value is wanted: their elements count in the numbering.
        // Their values are set before the list ends, so the value is kept only after it.
        TElement* element = ReadRecordList();
        if (!element && wanted)
            ReportReferenceError(index);
        return Ready(element);
    }
    if (number >= 0 && number <= std::numeric_limits<std::int32_t>::max())
    {
        const auto identifier = static_cast<std::int32_t>(number);
        if (identifier >= RecordCount())
            return {Value::State::Deferred, nullptr, identifier};
        if (TElement* element = wanted ? ReferToRecord(identifier) : nullptr)
            return Ready(element);
    }
    // The mark of a reference its writer could not resolve, or a record that created nothing: the property is
    // set to none, as a reader of the older files did.
    if (wanted)
        ReportReferenceError(index);
    return Ready(static_cast<TElement*>(nullptr));
}

void TStreamLoader::SkipValue()
{
    if (IsIntegerTag(m_reader->NextValue()))
    {
        const std::int64_t number = m_reader->ReadInt64();
        // The nested records are read for their place in the numbering. The list's end noted its last element as
        // the current element's value; the value is dropped, so that note must not keep the element alive.
        if (number == persistence::kNestedReference && !m_reader->EndOfList() &&
            m_reader->NextValue() == platform::ValueType::vaList)
        {
            if (TElement* element = ReadRecordList())
                ForgetReference(element);
        }
        return;
    }
    m_reader->SkipValue();
}

void TStreamLoader::ReadChildren()
{
    if (m_reader->ReadInteger() == persistence::kNoChildren)
        return;
    m_reader->ReadListBegin();
    while (!m_reader->EndOfList())
        AddChild(m_reader->ReadInteger());
    m_reader->ReadListEnd();
}
