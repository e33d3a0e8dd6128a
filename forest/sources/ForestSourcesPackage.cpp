#include "forest/sources/ForestSourcesPackage.h"

#include "forest/model/ForestPackage.h"
#include "forest/sources/SourceServices.h"

#include <memory>

void ForestSources_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Forest_Initialize();
    // The model asks for what only the data sources know (the thinning tables) through its services.
    forest::InstallZdroje(std::make_unique<forest_sources::SluzbyDatovychZdroju>());
}
