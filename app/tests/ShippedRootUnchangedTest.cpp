// The shipped root is only read: the README's road, the data entry's save and a second start on a root copied
// read-only (chmod -R a-w, which a test run as root does not feel, so md5sum over every file is the referee) leave
// every file of the root as it was, and what the road changes goes to the user's copies.
#include "ProgramOnDemo.h"
#include "ProgramRun.h"

#include "testsupport/CommandOutput.h"
#include "testsupport/SmallDisks.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::InstalledProgram;

/// md5sum's line for every file under `folder`, by path: a file changed, added or removed shows.
std::string Md5Sums(const std::string& folder)
{
    return testsupport::CommandOutput("cd '" + folder + "' && find . -type f -print0 | sort -z | xargs -0 md5sum");
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/** A root made read-only with its md5 sums kept; writable again at the end, so that it can be removed. */
class ReadOnlyRoot
{
public:
    explicit ReadOnlyRoot(std::string root) : m_root(std::move(root)), sums(Md5Sums(m_root))
    {
        testsupport::CommandOutput("chmod -R a-w '" + m_root + "'");
    }
    ~ReadOnlyRoot() { testsupport::CommandOutput("chmod -R u+w '" + m_root + "'"); }
    ReadOnlyRoot(const ReadOnlyRoot&) = delete;
    ReadOnlyRoot& operator=(const ReadOnlyRoot&) = delete;

    /// The root's files as they are now against the sums taken at the start.
    void ExpectUnchanged() const { EXPECT_EQ(Md5Sums(m_root), sums) << "a file of the root was written"; }

private:
    std::string m_root;

public:
    const std::string sums;
};

/// The lines of standard error that tell of a failure: error boxes, errors that reached the world, missing files.
std::vector<std::string> Failures(const InstalledProgram& run)
{
    std::vector<std::string> failures;
    for (const char* prefix : {"Chyba:", "World Level Error", "Varování:"})
        for (const std::string& line : run.ErrorLines(prefix))
            failures.push_back(line);
    for (const std::string& line : run.ErrorLines("Informace:"))
        if (line.find("Nelze nalézt soubor") != std::string::npos ||
            line.find("World Level Error") != std::string::npos || line.find("Cesta selhala") != std::string::npos)
            failures.push_back(line);
    return failures;
}

/// A start script that runs `steps` once the project is open and the editor on, then quits; a step that fails
/// says why in a box and the run quits too. Every box on standard error is then a line of the run.
std::string RoadScript(const std::string& folder, const std::string& name, const std::string& steps)
{
    const std::string start = folder + "/" + name + "-start.zarvo";
    const std::string road = folder + "/" + name + ".zarvo";
    testsupport::WriteBytes(start, "MainTool.Options.EditorDataScript = \"" + road + "\"\n");
    testsupport::WriteBytes(road, "MainTool.ExecuteScript = \"Ryx\\\\EditorData.zarvo\"\n"
                                  "local lesnik = require(\"Lesnik\")\n"
                                  "local ok, chyba = pcall(function()\n" +
                                      steps +
                                      "end)\n"
                                      "if not ok then\n"
                                      "    lesnik.Informace(\"Cesta selhala: \" .. tostring(chyba))\n"
                                      "end\n"
                                      "lesnik.Prikaz(2)\n");
    return start;
}

/// Opens the demo unit and shows the status line in a box (standard error keeps it).
const std::string kOpenUnit = "local celek = lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaRur98))\n"
                              "assert(celek, \"lesní celek se neotevřel\")\n"
                              "lesnik.Informace(\"Stav: \" .. MainTool.Text)\n";

const std::string kAnswers = "Ano\nAno\nAno\nAno\nAno\nAno\n";

/// How long one run of the road may take before it counts as hanging on a box: well inside the suite's limit, so a
/// hang fails with the run's standard error instead of running out the suite's time.
constexpr int kRunLimitMs = 150 * 1000;

/// The files under `folder` that their owner cannot write.
std::vector<std::string> ReadOnlyFiles(const std::string& folder)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && (entry.status().permissions() & fs::perms::owner_write) == fs::perms::none)
            files.push_back(entry.path().string());
    return files;
}

} // namespace

TEST(ShippedRootUnchanged, TheReadmesRoadOnAReadOnlyRootWorksAndLeavesEveryFileOfTheRootAsItWas)
{
    InstalledProgram run;
    const std::string out = run.temp / "vystupy";
    fs::create_directories(out);
    const ReadOnlyRoot root(run.root);
    ASSERT_NE(root.sums.find("./Data/Rur98/LHC1/BEZLESI.DB"), std::string::npos) << root.sums;
    const std::string copy = run.temp / "data/quorda/Data/Rur98";

    // Steps 1 to 10: the unit, the stand map, the checks and repairs, labels and age classes, both comparisons,
    // the XML, the PDF, the project saved.
    const std::string road = RoadScript(
        run.temp.Path(), "cesta",
        kOpenUnit + "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
                    "assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n"
                    "local data = lesnik.Data()\n"
                    "local plochy = data:FindElementByName(\"Porostni_skupiny\")\n"
                    "local linie = data:FindElementByName(\"Porostni_linie\")\n"
                    "assert(lesnik.KontrolaLiniiPloch(plochy, linie), \"kontrola linií a ploch\")\n"
                    "assert(lesnik.KontrolaPrekryvu(linie, \"0.01\"), \"kontrola překryvů\")\n"
                    "assert(lesnik.KontrolaPriblizeni(linie, \"0.5\"), \"kontrola přiblížení\")\n"
                    "assert(lesnik.KontrolaUhluVUzlech(linie, \"5\"), \"kontrola úhlů v uzlech\")\n"
                    "lesnik.OdstranitNuloveLinie(linie)\n"
                    "lesnik.OpravaBlizkychVrcholu(linie, \"0.1\")\n"
                    "lesnik.OpravaKratkychLinii(linie, \"0.5\")\n"
                    "lesnik.PopisyPorostu()\n"
                    "assert(lesnik.VekoveStupne(lesnik.Cesta(lesnik.SlozkaRur98)), \"věkové stupně\")\n"
                    "assert(lesnik.KontrolaGrafikyATaxu(lesnik.Cesta(lesnik.SlozkaRur98)), \"grafika a TAX\")\n"
                    "assert(lesnik.KontrolaGrafikyATaxu(lesnik.Cesta(lesnik.SlozkaFST)), \"grafika a FST\")\n"
                    "local chyba = lesnik.ExportXML(\"" +
            out + "/lhc.xml\")\n" + "assert(chyba == 0, \"zápis XML skončil chybou \" .. chyba)\n"
                                    "lesnik.TiskPDF(\"" +
            out + "/mapa.pdf\")\n" + "lesnik.Prikaz(99)\n");
    EXPECT_EQ(run.Run({QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(road)},
                      kAnswers, kRunLimitMs),
              0)
        << run.errors;
    EXPECT_EQ(Failures(run), std::vector<std::string>{}) << run.errors;
    // The status line says where the unit is read from, and that the copy was made now.
    EXPECT_EQ(run.ErrorLines("Informace: Stav: Lesní celek ").size(), 1u) << run.errors;
    EXPECT_NE(run.errors.find(" je otevřen z kopie právě vytvořené v " + copy + "/LHC1"), std::string::npos)
        << run.errors;
    const std::string xml = FileText(out + "/lhc.xml");
    EXPECT_NE(xml.find("<LHC_OBRAZ>"), std::string::npos);
    EXPECT_TRUE(fs::exists(out + "/mapa.pdf"));
    root.ExpectUnchanged();
    // The upgrades went to the copies: the set and its plan folder beside it. The copies of the read-only root are
    // the user's to write, the project's too.
    for (const char* file : {"LHC1/BEZLESI.DB", "LHC1/JINE_POZ.DB", "LHC1/OST_POZ.DB", "PHS/KATASTRY.DB"})
        EXPECT_TRUE(fs::exists(copy + "/" + file)) << file;
    EXPECT_EQ(ReadOnlyFiles(run.temp / "data/quorda"), std::vector<std::string>{});
    if (!testsupport::CommandOutput("command -v xmllint").empty())
    {
        EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + run.root + "/ForestPlan.dtd' '" + out +
                                             "/lhc.xml' 2>&1"),
                  "");
    }

    // 10. Started again: the saved project, the unit from the copy already made, the XML read back.
    const std::string again = RoadScript(run.temp.Path(), "znovu",
                                         kOpenUnit + "assert(lesnik.LesniModel(), \"uložená mapa chybí\")\n"
                                                     "assert(lesnik.ImportXML(\"" +
                                             out + "/lhc.xml\"), \"XML se nenačetlo\")\n");
    EXPECT_EQ(run.Run({QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(again)},
                      kAnswers, kRunLimitMs),
              0)
        << run.errors;
    EXPECT_EQ(Failures(run), std::vector<std::string>{}) << run.errors;
    EXPECT_NE(run.errors.find(" je otevřen z kopie v " + copy + "/LHC1"), std::string::npos) << run.errors;
    root.ExpectUnchanged();
}

TEST(ShippedRootUnchanged, TheDataEntrySavesIntoTheUsersCopyOfTheShippedSet)
{
    starttest::StartScene scene;
    app_tests::CopyDemoRoot(scene.root);
    const ReadOnlyRoot root(scene.root);
    const std::string copy = scene.DataFolder() + "Data/Rur98/LHC1";
    {
        app_tests::ProgramStart program(scene, QSize(1280, 900));
        // Data → Lesní celek on the folder offered, the root's.
        program.answers.Then(app_tests::ChooseFolder());
        program.Run("Data", "Lesní celek");
        EXPECT_NE(program.tool->GetText().find(" z kopie právě vytvořené v " + copy), std::string::npos)
            << program.tool->GetText();
        // Data → Zápis porostů → Uložit: the compartment goes into the copy, and the window says so.
        std::string said;
        program.answers.Then([&said](QWidget* modal) {
            auto* save = modal->findChild<QPushButton*>("Ulozit");
            auto* state = modal->findChild<QLabel*>("Stav");
            ASSERT_NE(save, nullptr);
            ASSERT_NE(state, nullptr);
            QTest::mouseClick(save, Qt::LeftButton);
            app_tests::PumpProgram();
            said = state->text().toStdString();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        program.Run("Data", "Zápis porostů");
        EXPECT_EQ(said, "Oddělení 1 je uloženo do tabulek \"" + copy + "\".");
        // Opened again, the unit comes from the same copy, which is not made again.
        program.answers.Then(app_tests::ChooseFolder());
        program.Run("Data", "Lesní celek");
        EXPECT_NE(program.tool->GetText().find(" je otevřen z kopie v " + copy), std::string::npos)
            << program.tool->GetText();
    }
    root.ExpectUnchanged();
}

TEST(ShippedRootUnchanged, AUsersOwnSetOutsideTheRootIsOpenedAndUpgradedWhereItLies)
{
    starttest::StartScene scene;
    app_tests::CopyDemoRoot(scene.root);
    const std::string own = scene.temp / "moje/LHC1";
    fs::create_directories(own);
    fs::copy(scene.root + "Data/Rur98/LHC1", own, fs::copy_options::recursive);
    fs::copy(scene.root + "Data/Rur98/PHS", scene.temp / "moje/PHS", fs::copy_options::recursive);
    const ReadOnlyRoot root(scene.root);
    const std::string before = Md5Sums(own);
    {
        app_tests::ProgramStart program(scene, QSize(1280, 900));
        program.answers.Then(app_tests::ChooseFolder(own));
        program.Run("Data", "Lesní celek");
        EXPECT_EQ(program.tool->GetText().find("kopie"), std::string::npos) << program.tool->GetText();
        EXPECT_FALSE(fs::exists(scene.DataFolder() + "Data/Rur98")) << "no copy of a set outside the root";
    }
    EXPECT_NE(Md5Sums(own), before) << "the set's tables take the columns this edition reads";
    root.ExpectUnchanged();
}

TEST(ShippedRootUnchanged, AFullDataDiskRefusesTheSetsFirstOpeningWithTheReasonAndWritesNothingInTheRoot)
{
    starttest::StartScene scene;
    app_tests::CopyDemoRoot(scene.root);
    // Room for the project's copy and the plan folder's, not for the set's 1.2 MB.
    const testsupport::SmallDisk disk(scene.data, 600);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const ReadOnlyRoot root(scene.root);
    {
        app_tests::ProgramStart program(scene, QSize(1280, 900));
        program.answers.Then(app_tests::ChooseFolder());
        scene.notifier->Clear();
        app_tests::TriggerTaskTool(program.Window(), "Data", "Lesní celek");
        const std::vector<std::string> said = scene.notifier->Texts();
        ASSERT_EQ(said.size(), 1u) << "one message, and nothing read or written in place";
        EXPECT_NE(said.front().find("nelze zkopírovat"), std::string::npos) << said.front();
        EXPECT_NE(said.front().find("na disku není volné místo"), std::string::npos) << said.front();
        EXPECT_NE(said.front().find(scene.DataFolder().substr(0, scene.DataFolder().size() - 1)), std::string::npos)
            << said.front();
        EXPECT_EQ(program.tool->GetText(), "Lesní celek nebyl otevřen");
    }
    EXPECT_FALSE(fs::exists(scene.DataFolder() + "Data/Rur98/LHC1")) << "no half copy";
    root.ExpectUnchanged();
}

