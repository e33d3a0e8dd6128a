#pragma once

#include "forest/codelists/TKSekvenFind.h"
#include "forest/sources/TOvr98.h"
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

/**
 * The data module of an older Rur97 table set, which the system only reads. It has the tables the Rur97 reader
 * takes a unit from, linked master to detail like the Rur98 module's; other land and other areas hang on the
 * compartment, not on the stand. The data folder is named by zoz.ini ([DATABASE] DATA) and confirmed by the user
 * unless [DATABASE] MANAGER is "NE"; PHS lies beside it and the code lists are in CISELNIK of the program folder.
 * Every data table must hold its declared columns; the three land tables of old sets get their use column added
 * in a copy in the per-user configuration folder ("Rur97" there, a folder per set), which is then read in their
 * place: the set's own folder is never written.
 */
class TOvr
{
    UmisteniProgramu m_umisteni;
    platform::db::Session m_session;

public:
    explicit TOvr(UmisteniProgramu umisteni = UmisteniProgramu::Vychozi());
    ~TOvr();
    TOvr(const TOvr&) = delete;
    TOvr& operator=(const TOvr&) = delete;

    /**
     * Opens the set. A cancelled folder question shows "Neuspěšné otevření souboru s údaji." and raises the table
     * layer's error without writing zoz.ini or opening a table; a table without one of its declared columns raises
     * an error naming the table and the column.
     */
    void FormCreate();
    void FormDestroy();

    std::string AdresarDat() const { return m_adresarDat; }
    std::string AdresarPHS() const { return m_adresarPHS; }
    std::string AdresarCiselniku() const { return m_adresarCiselniku; }

    /// Restricts the cleaning, felling, thinning and afforestation views to the current storey.
    void NastavRozsahyNavrhu();
    std::function<void()> rozsahy;

    // Data tables.
    platform::db::Table Tb_LHC{m_session};
    platform::db::Table TB_ODD{m_session};
    platform::db::Table TB_DL{m_session};
    platform::db::Table TB_Porost{m_session};
    platform::db::Table TB_POR_POZN{m_session};
    platform::db::Table TB_PREKRYV{m_session};
    platform::db::Table Tb_BZL{m_session};
    platform::db::Table Tb_jine{m_session};
    platform::db::Table Tb_ost{m_session};
    platform::db::Table TB_SK{m_session};
    platform::db::Table TB_PS_POZN{m_session};
    platform::db::Table TB_ETAZ{m_session};
    platform::db::Table TB_DR{m_session};
    platform::db::Table Tb_Poskoz{m_session};
    platform::db::Table TB_Pror{m_session};
    platform::db::Table TB_TEZOB{m_session};
    platform::db::Table TB_NAVRH{m_session};
    platform::db::Table TB_ZAL{m_session};
    platform::db::Table TB_ID{m_session};
    // Plan code tables of PHS.
    platform::db::Table TB_HS{m_session};
    platform::db::Table TB_OLH{m_session};
    platform::db::Table TB_Majetky{m_session};
    platform::db::Table Tb_katastry{m_session};
    platform::db::Table TB_OrgUr1{m_session};
    platform::db::Table TB_OrgUr2{m_session};
    platform::db::Table TB_MEL_DREV{m_session};
    /// A general code list of CISELNIK by its name ("CIS_NALE", "ZVL_STAT" ...).
    platform::db::Table& Ciselnik(std::string_view name);
    static const std::vector<std::string>& JmenaCiselniku();

    /// The columns every data table must hold, by table file name ("POROST.DB").
    static const std::vector<std::pair<std::string, std::vector<platform::db::FieldDef>>>& DeklarovaneSloupce();

    /// The searches on the tree code of the thinning and the felling view, made by FormCreate.
    TKSekvenFind* HledaniTV() { return m_tv.get(); }
    TKSekvenFind* HledaniTO() { return m_to.get(); }

private:
    void OtevriDatoveTabulky();
    void Otevri(platform::db::Table& table);
    /**
     * Opens a land table that older sets have without some of `sloupce` (their use and category columns). The set
     * is only read, so the table is read from a copy with the missing columns added in AdresarKopii, made when
     * there is none or the original's files changed since it was made (their sizes and times are kept beside the
     * copy); a box names the copy when it is made. `popis` names the table in the box.
     */
    void OtevriSDoplnenim(platform::db::Table& table, const char* popis,
                          const std::vector<platform::db::FieldDef>& sloupce);
    void OtevriCiselniky();
    /// The folder of this set's altered table copies.
    std::string AdresarKopii() const;

    std::string m_adresarDat;
    std::string m_adresarPHS;
    std::string m_adresarCiselniku;
    std::map<std::string, std::unique_ptr<platform::db::Table>, std::less<>> m_ciselniky;
    std::unique_ptr<TKSekvenFind> m_tv;
    std::unique_ptr<TKSekvenFind> m_to;
};

} // namespace forest_sources
