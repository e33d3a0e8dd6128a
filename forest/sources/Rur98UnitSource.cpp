/*
 * Feeds a unit from its Rur98 data module and copies the set's settings into the header. The
 * compartments share one cursor on TB_ODD: NaPrvniOddeleni rewinds it, NactiOddeleni builds from
 * the current row and JeKonec tests it. A compartment table that is not open is treated like an
 * empty one.
 */
#include "forest/sources/Rur98UnitSource.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/Rur98CodeLists.h"
#include "forest/sources/Rur98Loader.h"

namespace forest_sources {

Rur98Source::Rur98Source(TLesniCelek& unit, UmisteniProgramu umisteni) : m_unit(unit), m_modul(std::move(umisteni))
{
    // The read-only flag must be set before FormCreate, because that call opens the set.
    m_modul.JenProCteni = unit.GetSadaJenProCteni();
    m_modul.FormCreate();
}

void Rur98Source::NactiHlavicku(TLHC& header)
{
    if (m_modul.TB_LHC.Active())
        m_modul.TB_LHC.First();
    NactiLHC_DB98(header, m_modul);
    if (tciselnik* ciselnik = m_unit.GetCiselnik())
        NastavCiselnik_DB98(*ciselnik, m_modul);
    // The header's setters are named differently from the module's groups: zonation goes to Park1,
    // localities to Park2 and management type to Park3.
    header.SetVerzeProPark1(m_modul.PolozkyZonace);
    header.SetVerzeProSkolniPodnik(m_modul.PolozkyVyberu);
    header.SetVerzeProPark2(m_modul.PolozkyLokalit);
    header.SetVerzeProPark3(m_modul.PolozkaTypManag);
    switch (m_modul.ZpusobVyplneniMZD)
    {
    case 0:
        header.SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD::Obvykle);
        break;
    case 1:
        header.SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD::Zpusob1);
        break;
    // Mode 2 lands here, and so would any value other than 0 and 1; 2 is also the default when
    // phs.ini has no such key.
    default:
        header.SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD::Zpusob2);
        break;
    }
}

std::vector<std::string> Rur98Source::SeznamOddeleni(TLHC&)
{
    std::vector<std::string> seznam;
    platform::db::Table& odd = m_modul.TB_ODD;
    if (!odd.Active())
        return seznam;
    // The walk leaves the table where it was: the unit reads the compartments from there.
    const platform::db::Bookmark zde = odd.GetBookmark();
    forest::TF_gaugeForm prubeh;
    prubeh.caption = "Načítám  seznam oddělení z taxu98";
    prubeh.SetMaxValue(odd.RecordCount());
    prubeh.Show();
    for (odd.First(); !odd.Eof(); odd.Next())
    {
        seznam.push_back(odd.FieldByName("ODD").AsString());
        // The gauge moves at every tenth row: 37 compartments update it at 10, 20 and 30.
        if (seznam.size() % 10 == 0)
            prubeh.SetProgress(static_cast<int>(seznam.size()));
    }
    prubeh.Close();
    // The walk ended behind the last row. Without a valid bookmark the cursor goes to the first
    // row, since staying there would make JeKonec report the end at once.
    if (odd.BookmarkValid(zde))
        odd.GotoBookmark(zde);
    else
        odd.First();
    return seznam;
}

void Rur98Source::NaPrvniOddeleni()
{
    if (m_modul.TB_ODD.Active())
        m_modul.TB_ODD.First();
}

TOddeleni* Rur98Source::NactiOddeleni()
{
    // This also covers a table that is not open, so the loader is not called without a current
    // row.
    if (JeKonec())
        return nullptr;
    TOddeleni* oddeleni = NactiOddeleni_DB98(m_modul, m_unit.GetCiselnik());
    if (oddeleni)
        forest::NastavTextAObnov("Z taxu 98 načteno oddělení " + std::to_string(oddeleni->GetODD()),
                                 m_unit.GetPrvekPrubehu());
    return oddeleni;
}

bool Rur98Source::JeKonec()
{
    return !m_modul.TB_ODD.Active() || m_modul.TB_ODD.Eof();
}

} // namespace forest_sources
