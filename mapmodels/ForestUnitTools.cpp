/*
 * Hands the class records of the forest tools, from border tests and line building to stand-map
 * replacement and model joining, to the kernel's class registry, so that a tool can be found by
 * its class without its caller including its header.
 */
#include "mapmodels/ForestUnitTools.h"

#include "kernel/TMevraClasses.h"
#include "mapmodels/ForestConnectionChecks.h"
#include "mapmodels/ForestLineTests.h"
#include "mapmodels/TCreateHRK.h"
#include "mapmodels/TCreateLHCGeometry.h"
#include "mapmodels/TJoinForestModel.h"
#include "mapmodels/TReplaceStandMap.h"
#include "mapmodels/TSolveForestModelMishMash.h"
#include "mapmodels/TVyrovnani_ZAK_DET.h"

namespace mapmodels {

// Passes on class records alone and creates no tool object. A further tool of this family needs
// its header included above and its own line here, since nothing in this function finds classes by
// itself.
void RegisterForestUnitTools()
{
    RegisterMevraClass(TForestBorderTestTool::StaticClass());
    RegisterMevraClass(TSRFBorderTestTool::StaticClass());
    RegisterMevraClass(TPolyLineISFromZAKTool::StaticClass());
    RegisterMevraClass(TPolyLineISFromLayerTool::StaticClass());
    RegisterMevraClass(TPresnostTestTool::StaticClass());
    RegisterMevraClass(TCreateLHCGeometry::StaticClass());
    RegisterMevraClass(TSelectForestBorderLines::StaticClass());
    RegisterMevraClass(TSelectPorostniSkupinaNumber::StaticClass());
    RegisterMevraClass(TCheckForestConnection::StaticClass());
    RegisterMevraClass(TCreateHRK::StaticClass());
    RegisterMevraClass(TReplaceStandMap::StaticClass());
    RegisterMevraClass(TRememberStandMap::StaticClass());
    RegisterMevraClass(TJoinForestModel::StaticClass());
    RegisterMevraClass(TDuplicateForestModelForSelect::StaticClass());
    RegisterMevraClass(TSolveForestModelMishMash::StaticClass());
    RegisterMevraClass(TVyrovnani_ZAK_DET::StaticClass());
    // The links of the forest units to the parcel groups they lie on.
    RegisterMevraClass(TCheckForestParcelDetailConnection::StaticClass());
    // The capital H in TCHeck is part of the class name.
    RegisterMevraClass(TCHeckForestParcelZAKConnection::StaticClass());
}

} // namespace mapmodels
