#pragma once

#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace persistence {
class DataSet;
}

class TVirtualElement;

/** The kind of data source behind a database-backed element class. */
enum TDSType : std::uint8_t
{
    dstTable,  ///< a Paradox or dBase table
    dstSQL,    ///< an SQL query
    dstSQLdef, ///< an SQL query
    dstQBE,    ///< a query by example: never opens
    dstText,   ///< a delimited text table
};

inline constexpr const char* kDSTypeIdentifiers[] = {"dstTable", "dstSQL", "dstSQLdef", "dstQBE", "dstText"};

constexpr kernel::EnumInfo EnumInfoOf(TDSType)
{
    return kernel::EnumTable<dstText>("TDSType", kDSTypeIdentifiers);
}

/**
 * An entity whose children are the rows of a table or query: counting its children counts the rows, taking child i
 * puts the cursor on row i and answers a light TVirtualElement for that row, and reading a property of the virtual
 * element by name reads the row's field of that name. Model code, the property editor and scripts so treat a table
 * as any other element list.
 *
 * The data source (`DataSourceType`):
 * - dstTable: the table `DataSource` in the folder `DataSourcePath`, a Paradox table for ".DB" or no extension, a
 *   dBase table for ".DBF"; with an index (the class's index name, else a Paradox primary key) field values are
 *   found by a key search;
 * - dstText: the delimited text table `DataSource` in `DataSourcePath` (platform/db/TextTable.h);
 * - dstSQL and dstSQLdef: the SQL lines, which only derived classes fill, run on the SQLite database file
 *   `DataSourcePath`; without lines the class fails to open;
 * - dstQBE: never opens.
 * Sources are opened shared and only read. A data set that cannot be opened beeps (through the notifier) and makes
 * the class look empty; the opening is tried again at the next access. Changing the path, the source or its kind
 * closes an open data set, so the next access opens the new one.
 *
 * A row's address is the values of the key fields named by `AdressField` ("KOD" or "KOD;DRUH"), each followed by
 * ";"; its name is the value of `NameField`. `Get` moves relative to the row it returned last: the searches
 * (FindElementName, IndexOf, the field values of virtual elements) move the cursor, but a Get after them counts from
 * the row Get returned last. The virtual element of the current row is reused while nobody holds it; once an entity
 * holds it, the next row gets a new one and the holder keeps the old. The class frees the one it still has.
 */
class TDatabaseClass : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDatabaseClass)

    TDatabaseClass();
    ~TDatabaseClass() override;
    void Destroy() override;

    const std::string& GetDataSourcePath() const { return m_dataSourcePath; }
    void SetDataSourcePath(const std::string& path);
    TDSType GetDataSourceType() const { return m_dataSourceType; }
    void SetDataSourceType(TDSType type);
    const std::string& GetDataSource() const { return m_dataSource; }
    void SetDataSource(const std::string& source);
    const std::string& GetAdressField() const { return m_adressField; }
    void SetAdressField(const std::string& fields) { m_adressField = fields; }
    const std::string& GetNameField() const { return m_nameField; }
    void SetNameField(const std::string& field) { m_nameField = field; }
    /// The number of fields of the data set; 0 when it cannot be opened.
    std::int32_t GetPropertyCount() const;
    /// The bytes of one row's fields; 0 when the data set cannot be opened.
    std::int32_t GetRecordSize() const;

    // --- Element list over the rows ---
    int ElementsCount() const override;
    bool NoElements() const override;
    /// Does nothing: the rows are not the class's to free.
    void FreeAll() override;
    int GetWholeSize() override;
    /// The virtual element of row `index`; none outside the rows or when the data set cannot be opened.
    TElement* Get(int index) const override;
    /// The row whose field named by the whole `AdressField` equals `name` (without regard to case), searched from
    /// the current row on, wrapping to the first; none when no row has it.
    TElement* FindElementName(const std::string& name) const override;
    /// The index of the first row whose key fields equal the parts of the element's address (without regard to
    /// case); −1 when none does or the element is no virtual element.
    int IndexOf(const TElement* element) const override;
    /// The current row's virtual element for the virtual element class; none for any other class.
    TElement* FindElementClass(const kernel::ElementClass& cls) const override;

    // --- For the virtual elements ---
    /// Whether the data set has a field of that name (without regard to case).
    bool HasField(const std::string& name) const;
    /// The field `name` of the row at `address`: by a key search on a table's index, else by a search of the
    /// rows from the current one, wrapping, for key fields equal to the address parts (exactly); empty when none.
    std::string FieldValueOfAddress(const std::string& address, const std::string& name) const;

    /// Field `n` (counting from 1) of a ";"-separated list; the last field needs no ";" after it; empty when the
    /// list has no such field.
    static std::string ListField(const std::string& list, int n);

protected:
    /// The table's index (its index field names, "KOD;DRUH"); empty unless a derived class sets it.
    void SetIndexName(const std::string& name) { m_indexName = name; }
    const std::string& GetIndexName() const { return m_indexName; }
    /// The lines of the SQL query of dstSQL and dstSQLdef; empty unless a derived class sets them.
    void SetSQLLines(std::vector<std::string> lines);
    const std::vector<std::string>& GetSQLLines() const { return m_sqlLines; }
    /// The field `name` (without regard to case) of the row the list last stood on; empty when the data set
    /// cannot be opened, lacks the field or has no rows.
    std::string CurrentRowField(const std::string& name) const;

private:
    /// Opens the data set when none is open; false (after a beep for an error) when it cannot be opened.
    bool Open() const;
    void Close() const;
    std::vector<std::string> KeyFieldNames() const;
    std::string AddressOfCurrentRow() const;
    std::string NameOfCurrentRow() const;
    /// The virtual element for the current row: the current one reused while nobody holds it, else a new one.
    TVirtualElement* CurrentRowElement() const;
    /// One row on, the first after the last.
    void StepWrapping() const;

    std::string m_dataSourcePath;
    TDSType m_dataSourceType = dstTable;
    std::string m_dataSource;
    std::string m_adressField;
    std::string m_nameField;
    std::string m_indexName;
    std::vector<std::string> m_sqlLines;

    // The open data set and the cursor state: lookups through the const element-list operations move them.
    mutable std::unique_ptr<persistence::DataSet> m_dataSet;
    mutable std::string m_openIndexName;
    mutable kernel::Ref<TVirtualElement> m_current;
    mutable int m_lastGet = 0;
    mutable bool m_cursorMoved = false;
};

/**
 * One row of a TDatabaseClass: its address (`ElementAdress`, the key values each followed by ";") and its name.
 * Reading a property by name reads the row's field of that name when the data set has one, else the element's own
 * published property; without a class nothing is read. The class is held as a checked reference: a virtual element
 * that outlives its class has none.
 */
class TVirtualElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TVirtualElement)

    const std::string& GetElementAdress() const { return m_address; }
    void SetElementAdress(const std::string& address) { m_address = address; }
    std::int32_t GetPropertyCount() const;
    TDatabaseClass* GetDatabaseClass() const { return m_class.Get(); }
    void SetDatabaseClass(TDatabaseClass* cls) { m_class = cls; }

    std::string GetPropertyStringByName(const std::string& name) override;
    /// The class's record size; 0 without class.
    int GetInstanceSize() const override;

private:
    std::string m_address;
    kernel::Ref<TDatabaseClass> m_class;
};
