#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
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

private:
    struct OpenStore
    {
        std::unique_ptr<RecordStore> store;
        int users = 0;
        bool exclusive = false;
    };

    std::vector<std::string> m_passwords;
    std::map<std::string, OpenStore> m_stores;
};

/// The session tables use unless they are given another one.
Session& DefaultSession();

/**
 * Settings of the data layer. The table-set passwords are settings with the values the table sets were
 * protected with as defaults: `tableSetPassword` for the Rur97 and Rur98 inventory table sets,
 * `forestPlanPassword` for the forest-plan tables found in a table-set folder.
 */
struct DataSettings
{
    std::string tableSetPassword;
    std::string forestPlanPassword;
};

DataSettings DefaultDataSettings();
const DataSettings& Settings();
void SetSettings(DataSettings settings);

} // namespace platform::db
