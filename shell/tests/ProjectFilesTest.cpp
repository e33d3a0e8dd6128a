/*
 * Exercises, on real files in temporary folders, how a save turns a project's data file through
 * its backups and how a lock file gives the project to one process. The backup tests seed the
 * paths that DataFiles derives from one name, run a turn or a swap, then read back which content
 * landed where. The lock tests take, retake, release and recover a lock, the outcome depending on
 * what the file says of its owner. The race needs forked processes, since a second take within one
 * process succeeds.
 */
#include "shell/ProjectFiles.h"
#include "shell/ProjectLock.h"
#include "shell/SystemNames.h"

#include "platform/IniFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace project_files_tests {

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path)
{
    return fs::exists(path) ? testsupport::ReadBytes(path) : std::string("<none>");
}

} // namespace

TEST(DataBackups, EachSaveTurnsTheBackupsAndTheOldestGoes)
{
    testsupport::TempFolder folder;
    const shell::DataFiles files(folder / "Les.mev");
    EXPECT_EQ(files.fresh, folder / "Les.MEN");
    EXPECT_EQ(files.second, folder / "Les.ME2");
    const std::vector<std::string> saves = {"1", "2", "3", "4"};
    for (const std::string& save : saves)
    {
        // Each turn consumes the fresh file, so it is written anew per save. Four saves meet three
        // places: "4" ends as the data, "3" and "2" as the backups, and "1" is gone.
        testsupport::WriteBytes(files.fresh, save);
        shell::TurnDataBackups(files);
    }
    EXPECT_EQ(Read(files.data), "4");
    EXPECT_EQ(Read(files.first), "3");
    EXPECT_EQ(Read(files.second), "2");
    EXPECT_FALSE(fs::exists(files.fresh));
    // Counts the folder's entries, so a leftover under a name the test does not know would show
    // too.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3);
}

TEST(DataBackups, AMissingNewFileFailsWithoutLosingTheData)
{
    testsupport::TempFolder folder;
    const shell::DataFiles files(folder / "Les.mev");
    testsupport::WriteBytes(files.data, "data");
    EXPECT_THROW(shell::TurnDataBackups(files), platform::Exception);
    EXPECT_EQ(Read(files.data), "data") << "D stays while it has no successor";
    // The first backup already holds the data when the turn fails, so the content is there twice
    // rather than moved away.
    EXPECT_EQ(Read(files.first), "data");
}

TEST(DataBackups, SwappingTwiceRestoresBothFiles)
{
    testsupport::TempFolder folder;
    const shell::DataFiles files(folder / "Les.mev");
    testsupport::WriteBytes(files.data, "rozbity");
    testsupport::WriteBytes(files.first, "zaloha");
    // A swap file left from an earlier run must neither block the swap nor end up in either file.
    testsupport::WriteBytes(files.swap, "stary");
    shell::SwapDataWithFirstBackup(files);
    EXPECT_EQ(Read(files.data), "zaloha");
    EXPECT_EQ(Read(files.first), "rozbity");
    EXPECT_FALSE(fs::exists(files.swap));
    shell::SwapDataWithFirstBackup(files);
    EXPECT_EQ(Read(files.data), "rozbity");
    EXPECT_EQ(Read(files.first), "zaloha");
}

TEST(DataBackups, OnlyPlainNamesNameFiles)
{
    struct Case
    {
        const char* name;
        bool plain;
    };
    // Inner dots, spaces and accented letters are plain. The empty name, the two dot names, both
    // kinds of slash and a drive colon are not, as they could lead out of the folder.
    const Case cases[] = {{"Les", true}, {"Nový projekt", true}, {"a.b", true},  {"", false},     {".", false},
                          {"..", false}, {"../Les", false},      {"a/b", false}, {"a\\b", false}, {"C:Les", false}};
    for (const Case& c : cases)
        EXPECT_EQ(shell::IsPlainFileName(c.name), c.plain) << c.name;
    // The dot in the folder "a.b" is no extension: ".mpr" is replaced after the last slash, and a
    // name without an extension gets one appended.
    EXPECT_EQ(shell::ChangeFileExt("/p/a.b/Les.mpr", ".lck"), "/p/a.b/Les.lck");
    EXPECT_EQ(shell::ChangeFileExt("/p/a.b/Les", ".MMP"), "/p/a.b/Les.MMP");
}

TEST(ProjectLock, TheFirstTakesItItsOwnProcessFindsItOwnAndOthersHeld)
{
    testsupport::TempFolder folder;
    const std::string lock = shell::LockFileOf(folder / "Les.mpr");
    EXPECT_EQ(lock, folder / "Les.lck");
    shell::LockOwner found;
    EXPECT_EQ(shell::AcquireProjectLock(lock, "jan", "pc1", "1.2.2024 10:00:00", found), shell::LockOutcome::Created);
    platform::IniFile ini(lock);
    // Vector equality fixes the order of the keys as well as their values. The last three entries
    // identify the running process, which the user and computer names cannot do.
    EXPECT_EQ(ini.ReadSectionValues("LOCK"),
              (std::vector<platform::IniEntry>{{"ID", "jan@pc1"},
                                               {"User", "jan"},
                                               {"Computer", "pc1"},
                                               {"Time", "1.2.2024 10:00:00"},
                                               {"Host", shell::ComputerName()},
                                               {"Process", std::to_string(::getpid())},
                                               {"Started", shell::ProcessStart(::getpid())}}));
    EXPECT_EQ(shell::AcquireProjectLock(lock, "jan", "pc1", "x", found), shell::LockOutcome::Created)
        << "this process holds it already";
    EXPECT_EQ(shell::AcquireProjectLock(lock, "eva", "pc2", "x", found), shell::LockOutcome::Created)
        << "the process holds it, whatever names it runs under";
    // One release is enough after three successful takes: the lock does not count how often its
    // process took it.
    EXPECT_TRUE(shell::ReleaseProjectLock(lock));
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_FALSE(shell::ReleaseProjectLock(lock));

    // A lock of an older version names no process: the same user's is one left by a crash, anyone else's is held.
    testsupport::WriteBytes(lock, "[LOCK]\r\nID=eva@pc2\r\nUser=eva\r\nComputer=pc2\r\n");
    EXPECT_EQ(shell::AcquireProjectLock(lock, "jan", "pc1", "x", found), shell::LockOutcome::Held);
    EXPECT_EQ(found.id, "eva@pc2");
    EXPECT_EQ(found.user, "eva");
    EXPECT_FALSE(shell::ReleaseProjectLock(lock)) << "a lock held by another is never deleted";
    EXPECT_TRUE(fs::exists(lock));
    EXPECT_EQ(shell::AcquireProjectLock(lock, "eva", "pc2", "x", found), shell::LockOutcome::Recovered);
    EXPECT_EQ(found.id, "eva@pc2");
    // Recovery rewrites the lock for this process, while `found` still reports the owner it had
    // before.
    EXPECT_EQ(platform::IniFile(lock).ReadString("LOCK", "Process", ""), std::to_string(::getpid()));
}

TEST(ProjectLock, ALockWithoutKeysIsForeignWithUnknownOwner)
{
    testsupport::TempFolder folder;
    const std::string lock = folder / "Les.lck";
    // An empty file still counts as a lock, because its existence is what holds the project.
    testsupport::WriteBytes(lock, "");
    shell::LockOwner found;
    EXPECT_EQ(shell::AcquireProjectLock(lock, "jan", "pc1", "x", found), shell::LockOutcome::Held);
    EXPECT_EQ(found.id, "");
    EXPECT_EQ(found.user, "?");
    EXPECT_EQ(found.computer, "?");
}

TEST(ProjectLock, OfManyProcessesRacingExactlyOneTakesIt)
{
    testsupport::TempFolder folder;
    const std::string lock = folder / "Les.lck";
    constexpr int kRacers = 12;
    // The pipe is a starting gate: no byte is ever written, and a read blocks until the last write
    // end closes. Each racer therefore closes its inherited write end, and the parent closes its
    // own after the last fork.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::vector<pid_t> racers;
    for (int i = 0; i < kRacers; ++i)
    {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            // Every racer waits for the start signal, so they try at the same moment.
            ::close(ready[1]);
            char go = 0;
            // End of file gives 0, which counts as started; -1 is a failed read and makes the
            // racer report no success.
            const bool started = ::read(ready[0], &go, 1) >= 0;
            shell::LockOwner found;
            const shell::LockOutcome outcome =
                shell::AcquireProjectLock(lock, "u" + std::to_string(i), "pc", "t", found);
            ::_exit(started && outcome == shell::LockOutcome::Created ? 0 : 1);
        }
        racers.push_back(pid);
    }
    ::close(ready[0]);
    ::close(ready[1]); // end of file wakes every racer
    int created = 0;
    for (pid_t pid : racers)
    {
        // Every racer is waited for before the count is judged; exit status 0 stands for a lock it
        // created.
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        created += WEXITSTATUS(status) == 0 ? 1 : 0;
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(platform::IniFile(lock).ReadString("LOCK", "Computer", ""), "pc");
}

} // namespace project_files_tests
