#pragma once

#include "platform/db/PgConnection.h"
#include "testsupport/TempFolder.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

/**
 * A PostgreSQL server of one test: a cluster made by initdb in a temporary folder, with trust authentication, its
 * socket in that folder and no TCP listener, stopped (pg_ctl stop -m fast) and removed when the object goes, also
 * when the test failed. The server refuses to run as root, so under root the folder is handed to the account
 * "nobody" and initdb, pg_ctl and the server run as that account through setpriv.
 *
 * Tests check Available() first and skip with MissingMessage() when the server's programs are not installed.
 */
class PostgresCluster
{
public:
    /// The folder of initdb and pg_ctl: on the path, else the newest of Debian's versioned folders.
    static std::optional<std::filesystem::path> BinFolder()
    {
        namespace fs = std::filesystem;
        // A folder of the path that the account may not enter is passed over, not an error.
        const auto has = [](const fs::path& folder) {
            std::error_code error;
            return fs::exists(folder / "initdb", error) && fs::exists(folder / "pg_ctl", error);
        };
        if (const char* path = std::getenv("PATH"))
        {
            std::string list = path;
            for (std::size_t start = 0; start <= list.size();)
            {
                const std::size_t end = std::min(list.find(':', start), list.size());
                const fs::path folder = list.substr(start, end - start);
                if (!folder.empty() && has(folder))
                    return folder;
                start = end + 1;
            }
        }
        std::vector<fs::path> versions;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error))
            if (has(entry.path() / "bin"))
                versions.push_back(entry.path() / "bin");
        if (versions.empty())
            return std::nullopt;
        std::sort(versions.begin(), versions.end(), [](const fs::path& a, const fs::path& b) {
            return std::stoi(a.parent_path().filename().string()) < std::stoi(b.parent_path().filename().string());
        });
        return versions.back();
    }

    static bool Available() { return BinFolder().has_value(); }
    static const char* MissingMessage()
    {
        return "PostgreSQL server programs (initdb, pg_ctl) are missing: install the package postgresql";
    }

    /// Makes and starts the cluster; throws std::runtime_error when it cannot.
    PostgresCluster() : m_bin(BinFolder().value_or(""))
    {
        if (m_bin.empty())
            throw std::runtime_error(MissingMessage());
        m_asNobody = ::geteuid() == 0;
        if (m_asNobody)
        {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::chown(m_folder.Path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
                throw std::runtime_error("cannot hand the cluster folder to nobody");
        }
        Run({(m_bin / "initdb").string(), "-D", Data(), "-U", "postgres", "-A", "trust", "-E", "UTF8",
             "--locale=C", "--no-sync"});
        std::ofstream(Data() + "/postgresql.conf", std::ios::app)
            << "listen_addresses = ''\n"
            << "unix_socket_directories = '" << m_folder.Path() << "'\n"
            << "fsync = off\nfull_page_writes = off\nsynchronous_commit = off\n";
        // Members of password_required log in with a password, every other local login is trusted.
        WriteBytes(Data() + "/pg_hba.conf", "local all +password_required scram-sha-256\nlocal all all trust\n");
        Start();
    }

    ~PostgresCluster()
    {
        try
        {
            Stop();
        }
        catch (...)
        {
            // A destructor must not throw, and the tests that used the server have ended: a server that would not
            // stop is left to the system, its folder removed all the same.
        }
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    /// Stops the server (fast: open sessions are ended, what they did not commit is rolled back).
    void Stop()
    {
        if (!m_running)
            return;
        m_running = false;
        // pg_ctl gives up waiting after a minute by default; a loaded machine may need longer.
        Run({(m_bin / "pg_ctl").string(), "-D", Data(), "-m", "fast", "-w", "-t", "600", "-s", "stop"});
    }
    bool Running() const { return m_running; }

    /// Starts the server again after Stop.
    void Start()
    {
        if (m_running)
            return;
        Run({(m_bin / "pg_ctl").string(), "-D", Data(), "-l", m_folder / "server.log", "-w", "-t", "600", "-s",
             "start"});
        m_running = true;
    }

    /// Makes `role` a login that must give `password` (the others stay trusted).
    void RequirePassword(const std::string& role, const std::string& password)
    {
        {
            platform::db::PgConnection admin(Address("postgres"), "");
            admin.Query("select set_config('password_encryption', 'scram-sha-256', false)");
            const std::string name = platform::db::PgConnection::QuoteIdentifier(role);
            auto exists = admin.Query("select 1 as found from pg_roles where rolname = $1", {role});
            if (exists.RecordCount() == 0)
                admin.Execute("create role " + name + " login");
            // ALTER ROLE takes no parameters; the password is a literal of the test.
            std::string literal = "'";
            for (const char c : password)
                literal += c == '\'' ? std::string("''") : std::string(1, c);
            admin.Execute("alter role " + name + " password " + literal + "'");
            exists = admin.Query("select 1 as found from pg_roles where rolname = 'password_required'");
            if (exists.RecordCount() == 0)
                admin.Execute("create role password_required nologin");
            admin.Execute("grant password_required to " + name);
        }
    }

    /// The address of a database of the cluster (its superuser "postgres" unless another user is named).
    platform::db::PgAddress Address(const std::string& database, const std::string& user = "postgres") const
    {
        return platform::db::PgAddress{m_folder.Path(), "", database, user};
    }

    /// Creates a database; with a user, also that login role (a password it is given is not checked: the cluster
    /// trusts every local login).
    void CreateDatabase(const std::string& database, const std::string& owner = {})
    {
        platform::db::PgConnection admin(Address("postgres"), "");
        if (!owner.empty())
        {
            auto exists = admin.Query("select 1 as found from pg_roles where rolname = $1", {owner});
            if (exists.RecordCount() == 0)
                admin.Execute("create role " + platform::db::PgConnection::QuoteIdentifier(owner) + " login");
        }
        admin.Execute("create database " + platform::db::PgConnection::QuoteIdentifier(database) +
                      (owner.empty() ? "" : " owner " + platform::db::PgConnection::QuoteIdentifier(owner)));
    }

    const std::string Folder() const { return m_folder.Path(); }

private:
    std::string Data() const { return m_folder / "data"; }

    void Run(std::vector<std::string> args) const
    {
        if (m_asNobody)
            args.insert(args.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // nobody cannot read the test's own folder; the tools start where the cluster is.
        posix_spawn_file_actions_addchdir_np(&actions, m_folder.Path().c_str());
        const std::string log = m_folder / "tools.log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("PostgreSQL tool failed: " + args.front() + " ... (see " + log + ")\n" +
                                     ReadBytes(log) + ReadBytes(m_folder / "server.log"));
    }

    std::filesystem::path m_bin;
    TempFolder m_folder;
    bool m_asNobody = false;
    bool m_running = false;
};

} // namespace testsupport
