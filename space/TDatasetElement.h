#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::db {
class Table;
}

/// Result codes that `TDatasetElement::GetError` holds after a failed engine call (0 = success). The numbers are
/// the database engine's own, so texts and scripts that compare them keep working.
enum TDatasetErrorCode : std::int32_t
{
    dbe_OK = 0,                 ///< the last call succeeded
    dbe_BOF = 8705,             ///< positioned before the first record (a record number below 1)
    dbe_EOF = 8706,             ///< positioned after the last record (a record number above the count)
    dbe_NoCurrentRecord = 8709, ///< no current record (empty table, or a new record not yet posted)
    dbe_InvalidHandle = 9990,   ///< the table is not open
};

/**
 * One dBase attribute table wrapped as an element: the common base of the per-block table classes of the block
 * readers, which use the wrapped table (`GetTable`) directly for field access.
 *
 * The element owns its table (a platform::db::Table of dBase type, created by Create) and closes and frees it when
 * it is destroyed. Two engines used to stand behind the element and the choice is kept, copied from the global
 * switch kernel::NoBDE at creation (`No_BDE`); both are served by the program's own dBase layer now, but the
 * element keeps their differing contracts, which callers rely on:
 * - the own reader (No_BDE on): the table name is a folder plus a file name (a name given with a path sets the
 *   folder), and a failure raises the table layer's exception;
 * - the engine (No_BDE off): the table name is kept as given, and the record-number and count reads never raise:
 *   they answer −1 and leave the engine's code in `Error` (dbe_...), which the next successful read resets to 0.
 *   Positioning (`SetRecNo`) records a failure in `Error` without resetting it first.
 *
 * Record numbers are the physical numbers of the file (from 1; deleted records keep theirs) and the record count
 * counts every record of the file, deleted ones included, so that 1..RecordCount walks every record number.
 */
class TDatasetElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TDatasetElement)

    TDatasetElement();

    /// A new dBase table; `No_BDE` := kernel::NoBDE; `Error` := 0.
    void Create() override;
    /// Closes and frees the table, then destroys the entity part.
    void Destroy() override;

    /// The wrapped table; the element keeps owning it. Null only after SetTable(nullptr).
    platform::db::Table* GetTable() const { return m_table.get(); }
    /// Replaces (and frees) the wrapped table.
    void SetTable(std::unique_ptr<platform::db::Table> table);

    bool GetNo_BDE() const { return m_noBDE; }
    void SetNo_BDE(bool flag) { m_noBDE = flag; }
    std::int32_t GetError() const { return m_error; }
    void SetError(std::int32_t code) { m_error = code; }

    /// No_BDE: the folder (with a trailing separator) followed by the file name; otherwise the name as set.
    std::string GetTableName() const;
    /// No_BDE: a name with a path sets the folder to that path and the name to the file part; otherwise the name
    /// is kept whole. Raises while the table is open.
    void SetTableName(const std::string& name);
    bool GetReadOnly() const;
    /// Raises while the table is open.
    void SetReadOnly(bool flag);

    /// The physical number of the current record (see the class comment for failures).
    std::int32_t GetRecNo();
    void SetRecNo(std::int32_t recNo);
    /// Every record of the file, deleted ones included (see the class comment for failures).
    std::int32_t GetRecordCount();

protected:
    /// Opens the wrapped table when its file exists; true when it is open. A failing open answers false.
    bool OpenIfPresent();

private:
    /// The table, or the table layer's exception when there is none (the own reader's failures raise).
    platform::db::Table& RequireTable() const;

    std::unique_ptr<platform::db::Table> m_table;
    bool m_noBDE = false;
    std::int32_t m_error = 0;
};
