/*
 * Serves a forest unit from a Rur97 table set, with the cursor of the compartment table as the
 * only reading position. The header step binds the code lists before it fills the header, and
 * compartments then come one per call until the table ends. Listing the designations puts the
 * cursor back, so it may happen in between.
 */
#include "forest/sources/Rur97UnitSource.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/Rur97Loader.h"

namespace forest_sources {

Rur97Source::Rur97Source(TLesniCelek& unit, UmisteniProgramu umisteni) : m_unit(unit), m_modul(std::move(umisteni))
{
    m_modul.FormCreate();
}

void Rur97Source::NactiHlavicku(TLHC& header)
{
    if (tciselnik* ciselnik = m_unit.GetCiselnik())
        NastavCiselnik_db(*ciselnik, m_modul);
    if (!m_modul.Tb_LHC.Active())
        return;
    m_modul.Tb_LHC.First();
    if (!m_modul.Tb_LHC.Eof())
        NactiLHC_db(header, m_modul);
}

std::vector<std::string> Rur97Source::SeznamOddeleni(TLHC&)
{
    std::vector<std::string> seznam;
    platform::db::Table& odd = m_modul.TB_ODD;
    if (!odd.Active())
        return seznam;
    // The loop below runs the shared cursor to the end; without this bookmark the next
    // NactiOddeleni would find no compartment.
    const platform::db::Bookmark zde = odd.GetBookmark();
    for (odd.First(); !odd.Eof(); odd.Next())
        seznam.push_back(odd.FieldByName("ODD").AsString());
    if (odd.BookmarkValid(zde))
        odd.GotoBookmark(zde);
    else
        odd.First();
    return seznam;
}

void Rur97Source::NaPrvniOddeleni()
{
    if (m_modul.TB_ODD.Active())
        m_modul.TB_ODD.First();
}

TOddeleni* Rur97Source::NactiOddeleni()
{
    if (JeKonec())
        return nullptr;
    // The loader leaves the row where it is, so the table moves on only after the compartment is
    // built.
    TOddeleni* oddeleni = NactiOddeleni_db(m_modul, m_unit.GetPrvekPrubehu());
    m_modul.TB_ODD.Next();
    return oddeleni;
}

bool Rur97Source::JeKonec()
{
    return !m_modul.TB_ODD.Active() || m_modul.TB_ODD.Eof();
}

} // namespace forest_sources
