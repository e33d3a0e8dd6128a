/*
 * Starts the forest-plan exchange library once per process. The packages it builds on are started
 * first, then its own classes are registered through their class objects, and last the forest
 * unit's services are given to SluzbyStandardu. That step comes at the end because it builds on
 * the services which the forest data sources have put in place by then.
 */
#include "exchange/forestplan/ForestPlanPackage.h"

#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/FstServices.h"
#include "exchange/forestplan/TAgeClassColouring.h"
#include "exchange/forestplan/TCHeck_RUR_Ryx.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "exchange/forestplan/TImportStandardPP_FST.h"
#include "exchange/forestplan/TInsertTrumoToXML.h"
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestPackage.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/MapModelsPackage.h"
#include "persistence/PersistencePackage.h"

#include <memory>

void ForestPlan_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    // The flag is set before the work, so a call that came back here during one of the package
    // starts would return at once instead of starting everything again.
    initialized = true;
    Persistence_Initialize();
    Forest_Initialize();
    ForestSources_Initialize();
    MapModels_Initialize();
    RegisterMevraClass(TExportLHCtoXML::StaticClass());
    RegisterMevraClass(TLHC_XMLLoader::StaticClass());
    RegisterMevraClass(TInsertTrumoToXML::StaticClass());
    RegisterMevraClass(TCreateLesniCelek::StaticClass());
    RegisterMevraClass(TConvertLesniCelek::StaticClass());
    RegisterMevraClass(TConvert_DB_to_DBF_InDirectory::StaticClass());
    RegisterMevraClass(TImportStandardPP_FST::StaticClass());
    RegisterMevraClass(TCHeck_RUR_Ryx::StaticClass());
    RegisterMevraClass(TAgeClassColouring::StaticClass());
    // The forest unit reads FST folders through the readers of this library; every other service stays as the
    // forest data sources installed it.
    forest::InstallZdroje(std::make_unique<forestplan::SluzbyStandardu>());
}
