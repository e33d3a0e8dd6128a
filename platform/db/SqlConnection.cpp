/*
 * Wraps SQLite's C interface so that its failures become SqlError exceptions with a kind, the
 * file's path and the engine's message. A connection opens the file, prepares statements and runs
 * plain SQL; a statement keeps a pointer to its connection and raises its errors through it.
 * Parameters are bound before the first Step, columns are read after a Step that answered true,
 * and Reset comes before the next run.
 */
#include "platform/db/SqlConnection.h"

#include "platform/ErrorKind.h"

#include <sqlite3.h>

#include <utility>

namespace platform::db {

namespace {

// Create leaves the switch for the last return, so the function returns on every path.
int OpenFlags(SqlConnection::Mode mode)
{
    switch (mode)
    {
    case SqlConnection::Mode::ReadOnly:
        return SQLITE_OPEN_READONLY;
    case SqlConnection::Mode::ReadWrite:
        return SQLITE_OPEN_READWRITE;
    case SqlConnection::Mode::Create:
        break;
    }
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
}

/// The kind of an SQLite result code (its primary code) for the database file at `path`.
platform::ErrorKind KindOfSqliteCode(int code, const std::string& path)
{
    // Extended codes keep the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xFF is 10, SQLITE_IOERR.
    switch (code & 0xFF)
    {
    case SQLITE_FULL:
        return platform::ErrorKind::NoSpace;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return platform::ErrorKind::NoPermission;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return platform::ErrorKind::Busy;
    case SQLITE_CORRUPT:
        return platform::ErrorKind::Damaged;
    case SQLITE_NOTADB:
        return platform::ErrorKind::NotThisFormat;
    case SQLITE_CANTOPEN:
        return platform::KindOfUnopenable(path, platform::ErrorKind::ReadFailed);
    case SQLITE_IOERR:
        return platform::ErrorKind::DiskFailure;
    case SQLITE_NOMEM:
        return platform::ErrorKind::OutOfMemory;
    // Syntax errors and broken constraints end here, among others.
    default:
        return platform::ErrorKind::ProgramFault;
    }
}

} // namespace

// The handle is opened without SQLite's own mutex, so a connection and its statements must not be
// used by two threads at once.
SqlConnection::SqlConnection(std::string path, Mode mode) : m_path(std::move(path))
{
    // No URI names: the path is a file, whatever it holds.
    const int code = sqlite3_open_v2(m_path.c_str(), &m_db, OpenFlags(mode) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK)
    {
        // SQLite usually returns a handle even when opening fails; it holds the message and must
        // still be closed. The text is copied first because it belongs to the handle, and the
        // closing is done here because a constructor that throws runs no destructor.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw platform::Named<SqlError>(KindOfSqliteCode(code, m_path), m_path,
                                        "Cannot open the database " + m_path + ": " + message);
    }
    sqlite3_extended_result_codes(m_db, 1);
}

SqlConnection::~SqlConnection()
{
    sqlite3_close_v2(m_db);
}

// The code and the message are those of the latest call on the handle, so this must run before any
// other SQLite call on it.
void SqlConnection::Fail(const std::string& what) const
{
    throw platform::Named<SqlError>(KindOfSqliteCode(sqlite3_extended_errcode(m_db), m_path), m_path,
                                    what + " (" + m_path + "): " + sqlite3_errmsg(m_db));
}

SqlStatement SqlConnection::Prepare(std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, &tail) != SQLITE_OK)
        Fail("Cannot prepare the statement");
    // Empty text or a lone comment prepares without an error but yields no statement.
    if (!statement)
        throw platform::Named<SqlError>(platform::ErrorKind::ProgramFault, m_path,
                                        "The SQL text holds no statement (" + m_path + ")");
    // Wrapped before the tail is checked, so that the throw below finalizes the statement.
    SqlStatement prepared(*this, statement);
    const std::string_view rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
    // "SELECT 1; " passes, because only blanks and semicolons may follow; "SELECT 1; SELECT 2" is
    // refused.
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos)
        throw platform::Named<SqlError>(platform::ErrorKind::ProgramFault, m_path,
                                        "The SQL text holds more than one statement (" + m_path + ")");
    return prepared;
}

void SqlConnection::Execute(std::string_view sql)
{
    // sqlite3_exec needs text that ends in a zero, which a string_view does not promise. It stops
    // at the first statement that fails; outside a transaction the ones before it stay done.
    const std::string text(sql);
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("Cannot run the statement");
}

void SqlConnection::Begin()
{
    // A plain BEGIN takes no lock yet, so Busy can still come from the first read or write after
    // it.
    Execute("BEGIN");
}

void SqlConnection::Commit()
{
    Execute("COMMIT");
}

// Without an open transaction SQLite reports an error, which is raised here like any other.
void SqlConnection::Rollback()
{
    Execute("ROLLBACK");
}

SqlStatement::SqlStatement(SqlConnection& connection, sqlite3_stmt* statement)
    : m_connection(&connection), m_statement(statement)
{
}

// The source is left with null, which sqlite3_finalize ignores, so the statement is finalized
// once.
SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : m_connection(other.m_connection), m_statement(std::exchange(other.m_statement, nullptr))
{
}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept
{
    if (this != &other)
    {
        sqlite3_finalize(m_statement);
        m_connection = other.m_connection;
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_statement);
}

void SqlStatement::Check(int code, const char* what) const
{
    if (code != SQLITE_OK)
        m_connection->Fail(what);
}

void SqlStatement::BindNull(int index)
{
    Check(sqlite3_bind_null(m_statement, index), "Cannot bind a parameter");
}

void SqlStatement::BindInteger(int index, std::int64_t value)
{
    Check(sqlite3_bind_int64(m_statement, index, value), "Cannot bind a parameter");
}

void SqlStatement::BindFloat(int index, double value)
{
    Check(sqlite3_bind_double(m_statement, index, value), "Cannot bind a parameter");
}

void SqlStatement::BindText(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go as soon as the
    // call returns.
    Check(sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "Cannot bind a parameter");
}

bool SqlStatement::Step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    m_connection->Fail("Cannot run the statement");
}

void SqlStatement::Reset()
{
    // The returned code repeats the failure of the last step, which Step has already raised.
    sqlite3_reset(m_statement);
}

int SqlStatement::ColumnCount() const
{
    return sqlite3_column_count(m_statement);
}

std::string SqlStatement::ColumnName(int column) const
{
    const char* name = sqlite3_column_name(m_statement, column);
    return name ? name : "";
}

std::string SqlStatement::ColumnDeclaredType(int column) const
{
    const char* type = sqlite3_column_decltype(m_statement, column);
    return type ? type : "";
}

SqlStatement::ColumnType SqlStatement::GetColumnType(int column) const
{
    // The type belongs to the value in the current row, and rows of one column may differ. Ask
    // before reading the value as another type, since a conversion leaves the answer undefined.
    switch (sqlite3_column_type(m_statement, column))
    {
    case SQLITE_INTEGER:
        return ColumnType::Integer;
    case SQLITE_FLOAT:
        return ColumnType::Float;
    case SQLITE_TEXT:
        return ColumnType::Text;
    case SQLITE_BLOB:
        return ColumnType::Blob;
    default:
        return ColumnType::Null;
    }
}

std::string SqlStatement::ColumnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!text)
        return {};
    // The length is asked after the text, so it counts the UTF-8 bytes of the converted value, and
    // a zero byte inside does not cut it short.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

// Null reads as 0; GetColumnType tells the two apart.
std::int64_t SqlStatement::ColumnInteger(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqlStatement::ColumnFloat(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

} // namespace platform::db
