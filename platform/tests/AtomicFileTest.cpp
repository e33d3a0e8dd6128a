/*
 * Checks a file writer that keeps the old content in place until the new content is complete.
 * Open, Write and Commit go in that order and answer an error code, so a false result means
 * success throughout. New bytes collect in a temporary file beside the target, whose name carries
 * the writer's process number. Some tests kill a child process in the middle of a save to leave
 * such a temporary behind, then check that exactly the leftovers of dead writers are cleaned up.
 */
#include "platform/AtomicFile.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::AtomicFile;
using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

/// Starts writing `path` in a child process that is killed before it commits, as a save killed by the user or the
/// system is; answers the child's process number, now gone.
pid_t KilledWriter(const std::string& path)
{
    // The child must end inside its own branch, or it would go on running the rest of the tests as
    // a second copy.
    const pid_t child = ::fork();
    if (child == 0)
    {
        AtomicFile file;
        // The child kills itself only after both calls succeeded. SIGKILL runs no destructors, so
        // the temporary stays on disk; if a call fails, the plain exit makes the WIFSIGNALED check
        // fail.
        if (!file.Open(path) && !file.Write("half of the new content"))
            ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    // Waiting also reaps the child. Until then its process number would still exist, and its
    // temporary could pass for that of a running writer.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    return child;
}

bool IsCharacterDevice(const char* path)
{
    struct stat status = {};
    return ::stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

} // namespace

TEST(AtomicFile, TheOldFileStaysUntilTheNewOneIsCommitted)
{
    TempFolder folder;
    const std::string path = folder / "plan.xml";
    WriteBytes(path, "old");
    {
        AtomicFile file;
        ASSERT_FALSE(file.Open(path));
        EXPECT_FALSE(file.Write("new "));
        EXPECT_FALSE(file.Write("content"));
        // Two writes have been made, yet a reader of the path still gets the old content.
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_FALSE(file.Commit());
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReadBytes(path), "new content");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"plan.xml"});
}

TEST(AtomicFile, AWriterDroppedWithoutCommitLeavesNothingBehind)
{
    TempFolder folder;
    const std::string kept = folder / "kept.xml";
    WriteBytes(kept, "old");
    {
        // Leaving the block without Commit has to drop the temporary, so the destructor does the
        // work that Discard does in the next block.
        AtomicFile file;
        ASSERT_FALSE(file.Open(kept));
        EXPECT_FALSE(file.Write("half a file"));
    }
    {
        AtomicFile file;
        ASSERT_FALSE(file.Open(folder / "new.xml"));
        EXPECT_FALSE(file.Write("half a file"));
        file.Discard();
        EXPECT_TRUE(file.Commit()); // nothing open any more
    }
    EXPECT_EQ(ReadBytes(kept), "old");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"kept.xml"});
}

TEST(AtomicFile, ALinkStaysALink)
{
    TempFolder folder;
    const std::string real = folder / "real.xml";
    const std::string link = folder / "link.xml";
    WriteBytes(real, "old");
    fs::create_symlink(real, link);
    AtomicFile file;
    ASSERT_FALSE(file.Open(link));
    EXPECT_FALSE(file.Write("new"));
    EXPECT_FALSE(file.Commit());
    // Renaming the temporary over the link itself would turn it into a plain file, so the new
    // content has to go to the file it points to.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new");
}

// A device cannot be replaced by renaming a file over it (as root that would even succeed and destroy the
// device node), so it is written in place and its errors are reported.
TEST(AtomicFile, ADeviceIsWrittenInPlace)
{
    if (!IsCharacterDevice("/dev/null") || !IsCharacterDevice("/dev/full"))
        GTEST_SKIP() << "no /dev/null or /dev/full";
    {
        AtomicFile file;
        ASSERT_FALSE(file.Open("/dev/null"));
        EXPECT_FALSE(file.Write("bytes"));
        EXPECT_FALSE(file.Commit());
    }
    {
        AtomicFile file;
        ASSERT_FALSE(file.Open("/dev/full"));
        // /dev/full refuses every write for lack of space, and the error must come from Write
        // itself.
        EXPECT_EQ(file.Write("bytes"), std::errc::no_space_on_device);
    }
    EXPECT_TRUE(IsCharacterDevice("/dev/null"));
    EXPECT_TRUE(IsCharacterDevice("/dev/full"));
}

TEST(AtomicFile, RefusesWhatCannotBeWritten)
{
    TempFolder folder;
    AtomicFile file;
    // The same object is tried again after each failure, so a failed Open must leave it closed and
    // ready for another.
    EXPECT_EQ(file.Open(""), std::errc::no_such_file_or_directory);
    EXPECT_EQ(file.Open(folder.Path()), std::errc::is_a_directory);
    EXPECT_EQ(file.Open(folder / "no/such/x"), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Write("x"));
}

TEST(AtomicFile, TheNextWriterRemovesWhatAKilledWriterLeft)
{
    TempFolder folder;
    const std::string path = folder / "data.mev";
    WriteBytes(path, "old");
    const pid_t killed = KilledWriter(path);
    const std::vector<std::string> left = FolderEntries(folder.Path());
    // The two entries are the temporary and the target; the temporary comes first because '.'
    // sorts before 'd'.
    ASSERT_EQ(left.size(), 2u);
    // The name is a dot, the target's name, ".~", the process number, "-" and a rest that is not
    // checked. rfind with position 0 tests for a prefix.
    EXPECT_EQ(left[0].rfind(".data.mev.~" + std::to_string(killed) + "-", 0), 0u) << left[0];
    EXPECT_EQ(ReadBytes(path), "old");

    // Temporaries of running writers and of other files stay; so does whatever only looks like a temporary.
    const std::vector<std::string> kept = {".data.mev.~" + std::to_string(::getpid()) + "-7",
                                           ".other.mev.~" + std::to_string(killed) + "-1", ".data.mev.~x-1",
                                           "data.mev.~" + std::to_string(killed) + "-2"};
    // In order, these names carry the number of this running process, belong to another target,
    // have no process number, and lack the leading dot.
    for (const std::string& name : kept)
        WriteBytes(folder / name, "x");
    AtomicFile file;
    ASSERT_FALSE(file.Open(path));
    ASSERT_FALSE(file.Write("new"));
    ASSERT_FALSE(file.Commit());
    EXPECT_EQ(ReadBytes(path), "new");
    std::vector<std::string> expected = kept;
    expected.push_back("data.mev");
    // Sorted because FolderEntries answers the names in sorted order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder.Path()), expected);
}

TEST(AtomicFile, StaleTemporariesAreRemovedFromAWholeTree)
{
    TempFolder folder;
    fs::create_directories(folder / "a/b");
    KilledWriter(folder / "a/b/plan.xml");
    KilledWriter(folder / "top.ini");
    const std::string live = ".live.ini.~" + std::to_string(::getpid()) + "-3";
    WriteBytes(folder / live, "x");
    // Counts the two files left by the killed children, one of them two folders down. The
    // temporary with this process's own number is not counted.
    EXPECT_EQ(platform::RemoveStaleTemporariesBelow(folder.Path()), 2u);
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{live, "a"}));
    EXPECT_TRUE(fs::is_empty(folder / "a/b"));
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(platform::RemoveStaleTemporaries(folder / "missing"), 0u);
}
