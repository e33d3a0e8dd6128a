#pragma once

#include "platform/db/ServerAlias.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

class RecordStore;

/**
 * The database session: the passwords that open protected tables and the table files its tables have open. Table
 * objects of one session that open the same file share one store, so a record posted through one is seen by the
 * others at once. Passwords stay inside the session: nothing here prints or logs them.
 * Main thread only, as the engine's default session was.
 */
class Session
{
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void AddPassword(std::string password);
    void RemovePassword(std::string_view password);
    void RemoveAllPasswords();
    /// The first password for which `opens` answers true, or nothing.
    std::optional<std::string> FindPassword(const std::function<bool(const std::string&)>& opens) const;

    enum class StoreKind
    {
        Paradox,
        DBase
    };

    /**
     * The store of the table file `path` (an existing file), opened when no table of this session has it open.
     * An exclusive request is refused while the file is open here or elsewhere, and a shared one while it is
     * open exclusively. The caller gives the store back with `ReleaseStore`.
     */
    RecordStore& AcquireStore(const std::string& path, StoreKind kind, bool exclusive);
    void ReleaseStore(RecordStore& store);
    /// True when a table of this session has the file open.
    bool IsOpen(const std::string& path) const;

    /**
     * While on, every Paradox store of the session keeps its changes in memory until it is flushed or closed
     * (ParadoxStore::SetWriteBehind): for tables no other program reads meanwhile, the copies a save writes into.
     * Switching it off writes what is pending and raises the error of a write that fails.
     */
    void SetWriteBehind(bool on);
    bool WritesBehind() const { return m_writeBehind; }

    /// True inside a `DeferredFlushes` scope of this session.
    bool FlushesDeferred() const { return m_deferrals > 0; }
    /// Inside a `DeferredFlushes` scope: remembers that `store` asked for a flush, done when the scope ends.
    void DeferFlush(const RecordStore& store);

    /// True the first time the session is told of a damaged companion file (a table's index): the user hears of
    /// it once, however often the table is opened.
    bool FirstWordOfDamage(const std::string& path) const { return m_damageSaid.insert(path).second; }

private:
    friend class DeferredFlushes;

    void FinishDeferredFlushes();
    struct OpenStore
    {
        std::unique_ptr<RecordStore> store;
        int users = 0;
        bool exclusive = false;
    };

    std::vector<std::string> m_passwords;
    std::map<std::string, OpenStore> m_stores;
    int m_deferrals = 0;
    bool m_writeBehind = false;
    /// Stores that asked for a flush while flushes were deferred.
    std::set<const RecordStore*> m_deferredStores;
    /// Files of stores closed while flushes were deferred, still to be put on disk.
    std::set<std::string> m_unsyncedFiles;
    mutable std::set<std::string> m_damageSaid;
};

/**
 * While an object of this class lives, flushing a table of the session (and closing a file it wrote) neither
 * rewrites the primary index nor waits for the disk: every post is in the file at once, so every program reading
 * the file sees it, and the slow part is done once per file when the outermost scope ends. Used around writing
 * many rows one post at a time, which would otherwise wait for the disk and rewrite the index after each row.
 * An index that cannot be written at the end stays out of date and is written by the next flush or close.
 */
class DeferredFlushes
{
public:
    explicit DeferredFlushes(Session& session);
    ~DeferredFlushes();
    DeferredFlushes(const DeferredFlushes&) = delete;
    DeferredFlushes& operator=(const DeferredFlushes&) = delete;

private:
    Session& m_session;
};

/// The session tables use unless they are given another one.
Session& DefaultSession();

/**
 * Settings of the data layer. The table-set passwords are settings with the values the table sets were
 * protected with as defaults: `tableSetPassword` for the Rur97 and Rur98 inventory table sets,
 * `forestPlanPassword` for the forest-plan tables found in a table-set folder. `serverAliases` are the named
 * client/server databases: "LHP" (the forest-plan server database, user "LHP", the password asked at login) and
 * "Trumo" (the enterprise's tables, reached with the fixed login user "LHP", password "wkj", as the enterprise set
 * it up).
 */
struct DataSettings
{
    std::string tableSetPassword;
    std::string forestPlanPassword;
    std::map<std::string, ServerAlias> serverAliases;
    /// How long one statement of a client/server database may run, in seconds: the server ends a statement that
    /// takes longer. The program's options set it (ServerStatementTimeout); a connection takes the value it finds
    /// when it is made.
    int statementTimeoutSeconds = 120;
    /// How long the program still waits for the server's answer after the statement timeout or after the user's
    /// Escape sent a cancel, in seconds, before it gives the connection up. A busy server or a loaded machine may
    /// take several seconds to answer a cancel, and giving up a well connection costs the user its open
    /// transaction, so the wait is generous; a second Escape gives up at once.
    int answerGraceSeconds = 30;
};

DataSettings DefaultDataSettings();
const DataSettings& Settings();
void SetSettings(DataSettings settings);

} // namespace platform::db
