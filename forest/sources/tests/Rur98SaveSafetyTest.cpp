// Saving a forest unit into a Rur98 set through copies of its tables: a save that fails, is dropped, runs out of
// disk or is killed leaves the set with its previous unit or with the whole new one, never with part of it; and
// the opening of a set finishes or undoes what a dead save left behind.
#include "forest/sources/TableSetSaving.h"

#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/Rur98Loader.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/TOvr98.h"
#include "platform/FileSetReplacement.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include "forest/sources/tests/Rur98Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. RunChild passes it on so that the child gets the
// environment of this process.
extern char** environ;

namespace {

namespace fs = std::filesystem;

/// The unit a set holds before the save (smaller) and the one saved into it (larger, so a disk fills while it is
/// written).
testsupport::Rur98UnitSize OldUnit()
{
    testsupport::Rur98UnitSize size;
    size.compartments = 150;
    size.subcompartmentsPerCompartment = 1;
    size.stands = 150;
    size.groupsPerStand = 1;
    size.storeysPerGroup = 1;
    size.speciesPerStorey = 1;
    size.landPerStand = 0;
    size.textLength = 20;
    size.seed = 11;
    return size;
}

testsupport::Rur98UnitSize NewUnit()
{
    // Starts from the old unit and keeps its 150 compartments, so the number of compartments shows
    // that a set loads whole, while telling the old unit from the new one is left to Dump.
    testsupport::Rur98UnitSize size = OldUnit();
    size.stands = 300;
    size.speciesPerStorey = 3;
    size.landPerStand = 1;
    size.seed = 12;
    return size;
}

/// The tables a save replaces, as pxlib reads them, one text per set: every table with its fields and records.
std::string Dump(const std::string& root)
{
    std::string text;
    for (const std::string folder : {"/sady/lhc1", "/sady/PHS"})
    {
        std::vector<fs::path> tables;
        for (const auto& entry : fs::directory_iterator(root + folder))
        {
            std::string extension = entry.path().extension().string();
            // Folds the case so that tables with the extension .db are found as well.
            std::transform(extension.begin(), extension.end(), extension.begin(), ::toupper);
            if (extension == ".DB")
                tables.push_back(entry.path());
        }
        // The order in which a folder is listed is unspecified; without sorting, equal sets could
        // give different texts.
        std::sort(tables.begin(), tables.end());
        for (const fs::path& table : tables)
        {
            const dbtest::PxlibView view = dbtest::ReadWithPxlib(table.string());
            // An unreadable table leaves a mark in the text instead of ending the dump, so the
            // comparison with a good set fails and shows which table it was.
            text += table.filename().string() + (view.opened ? "" : " not readable") + "\n";
            for (const std::string& name : view.fieldNames)
                text += name + ";";
            text += "\n";
            for (const auto& record : view.records)
            {
                for (const std::string& value : record)
                    text += value + ";";
                text += "\n";
            }
        }
    }
    return text;
}

/// The working folders of saves left in a set's folders.
std::vector<std::string> WorkingFolders(const std::string& root)
{
    // Looks directly in both folders of the set, as a save may leave a working folder in either.
    std::vector<std::string> found;
    for (const std::string folder : {"/sady/lhc1", "/sady/PHS"})
        for (const auto& entry : fs::directory_iterator(root + folder))
            if (entry.path().filename().string().starts_with(".ukladani-rur98"))
                found.push_back(entry.path().string());
    return found;
}

/// The bytes of the files of a folder tree.
std::uintmax_t TreeSize(const fs::path& folder, bool pages = false)
{
    std::uintmax_t total = 0;
    // With pages, sizes are rounded up to whole blocks of 4096 bytes, since a memory file system
    // hands out whole pages: 1 byte counts as 4096, and 4097 bytes count as 8192.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            total += pages ? (entry.file_size() + 4095) / 4096 * 4096 : entry.file_size();
    return total;
}

/// Copies a set made by the builder to another root, with its zoz.ini naming the copy's data folder.
void CopySet(const std::string& from, const std::string& to)
{
    // An earlier copy is removed first, because without an overwrite option the copying fails on a
    // file that already exists.
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    // The copied file still names the data folder of the original. Unless it is rewritten, opening
    // the copy would work on the original tables.
    std::ofstream(to + "/nastaveni/zoz.ini") << "[DATABASE]\r\nDATA=PATH=" << to << "/sady/lhc1\r\n";
}

struct ChildResult
{
    // The exit code of the child, or the negative signal number if a signal ended it. It stays -1
    // when no child could be started.
    int status = -1;
    // True when the kill was sent, which does not prove that the child was still working at that
    // moment.
    bool killed = false;
    std::string messages;
};

// Tests saves from outside and from within. SetUp makes two sets: zdroj with the new unit, from
// which is saved, and puvodni with the old one, which is copied for the tests. Most tests let a
// child process save into such a copy, end it in some way, open the set again and compare its dump
// with m_old or with NewSet().
class Rur98SaveSafety : public rur98test::Rur98Environment
{
protected:
    void SetUp() override
    {
        Rur98Environment::SetUp();
        testsupport::Rur98SetBuilder source(m_root / "zdroj");
        testsupport::GenerateRur98Unit(source, NewUnit());
        source.Write();
        // The source is opened once too, so its tables are upgraded before a test compares them.
        OpenAndLoad(m_root / "zdroj");
        testsupport::Rur98SetBuilder old(m_root / "puvodni");
        testsupport::GenerateRur98Unit(old, OldUnit());
        old.Write();
        // Opened once, so the structure upgrades a first opening makes are in every copy of it.
        OpenAndLoad(m_root / "puvodni");
        // Taken after the opening above, so it matches copies of the upgraded set.
        m_old = Dump(m_root / "puvodni");
    }

    forest_sources::UmisteniProgramu Where(const std::string& root) const
    {
        // The same two folders the builder makes: settings, where zoz.ini lies, and program.
        return {root + "/nastaveni", root + "/program"};
    }

    /// Opens the set (which finishes or undoes a dead save) and loads its whole unit; answers the compartments.
    int OpenAndLoad(const std::string& root)
    {
        // The module is local, so its tables are closed again when the method returns and the
        // caller can dump or move the files.
        forest_sources::TOvr98 module(Where(root));
        module.FormCreate();
        kernel::ElementPtr<TLHC> header = kernel::MakeElement<TLHC>();
        module.TB_LHC.First();
        module.TB_ODD.First();
        forest_sources::NactiLHC_DB98(*header, module);
        int compartments = 0;
        // The loader moves TB_ODD on by itself; there is no Next here, and adding one would skip
        // compartments.
        while (!module.TB_ODD.Eof())
        {
            // Freed at the end of each pass; the set is loaded to prove that it can be read, not
            // to keep it.
            kernel::ElementPtr<TOddeleni> compartment(forest_sources::NactiOddeleni_DB98(module));
            ++compartments;
        }
        return compartments;
    }

    /// Runs the saving process from the source set into the set at `root`; with `killAfter`, kills it once it
    /// has reported that many steps.
    ChildResult RunChild(const std::string& root, const std::vector<std::string>& options, int killAfter = -1)
    {
        // The child writes one byte to this pipe for each step done. Reading them tells the parent
        // how far the save is, and the end of the pipe tells it that the child has ended.
        int report[2];
        if (::pipe(report) != 0)
            return {};
        std::vector<std::string> args = {QUORDA_RUR98_SAVE_CHILD, m_root / "zdroj", root, "--report-fd", "3"};
        args.insert(args.end(), options.begin(), options.end());
        // These pointers lead into the strings of args, so args must not be changed from here
        // until the child has been started.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        const std::string log = root + ".log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The write end becomes the child's descriptor 3, whichever numbers the pipe got here.
        if (report[0] != 3)
            posix_spawn_file_actions_addclose(&actions, report[0]);
        // If the write end is already 3, it is kept open below. If the read end is 3, it was not
        // closed above, and this call replaces it.
        posix_spawn_file_actions_adddup2(&actions, report[1], 3);
        if (report[1] != 3)
            posix_spawn_file_actions_addclose(&actions, report[1]);
        // Error output goes to a file beside the set, so a talkative child cannot block on a full
        // pipe and its messages can be read after it ends.
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(report[1]);
        // The parent's copy of the write end is closed by now. Were it open, the reads below would
        // wait forever after the child's end.
        ChildResult result;
        if (spawned != 0)
        {
            ::close(report[0]);
            return result;
        }
        int seen = 0;
        char byte = 0;
        // Stops at the wanted step, or earlier if the pipe ends because the child finished first.
        // With killAfter 0 nothing is read and the kill follows at once.
        while (killAfter >= 0 && seen < killAfter && ::read(report[0], &byte, 1) == 1)
            ++seen;
        if (killAfter >= 0 && seen == killAfter)
            result.killed = ::kill(pid, SIGKILL) == 0;
        // Reads the remaining steps up to the end of the pipe. For a run without a kill this is
        // the whole count.
        while (::read(report[0], &byte, 1) == 1)
            ++seen;
        ::close(report[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Waiting comes first, as it collects the child and gives its status; the log is read
        // after that, when it is complete.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        std::ifstream in(log);
        result.messages.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The highest count of all runs so far, which is the range for the random kills.
        m_steps = std::max(m_steps, seen);
        return result;
    }

    /// The set after a whole save of the new unit, as a finished save leaves it.
    const std::string& NewSet()
    {
        // Made at the first call and kept for the rest of the test. It also runs a whole save,
        // which sets m_steps.
        if (m_new.empty())
        {
            const std::string root = m_root / "vzor";
            CopySet(m_root / "puvodni", root);
            const ChildResult result = RunChild(root, {});
            // An expectation, as an assertion cannot be used in a method that returns a value.
            EXPECT_EQ(result.status, 0) << result.messages;
            // Opened before the dump, like the sets it will be compared with.
            OpenAndLoad(root);
            m_new = Dump(root);
        }
        return m_new;
    }

    std::string m_old;
    std::string m_new;
    int m_steps = 0;
};

TEST_F(Rur98SaveSafety, WholeSaveReplacesTheUnitAndLeavesNoWorkingFolder)
{
    const std::string root = m_root / "cil";
    CopySet(m_root / "puvodni", root);
    const std::string sourceBefore = Dump(m_root / "zdroj");
    const ChildResult result = RunChild(root, {});
    ASSERT_EQ(result.status, 0) << result.messages;
    // Compared inside EXPECT_TRUE, so a failure does not print two whole dumps.
    EXPECT_TRUE(Dump(m_root / "zdroj") == sourceBefore);
    // Checked before the set is opened again, so the save itself must have cleaned up, not the
    // next opening.
    EXPECT_TRUE(WorkingFolders(root).empty());
    EXPECT_EQ(OpenAndLoad(root), NewUnit().compartments);
    EXPECT_NE(Dump(root), m_old);
    EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(Rur98SaveSafety, EndedAtEachStepTheSetOpensWithTheOldOrTheNewUnit)
{
    // Makes the reference set before the interrupted runs begin.
    const std::string& saved = NewSet();
    const struct
    {
        const char* step;
        int count;
        bool finished;
        const char* message;
    } cases[] = {
        {"oddeleni", 1, false, "bylo přerušeno před zapsáním všech tabulek"},
        {"oddeleni", 149, false, "bylo přerušeno před zapsáním všech tabulek"},
        {"kopie zapsány", 1, false, "bylo přerušeno před zapsáním všech tabulek"},
        {"deník", 1, true, "bylo přerušeno při výměně tabulek"},
        {"přesun", 1, true, "bylo přerušeno při výměně tabulek"},
        {"přesun", 7, true, "bylo přerušeno při výměně tabulek"},
        {"hotovo", 1, true, nullptr},
    };
    int run = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.count));
        const std::string root = m_root / ("beh" + std::to_string(++run));
        CopySet(m_root / "puvodni", root);
        const ChildResult result = RunChild(root, {"--stop-at", c.step, "--stop-count", std::to_string(c.count)});
        // The child ends with 3 when it stops at the requested step, so any other status means
        // that the step was not reached as planned.
        ASSERT_EQ(result.status, 3) << result.messages;
        // Whatever was shown before must not be counted as a message of the opening that follows.
        m_notifier->Clear();
        EXPECT_EQ(OpenAndLoad(root), c.finished ? NewUnit().compartments : OldUnit().compartments);
        // Equal to the new set exactly when the save counts as finished.
        EXPECT_EQ(Dump(root) == saved, c.finished);
        if (!c.finished)
        {
            EXPECT_EQ(Dump(root), m_old);
        }
        EXPECT_TRUE(WorkingFolders(root).empty());
        const std::vector<std::string> messages = Messages();
        if (c.message)
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
            // The message must also name the data folder, so the user knows which set was
            // concerned.
            EXPECT_NE(messages[0].find(root + "/sady/lhc1"), std::string::npos) << messages[0];
        }
        else
            EXPECT_TRUE(messages.empty());
    }
}

TEST_F(Rur98SaveSafety, KilledAtRandomMomentsTheSetHasTheOldOrTheNewUnit)
{
    const std::string& saved = NewSet();
    // NewSet() above filled m_steps. A save reports at least its 150 compartments, so a smaller
    // count would mean that the reports did not arrive.
    ASSERT_GT(m_steps, 150);
    const unsigned seed = std::random_device()();
    // The seed is shown with a failure, so the same step numbers can be drawn again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Both ends are included: 0 kills right after the start, and m_steps after the last report,
    // when the child may already be done.
    std::uniform_int_distribution<int> moment(0, m_steps);
    for (int run = 0; run < 6; ++run)
    {
        const int after = moment(random);
        SCOPED_TRACE("killed after step " + std::to_string(after));
        const std::string root = m_root / ("zabity" + std::to_string(run));
        CopySet(m_root / "puvodni", root);
        // The result is ignored, because the child may be killed or may finish first; both are
        // valid here.
        RunChild(root, {}, after);
        const int compartments = OpenAndLoad(root);
        const std::string now = Dump(root);
        // Whichever moment was hit, the set must equal one of the two units. Which one is left
        // open, since the kill may fall on either side of the journal.
        EXPECT_TRUE(now == m_old || now == saved);
        EXPECT_EQ(compartments, now == saved ? NewUnit().compartments : OldUnit().compartments);
        EXPECT_TRUE(WorkingFolders(root).empty());
    }
}

TEST_F(Rur98SaveSafety, AFileSystemThatFillsKeepsThePreviousSet)
{
    const std::uintmax_t set = TreeSize(m_root / "puvodni/sady", true);
    const std::uintmax_t oldData = TreeSize(m_root / "puvodni/sady/lhc1", true);
    const std::uintmax_t newData = TreeSize(m_root / "zdroj/sady/lhc1", true);
    // Half of this size goes to the child as its file limit, less than the largest new table
    // needs.
    std::uintmax_t largestNewTable = 0;
    for (const auto& entry : fs::directory_iterator(m_root / "zdroj/sady/lhc1"))
        largestNewTable = std::max<std::uintmax_t>(largestNewTable, entry.file_size());
    const struct
    {
        const char* name;
        std::uintmax_t size;
        bool saysFull; ///< the copy of the tables fails, which names the full disk
    } cases[] = {
        {"full while copying the tables", set + oldData / 2, true},
        {"full while writing the new unit", set + oldData + newData / 2, false},
    };
    int run = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string root = m_root / ("plny" + std::to_string(++run));
        CopySet(m_root / "puvodni", root);
        const ChildResult result = RunChild(root, {"--tmpfs-size", std::to_string(c.size), "--file-limit",
                                                   std::to_string(largestNewTable / 2)});
        // Status 1 stands for a save that failed and said so, in contrast to 3 for a requested
        // stop.
        EXPECT_EQ(result.status, 1) << result.messages;
        EXPECT_NE(result.messages.find("Sadu Rur98 v adresáři \"" + root + "/sady/lhc1\" nelze "), std::string::npos)
            << result.messages;
        EXPECT_NE(result.messages.find("Sada zůstala beze změny."), std::string::npos) << result.messages;
        // The text about missing space is required only if the child reports that it mounted the
        // small file system.
        if (c.saysFull && result.messages.find("small file system mounted") != std::string::npos)
        {
            EXPECT_NE(result.messages.find("není dost místa"), std::string::npos) << result.messages;
        }
        // What the small file system held at the end is the set to check.
        if (fs::exists(root + "/sady.vysledek"))
        {
            // Renaming onto a folder that is not empty fails, so the old one is removed first.
            fs::remove_all(root + "/sady");
            fs::rename(root + "/sady.vysledek", root + "/sady");
        }
        EXPECT_TRUE(WorkingFolders(root).empty());
        // Dumped before the opening below, so an opening that repairs the set cannot hide a
        // damaged one.
        EXPECT_EQ(Dump(root), m_old);
        EXPECT_EQ(OpenAndLoad(root), OldUnit().compartments);
    }
}

TEST_F(Rur98SaveSafety, ACompartmentThatCannotBeSavedKeepsThePreviousSet)
{
    // The new unit from the source set, saved in this process into a set whose stand-group table lacks a column.
    forest_sources::TOvr98 source(Where(m_root / "zdroj"));
    source.FormCreate();
    source.TB_ODD.First();
    // Holds the loaded compartments, so they stay alive until they are saved into the other set.
    std::vector<kernel::ElementPtr<TOddeleni>> compartments;
    for (int i = 0; i < 3; ++i)
        compartments.emplace_back(forest_sources::NactiOddeleni_DB98(source));

    testsupport::Rur98SetBuilder target(m_root / "cil");
    testsupport::GenerateRur98Unit(target, OldUnit());
    // The storage of stand groups cannot succeed without this column, so saving any of the three
    // compartments must throw.
    target.Drop("PS", "HOSP_TVAR");
    target.Write();
    forest_sources::TOvr98 module(Where(m_root / "cil"));
    module.FormCreate();
    // Taken after FormCreate, so changes made by a first opening do not look like changes made by
    // the save.
    const std::string before = Dump(m_root / "cil");
    std::string message;
    {
        forest_sources::TableSetSaving save(module);
        EXPECT_TRUE(fs::is_directory(save.PracovniAdresar()));
        // Works on the copies, because the saving object has turned the module to its working
        // folder.
        module.VymazZdroj(false);
        for (auto& compartment : compartments)
            EXPECT_ANY_THROW(forest_sources::UlozOddeleni_DB98(*compartment, module));
        // The failure is remembered although the exceptions were caught, so Dokonci must refuse to
        // replace the tables.
        EXPECT_TRUE(save.JeSelhani());
        try
        {
            save.Dokonci();
        }
        catch (const forest_sources::TableSetSavingError& failure)
        {
            // If nothing is thrown, the text stays empty and the searches below fail.
            message = failure.what();
        }
    }
    EXPECT_NE(message.find("nelze uložit: oddělení "), std::string::npos) << message;
    EXPECT_NE(message.find("Sada zůstala beze změny."), std::string::npos) << message;
    // The saving object has ended with the block above, so its folder must be gone.
    EXPECT_TRUE(WorkingFolders(m_root / "cil").empty());
    EXPECT_EQ(Dump(m_root / "cil"), before);
    // The module works on the set again.
    EXPECT_FALSE(module.VlastniCislovani());
    EXPECT_EQ(module.Ukladani, nullptr);
    module.TB_ODD.Open();
    EXPECT_EQ(module.TB_ODD.RecordCount(), OldUnit().compartments);
}

TEST_F(Rur98SaveSafety, ADroppedSaveLeavesTheSetAndTheModuleAsTheyWere)
{
    const std::string root = m_root / "cil";
    CopySet(m_root / "puvodni", root);
    forest_sources::TOvr98 module(Where(root));
    module.FormCreate();
    // Opened before the save, so the test can follow the open state into the working folder and
    // back.
    module.TB_ODD.Open();
    {
        forest_sources::TableSetSaving save(module);
        // The table now looks into the working folder and is open there as it was before.
        EXPECT_EQ(module.TB_ODD.DatabaseName(), save.PracovniAdresar());
        EXPECT_TRUE(module.TB_ODD.Active());
        // Empties the copy. The original must still hold its 150 compartments after the block,
        // which ends without Dokonci and so drops the save.
        module.VymazZdroj(false);
        module.TB_ODD.Open();
        EXPECT_EQ(module.TB_ODD.RecordCount(), 0);
    }
    EXPECT_EQ(module.TB_ODD.DatabaseName(), module.AdresarDat());
    // Asserted because counting records needs an open table; the module must have reopened it by
    // itself.
    ASSERT_TRUE(module.TB_ODD.Active());
    EXPECT_EQ(module.TB_ODD.RecordCount(), OldUnit().compartments);
    EXPECT_TRUE(WorkingFolders(root).empty());
    EXPECT_EQ(Dump(root), m_old);
}

TEST_F(Rur98SaveSafety, TablesChangedByAnotherProgramMeanwhileAreNotReplaced)
{
    const std::string root = m_root / "cil";
    CopySet(m_root / "puvodni", root);
    forest_sources::TOvr98 module(Where(root));
    module.FormCreate();
    std::string message;
    {
        forest_sources::TableSetSaving save(module);
        module.VymazZdroj(false);
        // Another program numbers a row into the set while the save runs.
        platform::db::Session other;
        other.AddPassword(platform::db::Settings().tableSetPassword);
        platform::db::Table counter(other);
        counter.SetTableName(root + "/sady/lhc1/ID.DB");
        counter.Open();
        counter.First();
        counter.Edit();
        // Changes the content of a table that the save would replace.
        counter.FieldByName("ID").SetAsInteger(counter.FieldByName("ID").AsInteger() + 1000);
        counter.Post();
        counter.Close();
        try
        {
            // Must notice the change before any table is exchanged, otherwise the other program's
            // row number would be lost.
            save.Dokonci();
        }
        catch (const forest_sources::TableSetSavingError& failure)
        {
            message = failure.what();
        }
    }
    EXPECT_NE(message.find("mezitím změnil jiný program"), std::string::npos) << message;
    EXPECT_TRUE(WorkingFolders(root).empty());
    // The changed counter would show in a dump, so the set is checked by loading it and not
    // against m_old.
    EXPECT_EQ(OpenAndLoad(root), OldUnit().compartments);
}

TEST_F(Rur98SaveSafety, OnlyTheWorkingFoldersOfEndedProcessesAreCleared)
{
    const std::string root = m_root / "cil";
    CopySet(m_root / "puvodni", root);
    const std::string data = root + "/sady/lhc1";
    // Process 1 runs as long as the system: its folder, with its own start time, belongs to a running save.
    std::ifstream stat("/proc/1/stat");
    std::string line;
    std::getline(stat, line);
    // The process name stands in parentheses and may itself contain spaces or parentheses, so
    // counting fields starts after the last one.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    // The rest begins with field 3. After the loop the variable holds field 22, the start time of
    // the process.
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    fs::create_directory(data + "/.ukladani-rur98.1");
    // Number and start time together identify the owner: a number can be given to a new process,
    // but then with another start time.
    std::ofstream(data + "/.ukladani-rur98.1/~vlastnik") << "1 " << field << "\n";
    // A process number no process has: the folder of a dead save, with a half-written copy in it.
    const std::string dead = data + "/.ukladani-rur98.999999999";
    fs::create_directory(dead);
    std::ofstream(dead + "/~vlastnik") << "999999999 1\n";
    std::ofstream(dead + "/ODDELENI.DB") << "half";

    EXPECT_EQ(forest_sources::DokonciPrerusenaUkladani(data, root + "/sady/PHS"),
              forest_sources::PrerusenaUkladani::Undone);
    EXPECT_TRUE(fs::exists(data + "/.ukladani-rur98.1"));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_EQ(Dump(root), m_old);
    // A second call finds nothing to do, so the folder of the running save is not counted as an
    // interrupted one.
    EXPECT_EQ(forest_sources::DokonciPrerusenaUkladani(data, root + "/sady/PHS"),
              forest_sources::PrerusenaUkladani::None);
}

TEST_F(Rur98SaveSafety, AJournalOfThePreviousVersionIsFinishedWhenItNamesTheSetsFilesOnly)
{
    const std::string& saved = NewSet();
    // A save ended right after its journal; the journal is then written again as the previous version wrote it
    // (a header line, then kind, folder and file name of each step), so the set holds what an update finds.
    const struct
    {
        const char* name;
        bool foreignFolder;
        // The journal naming a folder outside the set must be refused, and the save is then undone
        // as if it had no journal.
        bool finished;
    } cases[] = {{"stary", false, true}, {"cizi", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string root = m_root / c.name;
        CopySet(m_root / "puvodni", root);
        ASSERT_EQ(RunChild(root, {"--stop-at", "deník", "--stop-count", "1"}).status, 3);
        const std::string data = root + "/sady/lhc1";
        std::string working;
        // Working folders may lie in both folders of the set; the journal is in the one beside the
        // data tables.
        for (const std::string& folder : WorkingFolders(root))
            if (fs::path(folder).parent_path() == data)
                working = folder;
        ASSERT_FALSE(working.empty());
        std::ifstream in(working + "/~denik", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // The current journal is parsed to get the real steps, which are then rewritten in the
        // older form.
        const auto steps = platform::FileSetReplacement::Parse(bytes, working);
        ASSERT_TRUE(steps.has_value());
        ASSERT_GT(steps->size(), 3u);
        // The header ends with a line break, while the parts that follow each end with a zero
        // byte.
        std::string old = "RUR98-ULOZENI 1\n";
        for (const auto& step : *steps)
        {
            const std::string folder = c.foreignFolder ? m_root.Path() : fs::path(step.to).parent_path().string();
            // S stands for a step without a source file and P for one that has it. The zero bytes
            // are added as characters, since inside a literal they would end the text.
            old += std::string(step.from.empty() ? "S" : "P") + '\0' + folder + '\0' +
                   fs::path(step.to).filename().string() + '\0';
        }
        // The closing mark; a journal is written whole only if it ends with it.
        old += std::string("KONEC") + '\0';
        std::ofstream(working + "/~denik", std::ios::binary | std::ios::trunc) << old;
        m_notifier->Clear();

        EXPECT_EQ(OpenAndLoad(root), c.finished ? NewUnit().compartments : OldUnit().compartments);
        EXPECT_EQ(Dump(root), c.finished ? saved : m_old);
        EXPECT_TRUE(WorkingFolders(root).empty());
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        // A refused journal gives the same message as a save that ended before its journal was
        // written.
        EXPECT_NE(messages[0].find(c.finished ? "při výměně tabulek" : "před zapsáním všech tabulek"),
                  std::string::npos)
            << messages[0];
    }
}

} // namespace
