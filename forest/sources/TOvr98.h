#pragma once

#include "forest/codelists/TKSekvenFind.h"
#include "platform/db/FieldDef.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace forest_sources {

class TableSetSaving;
class VlastniCitace;

/// Where the module looks for its settings and its code lists.
struct UmisteniProgramu
{
    /// The folder of zoz.ini: the per-user configuration folder, where the forest unit writes it.
    std::string adresarNastaveni;
    /// The program's folder, which holds the read-only code-list folder CISELNIK.
    std::string adresarProgramu;

    /// The per-user configuration folder and the program's folder under the root directory, whose code lists the
    /// forest unit reads too.
    static UmisteniProgramu Vychozi();
};

/**
 * The data module of a Rur98 table set: one session with the set's password, a table for every data table and
 * code table of the set, the master-to-detail links between them, the handlers that keep them consistent while
 * rows are added, and the row operations of the loader and saver. FormCreate opens the set (and brings its table
 * structures up to date); the forest unit owns the module and frees it with itself.
 *
 * The folders: the data folder is named by zoz.ini ([DATABASE] DATA, a "PATH=" line), PHS lies beside it, and the
 * code lists are in CISELNIK of the program folder. The working directory is never changed.
 */
class TOvr98
{
    // First, so that the tables are made after it and freed before it.
    UmisteniProgramu m_umisteni;
    platform::db::Session m_session;

public:
    explicit TOvr98(UmisteniProgramu umisteni = UmisteniProgramu::Vychozi());
    ~TOvr98();
    TOvr98(const TOvr98&) = delete;
    TOvr98& operator=(const TOvr98&) = delete;

    /**
     * Opens the set: reads zoz.ini and phs.ini, loads the set's MZD table, opens the code tables (creating the
     * missing organisation-level and per-stand tables) and the data tables, brings them up to date and makes the
     * search components. An error of the table layer that no step guards ends it there; what was opened stays.
     */
    void FormCreate();
    /// Closes the code lists and the data tables.
    void FormDestroy();

    /// Set before FormCreate when another program holds the set: an interrupted save is not finished or undone then,
    /// since it may be that program's save running.
    bool JenProCteni = false;

    // Settings of the set.
    bool StaryFormatEtazi = false;
    int ZpusobVyplneniMZD = 2;
    bool PolozkyZonace = false;
    bool PolozkyVyberu = false;
    bool PolozkyLokalit = false;
    bool PolozkaTypManag = false;
    /// The range hook: restricts the proposal views to the current storey (NastavRozsahyNavrhu after FormCreate).
    std::function<void()> rozsahy;

    std::string AdresarDat() const { return m_adresarDat; }
    std::string AdresarPHS() const { return m_adresarPHS; }
    std::string AdresarCiselniku() const { return m_adresarCiselniku; }

    platform::db::Session& GetSession() { return m_session; }

    /// The tables of the data folder, parents before their details (the proposal views share NAVRH), with the
    /// counter table last.
    std::vector<platform::db::Table*> DatoveTabulky();
    /// The plan code tables of PHS that saving a unit's code sets writes.
    std::vector<platform::db::Table*> UkladaneTabulkyPHS();
    /// While a save writes into copies of the set's tables: new rows are numbered from counters kept in memory
    /// (the copy's counter table is seen by no other program, so it is neither locked nor read for each row).
    void ZacniVlastniCislovani();
    /// Ends that: with `zapsat` the counters are first written into the copy's counter table.
    void UkonciVlastniCislovani(bool zapsat);
    bool VlastniCislovani() const { return m_vlastniCitace != nullptr; }
    /// The save writing into copies of the set's tables now; null outside one. A compartment that cannot be
    /// written marks it failed, so the set keeps its previous unit rather than getting part of the new one.
    TableSetSaving* Ukladani = nullptr;

    // Data tables.
    platform::db::Table TB_LHC{m_session};
    platform::db::Table TB_ODD{m_session};
    platform::db::Table TB_DL{m_session};
    platform::db::Table TB_Porost{m_session};
    platform::db::Table TB_POR_POZN{m_session};
    platform::db::Table TB_PREKRYV1{m_session};
    platform::db::Table Tb_ZvlSt{m_session};
    platform::db::Table Tb_BZL{m_session};
    platform::db::Table Tb_jine{m_session};
    platform::db::Table Tb_OST{m_session};
    platform::db::Table TB_SK{m_session};
    platform::db::Table TB_PS_POZN{m_session};
    platform::db::Table TB_ETAZ{m_session};
    platform::db::Table TB_DR{m_session};
    platform::db::Table Tb_Poskoz{m_session};
    platform::db::Table TB_Pror{m_session};
    platform::db::Table TB_TEZOB{m_session};
    platform::db::Table TB_NAVRH{m_session};
    platform::db::Table TB_ZAL{m_session};
    platform::db::Table Tb_navrh1{m_session};
    platform::db::Table TB_ID{m_session};
    // Code tables of the PHS folder.
    platform::db::Table TB_HS{m_session};
    platform::db::Table TB_OLH{m_session};
    platform::db::Table TB_Majetky{m_session};
    platform::db::Table TB_KATAStry{m_session};
    platform::db::Table TB_OrgUr1{m_session};
    platform::db::Table TB_OrgUr2{m_session};
    platform::db::Table Tb_OrgUr3{m_session};
    platform::db::Table TB_MEL_DREV{m_session};
    platform::db::Table TB_porKTG1{m_session};
    platform::db::Table Tb_porZvlSt{m_session};
    platform::db::Table Tb_probir{m_session};
    platform::db::Table Tb_cisSchu{m_session};
    platform::db::Table Tb_PorPO{m_session};
    platform::db::Table Tb_PorPP{m_session};
    platform::db::Table Tb_PorPR{m_session};
    platform::db::Table Tb_PorNPP{m_session};
    platform::db::Table Tb_PorNPR{m_session};
    platform::db::Table Tb_PorSCHU{m_session};
    platform::db::Table Tb_PorEVL{m_session};
    platform::db::Table Tb_PorNP{m_session};
    platform::db::Table Tb_PorCHKO{m_session};
    platform::db::Table TB_PorKtg{m_session};
    platform::db::Table Tb_PorZvl{m_session};
    platform::db::Table Tb_ParkRSH{m_session};
    /// A general code list of CISELNIK by its name ("CIS_TETY", "ZVL_STAT", "KU", "KU_2" for the second one ...).
    platform::db::Table& Ciselnik(std::string_view name);
    /// The names of the general code lists, in the order the module opens them.
    static const std::vector<std::string>& JmenaCiselniku();

    /// The thirteen sequential searches, made by FormCreate.
    struct Hledani
    {
        TKSekvenFind tvDreviny, toDreviny, drevina, oddeleni, dilec, porost, skupina, bezlesi, ostatni, jiny, kategorie,
            zvlSt, poskozeni;
    };
    /// Null until FormCreate has made them.
    Hledani* GetHledani() { return m_hledani.get(); }

    // Row operations: a new row under the current row of the parent table, numbered, posted and left in edit
    // mode for the caller to fill and post (numbered from own counters, it is left being inserted instead and
    // posted once, by the caller).
    void NovyRadekOddeleni();
    void NovyRadekDilec();
    void NovyRadekPorost();
    void NovyRadekSkupiny();
    void NovyRadekPorPozn();
    void NovyRadekPsPozn();
    void NovyRadekEtaze();
    void NovyRadekDreviny();
    void NovyRadekNavrhu();
    void NovyRadekTV();
    void NovyRadekTO();
    void NovyRadekPrekryvu();
    void NovyRadekZvlSt();
    void NovyRadekPoskozeni();
    void NovyRadekJinehoPozemku();
    void NovyRadekOstatni();
    void NovyRadekBezlesi();

    void NastavRozsahyNavrhu();
    /// Opens an organisation-level table; only a missing one is created (KOD, POPIS) and offered for entry under
    /// `label`; one that exists but does not open raises the table layer's error and is kept.
    static void OtevriOrganizacniUroven(platform::db::Table& table, const std::string& label);
    /// The thinning (felling) row of a tree code in the current storey's view; true when it is current.
    bool NajdiTVDreviny(std::string_view drZkr);
    bool NajdiTODreviny(std::string_view drZkr);
    void VymazTV();
    void VymazPRO();
    void VymazTO();
    /// Deletes every row the data set shows (in its range or master link), from the last one back.
    static void VymazZaznamy(platform::db::Table& dataSet);
    void ZavriDatoveTabulky();
    void ZavriCiselniky();
    /**
     * Empties the data tables (the counter table keeps its numbers). With `sDotazem` a set holding more than one
     * compartment, or one not numbered 0, is emptied only after "Ano"; "ukončit" asks the program to end.
     */
    void VymazZdroj(bool sDotazem);

    // Structure upgrades.
    void AktualizujTabulky();
    void DoplnKolonkyTBH();
    void DoplnKolonkyOchrany();
    void DoplnProcHS();

    // Event handlers, public so that the saver can detach them and attach them again.
    void PripojUdalosti();
    void PoVlozeniTV(platform::db::Table& table);
    void PoVlozeniTO(platform::db::Table& table);
    void PredVlozenimNavrhu(platform::db::Table& table);
    void PredVlozenimDreviny(platform::db::Table& table);
    void PoUlozeniDreviny(platform::db::Table& table);
    void PredUlozenimPoskozeni(platform::db::Table& table);
    void PredUlozenimZalesneni(platform::db::Table& table);

private:
    void NovyRadek(platform::db::Table& table, platform::db::Table& parent, std::string_view counter);
    void PropojTabulky();
    void OtevriCiselniky();
    /// Opens a table created when its file is missing; a table that exists but cannot be opened is reported.
    void OtevriNeboVytvor(platform::db::Table& table);
    /// Creates a missing table with its primary index "ccc"; a failure is shown and leaves the table closed.
    void VytvorTabulku(platform::db::Table& table);
    /// Adds the fields of `fields` the table lacks, on a copy of the table that replaces it when done.
    void DoplnPresKopii(platform::db::Table& table, const std::vector<platform::db::FieldDef>& fields);
    /// Adds the fields the table lacks in place.
    static void DoplnPrimo(platform::db::Table& table, const std::vector<platform::db::FieldDef>& fields);
    void DoplnPrimoNeboPresKopii(platform::db::Table& table, const std::vector<platform::db::FieldDef>& fields);
    /// Widens a text field of the table to 70 characters on a copy; any failure opens the table unchanged.
    void RozsirNa70(platform::db::Table& table, std::string_view field);
    bool AktualizujEtaz();
    void AktualizujNeporostni(platform::db::Table& table, std::string_view vyuziti);
    void ObnovJinePozemky();
    void NaplnStrVrsNaKopii(const std::string& copyPath);
    void CislujNavrh(platform::db::Table& table);
    /// Adds columns to the copy of a table made in the per-user data folder.
    void PridejNaKopii(const std::string& copyPath, const std::vector<platform::db::FieldDef>& fields);

    std::string m_radekDat;
    std::string m_adresarDat;
    std::string m_adresarPHS;
    std::string m_adresarCiselniku;
    std::map<std::string, std::unique_ptr<platform::db::Table>, std::less<>> m_ciselniky;
    std::unique_ptr<Hledani> m_hledani;
    std::unique_ptr<VlastniCitace> m_vlastniCitace;
    bool m_cislujeNavrh = false;
};

} // namespace forest_sources
