/*
 * Builds a whole Rur98 table set on disk for one test and starts the module on it. SetUp redirects
 * the services and the data folder, then writes the folders, the configuration and empty tables.
 * The test replaces what it needs through MakeTable and the Write methods, and Create comes last,
 * because FormCreate works on the files as they are then. TearDown destroys the module before it
 * restores the process-wide state.
 */
#include "forest/sources/tests/Rur98Fixture.h"

#include "forest/codelists/MzdTable.h"
#include "forest/model/ForestSwitches.h"
#include "platform/Services.h"
#include "platform/db/Table.h"
#include "testsupport/db/PxlibReader.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace rur98test {

namespace fs = std::filesystem;
using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;

namespace {

FieldDef I(const char* name)
{
    return {name, FieldType::ftInteger};
}
FieldDef F(const char* name)
{
    return {name, FieldType::ftFloat};
}
FieldDef T(const char* name, int size)
{
    return {name, FieldType::ftString, size};
}

} // namespace

void Rur98Set::SetUp()
{
    forest::ObnovPrepinace();
    // This state lives outside the fixture, so it is reset here and again in TearDown to keep one
    // test from influencing the next.
    forest::ObnovNacitanouTabulkuMZD();
    if (const char* previous = std::getenv("XDG_DATA_HOME"))
        m_previousData = previous;
    ::setenv("XDG_DATA_HOME", (m_root / "kopie").c_str(), 1);
    auto notifier = std::make_unique<testsupport::RecordingNotifier>();
    // The recorders are owned by the installed services from here on. m_notifier and m_dialogs are
    // usable until TearDown puts the previous ones back.
    m_notifier = notifier.get();
    m_previousNotifier = platform::InstallNotifier(std::move(notifier));
    auto dialogs = std::make_unique<testsupport::RecordingForestDialogs>();
    m_dialogs = dialogs.get();
    m_previousDialogs = forest::InstallDialogs(std::move(dialogs));

    // The folders come first, since an output stream does not create missing ones.
    fs::create_directories(Data());
    fs::create_directories(Phs());
    fs::create_directories(Program() + "/Ciselnik");
    fs::create_directories(m_root / "nastaveni");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a module reads it.
    std::ofstream(m_root / "nastaveni/zoz.ini") << "[DATABASE]\r\nDATA=PATH=" << Data() << "\r\n";

    for (const char* file :
         {"LHC.DB", "ODDELENI.DB", "DILEC.DB", "POROST.DB", "POR_POZN.DB", "PREKRYV.DB", "PS.DB", "PS_POZN.DB",
          "ETAZ.DB", "DREVINA.DB", "NAVRH.DB", "POSKOZ.DB", "BEZLESI.DB", "JINE_POZ.DB", "OST_POZ.DB", "ID.DB"})
        WriteDataTable(file);

    MakeTable(Phs() + "/TAB_HS.DB", {I("CISLO_HS"), T("NAZEV_HS", 30)});
    MakeTable(Phs() + "/OLH.DB", {T("KOD", 4), T("POPIS", 30)});
    MakeTable(Phs() + "/MAJETKY.DB", {T("MAJ_KOD", 10), T("MAJ_DRUH", 2), T("MAJ_NAZ", 40)});
    MakeTable(Phs() + "/KATASTRY.DB", {T("KOD", 10), T("POPIS", 40)});
    MakeTable(Phs() + "/ORGUR1.DB", {I("KOD"), T("POPIS", 20)});
    MakeTable(Phs() + "/ORGUR2.DB", {I("KOD"), T("POPIS", 20)});
    MakeTable(Phs() + "/MEL_DREV.DB", {F("Cislo_HS"), I("MZD")});

    const std::string codes = Program() + "/Ciselnik/";
    // Names ending in "_2" get no table. The length is tested first because size() - 2 would wrap
    // around for a shorter name and substr would throw.
    for (const std::string& name : forest_sources::TOvr98::JmenaCiselniku())
        if (name.size() < 2 || name.substr(name.size() - 2) != "_2")
            MakeTable(codes + name + ".DB", {T("KOD", 10), T("POPIS", 40)});
    MakeTable(codes + "ZVL_STBzOchr.DB", {T("KOD", 10), T("POPIS", 40)});
    // These lists differ from the common KOD and POPIS layout, so they are written one by one. KU
    // and Obce have the column KODOB in common.
    MakeTable(codes + "9_6_WIN.DB", {I("identcis"), T("POPIS", 40)});
    MakeTable(codes + "KU.DB", {I("identcis"), I("KODOB"), T("POPIS", 40)});
    MakeTable(codes + "Obce.DB", {I("KODOB"), T("POPIS", 40)});
}

void Rur98Set::TearDown()
{
    // The module ends while the recording services are still installed, so a message from its
    // destructor reaches the recorder.
    m_module.reset();
    forest::InstallDialogs(std::move(m_previousDialogs));
    platform::InstallNotifier(std::move(m_previousNotifier));
    if (m_previousData)
        ::setenv("XDG_DATA_HOME", m_previousData->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    forest::ObnovPrepinace();
    forest::ObnovNacitanouTabulkuMZD();
}

void Rur98Set::MakeTable(const std::string& path, const std::vector<FieldDef>& fields, const std::vector<Row>& rows,
                         const std::vector<std::string>& key)
{
    Table table;
    table.SetTableName(path);
    table.CreateTable(fields, key);
    // Without rows the table is only created, never opened.
    if (rows.empty())
        return;
    table.Open();
    for (const Row& row : rows)
    {
        table.Append();
        // Values are given as text for each field type, for example "1" for the integer ID.
        // Columns missing from the row are not touched.
        for (const auto& [field, value] : row)
            table.FieldByName(field).SetAsString(value);
        table.Post();
    }
    table.Close();
}

std::vector<FieldDef> Rur98Set::OldestLayout(const std::string& file)
{
    const std::map<std::string, std::vector<FieldDef>> layouts = {
        {"LHC.DB", {I("ID"), I("LHC_KOD"), T("LHC_NAZ", 40)}},
        {"ODDELENI.DB", {I("ID"), I("VAZBA"), I("ODD")}},
        {"DILEC.DB", {I("ID"), I("VAZBA"), T("DIL", 2)}},
        {"POROST.DB", {I("ID"), I("VAZBA"), T("POR", 1)}},
        {"POR_POZN.DB", {I("ID"), I("VAZBA"), T("Poznamka", 255)}},
        {"PREKRYV.DB", {I("ID"), I("VAZBA"), T("KTG_STR", 4)}},
        {"PS.DB", {I("ID"), I("VAZBA"), T("PSK", 3), F("PSK_P"), F("PSK_P0"), F("PSK_V")}},
        {"PS_POZN.DB", {I("ID"), I("VAZBA"), T("Poznamka", 255)}},
        {"ETAZ.DB", {I("ID"), I("VAZBA"), T("ETAZ", 3), F("ETAZ_PP"), F("ETAZ_PS"), I("VEK"), T("EKOL_HOD", 3)}},
        {"DREVINA.DB", {I("ID"), I("VAZBA"), T("DR_ZKR", 3), I("ZAST")}},
        {"NAVRH.DB",
         {I("ID"), I("VAZBA"), I("N_Druh_vykonu"), T("N_Zkratka_Dreviny", 3), F("N_Plocha"), T("N_Nalehavost", 1),
          I("N_Objem"), I("Pocet_Zasahu"), T("Duvod", 2), T("ZpZadTV", 2)}},
        {"POSKOZ.DB", {I("VAZBA"), I("Druh_poskozeni"), I("Stupen_poskozeni")}},
        {"BEZLESI.DB", {I("ID"), I("VAZBA"), I("BZL"), T("BZL_VYUZ", 40)}},
        {"JINE_POZ.DB", {I("ID"), I("VAZBA"), I("JP"), T("JP_VYUZ", 40)}},
        {"OST_POZ.DB", {I("ID"), I("VAZBA"), I("OST"), T("OST_VYUZ", 40)}},
        {"ID.DB", {T("Tabulka", 8), F("ID")}},
    };
    // An unknown file name throws here, so a misspelt table stops the test instead of creating a
    // wrong one.
    return layouts.at(file);
}

void Rur98Set::WriteDataTable(const std::string& file, const std::vector<Row>& rows)
{
    // Only two tables have a key; its fields are the first ones of their layout, in the same
    // order. The others are created without one.
    std::vector<std::string> key;
    if (file == "POSKOZ.DB")
        key = {"VAZBA", "Druh_poskozeni"};
    else if (file == "ID.DB")
        key = {"Tabulka"};
    MakeTable(DataFile(file), OldestLayout(file), rows, key);
}

void Rur98Set::WriteChain()
{
    // ID and VAZBA are both 1 in each table, so each row hangs on row 1 of the table above it.
    // LHC.DB is not written here.
    for (const char* file : {"ODDELENI.DB", "DILEC.DB", "POROST.DB", "PS.DB"})
        WriteDataTable(file, {{{"ID", "1"}, {"VAZBA", "1"}}});
}

void Rur98Set::WritePhsIni(const std::string& text)
{
    // Replaces the whole file, and the text goes in unchanged, so the caller supplies the line
    // ends.
    std::ofstream(Phs() + "/phs.ini") << text;
}

forest_sources::TOvr98& Rur98Set::Create()
{
    // On a second call the new module is constructed while the old one still exists. Call Destroy
    // first when the old one has to let go of its tables. References from an earlier Create are
    // invalid afterwards.
    m_module =
        std::make_unique<forest_sources::TOvr98>(forest_sources::UmisteniProgramu{m_root / "nastaveni", Program()});
    m_module->FormCreate();
    return *m_module;
}

bool Rur98Set::Shown(const std::string& text) const
{
    // Looks for the exact text of a message; a fragment is not found.
    const std::vector<std::string> texts = Messages();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::vector<std::string> PxlibFields(const std::string& path)
{
    // Reads the file independently of the module's table classes, so it shows the structure as it
    // is on disk.
    return dbtest::ReadWithPxlib(path).fieldNames;
}

} // namespace rur98test
