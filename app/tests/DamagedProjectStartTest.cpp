// The installed program started on a project file that cannot be read: cut short, empty, zero-filled, random or
// with bytes flipped. It says which file and why and offers an empty project of the file's name; taken, the
// project opens with the data file beside it, and the program quits as usual.
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::InstalledProgram;

struct Damage
{
    const char* name;
    std::string (*make)(const std::string& whole);
};

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

const Damage kDamages[] = {
    {"CutToHalf", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
    {"OneByteShort", [](const std::string& whole) { return whole.substr(0, whole.size() - 1); }},
    {"OnlyTheHeader", [](const std::string& whole) { return whole.substr(0, 20); }},
    {"Empty", [](const std::string&) { return std::string(); }},
    {"ZeroFilled", [](const std::string& whole) { return std::string(whole.size(), '\0'); }},
    {"Random",
     [](const std::string& whole) {
         std::mt19937 random(160);
         std::string bytes(whole.size(), '\0');
         for (char& byte : bytes)
             byte = static_cast<char>(random() & 0xFF);
         return bytes;
     }},
    {"BytesFlipped",
     [](const std::string& whole) {
         std::string bytes = whole;
         for (std::size_t at : {std::size_t{2}, std::size_t{0x22}, std::size_t{0x23}})
             bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
         return bytes;
     }},
};

class DamagedProjectStart : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DamagedProjectStart, TheProgramNamesTheFileAndWhyAndOpensAnEmptyProjectWithTheData)
{
    InstalledProgram run;
    // A project of the user's outside the program's root, opened in place.
    const std::string folder = run.temp / "projekty/Demo";
    fs::create_directories(folder);
    const std::string shipped = run.root + "/Projekty/Demo/";
    fs::copy_file(shipped + "Demo.mev", folder + "/Demo.mev");
    const std::string file = folder + "/Demo.mpr";
    testsupport::WriteBytes(file, GetParam().make(testsupport::ReadBytes(shipped + "Demo.mpr")));
    const std::string script = app_tests::StepsThenQuit(
        run.temp.Path(), "lesnik.Informace(\"Projekt \" .. MainTool.Project.Name .. \", vrstev \" .. "
                         "lesnik.Data().Count)\n");
    // The empty project, the quit.
    const int status = run.Run({QString::fromStdString(file), QString::fromStdString(script)}, "Ano\nAno\n");
    EXPECT_EQ(status, 0) << run.errors;
    const std::vector<std::string> questions = run.ErrorLines("Otázka:");
    ASSERT_EQ(questions.size(), 2u) << run.errors;
    EXPECT_EQ(questions[0].rfind("Otázka: Projektový soubor " + file + " ", 0), 0u) << questions[0];
    EXPECT_NE(questions[0].find(". Přejete si místo něj otevřít prázdný projekt Demo"), std::string::npos)
        << questions[0];
    EXPECT_EQ(questions[1], "Otázka: Opravdu ukončit aplikaci ? [Ano/Ne/Storno]");
    const std::vector<std::string> report = run.ErrorLines("Informace: Projekt Demo, vrstev ");
    ASSERT_EQ(report.size(), 1u) << run.errors;
    EXPECT_NE(report[0], "Informace: Projekt Demo, vrstev 0 [OK]") << "the data file was read";
    EXPECT_EQ(run.ErrorLines("Informace: Kroky selhaly"), std::vector<std::string>{}) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(, DamagedProjectStart, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
