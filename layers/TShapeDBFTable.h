#pragma once

#include "space/TDatasetElement.h"

#include <cstdint>
#include <string>
#include <vector>

/**
 * The attribute table of a shapefile, read row by row by record number: row n (from 1) belongs to the shapefile's
 * record n. Always opened read-only; one object register keeps one and switches it between files as elements of
 * several shapefiles ask for their rows.
 *
 * Texts come out in UTF-8, converted from the code page the dBase layer finds in the table (Windows-1250 when the
 * table names none). Positioning goes straight to the physical record number, so any access order costs the same.
 * Field reads and writes by name never raise; a table attached by `SetForName` is read-only, so writes change
 * nothing there.
 *
 * An exporter opens a fresh table with `OpenForAppend` instead and fills it row by row: `AppendRow`, then
 * `SetFieldAsString` for the fields it knows, then `PostRow`. Texts are encoded into the table's code page when
 * the row is posted; a character the code page lacks is written as "?".
 */
class TShapeDBFTable : public TDatasetElement
{
public:
    QUORDA_ELEMENT_CLASS(TShapeDBFTable)

    // Out of line: the wrapped table's type is complete only in the source file.
    TShapeDBFTable();
    ~TShapeDBFTable() override;

    /// The dataset element with no current row.
    void Create() override;

    /// The current row (from 1); −1 when no row is current.
    std::int32_t GetActualRecNo() const { return m_actualRecNo; }
    void SetActualRecNo(std::int32_t recNo) { m_actualRecNo = recNo; }

    /// Whether the open table has a field of that name, both names upper-cased (tables of other tools carry
    /// lower-case field names).
    bool FieldExists(const std::string& name) const;
    /// The names of the open table's fields in its order, as the table writes them; empty when it is closed.
    std::vector<std::string> FieldNames() const;
    /// The field's text on the current row; empty for a missing field or any failure.
    std::string GetFieldAsString(const std::string& name);
    /// Writes the field on the current row (the row being appended, when there is one) when it exists; failures
    /// (the read-only table refuses, the text is no value of the field's type) are ignored.
    void SetFieldAsString(const std::string& name, const std::string& value);
    /**
     * The field's text and its whole-number value (text without outer blanks): `ok` tells whether it is one,
     * otherwise `value` is 0. A missing field raises the table layer's error.
     */
    void FieldAsStringAndInteger(const std::string& name, std::string& text, bool& ok, std::int32_t& value);
    /**
     * The field's integer value in a format with one integer conversion ("%5d", "%.4d", "P%03d"; "%%" is a
     * percent sign). A missing field raises the table layer's error; a format without exactly one integer
     * conversion raises platform::Exception.
     */
    std::string IntegerFieldAsFormatedString(const std::string& name, const std::string& format);

    /**
     * Attaches the table to `path` (a stored path: either separator; the file is found without regard to case).
     * A new path closes the table, forgets the current row and, when the file exists, opens it read-only: true;
     * otherwise false. The current path opens the table again if needed: true. A table that cannot be opened
     * answers false.
     */
    bool SetForName(const std::string& path);
    /// Opens the table at `path` writable and exclusive for `AppendRow`; false when it cannot be opened.
    bool OpenForAppend(const std::string& path);
    /// Starts a new row at the end of a table opened by `OpenForAppend`; fields written now fill that row.
    void AppendRow();
    /// Writes the row started by `AppendRow` to the file; raises the table layer's error when it cannot.
    void PostRow();

    /// `SetForName`, then `SetRecordForRecNo` (n); false when the table is missing.
    bool SetForNameRecNo(const std::string& path, std::int32_t recNo);
    /// `SetForNameRecNo` for the table of a block: the block's name with ".DBF" as its extension. The path made
    /// last is kept with the name it was made from, so the values of one block are read without making it again.
    bool SetForBlockRecNo(const std::string& blockName, std::int32_t recNo);
    /**
     * Makes row n current. The current row itself: true at once. An empty table, a negative n or one past the
     * last row: false, the current row kept. Row 0 and rows the table cannot reach: false, no row current.
     */
    bool SetRecordForRecNo(std::int32_t recNo);

private:
    /// Opens the attached table when it is closed; false when there is none or it cannot be opened.
    bool OpenAttached();

    std::int32_t m_actualRecNo = -1;
    std::string m_path; ///< as given to SetForName
    std::string m_pathBlock; ///< the block name m_path was made from by SetForBlockRecNo; empty otherwise
};
