// The installed program's first opening of the demo unit with the data home's folder of sets filling up: the copy
// of the shipped set fits, the tables the opening derives from it do not. One error box says that the disk is full
// and where; the unit is not opened and the status line says so.
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::InstalledProgram;
using app_tests::StartedProgram;

constexpr std::uintmax_t kPage = 4096;

/// What the files of `folder` take on a tmpfs: whole pages.
std::uintmax_t PagesOf(const std::string& folder)
{
    std::uintmax_t pages = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            pages += (entry.file_size() + kPage - 1) / kPage;
    return pages;
}

/// Whether the test can mount a file system of its own (a user namespace); some containers forbid it.
bool CanMountOwnTmpfs()
{
    return std::system("unshare -rm sh -c 'mount -t tmpfs -o size=8k tmpfs /tmp' >/dev/null 2>&1") == 0;
}

} // namespace

TEST(DerivedTablesFullDiskOneBox, TheFirstOpeningSaysTheFullDiskOnceAndOpensNothing)
{
    if (!CanMountOwnTmpfs())
        GTEST_SKIP() << "no user namespaces to mount a small file system in";
    InstalledProgram installed;
    const std::string home = installed.temp.Path();
    const std::string sets = home + "/data/quorda/Data";
    fs::create_directories(sets);
    // The copy of the set and its mark, the set's lock files and a page or two to spare; the derived tables (each
    // a table and its index) need more.
    const std::uintmax_t pages = PagesOf(installed.root + "/Data/Rur98") + 6;
    const std::string script =
        app_tests::StepsThenQuit(home, "local celek = lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaRur98))\n"
                                       "lesnik.Informace(\"Stav: \" .. MainTool.Text)\n");
    const QStringList inNamespace{"unshare",
                                  "-rm",
                                  "sh",
                                  "-c",
                                  "mount -t tmpfs -o size=\"$1\" tmpfs \"$2\" && shift 2 && exec \"$@\"",
                                  "sh",
                                  QString::number(pages * kPage),
                                  QString::fromStdString(sets)};
    StartedProgram run(
        installed, home,
        {QString::fromStdString(installed.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(script)},
        "Ano\nAno\nAno\n", inNamespace);
    EXPECT_EQ(run.Finish(5 * 60 * 1000), 0) << run.errors;

    const std::vector<std::string> errors = run.ErrorLines("Chyba:");
    ASSERT_EQ(errors.size(), 1u) << run.errors;
    EXPECT_NE(errors[0].find("Lesní celek nelze otevřít."), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("na disku není volné místo"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"" + sets + "/Rur98/"), std::string::npos) << "names the file: " << errors[0];
    for (const char* english : {"Cannot", "No space left", "Could not"})
        EXPECT_EQ(run.errors.find(english), std::string::npos) << english << "\n" << run.errors;
    const std::vector<std::string> status = run.ErrorLines("Informace: Stav: ");
    ASSERT_EQ(status.size(), 1u) << run.errors;
    EXPECT_EQ(status[0].rfind("Informace: Stav: Lesní celek se nepodařilo otevřít", 0), 0u) << status[0];
    EXPECT_EQ(run.ErrorLines("Informace: Kroky selhaly"), std::vector<std::string>{}) << run.errors;
}
