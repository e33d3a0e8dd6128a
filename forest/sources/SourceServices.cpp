/*
 * Answers the forest model's requests for data sources, code list folders, thinning percentages
 * and facts about the open project. Most methods choose or build the right object and pass the
 * call on, with the program folder given at construction as the only state. When that folder is
 * empty, the default location of the program is used instead. Project facts are read from the main
 * tool at each call, so a project opened later is seen.
 */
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

int TableSetSourceServices::ProcentoTV(const std::string& zkratka, int zakm, int vek, int zast, int zbytekZast,
                                     int bonitaA, char pismenoLT, bool setritPrimesy)
{
    return ProcentoTVzTabulky(zkratka, zakm, vek, zast, zbytekZast, bonitaA, pismenoLT, setritPrimesy);
}

std::unique_ptr<forest::UnitSource> TableSetSourceServices::VytvorZdroj(TLesniCelek& unit, std::uint8_t kind)
{
    // The server and Trumo kinds need no program folder and are settled first. Kinds unknown here
    // go to the base class, so below the next test only the two Rur kinds remain.
    if (kind == TLesniCelek::kServerLHP)
        return std::make_unique<ServerSource>(unit);
    if (kind == TLesniCelek::kOracleTrumo)
        return std::make_unique<TrumoSource>(unit);
    if (kind != TLesniCelek::kRur98 && kind != TLesniCelek::kRur97)
        return forest::DataSourceServices::VytvorZdroj(unit, kind);
    // Starts from the default location and replaces just the program folder, so the other settings
    // of the location keep their defaults.
    UmisteniProgramu where = UmisteniProgramu::Vychozi();
    if (!m_adresarProgramu.empty())
        where.adresarProgramu = m_adresarProgramu;
    if (kind == TLesniCelek::kRur97)
        return std::make_unique<Rur97Source>(unit, std::move(where));
    return std::make_unique<Rur98Source>(unit, std::move(where));
}

std::unique_ptr<forest::Lhp160Reader> TableSetSourceServices::VytvorCtenarLHP160()
{
    return std::make_unique<Lhp160FileReader>(AdresarCiselniku());
}

std::string TableSetSourceServices::AdresarCiselniku()
{
    const std::string program =
        m_adresarProgramu.empty() ? UmisteniProgramu::Vychozi().adresarProgramu : m_adresarProgramu;
    // The namespace must be written out: inside this method the bare name would find the method
    // itself, which takes no argument.
    return forest::AdresarCiselniku(program);
}

namespace {

TElement* OtevrenyProjekt()
{
    return GetObjectPropByName(kernel::GetMainTool(), "Project");
}

} // namespace

TElement* TableSetSourceServices::VytvorPohledNaPorost(TLHC& header)
{
    auto* pohled = kernel::NewElement<TLHCPrezCele>();
    pohled->SetLHC(&header);
    return pohled;
}

std::string TableSetSourceServices::AdresarProjektu()
{
    // The project may be null, and the property is read only when there is one; the stored folder
    // is converted to a Linux path before it is returned.
    TElement* projekt = OtevrenyProjekt();
    return projekt ? platform::ToLinuxPath(GetPropStringByName(projekt, "DataDirectory")) : std::string();
}

std::string TableSetSourceServices::DruhMapyProjektu()
{
    TElement* projekt = OtevrenyProjekt();
    // No project gives an empty text, which callers can tell apart from "MEVRA", the answer for a
    // project without outside data.
    if (!projekt)
        return {};
    // The property is compared as text and must read exactly "True"; an empty or differently
    // written value counts as no outside data.
    return GetPropStringByName(projekt, "ExternalDataExists") == "True" ? "DUNEL" : "MEVRA";
}

} // namespace forest_sources

namespace forest_sources {

std::string TableSetSourceServices::VyberAdresar(bool novyAdresar, const std::string& start, const std::string& titulek,
                                               int rozvrzeni, bool alias, const std::string& maska)
{
    // The qualified name reaches the free function instead of calling this method again. The
    // braces pass the values by position, so their order has to match what that function's
    // parameter expects.
    return forest_sources::VyberAdresar({novyAdresar, start, titulek, rozvrzeni, alias, maska});
}

} // namespace forest_sources
