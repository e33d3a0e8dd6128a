/*
 * Keeps one open store per table file and counts its users, so that tables opening the same file
 * work on the same rows. AcquireStore and ReleaseStore come in pairs, and the release by the last
 * user closes the file. A DeferredFlushes scope raises a counter; while it is above zero, flush
 * requests and the names of closed files are collected, and FinishDeferredFlushes works through
 * them when the outermost scope ends. The default session and the settings are made at their first
 * use.
 */
#include "platform/db/Session.h"

#include "platform/db/DbError.h"
#include "platform/db/DbfStore.h"
#include "platform/db/ParadoxStore.h"
#include "platform/db/RecordStore.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace platform::db {

namespace {

// Relative spellings and links of one file give the same key, so the file is not opened twice
// under two names. A path that cannot be resolved serves as its own key.
std::string CanonicalKey(const std::string& path)
{
    std::error_code error;
    const auto canonical = std::filesystem::canonical(path, error);
    return error ? path : canonical.string();
}

DataSettings& MutableSettings()
{
    static DataSettings settings = DefaultDataSettings();
    return settings;
}

} // namespace

Session::Session() = default;

Session::~Session() = default;

void Session::AddPassword(std::string password)
{
    if (std::find(m_passwords.begin(), m_passwords.end(), password) == m_passwords.end())
        m_passwords.push_back(std::move(password));
}

void Session::RemovePassword(std::string_view password)
{
    m_passwords.erase(std::remove(m_passwords.begin(), m_passwords.end(), password), m_passwords.end());
}

void Session::RemoveAllPasswords()
{
    m_passwords.clear();
}

// The passwords are tried in the order they were added, and the search stops at the first that
// fits.
std::optional<std::string> Session::FindPassword(const std::function<bool(const std::string&)>& opens) const
{
    for (const std::string& password : m_passwords)
        if (opens(password))
            return password;
    return std::nullopt;
}

RecordStore& Session::AcquireStore(const std::string& path, StoreKind kind, bool exclusive)
{
    const std::string key = CanonicalKey(path);
    auto found = m_stores.find(key);
    if (found != m_stores.end())
    {
        // Sharing needs both sides to be shared: a second exclusive request is refused even when
        // the first opening was shared.
        if (exclusive || found->second.exclusive)
            throw TableBusy("Tabulka \"" + path + "\" je právě otevřena jinde v programu.");
        ++found->second.users;
        return *found->second.store;
    }
    // The entry enters the map after the store has opened, so an opening that throws leaves the
    // session as it was.
    OpenStore entry;
    if (kind == StoreKind::Paradox)
        entry.store = OpenParadoxStore(path, *this, exclusive);
    else
        entry.store = OpenDbfStore(path, exclusive);
    entry.users = 1;
    entry.exclusive = exclusive;
    // SetWriteBehind reaches the stores open at that moment; one opened later takes the mode here.
    if (auto* paradox = dynamic_cast<ParadoxStore*>(entry.store.get()))
        paradox->SetWriteBehind(m_writeBehind);
    RecordStore& store = *entry.store;
    m_stores.emplace(key, std::move(entry));
    return store;
}

void Session::ReleaseStore(RecordStore& store)
{
    for (auto it = m_stores.begin(); it != m_stores.end(); ++it)
    {
        if (it->second.store.get() != &store)
            continue;
        if (--it->second.users == 0)
        {
            // Closing flushes; the entry goes even when that fails, so a broken file does not stay open.
            std::unique_ptr<RecordStore> closing = std::move(it->second.store);
            // The set holds bare addresses, and a later store could be given the same one, so this
            // one leaves before it is destroyed.
            m_deferredStores.erase(closing.get());
            m_stores.erase(it);
            closing->WriteIndexes();
            // Inside a deferred scope the file names are kept instead, since they outlive the
            // store.
            if (m_deferrals == 0)
                closing->SyncToDisk();
            else
                for (std::string& file : closing->DataFiles())
                    m_unsyncedFiles.insert(std::move(file));
        }
        return;
    }
}

void Session::SetWriteBehind(bool on)
{
    m_writeBehind = on;
    // Every store is switched even when one of them cannot write what it holds; the first failure is raised.
    std::exception_ptr failure;
    for (auto& [key, entry] : m_stores)
    {
        try
        {
            if (auto* paradox = dynamic_cast<ParadoxStore*>(entry.store.get()))
                paradox->SetWriteBehind(on);
        }
        catch (...)
        {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool Session::IsOpen(const std::string& path) const
{
    return m_stores.count(CanonicalKey(path)) != 0;
}

void Session::DeferFlush(const RecordStore& store)
{
    // Called for every row a deferred scope posts: a look-up by address, not a walk over the open files.
    m_deferredStores.insert(&store);
}

void Session::FinishDeferredFlushes()
{
    // Both sets are moved out first, so a request made during the flushing starts a new collection
    // instead of changing the one being walked.
    const std::set<const RecordStore*> stores = std::move(m_deferredStores);
    const std::set<std::string> files = std::move(m_unsyncedFiles);
    m_deferredStores.clear();
    m_unsyncedFiles.clear();
    for (auto& [key, entry] : m_stores)
    {
        if (stores.count(entry.store.get()) == 0)
            continue;
        try
        {
            entry.store->Flush();
        }
        catch (const std::exception&)
        {
            // The index stays marked out of date; the next flush or close writes it.
        }
    }
    for (const std::string& file : files)
    {
        // Syncing works on the file, not on the descriptor that wrote it, so opening it again for
        // reading is enough.
        const int fd = platform::OpenRegularFile(file, O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::close(fd);
    }
}

DeferredFlushes::DeferredFlushes(Session& session) : m_session(session)
{
    ++m_session.m_deferrals;
}

DeferredFlushes::~DeferredFlushes()
{
    // Scopes nest: with two open the count is 2, the inner end makes it 1, and the outer end makes
    // it 0 and does the work.
    if (--m_session.m_deferrals == 0)
        m_session.FinishDeferredFlushes();
}

Session& DefaultSession()
{
    static Session session;
    return session;
}

DataSettings DefaultDataSettings()
{
    DataSettings settings;
    // The passwords the inventory table sets and the forest-plan tables were protected with.
    settings.tableSetPassword = "jq";
    settings.forestPlanPassword = "R7QX2MB";
    settings.serverAliases["LHP"] = ServerAlias{PgAddress{"", "", "lhp", "LHP"}, ""};
    // The enterprise's tables were read with one fixed login.
    settings.serverAliases["Trumo"] = ServerAlias{PgAddress{"", "", "trumo", "LHP"}, "wkj"};
    return settings;
}

const DataSettings& Settings()
{
    return MutableSettings();
}

void SetSettings(DataSettings settings)
{
    MutableSettings() = std::move(settings);
}

} // namespace platform::db
