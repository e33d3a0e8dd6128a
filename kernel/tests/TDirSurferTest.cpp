/*
 * Checks the search for files through a folder tree, the listing of a single folder, file sizes
 * and the deletion of a folder. Each test that needs files builds them in its own temporary folder
 * and compares whole result lists, so order counts as much as content. Relative shortens the paths
 * found for the tests that do not look at the root itself. The deletion tests also put a recording
 * notifier in place first, because a failure is reported to the user as well as through the
 * result.
 */
#include "FileTreeSupport.h"

#include "kernel/TDirSurfer.h"
#include "platform/FileSystem.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using probes::MakeTree;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

// The paths with the root's prefix cut off, for readable expectations.
Paths Relative(const Paths& paths, const std::string& root)
{
    // A path that does not lie under the root is marked with a "?", so it cannot match an expected
    // name by accident.
    Paths relative;
    for (const std::string& path : paths)
        relative.push_back(path.starts_with(root + "/") ? path.substr(root.size() + 1) : "?" + path);
    return relative;
}

} // namespace

TEST(TDirSurfer, EachFoldersMatchesSortedParentsBeforeChildren)
{
    TempFolder temp;
    const std::string root = temp / "root";
    // The tree mixes upper and lower case, a nested folder and the Czech "ch", which sorts after
    // "h". "c.TXT" must match the mask regardless of case, and "no.txt.bak" must not match,
    // because the mask covers the whole name.
    MakeTree(root,
             {"b.txt", "A.txt", "x.dat", "sub1/z.txt", "sub1/c.TXT", "sub1/deep/f.txt", "sub2/e.txt", "sub2/no.txt.bak",
              "Čáp/ch.txt", "Čáp/h.txt", "Čáp/č.txt", "Čáp/d.txt", "Čáp/c.txt", "ctvrty/d.txt"});
    const Paths paths = kernel::GetFilesInSubDirs(root, "*.txt", platform::faArchive);
    // Folders in listing order, each folder's matches in Czech order (c, č, d, h, ch).
    EXPECT_EQ(Relative(paths, root),
              (Paths{"A.txt", "b.txt", "ctvrty/d.txt", "sub1/c.TXT", "sub1/z.txt", "sub1/deep/f.txt", "sub2/e.txt",
                     "Čáp/c.txt", "Čáp/č.txt", "Čáp/d.txt", "Čáp/h.txt", "Čáp/ch.txt"}));
}

TEST(TDirSurfer, AttributesSelectTheEntries)
{
    TempFolder temp;
    const std::string root = temp / "root";
    MakeTree(root, {"plain.txt", ".hidden.txt", "sub/locked.txt", "folder.txt/"});
    // Taking away all write permissions is what makes the file count as read-only.
    fs::permissions(root + "/sub/locked.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    struct Row
    {
        const char* name;
        std::uint16_t attributes;
        Paths expected;
    };
    // A file can have more than one attribute: locked.txt is found both as an archive file and as
    // a read-only one. Hidden files and folders come only when asked for. The folder "sub" does
    // not match the mask and is not listed, but the search still goes into it.
    const Row rows[] = {
        {"archive", platform::faArchive, {"plain.txt", "sub/locked.txt"}},
        {"hidden", platform::faHidden, {".hidden.txt"}},
        {"read_only", platform::faReadOnly, {"sub/locked.txt"}},
        {"directory", platform::faDirectory, {"folder.txt"}},
        {"any", platform::faAnyFile, {".hidden.txt", "folder.txt", "plain.txt", "sub/locked.txt"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Relative(kernel::GetFilesInSubDirs(root, "*.txt", row.attributes), root), row.expected);
    }
}

TEST(TDirSurfer, RootIsExpandedAndStoredNamesWork)
{
    TempFolder temp;
    const std::string root = temp / "root";
    MakeTree(root, {"a.txt", "sub/b.txt"});
    const Paths expected{root + "/a.txt", root + "/sub/b.txt"};
    EXPECT_EQ(kernel::GetFilesInSubDirs(root + "/", "*.txt", platform::faArchive), expected);
    // Backslashes, a trailing separator and a mask in capitals must lead to the same files, and
    // the paths come back in the form used on disk.
    EXPECT_EQ(kernel::GetFilesInSubDirs(probes::Backslashed(root) + "\\", "*.TXT", platform::faArchive), expected);
    EXPECT_EQ(kernel::GetFilesInSubDirs(root + "/sub/..", "*.txt", platform::faArchive), expected);

    TDirSurfer surfer(root + "/sub/../", "*.txt", platform::faArchive);
    // The stored root has its ".." resolved and ends in exactly one slash.
    EXPECT_EQ(surfer.GetRoot(), root + "/");
}

TEST(TDirSurfer, NothingMatchedGivesAnEmptyList)
{
    TempFolder temp;
    MakeTree(temp / "root", {"a.dat"});
    EXPECT_TRUE(kernel::GetFilesInSubDirs(temp / "root", "*.txt", platform::faArchive).empty());
    // A root that does not exist gives an empty list, just like one without matches, so the caller
    // cannot tell the two apart.
    EXPECT_TRUE(kernel::GetFilesInSubDirs(temp / "missing", "*.*", platform::faAnyFile).empty());
}

TEST(TDirSurfer, LinksBackUpTheTreeAreNotFollowed)
{
    TempFolder temp;
    const std::string root = temp / "root";
    MakeTree(root, {"a.txt", "sub/b.txt"});
    // The link leads from sub back to the root. If it were followed, a.txt would turn up again as
    // sub/up/a.txt, and the search would go round in a loop.
    fs::create_directory_symlink("..", root + "/sub/up");
    EXPECT_EQ(Relative(kernel::GetFilesInSubDirs(root, "*.txt", platform::faArchive), root),
              (Paths{"a.txt", "sub/b.txt"}));
}

namespace {

/** Leaves out every path with "skip" in it. */
class SkippingSurfer : public TDirSurfer
{
public:
    using TDirSurfer::TDirSurfer;
    // True keeps the path. The argument is the whole path, so a "skip" in the name of any folder
    // above a file leaves that file out as well.
    bool OKFilter(const std::string& path) override { return path.find("skip") == std::string::npos; }
};

} // namespace

TEST(TDirSurfer, OKFilterOfADescendantNarrowsTheResult)
{
    TempFolder temp;
    const std::string root = temp / "root";
    MakeTree(root, {"a.txt", "skip.txt", "skipped/b.txt", "sub/c.txt"});
    SkippingSurfer surfer(root, "*.txt", platform::faArchive);
    // Search has to run before Paths is read, since it is the step that collects the results.
    surfer.Search();
    // The filter sees whole paths: a folder named "skipped" leaves out what is in it.
    EXPECT_EQ(Relative(surfer.Paths(), root), (Paths{"a.txt", "sub/c.txt"}));
}

TEST(GetFilesInDir, ListsOneFolderAsFolderPlusName)
{
    TempFolder temp;
    const std::string root = temp / "root";
    MakeTree(root, {"b.txt", "a.txt", "c.dat", "sub/d.txt"});
    // Folder and mask are simply joined, so the caller supplies the separator. The search stays in
    // this one folder: sub/d.txt is not found.
    EXPECT_EQ(kernel::GetFilesInDir(root + "/", "*.txt", platform::faArchive),
              (Paths{root + "/a.txt", root + "/b.txt"}));
    EXPECT_EQ(kernel::GetFilesInDir(probes::Backslashed(root) + "\\", "?.dat", platform::faArchive),
              (Paths{root + "/c.dat"}));
    // The folder counts only when its attributes are asked for.
    EXPECT_EQ(kernel::GetFilesInDir(root + "/", "*", platform::faDirectory), (Paths{root + "/sub"}));
    EXPECT_TRUE(kernel::GetFilesInDir(root + "/", "*.xyz", platform::faAnyFile).empty());
    // Without the trailing separator the folder's last name is the mask's beginning.
    EXPECT_EQ(kernel::GetFilesInDir(root + "/b", ".txt", platform::faArchive), (Paths{root + "/b.txt"}));
}

TEST(SizeOfFile, SizeOrZero)
{
    TempFolder temp;
    WriteBytes(temp / "seven.bin", "1234567");
    fs::create_directories(temp / "folder");
    EXPECT_EQ(kernel::SizeOfFile(temp / "seven.bin"), 7);
    // The name is looked up without regard to case and with backslashes accepted, so SEVEN.BIN
    // finds seven.bin.
    EXPECT_EQ(kernel::SizeOfFile(probes::Backslashed(temp / "SEVEN.BIN")), 7);
    EXPECT_EQ(kernel::SizeOfFile(temp / "missing.bin"), 0);
    // A folder and a missing file both give 0, the same as an empty file, so the size cannot serve
    // as a test for existence.
    EXPECT_EQ(kernel::SizeOfFile(temp / "folder"), 0);
}

TEST(DeleteDirectory, MissingFolderCountsAsDeletedWithoutMessage)
{
    testsupport::ScopedRecordingNotifier notifier;
    TempFolder temp;
    EXPECT_TRUE(kernel::DeleteDirectory(temp / "missing"));
    // An empty name counts as a missing folder: the result is true, and nothing is deleted or
    // shown.
    EXPECT_TRUE(kernel::DeleteDirectory(""));
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(DeleteDirectory, DeletesTheFilesAndTheFolderButFollowsNoLink)
{
    testsupport::ScopedRecordingNotifier notifier;
    TempFolder temp;
    const std::string dir = temp / "old";
    MakeTree(dir, {"a.txt", ".hidden"});
    MakeTree(temp / "keep", {"k.txt"});
    // The link points to a folder outside the one being deleted. The link itself has to go, or the
    // folder could not be removed, but k.txt behind it must survive.
    fs::create_directory_symlink(temp / "keep", dir + "/link");
    // A read-only file does not stop the deletion: on POSIX systems, removing a name needs write
    // permission for the folder, not for the file.
    fs::permissions(dir + "/a.txt", fs::perms::owner_write, fs::perm_options::remove);

    EXPECT_TRUE(kernel::DeleteDirectory(dir + "/"));
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(fs::exists(temp / "keep/k.txt"));
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(DeleteDirectory, SubfoldersStaySoTheFolderCannotBeRemoved)
{
    testsupport::ScopedRecordingNotifier notifier;
    TempFolder temp;
    const std::string dir = temp / "old";
    MakeTree(dir, {"a.txt", "sub/b.txt"});
    EXPECT_FALSE(kernel::DeleteDirectory(dir));
    // The files go before the folder is tried, and nothing is put back on failure: a false result
    // can leave the folder partly emptied.
    EXPECT_FALSE(fs::exists(dir + "/a.txt"));
    EXPECT_TRUE(fs::exists(dir + "/sub/b.txt"));
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Adresář " + dir + "nelze zrušit !");
}

TEST(DeleteDirectory, StopsAtTheFirstFileThatCannotBeDeleted)
{
    // The superuser is not bound by folder permissions, so the deletion would succeed and the
    // expected failure would not occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may delete files in a write-protected folder";
    testsupport::ScopedRecordingNotifier notifier;
    TempFolder temp;
    const std::string dir = temp / "old";
    MakeTree(dir, {"a.txt", "b.txt"});
    // Without write permission for the folder no name in it can be removed, so the very first
    // file, a.txt, fails.
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(kernel::DeleteDirectory(dir));
    // The permission is given back before the checks, because a failed ASSERT leaves the test at
    // once and the temporary folder could then not be cleared.
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(fs::exists(dir + "/a.txt"));
    EXPECT_TRUE(fs::exists(dir + "/b.txt"));
    // Exactly one message, naming a.txt, shows that the deletion stopped there: b.txt would have
    // failed as well and brought a second one.
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "Při rušení adresáře nelze smazat soubor \n" + dir + "/a.txt");
}
