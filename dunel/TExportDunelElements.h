#pragma once

#include "dunel/TExportElements.h"
#include "kernel/Ref.h"
#include "space/TDynamicProperties.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

class TDunelBlockRegister;
class TDunelDBFTable;
class TDunelElement;

/// Called before each element is written, with the element and the values computed for it.
using TOnExportObjectEvent = std::function<void(TElement* element, TDynamicProperties*& values)>;

class TExportDBFClass;

/// The `Error` codes of the Dunel block export (scripts compare them with 0).
enum TExportDunelElementsError : std::int32_t
{
    ded_OK = 0,   ///< everything was written
    ded_Lost = 1, ///< an element or a table could not be written: said once in a box, each in the protocol
};

/**
 * The base of the block export tools: for each element written, its record in the attribute table of its type and
 * kind (one TExportDBFClass child per table, named as the table, P0012 …) and, on request, its place in the block
 * register.
 *
 * Failures of single elements never stop the export: each gives a protocol line, only the first of a run is also
 * shown in a box, and the tool ends with Error 1.
 */
class TExportDunelElements : public TExportElements
{
public:
    QUORDA_ELEMENT_CLASS(TExportDunelElements)

    const TOnExportObjectEvent& GetOnExportObject() const { return m_onExportObject; }
    void SetOnExportObject(TOnExportObjectEvent handler) { m_onExportObject = std::move(handler); }
    bool GetExportDBF() const { return m_exportDBF; }
    void SetExportDBF(bool value) { m_exportDBF = value; }
    const std::string& GetControlDir() const { return m_controlDir; }
    void SetControlDir(const std::string& dir) { m_controlDir = dir; }
    bool GetCreateFromSource() const { return m_createFromSource; }
    void SetCreateFromSource(bool value) { m_createFromSource = value; }
    std::int32_t GetJedenDruh() const { return m_jedenDruh; }
    void SetJedenDruh(std::int32_t kind) { m_jedenDruh = kind; }
    bool GetRegisterObject() const { return m_registerObject; }
    void SetRegisterObject(bool value) { m_registerObject = value; }
    TDynamicProperties* GetDynamicProps();
    bool GetPlochyVHa() const { return m_plochyVHa; }
    void SetPlochyVHa(bool value) { m_plochyVHa = value; }
    bool GetBothSources() const { return m_bothSources; }
    void SetBothSources(bool value) { m_bothSources = value; }
    std::int32_t GetRoundArea() const { return m_roundArea; }
    void SetRoundArea(std::int32_t digits) { m_roundArea = digits; }
    const std::string& GetBlockName() const { return m_blockName; }
    void SetBlockName(const std::string& name) { m_blockName = name; }

    // --- Virtual slots added, in slot order ---
    /// The record of a Dunel element in its kind table, through that table's worker.
    virtual void UseExportDBFClass(TElement* element);
    /// The attribute record and the registration of the element; a failure is reported and the export goes on.
    virtual void ExportObject(TElement* element);
    /// The OnExportObject handler; its failures are ignored.
    virtual void DoBeforeExport(TElement* element);

    /// The block register of BlockName, found once.
    TDunelBlockRegister* GetRegister();
    /// The worker of a table ("P0012"), or null.
    TExportDBFClass* WorkerNamed(const std::string& name) const;
    /**
     * A failure of one element: a protocol line, the first of the run also a box; Error becomes 1. Block
     * writers and workers report through it.
     */
    void ReportFailure(const std::string& text);
    /// An element that could not be written: its name and number, in the protocol.
    void ReportElementFailure(TElement* element, const std::string& reason);
    /// Puts every kind table written since the last call in place of the block's table (the block's own files
    /// are in place by then); a table that cannot be put there is reported and the block's old one stays.
    void CommitTables();
    /// Drops the kind tables written since the last call: the block's tables stay as they were.
    void DiscardTables();
    /// A value of `field` (a table's "P0012.MAJITEL", or the target field of a value taken from the areas)
    /// left empty because it was a look-up's marker for a missing code; CommitTables tells the count of each in
    /// the protocol and one warning.
    void CountMissingCode(const std::string& field);
    /// The objects of the tool's own type (lines, areas, points) that the last run put into the block: 0 when the
    /// block's files could not be replaced, as the block then holds none of them.
    std::int32_t GetWritten() const { return m_written; }

protected:
    void SetWritten(std::int32_t count) { m_written = count; }

private:
    TOnExportObjectEvent m_onExportObject;
    bool m_exportDBF = false;
    std::string m_controlDir;
    bool m_createFromSource = false;
    std::int32_t m_jedenDruh = 0;
    bool m_registerObject = false;
    TDynamicProperties* m_dynamicProps = nullptr; ///< child
    bool m_plochyVHa = false;
    bool m_bothSources = false;
    std::int32_t m_roundArea = 0;
    std::string m_blockName;
    bool m_failureShown = false;
    std::int32_t m_written = 0;
    kernel::Ref<TDunelBlockRegister> m_register;
    std::map<std::string, int> m_missingCodes;
};

/**
 * The worker that writes the records of one kind table of the target block: created from its .CRT template in
 * ControlDir (or from the source element's table), then one record per element: dynamic values, the source
 * table's record through the kind's .TDS transfer script, the "*" properties of the script, then the fixed fields
 * CISLO, DRUH, DISP_BARVA, DISP_ZNAC, X, Y, DELKA and PLOCHA (each only when the table has it).
 *
 * The records go to a temporary table beside the kind table, which takes its place only at CommitTable, as the
 * block's files are written: an export broken off half way leaves the block's table as it was, and a source
 * table that is the target itself is read whole before it is replaced. A worker freed without CommitTable
 * removes its temporary table.
 */
class TExportDBFClass : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TExportDBFClass)

    using FailureReport = std::function<void(const std::string&)>;

    const std::string& GetExpBlockName() const { return m_expBlockName; }
    void SetExpBlockName(const std::string& name) { m_expBlockName = name; }
    const std::string& GetControlDir() const { return m_controlDir; }
    void SetControlDir(const std::string& dir) { m_controlDir = dir; }
    bool GetCreateFromSource() const { return m_createFromSource; }
    void SetCreateFromSource(bool value) { m_createFromSource = value; }
    std::string GetObjectType() const { return std::string(1, m_objectType); }
    void SetObjectType(const std::string& letter) { m_objectType = letter.empty() ? ' ' : letter[0]; }
    std::int32_t GetDruh() const { return m_druh; }
    /// ERangeError outside −32768..32767.
    void SetDruh(std::int32_t kind);
    TDynamicProperties* GetDynamicProps() const { return m_dynamicProps.Get(); }
    void SetDynamicProps(TDynamicProperties* values) { m_dynamicProps = values; }
    bool GetPlochyVHa() const { return m_plochyVHa; }
    void SetPlochyVHa(bool value) { m_plochyVHa = value; }
    bool GetBothSources() const { return m_bothSources; }
    void SetBothSources(bool value) { m_bothSources = value; }
    std::int32_t GetRoundArea() const { return m_roundArea; }
    void SetRoundArea(std::int32_t digits) { m_roundArea = digits; }
    /// The kind table: ExpBlockName, the letter, the kind in four digits, ".DBF".
    std::string GetDBFName() const;
    /// Where the records go until CommitTable: beside the kind table, ".part" before its extension.
    std::string GetTempDBFName() const;
    /// The template and the transfer script in ControlDir.
    std::string GetTemplateName() const;
    std::string GetTransferScriptName() const;
    void SetFailureReport(FailureReport report) { m_report = std::move(report); }
    /// The look-up markers emptied in the records written since the last call, by "table.field".
    std::map<std::string, int> TakeMissingCodes() { return std::exchange(m_missingCodes, {}); }

    /// One record for the Input element.
    void DoIt() override;
    /// Creates the kind table from the template, else from the source element's table.
    bool OKCreateDBF(TDunelElement* element);
    void SetIntegerField(const std::string& name, std::int32_t value);
    void SetFloatField(const std::string& name, double value);
    // --- Virtual slot added ---
    virtual void SetObjectTypeSpecificValues(TDunelElement* element);

    /// Closes the table written and renames it (with its memo file) over the kind table; EDunelFile when that
    /// fails, the kind table then unchanged. Nothing without a table; the next record starts a new one.
    void CommitTable();
    /// Closes the table written and removes it; the kind table stays as it was.
    void DiscardTable();

    void Destroy() override;

private:
    /// The table attached to DBFName, created for the first element; false when it cannot be.
    bool EnsureTable(TDunelElement* element);
    void Report(const std::string& text);

    std::string m_expBlockName;
    std::string m_controlDir;
    bool m_createFromSource = false;
    char m_objectType = ' ';
    std::int16_t m_druh = 0;
    kernel::Ref<TDynamicProperties> m_dynamicProps;
    bool m_plochyVHa = false;
    bool m_bothSources = false;
    std::int32_t m_roundArea = 0;
    /// Closes and frees the table object, the files left as they are.
    void CloseTable();

    TDunelDBFTable* m_table = nullptr; ///< owned
    std::string m_tablePath;           ///< the temporary table being written; empty when none
    std::string m_finalPath;           ///< the kind table it replaces
    bool m_failed = false;             ///< the table could not be made: later elements of the kind get no record
    FailureReport m_report;
    std::map<std::string, int> m_missingCodes;
};

/** A block folder's name: BlockDir, "/", BlockName and ".BLK". */
class TExpBlockName : public TNameElement
{
public:
    QUORDA_ELEMENT_CLASS(TExpBlockName)

    const std::string& GetBlockDir() const { return m_blockDir; }
    void SetBlockDir(const std::string& dir) { m_blockDir = dir; }
    const std::string& GetBlockName() const { return m_blockNameText; }
    void SetBlockName(const std::string& name) { m_blockNameText = name; }
    std::string GetFullBlockName() const;

private:
    std::string m_blockDir;
    std::string m_blockNameText;
};

namespace dunel {

/// The stem of a kind table: the letter and the kind with at least four digits ("P0012", "L-0003").
std::string KindTableStem(char letter, std::int32_t kind);
/// A directory with a trailing separator.
std::string WithSeparator(const std::string& directory);

} // namespace dunel
