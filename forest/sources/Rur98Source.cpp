/*
 * Serves a unit from a data module of its own, whose table cursors are the only reading position.
 * NaPrvniOddeleni sets the compartment cursor, and NactiOddeleni and JeKonec then work from
 * wherever it stands.
 */
#include "forest/sources/Rur98Source.h"

#include "forest/model/TLesniCelek.h"
#include "forest/sources/Rur98CodeLists.h"
#include "forest/sources/Rur98Loader.h"

namespace forest_sources {

ZdrojRur98::ZdrojRur98(TLesniCelek& unit, UmisteniProgramu where) : m_unit(unit), m_modul(std::move(where))
{
    m_modul.FormCreate();
}

void ZdrojRur98::NactiHlavicku(TLHC& header)
{
    // An empty table leaves the header untouched, but the code lists are bound all the same.
    m_modul.TB_LHC.First();
    if (!m_modul.TB_LHC.Eof())
        NactiLHC_DB98(header, m_modul);
    if (tciselnik* codeLists = m_unit.GetCiselnik())
        NastavCiselnik_DB98(*codeLists, m_modul);
}

std::vector<std::string> ZdrojRur98::SeznamOddeleni(TLHC&)
{
    std::vector<std::string> numbers;
    platform::db::Table& compartments = m_modul.TB_ODD;
    const platform::db::Bookmark position = compartments.GetBookmark();
    for (compartments.First(); !compartments.Eof(); compartments.Next())
        numbers.push_back(compartments.FieldByName("ODD").AsString());
    // Listing runs the shared cursor to the end, so it is put back for NactiOddeleni.
    if (compartments.BookmarkValid(position))
        compartments.GotoBookmark(position);
    return numbers;
}

void ZdrojRur98::NaPrvniOddeleni()
{
    m_modul.TB_ODD.First();
}

TOddeleni* ZdrojRur98::NactiOddeleni()
{
    if (m_modul.TB_ODD.Eof())
        return nullptr;
    // Nothing here steps the table; the loader has to move it on, or a reading loop would not end.
    return NactiOddeleni_DB98(m_modul);
}

bool ZdrojRur98::JeKonec()
{
    return m_modul.TB_ODD.Eof();
}

} // namespace forest_sources
