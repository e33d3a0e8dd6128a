// Bringing a Rur98 set to the current structure: the oldest layout gains every column in one opening with its
// values kept (read back with pxlib), a widened column keeps its place and values, STR_VRS is filled once, an
// up-to-date set is left byte for byte, and the storey failures show their markers.
#include "forest/sources/tests/Rur98Fixture.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "testsupport/db/PxlibReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace rur98test;
using platform::db::FieldType;
namespace fs = std::filesystem;

using AktualizujTabulky = Rur98Set;

namespace {

// Field type codes as pxlib reports them in a Paradox header. None of them is 0, so TypeOf can
// answer 0 for a column that is not there, and the tests can check presence with a plain
// comparison against 0.
constexpr char kAlpha = 1;
constexpr char kDate = 2;
constexpr char kLong = 4;
constexpr char kNumber = 6;

/// The type and length pxlib gives a field; the type 0 when the table lacks it.
std::pair<char, int> TypeOf(const dbtest::PxlibView& view, const std::string& name)
{
    // The names are compared exactly, case included, so a column written as EVL_KOD_BR would not
    // pass for EVL_KOD_br.
    for (std::size_t i = 0; i < view.fieldNames.size(); ++i)
        if (view.fieldNames[i] == name)
            return {view.fieldTypes[i], view.fieldLengths[i]};
    return {0, 0};
}

// Gives the text of one field, with records counted from 0. The column's position in fieldNames is
// also its position in the record. A name that is not found gives the position one past the last
// column, and the checked at() then throws instead of returning a neighbour's value, provided the
// record holds one value per column.
std::string Value(const dbtest::PxlibView& view, int record, const std::string& name)
{
    const auto it = std::find(view.fieldNames.begin(), view.fieldNames.end(), name);
    return view.records.at(static_cast<std::size_t>(record)).at(static_cast<std::size_t>(it - view.fieldNames.begin()));
}

std::string Bytes(const fs::path& path)
{
    // Binary mode keeps line ends and control bytes as they are on disk, which a byte for byte
    // comparison needs. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(AktualizujTabulky, OldestLayoutGainsEveryColumnInOneOpeningWithItsValuesKept)
{
    // The settings and the old tables must be on disk before Create, because the upgrade runs
    // while the module is being created.
    WritePhsIni("[ObecneParametry]\r\nPolozkyZonace=ano\r\nPolozkaTypManag=ano\r\n");
    WriteDataTable("PS.DB", {{{"ID", "1"}, {"VAZBA", "2"}, {"PSK", "1a"}, {"PSK_P", "1.5"}}});
    // EKOL_HOD carries x1 so that the new STR_VRS can be seen to take its value from there.
    WriteDataTable("ETAZ.DB", {{{"ID", "3"}, {"VAZBA", "1"}, {"ETAZ", " 1 "}, {"EKOL_HOD", "x1"}}});
    WriteDataTable("BEZLESI.DB", {{{"ID", "4"}, {"VAZBA", "2"}, {"BZL", "1"}, {"BZL_VYUZ", "louka"}}});
    WriteDataTable("LHC.DB", {{{"ID", "1"}, {"LHC_KOD", "123"}, {"LHC_NAZ", "Lesy"}}});
    Create();
    Destroy();
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Messages().empty()) << Messages().front();

    const dbtest::PxlibView ps = dbtest::ReadWithPxlib(DataFile("PS.DB"));
    // Each entry is a column name with its expected type and length. A mismatch does not end the
    // loop, so one run names every wrong column.
    for (const auto& [name, type] :
         std::vector<std::pair<std::string, std::pair<char, int>>>{{"CISLO_TEL", {kAlpha, 80}},
                                                                   {"TXTNEPIS", {kAlpha, 255}},
                                                                   {"TXTNEPIS_br", {kLong, 4}},
                                                                   {"PocCasti", {kLong, 4}},
                                                                   {"MNG_REZIM", {kAlpha, 4}},
                                                                   {"TYPMANAG", {kAlpha, 12}},
                                                                   {"LVS", {kLong, 4}},
                                                                   {"PLT", {kAlpha, 5}},
                                                                   {"EVL_KOD", {kAlpha, 25}},
                                                                   {"NPP_KOD", {kAlpha, 25}},
                                                                   {"SCHU_KOD_BR", {kLong, 4}}})
        EXPECT_EQ(TypeOf(ps, name), type) << "PS." << name;
    // A text and a decimal value from before the upgrade show that adding columns carried the old
    // row over.
    EXPECT_EQ(Value(ps, 0, "PSK"), "1a");
    EXPECT_EQ(Value(ps, 0, "PSK_P"), "1.5");

    const dbtest::PxlibView etaz = dbtest::ReadWithPxlib(DataFile("ETAZ.DB"));
    for (const auto& [name, type] :
         std::vector<std::pair<std::string, std::pair<char, int>>>{{"TBH_P", {kNumber, 8}},
                                                                   {"ProcentoTBH_br", {kLong, 4}},
                                                                   {"KVAL_HS", {kLong, 4}},
                                                                   {"KVAL_HS_BR", {kLong, 4}},
                                                                   {"EtVedle", {kAlpha, 1}},
                                                                   {"EtVedle_BR", {kLong, 4}},
                                                                   {"STR_VRS", {kAlpha, 3}}})
        EXPECT_EQ(TypeOf(etaz, name), type) << "ETAZ." << name;
    EXPECT_EQ(Value(etaz, 0, "STR_VRS"), "x1") << "filled from EKOL_HOD";

    const dbtest::PxlibView lhc = dbtest::ReadWithPxlib(DataFile("LHC.DB"));
    EXPECT_EQ(TypeOf(lhc, "KU_DATUM").first, kDate);
    EXPECT_EQ(TypeOf(lhc, "LHC_IND_TO").first, kLong);
    EXPECT_EQ(Value(lhc, 0, "LHC_NAZ"), "Lesy");

    const dbtest::PxlibView bzl = dbtest::ReadWithPxlib(DataFile("BEZLESI.DB"));
    // The extra parentheses keep the macro from splitting the pair at its commas.
    EXPECT_EQ(TypeOf(bzl, "BZL_VYUZ"), (std::pair<char, int>{kAlpha, 70}));
    // Index 3 is the fourth column. Widening by dropping the column and adding it again at the end
    // would move it and fail here.
    EXPECT_EQ(bzl.fieldNames[3], "BZL_VYUZ") << "the widened column keeps its place";
    EXPECT_EQ(Value(bzl, 0, "BZL_VYUZ"), "louka");
    for (const char* name : {"CISLO_TEL", "Vyuziti", "INV_CIS", "INV_CIS_br", "MNG_REZIM", "LT_BR", "SLT", "PLT"})
        EXPECT_NE(TypeOf(bzl, name).first, 0) << "BEZLESI." << name;

    // This test writes no rows to the tables from here on, so only their structure is checked.
    for (const char* name : {"JP_VYUZ", "EVL_KOD", "LT", "LVS"})
        EXPECT_NE(TypeOf(dbtest::ReadWithPxlib(DataFile("JINE_POZ.DB")), name).first, 0) << "JINE_POZ." << name;
    EXPECT_EQ(TypeOf(dbtest::ReadWithPxlib(DataFile("OST_POZ.DB")), "OST_VYUZ").second, 70);
    EXPECT_NE(TypeOf(dbtest::ReadWithPxlib(DataFile("OST_POZ.DB")), "SCHU_KOD").first, 0);
    EXPECT_NE(TypeOf(dbtest::ReadWithPxlib(DataFile("DREVINA.DB")), "GEN_PUVOD_OBLAST").first, 0);
    EXPECT_NE(TypeOf(dbtest::ReadWithPxlib(DataFile("POROST.DB")), "LES_PODOBL").first, 0);
    EXPECT_NE(TypeOf(dbtest::ReadWithPxlib(DataFile("POROST.DB")), "CISLO_ZONY").first, 0);
    // is_empty throws when the folder does not exist, so the folder itself has to remain, with
    // nothing in it.
    EXPECT_TRUE(fs::is_empty(CopyFolder())) << "no copy is left behind";
}

TEST_F(AktualizujTabulky, ASecondOpeningChangesNothing)
{
    WritePhsIni("[ObecneParametry]\r\nPolozkyZonace=ano\r\n");
    WriteDataTable("ETAZ.DB", {{{"ID", "3"}, {"VAZBA", "1"}, {"EKOL_HOD", "x1"}}});
    // The first opening does the whole upgrade and fills STR_VRS with x1, which gives the second
    // one nothing left to do.
    Create();
    Destroy();
    // The value filled once is changed; a second filling would overwrite it.
    {
        // The table object lives only in this block, so it is gone before the file's bytes are
        // taken as the reference.
        platform::db::Table etaz;
        etaz.SetTableName(DataFile("ETAZ.DB"));
        etaz.Open();
        etaz.Edit();
        etaz.FieldByName("STR_VRS").SetAsString("y2");
        etaz.Post();
    }
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(Data()))
        before[entry.path().filename().string()] = Bytes(entry.path());
    Create();
    Destroy();
    for (const auto& entry : fs::directory_iterator(Data()))
        EXPECT_EQ(Bytes(entry.path()), before[entry.path().filename().string()]) << entry.path();
    EXPECT_EQ(Value(dbtest::ReadWithPxlib(DataFile("ETAZ.DB")), 0, "STR_VRS"), "y2");
}

TEST_F(AktualizujTabulky, OnlyEtVedleMissingAddsEtVedleAndItsColour)
{
    // The first run leaves a complete set behind, so that afterwards only the replaced ETAZ.DB
    // differs from the current structure.
    Create();
    Destroy();
    std::vector<platform::db::FieldDef> fields = OldestLayout("ETAZ.DB");
    // These six columns are put in by hand, which leaves EtVedle and EtVedle_BR as the two the
    // opening has to add.
    for (const char* name : {"TBH_P", "TBH_P_br", "ProcentoTBH", "ProcentoTBH_br", "KVAL_HS", "KVAL_HS_BR"})
        fields.push_back({name, std::string(name) == "TBH_P" ? FieldType::ftFloat : FieldType::ftInteger});
    MakeTable(DataFile("ETAZ.DB"), fields, {{{"ID", "1"}, {"KVAL_HS", "4"}}});
    Create();
    const dbtest::PxlibView etaz = dbtest::ReadWithPxlib(DataFile("ETAZ.DB"));
    // This has to be an ASSERT: the next two checks index up to fields.size() + 1 and would read
    // past the end of a shorter list.
    ASSERT_EQ(etaz.fieldNames.size(), fields.size() + 2);
    EXPECT_EQ(etaz.fieldNames[fields.size()], "EtVedle");
    EXPECT_EQ(etaz.fieldNames[fields.size() + 1], "EtVedle_BR");
    EXPECT_EQ(Value(etaz, 0, "KVAL_HS"), "4");
}

TEST_F(AktualizujTabulky, AStoreyCopyThatCannotBeMadeStopsWithMarkerCC2)
{
    Create();
    Destroy();
    std::vector<platform::db::FieldDef> fields = OldestLayout("ETAZ.DB");
    // KVAL_HS is left out here, so the storey table still needs upgrading and the opening gets as
    // far as making its copy.
    for (const char* name : {"TBH_P", "TBH_P_br", "ProcentoTBH", "ProcentoTBH_br"})
        fields.push_back({name, FieldType::ftInteger});
    MakeTable(DataFile("ETAZ.DB"), fields);
    // A file in the place of the copy folder keeps the copy from being made.
    fs::remove_all(CopyFolder());
    // The folder has to be removed first, since a file cannot be created under a name a folder
    // holds. The temporary stream closes at the end of the statement, so the file is in place
    // before Create.
    std::ofstream(CopyFolder()) << "x";
    forest_sources::TOvr98& module = Create();
    EXPECT_TRUE(Shown("Nemohu otevřít tabulku ETAZ.DB chyba CC2"));
    EXPECT_EQ(dbtest::ReadWithPxlib(DataFile("ETAZ.DB")).fieldNames.size(), fields.size()) << "left as it was";
    EXPECT_FALSE(module.TB_ID.Active()) << "the upgrade stopped before the later steps";
}

TEST_F(AktualizujTabulky, AStoreyTableThatCannotBeOpenedStopsWithMarkerBB5)
{
    // Plain text in place of a Paradox table makes the open itself fail, before any copying. The
    // same text is compared at the end to show that the file was not rewritten.
    std::ofstream(DataFile("ETAZ.DB")) << "poškozená tabulka";
    forest_sources::TOvr98& module = Create();
    EXPECT_TRUE(Shown("Nemohu otevřít tabulku ETAZ.DB. Chyba na BB5"));
    EXPECT_FALSE(module.TB_DR.Active());
    EXPECT_EQ(Bytes(DataFile("ETAZ.DB")), "poškozená tabulka");
}

TEST_F(AktualizujTabulky, ProcHsIsAddedOnTheSaversRequestKeepingTheCurrentRow)
{
    WriteChain();
    WriteDataTable("ETAZ.DB", {{{"ID", "1"}, {"VAZBA", "1"}}, {{"ID", "2"}, {"VAZBA", "1"}}});
    forest_sources::TOvr98& module = Create();
    // The cursor is moved off the first row on purpose. If adding the column reopened the table
    // without restoring the position, ID would read 1 instead of 2.
    module.TB_ETAZ.Last();
    module.DoplnProcHS();
    EXPECT_TRUE(module.TB_ETAZ.FindField("PROC_HS") != nullptr);
    EXPECT_EQ(module.TB_ETAZ.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(module.TB_ETAZ.State(), platform::db::DataSetState::dsEdit);
    // The first call leaves the row in edit state. Cancelling ends that edit, so the second call
    // starts from a table that is only being browsed.
    module.TB_ETAZ.Cancel();
    module.DoplnProcHS(); // present now: nothing happens
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AktualizujTabulky, UnreadableOtherLandAsksForItsUseColumn)
{
    std::ofstream(DataFile("JINE_POZ.DB")) << "x";
    // The module is built directly here so that EXPECT_THROW covers FormCreate alone; an exception
    // from the constructor would not count as the expected one.
    forest_sources::TOvr98 module({m_root / "nastaveni", Program()});
    EXPECT_THROW(module.FormCreate(), platform::db::DbError);
    EXPECT_EQ(Bytes(DataFile("JINE_POZ.DB")), "x") << "a table that cannot be read is never replaced";
}
