/*
 * Opens, upgrades, edits and closes one set of forest plan tables, with every cursor held by the
 * data module. The constructor gives the tables names, indexes and part of their master links;
 * FormCreate then finds the folders in zoz.ini, finishes interrupted work, opens the code lists,
 * completes the links and runs the upgrade. New rows take their VAZBA from the parent's current
 * ID, so the parent cursor has to stand on the right row first. NAVRH.DB is read through five
 * cursors at once, four of which are narrowed to kinds of work by NastavRozsahyNavrhu. Closing
 * posts rows still being edited in the data tables.
 */
#include "forest/sources/TOvr98.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/ForestSwitches.h"
#include "forest/sources/RowNumbering.h"
#include "forest/sources/Rur98Settings.h"
#include "forest/sources/TableCopies.h"
#include "forest/sources/TableSetSaving.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PathHelpers.h"
#include "platform/Application.h"
#include "platform/ErrorKind.h"
#include "platform/IniFile.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"

#include <filesystem>

namespace forest_sources {

using platform::db::DbError;
using platform::db::FieldType;
using platform::db::Table;
using platform::db::Value;

namespace {

/// The file of a general code list: its name, without the "_2" of a second component of one file, and ".DB".
std::string SouborCiselniku(const std::string& name)
{
    // The suffix counts only at the very end of the name: "KU_2" has it at position 2, 2 + 2
    // equals the length 4, and the result is "KU.DB", the same file that "KU" gives. The two names
    // thus have separate cursors on one file.
    const std::size_t second = name.rfind("_2");
    if (second != std::string::npos && second + 2 == name.size())
        return name.substr(0, second) + ".DB";
    return name + ".DB";
}

// Sets names and links without opening anything. A link pairs the master's ID with the leading
// field of the detail's index, which is why the tables below a master are given VAZBA first in
// their index.
void Nastav(Table& table, const char* file, Table* master = nullptr, const char* index = nullptr)
{
    table.SetTableName(file);
    if (index != nullptr)
        table.SetIndexFieldNames(index);
    if (master != nullptr)
        table.SetMasterSource(master, "ID");
}

} // namespace

UmisteniProgramu UmisteniProgramu::Vychozi()
{
    return {kernel::WinDirStr(), kernel::GetAbsolutePath("")};
}

// The folders are not known yet, so the tables get bare file names here and their folder in
// FormCreate. Some details have only their index set at this point; their master follows in
// FormCreate and PropojTabulky.
TOvr98::TOvr98(UmisteniProgramu umisteni) : m_umisteni(std::move(umisteni))
{
    Nastav(TB_LHC, "LHC.DB");
    Nastav(TB_ODD, "ODDELENI.DB");
    Nastav(TB_DL, "DILEC.DB", nullptr, "VAZBA");
    Nastav(TB_Porost, "POROST.DB", nullptr, "VAZBA");
    Nastav(TB_POR_POZN, "POR_POZN.DB", nullptr, "VAZBA");
    Nastav(TB_PREKRYV1, "PREKRYV.DB", nullptr, "VAZBA");
    Nastav(Tb_ZvlSt, "ZvlSt.DB", nullptr, "VAZBA");
    Nastav(Tb_BZL, "BEZLESI.DB", &TB_Porost, "vazba");
    Nastav(Tb_jine, "JINE_POZ.DB", &TB_Porost, "VAZBA");
    Nastav(Tb_OST, "OST_POZ.DB", &TB_Porost, "VAZBA");
    Nastav(TB_SK, "PS.DB", nullptr, "VAZBA");
    Nastav(TB_PS_POZN, "PS_POZN.DB", nullptr, "VAZBA");
    Nastav(TB_ETAZ, "ETAZ.DB", &TB_SK, "VAZBA");
    Nastav(TB_DR, "DREVINA.DB", &TB_ETAZ, "VAZBA");
    Nastav(Tb_Poskoz, "POSKOZ.DB", &TB_DR, "vazba");
    // These four cursors share one file and one storey and differ in the range they are given
    // later. NastavRozsahyNavrhu passes three values to SetRange, one for each field of this
    // index, so the index and the ranges have to change together.
    for (Table* view : {&TB_Pror, &TB_TEZOB, &TB_NAVRH, &TB_ZAL})
        Nastav(*view, "NAVRH.DB", &TB_ETAZ, "Vazba;N_Druh_vykonu;ID");
    // A fifth cursor on the same file, indexed by VAZBA alone, so it shows the proposals of the
    // storey whatever their kind.
    Nastav(Tb_navrh1, "navrh.db", &TB_ETAZ, "VAZBA");
    Nastav(TB_ID, "ID.DB");

    Nastav(TB_HS, "TAB_HS.DB");
    Nastav(TB_OLH, "OLH.DB");
    Nastav(TB_Majetky, "MAJETKY.DB");
    Nastav(TB_KATAStry, "KATASTRY.DB");
    Nastav(TB_OrgUr1, "ORGUR1.DB");
    Nastav(TB_OrgUr2, "ORGUR2.DB");
    Nastav(Tb_OrgUr3, "ORGUR3.DB");
    Nastav(TB_MEL_DREV, "MEL_DREV.DB");
    Nastav(TB_porKTG1, "KATEGPOR.DB");
    Nastav(Tb_porZvlSt, "ZvlStPOR.DB");
    Nastav(Tb_probir, "Probir.DB");
    Nastav(Tb_cisSchu, "CisSCHU.db");
    Nastav(Tb_PorPO, "PorPO.DB");
    Nastav(Tb_PorPP, "PorPP.DB");
    Nastav(Tb_PorPR, "PorPR.DB");
    Nastav(Tb_PorNPP, "PorNPP.DB");
    Nastav(Tb_PorNPR, "PorNPR.DB");
    Nastav(Tb_PorSCHU, "PorSCHU.DB");
    Nastav(Tb_PorEVL, "PorEVL.DB");
    Nastav(Tb_PorNP, "PorNP.DB");
    Nastav(Tb_PorCHKO, "PorCHKO.DB");
    Nastav(TB_PorKtg, "PorKtg.DB");
    Nastav(Tb_PorZvl, "PorZvl.DB");
    Nastav(Tb_ParkRSH, "ParkRSH.DB");

    // The tables are made from the list of names before any of them is linked, because Ciselnik
    // throws for a name that has not been entered yet.
    for (const std::string& name : JmenaCiselniku())
    {
        auto table = std::make_unique<Table>(m_session);
        table->SetTableName(SouborCiselniku(name));
        m_ciselniky.emplace(name, std::move(table));
    }
    // The cadastral lists: territories of a municipality list, municipalities of a territory list.
    for (const auto& [detail, master] : {std::pair{"KU", "9_6_WIN"}, {"KU_2", "9_6_WIN"}})
    {
        Ciselnik(detail).SetIndexFieldNames("identcis");
        Ciselnik(detail).SetMasterSource(&Ciselnik(master), "identcis");
    }
    // Two chains hang on the one 9_6_WIN cursor: KU with Obce, and KU_2 with Obce_2. Moving KU to
    // another row changes what Obce shows but leaves Obce_2 alone, so two places can be chosen
    // independently.
    for (const auto& [detail, master] : {std::pair{"Obce", "KU"}, {"Obce_2", "KU_2"}})
    {
        Ciselnik(detail).SetIndexFieldNames("KODOB");
        Ciselnik(detail).SetMasterSource(&Ciselnik(master), "KODOB");
    }
    PripojUdalosti();
}

// An exception leaving a destructor would end the program, so a failed post is swallowed here.
// Call FormDestroy directly where the failure has to be seen.
TOvr98::~TOvr98()
{
    try
    {
        FormDestroy();
    }
    catch (const std::exception&)
    {
        // Freeing goes on: a table that cannot be posted any more keeps what was written before.
    }
}

// A name in this list only gets a table. Opening and closing follow the separate lists in
// OtevriCiselniky and ZavriCiselniky, so a new code list has to be added there too; PLT_LT, for
// one, is not among those they open.
const std::vector<std::string>& TOvr98::JmenaCiselniku()
{
    static const std::vector<std::string> names = {
        "CIS_NALEKomb", "TVAR",     "ZPUSOB",   "CIS_ZJZ",  "ZVL_STAT", "DRUH_VLA", "CIS_PAOH", "CIS_LEOB",
        "CISLOB99",     "SDR_POR",  "DRUH_POZ", "POT_VLA",  "CIS_LT",   "Cis_SLT",  "CIS_TETY", "CIS_LDU",
        "KVAL_P",       "DUV_TEZB", "DRUH_ZAL", "CIS_DAN",  "9_6_WIN",  "KU",       "Obce",     "Orp",
        "KU6",          "KU_2",     "Obce_2",   "GEN_KLAS", "IMISE",    "IMISE99",  "KATEGORI", "PUVOD_DR",
        "CISPOSK1",     "CIS_DREV", "CIS_BEZL", "Cis_jine", "ZP_TEZBY", "ODV_TEZ",  "RustTab",  "PLT_LT"};
    return names;
}

// An unknown name is reported as a program fault, since the names come from the code and not from
// the user's data. A list that is known but closed is returned as it is.
Table& TOvr98::Ciselnik(std::string_view name)
{
    const auto it = m_ciselniky.find(name);
    if (it == m_ciselniky.end())
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, {}, "No code list " + std::string(name));
    return *it->second;
}

// The order of steps matters: folders before recovery, recovery before the first table is read,
// settings before the code lists they select, and code lists and links before the upgrade of the
// data tables.
void TOvr98::FormCreate()
{
    StaryFormatEtazi = false;
    const platform::IniFile zoz(forest::SouborVAdresari(m_umisteni.adresarNastaveni, "zoz.ini"));
    // The line is kept as read, because both the data folder and the PHS folder are derived from
    // it. The default applies when zoz.ini has no such key.
    m_radekDat = zoz.ReadString("DATABASE", "DATA", kVychoziRadekDat);
    // The session needs the password before the first protected table is opened.
    m_session.AddPassword(platform::db::Settings().tableSetPassword);

    m_adresarDat = AdresarZRadku(m_radekDat);
    for (Table* table : {&TB_LHC,    &TB_ODD,  &TB_DL,    &TB_Porost, &TB_POR_POZN, &TB_PREKRYV1, &Tb_ZvlSt,
                         &Tb_BZL,    &Tb_jine, &Tb_OST,   &TB_SK,     &TB_PS_POZN,  &TB_ETAZ,     &TB_DR,
                         &Tb_Poskoz, &TB_Pror, &TB_TEZOB, &TB_NAVRH,  &TB_ZAL,      &Tb_navrh1,   &TB_ID})
        table->SetDatabaseName(m_adresarDat);
    m_adresarPHS = AdresarZRadku(RadekPHS(m_radekDat));
    // A save that a crash ended part-way is finished or undone before anything reads the set.
    const PrerusenaUkladani prerusena =
        JenProCteni ? PrerusenaUkladani::None : DokonciPrerusenaUkladani(m_adresarDat, m_adresarPHS);
    if (prerusena != PrerusenaUkladani::None)
        platform::Notify().ShowInformation(ZpravaOPrerusenemUkladani(prerusena, m_adresarDat));
    // An upgrade killed while it put a table and its index back leaves them of two kinds: the old ones return.
    for (const std::string& folder : {m_adresarDat, m_adresarPHS})
        if (VratPrerusenouVymenu(forest::CestaNaDisku(folder)))
            platform::Notify().ShowInformation("Úprava tabulek ve složce \"" + folder + "\" byla přerušena; " +
                                               "tabulky jsou vráceny do původního stavu a upraví se znovu.");
    for (Table* table :
         {&TB_HS,      &TB_OLH,      &TB_Majetky, &TB_KATAStry, &TB_OrgUr1,  &TB_OrgUr2, &Tb_OrgUr3, &TB_MEL_DREV,
          &TB_porKTG1, &Tb_porZvlSt, &Tb_probir,  &Tb_cisSchu,  &Tb_PorPO,   &Tb_PorPP,  &Tb_PorPR,  &Tb_PorNPP,
          &Tb_PorNPR,  &Tb_PorSCHU,  &Tb_PorEVL,  &Tb_PorNP,    &Tb_PorCHKO, &TB_PorKtg, &Tb_PorZvl, &Tb_ParkRSH})
        table->SetDatabaseName(m_adresarPHS);
    m_adresarCiselniku = forest::AdresarCiselniku(m_umisteni.adresarProgramu);

    const NastaveniPHS nastaveni = NactiNastaveniPHS(m_adresarPHS, m_adresarCiselniku);
    ZpusobVyplneniMZD = nastaveni.zpusobVyplneniMZD;
    PolozkyZonace = nastaveni.polozkyZonace;
    PolozkyVyberu = nastaveni.polozkyVyberu;
    PolozkyLokalit = nastaveni.polozkyLokalit;
    PolozkaTypManag = nastaveni.polozkaTypManag;
    NactiMelDRVyhl(m_adresarPHS, m_session);
    // The list keeps the name CIS_TETY for its callers and only reads another file. The switch has
    // to come before OtevriCiselniky opens the table.
    if (PolozkyVyberu)
        Ciselnik("CIS_TETY").SetTableName("TechnTyp.db");
    for (auto& [name, table] : m_ciselniky)
        table->SetDatabaseName(m_adresarCiselniku);

    // VymazTV, VymazPRO and VymazTO call this hook before they delete. It captures the module's
    // address, so a copy of the function must not outlive the module.
    rozsahy = [this] { NastavRozsahyNavrhu(); };
    // With these two links the division follows the compartment and the stand follows the
    // division. TB_ODD itself has no master and shows the compartments of the whole set.
    TB_DL.SetMasterSource(&TB_ODD, "ID");
    TB_Porost.SetMasterSource(&TB_DL, "ID");

    OtevriOrganizacniUroven(TB_OrgUr1, "Zapiš čiselník správ( lesních závodů ).");
    OtevriOrganizacniUroven(TB_OrgUr2, "Zapiš čiselník revírů");
    if (platform::FindCaseInsensitive((std::filesystem::path(m_adresarCiselniku) / "ORGUR3.DB").string()))
    {
        try
        {
            Tb_OrgUr3.Open();
        }
        catch (const DbError&)
        {
            // The third organisation level is optional.
        }
    }
    OtevriCiselniky();
    PropojTabulky();
    AktualizujTabulky();

    // A repeated FormCreate replaces the whole group of searches, so pointers to the earlier ones
    // become invalid. The searches point at the module's own tables and must not be used after it
    // is gone.
    m_hledani = std::make_unique<Hledani>();
    const std::pair<TKSekvenFind*, std::pair<Table*, const char*>> searches[] = {
        {&m_hledani->tvDreviny, {&TB_NAVRH, "N_Zkratka_Dreviny"}},
        {&m_hledani->toDreviny, {&TB_TEZOB, "N_Zkratka_Dreviny"}},
        {&m_hledani->drevina, {&TB_DR, "DR_ZKR"}},
        {&m_hledani->oddeleni, {&TB_ODD, "ODD"}},
        {&m_hledani->dilec, {&TB_DL, "DIL"}},
        {&m_hledani->porost, {&TB_Porost, "POR"}},
        {&m_hledani->skupina, {&TB_SK, "PSK"}},
        {&m_hledani->bezlesi, {&Tb_BZL, "BZL"}},
        {&m_hledani->ostatni, {&Tb_OST, "OST"}},
        {&m_hledani->jiny, {&Tb_jine, "JP"}},
        {&m_hledani->kategorie, {&TB_PREKRYV1, "Ktg_Str"}},
        {&m_hledani->zvlSt, {&Tb_ZvlSt, "ZVL_STATUT"}},
        {&m_hledani->poskozeni, {&Tb_Poskoz, "POSKOZ_D"}}};
    // The target table and column are fixed here once. The tvDreviny and toDreviny searches use
    // the same column but different cursors, so they see the rows of different kinds of work.
    for (const auto& [search, target] : searches)
    {
        search->dataSource = target.first;
        search->dataField = target.second;
        search->findStyle = TKSekvenFind::TFindStyle::FromTop;
    }

    // The tables are closed and the upgrade is run once more, so the module is left in the state
    // in which AktualizujTabulky ends. VymazZdroj finishes with the same pair of calls.
    ZavriDatoveTabulky();
    AktualizujTabulky();
}

// These are the 21 cursors that FormCreate points at the data folder, but they cover 17 files,
// because NAVRH.DB occurs five times. Work that is to be done once per file has to allow for the
// repeats.
std::vector<Table*> TOvr98::DatoveTabulky()
{
    return {&TB_LHC,  &TB_ODD,    &TB_DL,   &TB_Porost, &TB_POR_POZN, &TB_PREKRYV1, &Tb_ZvlSt, &Tb_BZL,
            &Tb_jine, &Tb_OST,    &TB_SK,   &TB_PS_POZN, &TB_ETAZ,    &TB_DR,       &Tb_Poskoz, &TB_Pror,
            &TB_TEZOB, &TB_NAVRH, &TB_ZAL,  &Tb_navrh1, &TB_ID};
}

// From here until UkonciVlastniCislovani new rows are numbered with these counters in hand. A
// second call without an end in between drops the counters gathered so far without writing them.
void TOvr98::ZacniVlastniCislovani()
{
    m_vlastniCitace = std::make_unique<VlastniCitace>();
}

void TOvr98::UkonciVlastniCislovani(bool zapsat)
{
    // The counters are taken out of the member first, so numbering returns to its usual way even
    // if writing them fails. With no numbering begun the call does nothing; with zapsat false the
    // counters are discarded.
    std::unique_ptr<VlastniCitace> citace = std::move(m_vlastniCitace);
    if (citace && zapsat)
        citace->Zapis(TB_ID);
}

// This is a part of the PHS tables: TB_MEL_DREV and the Por tables, for example, are not in it.
std::vector<Table*> TOvr98::UkladaneTabulkyPHS()
{
    return {&TB_HS, &TB_OrgUr1, &TB_OrgUr2, &Tb_OrgUr3, &TB_KATAStry, &TB_OLH, &TB_Majetky};
}

// Completes the chain from compartment to damage: the constructor has already linked storey to
// group, species to storey and damage to species, but the group follows its stand only from here
// on.
void TOvr98::PropojTabulky()
{
    for (Table* table : {&TB_POR_POZN, &TB_PREKRYV1, &Tb_ZvlSt, &TB_SK})
        table->SetMasterSource(&TB_Porost, "ID");
    TB_PS_POZN.SetMasterSource(&TB_SK, "ID");
}

void TOvr98::OtevriOrganizacniUroven(Table& table, const std::string& label)
{
    if (table.Exists())
    {
        table.Open();
        return;
    }
    // Both columns are required, and the description holds 20 characters. The new table is empty,
    // so the user is asked to fill it in a modal form, which holds up FormCreate until it is
    // closed. The table then exists, so the next opening does not ask again, even if nothing was
    // entered.
    table.CreateTable({{"KOD", FieldType::ftInteger, 0, 0, true}, {"POPIS", FieldType::ftString, 20, 0, true}});
    table.Open();
    forest::TTabulkaForm form;
    form.label1 = label;
    form.table = &table;
    form.ShowModal();
}

void TOvr98::OtevriCiselniky()
{
    for (const char* name : {"CIS_NALEKomb", "TVAR", "ZPUSOB", "CIS_ZJZ"})
        Ciselnik(name).Open();
    Table& zvlStat = Ciselnik("ZVL_STAT");
    // The file depends on a program switch that may have changed since the last opening, so the
    // table is closed, renamed and opened again. An open table cannot take another file name.
    zvlStat.Close();
    zvlStat.SetTableName(forest::Prepinace().ciselnikZvlStBezOchrPrir ? "ZVL_STBzOchr.DB" : "ZVL_STAT.DB");
    zvlStat.Open();
    for (const char* name : {"DRUH_VLA", "CIS_PAOH", "CIS_LEOB", "CISLOB99", "SDR_POR", "DRUH_POZ", "POT_VLA", "CIS_LT",
                             "Cis_SLT", "CIS_TETY", "CIS_LDU", "KVAL_P", "DUV_TEZB", "DRUH_ZAL", "CIS_DAN"})
        Ciselnik(name).Open();
    try
    {
        // Masters stand before their details. If Obce is missing, 9_6_WIN and KU stay open while
        // Orp, KU6, KU_2 and Obce_2 stay closed, so users of these lists have to check that they
        // are active.
        for (const char* name : {"9_6_WIN", "KU", "Obce", "Orp", "KU6", "KU_2", "Obce_2"})
            Ciselnik(name).Open();
    }
    catch (const DbError&)
    {
        // The cadastral lists are optional: the first one missing ends their opening.
    }
    TB_Majetky.Open();
    TB_KATAStry.Open();
    // Older tables lack this column. If it cannot be added, the table is opened again and used
    // without it, so code reading ORP has to look for the field first.
    if (!TB_KATAStry.FindField("ORP"))
    {
        try
        {
            DoplnPrimo(TB_KATAStry, {{"ORP", FieldType::ftInteger}});
        }
        catch (const DbError&)
        {
            TB_KATAStry.Open();
        }
    }
    try
    {
        TB_OLH.Open();
    }
    catch (const DbError& failure)
    {
        // The managers of the unit live only here: a set opened without them would read none and a later save
        // would write the table empty. The opening ends instead, saying why.
        throw DbError("Nelze otevřít tabulku OLH. " + kernel::SayError(failure));
    }
    TB_HS.Open();
    // A failure to add this column is passed on and ends the opening, whereas SEST_DTO below may
    // stay missing.
    if (!TB_HS.FindField("ODVOZ_TEZ"))
        DoplnPrimo(TB_HS, {{"ODVOZ_TEZ", FieldType::ftString, 1}});
    if (!TB_HS.FindField("SEST_DTO"))
    {
        try
        {
            DoplnPrimo(TB_HS, {{"SEST_DTO", FieldType::ftString, 2}});
        }
        catch (const DbError&)
        {
            TB_HS.Open();
        }
    }
    for (Table* table : {&Tb_cisSchu, &Tb_PorPO, &Tb_PorPP, &Tb_PorPR, &Tb_PorNPP, &Tb_PorNPR, &Tb_PorSCHU, &Tb_PorEVL,
                         &Tb_PorNP, &Tb_PorCHKO, &TB_PorKtg, &Tb_PorZvl})
        OtevriNeboVytvor(*table);
    TB_MEL_DREV.Open();
    for (const char* name : {"GEN_KLAS", "IMISE", "IMISE99", "KATEGORI", "PUVOD_DR", "CISPOSK1", "CIS_DREV", "CIS_BEZL",
                             "Cis_jine", "ZP_TEZBY", "ODV_TEZ", "RustTab"})
        Ciselnik(name).Open();
}

// Close is also called on lists that were left closed, such as the cadastral ones after a missing
// file. Unlike ZavriDatoveTabulky, this makes no attempt to post a row being edited.
void TOvr98::ZavriCiselniky()
{
    for (const char* name : {"CIS_NALEKomb", "TVAR",     "ZPUSOB",  "CIS_ZJZ",  "ZVL_STAT", "DRUH_VLA", "CIS_PAOH",
                             "CIS_LEOB",     "CISLOB99", "SDR_POR", "DRUH_POZ", "POT_VLA",  "CIS_LT",   "Cis_SLT",
                             "CIS_TETY",     "CIS_LDU",  "KVAL_P",  "DUV_TEZB", "DRUH_ZAL", "CIS_DAN"})
        Ciselnik(name).Close();
    for (const char* name : {"9_6_WIN", "KU", "Obce", "Orp", "KU6", "KU_2", "Obce_2"})
        Ciselnik(name).Close();
    for (Table* table : {&TB_Majetky, &TB_KATAStry, &TB_OLH, &TB_HS, &TB_MEL_DREV})
        table->Close();
    for (const char* name : {"GEN_KLAS", "IMISE", "IMISE99", "KATEGORI", "PUVOD_DR", "CISPOSK1", "CIS_DREV", "CIS_BEZL",
                             "Cis_jine", "ZP_TEZBY", "ODV_TEZ", "RustTab"})
        Ciselnik(name).Close();
}

// The destructor calls this again after an explicit call. The second pass finds no active data
// table and so has nothing to post.
void TOvr98::FormDestroy()
{
    ZavriCiselniky();
    ZavriDatoveTabulky();
}

void TOvr98::ZavriDatoveTabulky()
{
    for (Table* table : {&TB_SK, &TB_ETAZ, &TB_DR, &TB_Pror, &TB_TEZOB, &TB_NAVRH, &TB_ZAL, &Tb_navrh1, &Tb_Poskoz,
                         &TB_LHC, &TB_ODD, &TB_DL, &TB_Porost, &TB_POR_POZN, &TB_PS_POZN, &TB_PREKRYV1})
    {
        // An inactive table has no row to post. A post that fails here throws and leaves the
        // tables after it open; only the stand status below is forgiven.
        if (table->Active())
            UlozPokudEdituje(*table);
        table->Close();
    }
    try
    {
        if (Tb_ZvlSt.Active())
            UlozPokudEdituje(Tb_ZvlSt);
    }
    catch (const DbError&)
    {
        // A stand status that cannot be posted is dropped, as the table may be missing altogether.
    }
    // Stands outside the try block so that the table is closed whether or not its row could be
    // posted.
    Tb_ZvlSt.Close();
    for (Table* table : {&Tb_BZL, &Tb_jine, &Tb_OST, &TB_ID})
    {
        if (table->Active())
            UlozPokudEdituje(*table);
        table->Close();
    }
}

// --- Rows ---

void TOvr98::NovyRadek(Table& table, Table& parent, std::string_view counter)
{
    table.Insert();
    // The parent must stand on an existing row. The link is written before the row is posted,
    // since a row without it would belong to no parent and would drop out of the linked view.
    table.FieldByName("VAZBA").SetAsString(parent.FieldByName("ID").AsString());
    // A table without a counter of its own, as in NovyRadekPoskozeni, gets no ID. The row is
    // posted at once and put back into edit, so the caller can go on filling it.
    if (counter.empty())
    {
        table.Post();
        table.Edit();
        return;
    }
    // The last argument is null unless ZacniVlastniCislovani has been called.
    PridelID(TB_ID, table, counter, m_vlastniCitace.get());
}

void TOvr98::NovyRadekOddeleni()
{
    NovyRadek(TB_ODD, TB_LHC, "ODDELENI");
}
void TOvr98::NovyRadekDilec()
{
    NovyRadek(TB_DL, TB_ODD, "DILEC");
}
void TOvr98::NovyRadekPorost()
{
    NovyRadek(TB_Porost, TB_DL, "POROST");
}
void TOvr98::NovyRadekSkupiny()
{
    NovyRadek(TB_SK, TB_Porost, "PS");
}
void TOvr98::NovyRadekPorPozn()
{
    NovyRadek(TB_POR_POZN, TB_Porost, "POR_POZN");
}
void TOvr98::NovyRadekPsPozn()
{
    NovyRadek(TB_PS_POZN, TB_SK, "PS_POZN");
}
void TOvr98::NovyRadekEtaze()
{
    NovyRadek(TB_ETAZ, TB_SK, "ETAZ");
}
void TOvr98::NovyRadekDreviny()
{
    NovyRadek(TB_DR, TB_ETAZ, "DREVINA");
}
// The row goes in through the cursor that is not limited by kind, because N_Druh_Vykonu is not set
// here. The caller has to fill it in before the row can appear in one of the four views.
void TOvr98::NovyRadekNavrhu()
{
    NovyRadek(Tb_navrh1, TB_ETAZ, "NAVRH");
}
void TOvr98::NovyRadekPrekryvu()
{
    NovyRadek(TB_PREKRYV1, TB_Porost, "PREKRYV");
}
void TOvr98::NovyRadekPoskozeni()
{
    NovyRadek(Tb_Poskoz, TB_DR, "");
}
void TOvr98::NovyRadekJinehoPozemku()
{
    NovyRadek(Tb_jine, TB_Porost, "JINE_POZ");
}
void TOvr98::NovyRadekOstatni()
{
    NovyRadek(Tb_OST, TB_Porost, "OST_POZ");
}
void TOvr98::NovyRadekBezlesi()
{
    NovyRadek(Tb_BZL, TB_Porost, "BEZLESI");
}

// The kind 11 is what the range of TB_NAVRH admits, and it is set together with VAZBA before the
// ID is assigned, so the new row falls inside the view. The counter is the same "NAVRH" that
// NovyRadekTO and NovyRadekNavrhu use, since their rows share one file and their IDs must not
// collide.
void TOvr98::NovyRadekTV()
{
    TB_NAVRH.Insert();
    TB_NAVRH.FieldByName("N_Druh_Vykonu").SetAsInteger(11);
    TB_NAVRH.FieldByName("VAZBA").SetAsString(TB_ETAZ.FieldByName("ID").AsString());
    PridelID(TB_ID, TB_NAVRH, "NAVRH", m_vlastniCitace.get());
}

// Works as NovyRadekTV does, with kind 10 to match the range of TB_TEZOB.
void TOvr98::NovyRadekTO()
{
    TB_TEZOB.Insert();
    TB_TEZOB.FieldByName("N_Druh_Vykonu").SetAsInteger(10);
    TB_TEZOB.FieldByName("VAZBA").SetAsString(TB_ETAZ.FieldByName("ID").AsString());
    PridelID(TB_ID, TB_TEZOB, "NAVRH", m_vlastniCitace.get());
}

void TOvr98::NovyRadekZvlSt()
{
    // The stand-status table may be missing from a set, so it is created and opened when its first
    // row is needed.
    if (!Tb_ZvlSt.Active())
    {
        if (!Tb_ZvlSt.Exists())
            VytvorTabulku(Tb_ZvlSt);
        Tb_ZvlSt.Open();
    }
    NovyRadek(Tb_ZvlSt, TB_Porost, "ZVL_STATUT");
}

// --- Proposal views ---

void TOvr98::NastavRozsahyNavrhu()
{
    // With no storey to show, -1 stands in for the ID. As long as no row has that VAZBA, the views
    // come out empty instead of keeping the rows of the previous storey.
    const bool storey = TB_ETAZ.Active() && !TB_ETAZ.IsEmpty();
    const Value id = storey ? TB_ETAZ.FieldByName("ID").AsValue() : Value(-1LL);
    const std::pair<Table*, std::pair<int, int>> views[] = {
        {&TB_Pror, {12, 12}}, {&TB_TEZOB, {10, 10}}, {&TB_NAVRH, {11, 11}}, {&TB_ZAL, {0, 7}}};
    // For storey 57, TB_ZAL runs from (57, 0, 0) to (57, 7, 900000) and TB_NAVRH from (57, 11, 0)
    // to (57, 11, 900000). A row of kind 11 with an ID above 900000 would therefore not be shown.
    // The storey's ID is copied into the range, and closed views are passed over, so the call has
    // to be repeated after a move to another storey or the opening of a view.
    for (const auto& [view, kinds] : views)
        if (view->Active())
            view->SetRange({id, Value(static_cast<long long>(kinds.first)), Value(0LL)},
                           {id, Value(static_cast<long long>(kinds.second)), Value(900000LL)});
}

namespace {

// Goes through the view from its first row and leaves the cursor on the match, so the caller can
// read or edit that row straight away; without a match the cursor ends past the last row. Padding
// blanks are trimmed from both codes, so "SM " finds "SM". The kind is compared as text.
bool NajdiDrevinuVPohledu(Table& view, std::string_view drZkr, std::string_view druh)
{
    const std::string hledana(platform::Trim(drZkr, " "));
    for (view.First(); !view.Eof(); view.Next())
        if (platform::Trim(view.FieldByName("N_ZKRATKA_DREVINY").AsString(), " ") == hledana &&
            platform::Trim(view.FieldByName("N_DRUH_VYKONU").AsString(), " ") == druh)
            return true;
    return false;
}

} // namespace

// Sees the rows that TB_NAVRH currently shows, so its range has to be set for the wanted storey
// beforehand.
bool TOvr98::NajdiTVDreviny(std::string_view drZkr)
{
    return NajdiDrevinuVPohledu(TB_NAVRH, drZkr, "11");
}
bool TOvr98::NajdiTODreviny(std::string_view drZkr)
{
    return NajdiDrevinuVPohledu(TB_TEZOB, drZkr, "10");
}

void TOvr98::VymazZaznamy(Table& dataSet)
{
    if (!dataSet.Active())
        dataSet.Open();
    // A row still being edited is posted first, so that no unfinished edit is in the way of the
    // deleting.
    UlozPokudEdituje(dataSet);
    // Rows are deleted one at a time because the cursor may show just a part of its file.
    // EmptyTable would clear the whole file, including the proposals of other storeys.
    while (!dataSet.IsEmpty())
    {
        dataSet.Last();
        dataSet.Delete();
    }
}

// With TB_NAVRH open, refreshing the ranges first confines the deletion to kind 11 of the current
// storey.
void TOvr98::VymazTV()
{
    if (rozsahy)
        rozsahy();
    VymazZaznamy(TB_NAVRH);
}

void TOvr98::VymazPRO()
{
    if (rozsahy)
        rozsahy();
    VymazZaznamy(TB_Pror);
}

// The same course as VymazTV for the rows of kind 10.
void TOvr98::VymazTO()
{
    if (rozsahy)
        rozsahy();
    VymazZaznamy(TB_TEZOB);
}

void TOvr98::VymazZdroj(bool sDotazem)
{
    TB_ODD.Open();
    const int pocet = TB_ODD.RecordCount();
    TB_ODD.First();
    // A set whose single compartment has number 0 counts as blank and is erased without a
    // question. The count is tested first, so the field is not read when there is no row.
    const bool jenNulte = pocet == 1 && TB_ODD.FieldByName("ODD").AsInteger() == 0;
    if (sDotazem && pocet >= 1 && !jenNulte)
    {
        forest::TdotazF1 dotaz;
        dotaz.caption = "Dotaz na úplné vymazání zdroje";
        dotaz.label1 = m_adresarDat;
        dotaz.label2 = "Data obsahují " + std::to_string(pocet) + " různých oddělení.";
        dotaz.label3 = "Vymazat všechna data ze zdroje ?";
        dotaz.butAnoVsemVisible = true;
        dotaz.butAnoVsemCaption = "ukončit";
        const forest::TlacitkoDotazu odpoved = dotaz.ShowModal();
        // The third button, captioned "ukončit", asks the program to end. Terminate comes back to
        // the caller, so the return is needed to keep the data from being erased.
        if (odpoved == forest::TlacitkoDotazu::AnoVsem)
        {
            platform::App().Terminate();
            return;
        }
        if (odpoved != forest::TlacitkoDotazu::Ano)
            return;
    }
    // Emptying a table needs it closed in all its cursors, including the other four on NAVRH.DB.
    ZavriDatoveTabulky();
    // NAVRH.DB is emptied once, through TB_NAVRH. TB_ID is not in the list, so this step leaves
    // the ID counters as they are, and the PHS tables and code lists are not touched either.
    for (Table* table : {&TB_SK, &TB_ETAZ, &TB_DR, &TB_NAVRH, &Tb_Poskoz, &TB_LHC, &TB_ODD, &TB_DL, &TB_Porost,
                         &TB_POR_POZN, &TB_PS_POZN, &TB_PREKRYV1})
        table->EmptyTable();
    try
    {
        Tb_ZvlSt.EmptyTable();
    }
    catch (const DbError&)
    {
        // The stand-status table may be missing; the upgrade below creates it.
    }
    for (Table* table : {&Tb_BZL, &Tb_jine, &Tb_OST})
        table->EmptyTable();
    AktualizujTabulky();
}

} // namespace forest_sources
