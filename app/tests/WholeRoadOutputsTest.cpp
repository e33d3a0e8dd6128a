// The whole road's outputs on a unit ten times the demo's, made by the demo's own generator: the built program
// opens the unit, builds its stand map, writes the forest-plan XML and reads that XML into an empty Rur98 set. The
// XML and the set (every table as pxlib reads it) must stay what they were before the road was made to scale with
// the unit: the digests below were taken from the program before that work. The XML's was taken again when the
// unit's own management sets (the set's three TAB_HS rows) came to be written as HS rows.
#include "ProgramRun.h"

#include "testsupport/CommandOutput.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/demo/DemoForestUnit.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::InstalledProgram;

constexpr int kStandGroups = 3000;
constexpr int kCompartments = 150;

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t Digest(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

/// Every table of a Rur98 set as pxlib reads it, the tables in name order: fields, then records.
std::string SetAsPxlibReadsIt(const fs::path& folder)
{
    std::vector<fs::path> tables;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".DB" || entry.path().extension() == ".db")
            tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    std::string text;
    for (const fs::path& table : tables)
    {
        const dbtest::PxlibView view = dbtest::ReadWithPxlib(table.string());
        text += "== " + table.filename().string() + (view.opened ? "" : " unreadable") + "\n";
        for (std::size_t i = 0; i < view.fieldNames.size(); ++i)
            text += view.fieldNames[i] + ":" + std::to_string(int(view.fieldTypes[i])) + ":" +
                    std::to_string(view.fieldLengths[i]) + "\n";
        for (const std::vector<std::string>& record : view.records)
        {
            for (const std::string& value : record)
                text += value + "|";
            text += "\n";
        }
    }
    return text;
}

} // namespace

TEST(WholeRoadOutputs, TheXmlAndTheRur98SetOfAGeneratedUnitStayAsTheyWere)
{
    InstalledProgram run;
    const demodata::DemoForest made = demodata::WriteDemoForest(run.root, kStandGroups, kCompartments);
    ASSERT_EQ(made.standGroups, kStandGroups);
    // The generator writes the code lists of the unit afresh; the shipped ones it does not make stay.
    fs::copy(app_tests::kDemoRoot + "/CISELNIK", run.root + "/CISELNIK",
             fs::copy_options::recursive | fs::copy_options::skip_existing);
    const fs::path out = run.temp / "vystupy";
    const fs::path sets = run.temp / "prazdny";
    const fs::path empty = sets / "lhc1"; // with its plan folder "PHS" beside
    {
        testsupport::Rur98SetBuilder builder(run.temp / "prazdny-tvorba");
        builder.Write();
        fs::copy(fs::path(builder.Data()).parent_path(), sets, fs::copy_options::recursive);
    }
    fs::create_directories(out);
    const std::string xml = (out / "lhc.xml").string();
    const std::string steps = run.temp / "cesta.zarvo";
    const std::string start = run.temp / "start.zarvo";
    testsupport::WriteBytes(start, "MainTool.Options.EditorDataScript = \"" + steps + "\"\n");
    testsupport::WriteBytes(
        steps, "MainTool.ExecuteScript = \"Ryx\\\\EditorData.zarvo\"\n"
               "local lesnik = require(\"Lesnik\")\n"
               "local ok, chyba = pcall(function()\n"
               "    assert(lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaRur98)), \"lesní celek se neotevřel\")\n"
               "    MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
               "    assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n"
               "    local vysledek = lesnik.ExportXML(\"" +
                   xml +
                   "\")\n"
                   "    assert(vysledek == 0, \"zápis XML skončil chybou \" .. tostring(vysledek))\n"
                   "    local cteni = create(\"TLHC_XMLLoader\")\n"
                   "    cteni.PripravLesniCelekZAdresare = \"" +
                   empty.string() +
                   "\"\n"
                   "    cteni.FileName = \"" +
                   xml +
                   "\"\n"
                   "    cteni:DoIt()\n"
                   "    cteni.UkonciLesniCelek = true\n"
                   "    free(cteni)\n"
                   "end)\n"
                   "if not ok then lesnik.Informace(\"Cesta selhala: \" .. tostring(chyba)) end\n"
                   "lesnik.Prikaz(2)\n");
    const int status = run.Run(
        {QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(start)},
        "Ano\nAno\nAno\nAno\n");
    ASSERT_EQ(status, 0) << run.errors;
    ASSERT_EQ(run.ErrorLines("Informace: Cesta selhala"), std::vector<std::string>{}) << run.errors;
    EXPECT_EQ(run.ErrorLines("Chyba:"), std::vector<std::string>{}) << run.errors;

    const std::string written = FileText(xml);
    const std::string set = SetAsPxlibReadsIt(empty);
    EXPECT_NE(written.find("<PSK_OBRAZ>"), std::string::npos);
    struct Output
    {
        const char* name;
        const std::string& text;
        std::size_t size;
        std::uint64_t digest;
    };
    for (const Output& output : {Output{"xml", written, 10842609, 11413224774005820153ull},
                                 Output{"rur98", set, 5056723, 3942866766794952971ull}})
        if (output.text.size() != output.size || Digest(output.text) != output.digest)
        {
            const std::string kept = ::testing::TempDir() + "whole-road-" + output.name + ".txt";
            std::ofstream(kept, std::ios::binary) << output.text;
            ADD_FAILURE() << output.name << ": " << output.text.size() << " bytes, digest " << Digest(output.text)
                          << "; kept in " << kept;
        }
    if (!testsupport::CommandOutput("command -v xmllint").empty())
        EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + run.root + "/ForestPlan.dtd' '" + xml + "'"),
                  "");
}
