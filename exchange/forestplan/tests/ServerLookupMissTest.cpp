// The owners' names of a forest unit of the server database: taken from the server's MAJETEK into the forest-plan
// XML, written empty and said where the server has none, and never carried into a file or a Rur98 set as the
// look-up's marker, against a PostgreSQL cluster of the test's own.
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/model/TLesniCelek.h"
#include "kernel/LookupMarker.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/demo/DemoForestUnit.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/forestplan/ServerUnitSuite.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using forestplan_tests::Count;
using testsupport::ReadBytes;

/// Unit 123/1 with compartment 5 of four stands: stands 1 to 3 of owner 7, which MAJETEK names "Obec Brod", and
/// stand 4 of owner 8, which MAJETEK holds only for another unit.
class ServerLookupMiss : public forestplan_tests::ServerUnitSuite
{
protected:
    void SetUp() override
    {
        ServerUnitSuite::SetUp();
        if (IsSkipped())
            return;
        forest::ZapomenOznameniChybejicichDat();
        m_db->Execute("insert into MAJETEK (LHC_KOD, LHC_KOD_ID, MAJ_KOD, MAJ_NAZ) values (123, 1, '7', 'Obec Brod'), "
                      "(124, 1, '8', 'Lesy jineho celku')");
        const std::string key = "123, 1, 5, 1, 'a', por::text";
        const std::string rows = " from generate_series(1, 4) por";
        m_db->Execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, MAJ_KOD) select " + key +
                      ", case when por < 4 then '7' else '8' end" + rows);
        m_db->Execute("insert into POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_P0) select " +
                      key + ", '1', 1.5" + rows);
        m_db->Execute("insert into ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, VEK, ZAKM) select " +
                      key + ", '1', '1', 40, 9" + rows);
        m_db->Execute("insert into DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR, ZAST) "
                      "select " +
                      key + ", '1', '1', 'SM', 100" + rows);
    }

    /// The file read into `set`, an empty Rur98 set with the shipped code lists, as a prepared unit, finished.
    void ReadInto(const testsupport::Rur98SetBuilder& set, const std::string& file)
    {
        auto reader = kernel::MakeElement<TLHC_XMLLoader>();
        auto readModel = kernel::MakeElement<Tgis_ForestModel>();
        auto readLayers = kernel::MakeElement<TOwnerEntity>();
        reader->SetProgramFolder(set.Program());
        reader->SetLHCModel(readModel.get());
        reader->SetLayers(readLayers.get());
        reader->SetPripravLesniCelekZAdresare(set.Data());
        ASSERT_NE(reader->GetLesniCelek(), nullptr);
        reader->SetFileName(file);
        reader->DoIt();
        reader->SetUkonciLesniCelek(true);
    }

    /// The owners of a set's PHS/MAJETKY.DB as pxlib reads them: code → the column's value (the name by default).
    static std::map<std::string, std::string> Owners(const testsupport::Rur98SetBuilder& set,
                                                     const std::string& column = "MAJ_NAZ")
    {
        const dbtest::PxlibView view = dbtest::ReadWithPxlib(set.File("MAJETKY"));
        int code = -1, name = -1;
        for (std::size_t i = 0; i < view.fieldNames.size(); ++i)
            if (view.fieldNames[i] == "MAJ_KOD")
                code = static_cast<int>(i);
            else if (view.fieldNames[i] == column)
                name = static_cast<int>(i);
        std::map<std::string, std::string> owners;
        if (code < 0 || name < 0)
            return owners;
        for (const auto& record : view.records)
        {
            std::string key = record[static_cast<std::size_t>(code)];
            key.erase(0, key.find_first_not_of(' '));
            owners[key] = record[static_cast<std::size_t>(name)];
        }
        return owners;
    }
};

TEST_F(ServerLookupMiss, TheXmlTakesTheOwnersNamesTheServerHoldsAndSaysWhichItLacks)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    notifier->Clear();
    const std::string path = folder / "vlastnici.xml";
    ASSERT_EQ(Export(*unit, path), 0) << "the names the server lacks are said, the file is whole";
    const std::string text = ReadBytes(path);
    EXPECT_EQ(Count(text, "MAJ_NAZ=\"Obec Brod\""), 3);
    EXPECT_EQ(Count(text, "MAJ_NAZ=\"\""), 1) << "owner 8 has no name on the server";
    EXPECT_EQ(text.find("*zz"), std::string::npos);
    EXPECT_EQ(text.find("Lesy jineho celku"), std::string::npos) << "owner 8 of another unit";
    EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) + "' '" +
                                         path + "'"),
              "");

    ASSERT_FALSE(notifier->Texts().empty());
    const std::string said = notifier->Texts().back();
    EXPECT_NE(said.find("prázdných 1 hodnot"), std::string::npos) << said;
    EXPECT_NE(said.find("POR.MAJ_NAZ 1×"), std::string::npos) << said;
    mainTool.Pump();
    bool inProtocol = false;
    for (const std::string& line : mainTool->Protocol())
        inProtocol = inProtocol || line == said;
    EXPECT_TRUE(inProtocol) << ::testing::PrintToString(mainTool->Protocol());
    unit.reset();
    mainTool.Pump();
}

/// A file read into a Rur98 set: the server's names reach PHS/MAJETKY.DB, and a marker that a file of an older
/// writer carries in place of a name reaches it as no name.
TEST_F(ServerLookupMiss, ARur98SetReadFromTheXmlGetsNamesNeverMarkers)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    const std::string path = folder / "vlastnici.xml";
    ASSERT_EQ(Export(*unit, path), 0);
    unit.reset();
    mainTool.Pump();

    struct Case
    {
        const char* name;
        const char* replaced; ///< the name of owner 7 as the file gives it
        const char* stored;   ///< as PHS/MAJETKY.DB then holds it
    };
    const Case cases[] = {{"the server's name", "Obec Brod", "Obec Brod"},
                          {"a marker of a missing code list", "*zz1*7", ""},
                          {"a marker of a missing code", "*zz2*7", ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text = ReadBytes(path);
        for (std::size_t at = text.find("Obec Brod"); at != std::string::npos; at = text.find("Obec Brod", at + 1))
            text.replace(at, 9, c.replaced);
        const std::string file = folder / (std::string("cteni-") + std::to_string(&c - cases) + ".xml");
        testsupport::WriteBytes(file, text);
        testsupport::Rur98SetBuilder target{folder / ("cil" + std::to_string(&c - cases))};
        target.Write();
        demodata::WriteCodeLists(target.Ciselnik());
        ReadInto(target, file);
        const std::map<std::string, std::string> owners = Owners(target);
        ASSERT_EQ(owners.count("7"), 1u) << ::testing::PrintToString(owners);
        EXPECT_EQ(owners.at("7"), c.stored);
        for (const auto& [code, name] : owners)
            EXPECT_FALSE(kernel::IsLookupMarker(name)) << code << ": " << name;
    }
}

/// The server holds no owner kind. The look-up of a stand's kind then misses, and the file must not carry that miss
/// as a kind: a Rur98 set that knows the owner's kind (1) keeps it through the file, and no table gets a marker.
TEST_F(ServerLookupMiss, AnOwnerKindTheServerDoesNotHoldLeavesTheSetsKindAsItWas)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    const std::string path = folder / "druh.xml";
    ASSERT_EQ(Export(*unit, path), 0);
    unit.reset();
    mainTool.Pump();
    const std::string text = ReadBytes(path);
    EXPECT_EQ(text.find("*zz"), std::string::npos);
    EXPECT_EQ(Count(text, "MAJ_DRUH=\"0\""), 0) << "no kind is no kind 0";

    testsupport::Rur98SetBuilder target{folder / "druh"};
    target.Add("MAJETKY", {{"MAJ_KOD", "7"}, {"MAJ_DRUH", "1"}, {"MAJ_NAZ", "Obec Brod"}});
    target.Write();
    demodata::WriteCodeLists(target.Ciselnik());
    ReadInto(target, path);
    const std::map<std::string, std::string> kinds = Owners(target, "MAJ_DRUH");
    ASSERT_EQ(kinds.count("7"), 1u) << ::testing::PrintToString(kinds);
    EXPECT_EQ(kinds.at("7"), "1");
    for (const auto& [code, kind] : kinds)
        EXPECT_FALSE(kernel::IsLookupMarker(kind)) << code << ": " << kind;
}

} // namespace
