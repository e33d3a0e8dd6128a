#pragma once

#include "space/TDatasetElement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

class TElement;
class TEntity;
class TMovedItemContainer;

namespace dunel {
class IndexFile;
}

/**
 * The attribute table of one object type of a block, attached to one kind table at a time ("L0012.DBF"), whose
 * record of an object is found by its object number in the field CISLO. One serves every element of a block's
 * object register (read-only), and each export tool fills one through its transfer script.
 *
 * Lookups by object number go through the ".IND" index beside the table (dunel/DunelIndexFile.h): one seek and
 * one read. A missing index is built on the first lookup; an index that answers a record of another CISLO (the
 * table was appended to or reordered since) is rebuilt, at most once in the life of this object, and later misses
 * ask the user whether to go on reporting them. Numbers the index has no place for are found by a search of the
 * table.
 *
 * Character fields are UTF-8: the dBase layer decodes them from the table's code page.
 */
class TDunelDBFTable : public TDatasetElement
{
public:
    QUORDA_ELEMENT_CLASS(TDunelDBFTable)

    // Out of line: the index and the script are complete only in the source file.
    TDunelDBFTable();
    ~TDunelDBFTable() override;

    void Destroy() override;

    // --- Attaching and positioning ---
    /// The current path opens the table (true when it opens); another existing file is switched to and opened;
    /// a missing one changes nothing. False when the table is not open afterwards.
    bool SetForName(const std::string& path);
    /// SetForName, then the lookup of n; false when the file is missing.
    bool SetForNameCislo(const std::string& path, std::int32_t number);
    /// The kind table of a block object (see GetDBFNameForDunelObject), then the lookup of n. ERangeError for a
    /// kind outside the 16-bit range.
    bool SetForDunelObject(const std::string& blockDirectory, char letter, std::int32_t kind, std::int32_t number);
    /// The element's DBFName and Cislo; false for anything that is not a Dunel element.
    bool SetForDunelEntity(TElement* element);
    /// Positions the table on the record whose CISLO is n (through the index).
    bool SetRecordForCislo(std::int32_t number);
    /// CISLO of the current record; 0 when it is not a whole number.
    std::int32_t GetCislo();
    /// CISLO of the current record as a whole number (a blank one is 0); false, with `text` holding what the
    /// record has there, when it is none.
    bool CtiCislo(std::int32_t& number, std::string& text);
    /// Writes n into CISLO of the current record.
    void SetObjectNo(std::int32_t number);
    /// The lookup through the `Cislo` property.
    void SetCisloProperty(std::int32_t number) { SetRecordForCislo(number); }

    // --- Creating and appending ---
    /// Creates the table `path` from CreateFileName: a dBase template by its ".dbf" extension (any case), else a
    /// field-definition file. False without a template or when nothing was created.
    bool OKCreateTableFromCreateFile(const std::string& path);
    /// Attaches the kind table (created from the template when missing) and appends a record; false when the
    /// table cannot be created or opened.
    bool AddForDunelObject(const std::string& blockDirectory, char letter, std::int32_t kind, std::int32_t number);
    bool AddForDunelEntity(TElement* element);
    /// Creates the attached table from its template when missing, then opens it and appends a record.
    void CreateAndAppend();

    // --- Fields by name ("FIELD" or "TABLE.FIELD") ---
    /// Splits a long name: the field part, and whether the table part (if any) names this table.
    void ManageLongName(const std::string& name, std::string& field, bool& ok) const;
    /// Whether the open table has the field (case ignored); `name` becomes its field part.
    bool FieldExists(std::string& name);
    /// The field of the current record as text; empty for a missing field or any failure.
    std::string GetFieldAsString(const std::string& name);
    /// Sets the field of the current record (editing and posting it when the table is not being edited already);
    /// failures are dropped.
    void SetFieldAsString(const std::string& name, const std::string& value);
    /// Edits the current record, sets the field and posts it; a failure cancels the edit and raises to the caller.
    void EditField(const std::string& name, const std::string& value);
    /// The field's text and whole-number value; a missing field raises the table layer's error.
    void FieldAsStringAndInteger(const std::string& name, std::string& text, std::int32_t& value, bool& ok);

    // --- Transfers ---
    /// Loads the transfer script (a repeated path keeps it; an empty or missing one frees it).
    void SetTransferScript(const std::string& path);
    TMovedItemContainer* GetTransferScript() const { return m_transferScript; }
    /// Copies the source table's fields of the current records: by the script's table pairs, else every field
    /// of the same name but CISLO.
    void TransferFieldsFromDBF(TDatasetElement* source);
    /// The script's "*" pairs: the element's properties by name into the target fields. A look-up's marker for a
    /// code missing from its list goes in as an empty value and is counted by field.
    void TransferFieldsFromProperties(TElement* element);
    /// The markers emptied since the last call, by target field; the count starts again.
    std::map<std::string, int> TakeBlankedMarkers() { return std::exchange(m_blankedMarkers, {}); }
    /// Every named typed value of the list into the field of its upper-cased name.
    void TransferFieldsFromDynamicProperties(TElement* element, TEntity* list);

    // --- The index ---
    /// The index is open (built first when missing); false with the box "Index … je nepřístupný" otherwise.
    bool OKIndexFile();
    /// Builds the index of the attached table anew.
    bool OKCreateIndexFile();

    // --- Published ---
    const std::string& GetCreateFileName() const { return m_createFileName; }
    void SetCreateFileName(const std::string& name) { m_createFileName = name; }
    /// The file name without folder and without anything from its first full stop on.
    std::string GetShortTableName() const;
    std::int32_t GetCurrentNumber() const { return m_currentNumber; }
    bool GetRebuilt() const { return m_rebuilt; }
    bool GetQuiet() const { return m_quiet; }

private:
    /// Closes the table, makes it read-only, names the file and drops the index.
    void SwitchTo(const std::string& path);
    bool OpenAttached();
    void DropIndex();
    std::string IndexPath() const;
    /// The physical number of the record of n by the index; −1 when it gives none or another CISLO.
    bool LookupByIndex(std::int32_t number);
    /// A search of the table for the last record of CISLO n (numbers the index holds no place for).
    bool LookupByScan(std::int32_t number);
    void ReportMiss(std::int32_t number);
    /// The index of the field of the open table (case ignored), −1 when none.
    int FieldIndex(const std::string& field) const;
    bool AddForPath(const std::string& path, std::int32_t number);

    bool m_rebuilt = false;
    bool m_quiet = false;
    std::int32_t m_currentNumber = 0;
    std::string m_path;
    std::unique_ptr<dunel::IndexFile> m_index;
    TMovedItemContainer* m_transferScript = nullptr;
    std::string m_createFileName;
    std::map<std::string, int> m_blankedMarkers;
};
