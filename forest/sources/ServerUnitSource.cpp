/*
 * Reads a forest unit from the server database over the connection that the list window owns.
 * Priprav comes first: it shows the window and stores the picked code and variant, which the later
 * queries use. NaPrvniOddeleni then opens the query of stands, and NactiOddeleni is called until
 * JeKonec answers true. Without a connection the reading methods return empty results or do
 * nothing.
 */
#include "forest/sources/ServerUnitSource.h"

#include "forest/model/OwnerRecords.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/ServerLoader.h"
#include "kernel/PublishedProperties.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <utility>

namespace forest_sources {

namespace {

VyrobceSeznamuLHC& Vyrobce()
{
    // Created on first use, so a maker can be installed even while other static objects are still
    // being built.
    static VyrobceSeznamuLHC vyrobce;
    return vyrobce;
}

} // namespace

VyrobceSeznamuLHC InstallSeznamLHC(VyrobceSeznamuLHC vyrobce)
{
    return std::exchange(Vyrobce(), std::move(vyrobce));
}

bool ServerSource::Priprav(TLHC& header)
{
    // Cleared before anything can fail, so after a cancelled or failed choice VybralCelek answers
    // false and does not report the previous unit.
    m_kod.clear();
    m_varianta.clear();
    if (!m_okno)
    {
        if (!Vyrobce())
        {
            platform::Notify().ShowInformation("Databáze LHC nebude otevřena.");
            return false;
        }
        m_okno = Vyrobce()();
    }
    m_okno->UkazModalne();
    const auto vybrany = m_okno->VybranyLHC();
    // The tests run from left to right: with nothing picked, no login is tried. The code and
    // variant are stored only once a connection is there.
    if (!vybrany || !m_okno->OtevriDatabazi() || !Spojeni())
        return false;
    m_kod = vybrany->first;
    m_varianta = vybrany->second;
    // Drops the query of the unit read before, so JeKonec is true until NaPrvniOddeleni runs for
    // the new one.
    m_porosty.reset();
    SetPropStringByName(&header, "LHC_KOD", m_kod);
    SetPropStringByName(&header, "LHC_KOD_ID", m_varianta);
    return true;
}

platform::db::PgConnection* ServerSource::Spojeni()
{
    return m_okno ? m_okno->Spojeni() : nullptr;
}

void ServerSource::NactiHlavicku(TLHC& header)
{
    platform::db::PgConnection* db = Spojeni();
    if (!db)
        return;
    // A missing unit is only reported; the owners below are still asked for.
    if (!NactiLHC_DtbLHP(header, *db, m_kod, m_varianta))
        platform::Notify().ShowInformation("LHC " + m_kod + " / " + m_varianta + " v databázi není.");
    // The stands name their owners by code; the names are the server's, the unit has no code list of owners.
    if (m_celek)
        NactiMajetky_DtbLHP(
            [this]() -> TmajetkyMN* {
                TCiselMevra* sady = m_celek->GetCiselMevra();
                return sady ? sady->GetMajetky() : nullptr;
            },
            *db, m_kod, m_varianta);
}

std::vector<std::string> ServerSource::NecitelnaOddeleni()
{
    platform::db::PgConnection* db = Spojeni();
    return db ? NecitelnaOddeleni_DtbLHP(*db, m_kod, m_varianta) : std::vector<std::string>{};
}

std::vector<std::string> ServerSource::SeznamOddeleni(TLHC&)
{
    platform::db::PgConnection* db = Spojeni();
    return db ? SeznamOddeleniDtbLHP(*db, m_kod, m_varianta) : std::vector<std::string>{};
}

// Can be called again to start over. The old result goes first, so without a connection the source
// stands at its end.
void ServerSource::NaPrvniOddeleni()
{
    m_porosty.reset();
    if (platform::db::PgConnection* db = Spojeni())
        m_porosty = DotazPorostu(*db, m_kod, m_varianta);
}

TOddeleni* ServerSource::NactiOddeleni()
{
    platform::db::PgConnection* db = Spojeni();
    // JeKonec also covers a query that was never opened, which makes the dereference of
    // `m_porosty` below valid.
    if (!db || JeKonec())
        return nullptr;
    // Not null here, because Spojeni gives a connection only through an existing window.
    SeznamLHCServeru* okno = m_okno.get();
    return NactiOddeleni_DtbLHP(*db, *m_porosty, [okno](const std::string& text) { okno->UkazText(text); }, m_kod,
                                m_varianta);
}

bool ServerSource::JeKonec()
{
    return !m_porosty || m_porosty->Eof();
}

} // namespace forest_sources
