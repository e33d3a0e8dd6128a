// The forester's road through the real program: the built `quorda` started on a copy of the demo root, without a
// window system, driven by a start script through the tasks' scripts and the main tool's commands, answering the
// program's questions on its standard input. The files it writes are read back by xmllint and pdfinfo.
#include "ProgramRun.h"

#include "testsupport/CommandOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using app_tests::InstalledProgram;

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

/// Writes the start script of a run into `folder` and answers its path. The start script makes the editor's data
/// script the road's: once the project is open and the editor on, it runs the shipped data script, then `road`,
/// then quits; a road that fails says why in a box (which standard error shows) and quits too, so a run never
/// hangs on it.
std::string RoadScripts(const std::string& folder, const std::string& road)
{
    const std::string start = folder + "/start.zarvo";
    const std::string steps = folder + "/cesta.zarvo";
    testsupport::WriteBytes(start, "MainTool.Options.EditorDataScript = \"" + steps + "\"\n");
    testsupport::WriteBytes(steps, "MainTool.ExecuteScript = \"Ryx\\\\EditorData.zarvo\"\n"
                                   "local lesnik = require(\"Lesnik\")\n"
                                   "local ok, chyba = pcall(function()\n" +
                                       road +
                                       "end)\n"
                                       "if not ok then\n"
                                       "    lesnik.Informace(\"Cesta selhala: \" .. tostring(chyba))\n"
                                       "end\n"
                                       "lesnik.Prikaz(2)\n");
    return start;
}

/// The answers on standard input: the quit's, and spares, so that a box the run did not expect (which a test
/// then reports) cannot keep the program from its quit.
const std::string kAnswers = "Ano\nAno\nAno\nAno\n";

/// The lines of standard error that tell of a failure: error boxes, errors that reached the world, missing files.
std::vector<std::string> Failures(const InstalledProgram& run)
{
    std::vector<std::string> failures;
    for (const char* prefix : {"Chyba:", "World Level Error", "Varování:"})
        for (const std::string& line : run.ErrorLines(prefix))
            failures.push_back(line);
    for (const std::string& line : run.ErrorLines("Informace:"))
        if (line.find("Nelze nalézt soubor") != std::string::npos ||
            line.find("World Level Error") != std::string::npos)
            failures.push_back(line);
    return failures;
}

const std::string kQuitQuestion = "Otázka: Opravdu ukončit aplikaci ? [Ano/Ne/Storno]";
const std::string kSaveQuestion = "Otázka: Projekt Demo změněn - přejete si ho uložit ? [Ano/Ne/Storno]";

} // namespace

TEST(ForestRoad, AProjectIsOpenedItsStandMapBuiltExportedPrintedAndSavedAndTheProgramQuits)
{
    InstalledProgram run;
    const std::string out = run.temp / "vystupy";
    fs::create_directories(out);
    const std::string script =
        RoadScripts(run.temp.Path(), "local celek = lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaRur98))\n"
                                     "assert(celek, \"lesní celek se neotevřel\")\n"
                                     "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
                                     "assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n"
                                     "local chyba = lesnik.ExportXML(\"" +
                                         out + "/lhc.xml\")\n" +
                                         "assert(chyba == 0, \"zápis XML skončil chybou \" .. chyba)\n"
                                         "lesnik.TiskPDF(\"" +
                                         out + "/mapa.pdf\")\n" + "lesnik.Prikaz(99)\n");
    const int status = run.Run(
        {QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(script)}, kAnswers);
    EXPECT_EQ(status, 0) << run.errors;
    EXPECT_EQ(run.ErrorLines("Informace: Cesta selhala"), std::vector<std::string>{}) << run.errors;
    EXPECT_EQ(Failures(run), std::vector<std::string>{}) << run.errors;
    // The quit asks once; the check for save may ask too, as the map's tools mark the project changed after it.
    std::vector<std::string> questions = run.ErrorLines("Otázka:");
    std::erase(questions, kSaveQuestion);
    EXPECT_EQ(questions, std::vector<std::string>{kQuitQuestion}) << run.errors;

    const std::string xml = FileText(out + "/lhc.xml");
    EXPECT_EQ(Count(xml, "<LHC_OBRAZ>"), 1);
    EXPECT_EQ(Count(xml, "<ODD_OBRAZ>"), 30);
    EXPECT_EQ(Count(xml, "<DIL_OBRAZ>"), 60);
    EXPECT_EQ(Count(xml, "<PSK_OBRAZ>"), 300);
    EXPECT_EQ(Count(xml, "<POR "), 300);
    EXPECT_EQ(Count(xml, "<ETZ "), 600) << "the descriptive side: two storeys per stand group";
    EXPECT_EQ(xml.find("GERROR"), std::string::npos);
    if (testsupport::CommandOutput("command -v xmllint").empty())
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + run.root + "/ForestPlan.dtd' '" + out +
                                         "/lhc.xml'"),
              "");
    if (testsupport::CommandOutput("command -v pdfinfo").empty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    EXPECT_NE(testsupport::CommandOutput("pdfinfo '" + out + "/mapa.pdf'").find("Pages:"), std::string::npos);

    // The save kept the stand map in the project's data file (the project's copy in the user's data folder).
    std::string saved;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(run.temp / "data"))
        if (entry.path().filename() == "Demo.mev")
            saved = FileText(entry.path().string());
    EXPECT_NE(saved.find("LHC_MAPA"), std::string::npos);
}

TEST(ForestRoad, TheProgramQuitsFromAScriptTwiceInARowAskingOnceEachTime)
{
    InstalledProgram run;
    const std::string script = RoadScripts(run.temp.Path(), "");
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        const int status = run.Run(
            {QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(script)}, kAnswers);
        EXPECT_EQ(status, 0) << run.errors;
        EXPECT_EQ(run.ErrorLines("Otázka:"), std::vector<std::string>{kQuitQuestion}) << run.errors;
        EXPECT_EQ(Failures(run), std::vector<std::string>{}) << run.errors;
    }
}

TEST(ForestRoad, AStartScriptThatQuitsAtOnceEndsTheProgramWithStatusZero)
{
    // A batch start: the quit is posted before the start has ended, with the start's own messages still queued.
    InstalledProgram run;
    const std::string script = run.temp / "konec.zarvo";
    testsupport::WriteBytes(script, "local zprava = create(\"TMevraMessage\")\nzprava.Sender = MainTool\n"
                                    "zprava.Receiver = MainTool\nzprava.PostIt = 2\n");
    EXPECT_EQ(run.Run({QString::fromStdString(script)}, kAnswers), 0) << run.errors;
    EXPECT_EQ(run.ErrorLines("Otázka:"), std::vector<std::string>{kQuitQuestion}) << run.errors;
    EXPECT_EQ(Failures(run), std::vector<std::string>{}) << run.errors;
}

TEST(ForestRoad, TheAnswerNeKeepsTheProgramAndTheNextQuitEndsIt)
{
    InstalledProgram run;
    const std::string script = RoadScripts(run.temp.Path(), "lesnik.Prikaz(2)\n");
    const int status = run.Run(
        {QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(script)}, "Ne\nAno\n");
    EXPECT_EQ(status, 0) << run.errors;
    EXPECT_EQ(run.ErrorLines("Otázka:"), (std::vector<std::string>{kQuitQuestion, kQuitQuestion})) << run.errors;
}
