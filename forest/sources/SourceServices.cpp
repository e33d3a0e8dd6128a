#include "forest/sources/SourceServices.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/TLesniCelek.h"
#include "forest/sources/Lhp160Loader.h"
#include "forest/sources/Zdroje.h"
#include "forest/sources/Rur97UnitSource.h"
#include "forest/sources/Rur98UnitSource.h"
#include "forest/sources/ServerUnitSource.h"
#include "forest/sources/TLHCPrezCele.h"
#include "forest/sources/TrumoUnitSource.h"
#include "forest/sources/ThinningPercentage.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PublishedProperties.h"
#include "platform/Paths.h"

namespace forest_sources {

int SluzbyDatovychZdroju::ProcentoTV(const std::string& zkratka, int zakm, int vek, int zast, int zbytekZast,
                                     int bonitaA, char pismenoLT, bool setritPrimesy)
{
    return ProcentoTVzTabulky(zkratka, zakm, vek, zast, zbytekZast, bonitaA, pismenoLT, setritPrimesy);
}

std::unique_ptr<forest::ZdrojCelku> SluzbyDatovychZdroju::VytvorZdroj(TLesniCelek& unit, std::uint8_t kind)
{
    if (kind == TLesniCelek::kServerLHP)
        return std::make_unique<ZdrojServerLHP>();
    if (kind == TLesniCelek::kOracleTrumo)
        return std::make_unique<ZdrojTrumo>(unit);
    if (kind != TLesniCelek::kRur98 && kind != TLesniCelek::kRur97)
        return forest::SluzbyZdroju::VytvorZdroj(unit, kind);
    UmisteniProgramu where = UmisteniProgramu::Vychozi();
    if (!m_adresarProgramu.empty())
        where.adresarProgramu = m_adresarProgramu;
    if (kind == TLesniCelek::kRur97)
        return std::make_unique<ZdrojRur97>(unit, std::move(where));
    return std::make_unique<ZdrojRur98>(unit, std::move(where));
}

std::unique_ptr<forest::CtenarLHP160> SluzbyDatovychZdroju::VytvorCtenarLHP160()
{
    return std::make_unique<CtenarSouboruLHP160>(AdresarCiselniku());
}

std::string SluzbyDatovychZdroju::AdresarCiselniku()
{
    const std::string program =
        m_adresarProgramu.empty() ? UmisteniProgramu::Vychozi().adresarProgramu : m_adresarProgramu;
    return forest::AdresarCiselniku(program);
}

namespace {

TElement* OtevrenyProjekt()
{
    return GetObjectPropByName(kernel::GetMainTool(), "Project");
}

} // namespace

TElement* SluzbyDatovychZdroju::VytvorPohledNaPorost(TLHC& header)
{
    auto* pohled = kernel::NewElement<TLHCPrezCele>();
    pohled->SetLHC(&header);
    return pohled;
}

std::string SluzbyDatovychZdroju::AdresarProjektu()
{
    TElement* projekt = OtevrenyProjekt();
    return projekt ? platform::ToLinuxPath(GetPropStringByName(projekt, "DataDirectory")) : std::string();
}

std::string SluzbyDatovychZdroju::DruhMapyProjektu()
{
    TElement* projekt = OtevrenyProjekt();
    if (!projekt)
        return {};
    return GetPropStringByName(projekt, "ExternalDataExists") == "True" ? "DUNEL" : "MEVRA";
}

} // namespace forest_sources

namespace forest_sources {

std::string SluzbyDatovychZdroju::VyberAdresar(bool novyAdresar, const std::string& start, const std::string& titulek,
                                               int rozvrzeni, bool alias, const std::string& maska)
{
    return forest_sources::VyberAdresar({novyAdresar, start, titulek, rozvrzeni, alias, maska});
}

} // namespace forest_sources
