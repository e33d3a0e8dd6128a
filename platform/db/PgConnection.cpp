#include "platform/db/PgConnection.h"

#include "platform/CancelRequest.h"
#include "platform/ErrorKind.h"
#include "platform/db/Session.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <condition_variable>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::db {

namespace {

/// What a refused connection means to the user, in the words of the program, from libpq's English message.
const char* RefusalReason(const std::string& message)
{
    const auto says = [&message](const char* text) { return message.find(text) != std::string::npos; };
    if (says("password") || says("authentication"))
        return "server odmítl uživatele nebo heslo";
    if (says("role \"") && says("does not exist"))
        return "uživatel na serveru neexistuje";
    if (says("database \"") && says("does not exist"))
        return "databáze na serveru neexistuje";
    if (says("timeout expired"))
        return "server neodpověděl včas";
    if (says("could not translate host name"))
        return "server toho jména nelze najít";
    if (says("Connection refused") || says("No such file or directory") || says("No route to host"))
        return "server není dostupný";
    return "server spojení odmítl";
}

} // namespace

ServerAlias FindServerAlias(const std::string& alias)
{
    const auto& aliases = Settings().serverAliases;
    if (auto found = aliases.find(alias); found != aliases.end())
        return found->second;
    ServerAlias unknown;
    unknown.address.database = alias;
    return unknown;
}

PgValue::PgValue(double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_text = error == std::errc() ? std::string(buffer, end) : std::string("NaN");
}

// --- Result ---

PgResult::PgResult(PgResult&& other) noexcept
    : m_result(std::exchange(other.m_result, nullptr)), m_row(std::exchange(other.m_row, 0))
{
}

PgResult& PgResult::operator=(PgResult&& other) noexcept
{
    if (this != &other)
    {
        PQclear(m_result);
        m_result = std::exchange(other.m_result, nullptr);
        m_row = std::exchange(other.m_row, 0);
    }
    return *this;
}

PgResult::~PgResult()
{
    PQclear(m_result);
}

int PgResult::RecordCount() const
{
    return m_result ? PQntuples(m_result) : 0;
}

int PgResult::FieldCount() const
{
    return m_result ? PQnfields(m_result) : 0;
}

std::string PgResult::FieldName(int field) const
{
    const char* name = m_result ? PQfname(m_result, field) : nullptr;
    return name ? name : "";
}

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

int PgResult::FindField(std::string_view name) const
{
    for (int field = 0; field < FieldCount(); ++field)
        if (SameName(PQfname(m_result, field), name))
            return field;
    return -1;
}

int PgResult::Column(std::string_view field) const
{
    const int column = FindField(field);
    if (column < 0)
        throw platform::Named<SqlError>(platform::ErrorKind::ProgramFault, {},
                                        "The query has no field " + std::string(field));
    if (Eof())
        throw platform::Named<SqlError>(platform::ErrorKind::ProgramFault, {},
                                        "The query has no current row to read " + std::string(field) + " from");
    return column;
}

bool PgResult::IsNull(int row, int field) const
{
    return PQgetisnull(m_result, row, field) != 0;
}

std::string PgResult::Value(int row, int field) const
{
    if (IsNull(row, field))
        return {};
    return std::string(PQgetvalue(m_result, row, field), static_cast<std::size_t>(PQgetlength(m_result, row, field)));
}

bool PgResult::IsNull(std::string_view field) const
{
    return IsNull(m_row, Column(field));
}

std::string PgResult::AsString(std::string_view field) const
{
    return Value(m_row, Column(field));
}

double PgResult::AsFloat(std::string_view field) const
{
    const std::string text = AsString(field);
    double value = 0;
    if (text.empty())
        return 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw platform::Named<SqlError>(platform::ErrorKind::NotANumber, {},
                                        "The field " + std::string(field) + " holds no number");
    return value;
}

std::int64_t PgResult::AsInteger(std::string_view field) const
{
    const std::string text = AsString(field);
    if (text.empty())
        return 0;
    if (text == "t" || text == "f")
        return text == "t" ? 1 : 0;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size())
        return value;
    // A numeric column read as an integer is rounded, as the table layer does.
    return static_cast<std::int64_t>(std::llround(AsFloat(field)));
}

// --- Connection ---

namespace {

/// The statement timeout of the data settings, at least a second.
int StatementTimeoutSeconds()
{
    return std::max(1, Settings().statementTimeoutSeconds);
}

/// How long past the statement timeout (or a cancel) the program still waits for the server's answer.
std::chrono::seconds AnswerGrace()
{
    return std::chrono::seconds(std::max(1, Settings().answerGraceSeconds));
}

/// How often a waiting statement looks at the user's cancel request.
constexpr int kWaitStepMilliseconds = 100;

/// The SQL state of a statement the server cancelled (a cancel request or its statement timeout).
constexpr const char* kQueryCanceled = "57014";

} // namespace

/// A cancel request on its way to the server. The server acts on it whenever it arrives (and may signal the
/// session twice), so one that arrives after its statement has ended cancels whatever the session runs then.
struct CancelInFlight
{
    std::mutex mutex;
    std::condition_variable delivered;
    bool done = false;
};

PgConnection::PgConnection(const PgAddress& address, const std::string& password) : m_address(address)
{
    std::vector<const char*> keys;
    std::vector<const char*> values;
    const auto add = [&](const char* key, const std::string& value) {
        if (!value.empty())
        {
            keys.push_back(key);
            values.push_back(value.c_str());
        }
    };
    add("host", address.host);
    add("port", address.port);
    add("dbname", address.database);
    add("user", address.user);
    add("password", password);
    const std::string encoding = "UTF8";
    const std::string options = "-c DateStyle=ISO,YMD -c statement_timeout=" +
                                std::to_string(StatementTimeoutSeconds() * 1000);
    const std::string timeout = "10";
    add("client_encoding", encoding);
    add("options", options);
    add("connect_timeout", timeout);
    // A server that vanished from the network (its machine off, a cable out) is found within about a minute
    // instead of when the operating system gives up after hours.
    const std::string on = "1";
    const std::string idle = "30";
    const std::string interval = "10";
    const std::string count = "3";
    const std::string unacknowledged = "60000";
    add("keepalives", on);
    add("keepalives_idle", idle);
    add("keepalives_interval", interval);
    add("keepalives_count", count);
    add("tcp_user_timeout", unacknowledged);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    m_conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
    {
        // libpq's message names the server and the user, never the password.
        std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        PQfinish(m_conn);
        m_conn = nullptr;
        // The server's own words stay as the detail: they name the host and the user a support call needs.
        throw SqlError("Databázi " + address.database + " nelze připojit: " + RefusalReason(message) +
                       ".\nZpráva serveru: " + message);
    }
    // The server's notices ("table does not exist, skipping") are no errors and do not go to the terminal.
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

bool PgConnection::Connected() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

namespace {

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

/// The server's message with every bound value it quotes blanked out: a value that does not fit its column
/// (a mistyped number, a designation too long) must not reach a dialog or a log through the error.
std::string WithoutValues(std::string message, const PgValues& values)
{
    for (const PgValue& value : values)
    {
        if (value.IsNull() || value.Text().empty())
            continue;
        const std::string quoted = "\"" + value.Text() + "\"";
        for (std::size_t at = message.find(quoted); at != std::string::npos; at = message.find(quoted, at + 3))
            message.replace(at, quoted.size(), "\"…\"");
    }
    return message;
}

} // namespace

pg_result* PgConnection::Run(std::string_view sql, const PgValues& values)
{
    if (!Connected())
    {
        const bool lostTransaction = std::exchange(m_inTransaction, false);
        throw ConnectionLost(lostTransaction ? "Spojení s databází je přerušeno; rozpracovaná transakce nebyla uložena."
                                             : "Spojení s databází je přerušeno.");
    }
    std::vector<const char*> texts;
    texts.reserve(values.size());
    for (const PgValue& value : values)
        texts.push_back(value.IsNull() ? nullptr : value.Text().c_str());
    const std::string text(sql);
    pg_result* result = nullptr;
    bool cancelled = false;
    if (PQsendQueryParams(m_conn, text.c_str(), static_cast<int>(texts.size()), nullptr, texts.data(), nullptr,
                          nullptr, 0))
    {
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(StatementTimeoutSeconds()) + AnswerGrace();
        // The answer of one statement: its result (the first error, when there are several), then the end.
        for (;;)
        {
            if (!AwaitAnswer(deadline, cancelled))
            {
                PQclear(result);
                GiveUp(cancelled);
            }
            pg_result* next = PQgetResult(m_conn);
            if (!next)
                break;
            if (result && PQresultStatus(result) == PGRES_FATAL_ERROR)
                PQclear(next);
            else
            {
                PQclear(result);
                result = next;
            }
        }
    }
    // The user's Escape may have come as the statement ended by itself: its cancel must not reach the next one.
    AwaitCancelDelivery();
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    if (PQstatus(m_conn) != CONNECTION_OK)
    {
        PQclear(result);
        const std::string message = Trimmed(PQerrorMessage(m_conn));
        const bool lostTransaction = std::exchange(m_inTransaction, false);
        throw ConnectionLost((lostTransaction ? "Spojení s databází bylo přerušeno uprostřed transakce; její změny "
                                                "nebyly uloženy: "
                                              : "Spojení s databází bylo přerušeno: ") +
                             message);
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state && std::strcmp(state, kQueryCanceled) == 0)
    {
        PQclear(result);
        throw SqlError(cancelled ? "Příkaz databáze byl přerušen klávesou Escape."
                                 : "Příkaz databáze běžel déle než " + std::to_string(StatementTimeoutSeconds()) +
                                       " s a server ho ukončil.");
    }
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const std::string message = WithoutValues(Trimmed(primary ? primary : PQerrorMessage(m_conn)), values);
    PQclear(result);
    throw SqlError("Příkaz databáze selhal: " + message);
}

bool PgConnection::AwaitAnswer(std::chrono::steady_clock::time_point& deadline, bool& cancelled)
{
    for (;;)
    {
        // A connection that broke has its answer too: the error PQgetResult gives.
        if (!PQconsumeInput(m_conn) || !PQisBusy(m_conn))
            return true;
        if (PollCancelRequest())
        {
            // The request is this statement's: the error it ends with stops the work that ran it, and a later
            // statement (the rollback after it) must not be cancelled again.
            ClearCancelRequest();
            // A second Escape while the server has not yet answered the cancel: the user gives the server up.
            if (cancelled)
                return false;
            cancelled = true;
            SendCancel();
            deadline = std::min(deadline, std::chrono::steady_clock::now() + AnswerGrace());
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pollfd socket{PQsocket(m_conn), POLLIN, 0};
        ::poll(&socket, 1, kWaitStepMilliseconds);
    }
}

void PgConnection::SendCancel()
{
    PGcancel* cancel = PQgetCancel(m_conn);
    if (!cancel)
        return;
    auto inFlight = std::make_shared<CancelInFlight>();
    m_cancel = inFlight;
    std::thread([cancel, inFlight] {
        char error[256];
        // PQcancel returns once the server has closed the request's connection, which it does after signalling
        // the session.
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
        const std::lock_guard<std::mutex> lock(inFlight->mutex);
        inFlight->done = true;
        inFlight->delivered.notify_all();
    }).detach();
}

void PgConnection::AwaitCancelDelivery()
{
    const std::shared_ptr<CancelInFlight> inFlight = std::exchange(m_cancel, nullptr);
    if (!inFlight)
        return;
    const auto deadline = std::chrono::steady_clock::now() + AnswerGrace();
    std::unique_lock<std::mutex> lock(inFlight->mutex);
    while (!inFlight->done && std::chrono::steady_clock::now() < deadline)
    {
        if (inFlight->delivered.wait_for(lock, std::chrono::milliseconds(kWaitStepMilliseconds),
                                         [&] { return inFlight->done; }))
            break;
        // The window keeps painting; a further Escape means the user will not wait for a server that is slow to
        // take the request.
        lock.unlock();
        const bool givenUp = PollCancelRequest();
        lock.lock();
        if (givenUp)
        {
            ClearCancelRequest();
            break;
        }
    }
}

void PgConnection::GiveUp(bool cancelled)
{
    // A cancel still on its way reaches a session that is ending with the connection.
    m_cancel.reset();
    PQfinish(m_conn);
    m_conn = nullptr;
    const bool lostTransaction = std::exchange(m_inTransaction, false);
    const std::string what = cancelled ? "Příkaz databáze byl přerušen klávesou Escape, ale server " +
                                             m_address.database + " neodpověděl"
                                       : "Server databáze " + m_address.database + " neodpověděl do " +
                                             std::to_string(StatementTimeoutSeconds()) + " s";
    throw ConnectionLost(what + "; spojení bylo ukončeno" +
                         (lostTransaction ? " a rozpracovaná transakce nebyla uložena." : "."));
}

PgResult PgConnection::Query(std::string_view sql, const PgValues& values)
{
    return PgResult(Run(sql, values));
}

std::int64_t PgConnection::Execute(std::string_view sql, const PgValues& values)
{
    pg_result* result = Run(sql, values);
    const std::string changed = PQcmdTuples(result);
    PQclear(result);
    return changed.empty() ? 0 : std::strtoll(changed.c_str(), nullptr, 10);
}

void PgConnection::Begin()
{
    Execute("BEGIN");
    m_inTransaction = true;
}

void PgConnection::Commit()
{
    pg_result* result = Run("COMMIT", {});
    // A transaction that an earlier statement aborted ends in a rollback although COMMIT was asked for.
    const std::string status = PQcmdStatus(result);
    PQclear(result);
    m_inTransaction = false;
    if (status == "ROLLBACK")
        throw SqlError("Transakci nelze potvrdit: jeden z jejích příkazů selhal, změny byly odvolány.");
}

void PgConnection::Rollback()
{
    if (!Connected())
    {
        // The server has already dropped what the broken connection left open.
        m_inTransaction = false;
        return;
    }
    Execute("ROLLBACK");
    m_inTransaction = false;
}

bool PgConnection::TryLock(const std::string& key)
{
    PgResult result = Query("select pg_try_advisory_lock(hashtextextended($1, 0)) as taken", {key});
    return result.AsInteger("taken") == 1;
}

void PgConnection::Unlock(const std::string& key)
{
    Query("select pg_advisory_unlock(hashtextextended($1, 0))", {key});
}

std::string PgConnection::QuoteIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name)
    {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

} // namespace platform::db
