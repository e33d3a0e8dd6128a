/*
 * Checks how the kernel turns Windows-style path text into Linux paths, which texts it treats as
 * relative, and how trailing separators are added and removed. The path functions depend on
 * process-wide state, namely the kernel's root directory and the environment. Tests that need a
 * certain value there set it through a scope guard, whose destructor restores the old one even
 * when an assertion leaves the test early. The larger cases are tables run through one loop, with
 * a trace that names the failing row.
 */
#include "kernel/PathHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

/** Sets the root directory for one test and puts the old one back. */
class ScopedRootDirectory
{
public:
    // The old root is copied in the initializer list, before the body overwrites the global; the
    // destructor would otherwise have nothing to restore.
    explicit ScopedRootDirectory(std::string root) : m_old(kernel::RootDirectory)
    {
        kernel::RootDirectory = std::move(root);
    }
    ~ScopedRootDirectory() { kernel::RootDirectory = m_old; }

private:
    std::string m_old;
};

/** Sets (or unsets) an environment variable for one test and puts the old value back. */
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        // The old text is copied at once, because the pointer from getenv may no longer be valid
        // after setenv or unsetenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* m_name;
    // Empty means that the variable did not exist, which is not the same as holding an empty text;
    // the destructor then unsets it.
    std::optional<std::string> m_old;
};

} // namespace

TEST(PathHelpers, RelativePathsHangFromTheRootDirectory)
{
    struct Row
    {
        const char* name;
        const char* root;
        const char* path;
        const char* expected;
    };
    // An absolute path ignores the root but is still translated: "D:\\x" loses its drive and
    // becomes "/x". A colon makes a path absolute even without a drive, so "data:1" stays as it
    // is, and ".." is kept rather than resolved.
    const Row rows[] = {
        {"windows_root", "C:\\root", "data\\x.mev", "/root/data/x.mev"},
        {"windows_root_with_backslash", "C:\\root\\", "data\\x.mev", "/root/data/x.mev"},
        {"empty_path_gives_base", "C:\\root", "", "/root/"},
        {"other_drive_unchanged_but_translated", "C:\\root", "D:\\x", "/x"},
        {"unc", "C:\\root", "\\\\srv\\x", "//srv/x"},
        {"single_backslash_is_relative", "C:\\root", "\\data\\x.mev", "/root/data/x.mev"},
        {"linux_absolute", "C:\\root", "/home/u/x.mev", "/home/u/x.mev"},
        {"linux_root", "/srv/lhp", "Ryx\\Zn.mev", "/srv/lhp/Ryx/Zn.mev"},
        {"linux_root_with_slash", "/srv/lhp/", "Plugin.mev", "/srv/lhp/Plugin.mev"},
        {"parent_kept", "/srv/lhp", "..\\x.ini", "/srv/lhp/../x.ini"},
        {"colon_anywhere_is_absolute", "/srv/lhp", "data:1", "data:1"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ScopedRootDirectory root(row.root);
        EXPECT_EQ(kernel::GetAbsolutePath(row.path), row.expected);
    }
}

TEST(PathHelpers, WithoutRootDirectoryTheProgramFolderIsTheBase)
{
    ScopedRootDirectory root("");
    // On Linux /proc/self/exe links to the running binary, so the expected folder is right
    // wherever the test program was built.
    const std::string program = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(kernel::ExecPath(), program);
    EXPECT_EQ(kernel::GetAbsolutePath("data\\x.mev"), program + "data/x.mev");
    EXPECT_EQ(kernel::GetAbsolutePath(""), program);
}

TEST(PathHelpers, TwoArgumentFormUsesTheGivenBase)
{
    ScopedRootDirectory root("/srv/root");
    EXPECT_EQ(kernel::GetAbsolutePath("/base", "a\\b.txt"), "/base/a/b.txt");
    EXPECT_EQ(kernel::GetAbsolutePath("E:\\base\\", "a"), "/base/a");
    EXPECT_EQ(kernel::GetAbsolutePath("/base", "C:\\x"), "/x");
    // An empty base falls back to the root directory set above.
    EXPECT_EQ(kernel::GetAbsolutePath("", "a"), "/srv/root/a");
}

TEST(PathHelpers, IsRelativePath)
{
    struct Row
    {
        const char* path;
        bool relative;
    };
    // One leading backslash is still relative, while two start a network path and are not. "C:x"
    // is not relative either, although it has no separator after the colon.
    const Row rows[] = {{"data\\x.mev", true}, {"\\data", true},   {"", true},     {"x.mev", true},
                        {"C:\\x", false},      {"C:x", false},     {"a:b", false}, {"\\\\srv\\x", false},
                        {"/home/x", false},    {"//srv/x", false}, {"..\\x", true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(kernel::IsRelativePath(row.path), row.relative);
    }
}

TEST(PathHelpers, TrailingSeparators)
{
    std::string empty;
    // An empty text is answered with "/", but the argument itself stays empty; for the non-empty
    // rows below, argument and result agree.
    EXPECT_EQ(kernel::CheckBackSlash(empty), "/");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(kernel::AddBackSlash(empty), "/");
    EXPECT_EQ(empty, "");

    struct Row
    {
        const char* text;
        const char* added;
        const char* removed;
    };
    // An existing separator of either kind is kept, so "a\\" does not become "a\\/". Removal takes
    // one separator at most, and a lone "/" stays.
    const Row rows[] = {{"a", "a/", "a"},       {"a\\", "a\\", "a"}, {"a/", "a/", "a"},
                        {"C:\\", "C:\\", "C:"}, {"/", "/", "/"},     {"a\\\\", "a\\\\", "a\\"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        std::string added = row.text;
        EXPECT_EQ(kernel::CheckBackSlash(added), row.added);
        EXPECT_EQ(added, row.added);
        std::string removed = row.text;
        EXPECT_EQ(kernel::RemoveBackSlash(removed), row.removed);
        EXPECT_EQ(removed, row.removed);
    }
    std::string none;
    EXPECT_EQ(kernel::RemoveBackSlash(none), "");
}

TEST(PathHelpers, WinDirStrIsTheConfigurationFolder)
{
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(kernel::WinDirStr(), "/tmp/cfg/quorda");
    }
    // This guard lives to the end of the test, so both fallback checks below see the same home
    // folder.
    ScopedEnvironment home("HOME", "/home/lesnik");
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(kernel::WinDirStr(), "/home/lesnik/.config/quorda");
    }
    // A relative XDG_CONFIG_HOME is ignored, and the answer is the same as when it is unset.
    ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(kernel::WinDirStr(), "/home/lesnik/.config/quorda");
}
