#include "platform/db/Session.h"

#include "platform/db/DbError.h"
#include "platform/db/DbfStore.h"
#include "platform/db/ParadoxStore.h"
#include "platform/db/RecordStore.h"

#include <algorithm>
#include <filesystem>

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
            m_stores.erase(it);
            closing->Flush();
        }
        return;
    }
}

bool Session::IsOpen(const std::string& path) const
{
    return m_stores.count(CanonicalKey(path)) != 0;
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
