// Two programs on one Rur98 table set: the set's flock is taken at opening; a second program is told, and the user
// reads the set only (no save goes into it) or tries again once the first has let it go. Units of the same set in
// one program share the lock.
#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/forms/StandEntryWindow.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/sources/SourceServices.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PathHelpers.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>


namespace {

/// Whether some process holds the folder's flock now.
bool Held(const std::string& folder)
{
    // A path that cannot be opened as a folder counts as not held.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A flock belongs to the open file description, so this fresh descriptor conflicts even with a
    // lock taken by the test's own process. That is how the tests see the locks of their own
    // units. LOCK_NB answers at once instead of waiting, and closing the descriptor gives back a
    // lock the probe itself obtained.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

/// Another program holding a flock on a file or folder until the test ends it: a child process that takes the lock,
/// says so through a pipe and waits to be killed (the lock goes with it).
class LockHolder
{
public:
    // Returns only after the child has reported on its lock, so a test can open the set straight
    // afterwards without racing the child.
    LockHolder(const std::string& path, bool folder)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        // Taken before the fork, so that the child needs nothing but system calls.
        const char* name = path.c_str();
        // A directory can be opened only for reading, which is enough for flock; a plain file is
        // created when it does not exist.
        const int flags = folder ? O_RDONLY | O_DIRECTORY : O_RDWR | O_CREAT;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::close(ready[0]);
            const int fd = ::open(name, flags, 0644);
            // This flock waits when somebody else holds the lock, and the parent then waits in its
            // read as well.
            const char taken = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            (void)::write(ready[1], &taken, 1);
            // The child must never leave the constructor, or it would run the rest of the test a
            // second time. Only the SIGKILL from End stops it.
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        // Stays '0' when the fork failed. If the child dies before writing, the read returns 0
        // bytes instead of hanging, because the parent has closed its own writing end.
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
    // Waiting for the child after the kill makes sure that its descriptor, and the lock with it,
    // is gone on return. Setting m_pid to 0 lets the destructor call this again after a test has
    // already done so.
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

// Each test gets a freshly written table set and its own configuration and data folders. The
// dialogs, services, root directory and environment are process-wide, so SetUp keeps what it
// replaces and TearDown puts it back for later tests.
class TwoInstancesOneSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kernel::InstallElementDispatcher(application.Queue());
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        // Installing hands back the previous object, which this fixture owns until TearDown
        // reinstalls it.
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        m_previousServices =
            forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>(rur98.Program()));
        m_previousRoot = kernel::RootDirectory;
        kernel::RootDirectory = rur98.Program();
        // Comes after the environment and the root directory have been redirected; TearDown
        // likewise repeats both calls only once the old values are back.
        forest::ObnovPrepinace();
        forest::ZapomenOznameniChybejicichDat();
        testsupport::Rur98UnitSize size;
        size.compartments = 2;
        testsupport::GenerateRur98Unit(rur98, size);
        // The set has to be on disk before a test calls Open or locks its folder.
        rur98.Write();
    }
    void TearDown() override
    {
        kernel::RootDirectory = m_previousRoot;
        forest::InstallZdroje(std::move(m_previousServices));
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        forest::ObnovPrepinace();
        forest::ZapomenOznameniChybejicichDat();
    }

    // The source is chosen before the unit is loaded. The caller owns the unit, and its lifetime
    // decides how long the set stays locked.
    kernel::ElementPtr<TLesniCelek> Open()
    {
        kernel::ElementPtr<TLesniCelek> unit(kernel::MakeElement<TLesniCelek>());
        unit->UrciZdroj(false, rur98.Data());
        unit->NactiCelek();
        return unit;
    }

    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    // Built from `folder`, so it must be declared after it: members are initialized in the order
    // of declaration.
    testsupport::Rur98SetBuilder rur98{folder / "zdroj"};
    testsupport::ScopedRecordingNotifier notifier;

private:
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
    std::string m_previousRoot;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
};

// The lock is held by a real second process for the whole test, and the answer Yes picks reading
// only.
TEST_F(TwoInstancesOneSet, TheSecondProgramIsToldAndReadsTheSetOnlyWithNoSaveIntoIt)
{
    LockHolder other(rur98.Data(), true);
    ASSERT_TRUE(other.Held());
    ASSERT_TRUE(Held(rur98.Data()));

    // Scripted before Open, because the question is asked while the unit is being opened.
    notifier->ScriptAnswer(platform::Answer::Yes);
    auto unit = Open();
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Sadu tabulek lesního celku " + rur98.Data() +
                                        " má otevřenou jiný program, který do ní může zapisovat. Přejete si ji "
                                        "otevřít jen pro čtení (Ano), nebo počkat, až ji uvolní, a zkusit to znovu "
                                        "(Ne)?");
    EXPECT_TRUE(unit->GetSadaJenProCteni());
    ASSERT_EQ(unit->GetZdroj(), TLesniCelek::kRur98);
    EXPECT_NE(unit->GetLHC()->AktualniOddeleniKdyzJe(), nullptr) << "the set is read";

    // The refusal is checked twice: the button is disabled, and a direct call of Uloz, which
    // bypasses the button, returns false too.
    forest_forms::StandEntryWindow window(*unit);
    EXPECT_FALSE(window.TlacitkoUlozit()->isEnabled());
    EXPECT_NE(window.Stav().find("jen pro čtení"), std::string::npos) << window.Stav();
    EXPECT_FALSE(window.Uloz()) << "nothing is saved into a set another program holds";
}

// First a read-only unit is shown to leave the set unlocked, then two ordinary units take the lock
// together and release it with the last of them.
TEST_F(TwoInstancesOneSet, ASetLetGoIsTakenAndUnitsOfOneProgramShareIt)
{
    {
        LockHolder other(rur98.Data(), true);
        ASSERT_TRUE(other.Held());
        notifier->ScriptAnswer(platform::Answer::Yes);
        auto reading = Open();
        EXPECT_TRUE(reading->GetSadaJenProCteni());
        // The other program must end before the probe, which would otherwise report that program's
        // lock and not one of the reader.
        other.End();
        EXPECT_FALSE(Held(rur98.Data())) << "a reader holds no lock";
    }
    // Forgets the question of the first part, so that the emptiness check below covers only the
    // two new openings.
    notifier->Clear();
    auto first = Open();
    EXPECT_FALSE(first->GetSadaJenProCteni());
    EXPECT_TRUE(Held(rur98.Data())) << "the set is this program's now";
    auto second = Open();
    EXPECT_FALSE(second->GetSadaJenProCteni()) << "the same program's second unit shares the lock";
    // The streamed front() is evaluated only when the check fails, that is, when there is a text
    // to show.
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts().front();
    // The units are released one at a time to show that the first one leaving does not drop the
    // lock under the second.
    first.reset();
    EXPECT_TRUE(Held(rur98.Data())) << "held while a unit of it lives";
    second.reset();
    EXPECT_FALSE(Held(rur98.Data()));
}

} // namespace
