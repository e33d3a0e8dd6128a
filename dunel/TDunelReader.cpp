/*
 * Provides the common ground for reading and converting block files: the coordinate system, kind
 * filter, rectangle limits and read condition, and below them a stream of fixed-size records with
 * a current position. An object reader's Create sets the system, record size and path and then
 * opens the stream. Sequential reads go through ReadIt, which fetches by index with ReadAt,
 * advances the position and drives the progress gauge. A file that cannot be opened leaves a
 * reader of size 0, and the failure shows as EDunelFile only when a record is asked for.
 */
#include "dunel/TDunelReader.h"

#include "dunel/CheckedFields.h"
#include "dunel/DunelErrors.h"
#include "dunel/DunelFileNames.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TFiltrDruhuObjektu.h"
#include "graphics/TRectEntity.h"
#include "graphics/TWCS.h"
#include "kernel/ElementHandle.h"
#include "kernel/LoadingScope.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "platform/BusyCursor.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

namespace {

// The names listed here are those SetProps can find, so "@MinSize=5" reaches SetMinSize. Renaming
// an entry breaks the scripts that use it.
constexpr kernel::PropInfo kDunelManipulatorProperties[] = {
    kernel::Property<&TDunelManipulator::GetMinSize, &TDunelManipulator::SetMinSize>("MinSize"),
    kernel::Property<&TDunelManipulator::GetCondition, &TDunelManipulator::SetCondition>("Condition"),
    kernel::Property<&TDunelManipulator::GetBlockName, &TDunelManipulator::SetBlockName>("BlockName"),
};

constexpr kernel::PropInfo kDunelReaderProperties[] = {
    kernel::ReadOnly<&TDunelReader::GetRegister>("Register"),
    kernel::Property<&TDunelReader::GetUseMemory, &TDunelReader::SetUseMemory>("UseMemory"),
    kernel::WriteOnly<&TDunelReader::SetBarva>("Barva"),
    kernel::WriteOnly<&TDunelReader::SetZnacka>("Znacka"),
};

/// The kinds a model script may set: numbers, Booleans and texts.
bool SettableFromScript(const kernel::PropInfo& info)
{
    switch (info.kind)
    {
    case kernel::tkInteger:
    case kernel::tkInt64:
    case kernel::tkFloat:
    case kernel::tkString:
    case kernel::tkLString:
    case kernel::tkWString:
        return info.CanWrite();
    // An enumeration passes only when it has exactly two identifiers and they are the Boolean
    // ones; other enumerations are refused.
    case kernel::tkEnumeration:
        return info.CanWrite() && info.identifiers.size() == 2 &&
               std::string(info.identifiers[0]) == kernel::kBooleanIdentifiers[0] &&
               std::string(info.identifiers[1]) == kernel::kBooleanIdentifiers[1];
    default:
        return false;
    }
}

constexpr std::size_t kFileBufferBytes = 64 * 1024;

const char* const kNoMemoryText = "Nedostatek paměti ! vypněte položku Agresivně využívat paměť v nastavení Tarvoku";

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelManipulator, TTool, kDunelManipulatorProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelReader, TDunelManipulator, kDunelReaderProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelObjectReader, TDunelReader);
QUORDA_DEFINE_ELEMENT_CLASS(TDunelCoordReader, TDunelObjectReader);

// --- TDunelManipulator ---

void TDunelManipulator::Create()
{
    TTool::Create();
    // ConditionIsTrue uses this object without a null test, so an empty condition has to exist
    // from the start.
    m_condition = std::make_shared<dunel::ReadCondition>(std::string());
}

void TDunelManipulator::SetCondition(const std::string& condition)
{
    m_condition = std::make_shared<dunel::ReadCondition>(condition);
    // The error of a condition that did not compile goes with it.
    SetError(0);
}

// The caller owns the result. Only 2 selects TGauss_Kruger; every other number, 0 included, gives
// TJTSK.
TWCS* dunel::NewBlockSystem(std::uint8_t systemId)
{
    if (systemId == 2)
        return kernel::NewElement<TGauss_Kruger>();
    return kernel::NewElement<TJTSK>();
}

void TDunelManipulator::UseOwnSystem(std::uint8_t systemId)
{
    // Replaces the system made by an earlier call, so a pointer kept from GetWCS must not be used
    // after this.
    m_ownSystem.reset(dunel::NewBlockSystem(systemId));
    m_system = m_ownSystem.get();
}

const TWCS* TDunelManipulator::GetWCS() const
{
    // Made on first need, so the result is not null even when SetWCS was given null. The cast is
    // there because this const method fills the member.
    if (!m_system)
        const_cast<TDunelManipulator*>(this)->UseOwnSystem(1);
    return m_system;
}

void TDunelManipulator::SetWCS(const TWCS* system)
{
    // Only the pointer is kept: the caller's system has to outlive this object or be replaced
    // first.
    m_system = system;
}

void TDunelManipulator::SetFiltrDruhu(TFiltrDruhuObjektu* filter)
{
    // Without this test, setting the same filter again would free the very object that is then
    // stored.
    if (filter == m_filter)
        return;
    // The old filter is freed only while it is still among this object's elements; one that has
    // been taken out is left alone.
    if (m_filter && IndexOf(m_filter) >= 0)
        FreeElement(m_filter);
    m_filter = filter;
    if (filter)
        AddElement(filter);
}

void TDunelManipulator::SetRectLimits(TRectEntity* limits)
{
    if (limits == m_rectLimits)
        return;
    if (m_rectLimits && IndexOf(m_rectLimits) >= 0)
        FreeElement(m_rectLimits);
    m_rectLimits = limits;
    if (limits)
        AddElement(limits);
}

bool TDunelManipulator::OKDruh(char letter, TElement* element) const
{
    // Without a filter every kind passes.
    return !m_filter || m_filter->OKDruh(letter, element);
}

bool TDunelManipulator::ConditionIsTrue(TElement* element)
{
    const bool holds = m_condition->IsTrue(element, [this](const std::string& text) { SendProtocolMessage(text); });
    // A condition that does not compile lets nothing through: the read answers an error, not an empty layer.
    if (m_condition->Broken())
        SetError(1);
    return holds;
}

void TDunelManipulator::SetProps(const std::vector<std::string>& properties)
{
    for (const dunel::LayerProperty& entry : dunel::ParseLayerProperties(properties))
    {
        // Entries without a leading @, and a lone @, are passed over without a message.
        if (entry.name.size() < 2 || entry.name[0] != '@')
            continue;
        const std::string name = entry.name.substr(1);
        const int index = GetPropIndex(this, name);
        const kernel::PropInfo* info = index >= 0 ? kernel::PropertiesOf(ClassType()).At(index) : nullptr;
        bool applied = false;
        if (info && SettableFromScript(*info))
        {
            // A value that cannot be converted must not stop the remaining entries: the exception
            // ends here, and `applied` stays false so that the protocol line below names the
            // entry.
            try
            {
                kernel::ScopedModelLoad loading;
                SetPropByStringOrRaise(this, info, entry.value);
                applied = true;
            }
            catch (const std::exception&)
            {
            }
        }
        if (!applied)
            SendProtocolMessage("Nastavení vrstvy " + entry.name + "=" + entry.value + " nelze použít");
    }
}

void TDunelManipulator::SendProtocolMessage(const std::string& text)
{
    PostTextMsg(tm_Protocol, text);
    // Pending messages are handled before this returns, so other handlers can run in the middle of
    // a read.
    kernel::PumpMessages();
}

TDoubleCoord TDunelManipulator::GiveCoordFromSour(const TSour& pair, dunel::CoordinateField field) const
{
    return dunel::FileToModel(field, pair, *GetWCS());
}

TSour TDunelManipulator::GiveSourFromCoord(const TDoubleCoord& point, dunel::CoordinateField field) const
{
    return dunel::ModelToFile(field, point, *GetWCS());
}

TDoubleRect TDunelManipulator::GetRect(const TObdelnik& rect, dunel::CoordinateField field) const
{
    return dunel::FileRectToModel(field, rect, *GetWCS());
}

bool TDunelManipulator::RectInLimits(const TDoubleRect& rect) const
{
    if (!m_rectLimits)
        return true;
    // Overlap is enough and touching edges count: with limits from 0 to 100, a rectangle from 100
    // to 120 passes and one from 101 to 120 does not.
    return rect.MinX <= m_rectLimits->GetMaxX() && rect.MaxX >= m_rectLimits->GetMinX() &&
           rect.MinY <= m_rectLimits->GetMaxY() && rect.MaxY >= m_rectLimits->GetMinY();
}

bool TDunelManipulator::OKRectLimits(const TObdelnik& rect, dunel::CoordinateField field) const
{
    // The conversion to model coordinates is skipped when no limits are set.
    return !m_rectLimits || RectInLimits(GetRect(rect, field));
}

// --- TDunelReader ---

void TDunelReader::SetBarva(std::int32_t barva)
{
    m_barva = dunel::CheckedInt16(barva);
}

void TDunelReader::SetZnacka(std::int32_t znacka)
{
    m_znacka = dunel::CheckedInt16(znacka);
}

// Record 0 is counted too, so the last valid index is one less than this.
std::int32_t TDunelReader::GetSize() const
{
    if (!m_records || m_recordSize < 1)
        return 0;
    return static_cast<std::int32_t>(m_records->Count());
}

void TDunelReader::CloseStream()
{
    // The record stream was built on m_stream and has to be dropped before it.
    m_records.reset();
    m_stream.reset();
    m_position = 0;
}

void TDunelReader::OpenStream()
{
    // Closing first also puts the position back to 0 and ends the use of m_fileBuffer before it is
    // resized below.
    CloseStream();
    if (m_filePath.empty() || m_recordSize < 1)
        return;
    // Only a plain file: opening a FIFO waits for a writer that never comes, and a device has no records to read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_filePath, error))
        return;
    std::unique_ptr<std::istream> stream;
    // In memory the reader works on a copy of the bytes, so later changes to the file stay unseen
    // until the stream is opened again.
    if (m_useMemory)
    {
        try
        {
            std::ifstream file(m_filePath, std::ios::binary);
            if (!file)
                return;
            std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            stream = std::make_unique<std::istringstream>(std::move(bytes), std::ios::binary);
        }
        catch (const std::bad_alloc&)
        {
            platform::Notify().ShowError(kNoMemoryText);
            return;
        }
    }
    else
    {
        // A large buffer: lines read their vertices record after record.
        m_fileBuffer.resize(kFileBufferBytes);
        auto file = std::make_unique<std::ifstream>();
        // The buffer is set before the open because a file stream may ignore it afterwards. The
        // stream does not copy it, so m_fileBuffer must stay unchanged while the file is in use.
        file->rdbuf()->pubsetbuf(m_fileBuffer.data(), static_cast<std::streamsize>(m_fileBuffer.size()));
        file->open(m_filePath, std::ios::binary);
        if (!*file)
            return;
        stream = std::move(file);
    }
    try
    {
        // The record stream refers to the stream object itself; moving the pointer on the next
        // line leaves that object where it is.
        m_records = std::make_unique<dunel::RecordStream>(*stream, m_recordSize);
        m_stream = std::move(stream);
    }
    catch (const EDunelFile&)
    {
        m_records.reset();
    }
}

char TDunelReader::GetObjectType() const
{
    return ' ';
}

TDunelBlockRegister* TDunelReader::GetRegister()
{
    if (auto* found = m_register.Get())
        return found;
    // A register that is not found is not remembered, so one created later is picked up by the
    // next call.
    TBlockRegister* block = dunel::FindBlockRegister(GetBlockName());
    if (!block || !block->Is<TDunelBlockRegister>())
        return nullptr;
    auto* found = static_cast<TDunelBlockRegister*>(block);
    m_register = found;
    return found;
}

void TDunelReader::SeekTo(std::int32_t index)
{
    // The index is not checked here; a wrong one surfaces as EDunelFile at the next read.
    if (m_records)
        m_position = index;
}

void TDunelReader::ReadAt(std::int32_t index, std::span<std::uint8_t> buffer)
{
    if (!m_records || index < 0 || static_cast<std::size_t>(index) >= m_records->Count())
        throw EDunelFile("Záznam " + std::to_string(index) + " v souboru " + m_filePath + " neexistuje.");
    m_records->Read(static_cast<std::size_t>(index), buffer);
}

void TDunelReader::ReadIt(std::span<std::uint8_t> buffer)
{
    ReadAt(m_position, buffer);
    // Reached only when the read succeeded: after an exception the position still names the record
    // that failed.
    ++m_position;
    StepGauge(m_position);
}

void TDunelReader::StepGauge(std::int32_t position)
{
    // A step of 0 means no gauge is running, and testing it first also keeps the division from a
    // zero divisor.
    if (m_progressStep >= 1 && position % m_progressStep == 0)
    {
        SetProgress(position);
        kernel::PumpMessages();
    }
}

void TDunelReader::StartGauge()
{
    m_busy = std::make_unique<platform::BusyCursor>();
    StartProgress(ClassName() + " (" + m_filePath + ") ", 0, GetSize());
    // About 40 updates, but at least 50 records apart: 10000 records give a step of 250, while
    // 1000 would give 25 and use 50.
    m_progressStep = std::max<std::int32_t>(GetSize() / 40, 50);
    kernel::PumpMessages();
}

void TDunelReader::EndGauge()
{
    m_busy.reset();
    // From here on StepGauge does nothing, so later single reads leave the gauge alone.
    m_progressStep = 0;
    EndProgress();
    kernel::PumpMessages();
}

void TDunelReader::Destroy()
{
    m_busy.reset();
    CloseStream();
    TDunelManipulator::Destroy();
}

// --- TDunelObjectReader ---

void TDunelObjectReader::NewObject(TElement* element)
{
    if (GetOnNewObject())
        GetOnNewObject()(element);
}

// The record size and path have to be set before OpenStream, which opens nothing without them.
// Both come from virtual methods, so a derived reader only supplies its own size and file name.
// When no file is found, the expected path is stored all the same and the reader is empty.
void TDunelObjectReader::Create(const std::string& blockDirectory, const TWCS* system)
{
    TDunelReader::Create();
    SetWCS(system);
    SetRecordSize();
    const std::string name = GetFileName();
    SetFilePath(dunel::FindBlockFile(blockDirectory, name).value_or(dunel::BlockFilePath(blockDirectory, name)));
    SetBlockName(blockDirectory);
    SetUseMemory(false);
    OpenStream();
}

void TDunelObjectReader::SetRecordSize()
{
    // A size of 0 keeps OpenStream from opening anything, so a derived reader that does not
    // override this has no records.
    SetRecordBytes(0);
}

std::string TDunelObjectReader::GetFileName() const
{
    return {};
}

// --- TDunelCoordReader ---

void TDunelCoordReader::SetRecordSize()
{
    SetRecordBytes(dunel::kCrdRecordSize);
}

std::string TDunelCoordReader::GetFileName() const
{
    return std::string(dunel::kCrdFile);
}

TDoubleCoord TDunelCoordReader::ReadCoord()
{
    // Takes the record at the current position and moves on, for reading vertices in sequence.
    return GiveCoordFromSour(ReadRecord<TSour>(), dunel::CoordinateField::CrdVertex);
}

// The index counts vertex records from 0 and has to lie inside the file, which LineOf checks
// before it asks.
TDoubleCoord TDunelCoordReader::CoordAt(std::int32_t index)
{
    return GiveCoordFromSour(RecordAt<TSour>(index), dunel::CoordinateField::CrdVertex);
}
