// Two programs started together on a fresh data home, each opening the demo unit: the copy of the shipped set is
// made and upgraded once, the other program waits for it and then opens the same copy, and both end on their own.
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include "testsupport/CommandOutput.h"
#include "testsupport/db/PxlibReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::InstalledProgram;
using app_tests::StartedProgram;

std::string Md5Sums(const std::string& folder)
{
    return testsupport::CommandOutput("cd '" + folder + "' && find . -type f -print0 | sort -z | xargs -0 md5sum");
}

/// The names of the plain files in `folder`, sorted.
std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// The files of the root's `folder` that its copy lacks (the copy may hold more: lock files, derived tables).
std::vector<std::string> MissingFromCopy(const std::string& root, const std::string& copy)
{
    std::vector<std::string> missing;
    for (const std::string& name : FileNames(root))
        if (!name.ends_with(".lck") && !fs::exists(copy + "/" + name))
            missing.push_back(name);
    return missing;
}

/// Lines of standard error in English: texts of the table layer or the system that reached the user untranslated.
std::vector<std::string> EnglishLines(const std::string& errors)
{
    std::vector<std::string> found;
    for (const char* marker : {"is busy", "Cannot ", "cannot ", "No such", "does not exist", "Permission denied",
                               "World Level Error", "Table "})
        for (std::size_t at = errors.find(marker); at != std::string::npos; at = errors.find(marker, at + 1))
        {
            const std::size_t begin = errors.rfind('\n', at);
            const std::size_t end = errors.find('\n', at);
            found.push_back(errors.substr(begin == std::string::npos ? 0 : begin + 1,
                                          end == std::string::npos ? std::string::npos : end - begin - 1));
        }
    return found;
}

/// Every box of the run with an error, and every failure of the steps.
std::vector<std::string> Failures(const StartedProgram& run)
{
    std::vector<std::string> failures;
    for (const char* prefix : {"Chyba:", "Varování:"})
        for (const std::string& line : run.ErrorLines(prefix))
            failures.push_back(line);
    for (const std::string& line : run.ErrorLines("Informace:"))
        if (line.find("Kroky selhaly") != std::string::npos || line.find("Nelze nalézt soubor") != std::string::npos)
            failures.push_back(line);
    return failures;
}

/// Opens the demo unit and shows the status line in a box (standard error keeps it).
const std::string kOpenUnit = "local celek = lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaRur98))\n"
                              "assert(celek, \"lesní celek se neotevřel\")\n"
                              "lesnik.Informace(\"Stav: \" .. MainTool.Text)\n";

/// A generous limit against a program that waits for ever; both runs of a pair go on beside each other within it.
constexpr int kRunLimitMs = 240 * 1000;

constexpr int kPairs = 8;

} // namespace

TEST(TwoFirstOpenings, TwoProgramsStartedTogetherOnAFreshDataHomeBothOpenTheUnitFromOneWholeCopy)
{
    InstalledProgram installed;
    const std::string script = app_tests::StepsThenQuit(installed.temp.Path(), kOpenUnit);
    const std::string rootSums = Md5Sums(installed.root);
    const std::string project = installed.root + "/Projekty/Demo/Demo.mpr";
    for (int pair = 0; pair < kPairs; ++pair)
    {
        SCOPED_TRACE("pair " + std::to_string(pair + 1));
        const std::string home = installed.temp / ("domov-" + std::to_string(pair));
        fs::create_directories(home);
        std::vector<std::unique_ptr<StartedProgram>> runs;
        for (int i = 0; i < 2; ++i)
            runs.push_back(std::make_unique<StartedProgram>(
                installed, home, QStringList{QString::fromStdString(project), QString::fromStdString(script)},
                "Ano\nAno\nAno\nAno\nAno\nAno\n"));
        for (const std::unique_ptr<StartedProgram>& run : runs)
        {
            EXPECT_EQ(run->Finish(kRunLimitMs), 0) << run->errors;
            EXPECT_EQ(Failures(*run), std::vector<std::string>{}) << run->errors;
            EXPECT_EQ(EnglishLines(run->errors), std::vector<std::string>{}) << run->errors;
            const std::vector<std::string> status = run->ErrorLines("Informace: Stav: Lesní celek ");
            ASSERT_EQ(status.size(), 1u) << run->errors;
            EXPECT_NE(status[0].find(" je otevřen z kopie"), std::string::npos) << status[0];
        }
        // One copy, whole: every file of the root's set and plan folder, the plan's code list upgraded, each
        // table the opening derives with its primary index.
        const std::string copy = home + "/data/quorda/Data/Rur98";
        for (const char* folder : {"LHC1", "PHS"})
            EXPECT_EQ(MissingFromCopy(installed.root + "/Data/Rur98/" + folder, copy + "/" + folder),
                      std::vector<std::string>{})
                << folder;
        const dbtest::PxlibView cadastre = dbtest::ReadWithPxlib(copy + "/PHS/KATASTRY.DB");
        EXPECT_TRUE(cadastre.opened);
        EXPECT_EQ(cadastre.fieldNames.size(), 3u) << "the plan's cadastral list takes its third column";
        for (const char* table : {"PorPO", "PorPP", "PorPR", "PorNPP", "PorNPR", "PorSCHU", "PorEVL", "PorNP",
                                  "PorCHKO", "PorKtg", "PorZvl"})
        {
            EXPECT_TRUE(fs::exists(copy + "/PHS/" + table + ".DB")) << table;
            EXPECT_TRUE(fs::exists(copy + "/PHS/" + table + ".PX")) << table;
        }
        // Nothing half made is left beside the copies: no staging or scratch folder of either program.
        std::vector<std::string> leftovers;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home + "/data/quorda"))
            if (entry.is_directory() && entry.path().filename().string().find(".~") != std::string::npos)
                leftovers.push_back(entry.path().string());
        EXPECT_EQ(leftovers, std::vector<std::string>{});
        EXPECT_EQ(Md5Sums(installed.root), rootSums) << "a file of the root was written";
        if (HasFailure())
            break; // one pair's failure says it all; the next pairs would repeat it
    }
}
