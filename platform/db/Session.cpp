#include "platform/db/Session.h"

#include "platform/db/DbError.h"
#include "platform/db/DbfStore.h"
#include "platform/db/ParadoxStore.h"
#include "platform/db/RecordStore.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace platform::db {

namespace {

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
        if (exclusive || found->second.exclusive)
            throw TableBusy("Table is busy: " + path);
        ++found->second.users;
        return *found->second.store;
    }
    OpenStore entry;
    if (kind == StoreKind::Paradox)
        entry.store = OpenParadoxStore(path, *this, exclusive);
    else
        entry.store = OpenDbfStore(path, exclusive);
    entry.users = 1;
    entry.exclusive = exclusive;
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
            m_deferredStores.erase(it->first);
            m_stores.erase(it);
            closing->WriteIndexes();
            if (m_deferrals == 0)
                closing->SyncToDisk();
            else
                for (std::string& file : closing->DataFiles())
                    m_unsyncedFiles.insert(std::move(file));
        }
        return;
    }
}

bool Session::IsOpen(const std::string& path) const
{
    return m_stores.count(CanonicalKey(path)) != 0;
}

void Session::DeferFlush(const RecordStore& store)
{
    for (const auto& [key, entry] : m_stores)
        if (entry.store.get() == &store)
            m_deferredStores.insert(key);
}

void Session::FinishDeferredFlushes()
{
    const std::set<std::string> stores = std::move(m_deferredStores);
    const std::set<std::string> files = std::move(m_unsyncedFiles);
    m_deferredStores.clear();
    m_unsyncedFiles.clear();
    for (const std::string& key : stores)
    {
        const auto found = m_stores.find(key);
        if (found == m_stores.end())
            continue;
        try
        {
            found->second.store->Flush();
        }
        catch (const std::exception&)
        {
            // The index stays marked out of date; the next flush or close writes it.
        }
    }
    for (const std::string& file : files)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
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
