#include "mapdoc/sheets/SheetsPackage.h"

#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/sheets/TGuide.h"
#include "mapdoc/sheets/TMSTemplateGenerator.h"
#include "mapdoc/sheets/TMapCreator.h"
#include "mapdoc/sheets/TMapSK.h"
#include "mapdoc/sheets/TMapsZM.h"
#include "mapdoc/sheets/TSMO.h"

void MapSheets_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    MapDoc_Initialize();
    // The spatial tree, then the map spaces with the sheet series, in the order their streams expect.
    RegisterMevraClass(TSpaces::StaticClass());
    RegisterMevraClass(TSpaceMatrix::StaticClass());
    RegisterMevraClass(TSpaceTree::StaticClass());
    RegisterMevraClass(TMapSpace::StaticClass());
    RegisterMevraClass(TUserMapSpace::StaticClass());
    RegisterMevraClass(TZMSpace::StaticClass());
    RegisterMevraClass(TSMO_2::StaticClass());
    RegisterMevraClass(TSMO_5::StaticClass());
    RegisterMevraClass(TSMO_10::StaticClass());
    RegisterMevraClass(TSMO_25::StaticClass());
    RegisterMevraClass(TSMO_50::StaticClass());
    RegisterMevraClass(TSMO::StaticClass());
    // The interpret of the index, the base-map sheets and the cadastral layouts.
    RegisterMevraClass(TSMO_Interpret::StaticClass());
    RegisterMevraClass(TMapsZM::StaticClass());
    RegisterMevraClass(TInterpretZM::StaticClass());
    RegisterMevraClass(TMap_SK::StaticClass());
    RegisterMevraClass(TMaps_SK::StaticClass());
    RegisterMevraClass(TInterpretMap_SK::StaticClass());
    // The guide map with its pages and containers.
    RegisterMevraClass(TUserMapSpaces::StaticClass());
    RegisterMevraClass(TVectors::StaticClass());
    RegisterMevraClass(TGuidePage_2::StaticClass());
    RegisterMevraClass(TGuidePage_5::StaticClass());
    RegisterMevraClass(TGuidePage_10::StaticClass());
    RegisterMevraClass(TGuidePage_25::StaticClass());
    RegisterMevraClass(TGuidePage_50::StaticClass());
    RegisterMevraClass(TGuide::StaticClass());
    // The tools that make map sheets.
    RegisterMevraClass(TMSTemplateGenerator::StaticClass());
    RegisterMevraClass(TMapCreator::StaticClass());
}
