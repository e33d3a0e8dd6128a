/*
 * Exercises file operations on real folders: matching names to masks, listing, attributes,
 * renaming, deleting, atomic writing, mounted drives and opening through a handler. Many of the
 * calls return an error that is true on failure, so for them EXPECT_FALSE means success and
 * EXPECT_TRUE a refusal. The tests on the shared tree each start from the same entries and then
 * change them, so the order of lines inside a test matters: later checks build on what earlier
 * ones renamed, deleted or locked.
 */
#include "platform/FileSystem.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

// Keeps the order of the entries, so comparing the result with a list checks the sorting as well
// as the selection.
std::vector<std::string> Names(const std::vector<FileEntry>& entries)
{
    std::vector<std::string> names;
    for (const FileEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

} // namespace

TEST(FileSystem, MatchesMasksAsWindowsDoes)
{
    struct Row
    {
        const char* name;
        const char* mask;
        bool expected;
    };
    // Most rows pair a match with a near miss. A "?" may stand for nothing only before a dot or at
    // the end: "a?.txt" takes "a.txt", yet "a?c" does not take "ac", where the "?" would have to
    // vanish before a letter.
    const Row rows[] = {
        {"Data.mev", "*.mev", true},
        {"DATA.MEV", "*.mev", true}, // case ignored
        {"data.mev.bak", "*.mev", false},
        {"x.y.mev", "*.mev", true},
        {"data.mevx", "*.mev", false},
        {"README", "*.*", true}, // "*.*" takes names without a dot too
        {"a.b.c", "*.*", true},
        {".hidden", "*.*", true},
        {"README", "*", true},
        {"README", "*.", true}, // "*." takes names without an extension
        {"read.me", "*.", false},
        {"a.txt", "?.txt", true},
        {"ab.txt", "?.txt", false},
        {"a.txt", "a?.txt", true}, // "?" may match nothing before a dot
        {"ab", "ab??", true},      // or at the end
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"Lesní.DB", "LESNÍ.db", true}, // Czech letters fold too
        {"Šablona.mpr", "š*.MPR", true},
        {"ž.txt", "?.txt", true}, // "?" is one letter, not one byte
        {"unit.PAS", "*.pas", true},
        {"x", "", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false}, // no backtracking blow-up
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.name) + " ~ " + row.mask);
        EXPECT_EQ(MatchesMask(row.name, row.mask), row.expected);
    }
}

// GoogleTest builds a new fixture object for each test, so every test gets its own folder and may
// rename, lock or delete entries without disturbing the next.
class FileSystemTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The entries are chosen to tell attributes apart: upper and lower case names, hidden
        // ones, an empty file, nested folders and a FIFO, which is neither a plain file nor a
        // folder.
        fs::create_directories(m_root / "Sub/Deep");
        fs::create_directories(m_root / ".cache");
        WriteBytes(m_root / "b.txt", "12345");
        WriteBytes(m_root / "A.TXT", "1");
        WriteBytes(m_root / "c.mev", "");
        WriteBytes(m_root / ".hidden.txt", "h");
        WriteBytes(m_root / "Sub/d.txt", "dd");
        ::mkfifo((m_root / "pipe.txt").c_str(), 0600);
    }

    TempFolder m_root;
};

TEST_F(FileSystemTree, ListsWithMasksAndAttributes)
{
    std::error_code error;
    // With faArchive alone the hidden file and the FIFO are left out although both names match the
    // mask; the next two calls bring them in, first by faHidden, then by faAnyFile.
    std::vector<FileEntry> files = FindFiles(m_root.Path(), "*.txt", faArchive, &error);
    EXPECT_FALSE(error);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"A.TXT", "b.txt"})); // order ignores case

    EXPECT_EQ(Names(FindFiles(m_root.Path(), "*.txt", faArchive | faHidden)),
              (std::vector<std::string>{".hidden.txt", "A.TXT", "b.txt"}));
    EXPECT_EQ(Names(FindFiles(m_root.Path(), "*.txt", faAnyFile)),
              (std::vector<std::string>{".hidden.txt", "A.TXT", "b.txt", "pipe.txt"}));
    // Asking for folders adds Sub but not .cache, which is hidden as well and would need faHidden
    // too.
    EXPECT_EQ(Names(FindFiles(m_root.Path(), "*.*", faDirectory)),
              (std::vector<std::string>{"A.TXT", "b.txt", "c.mev", "Sub"})); // plain files always come
    EXPECT_EQ(Names(FindFiles(m_root.Path(), "*.*", faAnyFile)),
              (std::vector<std::string>{".cache", ".hidden.txt", "A.TXT", "b.txt", "c.mev", "pipe.txt", "Sub"}));

    const std::vector<FileEntry> all = FindFiles(m_root.Path(), "*.*", faAnyFile);
    // Expects a name that is in the list; it copies the entry out so that the checks below can
    // read its fields.
    auto entry = [&](const std::string& name) {
        return *std::find_if(all.begin(), all.end(), [&](const FileEntry& e) { return e.name == name; });
    };
    EXPECT_EQ(entry("b.txt").attributes, faArchive);
    EXPECT_EQ(entry("b.txt").size, 5);
    EXPECT_EQ(entry("Sub").attributes, faDirectory);
    // A folder reports 0, not the size the file system keeps for the directory itself.
    EXPECT_EQ(entry("Sub").size, 0);
    EXPECT_EQ(entry(".cache").attributes, faDirectory | faHidden);
    EXPECT_EQ(entry(".hidden.txt").attributes, faArchive | faHidden);
    EXPECT_EQ(entry("pipe.txt").attributes, faSysFile);

    // The error was clear after the first listing, so a set one here comes from the missing folder
    // and not from an earlier call.
    FindFiles(m_root / "missing", "*.*", faAnyFile, &error);
    EXPECT_TRUE(error);
}

TEST_F(FileSystemTree, ReadsAndChangesOneEntry)
{
    const std::string file = m_root / "b.txt";
    std::optional<FileEntry> entry = FindFile(file);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "b.txt");
    EXPECT_EQ(entry->size, 5);
    EXPECT_FALSE(entry->isLink);
    // A trailing slash must not leave the name empty.
    EXPECT_EQ(FindFile(m_root / "Sub/")->name, "Sub");
    EXPECT_EQ(FindFile(m_root / "Sub/.")->attributes, faDirectory); // "." is no hidden name
    EXPECT_FALSE(FindFile(m_root / "missing"));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(m_root / "Sub"));
    EXPECT_TRUE(DirectoryExists(m_root / "Sub"));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_EQ(GetFileSize(file), 5);
    // A folder has no file size: the result is empty rather than 0, which would look like an empty
    // file.
    EXPECT_FALSE(GetFileSize(m_root / "Sub"));
    EXPECT_FALSE(GetFileSize(m_root / "missing"));

    // Read-only is expressed through the mode: the write bits go and 0444 remains. Asking for
    // hidden as well is not an error; it just has no effect.
    EXPECT_FALSE(SetFileAttributes(file, faReadOnly | faArchive | faHidden));
    EXPECT_EQ(FindFile(file)->attributes, faReadOnly | faArchive); // hidden cannot be set without a rename
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Leaving faReadOnly out gives the write permission back, so the file can be changed again.
    EXPECT_FALSE(SetFileAttributes(file, faArchive));
    EXPECT_EQ(FindFile(file)->attributes, faArchive);
    EXPECT_TRUE(SetFileAttributes(m_root / "missing", faArchive));

    // The quarter of a second shows that the time is stored finer than whole seconds.
    const FileTime when = FileTime(std::chrono::seconds(1600000000) + std::chrono::milliseconds(250));
    EXPECT_FALSE(SetFileModified(file, when));
    EXPECT_EQ(FindFile(file)->modified, when);
    EXPECT_TRUE(SetFileModified(m_root / "missing", when));

    fs::create_symlink(m_root / "Sub", m_root / "link");
    // A link is flagged as one but takes its attributes from what it points to, here a folder.
    entry = FindFile(m_root / "link");
    EXPECT_TRUE(entry->isLink);
    EXPECT_EQ(entry->attributes, faDirectory);
    fs::create_symlink(m_root / "nowhere", m_root / "dangling");
    // With no target to describe, the link counts as a system file instead of being reported as
    // missing.
    EXPECT_EQ(FindFile(m_root / "dangling")->attributes & faSysFile, faSysFile);
}

TEST_F(FileSystemTree, RenamesNeverReplaceAnExistingFile)
{
    // A plain POSIX rename would silently replace A.TXT; here both files must keep their contents
    // after the refusal.
    EXPECT_EQ(RenameFile(m_root / "b.txt", m_root / "A.TXT"), std::errc::file_exists);
    EXPECT_EQ(ReadBytes(m_root / "b.txt"), "12345");
    EXPECT_EQ(ReadBytes(m_root / "A.TXT"), "1");
    // An existing folder blocks the new name in the same way as a file, so b.txt is not moved into
    // it.
    EXPECT_EQ(RenameFile(m_root / "b.txt", m_root / "Sub"), std::errc::file_exists);

    EXPECT_FALSE(RenameFile(m_root / "b.txt", m_root / "B.TXT")); // a change of case
    EXPECT_EQ(ReadBytes(m_root / "B.TXT"), "12345");
    EXPECT_FALSE(RenameFile(m_root / "Sub", m_root / "Renamed"));
    EXPECT_TRUE(FileExists(m_root / "Renamed/d.txt"));
    EXPECT_EQ(RenameFile(m_root / "missing", m_root / "x"), std::errc::no_such_file_or_directory);
}

TEST_F(FileSystemTree, DeletesFilesFoldersAndTrees)
{
    // Files and folders have separate calls, and each leaves the other kind or a filled folder
    // alone; only DeleteTree below removes contents.
    EXPECT_EQ(DeleteFile(m_root / "Sub"), std::errc::is_a_directory);
    EXPECT_TRUE(RemoveDirectory(m_root / "Sub")); // not empty
    EXPECT_FALSE(RemoveDirectory(m_root / "Sub/Deep"));
    EXPECT_FALSE(DeleteFile(m_root / "c.mev"));
    EXPECT_FALSE(fs::exists(m_root / "c.mev"));
    // Deleting a missing file is an error, whereas DeleteTree on a missing tree further down
    // counts as success.
    EXPECT_TRUE(DeleteFile(m_root / "c.mev"));

    // A link inside the tree goes; what it points to stays.
    TempFolder outside;
    WriteBytes(outside / "keep.txt", "k");
    fs::create_directory_symlink(outside.Path(), m_root / "Sub/out");
    WriteBytes(m_root / "Sub/ro.txt", "r");
    ::chmod((m_root / "Sub/ro.txt").c_str(), 0444);
    std::string failed;
    // The read-only file does not stop the deletion, since removing a name needs write permission
    // on its folder, not on the file.
    EXPECT_FALSE(DeleteTree(m_root / "Sub", &failed));
    EXPECT_TRUE(failed.empty());
    EXPECT_FALSE(fs::exists(m_root / "Sub"));
    EXPECT_EQ(ReadBytes(outside / "keep.txt"), "k");
    EXPECT_FALSE(DeleteTree(m_root / "Sub")); // already gone

    if (::geteuid() != 0) // root deletes from a read-only folder as well
    {
        // Without write permission on In its entries cannot be removed, so deletion stops at
        // f.txt, and that path is what the caller is told. The mode is restored at the end so that
        // the temporary folder can be cleaned up.
        fs::create_directories(m_root / "Locked/In");
        WriteBytes(m_root / "Locked/In/f.txt", "f");
        ::chmod((m_root / "Locked/In").c_str(), 0555);
        EXPECT_TRUE(DeleteTree(m_root / "Locked", &failed));
        EXPECT_EQ(failed, m_root / "Locked/In/f.txt");
        ::chmod((m_root / "Locked/In").c_str(), 0755);
    }
}

TEST(FileSystem, WritesFilesAtomically)
{
    TempFolder folder;
    const std::string path = folder / "out.dat";
    EXPECT_FALSE(WriteFileAtomically(path, "first"));
    EXPECT_EQ(ReadBytes(path), "first");
    ::chmod(path.c_str(), 0604);
    // The length is passed because the text holds a zero byte: a C string would end after "sec",
    // while all 7 bytes must reach the file. The mode 0604 set just before is unusual enough that
    // a default mode could not pass for it.
    EXPECT_FALSE(WriteFileAtomically(path, std::string("sec\0ond", 7)));
    EXPECT_EQ(ReadBytes(path), std::string("sec\0ond", 7));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0604));
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"out.dat"});

    ::chmod(path.c_str(), 0444);
    // Replacing by rename needs only the folder's permission, so a read-only file has to be
    // refused on purpose; its old contents must survive.
    EXPECT_EQ(WriteFileAtomically(path, "third"), std::errc::permission_denied);
    EXPECT_EQ(ReadBytes(path), std::string("sec\0ond", 7));
    EXPECT_EQ(WriteFileAtomically(folder.Path(), "x"), std::errc::is_a_directory);
    EXPECT_TRUE(WriteFileAtomically(folder / "no/such/x", "x"));
    // The failed writes must not leave a temporary file behind either.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"out.dat"});
}

TEST(FileSystem, DrivesAreTheRootAndRemovableMedia)
{
    // Each line has the layout of /proc/mounts: device, mount point, file system, options and two
    // numbers. A space in a path is written there as the octal escape \040, which the parser has
    // to turn back.
    const char* const mounts = "proc /proc proc rw 0 0\n"
                               "/dev/vda / ext4 rw 0 0\n"
                               "/dev/sdb1 /media/jan/KINGSTON\\040USB vfat rw 0 0\n"
                               "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
                               "/dev/sdc1 /srv/usb exfat rw 0 0\n"
                               "server:/export /mnt/share nfs4 rw 0 0\n"
                               "//nas/data /mnt/nas cifs rw 0 0\n"
                               "/dev/vdb1 /mnt/data ext4 rw 0 0\n"
                               "tmpfs /run tmpfs rw 0 0\n"
                               "tmpfs /mnt/tool/private/env tmpfs ro 0 0\n"
                               "/dev/sdd1 /home ext4 rw 0 0\n"
                               "/dev/sde1 /mnt/old ext4 rw 0 0\n"
                               "tmpfs /mnt/old tmpfs rw 0 0\n"
                               "broken line\n";
    // Stands in for asking the system about a device. It denies /dev/sdb1, which still comes out
    // as Removable, so this answer is not the only ground for that kind.
    const auto removable = [](const std::string& device) { return device == "/dev/sdc1"; };
    const std::vector<DriveRoot> drives = DrivesFromMounts(mounts, removable);
    struct Row
    {
        const char* path;
        const char* fileSystem;
        DriveKind kind;
    };
    const Row expected[] = {
        {"/", "ext4", DriveKind::HardDisk},
        {"/media/cdrom0", "iso9660", DriveKind::CDROM},
        {"/media/jan/KINGSTON USB", "vfat", DriveKind::Removable},
        {"/mnt/data", "ext4", DriveKind::HardDisk},
        {"/mnt/nas", "cifs", DriveKind::Network},
        {"/mnt/old", "tmpfs", DriveKind::RAM}, // the later mount hides the earlier
        {"/mnt/share", "nfs4", DriveKind::Network},
        {"/srv/usb", "exfat", DriveKind::Removable},
    };
    // Must stop the test on a mismatch, because the loop indexes both lists with the same number.
    ASSERT_EQ(drives.size(), std::size(expected));
    for (std::size_t i = 0; i < drives.size(); ++i)
    {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(drives[i].path, expected[i].path);
        EXPECT_EQ(drives[i].fileSystem, expected[i].fileSystem);
        EXPECT_EQ(drives[i].kind, expected[i].kind);
    }
    EXPECT_EQ(drives[2].device, "/dev/sdb1");

    // Even an empty table yields the root, so callers can count on at least one drive.
    const std::vector<DriveRoot> none = DrivesFromMounts("", removable);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].path, "/");
}

TEST(FileSystem, DescribesTheDrivesOfThisMachine)
{
    // The result depends on the machine, so only what holds on any of them is checked: the root
    // comes first, exists and has some space.
    const std::vector<DriveRoot> drives = ListDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front().path, "/");
    EXPECT_EQ(DriveKindOf("/no/such/path"), DriveKind::DontExists);
    EXPECT_NE(DriveKindOf("/"), DriveKind::DontExists);

    const std::optional<SpaceInfo> space = GetSpace("/");
    ASSERT_TRUE(space);
    EXPECT_GT(space->total, 0u);
    EXPECT_LE(space->free, space->total);
    EXPECT_FALSE(GetSpace("/no/such/path"));
}

TEST(FileSystem, OpensFilesThroughAHandlerWithoutAShell)
{
    TempFolder folder;
    // Quotes, spaces and a semicolon would be split or run as commands by a shell; the handler has
    // to receive the path as one argument.
    const std::string path = folder / "it's a \"file\"; rm -rf x.txt";
    WriteBytes(path, "x");
    EXPECT_FALSE(OpenInDesktop(path, "true"));
    EXPECT_TRUE(OpenInDesktop(path, "quorda-no-such-handler")); // ENOENT, or EACCES past a closed PATH folder
    // The handler itself would succeed, so this error shows that the file is checked as well.
    EXPECT_EQ(OpenInDesktop(folder / "missing.txt", "true"), std::errc::no_such_file_or_directory);
}
