#pragma once

#include "forest/model/ForestDataSources.h"

namespace forest_sources {

/**
 * The services the forest data sources give the forest model, which sits below them: the thinning percentage
 * from the built-in thinning tables. Installed once when the data sources start.
 */
class SluzbyDatovychZdroju : public forest::SluzbyZdroju
{
public:
    int ProcentoTV(const std::string& zkratka, int zakm, int vek, int zast, int zbytekZast, int bonitaA,
                   char pismenoLT, bool setritPrimesy) override;
};

} // namespace forest_sources
