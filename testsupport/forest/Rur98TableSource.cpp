/*
 * Feeds a forest unit from a Rur98 set through one data module, which the constructor opens with
 * FormCreate before any other method may use it. The methods share the cursor of the compartment
 * table: its end is what JeKonec reports and what makes NactiOddeleni return null. The services
 * create this source for kRur98 and leave other kinds to the base class.
 */
#include "testsupport/forest/Rur98TableSource.h"

#include "forest/model/TLesniCelek.h"
#include "forest/sources/Rur98CodeLists.h"
#include "forest/sources/Rur98Loader.h"

#include <utility>

namespace testsupport {

Rur98TableSource::Rur98TableSource(TLesniCelek& unit, forest_sources::UmisteniProgramu where)
    : m_unit(unit), m_module(std::make_unique<forest_sources::TOvr98>(std::move(where)))
{
    m_module->FormCreate();
}

void Rur98TableSource::NactiHlavicku(TLHC& header)
{
    m_module->TB_LHC.First();
    forest_sources::NactiLHC_DB98(header, *m_module);
    forest_sources::NactiCiselMevra_DB98(*m_unit.GetCiselMevra(), *m_module);
}

std::vector<std::string> Rur98TableSource::SeznamOddeleni(TLHC&)
{
    std::vector<std::string> numbers;
    for (m_module->TB_ODD.First(); !m_module->TB_ODD.Eof(); m_module->TB_ODD.Next())
        numbers.push_back(m_module->TB_ODD.FieldByName("ODD").AsString());
    // The walk leaves the cursor at the end, where NactiOddeleni would return null, so it is put
    // back on the first compartment.
    m_module->TB_ODD.First();
    return numbers;
}

void Rur98TableSource::NaPrvniOddeleni()
{
    m_module->TB_ODD.First();
}

TOddeleni* Rur98TableSource::NactiOddeleni()
{
    return JeKonec() ? nullptr : forest_sources::NactiOddeleni_DB98(*m_module);
}

bool Rur98TableSource::JeKonec()
{
    return m_module->TB_ODD.Eof();
}

std::unique_ptr<forest::UnitSource> Rur98TableServices::VytvorZdroj(TLesniCelek& unit, std::uint8_t kind)
{
    if (kind != TLesniCelek::kRur98)
        return DataSourceServices::VytvorZdroj(unit, kind);
    return std::make_unique<Rur98TableSource>(unit, m_where);
}

} // namespace testsupport
