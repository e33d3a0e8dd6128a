// Opening a project looks over its folders for shapefile exports a kill or a power cut left half done: one whose
// journal was written is finished, one that ended before it is undone, so no layer is read from a mixed set.
#include "shell/TMainTool.h"

#include "shell/tests/MainToolFixture.h"
#include "shell/tests/ProjectsFixture.h"

#include "layers/ShapefileSet.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>


namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;

/// Another program holding a flock on a file or folder until the test ends it: a child process that takes the lock,
/// says so through a pipe and waits to be killed (the lock goes with it).
class LockHolder
{
public:
    LockHolder(const std::string& path, bool folder)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const char* name = path.c_str();
        const int flags = folder ? O_RDONLY | O_DIRECTORY : O_RDWR | O_CREAT;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::close(ready[0]);
            const int fd = ::open(name, flags, 0644);
            const char taken = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            (void)::write(ready[1], &taken, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char taken = '0';
        if (m_pid > 0 && ::read(ready[0], &taken, 1) != 1)
            taken = '0';
        ::close(ready[0]);
        m_held = taken == '1';
    }
    ~LockHolder() { End(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Held() const { return m_held; }
    void End()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
        m_held = false;
    }

private:
    pid_t m_pid = 0;
    bool m_held = false;
};

class ShapefileSetRecovery : public TMainToolProjects
{
protected:
    static std::string Text(const std::string& path)
    {
        return fs::exists(path) ? testsupport::ReadBytes(path) : std::string("(není)");
    }
};

TEST_F(ShapefileSetRecovery, OpeningAProjectFinishesOrUndoesTheExportsLeftInItsFolders)
{
    fs::create_directories(projects + "Vrstvy");
    // Killed after its journal: the new main file replaces the old one and the old table goes, as the journal says.
    const std::string finished = projects + "Vrstvy/plochy";
    testsupport::WriteBytes(finished + ".shp", "stary");
    testsupport::WriteBytes(finished + ".dbf", "stara tabulka");
    testsupport::WriteBytes(projects + "Vrstvy/.plochy.export.shp", "novy");
    testsupport::WriteBytes(projects + "Vrstvy/.plochy.export.journal", "+.shp\n-.dbf\nkonec\n");
    // Killed before it: its scratch file goes and the set stays.
    const std::string undone = projects + "linie";
    testsupport::WriteBytes(undone + ".shp", "stary");
    testsupport::WriteBytes(projects + ".linie.export.shp", "novy");

    tool->OpenProject(WriteProject("Les", "a"));
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(Text(finished + ".shp"), "novy");
    EXPECT_EQ(Text(finished + ".dbf"), "(není)");
    EXPECT_EQ(Text(undone + ".shp"), "stary");
    for (const char* scratch : {"Vrstvy/.plochy.export.shp", "Vrstvy/.plochy.export.journal", ".linie.export.shp"})
        EXPECT_FALSE(fs::exists(projects + scratch)) << scratch;
    EXPECT_TRUE(scene.notifier->Texts().empty());
}

TEST_F(ShapefileSetRecovery, AnExportAnotherProgramIsWritingIsLeftToItUntilItsWriterIsGone)
{
    // Another program's export of "linie" is writing its scratch files now: it holds the set's writer lock.
    const std::string target = projects + "linie";
    testsupport::WriteBytes(target + ".shp", "stary");
    testsupport::WriteBytes(projects + ".linie.export.shp", "rozepsany");
    const std::string lock = projects + ".linie.export.lock";
    LockHolder writer(lock, false);
    ASSERT_TRUE(writer.Held());
    const lumaro::ShapefileSet set(target);

    tool->OpenProject(WriteProject("Les", "a"));
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(Text(projects + ".linie.export.shp"), "rozepsany") << "its export goes on";
    EXPECT_EQ(Text(target + ".shp"), "stary");
    EXPECT_EQ(set.FinishInterrupted(), lumaro::ShapefileSet::Interrupted::InUse);

    // The writer is killed: the next opening undoes what it left.
    writer.End();
    tool->OpenProject(WriteProject("Jiny", "b"));
    tool->OpenProject(projects + "Les.mpr");
    EXPECT_EQ(Text(projects + ".linie.export.shp"), "(není)");
    EXPECT_EQ(Text(target + ".shp"), "stary");
    EXPECT_FALSE(fs::exists(lock)) << "the lock file goes with the lock";
}

} // namespace

} // namespace main_tool_tests
