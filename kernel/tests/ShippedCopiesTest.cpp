// What lies inside the program's root, and the user's copies of it.
#include "kernel/ShippedCopies.h"

#include "kernel/PathHelpers.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

/** A root directory and a user's data folder of one test's own; both put back at its end. */
class ShippedCopies : public ::testing::Test
{
protected:
    // The old root and the old XDG_DATA_HOME are read in the initializer list, before the body
    // replaces them. Reading them later would save the test's own values, and the destructor would
    // then put back paths of a deleted folder.
    ShippedCopies() : m_previousRoot(kernel::RootDirectory), m_previousData(testsupport::EnvironmentValue("XDG_DATA_HOME"))
    {
        fs::create_directories(root / "Data/Rur98/LHC1");
        // The root is stored with a trailing slash, while the member root has none. The data
        // folder named next is not created here, so a test that copies makes the parent folders of
        // its copy first.
        kernel::RootDirectory = root.string() + "/";
        ::setenv("XDG_DATA_HOME", (m_temp / "data").c_str(), 1);
    }
    ~ShippedCopies() override
    {
        // The destructor body runs before the members are destroyed, so the global root and the
        // variable stop naming the temporary folder before m_temp goes.
        kernel::RootDirectory = m_previousRoot;
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_previousData);
    }

    testsupport::TempFolder m_temp;
    // Must stay declared after m_temp: members are initialized in the order of declaration, and
    // this initializer reads m_temp.
    const fs::path root = fs::path(m_temp.Path()) / "root";

private:
    std::string m_previousRoot;
    // Optional, so that a variable which was not set can be told from one set to empty text.
    std::optional<std::string> m_previousData;
};

// PathInsideRoot answers with an empty path for whatever is not inside. The table shows that it
// compares whole path components after resolving "..": "Data/Rur98/../Rur98/LHC1/" becomes
// "Data/Rur98/LHC1", and "root2/Data" is outside although its text begins with the root's.
TEST_F(ShippedCopies, OnlyAPathInsideTheRootHasARelativePathThere)
{
    fs::create_directories(m_temp / "jinde");
    fs::create_directories(root / "data");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(root / "Data/Rur98/LHC1").string(), "Data/Rur98/LHC1"},
        {(root / "Data/Rur98/../Rur98/LHC1/").string(), "Data/Rur98/LHC1"},
        {root.string(), ""},                        // the root itself is no file of it
        {m_temp / "jinde", ""},          // beside the root
        {m_temp / "root2/Data", ""},     // a name that only begins like the root's
        {(root / "../jinde").string(), ""},         // out of it again
    };
    for (const auto& [path, relative] : cases)
        EXPECT_EQ(kernel::PathInsideRoot(path).string(), relative) << path;
    // A data folder kept inside the root holds the user's own copies.
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    // This folder lies below the root, yet the answer is empty: the user's data folder takes
    // precedence over the root around it. Otherwise a user's copy would pass for a shipped file
    // and could be copied again.
    EXPECT_EQ(kernel::PathInsideRoot((root / "data/quorda/Data").string()).string(), "");
    EXPECT_EQ(kernel::UserCopyPath("Data/Rur98/LHC1"), root / "data/quorda/Data/Rur98/LHC1");
}

// CopyFolderWhole returns an error code, so a false result means success. The copy takes the files
// directly in the folder, leaves out the .LCK file and the subfolder, and adds a mark file holding
// the signature of its source.
TEST_F(ShippedCopies, AFolderIsCopiedWholeWithoutLockFilesAndNeverOverAnExistingCopy)
{
    const fs::path set = root / "Data/Rur98/LHC1";
    testsupport::WriteBytes((set / "LHC.DB").string(), "tabulka");
    testsupport::WriteBytes((set / "LHC.PX").string(), "index");
    testsupport::WriteBytes((set / "PDOXUSRS.LCK").string(), "zamek");
    fs::create_directories(set / "podslozka");
    const fs::path copy = kernel::UserCopyPath("Data/Rur98/LHC1");
    fs::create_directories(copy.parent_path());
    ASSERT_FALSE(kernel::CopyFolderWhole(set, copy));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(copy))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no particular order, so the names are sorted before
    // they are compared with a fixed list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{std::string(kernel::kCopyMark), "LHC.DB", "LHC.PX"}));
    EXPECT_EQ(kernel::CopyMarkOf(copy), kernel::FolderSignature(set)) << "the mark names what the copy was made of";
    EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1)
        << "nothing half-made is left beside it";
    // A copy there is the user's: it is not copied over.
    EXPECT_EQ(kernel::CopyFolderWhole(set, copy), std::make_error_code(std::errc::file_exists));
    // With a missing source the call reports an error, and the target must not appear, not even as
    // an empty folder that would later count as the user's copy.
    EXPECT_TRUE(kernel::CopyFolderWhole(root / "chybi", kernel::UserCopyPath("chybi")));
    EXPECT_FALSE(fs::exists(kernel::UserCopyPath("chybi")));
}

// A plain copy would carry over the read-only permissions of its source, and the user could not
// write to it. Both the folder copy and the single-file copy must therefore add the owner's write
// permission, without changing the file in the root.
TEST_F(ShippedCopies, TheFilesOfAReadOnlyRootAreCopiedAsTheUsersToWrite)
{
    const fs::path set = root / "Data/Rur98/LHC1";
    testsupport::WriteBytes((set / "LHC.DB").string(), "tabulka");
    testsupport::WriteBytes((root / "Demo.mpr").string(), "projekt");
    for (const fs::path& file : {set / "LHC.DB", root / "Demo.mpr"})
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path copy = kernel::UserCopyPath("Data/Rur98/LHC1");
    fs::create_directories(copy.parent_path());
    ASSERT_FALSE(kernel::CopyFolderWhole(set, copy));
    const fs::path project = kernel::UserCopyPath("Demo.mpr");
    EXPECT_FALSE(kernel::CopyAsUsersFile(root / "Demo.mpr", project));
    for (const fs::path& file : {copy / "LHC.DB", project})
    {
        EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none) << file;
        // Both sample texts, "tabulka" and "projekt", are 7 bytes long, so one size serves for the
        // two files.
        EXPECT_EQ(testsupport::ReadBytes(file.string()).size(), 7u) << file;
    }
    EXPECT_EQ(fs::status(set / "LHC.DB").permissions() & fs::perms::owner_write, fs::perms::none) << "the root's own";
    // An existing copy is the user's: it is not copied over.
    testsupport::WriteBytes(project.string(), "upraveny");
    EXPECT_TRUE(kernel::CopyAsUsersFile(root / "Demo.mpr", project));
    EXPECT_EQ(testsupport::ReadBytes(project.string()), "upraveny");
}

// The failure is forced by putting a plain file where the copy's parent folder should be. This
// works for any user, since even the superuser cannot create an entry beneath a file.
TEST_F(ShippedCopies, ACopyThatFailsHalfWayLeavesNoFolderThatCouldPassForWhole)
{
    const fs::path set = root / "Data/Rur98/LHC1";
    testsupport::WriteBytes((set / "LHC.DB").string(), "tabulka");
    const fs::path copy = kernel::UserCopyPath("Data/Rur98/LHC1");
    // The copy's parent is a file: nothing can be made under it.
    fs::create_directories(copy.parent_path().parent_path());
    testsupport::WriteBytes(copy.parent_path().string(), "soubor");
    EXPECT_TRUE(kernel::CopyFolderWhole(set, copy));
    EXPECT_FALSE(fs::is_directory(copy));
}

// Six processes compete for one copy under CopyLock. The first to get the lock makes the folder,
// and those after it must find it complete, with a mark equal to the source's signature.
TEST(TwoFirstOpenings, ProcessesCopyingTheSameFolderAtOnceAllFindOneWholeCopy)
{
    testsupport::TempFolder temp;
    const std::optional<std::string> previous = testsupport::EnvironmentValue("XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
    const fs::path set = temp / "root/LHC1";
    fs::create_directories(set);
    // Forty files of 8192 bytes, 327,680 bytes in all, make the copy long enough for the other
    // processes to start while it is under way.
    for (int index = 0; index < 40; ++index)
        testsupport::WriteBytes((set / ("T" + std::to_string(index) + ".DB")).string(), std::string(8192, 'x'));
    const fs::path copy = kernel::UserCopyPath("LHC1");
    // Each process does what an opening does: under the lock, the copy is used when it is there, else made.
    std::vector<pid_t> children;
    for (int child = 0; child < 6; ++child)
    {
        const pid_t process = ::fork();
        ASSERT_GE(process, 0);
        // The child leaves through _exit, so it runs no destructors: the temporary folder it
        // inherited from the parent is not deleted under the others. Its lock goes when the
        // process ends and its descriptors are closed.
        if (process == 0)
        {
            const kernel::CopyLock lock;
            // The order matters: the lock is checked first, then an existing folder is accepted,
            // and only when there is none is a copy made. Without the lock, two processes could
            // both find no folder and both start copying.
            const bool ok = !lock.Error() && (fs::is_directory(copy) || !kernel::CopyFolderWhole(set, copy));
            ::_exit(ok && kernel::CopyMarkOf(copy) == kernel::FolderSignature(set) ? 0 : 1);
        }
        children.push_back(process);
    }
    for (const pid_t process : children)
    {
        int status = 0;
        ASSERT_EQ(::waitpid(process, &status, 0), process);
        // A child killed by a signal has no valid exit status, so WIFEXITED is asked before
        // WEXITSTATUS.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a process met a half copy or none";
    }
    // The 40 tables and the mark file make 41 entries.
    EXPECT_EQ(std::distance(fs::directory_iterator(copy), fs::directory_iterator()), 41);
    std::vector<std::string> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(copy.parent_path()))
        beside.push_back(entry.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{".kopie.lock", "LHC1"})) << "no staging folder is left";
    testsupport::RestoreEnvironment("XDG_DATA_HOME", previous);
}

TEST(TwoFirstOpenings, ScratchFoldersAreEachProcesssOwnAndThoseOfGoneProcessesGo)
{
    testsupport::TempFolder temp;
    const fs::path parent = temp / "data";
    // The number in the folder's name is a process id. 999999999 is above the largest id Linux
    // gives out, so no running process can own this folder.
    fs::create_directories(parent / ".kopie-tabulek.~999999999-0");
    testsupport::WriteBytes((parent / ".kopie-tabulek.~999999999-0/BEZLESI.db").string(), "opusteno");
    std::error_code error;
    const fs::path own = kernel::OwnScratchFolder(parent, "kopie-tabulek", error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(own.filename().string(), ".kopie-tabulek.~" + std::to_string(::getpid()) + "-0");
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_FALSE(fs::exists(parent / ".kopie-tabulek.~999999999-0")) << "a gone process's scratch stays";
    // Another running process's folder is its own and stays.
    const fs::path other = parent / (".kopie-tabulek.~" + std::to_string(::getppid()) + "-0");
    fs::create_directories(other);
    kernel::OwnScratchFolder(parent, "kopie-tabulek", error);
    EXPECT_TRUE(fs::is_directory(other));
}

TEST(TwoFirstOpenings, TheCopyLockIsTakenAgainByItsHolderAndGivenBackWithTheLastObject)
{
    testsupport::TempFolder temp;
    const std::optional<std::string> previous = testsupport::EnvironmentValue("XDG_DATA_HOME");
    ::setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
    // Another opening of the lock file stands for another program: it gets the lock only when nobody holds it.
    const auto takenElsewhere = [] {
        // A second open gets a lock state of its own even within one process, so flock sees it as
        // a rival of CopyLock. O_CREAT is left out: if the lock file does not exist, the answer is
        // false.
        const int fd = ::open((fs::path(kernel::DataDirStr()) / ".kopie.lock").c_str(), O_RDWR | O_CLOEXEC);
        const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Closing the descriptor also releases a lock the probe has just taken, so probing leaves
        // nothing locked behind.
        if (fd >= 0)
            ::close(fd);
        return taken;
    };
    {
        // Held by a pointer so that reset can end the outer object at a chosen moment, with a
        // probe right before and right after it.
        auto outer = std::make_unique<kernel::CopyLock>();
        ASSERT_FALSE(outer->Error()) << outer->Error().message();
        {
            // Taken again while held (a copy made inside an opening that holds it): no wait for itself.
            const kernel::CopyLock inner;
            EXPECT_FALSE(inner.Error());
            EXPECT_FALSE(takenElsewhere());
        }
        EXPECT_FALSE(takenElsewhere()) << "the inner object gave back the outer one's lock";
        outer.reset();
        EXPECT_TRUE(takenElsewhere());
    }
    testsupport::RestoreEnvironment("XDG_DATA_HOME", previous);
}

} // namespace
