/*
 * Feeds a forest unit from an enterprise database, one compartment at a time. Priprav settles the
 * unit's code and identifier and makes the connection that the later calls share; NaPrvniOddeleni
 * then opens the compartment query, NactiOddeleni builds one compartment and moves on, and JeKonec
 * tells when to stop. The connection object also answers name look-ups for the unit's code sets,
 * so Priprav attaches it and the destructor detaches it.
 */
#include "forest/sources/TrumoUnitSource.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PublishedProperties.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace forest_sources {

TrumoSource::~TrumoSource()
{
    // The code sets keep a plain pointer to m_forma, which dies with this object, so it is cleared
    // first. The comparison leaves alone a look-up that was installed by someone else in the
    // meantime.
    if (TCiselMevra* ciselniky = m_unit.GetCiselMevra(); ciselniky && m_forma &&
                                                           ciselniky->GetVnejsiCiselnik() == m_forma.get())
        ciselniky->SetVnejsiCiselnik(nullptr);
}

bool TrumoSource::Priprav(TLHC& header)
{
    m_kod = GetPropStringByName(&header, "LHC_KOD");
    m_lhcId = GetPropStringByName(&header, "LHC_KOD_ID");
    if (m_kod.empty() || m_kod == "0")
    {
        forest::TFdotazZad box;
        box.caption = "Trumo-Oracle";
        box.label1 = "Kód lesního celku (LHC_KOD)";
        box.label3 = "Identifikátor lesního celku v databázi podniku (LHC_ID)";
        box.edit2 = m_lhcId == "0" ? std::string() : m_lhcId;
        if (!box.ShowModal() || box.edit1.empty())
            return false;
        m_kod = box.edit1;
        m_lhcId = box.edit2;
    }
    // A repeated call keeps the connection already made and only refreshes the identifier and the
    // attachment below.
    if (!m_forma)
    {
        try
        {
            m_forma = std::make_unique<TFOraTrumo>();
        }
        catch (const platform::db::SqlError& error)
        {
            platform::Notify().ShowError(kernel::SayError(error));
            return false;
        }
    }
    m_forma->VLHC_ID = m_lhcId;
    if (TCiselMevra* ciselniky = m_unit.GetCiselMevra())
        ciselniky->SetVnejsiCiselnik(m_forma.get());
    return true;
}

void TrumoSource::NactiHlavicku(TLHC& header)
{
    if (m_forma && !NactiLHC_Trumo(header, *m_forma, m_kod, m_lhcId))
        platform::Notify().ShowInformation("LHC " + m_kod + " (LHC_ID " + m_lhcId + ") v databázi podniku není.");
}

std::vector<std::string> TrumoSource::SeznamOddeleni(TLHC& header)
{
    std::vector<std::string> seznam;
    // The unit asks for its list before it loads: the connection is made for it then.
    if (!m_forma && !Priprav(header))
        return seznam;
    platform::db::PgResult odd = m_forma->Spojeni().Query("select ODD from T_ODD where LHC_ID = $1", {m_lhcId});
    for (odd.First(); !odd.Eof(); odd.Next())
        seznam.push_back(odd.AsString("ODD"));
    return seznam;
}

void TrumoSource::NaPrvniOddeleni()
{
    if (m_forma)
        m_forma->OtevriOddeleni(m_lhcId);
}

TOddeleni* TrumoSource::NactiOddeleni()
{
    return m_forma ? NactiOddeleni_Trumo(*m_forma, m_lhcId) : nullptr;
}

bool TrumoSource::JeKonec()
{
    // Before NaPrvniOddeleni has opened the query this answers true, so a reading loop ends at
    // once.
    return !m_forma || !m_forma->Qu_ODD || m_forma->Qu_ODD->Eof();
}

} // namespace forest_sources
