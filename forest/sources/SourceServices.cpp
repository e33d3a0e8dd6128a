#include "forest/sources/SourceServices.h"

#include "forest/sources/ThinningPercentage.h"

namespace forest_sources {

int SluzbyDatovychZdroju::ProcentoTV(const std::string& zkratka, int zakm, int vek, int zast, int zbytekZast,
                                     int bonitaA, char pismenoLT, bool setritPrimesy)
{
    return ProcentoTVzTabulky(zkratka, zakm, vek, zast, zbytekZast, bonitaA, pismenoLT, setritPrimesy);
}

} // namespace forest_sources
