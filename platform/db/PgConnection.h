#pragma once

#include "platform/db/ServerAlias.h"
#include "platform/db/SqlConnection.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace platform::db {

/// The aliases of the data settings; an unknown alias is a database of that name with libpq's other defaults.
ServerAlias FindServerAlias(const std::string& alias);

/// The connection broke (the server stopped, the network went): what was not committed is lost on the server.
class ConnectionLost : public SqlError
{
public:
    using SqlError::SqlError;
};

/// One value bound to a statement's placeholder ($1, $2 …): null, a number or a text, sent as text.
class PgValue
{
public:
    PgValue() = default; ///< null
    PgValue(std::nullopt_t) {}
    PgValue(const char* text) : m_text(text) {}
    PgValue(std::string text) : m_text(std::move(text)) {}
    PgValue(std::string_view text) : m_text(std::string(text)) {}
    PgValue(int value) : m_text(std::to_string(value)) {}
    PgValue(std::int64_t value) : m_text(std::to_string(value)) {}
    PgValue(double value);

    bool IsNull() const { return !m_text.has_value(); }
    const std::string& Text() const { return *m_text; }

private:
    std::optional<std::string> m_text;
};

using PgValues = std::vector<PgValue>;

/**
 * A read-only data set of one query: the rows the server returned, walked from the first (First, Next, Eof) and
 * read by field name as text, integer, number or date text; a null reads as empty text and zero.
 */
class PgResult
{
public:
    PgResult() = default;
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&& other) noexcept;
    ~PgResult();

    int RecordCount() const;
    int FieldCount() const;
    std::string FieldName(int field) const;
    /// The field's column, -1 when the result has none (names compare without case).
    int FindField(std::string_view name) const;
    bool HasField(std::string_view name) const { return FindField(name) >= 0; }

    void First() { m_row = 0; }
    void Next()
    {
        if (m_row < RecordCount())
            ++m_row;
    }
    bool Eof() const { return m_row >= RecordCount(); }
    int RecNo() const { return m_row; }
    void MoveTo(int row) { m_row = row; }

    bool IsNull(std::string_view field) const;
    std::string AsString(std::string_view field) const;
    std::int64_t AsInteger(std::string_view field) const;
    double AsFloat(std::string_view field) const;

    bool IsNull(int row, int field) const;
    std::string Value(int row, int field) const;

private:
    friend class PgConnection;
    explicit PgResult(pg_result* result) : m_result(result) {}
    int Column(std::string_view field) const;

    pg_result* m_result = nullptr;
    int m_row = 0;
};

struct CancelInFlight;

/**
 * A connection to a client/server database through libpq. Statements carry their values as bound parameters
 * only (PQexecParams); SQL text stays standard so that the same statements run on SQLite where a test wants it.
 * Changes run in explicit transactions (Begin, Commit, Rollback). A failure raises SqlError with the server's
 * message, which never holds the bound values or the password; a connection that broke raises ConnectionLost and
 * is never reopened on its own.
 *
 * A statement never waits for ever: the server ends one that runs past the statement timeout of the data settings,
 * and a server that has not answered a few seconds after that (stopped, or the way to it gone) is given up: the
 * connection is closed and ConnectionLost raised. While a statement waits, the user's Escape (the program's cancel
 * request) asks the server to cancel it. TCP keepalives find a server that vanished from the network.
 */
class PgConnection
{
public:
    /// Connects; a refused login or an unreachable server raises SqlError with libpq's message.
    PgConnection(const PgAddress& address, const std::string& password);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    const PgAddress& Address() const { return m_address; }
    bool Connected() const;

    /// Runs a query and returns its rows.
    PgResult Query(std::string_view sql, const PgValues& values = {});
    /// Runs a statement; answers the rows it changed.
    std::int64_t Execute(std::string_view sql, const PgValues& values = {});

    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }

    /// Takes the session-held lock of a key, false when another session holds it; it lasts until Unlock or the
    /// connection ends (across transactions, and across programs reaching the same server).
    bool TryLock(const std::string& key);
    void Unlock(const std::string& key);

    /// A name quoted as an SQL identifier (tables and columns taken from outside).
    static std::string QuoteIdentifier(std::string_view name);

private:
    pg_result* Run(std::string_view sql, const PgValues& values);
    /// Waits until the connection has an answer to read, asking the server to cancel on the user's request;
    /// false when none came before the deadline (which a cancel brings nearer) or the user asked again while the
    /// cancel had no answer yet.
    bool AwaitAnswer(std::chrono::steady_clock::time_point& deadline, bool& cancelled);
    /// Asks the server to cancel the running statement, from a thread of its own: a stopped server never
    /// answers the request, and the program must not wait on it.
    void SendCancel();
    /// Waits until the cancel sent for the statement that just ended has been delivered to the server (for the
    /// grace at most; a second Escape stops the wait).
    void AwaitCancelDelivery();
    /// Closes a connection whose server does not answer; raises ConnectionLost saying so.
    [[noreturn]] void GiveUp(bool cancelled);

    PgAddress m_address;
    pg_conn* m_conn = nullptr;
    bool m_inTransaction = false;
    /// The cancel sent for the running statement, until the server has taken it.
    std::shared_ptr<CancelInFlight> m_cancel;
};

} // namespace platform::db
