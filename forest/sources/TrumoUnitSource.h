#pragma once

#include "forest/model/ForestDataSources.h"
#include "forest/sources/TrumoTables.h"

#include <memory>
#include <string>
#include <vector>

class TLesniCelek;

namespace forest_sources {

/**
 * A forest unit read from the Trumo enterprise's tables: the unit's code and enterprise identifier come from its
 * header (asked for when the header has no code), the connection from the alias "Trumo". While the source lives
 * the unit's code sets take the names of owners, forest managers, organisation levels and cadastral territories
 * from the enterprise's code lists.
 */
class TrumoSource : public forest::UnitSource
{
public:
    explicit TrumoSource(TLesniCelek& unit) : m_unit(unit) {}
    ~TrumoSource() override;

    /// Takes the code and identifier and connects; a refused connection shows the server's message and stops.
    bool Priprav(TLHC& header) override;
    void NactiHlavicku(TLHC& header) override;
    std::vector<std::string> SeznamOddeleni(TLHC& header) override;
    void NaPrvniOddeleni() override;
    TOddeleni* NactiOddeleni() override;
    bool JeKonec() override;

    TFOraTrumo* Forma() { return m_forma.get(); }

private:
    TLesniCelek& m_unit;
    std::unique_ptr<TFOraTrumo> m_forma;
    std::string m_kod;
    std::string m_lhcId;
};

} // namespace forest_sources
