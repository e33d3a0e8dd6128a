/*
 * Runs the script tools for files and folders against real files, then checks the result text, the
 * error number and what is left on disk. Most tests make a scene whose temporary folder serves as
 * the root directory, write sources into it, set the tool's properties and call DoIt, so relative
 * script paths land in that folder. The scene must exist before a tool runs, because the root
 * directory is a global that it swaps in and later puts back. The last two tests are a pair: one
 * copies a file in a child process, the other starts that process and kills it at chosen writes.
 */
#include "ScriptToolScene.h"

#include "kernel/PathHelpers.h"
#include "shell/scripttools/FileTools.h"
#include "testsupport/KilledAtCall.h"
#include "testsupport/SmallDisks.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

using scripttools_test::MakeElement;
using scripttools_test::ScriptToolScene;

namespace {

/** A scene whose root directory is a fresh folder. */
class FileScene : public ScriptToolScene
{
public:
    // The old root is saved in the initialiser list, before the body overwrites the global. The
    // folder member is already built by then, so its path can be used.
    FileScene() : m_previousRoot(kernel::RootDirectory) { kernel::RootDirectory = folder.Path(); }
    // A destructor's body runs before the members are destroyed, so the global stops naming the
    // folder before the folder goes.
    ~FileScene() { kernel::RootDirectory = m_previousRoot; }

    // Makes missing parent folders first, so a test can name a nested file in one call, and
    // returns the full path.
    std::string Write(const std::string& relative, const std::string& bytes)
    {
        const std::string path = folder / relative;
        fs::create_directories(fs::path(path).parent_path());
        testsupport::WriteBytes(path, bytes);
        return path;
    }

    testsupport::TempFolder folder;
    /// Progress and protocol messages end here.
    testsupport::ScopedRecordingMainTool mainTool;

private:
    std::string m_previousRoot;
};

// Makes test content in which blocks of 1024 bytes differ. i * 7 alone repeats after 256 bytes, so
// a dropped or repeated block would go unnoticed; i / 251 shifts the pattern. Byte 0 is 0, while
// byte 1024 is 7168 + 4, whose low eight bits are 4.
std::string Bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

TEST(TGetRelativeFilePath, CutsTheBaseFromAnAbsolutePathWithoutRegardToCase)
{
    FileScene scene;
    struct Row
    {
        const char* root;
        const char* path;
        const char* expected;
    };
    // The base is cut only where it ends at a separator: "C:\Lesy" is a prefix of "c:\lesy čeřeně"
    // yet stays uncut. Ignoring case covers accented letters too, as the Čáslav row shows. A path
    // on another drive or one already relative comes back unchanged.
    const Row rows[] = {
        {"C:\\Data", "c:\\data\\maps\\a.mev", "maps\\a.mev"},
        {"C:\\Data\\", "C:\\DATA\\a.mev", "a.mev"},
        {"C:\\Data", "D:\\x.mev", "D:\\x.mev"},
        {"C:\\Data", "maps\\a.mev", "maps\\a.mev"},
        {"C:\\Lesy", "c:\\lesy čeřeně\\a.mev", "c:\\lesy čeřeně\\a.mev"},
        {"C:\\Čáslav", "c:\\čáslav\\a.mev", "a.mev"},
        {"/home/lesnik/Data", "/home/lesnik/data/mapy/a.mev", "mapy/a.mev"},
    };
    for (const Row& row : rows)
    {
        auto tool = MakeElement<TGetRelativeFilePath>();
        tool->SetPropertyNumber(0, row.path);
        tool->SetPropertyNumber(1, row.root);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), row.expected) << row.root << " " << row.path;
    }
    auto tool = MakeElement<TGetRelativeFilePath>();
    tool->SetPath(scene.folder / "mapy/a.mev");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "mapy/a.mev") << "without a root path the root directory is the base";
}

TEST(TGetAbsoluteFilePath, PutsARelativePathAfterTheBase)
{
    FileScene scene;
    auto tool = MakeElement<TGetAbsoluteFilePath>();
    // The backslash of the script path becomes the platform's slash in the result.
    tool->SetPath("mapy\\a.mev");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), scene.folder / "mapy/a.mev");
    // A root path set on the tool takes the place of the root directory, also for a tool that has
    // already run once.
    tool->SetRootPath("/data");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "/data/mapy/a.mev");
}

TEST(TCopyFile, CopiesFilesAroundTheBlockSize)
{
    FileScene scene;
    // Covers an empty file, one byte around a 1024 byte block on both sides, and a long file with
    // an uneven end: 200000 is 195 blocks and 320 bytes.
    for (const std::size_t size : {0u, 1023u, 1024u, 1025u, 200000u})
    {
        SCOPED_TRACE(size);
        const std::string bytes = Bytes(size);
        scene.Write("zdroj.bin", bytes);
        auto tool = MakeElement<TCopyFile>();
        // The name differs in case from the file written above, so the source has to be found
        // without regard to case.
        tool->SetPropertyNumber(0, "ZDROJ.BIN");
        tool->SetPropertyNumber(1, "kopie\\cil.bin");
        fs::create_directories(scene.folder / "kopie");
        // The old target is longer than the empty source, so in the first round any part of it
        // that was not cut off would show.
        scene.Write("kopie/cil.bin", "stará delší kopie, která musí zmizet");
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 0);
        EXPECT_EQ(tool->GetResult(), "");
        EXPECT_EQ(testsupport::ReadBytes(scene.folder / "kopie/cil.bin"), bytes);
        EXPECT_EQ(tool->GetProgressSize(), 1024) << "0 is stored as 1024";
    }
}

TEST(TCopyFile, ShowsProgressOnlyForSourcesAboveTheProgressSize)
{
    FileScene scene;
    testsupport::ScopedRecordingMainTool& mainTool = scene.mainTool;
    // Pairs of source size and progress size. 0 counts as 1024, and the source must be larger than
    // the limit, not equal: 1024 shows nothing, 1025 does, and 400000 stays below 500000.
    const std::pair<std::size_t, std::int32_t> rows[] = {{1024, 0}, {1025, 0}, {600000, 500000}, {400000, 500000}};
    for (const auto& [size, progressSize] : rows)
    {
        SCOPED_TRACE(size);
        scene.Write("zdroj.bin", Bytes(size));
        auto tool = MakeElement<TCopyFile>();
        tool->SetFileName("zdroj.bin");
        tool->SetFileName1("cil.bin");
        tool->SetProgressSize(progressSize);
        mainTool.Pump(); // the end of the progress the tool of the row before left open
        // Drops what came before this run, so that the first record read below belongs to this
        // copy.
        mainTool->Clear();
        tool->DoIt();
        mainTool.Pump();
        const std::vector<int> codes = mainTool->ProgressCodes();
        const bool shown = size > static_cast<std::size_t>(progressSize == 0 ? 1024 : progressSize);
        // An assertion that stops the test, because front() below must not be called on an empty
        // list.
        ASSERT_EQ(!codes.empty(), shown);
        if (shown)
        {
            EXPECT_EQ(codes.front(), 10);
            EXPECT_EQ(mainTool->Records().front().processName, "Copy zdroj.bin");
            EXPECT_EQ(mainTool->Records().front().maxProgress, static_cast<std::int32_t>(size));
        }
    }
}

TEST(TCopyFile, AnswersOneForAMissingSourceAndThreeForAnUnwritableTarget)
{
    FileScene scene;
    scene.Write("zdroj.bin", "data");
    // One tool serves three runs, so an error left over from an earlier run would show in the last
    // one.
    auto tool = MakeElement<TCopyFile>();
    tool->SetFileName("chybi.bin");
    tool->SetFileName1("cil.bin");
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    EXPECT_EQ(tool->GetResult(), "1");
    // A missing source must be noticed before the target is created.
    EXPECT_FALSE(fs::exists(scene.folder / "cil.bin"));

    tool->SetFileName("zdroj.bin");
    // The parent folders of the target are missing, and the copy does not make them.
    tool->SetFileName1("neni/slozka/cil.bin");
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 3);
    EXPECT_EQ(tool->GetResult(), "3");

    tool->SetFileName1("cil.bin");
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0) << "a run starts afresh";
    EXPECT_EQ(tool->GetResult(), "");
}

TEST(TRenameFile, RenamesAnExistingFileAndAnswersOneForAMissingOne)
{
    FileScene scene;
    scene.Write("Stary.txt", "obsah");
    auto tool = MakeElement<TRenameFile>();
    // The old name is matched without regard to case.
    tool->SetFileName("stary.TXT");
    tool->SetFileName1("novy.txt");
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_EQ(tool->GetResult(), "");
    EXPECT_FALSE(fs::exists(scene.folder / "Stary.txt"));
    EXPECT_EQ(testsupport::ReadBytes(scene.folder / "novy.txt"), "obsah");

    // The same names again: the first run moved the source away, so now it is missing.
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    EXPECT_EQ(tool->GetResult(), "1");
}

TEST(TDeleteFile, DeletesAFileFoundWithoutRegardToCaseAndLeavesFolders)
{
    FileScene scene;
    scene.Write("Data.TXT", "x");
    fs::create_directories(scene.folder / "slozka");
    auto tool = MakeElement<TDeleteFile>();
    // The tool writes no result. The preset text has to survive both runs, the one that deletes
    // and the one that does not.
    tool->SetResult("beze změny");
    tool->SetPropertyNumber(3, "data.txt");
    tool->DoIt();
    EXPECT_FALSE(fs::exists(scene.folder / "Data.TXT"));
    tool->SetFileName("slozka");
    tool->DoIt();
    EXPECT_TRUE(fs::is_directory(scene.folder / "slozka"));
    EXPECT_EQ(tool->GetResult(), "beze změny");
}

TEST(TFileExists, TellsFilesAndTDirectoryExistsFolders)
{
    FileScene scene;
    scene.Write("mapy/Porost.mev", "x");
    // The inner pair holds the answers of TFileExists and TDirectoryExists. An empty name is
    // neither a file nor a folder; it does not stand for the root directory.
    const std::pair<const char*, std::pair<bool, bool>> rows[] = {
        {"mapy\\porost.mev", {true, false}},
        {"MAPY", {false, true}},
        {"chybi", {false, false}},
        {"", {false, false}},
    };
    for (const auto& [name, expected] : rows)
    {
        auto file = MakeElement<TFileExists>();
        file->SetFileName(name);
        file->DoIt();
        EXPECT_EQ(file->GetResult(), expected.first ? "true" : "false") << name;
        auto folder = MakeElement<TDirectoryExists>();
        folder->SetFileName(name);
        folder->DoIt();
        EXPECT_EQ(folder->GetResult(), expected.second ? "true" : "false") << name;
    }
}

TEST(TCopyDirectory, CopiesTheTreeIntoTheTargetUnderItsOwnName)
{
    FileScene scene;
    scene.Write("zdroj/les/a.txt", "A");
    scene.Write("zdroj/les/porosty/b.txt", "B");
    scene.Write("zdroj/les/dalsi/c.txt", "C");
    fs::create_directories(scene.folder / "cil");
    auto tool = MakeElement<TCopyDirectory>();
    tool->SetPropertyNumber(0, "zdroj\\les");
    tool->SetPropertyNumber(1, "cil");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0");
    // The tool adds the missing separator to its own target property, and the change stays there
    // after the run.
    EXPECT_EQ(tool->GetDirectory1(), "cil\\");
    EXPECT_EQ(testsupport::ReadBytes(scene.folder / "cil/les/a.txt"), "A");
    EXPECT_EQ(testsupport::ReadBytes(scene.folder / "cil/les/porosty/b.txt"), "B");
    EXPECT_EQ(testsupport::ReadBytes(scene.folder / "cil/les/dalsi/c.txt"), "C");
    EXPECT_EQ(tool->ElementsCount(), 0) << "the listing is freed";
}

TEST(TCopyDirectory, ASourceEndingInASeparatorCopiesItsContentStraightIn)
{
    FileScene scene;
    scene.Write("zdroj/les/a.txt", "A");
    fs::create_directories(scene.folder / "cil");
    auto tool = MakeElement<TCopyDirectory>();
    tool->SetDirectory("zdroj\\les\\");
    tool->SetDirectory1("cil\\");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0");
    EXPECT_EQ(testsupport::ReadBytes(scene.folder / "cil/a.txt"), "A");
    EXPECT_EQ(tool->GetDirectory1(), "cil\\");
}

TEST(TCopyDirectory, AnswersOneForAMissingSourceAndTwoForAMissingTarget)
{
    FileScene scene;
    fs::create_directories(scene.folder / "zdroj");
    auto tool = MakeElement<TCopyDirectory>();
    tool->SetDirectory("chybi");
    tool->SetDirectory1("zdroj");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "1");
    tool->SetDirectory("zdroj");
    tool->SetDirectory1("chybi");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "2");
    // A missing target is answered with 2 and is not created on the way.
    EXPECT_FALSE(fs::exists(scene.folder / "chybi"));
}

TEST(TForceDirectories, CreatesMissingParentsAndAnswersZeroWhenTheFolderExists)
{
    FileScene scene;
    scene.Write("soubor", "x");
    // The order matters: the second row repeats the first to meet a folder that already exists. In
    // the last row a plain file stands where a parent folder is needed, so nothing can be made
    // under it.
    const std::pair<const char*, const char*> rows[] = {
        {"a\\b\\c", "0"},
        {"a\\b\\c", "0"},
        {"", "1"},
        {"soubor\\pod", "1"},
    };
    for (const auto& [directory, expected] : rows)
    {
        auto tool = MakeElement<TForceDirectories>();
        tool->SetPropertyNumber(2, directory);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), expected) << directory;
    }
    EXPECT_TRUE(fs::is_directory(scene.folder / "a/b/c"));
}

} // namespace

// --- A copy written whole ---

// The work of the program run again and killed: copies the file of the task ("<source>|<target>").
TEST(FileCopyWhole, KilledCopy)
{
    // The task is empty in an ordinary run of the tests, which makes this one skip itself; only
    // the parent test supplies a task.
    const std::string task = testsupport::KilledChildTask();
    if (task.empty())
        GTEST_SKIP() << "the copy runs only when a test kills it";
    FileScene scene;
    auto tool = MakeElement<TCopyFile>();
    // Splits at the first bar, so the source path must not contain one.
    tool->SetFileName(task.substr(0, task.find('|')));
    tool->SetFileName1(task.substr(task.find('|') + 1));
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
}

// A copy killed at any write, or stopped by a full disk, leaves the target as it was or the whole copy; the
// temporaries of a killed copy go with the next copy to the same target.
TEST(FileCopyWhole, AKilledOrFailedCopyLeavesTheOldTargetOrTheWholeCopy)
{
    // A plain folder instead of a scene, because the child makes its own scene and receives full
    // paths.
    testsupport::TempFolder folder;
    const std::string source = folder / "zdroj.bin";
    const std::string target = folder / "cil.bin";
    const std::string bytes = Bytes(600000);
    testsupport::WriteBytes(source, bytes);
    const std::string task = source + "|" + target;
    if (!testsupport::CanKillAtCalls("FileCopyWhole.KilledCopy", task))
        GTEST_SKIP() << "strace cannot kill a program here";
    // The kills start at the copy's first write: the program's own start writes too.
    const int before = testsupport::CallsBeforeFile("FileCopyWhole.KilledCopy", task, "write", "cil.bin");
    // The kill points below are counted from this number, so a negative one would make them
    // meaningless.
    ASSERT_GE(before, 0);
    // The copy's blocks and what follows them (the tool's progress, the test's own end), spread wider and wider.
    for (const int after : {0, 1, 2, 4, 7, 12, 20, 33, 54, 88})
    {
        // Calls are counted from 1. With 12 writes before the target is touched, the first kill is
        // at write 13 and the last at 12 + 1 + 88 = 101.
        const int when = before + 1 + after;
        SCOPED_TRACE("killed at write " + std::to_string(when));
        // Puts the old content back in each round; otherwise a copy finished in an earlier round
        // would hide what the next kill does.
        testsupport::WriteBytes(target, "the previous copy");
        const testsupport::KilledRun run = testsupport::RunKilledAt("FileCopyWhole.KilledCopy", task, "write", when);
        ASSERT_TRUE(run.ran);
        const std::string left = testsupport::ReadBytes(target);
        // Either outcome is right, since a late kill may come after the target was replaced. A
        // shorter or mixed file fails.
        EXPECT_TRUE(left == "the previous copy" || left == bytes) << left.size() << " bytes";
    }
    {
        // The inner block ends this scene, and so restores the root directory, before the next one
        // is made.
        FileScene scene;
        auto tool = MakeElement<TCopyFile>();
        tool->SetFileName(source);
        tool->SetFileName1(target);
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 0);
    }
    // Any temporary left by the killed copies would appear here as a further name.
    EXPECT_EQ(testsupport::FolderEntries(folder.Path()), (std::vector<std::string>{"cil.bin", "zdroj.bin"}));

    // This path lies inside the folder listed above, so the listing has to come first.
    const std::string disk = folder / "disk";
    testsupport::SmallDisk small(disk, 256);
    // Only the full disk part is skipped here; the kill checks have already run.
    if (!small.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    testsupport::WriteBytes(disk + "/cil.bin", "the previous copy");
    FileScene scene;
    auto tool = MakeElement<TCopyFile>();
    tool->SetFileName(source);
    tool->SetFileName1(disk + "/cil.bin");
    tool->DoIt();
    // A disk that fills up during the copy gives the same error as a target that cannot be opened.
    EXPECT_EQ(tool->GetError(), 3);
    EXPECT_EQ(testsupport::ReadBytes(disk + "/cil.bin"), "the previous copy");
    // The failed copy must also take its own temporary away, unlike a killed one, which cannot.
    EXPECT_EQ(testsupport::FolderEntries(disk), std::vector<std::string>{"cil.bin"});
}
