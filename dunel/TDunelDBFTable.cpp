/*
 * Attaches a dBase table by path and positions it on the record whose CISLO equals an object's
 * number. The path and number come directly, from block directory, letter and kind, or from a
 * Dunel element; all three ways meet in SetForName and SetRecordForCislo. A lookup goes through an
 * .IND file beside the table, built on demand, and the record found is read again before it is
 * believed. The adding methods attach in the same way, create a missing table from a template and
 * append a record for the caller to fill. Field access by name serves the transfers, which copy
 * values from another table or from an element's properties. The attached path, the open index and
 * the current number are shared state, so changing the path must go through SwitchTo.
 */
#include "dunel/TDunelDBFTable.h"

#include "dunel/CheckedFields.h"
#include "dunel/DunelIndexFile.h"
#include "dunel/FieldDefinitions.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelElement.h"
#include "dunel/TMovedItemContainer.h"
#include "kernel/CzechCollation.h"
#include "kernel/LookupMarker.h"
#include "kernel/PropInfo.h"
#include "kernel/TTypeElement.h"
#include "kernel/ValueText.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ShortTableName has no setter because it is derived from the attached path; TransferScript and
// Cislo can be set by name but not read back.
constexpr kernel::PropInfo kDunelDBFTableProperties[] = {
    kernel::Property<&TDunelDBFTable::GetCreateFileName, &TDunelDBFTable::SetCreateFileName>("CreateFileName"),
    kernel::WriteOnly<&TDunelDBFTable::SetTransferScript>("TransferScript"),
    kernel::ReadOnly<&TDunelDBFTable::GetShortTableName>("ShortTableName"),
    kernel::WriteOnly<&TDunelDBFTable::SetCisloProperty>("Cislo"),
};

// Keep this in upper case: TransferFieldsFromDBF compares it exactly with upper-cased field names.
constexpr const char* kCisloField = "CISLO";

/// Whether a dBase table file exists at a stored path (either separator, the file found without regard to case).
bool TableFileExists(const std::string& path)
{
    if (path.empty())
        return false;
    // A separate table object does the check, so the attached table keeps its path, its open state
    // and its position.
    platform::db::Table probe;
    probe.SetTableType(platform::db::TableType::ttDBase);
    probe.SetTableName(path);
    return probe.Exists();
}

/// The file part of a stored path, either separator.
std::string FilePart(const std::string& path)
{
    // "B1\L0012.DBF" and "B1/L0012.DBF" both give "L0012.DBF"; a path that ends in a separator
    // gives an empty string.
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelDBFTable, TDatasetElement, kDunelDBFTableProperties);

TDunelDBFTable::TDunelDBFTable() = default;

TDunelDBFTable::~TDunelDBFTable() = default;

void TDunelDBFTable::Destroy()
{
    // The index and the script are owned here, so they are released before the base class tears
    // down the dataset.
    DropIndex();
    kernel::Free(m_transferScript);
    m_transferScript = nullptr;
    TDatasetElement::Destroy();
}

// --- Attaching ---

void TDunelDBFTable::DropIndex()
{
    // Needed whenever the open index may no longer match the table: on a change of path and before
    // the index file is rewritten. The next OKIndexFile opens it again.
    m_index.reset();
}

// Changes the attached path without opening the table. The old table is closed first, and its
// index is dropped because record numbers from one table mean nothing in another. The table
// becomes read-only, which suits lookups; a caller that means to write must restore the flag, as
// AddForPath does.
void TDunelDBFTable::SwitchTo(const std::string& path)
{
    if (platform::db::Table* table = GetTable())
        table->Close();
    SetReadOnly(true);
    SetTableName(path);
    m_path = path;
    DropIndex();
}

bool TDunelDBFTable::OpenAttached()
{
    return !m_path.empty() && OpenIfPresent();
}

// Returns true with the table open. The file is probed before switching, so an unknown path
// returns false and leaves the previous attachment as it was. A path equal to the attached one
// skips the probe and is simply reopened if need be.
bool TDunelDBFTable::SetForName(const std::string& path)
{
    if (path.empty())
        return false;
    if (path != m_path)
    {
        if (!TableFileExists(path))
            return false;
        SwitchTo(path);
    }
    return OpenAttached();
}

// The number is remembered only once the table is attached and open; a failed attach leaves the
// previous one in place.
bool TDunelDBFTable::SetForNameCislo(const std::string& path, std::int32_t number)
{
    if (!SetForName(path))
        return false;
    m_currentNumber = number;
    return SetRecordForCislo(number);
}

bool TDunelDBFTable::SetForDunelObject(const std::string& blockDirectory, char letter, std::int32_t kind,
                                       std::int32_t number)
{
    const std::int16_t checkedKind = dunel::CheckedInt16(kind);
    return SetForNameCislo(GetDBFNameForDunelObject(blockDirectory, letter, checkedKind), number);
}

// Null and elements of other types give false; the type check has to precede the static_cast.
bool TDunelDBFTable::SetForDunelEntity(TElement* element)
{
    if (!element || !element->Is<TDunelElement>())
        return false;
    const auto* dunel = static_cast<const TDunelElement*>(element);
    return SetForNameCislo(dunel->GetDBFName(), dunel->GetCislo());
}

// Cuts at the first dot, so "B1/L0012.DBF" gives "L0012" and a name without a dot stays whole.
// ManageLongName compares table prefixes with this value.
std::string TDunelDBFTable::GetShortTableName() const
{
    const std::string file = FilePart(m_path);
    return file.substr(0, file.find('.'));
}

// --- The index ---

std::string TDunelDBFTable::IndexPath() const
{
    const platform::db::Table* table = GetTable();
    if (!table || m_path.empty())
        return {};
    // The table's own file path is the base, with the extension replaced: "B1/L0012.DBF" leads to
    // "B1/L0012.IND". An index already there under another letter case is taken instead, so that a
    // second one is not created beside it.
    fs::path path(table->FilePath());
    path.replace_extension(".IND");
    if (const auto found = platform::FindCaseInsensitive(path.string()))
        return *found;
    return path.string();
}

// Scans the whole table and writes pairs of CISLO and record number. Once the scan has begun, the
// table is closed on the way out, whether or not the build succeeds, so callers must open it again
// before reading. The position in the table is lost as well.
bool TDunelDBFTable::OKCreateIndexFile()
{
    // The open index is released before its file is removed and replaced.
    DropIndex();
    const std::string path = IndexPath();
    platform::db::Table* table = GetTable();
    if (path.empty() || !table || !OpenAttached())
        return false;
    std::error_code error;
    // The old file goes before the scan, so a build that stops halfway leaves no outdated index
    // behind and the next OKIndexFile tries to build again.
    fs::remove(path, error);
    std::vector<std::pair<std::int64_t, std::int32_t>> records;
    // A record whose CISLO is no number belongs to no object: filed as 0 it would pass for one. It is left out and
    // said once for the table.
    int refused = 0;
    std::string firstRefused;
    table->First();
    while (!table->Eof())
    {
        std::int32_t number = 0;
        std::string text;
        if (!CtiCislo(number, text))
        {
            // Only the first refused record is quoted; the rest are counted, so a table with 500
            // bad records gives one message and not 500.
            if (refused++ == 0)
                firstRefused = "záznam " + std::to_string(table->RecNo()) + " má hodnotu \"" + text + "\"";
            table->Next();
            continue;
        }
        // The record number is taken before Next, while the cursor still stands on the record just
        // read.
        const std::int32_t recNo = table->RecNo();
        if (recNo < 0)
        {
            platform::Notify().ShowInformation("Chyba práce s DBF " + m_path +
                                               " při čtení záznamu pro CISLO = " + std::to_string(number));
            table->Close();
            return false;
        }
        records.emplace_back(number, recNo);
        table->Next();
    }
    table->Close();
    if (refused > 0)
        platform::Notify().ShowWarning("V DBF " + m_path + " není CISLO číslem u " + std::to_string(refused) +
                                       (refused == 1 ? " záznamu" : " záznamů") + " (" + firstRefused +
                                       "); k žádnému objektu se nepřiřadí.");
    const std::string bytes = dunel::BuildIndexBytes(records);
    // Whole or not at all: an index cut short by a kill would be read as a sound one.
    if (platform::WriteFileAtomically(path, bytes))
    {
        platform::Notify().ShowWarning("Index " + path + " nelze vytvorit");
        return false;
    }
    return true;
}

// Makes sure an index is open, building the file when there is none. An existing file is accepted
// whatever its age: LookupByIndex notices an outdated entry and SetRecordForCislo orders the
// rebuild. A build closes the table, so open the table after this call, not before.
bool TDunelDBFTable::OKIndexFile()
{
    if (m_index)
        return true;
    const std::string path = IndexPath();
    if (path.empty())
        return false;
    std::error_code error;
    if (!fs::is_regular_file(path, error) && !OKCreateIndexFile())
    {
        platform::Notify().ShowWarning("Index " + path + " je nepřístupný");
        return false;
    }
    auto index = std::make_unique<dunel::IndexFile>(path);
    if (!index->IsOpen())
    {
        platform::Notify().ShowWarning("Index " + path + " nelze vytvořit");
        return false;
    }
    // Stored only after it has opened, so a non-null m_index means a usable index and a failed
    // opening is tried again next time.
    m_index = std::move(index);
    return true;
}

// --- Lookup ---

std::int32_t TDunelDBFTable::GetCislo()
{
    // Blank, missing and non-numeric values all come back as 0. Code that must tell a bad number
    // from a blank one uses CtiCislo.
    std::string text = GetFieldAsString(kCisloField);
    std::int32_t value = 0;
    return kernel::TryStrToLongInt(text, value) ? value : 0;
}

// Reads the current record's CISLO and returns false when it holds something that is not a number,
// with the offending content in `text`. A blank value is accepted and gives 0. Index building, the
// scan and the check after an index lookup all read through here, so they agree on which record
// belongs to which number.
bool TDunelDBFTable::CtiCislo(std::int32_t& number, std::string& text)
{
    number = 0;
    // A number column holding no number reads as blank, which would be object 0: its text is what the record has.
    if (const int index = FieldIndex(kCisloField); index >= 0 && GetTable() && GetTable()->Active())
    {
        // A failure in this check is swallowed, and the value is then judged by its plain text
        // below.
        try
        {
            if (std::optional<std::string> raw = GetTable()->Fields(index).NumberNotRead())
            {
                text = std::move(*raw);
                return false;
            }
        }
        catch (const std::exception&)
        {
        }
    }
    text = GetFieldAsString(kCisloField);
    return platform::Trim(text, " ").empty() || kernel::TryStrToLongInt(text, number);
}

void TDunelDBFTable::SetObjectNo(std::int32_t number)
{
    // On a record being browsed this is written at once; on one just appended it stays pending
    // until the caller posts.
    SetFieldAsString(kCisloField, std::to_string(number));
}

// Positions the table through the index and confirms the hit. False means that the entry is
// missing or no longer fits the table, which SetRecordForCislo takes as a reason to rebuild.
bool TDunelDBFTable::LookupByIndex(std::int32_t number)
{
    platform::db::Table* table = GetTable();
    const std::int32_t recNo = m_index ? m_index->Entry(number) : -1;
    // Record numbers start at 1. An index made when the table was longer may point past the end:
    // entry 12 in a table of 10 records is a miss.
    if (recNo < 1 || recNo > table->PhysicalRecordCount())
        return false;
    try
    {
        table->SetRecNo(recNo);
        if (table->RecNo() != recNo)
            return false;
    }
    catch (const platform::db::DbError&)
    {
        // A record the engine hides (deleted) cannot be reached: a miss, as an entry past the end is.
        return false;
    }
    // The record must still carry the wanted number. If the index sends 45 to record 7 but record
    // 7 now holds 46, the lookup misses and does not return another object's data.
    std::int32_t read = 0;
    std::string text;
    return CtiCislo(read, text) && read == number;
}

// Reads the whole table for numbers that the index does not cover. It cannot stop at the first
// match: with the number in records 3 and 7, record 7 is the answer.
bool TDunelDBFTable::LookupByScan(std::int32_t number)
{
    platform::db::Table* table = GetTable();
    int found = -1;
    table->First();
    while (!table->Eof())
    {
        // The last record of the number wins, as in the index; one whose CISLO is no number is no object's.
        std::int32_t read = 0;
        std::string text;
        if (CtiCislo(read, text) && read == number)
            found = table->RecNo();
        table->Next();
    }
    if (found < 1)
        return false;
    // The scan ends at the end of the table, so the cursor has to be moved back to the record
    // found.
    table->SetRecNo(found);
    return table->RecNo() == found;
}

// After the answer No, further misses stay silent until a rebuild in SetRecordForCislo clears
// m_quiet.
void TDunelDBFTable::ReportMiss(std::int32_t number)
{
    if (m_quiet)
        return;
    const platform::Answer answer =
        platform::Notify().AskYesNo("Pro objekt č. " + std::to_string(number) + " nenalezen odpovídající záznam v\r(" +
                                        m_path + ")\r\rVypisovat další nesrovnalosti?",
                                    {}, platform::Answer::Yes);
    if (answer == platform::Answer::No)
        m_quiet = true;
}

// Leaves the table on the object's record, or returns false. The loop runs at most twice: a first
// miss on an indexed number rebuilds the index and looks again, and the second miss finds
// m_rebuilt set, breaks out and is reported. A number outside the index is scanned for once, since
// a new index could not help it. Failures to open the table or index return without ReportMiss.
bool TDunelDBFTable::SetRecordForCislo(std::int32_t number)
{
    m_currentNumber = number;
    for (;;)
    {
        // The order matters: OKIndexFile may build the index and close the table, so OpenAttached
        // has to follow it.
        if (!OKIndexFile() || !OpenAttached())
            return false;
        if (dunel::IsIndexedNumber(number) ? LookupByIndex(number) : LookupByScan(number))
            return true;
        if (m_rebuilt || !dunel::IsIndexedNumber(number))
            break;
        // The index is older than the table: build it once more, then look again.
        if (!OKCreateIndexFile())
            return false;
        // The flag limits rebuilding, so numbers that are truly absent do not each cost a full
        // scan. OKCreateIndexFile has dropped the old index, so the next pass opens the new file.
        m_rebuilt = true;
        m_quiet = false;
    }
    ReportMiss(number);
    return false;
}

// --- Creating and appending ---

bool TDunelDBFTable::OKCreateTableFromCreateFile(const std::string& path)
{
    if (platform::db::Table* table = GetTable())
        table->Close();
    std::error_code error;
    if (m_createFileName.empty() || !fs::is_regular_file(m_createFileName, error))
        return false;
    bool ok = false;
    // Linux keeps the case of a template's name: "l0012.dbf" is a dBase table as much as "L0012.DBF".
    if (platform::EndsWithAsciiText(m_createFileName, ".DBF"))
        VytvorDBDleDBF(m_createFileName, path, ok);
    else
        VytvorDBDleCRT(m_createFileName, path, ok);
    return ok && TableFileExists(path);
}

// Attaches `path`, creating the table if necessary, and appends a record. The number is only
// remembered in m_currentNumber; it is not written to CISLO. The new record is not posted here, so
// the caller fills it, for example with SetObjectNo and the transfers, and then posts it. An
// exception closes the table and becomes false.
bool TDunelDBFTable::AddForPath(const std::string& path, std::int32_t number)
{
    platform::db::Table* table = GetTable();
    if (!table || path.empty())
        return false;
    try
    {
        if (path != m_path)
        {
            table->Close();
            if (!TableFileExists(path) && !OKCreateTableFromCreateFile(path))
                return false;
            // SwitchTo makes the table read-only, which would prevent the append, so the caller's
            // setting is saved and put back before the table is opened.
            const bool readOnly = GetReadOnly();
            SwitchTo(path);
            SetReadOnly(readOnly);
        }
        m_currentNumber = number;
        if (!OpenAttached())
            return false;
        table->Append();
        return true;
    }
    catch (const std::exception&)
    {
        table->Close();
        return false;
    }
}

bool TDunelDBFTable::AddForDunelObject(const std::string& blockDirectory, char letter, std::int32_t kind,
                                       std::int32_t number)
{
    return AddForPath(GetDBFNameForDunelObject(blockDirectory, letter, dunel::CheckedInt16(kind)), number);
}

bool TDunelDBFTable::AddForDunelEntity(TElement* element)
{
    if (!element || !element->Is<TDunelElement>())
        return false;
    const auto* dunel = static_cast<const TDunelElement*>(element);
    return AddForPath(dunel->GetDBFName(), dunel->GetCislo());
}

// Works on the path already attached and gives no result: when the table cannot be created or
// opened, nothing is appended. Unlike in AddForPath, an exception reaches the caller.
void TDunelDBFTable::CreateAndAppend()
{
    platform::db::Table* table = GetTable();
    if (!table || m_path.empty())
        return;
    if (!TableFileExists(m_path) && !OKCreateTableFromCreateFile(m_path))
        return;
    if (OpenAttached())
        table->Append();
}

// --- Fields ---

void TDunelDBFTable::ManageLongName(const std::string& name, std::string& field, bool& ok) const
{
    const auto stop = name.find('.');
    if (stop == std::string::npos)
    {
        field = name;
        ok = true;
        return;
    }
    field = name.substr(stop + 1, 255);
    ok = kernel::SameText(name.substr(0, stop), GetShortTableName());
}

// The position of the field, matched without regard to ASCII case, or -1 when the table is closed
// or lacks it.
int TDunelDBFTable::FieldIndex(const std::string& field) const
{
    const platform::db::Table* table = GetTable();
    if (!table || !table->Active())
        return -1;
    const auto& defs = table->FieldDefs();
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (platform::SameAsciiText(defs[i].name, field))
            return static_cast<int>(i);
    return -1;
}

// Also rewrites `name` to the bare field name, even when the answer is false. Callers pass a copy
// and then use it for FieldIndex.
bool TDunelDBFTable::FieldExists(std::string& name)
{
    std::string field;
    bool ok = false;
    ManageLongName(name, field, ok);
    name = field;
    return ok && FieldIndex(field) >= 0;
}

std::string TDunelDBFTable::GetFieldAsString(const std::string& name)
{
    try
    {
        std::string field = name;
        if (!FieldExists(field))
            return {};
        platform::db::Table* table = GetTable();
        // Both ends at once mean an empty table, where there is no current record to read.
        if (table->Eof() && table->Bof())
            return {};
        return table->Fields(FieldIndex(field)).AsString();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// Sets one field and drops failures silently, so a transfer carries on past a value that a field
// refuses. Unknown fields and fields of another table are ignored. A missing table ends at
// FieldExists too, before `table` is used.
void TDunelDBFTable::SetFieldAsString(const std::string& name, const std::string& value)
{
    platform::db::Table* table = GetTable();
    try
    {
        std::string field = name;
        if (!FieldExists(field))
            return;
        // A browsed record is edited and posted around this single value. A record already being
        // edited or appended only receives the value, and posting stays with the caller, so
        // several fields can be filled before one post.
        const bool browsing = table->State() == platform::db::DataSetState::dsBrowse;
        if (browsing)
            table->Edit();
        table->Fields(FieldIndex(field)).SetAsString(value);
        if (browsing)
            table->Post();
    }
    catch (const std::exception&)
    {
        try
        {
            // Only an edit is cancelled. A record in the middle of an append is kept, together
            // with the fields already filled.
            if (table && table->Active() && table->State() == platform::db::DataSetState::dsEdit)
                table->Cancel();
        }
        catch (const std::exception&)
        {
        }
    }
}

// The strict counterpart of SetFieldAsString: it posts the value at once, and a failure cancels
// the edit and is thrown on to the caller. A missing table or field is still passed over quietly.
void TDunelDBFTable::EditField(const std::string& name, const std::string& value)
{
    platform::db::Table* table = GetTable();
    std::string field = name;
    if (!table || !FieldExists(field))
        return;
    table->Edit();
    try
    {
        table->Fields(FieldIndex(field)).SetAsString(value);
        table->Post();
    }
    catch (const std::exception&)
    {
        table->Cancel();
        throw;
    }
}

// `text` receives the field's content even when it is no number; `ok` is then false and `value` is
// 0. Having no table is an error here and throws.
void TDunelDBFTable::FieldAsStringAndInteger(const std::string& name, std::string& text, std::int32_t& value, bool& ok)
{
    value = 0;
    ok = false;
    platform::db::Table* table = GetTable();
    if (!table)
        throw platform::db::DbError("Field '" + name + "' not found");
    std::string field;
    bool sameTable = false;
    ManageLongName(name, field, sameTable);
    text = table->FieldByName(field).AsString();
    std::int32_t number = 0;
    ok = kernel::TryStrToLongInt(text, number);
    value = ok ? number : 0;
}

// --- Transfers ---

void TDunelDBFTable::SetTransferScript(const std::string& path)
{
    // The path alone is compared, so a script file changed on disk is not read again under the
    // same path.
    if (m_transferScript && m_transferScript->GetFileName() == path)
        return;
    kernel::Free(m_transferScript);
    m_transferScript = nullptr;
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error))
        return;
    m_transferScript = kernel::NewElement<TMovedItemContainer>();
    m_transferScript->ReadItems(path);
}

namespace {

/// The source table's field of that name as text; nothing when it has none.
bool SourceField(TDatasetElement* source, const std::string& name, std::string& text)
{
    platform::db::Table* table = source ? source->GetTable() : nullptr;
    if (!table || !table->Active())
        return false;
    // A missing field gives false, so the target keeps its value; a field that is present but
    // blank gives true and the blank is copied.
    platform::db::Field* field = table->FindField(name);
    if (!field)
        return false;
    text = field->AsString();
    return true;
}

} // namespace

// With a script, its pairs decide what goes where. Without one, each field of this table is filled
// from the source field of the same name, where there is one.
void TDunelDBFTable::TransferFieldsFromDBF(TDatasetElement* source)
{
    if (m_transferScript)
    {
        for (int i = 0; i < m_transferScript->ElementsCount(); ++i)
        {
            const std::string sourceName = m_transferScript->GetSourceItem(i);
            // Items starting with '*' name element properties and are left to
            // TransferFieldsFromProperties; those starting with ';' are skipped by both.
            if (sourceName.empty() || sourceName[0] == '*' || sourceName[0] == ';')
                continue;
            std::string text;
            if (SourceField(source, sourceName, text))
                SetFieldAsString(m_transferScript->GetTargetItem(i), text);
        }
        return;
    }
    platform::db::Table* table = GetTable();
    if (!table || !table->Active())
        return;
    const auto defs = table->FieldDefs();
    for (const auto& def : defs)
    {
        // The object number belongs to the record being filled, never to the source.
        if (kernel::AsciiUpperCase(def.name) == kCisloField)
            continue;
        std::string text;
        if (SourceField(source, def.name, text))
            SetFieldAsString(def.name, text);
    }
}

// Handles the script items that start with '*': source "*Name" puts the element's property "Name"
// into the item's target field. A lone "*" names no property and is skipped.
void TDunelDBFTable::TransferFieldsFromProperties(TElement* element)
{
    if (!m_transferScript || !element)
        return;
    for (int i = 0; i < m_transferScript->ElementsCount(); ++i)
    {
        const std::string sourceName = m_transferScript->GetSourceItem(i);
        if (sourceName.size() < 2 || sourceName[0] != '*')
            continue;
        // A name looked up for a code its list lacks shows a marker on screen; the table gets no value, and the
        // export tells how many.
        const std::string target = m_transferScript->GetTargetItem(i);
        const std::string value = element->GetPropertyStringByName(sourceName.substr(1));
        const bool marker = kernel::IsLookupMarker(value);
        // Counted per target field, so three records with an unresolved code for the same field
        // add 3 to that field's count.
        if (marker)
            ++m_blankedMarkers[target];
        SetFieldAsString(target, marker ? std::string() : value);
    }
}

// Each named TTypeElement in the list goes to the field with its upper-cased name; other children
// are skipped. SetFieldAsString ignores names the table lacks, so the list may hold more than the
// table can take.
void TDunelDBFTable::TransferFieldsFromDynamicProperties(TElement*, TEntity* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->ElementsCount(); ++i)
    {
        TElement* child = list->Get(i);
        if (!child || !child->Is<TTypeElement>())
            continue;
        const auto* value = static_cast<const TTypeElement*>(child);
        if (value->GetStoredName().empty())
            continue;
        SetFieldAsString(value->GetUpperName(), value->GetAsString());
    }
}
