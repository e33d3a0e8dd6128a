/*
 * Checks that the cleaning at program start deletes the half-written files of saves whose process
 * has ended and leaves the rest alone. The user's folders are moved into a temporary folder
 * through the XDG variables for the time of a test. Leftovers are told apart by the process number
 * in their names, so the test uses the number of a child that has ended and its own.
 */
#include "shell/ProgramFiles.h"

#include "testsupport/EnvironmentVariable.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::FolderEntries;
using testsupport::WriteBytes;

/// The number of a process that has ended.
pid_t EndedProcess()
{
    // The child leaves by _exit, which skips the exit handlers and buffered output it inherited
    // from the test. waitpid then reaps it; until that is done its number would still be taken.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

/** The per-user folders of one test, inside a temporary folder. */
class UserFolders
{
public:
    UserFolders()
        : m_config(testsupport::EnvironmentValue("XDG_CONFIG_HOME")),
          m_data(testsupport::EnvironmentValue("XDG_DATA_HOME"))
    {
        ::setenv("XDG_CONFIG_HOME", (m_temp / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_temp / "data").c_str(), 1);
        fs::create_directories(m_temp / "config/quorda");
        fs::create_directories(m_temp / "data/quorda/kopie");
    }
    ~UserFolders()
    {
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
    }
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    std::string operator/(const std::string& name) const { return m_temp / name; }

private:
    // Declared first, so it is there when the constructor points the variables into it and goes
    // only after the destructor has put them back.
    testsupport::TempFolder m_temp;
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
};

} // namespace

TEST(ProgramFiles, StartRemovesWhatKilledSavesLeftInTheUsersFolders)
{
    UserFolders folders;
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getpid());
    WriteBytes(folders / ("config/quorda/.quorda.INI.~" + ended + "-0"), "half");
    WriteBytes(folders / ("data/quorda/kopie/.LHC.mev.~" + ended + "-4"), "half");
    WriteBytes(folders / ("data/quorda/.Plugin.mev.~" + running + "-1"), "being written");
    WriteBytes(folders / "data/quorda/project.mev", "kept");
    // The 2 are the files marked with the ended process; the folder kopie stays, though emptied.
    EXPECT_EQ(shell::RemoveLeftoversOfKilledSaves(), 2u);
    EXPECT_EQ(FolderEntries(folders / "config/quorda"), std::vector<std::string>{});
    EXPECT_EQ(FolderEntries(folders / "data/quorda/kopie"), std::vector<std::string>{});
    EXPECT_EQ(FolderEntries(folders / "data/quorda"),
              (std::vector<std::string>{".Plugin.mev.~" + running + "-1", "kopie", "project.mev"}));
}
