// Drafts that programs killed in the middle of a write left beside a project (the lock's draft "Les.lck.<pid>~", a
// whole-file writer's ".Les.MP_.~<pid>-<n>") are removed when the project is opened next; drafts of programs that
// still run, or whose life cannot be told from here, stay.
#include "shell/TMainTool.h"

#include "shell/ProjectLock.h"
#include "shell/SystemNames.h"
#include "shell/tests/MainToolFixture.h"
#include "shell/tests/ProjectsFixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

extern char** environ;

namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;

/// A process that runs until it is ended; `End` leaves its number to a process that is gone.
class Process
{
public:
    Process()
    {
        char sleepName[] = "sleep";
        char duration[] = "600";
        char* argv[] = {sleepName, duration, nullptr};
        if (::posix_spawnp(&m_pid, "sleep", nullptr, nullptr, argv, environ) != 0)
            m_pid = 0;
    }
    ~Process() { End(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return m_pid; }
    void End()
    {
        if (!m_running)
            return;
        m_running = false;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

private:
    pid_t m_pid = 0;
    bool m_running = true;
};

class StaleDrafts : public TMainToolProjects
{
protected:
    /// A complete lock draft as a program of this user writes it before linking it to the lock's name.
    std::string Draft(const std::string& projectFile, pid_t process, const std::string& host)
    {
        const std::string draft = shell::LockFileOf(projectFile) + "." + std::to_string(process) + "~";
        testsupport::WriteBytes(draft, "[LOCK]\r\nID=" + OwnId() + "\r\nUser=u\r\nComputer=c\r\nTime=t\r\nHost=" +
                                           host + "\r\nProcess=" + std::to_string(process) +
                                           "\r\nStarted=" + shell::ProcessStart(process) + "\r\n");
        return draft;
    }
};

TEST_F(StaleDrafts, LockDraftsOfGoneProgramsGoAtTheNextOpening)
{
    Process running;
    Process ended;
    ASSERT_GT(running.Pid(), 0);
    ASSERT_GT(ended.Pid(), 0);
    const std::string file = WriteProject("Les", "a");
    const std::string here = shell::ComputerName();
    const std::string gone = Draft(file, ended.Pid(), here);
    ended.End();
    const std::string live = Draft(file, running.Pid(), here);
    const std::string elsewhere = Draft(file, ended.Pid() + 1, here + "-jinde");
    // A draft cut while it was written names no process: its number is all there is, and only an old one goes.
    // (Numbers above any process number the system gives.)
    const std::string cutFresh = shell::LockFileOf(file) + ".999999998~";
    testsupport::WriteBytes(cutFresh, "[LO");
    const std::string cutOld = shell::LockFileOf(file) + ".999999999~";
    testsupport::WriteBytes(cutOld, "");
    fs::last_write_time(cutOld, fs::file_time_type::clock::now() - std::chrono::hours(2));
    // Something that only looks like a draft.
    const std::string other = shell::LockFileOf(file) + ".zaloha~";
    testsupport::WriteBytes(other, "x");

    tool->OpenProject(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_FALSE(tool->GetProjectLocked());
    EXPECT_FALSE(fs::exists(gone)) << "its program ended";
    EXPECT_FALSE(fs::exists(cutOld)) << "cut, and left long ago";
    EXPECT_TRUE(fs::exists(live)) << "its program runs";
    EXPECT_TRUE(fs::exists(elsewhere)) << "another computer's";
    EXPECT_TRUE(fs::exists(cutFresh)) << "cut, and another computer may be writing it now";
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(StaleDrafts, WholeFileDraftsOfGoneProgramsGoFromTheProjectsFolder)
{
    Process running;
    Process ended;
    const pid_t endedPid = ended.Pid();
    ended.End();
    const std::string file = WriteProject("Les", "a");
    const std::string gone = projects + ".Les.MP_.~" + std::to_string(endedPid) + "-3";
    const std::string live = projects + ".Les.mev.~" + std::to_string(running.Pid()) + "-0";
    testsupport::WriteBytes(gone, "kus");
    testsupport::WriteBytes(live, "kus");
    tool->OpenProject(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(live));
    // The project file's copy that every save makes is written through such a draft too.
    tool->GetProject()->SetModified(true);
    tool->SaveProject();
    EXPECT_TRUE(fs::exists(projects + "Les.MP_"));
    EXPECT_FALSE(fs::exists(projects + "Les.MP_~"));
}

} // namespace

} // namespace main_tool_tests
