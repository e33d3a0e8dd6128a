#pragma once

#include "platform/db/DbError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

/// A failure of an SQL connection or statement; the message names the database file.
class SqlError : public DbError
{
public:
    using DbError::DbError;
};

class SqlStatement;

/**
 * The data layer's connection to an SQL database: an embedded SQLite file. Statements are prepared with bound
 * parameters (SQL text never carries values); transactions are explicit. Every failure raises SqlError with the
 * engine's message and the database file.
 */
class SqlConnection
{
public:
    enum class Mode
    {
        ReadOnly,  ///< an existing database, only read
        ReadWrite, ///< an existing database, read and written
        Create,    ///< read and written, created when missing
    };

    SqlConnection(std::string path, Mode mode);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    const std::string& Path() const { return m_path; }

    /// A prepared statement of one SQL text (trailing text after the first statement is refused).
    SqlStatement Prepare(std::string_view sql);
    /// Runs SQL text without parameters and without results (one or more statements).
    void Execute(std::string_view sql);

    void Begin();
    void Commit();
    void Rollback();

private:
    friend class SqlStatement;
    [[noreturn]] void Fail(const std::string& what) const;

    std::string m_path;
    sqlite3* m_db = nullptr;
};

/**
 * One prepared statement of a connection (which must outlive it): bind parameters (1-based), step through the
 * rows, read columns (0-based) of the current row, reset to run again.
 */
class SqlStatement
{
public:
    enum class ColumnType
    {
        Null,
        Integer,
        Float,
        Text,
        Blob
    };

    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&& other) noexcept;
    ~SqlStatement();

    void BindNull(int index);
    void BindInteger(int index, std::int64_t value);
    void BindFloat(int index, double value);
    void BindText(int index, std::string_view text);

    /// Runs to the next row: true while there is one, false when the statement is done.
    bool Step();
    /// Puts the statement back before its first row; the bound values stay.
    void Reset();

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    /// The declared type of a result column ("INTEGER", "varchar(20)"); empty for an expression.
    std::string ColumnDeclaredType(int column) const;
    ColumnType GetColumnType(int column) const;
    /// The value of the current row as text (empty for null).
    std::string ColumnText(int column) const;
    std::int64_t ColumnInteger(int column) const;
    double ColumnFloat(int column) const;

private:
    friend class SqlConnection;
    SqlStatement(SqlConnection& connection, sqlite3_stmt* statement);
    void Check(int code, const char* what) const;

    SqlConnection* m_connection = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace platform::db
