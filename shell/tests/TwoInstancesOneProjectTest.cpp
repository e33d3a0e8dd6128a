// Two programs on one project: the lock names the process that holds it, a running owner is named to the second
// program, which opens the project only for reading or not at all, and only the owner removes its lock. A save
// looks at the project's files on disk first and asks before it writes over what another program saved there.
#include "shell/TMainTool.h"

#include "persistence/TStreamLoader.h"
#include "platform/IniFile.h"
#include "shell/ProjectLock.h"
#include "shell/SystemNames.h"
#include "shell/TMainForm.h"
#include "shell/tests/MainToolFixture.h"
#include "shell/tests/ProjectsFixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// POSIX leaves the declaration of environ to the program. It is handed to the spawned process as
// its environment.
extern char** environ;

namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;

/// Another program that runs until the test ends it.
class OtherProgram
{
public:
    OtherProgram()
    {
        // The argument list takes pointers to writable characters, so the words are local arrays
        // and not literals. The limit of 600 seconds ends the process by itself if the test dies
        // before its destructor runs.
        char sleepName[] = "sleep";
        char duration[] = "600";
        char* argv[] = {sleepName, duration, nullptr};
        // The process id is unspecified after a failed spawn. Zero marks that there is nothing to
        // end.
        if (::posix_spawnp(&m_pid, "sleep", nullptr, nullptr, argv, environ) != 0)
            m_pid = 0;
    }
    ~OtherProgram() { End(); }
    // Two copies would both kill and wait for the same process id, which may belong to another
    // process by the second time.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    void End()
    {
        // kill() with zero or a negative number signals a whole group of processes, which could
        // include the test itself.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        // A killed child keeps its process id until its parent has waited for it. Only after this
        // wait is the process really gone, as the tests of abandoned locks need.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // This lets End() be called by a test and again by the destructor.
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
};

// Loads a data file and returns the name of its first element, by which the tests tell whose save
// is on disk. A file that yields no entity, or an empty one, gives a dash.
std::string DataMark(const std::string& file)
{
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(file);
    loader->DoIt();
    kernel::ElementPtr<TElement> data(loader->GetOutput());
    auto* entity = dynamic_cast<TEntity*>(data.get());
    return entity && entity->ElementsCount() > 0 ? entity->Get(0)->GetName() : "-";
}

class TwoInstancesOneProject : public TMainToolProjects
{
protected:
    /// A lock as a program of this user on this computer writes it, naming `process` with its start `started`.
    void LockOf(const std::string& projectFile, long process, const std::string& started,
                const std::string& host = shell::ComputerName())
    {
        // User, computer and ID are those of the tool under test. Only the host, the process
        // number and its start can show that another program holds the lock.
        testsupport::WriteBytes(shell::LockFileOf(projectFile),
                                "[LOCK]\r\nID=" + OwnId() + "\r\nUser=" + tool->GetUserName() +
                                    "\r\nComputer=" + tool->GetComputerName() + "\r\nTime=17.12.2026 9:00:00\r\nHost=" +
                                    host + "\r\nProcess=" + std::to_string(process) + "\r\nStarted=" + started +
                                    "\r\n");
    }
    std::string LockKey(const std::string& projectFile, const char* key)
    {
        // The file is read again at each call, so the answer is what is on disk now. A missing key
        // gives an empty string.
        return platform::IniFile(shell::LockFileOf(projectFile)).ReadString("LOCK", key, "");
    }
    std::string Status() const { return tool->GetMainForm()->GetStatusText(); }
    std::string Mark() const { return tool->GetMainForm()->GetReadOnlyMark(); }
};

TEST_F(TwoInstancesOneProject, ARunningOwnerOfTheSameUserIsNamedAndTheProjectOpensOnlyForReading)
{
    OtherProgram other;
    ASSERT_GT(other.Pid(), 0);
    const std::string file = WriteProject("Les", "jeho");
    // The number and the start both come from the running process, so the lock counts as held.
    LockOf(file, other.Pid(), shell::ProcessStart(other.Pid()));
    const std::string lockText = testsupport::ReadBytes(shell::LockFileOf(file));

    // The answer has to be ready before the call, because the question is asked inside
    // OpenProject.
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->OpenProject(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    ASSERT_EQ(scene.notifier->Texts().size(), 1u) << "asked once, no second notice";
    const std::string question = scene.notifier->Texts()[0];
    EXPECT_NE(question.find("Projekt Les má otevřen uživatel " + tool->GetUserName() + " na počítači " +
                            tool->GetComputerName() + " (program s číslem procesu " + std::to_string(other.Pid()) +
                            ", otevřeno 17.12.2026 9:00:00)"),
              std::string::npos)
        << question;
    EXPECT_NE(question.find("jen pro čtení (Ano), nebo ho neotevírat (Ne)?"), std::string::npos) << question;
    EXPECT_EQ(question.find("zapomenutého"), std::string::npos) << "a running program is not a crashed one";

    EXPECT_TRUE(tool->GetProjectLocked());
    EXPECT_EQ(Caption(), tool->GetTitlePrefix() + "Les – jen pro čtení (otevřen " + OwnId() + ")");
    EXPECT_EQ(Mark(), "Jen pro čtení");
    EXPECT_NE(Status().find("je otevřen jen pro čtení"), std::string::npos) << Status();

    // Saves are refused with a word, the owner's files and lock stay as they are, also after this program leaves.
    scene.notifier->Clear();
    MarkData("muj");
    tool->GetProject()->SetModified(true);
    tool->SaveProject();
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Projekt je uzamčen uživatelem " + OwnId() + " uložte ho pod jiným názvem!"});
    // Automatic saving is a second way to the disk, so it is tried as well. Neither the data file
    // may change nor the backup Les.ME_ appear.
    tool->SetTimeToAutoSave(true);
    EXPECT_EQ(DataMark(projects + "Les.mev"), "jeho");
    EXPECT_FALSE(fs::exists(projects + "Les.ME_"));
    scene.notifier->ScriptAnswer(platform::Answer::No); // not saved under another name
    tool->OpenProject(WriteProject("Jiny", "b"));
    EXPECT_EQ(testsupport::ReadBytes(shell::LockFileOf(file)), lockText);
    // Leaving a project normally writes its maps to this file. A project opened only for reading
    // must leave none behind.
    EXPECT_FALSE(fs::exists(projects + "Les.MMP"));
    EXPECT_FALSE(tool->GetProjectLocked());
    EXPECT_EQ(Mark(), "") << "the next project is this program's own";
    EXPECT_EQ(Caption(), tool->GetTitlePrefix() + "Jiny");
}

TEST_F(TwoInstancesOneProject, ChoosingNotToOpenKeepsTheOpenProjectAndItsLock)
{
    const std::string first = WriteProject("Prvni", "a");
    tool->OpenProject(first);
    OtherProgram other;
    const std::string second = WriteProject("Druhy", "b");
    LockOf(second, other.Pid(), shell::ProcessStart(other.Pid()));
    const std::string lockText = testsupport::ReadBytes(shell::LockFileOf(second));

    scene.notifier->ScriptAnswer(platform::Answer::No);
    tool->OpenProject(second);
    EXPECT_EQ(tool->GetProject()->GetName(), "Prvni");
    EXPECT_EQ(Option(TOptions::ProjectFile), first);
    EXPECT_EQ(LockKey(first, "Process"), std::to_string(::getpid()));
    EXPECT_EQ(testsupport::ReadBytes(shell::LockFileOf(second)), lockText);
    // The lock is asked about before the open project is touched, so answering No costs the user
    // nothing.
    EXPECT_FALSE(Ran("Project_CheckForSave")) << "the open project was not even checked";
    EXPECT_NE(Status().find("nebyl otevřen"), std::string::npos) << Status();
}

TEST_F(TwoInstancesOneProject, TheLockNamesThisProcessAndOnlyItsOwnerRemovesIt)
{
    const std::string file = WriteProject("Les", "a");
    tool->OpenProject(file);
    platform::IniFile lock(shell::LockFileOf(file));
    EXPECT_EQ(lock.ReadSection("LOCK"),
              (std::vector<std::string>{"ID", "User", "Computer", "Time", "Host", "Process", "Started"}));
    EXPECT_EQ(LockKey(file, "ID"), OwnId());
    EXPECT_EQ(LockKey(file, "Host"), shell::ComputerName());
    EXPECT_EQ(LockKey(file, "Process"), std::to_string(::getpid()));
    EXPECT_EQ(LockKey(file, "Started"), shell::ProcessStart(::getpid()));
    EXPECT_FALSE(LockKey(file, "Started").empty());
    // Any file name with a tilde counts as a leftover, so the whole project folder is searched.
    for (const auto& entry : fs::directory_iterator(projects))
        EXPECT_EQ(entry.path().filename().string().find('~'), std::string::npos) << "no draft of the lock is left";

    // The same user's other program holds the lock now: this program's unlock leaves it alone.
    OtherProgram other;
    // The new lock has the same ID as this program's own, so the release has to compare the
    // process and not just the user. Both the lock function and the tool's own unlock are tried.
    LockOf(file, other.Pid(), shell::ProcessStart(other.Pid()));
    EXPECT_FALSE(shell::ReleaseProjectLock(shell::LockFileOf(file)));
    tool->UnlockProject();
    EXPECT_EQ(LockKey(file, "Process"), std::to_string(other.Pid()));
}

TEST_F(TwoInstancesOneProject, ALockIsTakenOverOnlyWhenItsProgramIsGone)
{
    OtherProgram running;
    OtherProgram ended;
    // The number and the start are taken while the process still runs. End() resets the number to
    // zero, and an ended process has no start to ask for.
    const long endedPid = ended.Pid();
    const std::string endedStart = shell::ProcessStart(endedPid);
    ended.End();
    const std::string runningStart = shell::ProcessStart(running.Pid());
    struct Case
    {
        const char* what;
        long process;
        std::string started;
        std::string host;
        bool takenOver;
    };
    const std::string here = shell::ComputerName();
    // A start has two parts around a colon. The third case keeps the part after the colon and
    // replaces the one before it, as after a restart of the computer; the second replaces both. A
    // difference in either part frees the lock although the process number exists. A lock from
    // another host stays respected, even with matching numbers.
    const Case cases[] = {
        {"its program ended", endedPid, endedStart, here, true},
        {"its process id now belongs to a later program", running.Pid(), "jiny-start:1", here, true},
        {"its computer started again since", running.Pid(), "jiny-boot:" + runningStart.substr(runningStart.find(':') + 1),
         here, true},
        {"its program runs", running.Pid(), runningStart, here, false},
        {"another computer's program, which cannot be checked from here", running.Pid(), runningStart,
         here + "-jinde", false},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each round has a project of its own, Les1 to Les5, so a lock left by one case cannot
        // decide the next.
        const std::string file = WriteProject("Les" + std::to_string(++round), "a");
        LockOf(file, c.process, c.started, c.host);
        scene.notifier->Clear();
        // Yes means opening only for reading where the question comes. A project is therefore open
        // in every case, and the locked flag tells the two outcomes apart.
        scene.notifier->ScriptAnswer(platform::Answer::Yes);
        tool->OpenProject(file);
        ASSERT_NE(tool->GetProject(), nullptr);
        EXPECT_EQ(tool->GetProjectLocked(), !c.takenOver);
        EXPECT_EQ(LockKey(file, "Process") == std::to_string(::getpid()), c.takenOver);
        if (c.takenOver)
            EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Obnova zamčení zapomenutého projektu!"});
        else
            EXPECT_NE(scene.notifier->Texts().front().find("jen pro čtení (Ano)"), std::string::npos);
        // The sentence that the owner cannot be checked from here may appear only for the lock
        // from the other host.
        EXPECT_EQ(scene.notifier->Texts().front().find("odtud ověřit nelze") != std::string::npos,
                  c.host != here);
    }
}

TEST_F(TwoInstancesOneProject, TwoProgramsRacingForACrashedLockEndWithOneOwner)
{
    const std::string file = WriteProject("Les", "a");
    OtherProgram ended;
    const long endedPid = ended.Pid();
    const std::string endedStart = shell::ProcessStart(endedPid);
    ended.End();
    constexpr int kRacers = 8;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // The abandoned lock is put back before each attempt, because the previous winner has
        // replaced it.
        LockOf(file, endedPid, endedStart);
        // This pipe is the starting signal. Nothing is ever written to it: the racers block in
        // read() until the last write end is closed, which wakes them all together. Each racer
        // must therefore close its own copy of that end first.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        int results[2];
        ASSERT_EQ(::pipe(results), 0);
        std::vector<pid_t> racers;
        for (int i = 0; i < kRacers; ++i)
        {
            // A child has a copy of the whole test. It leaves through _exit so that it runs no
            // destructors or test reporting belonging to the parent.
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0)
            {
                ::close(ready[1]);
                char go = 0;
                (void)::read(ready[0], &go, 1);
                shell::LockOwner found;
                const shell::LockOutcome outcome =
                    shell::AcquireProjectLock(shell::LockFileOf(file), "u" + std::to_string(i), "pc", "t", found);
                // Every outcome but Held counts as having taken the lock. One byte per racer
                // cannot be mixed with another's in the pipe.
                const char took = outcome == shell::LockOutcome::Held ? 'h' : 't';
                (void)::write(results[1], &took, 1);
                // The winner holds on until every racer has looked, as a program keeps its project open.
                ::sleep(1);
                ::_exit(0);
            }
            racers.push_back(pid);
        }
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(results[1]);
        int owners = 0;
        char took = 0;
        // The parent has closed its own write end, so the loop finishes when the last racer has
        // exited. With eight racers, seven h and one t give one owner.
        while (::read(results[0], &took, 1) == 1)
            owners += took == 't' ? 1 : 0;
        ::close(results[0]);
        // Waiting for the racers removes them from the process table, so none lingers into the
        // next attempt.
        for (pid_t pid : racers)
            ::waitpid(pid, nullptr, 0);
        EXPECT_EQ(owners, 1);
        // The abandoned lock named the tool's computer. Finding pc shows that a racer's lock has
        // replaced it.
        EXPECT_EQ(LockKey(file, "Computer"), "pc");
    }
}

// --- A save and the files on disk ---

class SaveSeesChangedFiles : public TMainToolProjects
{
};

TEST_F(SaveSeesChangedFiles, AnotherProgramsSaveIsWrittenOverOnlyWhenTheUserSaysSo)
{
    const std::string file = WriteProject("Les", "a");
    tool->OpenProject(file);
    tool->GetProject()->SetModified(true);
    // This first save changes the files on disk itself. The tool must take that state as its own,
    // or the next save would ask without reason.
    tool->SaveProject();
    EXPECT_TRUE(scene.notifier->Texts().empty()) << "its own saves are no change on disk";

    // Another program saved the data: a new data file takes the name, as every save does.
    WriteData(projects + "Les.MEN", "druheho programu", 2, 0);
    fs::rename(projects + "Les.MEN", projects + "Les.mev");
    MarkData("muj");
    tool->GetProject()->SetModified(true);
    scene.notifier->ScriptAnswer(platform::Answer::No);
    tool->SaveProject();
    // Further notices may follow the refusal, so only the first text is compared.
    ASSERT_GE(scene.notifier->Texts().size(), 1u);
    EXPECT_EQ(scene.notifier->Texts()[0],
              "Soubory projektu Les se od načtení změnily na disku (uložil je zřejmě jiný program): Les.mev. Jejich "
              "přepsáním se tyto změny ztratí. Přejete si je přesto přepsat?");
    EXPECT_EQ(DataMark(projects + "Les.mev"), "druheho programu");
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "the work stays unsaved, so it is asked for again";
    EXPECT_NE(tool->GetText().find("není uložen"), std::string::npos) << tool->GetText();

    scene.notifier->Clear();
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    // Refusing did not make the other program's file the known state, so the same save asks again.
    // After Yes the foreign file becomes the backup and this program's data takes its name.
    tool->SaveProject();
    EXPECT_EQ(scene.notifier->Texts().size(), 1u);
    EXPECT_EQ(DataMark(projects + "Les.mev"), "muj");
    EXPECT_EQ(DataMark(projects + "Les.ME_"), "druheho programu") << "what it wrote over is the first backup";
    EXPECT_FALSE(tool->GetProject()->GetModified());
}

TEST_F(SaveSeesChangedFiles, EveryFileOfTheProjectIsLookedAt)
{
    struct Case
    {
        const char* file;
        bool viaCheckForSave; // the maps are written when the project is left
    };
    // The two files are written at different times: Les.mpr by an ordinary save, Les.MMP when the
    // project is left. Each case takes the path that would overwrite its file.
    for (const Case& c : {Case{"Les.mpr", false}, Case{"Les.MMP", true}})
    {
        SCOPED_TRACE(c.file);
        const std::string file = WriteProject("Les", "a");
        tool->OpenProject(file);
        tool->OpenProject(WriteProject("Jiny", "b")); // writes the maps of Les
        // The project is opened again so that the maps just written are part of the state it was
        // loaded with. The bytes written next are then a change made since loading.
        tool->OpenProject(file);
        testsupport::WriteBytes(projects + c.file, "jiny program tu byl");
        scene.notifier->Clear();
        scene.notifier->ScriptAnswer(platform::Answer::No);
        tool->GetProject()->SetModified(true);
        if (c.viaCheckForSave)
            EXPECT_FALSE(tool->CheckProjectForSave().failure.empty());
        else
            tool->SaveProject();
        ASSERT_FALSE(scene.notifier->Texts().empty());
        // The full stop right after the name shows that this is the only file listed, as in "jiný
        // program): Les.mpr.".
        EXPECT_NE(scene.notifier->Texts()[0].find(std::string("jiný program): ") + c.file + "."), std::string::npos)
            << scene.notifier->Texts()[0];
        EXPECT_EQ(testsupport::ReadBytes(projects + c.file), "jiny program tu byl");
        // Leaving the project: the maps may be written over now.
        tool->GetProject()->SetModified(false);
        // Clearing the modified flag does not stop the maps from being written on leaving, so that
        // case needs one more answer, this time Yes.
        if (c.viaCheckForSave)
            scene.notifier->ScriptAnswer(platform::Answer::Yes);
        // Les must really be left here, or the next case would start with the state of this one.
        tool->OpenProject(WriteProject("Jiny", "b"));
        ASSERT_EQ(tool->GetProject()->GetName(), "Jiny");
        scene.notifier->Clear();
    }
}

} // namespace

} // namespace main_tool_tests
