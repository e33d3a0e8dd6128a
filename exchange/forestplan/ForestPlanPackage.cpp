#include "exchange/forestplan/ForestPlanPackage.h"

#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "exchange/forestplan/TInsertTrumoToXML.h"
#include "exchange/forestplan/TLHC_XMLLoader.h"
#include "forest/model/ForestPackage.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/MapModelsPackage.h"
#include "persistence/PersistencePackage.h"

void ForestPlan_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Persistence_Initialize();
    Forest_Initialize();
    MapModels_Initialize();
    RegisterMevraClass(TExportLHCtoXML::StaticClass());
    RegisterMevraClass(TLHC_XMLLoader::StaticClass());
    RegisterMevraClass(TInsertTrumoToXML::StaticClass());
    RegisterMevraClass(TCreateLesniCelek::StaticClass());
    RegisterMevraClass(TConvertLesniCelek::StaticClass());
    RegisterMevraClass(TConvert_DB_to_DBF_InDirectory::StaticClass());
}
