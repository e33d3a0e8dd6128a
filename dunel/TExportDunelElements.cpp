/*
 * Writes the attribute records of exported elements into one dBase table per object type and kind,
 * and puts those tables in place at the end of a run. ExportObject picks or makes a worker child
 * for the element's table, hands it the current settings and runs it, then registers the element
 * on request. Workers write to temporary tables, so a run has to end with CommitTables to replace
 * the block's tables or with DiscardTables to drop the new ones. Failures and counts of missing
 * codes gather in the tool, which turns them into protocol lines and message boxes.
 */
#include "dunel/TExportDunelElements.h"

#include "dunel/CheckedFields.h"
#include "dunel/DunelBlockReplacement.h"
#include "dunel/DunelErrors.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelDBFTable.h"
#include "dunel/TDunelElement.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/Rounding.h"
#include "kernel/TMevraMessage.h"
#include "platform/ErrorKind.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/Table.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// DynamicProps is read-only because the tool makes that object itself on first access; callers
// fill it but do not replace it.
constexpr kernel::PropInfo kExportDunelElementsProperties[] = {
    kernel::Property<&TExportDunelElements::GetExportDBF, &TExportDunelElements::SetExportDBF>("ExportDBF"),
    kernel::Property<&TExportDunelElements::GetControlDir, &TExportDunelElements::SetControlDir>("ControlDir"),
    kernel::Property<&TExportDunelElements::GetCreateFromSource, &TExportDunelElements::SetCreateFromSource>(
        "CreateFromSource"),
    kernel::Property<&TExportDunelElements::GetJedenDruh, &TExportDunelElements::SetJedenDruh>("JedenDruh"),
    kernel::Property<&TExportDunelElements::GetRegisterObject, &TExportDunelElements::SetRegisterObject>(
        "RegisterObject"),
    kernel::ReadOnly<&TExportDunelElements::GetDynamicProps>("DynamicProps"),
    kernel::Property<&TExportDunelElements::GetPlochyVHa, &TExportDunelElements::SetPlochyVHa>("PlochyVHa"),
    kernel::Property<&TExportDunelElements::GetBothSources, &TExportDunelElements::SetBothSources>("BothSources"),
    kernel::Property<&TExportDunelElements::GetRoundArea, &TExportDunelElements::SetRoundArea>("RoundArea"),
    kernel::Property<&TExportDunelElements::GetBlockName, &TExportDunelElements::SetBlockName>("BlockName"),
};

// DBFName is read-only because it is put together from ExpBlockName, ObjectType and Druh each time
// it is asked for.
constexpr kernel::PropInfo kExportDBFClassProperties[] = {
    kernel::Property<&TExportDBFClass::GetExpBlockName, &TExportDBFClass::SetExpBlockName>("ExpBlockName"),
    kernel::Property<&TExportDBFClass::GetControlDir, &TExportDBFClass::SetControlDir>("ControlDir"),
    kernel::Property<&TExportDBFClass::GetCreateFromSource, &TExportDBFClass::SetCreateFromSource>("CreateFromSource"),
    kernel::Property<&TExportDBFClass::GetObjectType, &TExportDBFClass::SetObjectType>("ObjectType"),
    kernel::Property<&TExportDBFClass::GetDruh, &TExportDBFClass::SetDruh>("Druh"),
    kernel::Property<&TExportDBFClass::GetPlochyVHa, &TExportDBFClass::SetPlochyVHa>("PlochyVHa"),
    kernel::Property<&TExportDBFClass::GetBothSources, &TExportDBFClass::SetBothSources>("BothSources"),
    kernel::Property<&TExportDBFClass::GetRoundArea, &TExportDBFClass::SetRoundArea>("RoundArea"),
    kernel::ReadOnly<&TExportDBFClass::GetDBFName>("DBFName"),
};

constexpr kernel::PropInfo kExpBlockNameProperties[] = {
    kernel::Property<&TExpBlockName::GetBlockDir, &TExpBlockName::SetBlockDir>("BlockDir"),
    kernel::Property<&TExpBlockName::GetBlockName, &TExpBlockName::SetBlockName>("BlockName"),
    kernel::ReadOnly<&TExpBlockName::GetFullBlockName>("FullBlockName"),
};

// The error_code overload keeps an unreadable path from throwing: it counts as no file. A
// directory of that name does not count either.
bool FileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Fifteen significant digits keep a coordinate such as 1045678.12 exact in decimal form and hide
// binary noise: 0.1 + 0.2 gives "0.3", where seventeen digits would show the residue.
std::string NumberText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExportDunelElements, TExportElements, kExportDunelElementsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExportDBFClass, TTool, kExportDBFClassProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExpBlockName, TNameElement, kExpBlockNameProperties);

// The precision in the format pads the digits and not the sign, so kind 12 gives "0012" and -3
// gives "-0003", while 12345 keeps its five digits. Sixteen characters hold any 32-bit value.
// Worker names and file names both come from here, so a change of format renames the tables,
// templates and scripts together.
std::string dunel::KindTableStem(char letter, std::int32_t kind)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%4.4d", static_cast<int>(kind));
    return std::string(1, letter) + digits;
}

// An empty directory stays empty, so that a name appended to it is a relative path; adding the
// separator would point it at the root.
std::string dunel::WithSeparator(const std::string& directory)
{
    if (directory.empty() || directory.back() == '/')
        return directory;
    return directory + "/";
}

// --- TExportDunelElements ---

TDynamicProperties* TExportDunelElements::GetDynamicProps()
{
    // One object serves the whole tool: the export handler fills it and the workers read it. It is
    // added as a child on first use, so the same pointer comes back on later calls.
    if (!m_dynamicProps)
    {
        m_dynamicProps = kernel::NewElement<TDynamicProperties>();
        AddElement(m_dynamicProps);
    }
    return m_dynamicProps;
}

// Matches the class as well as the name, because the tool's children also include the dynamic
// properties object.
TExportDBFClass* TExportDunelElements::WorkerNamed(const std::string& name) const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TExportDBFClass>() && child->GetName() == name)
            return static_cast<TExportDBFClass*>(child);
    return nullptr;
}

void TExportDunelElements::UseExportDBFClass(TElement* element)
{
    if (!element || !element->Is<TDunelElement>())
        return;
    auto* dunelElement = static_cast<TDunelElement*>(element);
    // JedenDruh of 1 or more sends the elements of all kinds to one table; 0 or less keeps each
    // element's own kind. With JedenDruh 12, a kind 7 element lands in the table of kind 12, yet
    // its DRUH field still says 7, since that field is filled from the element.
    const std::int32_t kind = m_jedenDruh >= 1 ? m_jedenDruh : dunelElement->GetDruh();
    const char letter = static_cast<char>(dunelElement->GetObjectType());
    const std::string name = dunel::KindTableStem(letter, kind);
    TExportDBFClass* worker = WorkerNamed(name);
    if (!worker)
    {
        // CreateFromSource and the failure report are handed over just once, when the worker is
        // made; a later change of CreateFromSource on the tool does not reach workers that exist
        // already.
        worker = kernel::NewElement<TExportDBFClass>();
        worker->SetName(name);
        worker->SetCreateFromSource(m_createFromSource);
        worker->SetFailureReport([this](const std::string& text) { ReportFailure(text); });
        AddElement(worker);
    }
    // These settings are refreshed for each element, since they may change between elements. The
    // worker is looked up by the letter of GetObjectType, while its file names use the letter of
    // GetPhysicalObjectType.
    worker->SetDruh(kind);
    worker->SetObjectType(std::string(1, static_cast<char>(dunelElement->GetPhysicalObjectType())));
    worker->SetDynamicProps(GetDynamicProps());
    worker->SetControlDir(m_controlDir);
    worker->SetExpBlockName(m_blockName);
    worker->SetPlochyVHa(m_plochyVHa);
    worker->SetRoundArea(m_roundArea);
    worker->SetBothSources(m_bothSources);
    worker->SetInput(element);
    worker->DoIt();
}

// Record and registration share one try block, so an exception while writing the record also skips
// the registration. A table that could not be created does not throw: the worker reports it and
// returns, and the element is still registered.
void TExportDunelElements::ExportObject(TElement* element)
{
    if (!m_exportDBF || !element)
        return;
    try
    {
        UseExportDBFClass(element);
        if (m_registerObject)
            if (TDunelBlockRegister* blockRegister = GetRegister())
                blockRegister->RegisterObject(element);
    }
    catch (const std::exception& error)
    {
        ReportElementFailure(element, kernel::SayError(error));
    }
}

void TExportDunelElements::CommitTables()
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TExportDBFClass>())
        {
            auto* worker = static_cast<TExportDBFClass*>(child);
            // The counts are taken before the commit, so they are reported even when the table
            // itself cannot be put in place.
            for (const auto& [field, count] : worker->TakeMissingCodes())
                m_missingCodes[field] += count;
            // Each table has its own try block, so one that fails does not keep the following ones
            // from being committed.
            try
            {
                worker->CommitTable();
            }
            catch (const std::exception& error)
            {
                ReportFailure(kernel::SayError(error));
            }
        }
    if (m_missingCodes.empty())
        return;
    // The marker shows on screen where a code is missing from its list; the tables got empty values instead.
    int total = 0;
    std::string which;
    for (const auto& [field, count] : m_missingCodes)
    {
        // Counts of 3 for "P0012.MAJITEL" and 1 for "P0012.ULICE" give a total of 4 and the list
        // "P0012.MAJITEL 3×, P0012.ULICE 1×", in the map's order by name.
        total += count;
        which += (which.empty() ? "" : ", ") + field + " " + std::to_string(count) + "×";
    }
    // Cleared so that the next commit starts counting from zero.
    m_missingCodes.clear();
    const std::string text = "V tabulkách bloku " + m_blockName + " zůstalo prázdných " + std::to_string(total) +
                             " hodnot, jejichž kód se v číselníku nenašel (" + which + ").";
    // Posted directly and not through ReportFailure: empty values leave Error as it is and do not
    // use up the run's single failure box.
    PostTextMsg(tm_Protocol, text);
    platform::Notify().ShowWarning(text);
}

void TExportDunelElements::DiscardTables()
{
    m_missingCodes.clear();
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TExportDBFClass>())
        {
            auto* worker = static_cast<TExportDBFClass*>(child);
            // The result is dropped on purpose: the call empties the worker's counts, which would
            // otherwise show up in the next commit for records that were thrown away.
            worker->TakeMissingCodes();
            worker->DiscardTable();
        }
}

// Adds to the same map that CommitTables fills from the workers, so both sources end up in one
// message. A field not seen before starts at zero.
void TExportDunelElements::CountMissingCode(const std::string& field)
{
    ++m_missingCodes[field];
}

// The element must not be null. The box and the protocol line get different texts, which is why
// this does not go through ReportFailure; the two share m_failureShown, so between them one box
// appears.
void TExportDunelElements::ReportElementFailure(TElement* element, const std::string& reason)
{
    // The box says which element and why in the user's words; the element's class and its stored coordinates are
    // for the protocol, where the one who looks for it can find the element.
    std::string which = "Prvek";
    std::string where;
    if (element->Is<TDunelElement>())
    {
        auto* dunelElement = static_cast<TDunelElement*>(element);
        which += " č. " + std::to_string(dunelElement->GetID());
        if (TGeometry* geometry = dunelElement->GetGeometry())
            where = " (" + element->GetName() + ", " + NumberText(geometry->GetRefX()) + " " +
                    NumberText(geometry->GetRefY()) + ")";
    }
    const std::string text = which + " nelze exportovat do bloku " + m_blockName + ". " + reason;
    SetError(ded_Lost);
    PostTextMsg(tm_Protocol, "Chyba exportu objektu: " + which + where + " nelze exportovat. " + reason);
    if (!m_failureShown)
    {
        m_failureShown = true;
        platform::Notify().ShowError(text);
    }
}

void TExportDunelElements::DoBeforeExport(TElement* element)
{
    if (!m_onExportObject)
        return;
    try
    {
        // The handler gets a local copy of the pointer. Values put into the object reach the
        // workers, but pointing it at another object has no effect on the tool.
        TDynamicProperties* values = GetDynamicProps();
        m_onExportObject(element, values);
    }
    catch (const std::exception&)
    {
    }
}

TDunelBlockRegister* TExportDunelElements::GetRegister()
{
    // A register found earlier is used again through the reference; a search that finds nothing is
    // not remembered, so the next element searches again. A register of another class counts as
    // none, because the cast below relies on the type.
    if (TDunelBlockRegister* found = m_register.Get())
        return found;
    TBlockRegister* block = dunel::FindBlockRegister(m_blockName);
    if (!block || !block->Is<TDunelBlockRegister>())
        return nullptr;
    m_register = static_cast<TDunelBlockRegister*>(block);
    return m_register.Get();
}

void TExportDunelElements::ReportFailure(const std::string& text)
{
    SetError(ded_Lost);
    PostTextMsg(tm_Protocol, text);
    if (!m_failureShown)
    {
        m_failureShown = true;
        platform::Notify().ShowError(text);
    }
}

// --- TExportDBFClass ---

void TExportDBFClass::SetDruh(std::int32_t kind)
{
    m_druh = dunel::CheckedInt16(kind);
}

std::string TExportDBFClass::GetDBFName() const
{
    return dunel::WithSeparator(m_expBlockName) + dunel::KindTableStem(m_objectType, m_druh) + ".DBF";
}

// Lies in the same folder as the kind table, so the commit can be a plain rename. ".part" stands
// before the extension, so the name still ends in ".DBF" and its memo file is "P0012.part.DBT",
// apart from the block's "P0012.DBT".
std::string TExportDBFClass::GetTempDBFName() const
{
    return dunel::WithSeparator(m_expBlockName) + dunel::KindTableStem(m_objectType, m_druh) + ".part.DBF";
}

std::string TExportDBFClass::GetTemplateName() const
{
    return dunel::WithSeparator(m_controlDir) + dunel::KindTableStem(m_objectType, m_druh) + ".CRT";
}

std::string TExportDBFClass::GetTransferScriptName() const
{
    return dunel::WithSeparator(m_controlDir) + dunel::KindTableStem(m_objectType, m_druh) + ".TDS";
}

void TExportDBFClass::Report(const std::string& text)
{
    if (m_report)
        m_report(text);
    else
        PostTextMsg(tm_Protocol, text);
}

// Needs m_table to exist already. The source element's table is tried both when the template
// failed and when CreateFromSource skipped the template; without an element there is no second
// attempt.
bool TExportDBFClass::OKCreateDBF(TDunelElement* element)
{
    if (!m_table)
        return false;
    bool ok = false;
    if (!m_createFromSource)
    {
        m_table->SetCreateFileName(GetTemplateName());
        ok = m_table->OKCreateTableFromCreateFile(GetTempDBFName());
    }
    if (!ok && element)
    {
        TDunelElement* source = element->GetSourceDunelElement();
        m_table->SetCreateFileName(source ? source->GetDBFName() : std::string());
        ok = m_table->OKCreateTableFromCreateFile(GetTempDBFName());
    }
    return ok;
}

// Called for each element but creates the table for the first one. After a failure it answers
// false at once, so the report comes once per worker and not once per element.
bool TExportDBFClass::EnsureTable(TDunelElement* element)
{
    if (m_failed)
        return false;
    if (m_table)
        return true;
    m_table = kernel::NewElement<TDunelDBFTable>();
    // Both paths are fixed here, before anything is created. DiscardTable can then remove a
    // half-made file, and CommitTable uses the names the table was begun with even if the worker's
    // settings have changed since.
    m_tablePath = GetTempDBFName();
    m_finalPath = GetDBFName();
    if (OKCreateDBF(element) && m_table->SetForName(m_tablePath))
    {
        m_table->GetTable()->Close();
        m_table->SetReadOnly(false);
        return true;
    }
    DiscardTable();
    m_failed = true;
    Report("Tabulku " + GetDBFName() + " nelze vytvořit ze šablony " + GetTemplateName() +
           " ani z tabulky zdroje: objekty druhu " + std::to_string(m_druh) + " jsou bez atributů.");
    return false;
}

void TExportDBFClass::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TDunelElement>())
        return;
    auto* element = static_cast<TDunelElement*>(input);
    // The geometry is tested first, so an element without one does not cause a table to be
    // created.
    if (!element->GetGeometry() || !EnsureTable(element))
        return;
    m_table->CreateAndAppend();
    platform::db::Table* table = m_table->GetTable();
    if (!table || !table->Active())
        throw EDunelFile("Do tabulky " + GetDBFName() + " nelze přidat záznam.");
    TDynamicProperties* values = m_dynamicProps.Get();
    const bool noValues = !values || values->ElementsCount() == 0;
    // Without dynamic values the record comes from the source table alone; with values and
    // BothSources the dynamic ones go in first and the source table's transfer follows; with
    // values but no BothSources the source table is not read.
    if (noValues || m_bothSources)
    {
        if (!noValues)
            m_table->TransferFieldsFromDynamicProperties(element, values);
        // A kind without its own script gets none: another kind's script would put values into wrong fields.
        m_table->SetTransferScript(m_createFromSource ? std::string() : GetTransferScriptName());
        TDunelElement* source = element->GetSourceDunelElement();
        const std::string sourceTable = source ? source->GetDBFName() : std::string();
        TDatasetElement* sourceData = source ? source->GetDBFTable() : nullptr;
        // The source table is read only when its file exists and its data element is a dBase
        // table, which the cast below needs. A missing source leaves the record with its other
        // values; a missing record in it is reported, and the export goes on.
        if (FileExists(sourceTable) && sourceData && sourceData->Is<TDunelDBFTable>())
        {
            auto* sourceDBF = static_cast<TDunelDBFTable*>(sourceData);
            if (sourceDBF->SetForNameCislo(sourceTable, source->GetOrigNo()))
                m_table->TransferFieldsFromDBF(sourceDBF);
            else
                Report("Není nalezen záznam c." + std::to_string(element->GetOrigNo()) + "\r\n" +
                       element->GetDBFName());
        }
    }
    else
        m_table->TransferFieldsFromDynamicProperties(element, values);
    m_table->TransferFieldsFromProperties(element);
    // Keyed by worker name and field, such as "P0012.MAJITEL", so that counts from different
    // tables stay apart when the tool merges them.
    for (const auto& [field, count] : m_table->TakeBlankedMarkers())
        m_missingCodes[GetName() + "." + field] += count;
    // Set last, just before the record is posted, so the fixed fields win over whatever the
    // transfers put into them.
    SetObjectTypeSpecificValues(element);
    table->Post();
}

void TExportDBFClass::SetIntegerField(const std::string& name, std::int32_t value)
{
    if (m_table)
        m_table->SetFieldAsString(name, std::to_string(value));
}

void TExportDBFClass::SetFloatField(const std::string& name, double value)
{
    if (m_table)
        m_table->SetFieldAsString(name, NumberText(value));
}

// Called after the transfers. A geometry that is not a poly element gets neither DELKA nor PLOCHA,
// and an open line gets DELKA alone.
void TExportDBFClass::SetObjectTypeSpecificValues(TDunelElement* element)
{
    TGeometry* geometry = element ? element->GetGeometry() : nullptr;
    if (!geometry)
        return;
    SetIntegerField("CISLO", element->GetID());
    SetIntegerField("DRUH", element->GetDruh());
    SetIntegerField("DISP_BARVA", element->GetBarva());
    SetIntegerField("DISP_ZNAC", element->GetZnacka());
    // The block's axes: the model's coordinates negated and swapped.
    SetFloatField("X", -geometry->GetRefY());
    // A reference point with x 100 and y 200 is stored as X -200 and Y -100.
    SetFloatField("Y", -geometry->GetRefX());
    if (geometry->Is<TPolyElement>())
    {
        auto* poly = static_cast<TPolyElement*>(geometry);
        double length = poly->GetLength();
        if (geometry->Is<TAreaElement>() && poly->GetCoordsCount() > 1)
        {
            // A ring's vertices need not repeat the first at the end: its closing edge belongs to its perimeter.
            const int last = poly->GetCoordsCount() - 1;
            // For a 10 by 10 square given by four vertices, the three drawn edges make 30 and this
            // adds the closing 10. If the ring does repeat its first vertex, the distance is 0 and
            // nothing is counted twice.
            length += std::hypot(poly->GetX(last) - poly->GetX(0), poly->GetY(last) - poly->GetY(0));
        }
        SetFloatField("DELKA", length);
        if (geometry->Is<TAreaElement>())
        {
            // The sign of the area depends on the direction the ring is drawn in, so the absolute
            // value is stored. The division by 10000 turns square metres into hectares and comes
            // before the rounding, so RoundArea applies to the unit actually written: 25000
            // becomes 2.5 first. RoundArea 0 means no rounding.
            double area = std::fabs(poly->GetArea());
            if (m_plochyVHa)
                area /= 10000.0;
            if (m_roundArea != 0)
                area = kernel::Simple_RoundTo(area, static_cast<std::int8_t>(m_roundArea));
            SetFloatField("PLOCHA", area);
        }
    }
}

namespace {

/// The memo file of a dBase table ("P0012.DBT" of "P0012.DBF").
std::string MemoFileOf(const std::string& table)
{
    // Replaces the last extension only, so "P0012.part.DBF" gives "P0012.part.DBT".
    return std::filesystem::path(table).replace_extension(".DBT").string();
}

} // namespace

void TExportDBFClass::CloseTable()
{
    if (!m_table)
        return;
    // An error on closing is swallowed so that the table object is still freed and the pointer
    // cleared; a null m_table is what lets EnsureTable begin a new table.
    try
    {
        if (platform::db::Table* table = m_table->GetTable())
            table->Close();
    }
    catch (const std::exception&)
    {
    }
    kernel::Free(m_table);
    m_table = nullptr;
}

void TExportDBFClass::DiscardTable()
{
    // The table is closed before its files are removed, as some systems refuse to delete an open
    // file. Removal errors are ignored, since the memo file need not exist.
    CloseTable();
    if (m_tablePath.empty())
        return;
    std::error_code error;
    std::filesystem::remove(m_tablePath, error);
    std::filesystem::remove(MemoFileOf(m_tablePath), error);
    m_tablePath.clear();
}

void TExportDBFClass::CommitTable()
{
    if (!m_table)
        return;
    CloseTable();
    // The path is emptied up front, so Destroy and DiscardTable no longer treat the table as
    // unfinished and cannot delete a file that is waiting to be put in place. From here on, this
    // method has to remove the temporary files itself when something fails.
    const std::string written = std::exchange(m_tablePath, std::string());
    std::error_code error;
    // The memo file first: a table put in place without it would point into the old one.
    const std::string memo = MemoFileOf(written);
    if (dunel::BlockReplacement* replacement = dunel::BlockReplacement::Of(m_finalPath))
    {
        // The table waits for the rest of the block, which the replacement puts in place together.
        try
        {
            // A new table without a memo file also has to get rid of the block's old one, which
            // would otherwise stay behind beside a table it does not belong to.
            if (std::filesystem::exists(memo, error))
                replacement->Stage(memo, MemoFileOf(m_finalPath));
            else
                replacement->StageRemoval(MemoFileOf(m_finalPath));
            replacement->Stage(written, m_finalPath);
        }
        catch (...)
        {
            std::error_code ignored;
            std::filesystem::remove(written, ignored);
            std::filesystem::remove(memo, ignored);
            throw;
        }
        return;
    }
    // Neither a missing new memo nor a missing old one sets the error, so it stays clear unless a
    // rename or removal really fails. The table is renamed only if the memo step succeeded.
    if (std::filesystem::exists(memo, error))
        std::filesystem::rename(memo, MemoFileOf(m_finalPath), error);
    else
        std::filesystem::remove(MemoFileOf(m_finalPath), error);
    if (!error)
        std::filesystem::rename(written, m_finalPath, error);
    if (error)
    {
        // A separate error code for the clean-up keeps the original reason for the exception
        // below.
        std::error_code ignored;
        std::filesystem::remove(written, ignored);
        std::filesystem::remove(memo, ignored);
        throw platform::Named<EDunelFile>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                          m_finalPath,
                                          "Tabulku " + m_finalPath + " nelze nahradit: " + error.message());
    }
}

// The check must come before DiscardTable, which empties m_tablePath. After a commit or a discard
// the path is already empty, and nothing is marked as incomplete.
void TExportDBFClass::Destroy()
{
    // A kind table begun and never put in place: a block replaced whole must not go without it.
    if (!m_tablePath.empty())
        if (dunel::BlockReplacement* replacement = dunel::BlockReplacement::Of(m_finalPath))
            replacement->MarkIncomplete("tabulka " + std::filesystem::path(m_finalPath).filename().string() +
                                        " nebyla dopsána");
    DiscardTable();
    TTool::Destroy();
}

// --- TExpBlockName ---

std::string TExpBlockName::GetFullBlockName() const
{
    // BlockDir "data" and BlockName "A" give "data/A.BLK"; with an empty BlockDir the result is
    // just "A.BLK".
    return dunel::WithSeparator(m_blockDir) + m_blockNameText + ".BLK";
}
