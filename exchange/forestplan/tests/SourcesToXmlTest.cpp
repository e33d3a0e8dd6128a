// Every kind of forest data on disk opened as the program opens it (TCreateLesniCelek) and written as the
// forest-plan XML: every compartment goes out, the file is valid under its DTD, and a second export of the same unit
// writes the same file.
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/FstServices.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/Zdroje.h"
#include "kernel/PathHelpers.h"
#include "persistence/TDTDModel.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/FstFromRur98.h"
#include "testsupport/forest/Lhp160Writer.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur97SetBuilder.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

/**
 * Folders of a test's own: the configuration and per-user data, the data sources' services with the code lists of
 * the Rur98 set's program folder (which is also the root, where the species find their growth table), a recording
 * notifier and main tool.
 */
class SourcesToXml : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForestPlan_Initialize();
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        m_previousServices = forest::InstallZdroje(std::make_unique<forestplan::SluzbyStandardu>(rur98.Program()));
        m_previousRoot = kernel::RootDirectory;
        kernel::RootDirectory = rur98.Program();
        forest::ObnovPrepinace();
    }
    void TearDown() override
    {
        kernel::RootDirectory = m_previousRoot;
        forest::InstallZdroje(std::move(m_previousServices));
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        forest::ObnovPrepinace();
        forestplan::RozvinoutMZD() = false;
    }

    kernel::ElementPtr<TLesniCelek> Open(const std::string& directory)
    {
        auto tool = kernel::MakeElement<TCreateLesniCelek>();
        tool->SetDirectory(directory);
        tool->DoIt();
        return kernel::ElementPtr<TLesniCelek>(dynamic_cast<TLesniCelek*>(tool->GetOutput()));
    }

    /// Writes the unit as XML to `path`; answers the writer's Error.
    static int Export(TLesniCelek& unit, const std::string& path)
    {
        auto writer = kernel::MakeElement<TExportLHCtoXML>();
        writer->SetFileName(path);
        writer->GetDTD()->SetTemplateDTDFileName(QUORDA_FOREST_PLAN_DTD);
        writer->SetISLH_version("2.0");
        writer->SetLesniCelek(&unit);
        writer->SetRUR(true);
        writer->DoIt();
        return writer->GetError();
    }

    /// Exports the unit twice and checks both files: every listed compartment, valid under the DTD, the same.
    void ExportsWholeTwice(TLesniCelek& unit, std::size_t compartments)
    {
        ASSERT_EQ(unit.GetSeznamOddeleni().size(), compartments);
        const std::string first = folder / "prvni.xml";
        const std::string second = folder / "druhy.xml";
        ASSERT_EQ(Export(unit, first), 0) << (notifier->Texts().empty() ? "" : notifier->Texts().back());
        ASSERT_EQ(Export(unit, second), 0) << (notifier->Texts().empty() ? "" : notifier->Texts().back());
        const std::string text = ReadAll(first);
        EXPECT_EQ(Count(text, "<ODD "), static_cast<int>(compartments));
        EXPECT_GT(Count(text, "<POR "), 0);
        EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) +
                                             "' '" + first + "'"),
                  "");
        // The files differ only in the name of the DTD beside each.
        std::string again = ReadAll(second);
        const std::size_t dtd = again.find("druhy.dtd");
        ASSERT_NE(dtd, std::string::npos);
        again.replace(dtd, 9, "prvni.dtd");
        // The whole file: the compartments walked again from the first, and the code sets after them (the
        // management-set rules gathered during the walk) written once, not expanded again.
        const std::size_t differ =
            std::mismatch(text.begin(), text.end(), again.begin(), again.end()).first - text.begin();
        EXPECT_TRUE(again == text) << "first difference: " << text.substr(differ < 80 ? 0 : differ - 80, 160) << " | "
                                   << again.substr(differ < 80 ? 0 : differ - 80, 400) << " MZD "
                                   << Count(text, "<MZD ") << " then " << Count(again, "<MZD ");
    }

    testsupport::TempFolder folder;
    testsupport::Rur98SetBuilder rur98{folder / "zdroj"};
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;

private:
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
    std::string m_previousRoot;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
};

TEST_F(SourcesToXml, Rur98SetGoesOutWhole)
{
    testsupport::Rur98UnitSize size;
    size.compartments = 4;
    const testsupport::Rur98UnitCounts counts = testsupport::GenerateRur98Unit(rur98, size);
    rur98.Write();
    auto unit = Open(rur98.Data());
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetZdroj(), TLesniCelek::kRur98);
    ExportsWholeTwice(*unit, static_cast<std::size_t>(counts.rows.at("ODDELENI")));
}

TEST_F(SourcesToXml, FstFolderGoesOutWhole)
{
    testsupport::Rur98UnitSize size;
    size.compartments = 4;
    size.stands = 8; // a stand in every sub-compartment: the FST files hold compartments through their stands
    const testsupport::Rur98UnitCounts counts = testsupport::GenerateRur98Unit(rur98, size);
    rur98.Write();
    testsupport::WriteFstFolder(rur98, folder / "fst");
    auto unit = Open(folder / "fst");
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetZdroj(), TLesniCelek::kStandard98);
    ExportsWholeTwice(*unit, static_cast<std::size_t>(counts.rows.at("ODDELENI")));
}

TEST_F(SourcesToXml, OldPlanFilesGoOutWholeAfterTheLoadingToolHasEnded)
{
    // The loading tool's progress control is gone when the export walks the unit: the reader must not reach it.
    rur98.Write();
    const fs::path lhp = folder / "lhp";
    fs::create_directories(lhp);
    testsupport::ZapisLhp160((lhp / "123456.01V").string(), testsupport::Lhp160Celek(3));
    auto unit = Open(lhp.string());
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetZdroj(), TLesniCelek::kLHP160);
    ExportsWholeTwice(*unit, 3);
}

// A value of the old plan files that is no number where the record states a number is never read as its digits:
// in the first compartment it ends the opening, in a later one the export, each naming the file, the line and the
// value, with no unit and no file left that would pass for the whole.
TEST_F(SourcesToXml, OldPlanFilesWithAValueThatIsNoNumberAreNotTakenForWhole)
{
    rur98.Write();
    const fs::path lhp = folder / "lhp";
    fs::create_directories(lhp);
    const std::string file = (lhp / "123456.01V").string();
    // 18 records a compartment: line 37 is the first of compartment 3.
    const struct
    {
        int record;
        int item;
        const char* text;
        bool opens;
    } pripady[] = {
        {4, 24, "x", false},
        {36, 24, "x", true},
        {40, 7, "3x", false}, // the compartments are listed when the unit opens
    };
    for (const auto& pripad : pripady)
    {
        SCOPED_TRACE("line " + std::to_string(pripad.record + 1));
        std::vector<testsupport::Lhp160Zaznam> records = testsupport::Lhp160Celek(3);
        records[static_cast<std::size_t>(pripad.record)].Text(pripad.item, pripad.text);
        testsupport::ZapisLhp160(file, records);
        notifier->Clear();
        const std::string said = "V souboru " + file + " na řádku " + std::to_string(pripad.record + 1) +
                                 " v položce D" + std::to_string(pripad.item) + " není číslo: \"" + pripad.text + "\"";
        auto unit = Open(lhp.string());
        if (!pripad.opens)
        {
            EXPECT_FALSE(unit);
            ASSERT_FALSE(notifier->Texts().empty());
            EXPECT_EQ(notifier->Texts().back(), "Lesní celek nelze otevřít. " + said);
            continue;
        }
        ASSERT_TRUE(unit);
        const std::string path = folder / "celek.xml";
        std::ofstream(path) << "předchozí soubor";
        EXPECT_EQ(Export(*unit, path), lhc_UnitUnread);
        EXPECT_EQ(ReadAll(path), "předchozí soubor") << "the file that was there stays";
        ASSERT_FALSE(notifier->Texts().empty());
        EXPECT_NE(notifier->Texts().back().find(said), std::string::npos) << notifier->Texts().back();
    }
}

TEST_F(SourcesToXml, Rur97SetGoesOutWhole)
{
    testsupport::Rur97SetBuilder old{folder / "zdroj"};
    testsupport::GenerateRur97Unit(old);
    old.Write();
    forest_sources::DialogAdresare previous =
        forest_sources::InstallDialogAdresare([&](const forest_sources::VolbyAdresare&) { return old.Data(); });
    auto unit = Open(old.Data());
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetZdroj(), TLesniCelek::kRur97);
    ExportsWholeTwice(*unit, 2);
    unit.reset();
    forest_sources::InstallDialogAdresare(std::move(previous));
}

TEST_F(SourcesToXml, ARelativeFileNamePutsTheDtdBesideTheFile)
{
    testsupport::GenerateRur98Unit(rur98);
    rur98.Write();
    auto unit = Open(rur98.Data());
    ASSERT_TRUE(unit);
    fs::create_directories(folder / "vystup");
    const fs::path previous = fs::current_path();
    fs::current_path(folder / "vystup");
    const int error = Export(*unit, "celek.xml");
    fs::current_path(previous);
    ASSERT_EQ(error, 0);
    EXPECT_TRUE(fs::exists(folder / "vystup/celek.xml"));
    EXPECT_TRUE(fs::exists(folder / "vystup/celek.dtd"));
    EXPECT_FALSE(fs::exists(fs::path(rur98.Program()) / "celek.dtd")) << "not beside the program";
    // The DOCTYPE names the DTD by its bare name, so a validator finds it beside the file.
    EXPECT_EQ(testsupport::CommandOutput("cd '" + folder / "vystup" + "' && xmllint --noout --valid celek.xml"), "");
}

/// A source that lists three compartments and gives one: the unit cannot be read whole.
class ShortSource : public forest::UnitSource
{
public:
    void NactiHlavicku(TLHC& header) override { header.SetLHC_KOD(123); }
    std::vector<std::string> SeznamOddeleni(TLHC&) override { return {"1", "2", "3"}; }
    void NaPrvniOddeleni() override { m_given = false; }
    TOddeleni* NactiOddeleni() override
    {
        if (m_given)
            return nullptr;
        m_given = true;
        auto* compartment = kernel::NewElement<TOddeleni>();
        compartment->SetODD(1);
        return compartment;
    }
    bool JeKonec() override { return m_given; }

private:
    bool m_given = false;
};

class ShortServices : public forest::DataSourceServices
{
public:
    std::unique_ptr<forest::UnitSource> VytvorZdroj(TLesniCelek&, std::uint8_t) override
    {
        return std::make_unique<ShortSource>();
    }
};

TEST_F(SourcesToXml, AUnitThatCannotBeReadWholeWritesNoFileAndSaysSo)
{
    auto previous = forest::InstallZdroje(std::make_unique<ShortServices>());
    auto unit = kernel::MakeElement<TLesniCelek>();
    unit->SetZdroj(TLesniCelek::kRur98);
    unit->NactiCelek();
    const std::string path = folder / "celek.xml";
    std::ofstream(path) << "stary";
    EXPECT_EQ(Export(*unit, path), lhc_UnitUnread);
    EXPECT_EQ(ReadAll(path), "stary") << "the file that was there stays";
    ASSERT_FALSE(notifier->Texts().empty());
    EXPECT_NE(notifier->Texts().back().find("po oddělení 1 se další nenačetlo"), std::string::npos)
        << notifier->Texts().back();
    unit.reset();
    forest::InstallZdroje(std::move(previous));
}

/// A source whose walk disagrees with its list of two: it gives compartment 1 (row 4) at every step and, when asked,
/// has a further compartment after the listed ones.
class DisagreeingSource : public forest::UnitSource
{
public:
    explicit DisagreeingSource(bool repeats) : m_repeats(repeats) {}
    void NactiHlavicku(TLHC& header) override { header.SetLHC_KOD(123); }
    std::vector<std::string> SeznamOddeleni(TLHC&) override { return {"1", "2"}; }
    void NaPrvniOddeleni() override { m_given = 0; }
    TOddeleni* NactiOddeleni() override
    {
        ++m_given;
        auto* compartment = kernel::NewElement<TOddeleni>();
        compartment->SetODD(m_repeats ? 1 : m_given);
        compartment->SetRId(m_repeats ? 4 : m_given);
        return compartment;
    }
    bool JeKonec() override { return false; }

private:
    bool m_repeats;
    int m_given = 0;
};

class DisagreeingServices : public forest::DataSourceServices
{
public:
    explicit DisagreeingServices(bool repeats) : m_repeats(repeats) {}
    std::unique_ptr<forest::UnitSource> VytvorZdroj(TLesniCelek&, std::uint8_t) override
    {
        return std::make_unique<DisagreeingSource>(m_repeats);
    }

private:
    bool m_repeats;
};

TEST_F(SourcesToXml, AWalkThatDisagreesWithTheListWritesNoFileAndSaysSo)
{
    struct Case
    {
        const char* name;
        bool repeats;
        const char* said;
    };
    for (const Case& c : {Case{"a compartment given twice", true, "oddělení 1 dal zdroj dvakrát"},
                          Case{"a compartment left over", false, "po oddělení 2 zbylo další"}})
    {
        SCOPED_TRACE(c.name);
        auto previous = forest::InstallZdroje(std::make_unique<DisagreeingServices>(c.repeats));
        auto unit = kernel::MakeElement<TLesniCelek>();
        unit->SetZdroj(TLesniCelek::kRur98);
        unit->NactiCelek();
        const std::string path = folder / "celek.xml";
        std::ofstream(path) << "stary";
        notifier->Clear();
        EXPECT_EQ(Export(*unit, path), lhc_WalkMismatch);
        EXPECT_EQ(ReadAll(path), "stary") << "the file that was there stays";
        ASSERT_FALSE(notifier->Texts().empty());
        EXPECT_NE(notifier->Texts().back().find(c.said), std::string::npos) << notifier->Texts().back();
        unit.reset();
        forest::InstallZdroje(std::move(previous));
    }
}

} // namespace

namespace {

/// A table set and the exchange files written from it, each opened and written as XML, compared whole.
class FstWholeXml : public SourcesToXml
{
};

TEST_F(FstWholeXml, FstFilesWrittenFromATableSetGiveItsWholeXmlButWhatTheFilesDoNotCarry)
{
    testsupport::Rur98UnitSize size;
    size.compartments = 2;
    size.stands = 4;
    testsupport::GenerateRur98Unit(rur98, size);
    rur98.Write();
    testsupport::WriteFstFolder(rur98, folder / "fst");
    auto tables = Open(rur98.Data());
    ASSERT_TRUE(tables);
    ASSERT_EQ(Export(*tables, folder / "rur98.xml"), 0);
    tables.reset();
    auto fst = Open(folder / "fst");
    ASSERT_TRUE(fst);
    ASSERT_EQ(fst->GetZdroj(), TLesniCelek::kStandard98);
    ASSERT_EQ(Export(*fst, folder / "fst.xml"), 0);

    const std::string expected = testsupport::WhatFstFilesCarry(ReadAll(folder / "rur98.xml"));
    const std::string read = testsupport::WhatFstFilesCarry(ReadAll(folder / "fst.xml"));
    const std::size_t differ =
        std::mismatch(expected.begin(), expected.end(), read.begin(), read.end()).first - expected.begin();
    EXPECT_TRUE(read == expected) << "first difference:\n"
                                  << expected.substr(differ < 200 ? 0 : differ - 200, 400) << "\n--- from FST ---\n"
                                  << read.substr(differ < 200 ? 0 : differ - 200, 400);
    // What the files used to lose is there: the owners' names, the stands' own categories, the proposals, the
    // species' volumes and felling, the damage and the afforestation.
    const std::string category = "<KAT KATEGORIE=\"" + rur98.Rows("PREKRYV").front().at("KTG_STR") + "\"";
    for (const std::string& carried : {std::string("MAJ_NAZ=\"Vlastnik "), category, std::string("TO_NAL=\"1\""),
                                       std::string("<POS "), std::string("<ZAL "), std::string("POR_TEXT=\""),
                                       std::string("M_Z_ZASOBY=\"1\"")})
        EXPECT_NE(read.find(carried), std::string::npos) << carried;
    EXPECT_EQ(read.find("*zz"), std::string::npos) << "a name looked up in a code list the files did not bring";
    EXPECT_EQ(Count(read, "DR_ZAS_HA=\"0\""), 0);
    // The code sets after the compartments come from the code-list files: both organisation levels and the
    // management sets, row for row, as the table set gives them. The special-purpose forests have no file, so only
    // the table set's XML names them.
    const std::string rur98Xml = ReadAll(folder / "rur98.xml");
    const std::string fstXml = ReadAll(folder / "fst.xml");
    for (const auto& [row, table] : {std::pair{"<OU1 ", "ORGUR1"}, std::pair{"<OU2 ", "ORGUR2"}})
    {
        EXPECT_EQ(Count(fstXml, row), static_cast<int>(rur98.Rows(table).size())) << row;
        EXPECT_EQ(Count(rur98Xml, row), static_cast<int>(rur98.Rows(table).size())) << row;
    }
    for (const std::string* xml : {&rur98Xml, &fstXml})
        EXPECT_EQ(Count(*xml, "<HS "), static_cast<int>(rur98.Rows("TAB_HS").size()));
    EXPECT_NE(fstXml.find("<OU1 Kod=\"2\" Popis=\"Polesi 2\""), std::string::npos);
    EXPECT_EQ(Count(rur98Xml, "<SCHU "), 1);
    EXPECT_EQ(Count(fstXml, "<SCHU "), 0);
}

} // namespace
