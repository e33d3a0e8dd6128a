#include "forest/sources/ForestSourcesPackage.h"

#include "forest/model/ForestPackage.h"
#include "forest/sources/PohybKurzoru.h"
#include "forest/sources/SourceServices.h"
#include "forest/sources/TKolonkaDotazu.h"
#include "forest/sources/Zdroje.h"
#include "kernel/TMevraClasses.h"

#include <memory>

void ForestSources_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Forest_Initialize();
    // The query columns are data classes that scripts and stored models create by name; the stand view itself is
    // created only by code.
    RegisterMevraClass(TKolonkaDotazu::StaticClass());
    RegisterMevraClass(TKolonkaDotazuMN::StaticClass());
    // The cursor rules of the data-entry forms arrive with the object model.
    forest_sources::RegistrujPravidlaKurzoru();
    // The recently used sources of forest data, kept in ZdrojeAdr.mev.
    forest_sources::RegistrujZdroje();
    // The model asks for what only the data sources know (the thinning tables) through its services.
    forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>());
}
