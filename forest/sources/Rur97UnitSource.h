#pragma once

#include "forest/model/ForestDataSources.h"
#include "forest/sources/TOvr.h"

#include <string>
#include <vector>

class TLesniCelek;

namespace forest_sources {

/**
 * A forest unit read from an older Rur97 table set: the Rur97 data module over the set named by zoz.ini, the
 * unit's code lists bound to its code tables and the compartments built one at a time along `ODDELENI`. Nothing
 * of the set is written.
 */
class Rur97Source : public forest::UnitSource
{
public:
    /// Creates the data module and opens the set (an error of the table layer propagates).
    Rur97Source(TLesniCelek& unit, UmisteniProgramu umisteni = UmisteniProgramu::Vychozi());

    void NactiHlavicku(TLHC& header) override;
    std::vector<std::string> SeznamOddeleni(TLHC& header) override;
    void NaPrvniOddeleni() override;
    /// The compartment of the current `ODDELENI` row, which moves on; null at the end of the table.
    TOddeleni* NactiOddeleni() override;
    bool JeKonec() override;
    std::string AdresarDat() override { return m_modul.AdresarDat(); }
    std::string AdresarPHS() override { return m_modul.AdresarPHS(); }

    TOvr& Modul() { return m_modul; }

private:
    TLesniCelek& m_unit;
    TOvr m_modul;
};

} // namespace forest_sources
