#pragma once

#include "forest/model/ForestDataSources.h"
#include "forest/sources/TOvr98.h"

#include <string>
#include <vector>

class TLesniCelek;

namespace forest_sources {

/**
 * A forest unit read from a Rur98 table set: its own data module, opened on the set that zoz.ini names when the
 * source is made (the folder the unit's source determination found last), the header from the first `LHC` row and
 * the compartments in the order of `ODDELENI`. A tool that writes into another set makes a module of its own for
 * it: one module always stays on one set.
 */
class ZdrojRur98 : public forest::ZdrojCelku
{
public:
    ZdrojRur98(TLesniCelek& unit, UmisteniProgramu where);

    void NactiHlavicku(TLHC& header) override;
    std::vector<std::string> SeznamOddeleni(TLHC& header) override;
    void NaPrvniOddeleni() override;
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
