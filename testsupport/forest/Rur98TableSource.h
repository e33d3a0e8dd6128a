#pragma once

#include "forest/model/ForestDataSources.h"
#include "forest/sources/TOvr98.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TLesniCelek;

namespace testsupport {

/**
 * A forest unit's source over a Rur98 table set, for tests and benchmarks that load a built set into a
 * `TLesniCelek`: the set's data module opens the set, the header comes with the plan's code tables (management
 * sets, organisation levels, SCHU codes, MZD rules) read into the unit's code sets, then the compartments follow
 * in table order.
 */
class Rur98TableSource : public forest::UnitSource
{
public:
    Rur98TableSource(TLesniCelek& unit, forest_sources::UmisteniProgramu where);

    void NactiHlavicku(TLHC& header) override;
    std::vector<std::string> SeznamOddeleni(TLHC& header) override;
    void NaPrvniOddeleni() override;
    TOddeleni* NactiOddeleni() override;
    bool JeKonec() override;
    std::string AdresarDat() override { return m_module->AdresarDat(); }
    std::string AdresarPHS() override { return m_module->AdresarPHS(); }

private:
    TLesniCelek& m_unit;
    std::unique_ptr<forest_sources::TOvr98> m_module;
};

/// Data-source services that give every forest unit loaded from a Rur98 set a `Rur98TableSource` on one set.
class Rur98TableServices : public forest::DataSourceServices
{
public:
    explicit Rur98TableServices(forest_sources::UmisteniProgramu where) : m_where(std::move(where)) {}

    std::unique_ptr<forest::UnitSource> VytvorZdroj(TLesniCelek& unit, std::uint8_t kind) override;

private:
    forest_sources::UmisteniProgramu m_where;
};

} // namespace testsupport
