#pragma once

#include "kernel/TTool.h"

#include <string>

namespace platform::db {
class SqlConnection;
}

/**
 * Copies the Paradox tables of a forest-inventory table set (the folder `RurDirectory`) and of the PHS folder
 * beside it into the SQLite file `FileName`: one table per Paradox table, named by its lower-cased file name (the
 * PHS ones with the prefix "phs_"), every value stored as the text the table shows.
 *
 * `Result` "0" after a run, "1" when the table-set folder is missing, "2" when a folder's export failed (its open
 * table is rolled back, the tables committed before stay, and the other folder is still exported). Rows are
 * appended: tables are created only when missing. Values are bound, never spliced into the SQL text, and table
 * and column names are quoted, so a name or value cannot change the statement.
 */
class TRurToSQLite : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TRurToSQLite)

    const std::string& GetRurDirectory() const { return m_rurDirectory; }
    void SetRurDirectory(const std::string& folder) { m_rurDirectory = folder; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    /// Exports every Paradox table of `folder`; false when the export stopped on an error (already shown).
    bool ExportFolder(const std::string& folder, const std::string& label, const std::string& prefix, int& counter);
    void ExportTable(platform::db::SqlConnection& database, const std::string& folder, const std::string& file,
                     const std::string& tableName);

    std::string m_rurDirectory;
    std::string m_fileName;
};
