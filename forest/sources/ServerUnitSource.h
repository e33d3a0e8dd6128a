#pragma once

#include "forest/model/ForestDataSources.h"
#include "platform/db/PgConnection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TLesniCelek;

namespace forest_sources {

/**
 * What a forest unit of the server database needs of the window "Seznam LHC": it logs in, lists the units and lets
 * the user pick one. The window lives in the program's window layer, which installs its maker at start.
 */
class SeznamLHCServeru
{
public:
    virtual ~SeznamLHCServeru() = default;

    /// Shows the window modally: it logs in and lists the units; the user picks one and closes it.
    virtual void UkazModalne() = 0;
    /// Logs in when not yet connected and opens the list; false when the database stays unconnected.
    virtual bool OtevriDatabazi() = 0;
    /// The code and variant of the list's current row; none when the list is empty or closed.
    virtual std::optional<std::pair<std::string, std::string>> VybranyLHC() = 0;
    /// The connection of the window (null while not connected), on which the unit is read.
    virtual platform::db::PgConnection* Spojeni() = 0;
    /// The window's progress line.
    virtual void UkazText(const std::string& text) = 0;
};

using VyrobceSeznamuLHC = std::function<std::unique_ptr<SeznamLHCServeru>()>;

/// Installs the maker of the list window and returns the previous one (empty: no window, the source reads
/// nothing).
VyrobceSeznamuLHC InstallSeznamLHC(VyrobceSeznamuLHC vyrobce);

/**
 * A forest unit read from the forest-plan server database: the list window lets the user pick the unit, then the
 * header and the compartments, one at a time in the order of their numbers, are read through the window's
 * connection.
 */
class ServerSource : public forest::UnitSource
{
public:
    ServerSource() = default;
    /// A source of that unit, which also takes the server's owners into its code sets.
    explicit ServerSource(TLesniCelek& celek) : m_celek(&celek) {}

    /// Shows the list window (once made, it is kept with the source) and takes the unit the user left current.
    bool Priprav(TLHC& header) override;
    void NactiHlavicku(TLHC& header) override;
    std::vector<std::string> SeznamOddeleni(TLHC& header) override;
    void NaPrvniOddeleni() override;
    TOddeleni* NactiOddeleni() override;
    bool JeKonec() override;
    std::vector<std::string> NecitelnaOddeleni() override;

    SeznamLHCServeru* Okno() { return m_okno.get(); }
    /// Whether the user picked a unit in the list and it was opened there: a cancelled login or an empty list
    /// leaves nothing to read.
    bool VybralCelek() const { return !m_kod.empty(); }

private:
    platform::db::PgConnection* Spojeni();

    TLesniCelek* m_celek = nullptr;
    std::unique_ptr<SeznamLHCServeru> m_okno;
    std::string m_kod;
    std::string m_varianta;
    std::optional<platform::db::PgResult> m_porosty;
};

} // namespace forest_sources
