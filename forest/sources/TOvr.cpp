/*
 * Opens one forest data set, a folder of .DB tables, and keeps its tables linked as masters and
 * details. The constructor only names the tables, their indexes and their links; FormCreate then
 * settles the folders, assigns them and opens everything, so it has to run before any table is
 * read. Most data tables must hold their declared columns or the load fails with DbError, while
 * three land tables may lack a few late columns and are then read from an extended copy. Missing
 * code lists are reported and skipped. Four views of the one NAVRH.DB table are kept apart by
 * ranges that follow the current storey.
 */
#include "forest/sources/TOvr.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/model/ForestDataSources.h"
#include "forest/sources/Rur98Settings.h"
#include "forest/sources/Zdroje.h"
#include "platform/ErrorKind.h"
#include "platform/IniFile.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace forest_sources {

using platform::db::DbError;
using platform::db::FieldDef;
using platform::db::FieldType;
using platform::db::Table;
using platform::db::Value;

namespace {

constexpr const char* kNeuspech = "Neuspěšné otevření souboru s údaji.";

// The one-letter helpers keep the column lists below readable: N is a float column, S a small
// integer, L an integer and A a string whose length is the second argument.
FieldDef N(const char* name)
{
    return {name, FieldType::ftFloat};
}
FieldDef S(const char* name)
{
    return {name, FieldType::ftSmallint};
}
FieldDef L(const char* name)
{
    return {name, FieldType::ftInteger};
}
FieldDef A(const char* name, int size)
{
    return {name, FieldType::ftString, size};
}

// Works byte by byte. The lambda takes unsigned char because tolower is undefined for negative
// values, which bytes of accented letters can be where char is signed.
std::string Mala(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Index and master are both optional. A detail table is tied to the ID column of its master, so
// the index passed with a master starts with VAZBA, the column holding that ID.
void Nastav(Table& table, const char* file, Table* master = nullptr, const char* index = nullptr)
{
    table.SetTableName(file);
    if (index != nullptr)
        table.SetIndexFieldNames(index);
    if (master != nullptr)
        table.SetMasterSource(master, "ID");
}

// Finds the declared columns by file name, ignoring ASCII case. The pointer leads into the static
// list and stays valid; nullptr means the table has no declaration, as with LHC.DB.
const std::vector<FieldDef>* Deklarace(const std::string& soubor)
{
    for (const auto& [name, fields] : TOvr::DeklarovaneSloupce())
        if (platform::SameAsciiText(name, soubor))
            return &fields;
    return nullptr;
}

// Returns the first declared column the open table lacks, or an empty string when none is missing
// or the table is not declared. Only names are compared, so a column of another type or length
// passes.
std::string ChybejiciSloupec(Table& table)
{
    if (const std::vector<FieldDef>* fields = Deklarace(table.TableName()))
        for (const FieldDef& field : *fields)
            if (table.FindField(field.name) == nullptr)
                return field.name;
    return {};
}

/// The files of the table of that lower-case stem in the folder (the table and its indexes), in name order.
std::vector<std::filesystem::path> SouboryTabulky(const std::string& folder, const std::string& kmen)
{
    // The extension is ignored, so BEZLESI.DB and a BEZLESI index file both match the stem
    // "bezlesi".
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::directory_entry& soubor : std::filesystem::directory_iterator(folder))
        if (soubor.is_regular_file() && Mala(soubor.path().stem().string()) == kmen)
            files.push_back(soubor.path());
    // Directory iteration has no guaranteed order. Unsorted, the same files could give a different
    // state text and force a needless new copy.
    std::sort(files.begin(), files.end());
    return files;
}

/// The names, sizes and modification times of the files, one line each: what a copy of them was made from.
std::string StavSouboru(const std::vector<std::filesystem::path>& files)
{
    // File contents are not read: a change that keeps name, size and modification time goes
    // unnoticed.
    std::string text;
    for (const std::filesystem::path& file : files)
        text += file.filename().string() + "\t" + std::to_string(std::filesystem::file_size(file)) + "\t" +
                std::to_string(std::filesystem::last_write_time(file).time_since_epoch().count()) + "\n";
    return text;
}

// A file that is missing or cannot be opened reads as an empty string, which is how a copy without
// a stamp is recognised. Binary mode keeps the text byte for byte comparable with what ZapisSoubor
// wrote.
std::string CtiSoubor(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ZapisSoubor(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Tells whether the table can be opened where it now points and has all the given columns. Failure
// to open is an ordinary "no" here, since the copy may not exist yet. The table is left closed for
// the caller to open.
bool MaSloupce(Table& table, const std::vector<FieldDef>& sloupce)
{
    try
    {
        table.Open();
    }
    catch (const DbError&)
    {
        return false;
    }
    const bool vsechny = std::all_of(sloupce.begin(), sloupce.end(),
                                     [&table](const FieldDef& sloupec) { return table.FindField(sloupec.name); });
    table.Close();
    return vsechny;
}

} // namespace

// Columns the program expects in each data table. ChybejiciSloupec checks these by name when
// Otevri opens a table, so a name added here becomes compulsory for every set. The columns that
// old sets may lack are repeated with type and length in OtevriDatoveTabulky, for example Vyuziti
// as a string of 2, and the two places must agree.
const std::vector<std::pair<std::string, std::vector<FieldDef>>>& TOvr::DeklarovaneSloupce()
{
    static const std::vector<std::pair<std::string, std::vector<FieldDef>>> tables = {
        {"ODDELENI.DB", {N("VAZBA"), S("ODD"), N("ID")}},
        {"DILEC.DB", {N("VAZBA"), A("DIL", 1), N("ID")}},
        {"POROST.DB",
         {N("VAZBA"), A("POR", 1), N("ID"), S("KATEGORIE"), A("PAS_OHR", 1), A("LES_OBL", 3), N("KAT_SPEC"),
          N("ZVL_STATUS"), N("MAJ_KOD"), N("MAJ_DRUH"), A("Ktg_str", 4), N("ORG_UROVEN1"), N("ORG_UROVEN2"),
          A("SDR_POR", 1), N("DRUH_POZ"), A("OLH", 3)}},
        {"POR_POZN.DB", {N("VAZBA"), N("ID"), A("POZNAMKA", 255)}},
        {"PREKRYV.DB", {A("Ktg_str", 4), N("VAZBA"), N("ID")}},
        {"PS.DB",
         {N("VAZBA"), A("PSK", 12), N("ID"), N("MAJ_KOD"), L("KU_KOD"), L("LES_URAD"), A("LT", 3), A("SLT", 2),
          S("PRIB_VZD"), A("HOSP_TVAR", 1), S("TER_TYP"), A("Terenni_skupina", 1), N("Uzivatel"), N("OLH"),
          N("HOSP_ZP"), N("PSK_P"), N("PSK_P0"), N("PSK_V"), N("KVAL_P"), N("POT_VLAST"), A("SKUPPARC", 8),
          A("DAN", 1)}},
        {"PS_POZN.DB", {N("Vazba"), N("ID"), A("Poznamka", 255)}},
        {"ETAZ.DB",
         {N("VAZBA"), A("ETAZ", 3), N("ID"), S("HS"), N("ETAZ_PP"), N("ETAZ_PS"), S("OBMYTI"), S("OBN_DOBA"),
          S("POC_OBNOVY"), S("VEK"), S("ZAKM"), S("Metoda_zjisteni_zasoby"), S("Rok_zjisteni_zasoby"), S("HOSP_ZP"),
          S("MZD"), A("HOSP_TV", 1)}},
        {"DREVINA.DB",
         {A("DR_ZKR", 3), S("ZAST"), S("TLOUSTKA"), S("VYSKA"), S("BON_A"), S("ZAS_TAB_HA"), S("DR_ZAS_HA"),
          N("DR_ZAS_CELK"), L("POCET_KMENU"), N("VYCETNI_ZAKLADNA"), A("GEN_KLAS", 1), A("VYB_STR", 1),
          A("PUVOD_DR", 1), A("IMISE", 2), S("PROC_SOUS"), S("DR_KVAL"), N("VAZBA"), N("ID"), S("BON_R"), N("Vi"),
          S("METODA_ZJISTENI_PRIRUSTU"), S("DR_CBP"), N("PLOCHA_DREVINY"), A("ZPZADZAS", 1)}},
        {"NAVRH.DB",
         {N("Vazba"), N("ID"), A("N_Zkratka_dreviny", 3), S("N_Druh_vykonu"), S("N_Nalehavost"), N("N_Objem"),
          N("N_Plocha"), N("N_Procento"), N("N_ObjemHa"), S("Pocet_Zasahu"), S("Duvod"), S("Druh"),
          A("ZpZadTV", 1)}},
        {"POSKOZ.DB", {S("Druh_poskozeni"), S("Stupen_poskozeni"), N("Vazba")}},
        {"BEZLESI.DB",
         {N("VAZBA"), N("ID"), N("BZL"), N("MAJ_KOD"), S("MAJ_DRUH"), N("KU_KOD"), N("LES_URAD"), N("BZL_P0"),
          N("BZL_P"), N("BZL_V"), N("KVAL_P"), A("BZL_VYUZ", 30), N("POT_VLAST"), A("SKUPPARC", 8),
          A("Vyuziti", 2)}},
        {"JINE_POZ.DB",
         {N("VAZBA"), N("JP"), N("ID"), A("JP_PUPFL", 1), N("MAJ_KOD"), S("MAJ_DRUH"), N("KU_KOD"), N("LES_URAD"),
          N("JP_P0"), N("JP_P"), N("JP_V"), N("KVAL_P"), N("DRUH_POZ"), A("JP_VYUZ", 30), N("POT_VLAST"),
          A("SKUPPARC", 8), A("Vyuziti", 2), A("Kategorie", 14)}},
        {"OST_POZ.DB",
         {N("VAZBA"), N("OST"), N("ID"), N("MAJ_KOD"), S("MAJ_DRUH"), N("KU_KOD"), N("LES_URAD"), N("OST_P0"),
          N("OST_P"), N("OST_V"), N("KVAL_P"), N("DRUH_POZ"), A("OST_VYUZ", 30), N("POT_VLAST"), A("SKUPPARC", 8),
          A("Vyuziti", 2)}},
        {"ID.DB", {A("Tabulka", 8), N("ID")}},
    };
    return tables;
}

// Code lists by file name without the extension. The constructor makes a table for each one, and
// the same name is the key for Ciselnik.
const std::vector<std::string>& TOvr::JmenaCiselniku()
{
    static const std::vector<std::string> names = {
        "CIS_NALE", "TVAR",     "ZPUSOB",   "CIS_ZJZ",  "ZVL_STAT", "DRUH_VLA", "CIS_PAOH", "CIS_LEOB", "SDR_POR",
        "DRUH_POZ", "POT_VLA",  "CIS_LT",   "Cis_SLT",  "CIS_TETY", "CIS_LDU",  "KVAL_P",   "DUV_TEZB", "DRUH_ZAL",
        "CIS_DAN",  "GEN_KLAS", "IMISE",    "KATEGORI", "PUVOD_DR", "CISPOSK1", "CIS_DREV", "Cis_jine", "CIS_BEZL",
        "ZP_TEZBY"};
    return names;
}

TOvr::TOvr(UmisteniProgramu umisteni) : m_umisteni(std::move(umisteni))
{
    Nastav(Tb_LHC, "LHC.DB");
    // The main chain runs ODDELENI, DILEC, POROST, PS, ETAZ, DREVINA, POSKOZ, each table being the
    // detail of the one before. The links point at member tables, so the object must stay at one
    // address.
    Nastav(TB_ODD, "ODDELENI.DB", nullptr, "VAZBA");
    Nastav(TB_DL, "DILEC.DB", &TB_ODD, "VAZBA");
    Nastav(TB_Porost, "POROST.DB", &TB_DL, "VAZBA");
    Nastav(TB_POR_POZN, "POR_POZN.DB", &TB_Porost, "VAZBA");
    Nastav(TB_PREKRYV, "PREKRYV.DB", &TB_Porost, "VAZBA");
    Nastav(Tb_BZL, "BEZLESI.DB", &TB_Porost, "VAZBA");
    // Other land and other areas belong to the compartment in this set.
    Nastav(Tb_jine, "JINE_POZ.DB", &TB_ODD, "VAZBA");
    Nastav(Tb_ost, "OST_POZ.DB", &TB_ODD, "VAZBA");
    Nastav(TB_SK, "PS.DB", &TB_Porost, "VAZBA");
    Nastav(TB_PS_POZN, "PS_POZN.DB", &TB_SK, "VAZBA");
    Nastav(TB_ETAZ, "ETAZ.DB", &TB_SK, "VAZBA");
    Nastav(TB_DR, "DREVINA.DB", &TB_ETAZ, "VAZBA");
    Nastav(Tb_Poskoz, "POSKOZ.DB", &TB_DR, "VAZBA");
    // Four separate tables over the same file, so each can hold its own range and position. Their
    // index adds the kind of operation and the ID after the link column, which are the keys
    // NastavRozsahyNavrhu sets bounds on.
    for (Table* view : {&TB_Pror, &TB_TEZOB, &TB_NAVRH, &TB_ZAL})
        Nastav(*view, "NAVRH.DB", &TB_ETAZ, "Vazba;N_Druh_vykonu;ID");
    Nastav(TB_ID, "ID.DB");

    Nastav(TB_HS, "TAB_HS.DB");
    Nastav(TB_OLH, "OLH.DB");
    Nastav(TB_Majetky, "MAJETKY.DB");
    Nastav(Tb_katastry, "KATASTRY.DB");
    Nastav(TB_OrgUr1, "ORGUR1.DB");
    Nastav(TB_OrgUr2, "ORGUR2.DB");
    Nastav(TB_MEL_DREV, "MEL_DREV.DB");
    for (const std::string& name : JmenaCiselniku())
    {
        auto table = std::make_unique<Table>(m_session);
        table->SetTableName(name + ".DB");
        m_ciselniky.emplace(name, std::move(table));
    }
}

TOvr::~TOvr()
{
    // An exception leaving a destructor would end the program, so errors from closing stop here.
    try
    {
        FormDestroy();
    }
    catch (const std::exception&)
    {
        // The set is only read: closing loses nothing.
    }
}

// Takes the name without ".DB" and throws for one not in JmenaCiselniku. The table returned may be
// closed, because OtevriCiselniky tolerates a list whose file is missing; callers should check
// before reading.
Table& TOvr::Ciselnik(std::string_view name)
{
    const auto it = m_ciselniky.find(name);
    if (it == m_ciselniky.end())
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, {}, "No code list " + std::string(name));
    return *it->second;
}

// Closes the tables whether or not FormCreate got to the end, so it also tidies up after a load
// that failed halfway. Folder names and the search objects are left as they are.
void TOvr::FormDestroy()
{
    for (auto& [name, table] : m_ciselniky)
        table->Close();
    for (Table* table : {&TB_ID,   &Tb_ost,  &Tb_jine,     &Tb_BZL,    &TB_PREKRYV, &TB_PS_POZN, &TB_POR_POZN,
                         &TB_Porost, &TB_DL, &TB_ODD,      &Tb_LHC,    &Tb_Poskoz,  &TB_ZAL,     &TB_TEZOB,
                         &TB_NAVRH, &TB_Pror, &TB_DR,      &TB_ETAZ,   &TB_SK,      &TB_HS,      &TB_OLH,
                         &TB_Majetky, &Tb_katastry, &TB_OrgUr1, &TB_OrgUr2, &TB_MEL_DREV})
        table->Close();
}

// Any failure leaves by exception with the tables opened so far still open; FormDestroy or the
// destructor closes them.
void TOvr::FormCreate()
{
    const std::string ini = forest::SouborVAdresari(m_umisteni.adresarNastaveni, "zoz.ini");
    std::string radekDat;
    {
        const platform::IniFile zoz(ini);
        radekDat = zoz.ReadString("DATABASE", "DATA", std::string(kVychoziRadekDat));
        const std::string manager = zoz.ReadString("DATABASE", "MANAGER", "ANO");
        // The password has to be in the session before the first table is opened.
        m_session.AddPassword(platform::db::Settings().tableSetPassword);
        // The folder dialog appears unless MANAGER is exactly "NE"; a missing entry counts as
        // "ANO". With "NE" the stored line is used as it stands.
        if (manager != "NE")
        {
            // Cuts off the five characters of "PATH=" to get the folder the dialog starts in:
            // "PATH=D:/lhc" gives "D:/lhc". A line of five characters or fewer gives an empty
            // start.
            const std::string start = radekDat.size() > 5 ? radekDat.substr(5) : std::string();
            const std::string adresar = VyberAdresarDB(false, start, "Vyhledej adresář dat taxu97.", 1);
            // An empty result and the "nothing chosen" value both count as cancelling, and zoz.ini
            // is then left unchanged.
            if (adresar.empty() || adresar == forest::DataSourceServices::kNicSeNevybralo)
            {
                // The unit reports the failed load; unsaved work elsewhere in the program stays.
                platform::Notify().ShowInformation(kNeuspech);
                throw DbError(kNeuspech);
            }
            radekDat = "PATH=" + adresar;
            platform::IniFile zapis(ini);
            zapis.WriteString("DATABASE", "DATA", radekDat);
        }
    }
    // Both folders come from the same line, so choosing another set moves the tables of
    // m_adresarPHS as well. The code lists depend only on the program's own folder.
    m_adresarDat = AdresarZRadku(radekDat);
    m_adresarPHS = AdresarZRadku(RadekPHS(radekDat));
    m_adresarCiselniku = forest::AdresarCiselniku(m_umisteni.adresarProgramu);
    // Every table gets its folder again on each load. This also turns the tables that
    // OtevriSDoplnenim pointed at a copy back to the original set, whose state must be examined
    // afresh.
    for (Table* table : {&Tb_LHC, &TB_ODD, &TB_DL, &TB_Porost, &TB_POR_POZN, &TB_PREKRYV, &Tb_BZL, &Tb_jine,
                         &Tb_ost, &TB_SK, &TB_PS_POZN, &TB_ETAZ, &TB_DR, &Tb_Poskoz, &TB_Pror, &TB_TEZOB,
                         &TB_NAVRH, &TB_ZAL, &TB_ID})
        table->SetDatabaseName(m_adresarDat);
    for (Table* table : {&TB_HS, &TB_OLH, &TB_Majetky, &Tb_katastry, &TB_OrgUr1, &TB_OrgUr2, &TB_MEL_DREV})
        table->SetDatabaseName(m_adresarPHS);
    for (auto& [name, table] : m_ciselniky)
        table->SetDatabaseName(m_adresarCiselniku);

    // The callback captures this, so it must not be called after the object is gone.
    rozsahy = [this] { NastavRozsahyNavrhu(); };
    OtevriDatoveTabulky();
    TOvr98::OtevriOrganizacniUroven(TB_OrgUr1, "Zapiš čiselník správ( lesních závodů ).");
    TOvr98::OtevriOrganizacniUroven(TB_OrgUr2, "Zapiš čiselník revírů");
    OtevriCiselniky();

    m_tv = std::make_unique<TKSekvenFind>();
    m_to = std::make_unique<TKSekvenFind>();
    // Each search object keeps a pointer to its view: m_tv searches TB_NAVRH and m_to searches
    // TB_TEZOB, both by species abbreviation from the top.
    for (const auto& [search, view] : {std::pair{m_tv.get(), &TB_NAVRH}, {m_to.get(), &TB_TEZOB}})
    {
        search->dataSource = view;
        search->dataField = "N_Zkratka_Dreviny";
        search->findStyle = TKSekvenFind::TFindStyle::FromTop;
    }
}

// Opens a table and checks its declared columns. When one is missing the table is closed again
// before the throw, so no caller is left with an open table of the wrong shape.
void TOvr::Otevri(Table& table)
{
    table.Open();
    const std::string chybi = ChybejiciSloupec(table);
    if (chybi.empty())
        return;
    table.Close();
    throw DbError("V tabulce " + table.TableName() + " chybí sloupec " + chybi + ".");
}

void TOvr::OtevriDatoveTabulky()
{
    for (Table* table : {&TB_SK, &TB_ETAZ, &TB_DR, &TB_NAVRH, &TB_Pror, &TB_TEZOB, &TB_ZAL, &Tb_Poskoz, &Tb_LHC,
                         &TB_ODD, &TB_DL, &TB_Porost, &TB_POR_POZN, &TB_PS_POZN, &TB_PREKRYV})
        Otevri(*table);
    // Only the columns listed here may be missing from an old set. Any other declared column that
    // is absent still makes Otevri throw.
    OtevriSDoplnenim(Tb_BZL, "bezlesí", {A("Vyuziti", 2)});
    OtevriSDoplnenim(Tb_jine, "jiné", {A("Vyuziti", 2), A("Kategorie", 14)});
    OtevriSDoplnenim(Tb_ost, "ostatní", {A("Vyuziti", 2)});
    Otevri(TB_ID);
    // Ranges are set only on open views, so this has to follow the opening of both the storeys and
    // the four views.
    NastavRozsahyNavrhu();
}

// Opens the table directly if it has all the given columns, otherwise through a copy that has them
// added. Either way the last step is Otevri, so the full declaration is checked too.
void TOvr::OtevriSDoplnenim(Table& table, const char* popis, const std::vector<FieldDef>& sloupce)
{
    namespace fs = std::filesystem;
    table.Open();
    std::vector<FieldDef> chybi;
    for (const FieldDef& sloupec : sloupce)
        if (table.FindField(sloupec.name) == nullptr)
            chybi.push_back(sloupec);
    table.Close();
    if (chybi.empty())
    {
        Otevri(table);
        return;
    }
    // An old set is only read, and its folder stays as it was: the module reads the table from a copy with the
    // columns added, kept in the per-user folder for as long as the original's files stay as they were.
    const std::string kopie = AdresarKopii();
    const std::string kmen = Mala(fs::path(table.TableName()).stem().string());
    // The original files must be listed before SetDatabaseName below, because afterwards
    // DatabaseName gives the folder of the copy.
    const std::vector<fs::path> puvodni = SouboryTabulky(table.DatabaseName(), kmen);
    const fs::path razitko = fs::path(kopie) / (kmen + ".puvod");
    const std::string stav = StavSouboru(puvodni);
    table.SetDatabaseName(kopie);
    // The copy is reused only if its stamp equals the present state of the originals and the added
    // columns are really there. On the first run the stamp reads as empty and the copy is made.
    if (CtiSoubor(razitko) == stav && MaSloupce(table, chybi))
    {
        Otevri(table);
        return;
    }
    fs::create_directories(kopie);
    // The stamp is removed first and written last. If copying or adding columns breaks off in
    // between, no stamp remains and the next load builds the copy again instead of trusting half
    // of it.
    fs::remove(razitko);
    for (const fs::path& soubor : puvodni)
        fs::copy_file(soubor, fs::path(kopie) / soubor.filename(), fs::copy_options::overwrite_existing);
    // The table already points at the copy, so the columns are added there and not in the original
    // set.
    table.AddFields(chybi);
    ZapisSoubor(razitko, stav);
    std::string nazvy;
    for (const FieldDef& sloupec : chybi)
        nazvy += (nazvy.empty() ? "" : ", ") + sloupec.name;
    platform::Notify().ShowInformation(
        "V tabulce " + std::string(popis) + " (" + table.TableName() + ") sady \"" + m_adresarDat + "\" chybí " +
        (chybi.size() == 1 ? "kolonka " : "kolonky ") + nazvy + ". Sada se jen čte: program je doplnil do kopie "
        "tabulky ve složce \"" + kopie + "\" a čte ji odtud, dokud se původní tabulka nezmění. V původní sadě je "
        "vyplňte programem Opravy.");
    Otevri(table);
}

std::string TOvr::AdresarKopii() const
{
    // One folder per set, so two old sets never share a copy.
    const std::filesystem::path data(m_adresarDat);
    // A path ending in a separator has an empty file name, so the name is taken from its parent:
    // both "D:/sady/lhc1" and "D:/sady/lhc1/" give "lhc1". The hash covers the whole path and
    // keeps sets with equal folder names apart.
    const std::string jmeno = (data.has_filename() ? data.filename() : data.parent_path().filename()).string();
    return (std::filesystem::path(m_umisteni.adresarNastaveni) / "Rur97" /
            (jmeno + "-" + std::to_string(std::hash<std::string>{}(m_adresarDat))))
        .string();
}

void TOvr::OtevriCiselniky()
{
    for (auto& [name, table] : m_ciselniky)
    {
        try
        {
            table->Open();
        }
        catch (const DbError&)
        {
            // A code list the program's folder lacks leaves its codes without names, as in the other sources; a
            // list that is there but cannot be read is an error of the set.
            const std::string file = (std::filesystem::path(m_adresarCiselniku) / (name + ".DB")).string();
            // The file is looked up ignoring case, so a list stored under a differently cased name
            // is not reported as missing.
            if (platform::FindCaseInsensitive(file))
                throw;
            forest::ReportMissingData("Číselník \"" + file +
                                      "\" chybí: lesní celek Rur97 se otevře bez něj a jeho kódy zůstanou bez názvů.");
        }
    }
    // These tables have no such tolerance: a failure to open any of them ends the load.
    for (Table* table : {&TB_Majetky, &Tb_katastry, &TB_OLH, &TB_HS, &TB_MEL_DREV})
        table->Open();
}

// Limits each view of NAVRH.DB to the current storey and its own kinds of operation. It must be
// called again whenever the current storey changes, or the views keep showing the previous one.
void TOvr::NastavRozsahyNavrhu()
{
    const bool storey = TB_ETAZ.Active() && !TB_ETAZ.IsEmpty();
    // Without a current storey the key -1 is used, so the ranges are still replaced and do not
    // stay on an earlier storey.
    const Value id = storey ? TB_ETAZ.FieldByName("ID").AsValue() : Value(-1LL);
    const std::pair<Table*, std::pair<int, int>> views[] = {
        {&TB_Pror, {12, 12}}, {&TB_TEZOB, {10, 10}}, {&TB_NAVRH, {11, 11}}, {&TB_ZAL, {0, 7}}};
    // The bounds follow the index order of link, kind and ID. For storey 57, TB_TEZOB runs from
    // (57, 10, 0) to (57, 10, 900000) and TB_ZAL from (57, 0, 0) to (57, 7, 900000).
    for (const auto& [view, kinds] : views)
        if (view->Active())
            view->SetRange({id, Value(static_cast<long long>(kinds.first)), Value(0LL)},
                           {id, Value(static_cast<long long>(kinds.second)), Value(900000LL)});
}

} // namespace forest_sources
