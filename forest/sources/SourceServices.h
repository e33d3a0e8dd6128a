#pragma once

#include "forest/model/ForestDataSources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace forest_sources {

/**
 * The services the forest data sources give the forest model, which sits below them: the thinning percentage
 * from the built-in thinning tables, and the project open in the main tool (read through its published
 * "Project"), where a unit keeps what it derives from its map. Installed once when the data sources start.
 */
class TableSetSourceServices : public forest::DataSourceServices
{
public:
    /// `adresarProgramu` names the folder of the code lists (CISELNIK) the Rur98 modules open; empty for the
    /// running program's folder.
    explicit TableSetSourceServices(std::string adresarProgramu = {}) : m_adresarProgramu(std::move(adresarProgramu)) {}

    /// The Rur98 (or the older Rur97) table-set module for a unit read from such a set, the server module for the forest-plan server
    /// database, the Trumo module for the enterprise's tables; the model's answer for every other kind.
    std::unique_ptr<forest::UnitSource> VytvorZdroj(TLesniCelek& unit, std::uint8_t kind) override;
    /// A reader of old LHP160 plan files, whose header rows come from the code lists of the program folder.
    std::unique_ptr<forest::Lhp160Reader> VytvorCtenarLHP160() override;
    /// The "ciselnik" folder of the program folder the services were given.
    std::string AdresarCiselniku() override;
    int ProcentoTV(const std::string& zkratka, int zakm, int vek, int zast, int zbytekZast, int bonitaA, char pismenoLT,
                   bool setritPrimesy) override;
    /// A flat stand view (TLHCPrezCele) over the header's unit; the caller frees it.
    TElement* VytvorPohledNaPorost(TLHC& header) override;
    /// The project's data folder; empty without a main tool or a project.
    std::string AdresarProjektu() override;
    /// "DUNEL" when the project's outside data hold Dunel blocks ("ExternalDataExists"), else "MEVRA".
    std::string DruhMapyProjektu() override;
    /// The data sources dialog the forms install, else the platform's folder picker.
    std::string VyberAdresar(bool novyAdresar, const std::string& start, const std::string& titulek, int rozvrzeni,
                             bool alias, const std::string& maska) override;

private:
    std::string m_adresarProgramu;
};

} // namespace forest_sources
