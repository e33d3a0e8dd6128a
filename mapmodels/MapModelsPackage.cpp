#include "mapmodels/MapModelsPackage.h"

#include "kernel/TMevraClasses.h"
#include "layers/LumaroPackage.h"
#include "linenet/KorvelPackage.h"
#include "mapdoc/MapDocPackage.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/BlockExportTools.h"
#include "mapmodels/ForestModelClasses.h"
#include "mapmodels/ForestUnitTools.h"
#include "mapmodels/LineJoiners.h"
#include "mapmodels/MapAreaInterprets.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/TCopyLinesFromTo.h"
#include "mapmodels/TCreateForestModel.h"
#include "mapmodels/TCreateIslandAreas.h"
#include "mapmodels/TFindDETforTEZ.h"
#include "mapmodels/TCreateModelFromLayer.h"
#include "mapmodels/TCreateParcelModel.h"
#include "mapmodels/TCreateSKPGeometry.h"
#include "mapmodels/TCreateSKPfromPAR.h"
#include "mapmodels/TFindBreakLineConnections.h"
#include "mapmodels/TFindLinesInNodesForEntity.h"
#include "mapmodels/TFindMultiAreas.h"
#include "mapmodels/TFindParcelyNoParZar.h"
#include "mapmodels/TFindSKPInParcelModel.h"
#include "mapmodels/TFindSingularities.h"
#include "mapmodels/TJoinLHCLines.h"
#include "mapmodels/TGeometryUnion.h"
#include "mapmodels/TJoinParcelModel.h"
#include "mapmodels/ThematicLayerBuilders.h"
#include "mapmodels/THraniceSKPTestTool.h"
#include "mapmodels/TKUPDialog.h"
#include "mapmodels/TKatastrPDialog.h"
#include "mapmodels/TKontrola_SKP.h"
#include "mapmodels/TLHCFinderFrame.h"
#include "mapmodels/TLineExtractor.h"
#include "mapmodels/TPersonElement.h"
#include "mapmodels/TPolyLineISFromPARTool.h"
#include "mapmodels/TRenumberSkupinyParcel.h"
#include "mapmodels/TSolveParcelModelMishMash.h"
#include "mapmodels/TSpatialAnalysisTool.h"
#include "mapmodels/TSynchronizeLinesByGravity.h"
#include "mapmodels/TSynchronizeTableTools.h"
#include "mapmodels/TTransferLineAttributes.h"
#include "mapmodels/TUpgradeParcelModel.h"
#include "mapmodels/TVyrovnani_SKP.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Person.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/SpacePackage.h"

void MapModels_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Space_Initialize();
    // The generic person, as its own module registers it.
    RegisterMevraClass(TPersonElement::StaticClass());
    // The parcel model and its elements, then their owners, in this order (the registry's entry order).
    RegisterMevraClass(Tgis_ParcelModel::StaticClass());
    RegisterMevraClass(Tgis_Katastr::StaticClass());
    RegisterMevraClass(Tgis_SkupinyParcel::StaticClass());
    RegisterMevraClass(Tgis_Parcely::StaticClass());
    RegisterMevraClass(Tgis_KParcely::StaticClass());
    RegisterMevraClass(Tgis_ParCasti::StaticClass());
    RegisterMevraClass(Tgis_SkupinaParcel::StaticClass());
    RegisterMevraClass(Tgis_Parcela::StaticClass());
    RegisterMevraClass(Tgis_ParcelaCast::StaticClass());
    RegisterMevraClass(Tgis_Majitel::StaticClass());
    RegisterMevraClass(Tgis_Majitele::StaticClass());
    RegisterMevraClass(Tgis_Vlastnictvi::StaticClass());
    RegisterMevraClass(tgis_Tel::StaticClass());
    RegisterMevraClass(Tgis_Person::StaticClass());
    RegisterMevraClass(Tgis_People::StaticClass());
    RegisterForestModelClasses();
    // The interprets that draw the forest units and the parcel elements, on the map document's area interpret.
    MapDoc_Initialize();
    RegisterMapAreaInterprets();
    // The model builders, on the layers package's script tools.
    Lumaro_Initialize();
    RegisterMevraClass(TCreateModelFromLayer::StaticClass());
    RegisterMevraClass(TCreateParcelModel::StaticClass());
    // The forest builders first; the thematic layer builders take their places after them.
    RegisterMevraClass(TCreateForestModel::StaticClass());
    RegisterMevraClass(TCreateSimpleHighLevelForestModel::StaticClass());
    mapmodels::RegisterThematicLayerBuilders();
    mapmodels::RegisterModelSelectors();
    // The small geometry tools of the forest and parcel tools; the node tools run the line network's.
    Korvel_Initialize();
    mapmodels::RegisterAreasFromLines();
    RegisterMevraClass(TSpatialAnalysisTool::StaticClass());
    RegisterMevraClass(TLineExtractor::StaticClass());
    RegisterMevraClass(TFindBreakLineConnections::StaticClass());
    RegisterMevraClass(TFindLinesInNodesForEntity::StaticClass());
    RegisterMevraClass(TFindSingularities::StaticClass());
    RegisterMevraClass(TTransferLineAttributes::StaticClass());
    // The group boundary test and the line copying of the parcel-group builders.
    RegisterMevraClass(THraniceSKPTestTool::StaticClass());
    RegisterMevraClass(TPolyLineISFromPARTool::StaticClass());
    RegisterMevraClass(TCopyLinesFromTo::StaticClass());
    RegisterMevraClass(THardCopyLinesFromTo::StaticClass());
    // The parcel-model utilities, in their module's order.
    RegisterMevraClass(TSetPSKColorByKatastr::StaticClass());
    RegisterMevraClass(TRenumberSkupinyParcel::StaticClass());
    RegisterMevraClass(TFindParcelyNoParZar::StaticClass());
    RegisterMevraClass(TFindAreasWithLinePresnost::StaticClass());
    RegisterMevraClass(TFindMultiAreas::StaticClass());
    RegisterMevraClass(TFindSKPInParcelModel::StaticClass());
    RegisterMevraClass(TVyrovnani_SKP_DET::StaticClass());
    RegisterMevraClass(TVyrovnani_SKP_ARES::StaticClass());
    RegisterMevraClass(TKontrola_SKP::StaticClass());
    RegisterMevraClass(TJoinParcelModel::StaticClass());
    RegisterMevraClass(TDuplicateParcelModelForSelect::StaticClass());
    RegisterMevraClass(TSolveParcelModelMishMash::StaticClass());
    RegisterMevraClass(TUpgradeParcelModel::StaticClass());
    // The builders of the parcel groups and of their geometry.
    RegisterMevraClass(TCreateSKPfromPAR::StaticClass());
    RegisterMevraClass(TCreateSKPGeometry::StaticClass());
    // The islands of touching areas of one class, and the felling areas tied to the stand groups under them.
    RegisterMevraClass(TCreateIslandAreas::StaticClass());
    RegisterMevraClass(TFindDETforTEZ::StaticClass());
    // The union of neighbouring areas, with the geometry operations it does not support.
    mapmodels::RegisterGeometryTools();
    // The forest-unit geometry tools and the merging, tidying and balancing of the forest model.
    mapmodels::RegisterForestUnitTools();
    // The joining of lines that continue each other, the gravity synchronization of line layers and the snapping
    // of forest lines onto master lines; they snap with the editing library's tool, found by name when they run.
    RegisterMevraClass(TJoinSimpleLines::StaticClass());
    RegisterMevraClass(TJoinDunelLines::StaticClass());
    RegisterMevraClass(TSynchronizeLinesByGravity::StaticClass());
    RegisterMevraClass(THBridge::StaticClass());
    RegisterMevraClass(TJoinLHCLines::StaticClass());
    // The delivery of a forest unit as Dunel blocks, whole or per forest district.
    mapmodels::RegisterBlockExportTools();
    // The operator's windows on the map models: the unit finder.
    RegisterMevraClass(TLHCFinderFrame::StaticClass());
    RegisterMevraClass(TKatastrPDialog::StaticClass());
    RegisterMevraClass(TKUPDialog::StaticClass());
    RegisterMevraClass(TSynchronize_Table_Model::StaticClass());
    RegisterMevraClass(TSynchronize_Table_ParcelModel::StaticClass());
    RegisterMevraClass(TSynchronize_Table_ForestModel::StaticClass());
    RegisterMevraClass(TSynchronize_Table_Majitele::StaticClass());
}
