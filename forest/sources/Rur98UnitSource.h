#pragma once

#include "forest/model/ForestDataSources.h"
#include "forest/sources/TOvr98.h"

#include <string>
#include <vector>

class TLesniCelek;

namespace forest_sources {

/**
 * A forest unit read from a Rur98 table set: the unit's data module over the set named by zoz.ini. The header
 * comes from `LHC` with the set's edition switches and MZD fill mode, the unit's code lists are bound to the
 * module's code tables, and the compartments are built one at a time along `ODDELENI`.
 */
class Rur98Source : public forest::UnitSource
{
public:
    /// Creates the data module and opens the set (an error of the table layer propagates).
    Rur98Source(TLesniCelek& unit, UmisteniProgramu umisteni = UmisteniProgramu::Vychozi());

    /// Fills the header from `LHC`, binds the unit's code lists and copies the module's edition switches (zonation,
    /// selection, localities and management type, in the header's order) and MZD fill mode into the header.
    void NactiHlavicku(TLHC& header) override;
    /// `ODD` of every row of `ODDELENI`, as read.
    std::vector<std::string> SeznamOddeleni(TLHC& header) override;
    void NaPrvniOddeleni() override;
    /// The compartment of the current `ODDELENI` row, which moves on; null at the end of the table.
    TOddeleni* NactiOddeleni() override;
    bool JeKonec() override;
    std::string AdresarDat() override { return m_modul.AdresarDat(); }
    std::string AdresarPHS() override { return m_modul.AdresarPHS(); }

    TOvr98& Modul() { return m_modul; }

private:
    TLesniCelek& m_unit;
    TOvr98 m_modul;
};

} // namespace forest_sources
