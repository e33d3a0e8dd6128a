#include "processing/ProcessingPackage.h"

#include "dunel/DunelPackage.h"
#include "kernel/TMevraClasses.h"
#include "linenet/KorvelPackage.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "processing/AreaLayerConstruction.h"
#include "processing/AreaOverlay.h"
#include "processing/DuplicateRemoval.h"
#include "processing/FirstStoreyLayer.h"
#include "processing/LayerCleanup.h"
#include "processing/LineConversion.h"
#include "processing/LineSelection.h"
#include "processing/SRFLayerRepair.h"
#include "processing/SpatialFilters.h"
#include "processing/TAreaOverlayCheck.h"
#include "processing/TBorderChecks.h"
#include "processing/TCheckAndCreateErrorElements.h"
#include "processing/TCheckPropsByFilter.h"
#include "processing/TCheckPropsTool.h"
#include "processing/TCheckTextCodePage.h"
#include "processing/TCheckTool.h"
#include "processing/TDunelChecks.h"
#include "processing/TErrorGeometryElement.h"
#include "processing/TErrorGeometryElementInterpret.h"
#include "processing/TGeometricChecks.h"
#include "processing/TGeometryListForm.h"
#include "processing/TIntegerPropertyFilter.h"
#include "processing/TLineApproachChecks.h"
#include "processing/TLineAreaChecks.h"
#include "processing/TNeighbourChecks.h"
#include "processing/TParcelDuplicationCheck.h"
#include "processing/TSolveErrors.h"
#include "processing/TSolveShortLine.h"
#include "processing/TTerrainGeometryElement.h"
#include "processing/TriangulatedNetwork.h"

void Processing_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Dunel_Initialize();
    Zarvo_Initialize();
    Korvel_Initialize();
    // Error elements and their collection.
    RegisterMevraClass(TErrorGeometryElement::StaticClass());
    RegisterMevraClass(TErrorElementCollection::StaticClass());
    // The check framework and the checks of attributes and code pages.
    RegisterMevraClass(TCheckTool::StaticClass());
    RegisterMevraClass(TCheckAndCreateErrorElements::StaticClass());
    RegisterMevraClass(TIntegerPropertyFilter::StaticClass());
    RegisterMevraClass(TCheckPropsTool::StaticClass());
    RegisterMevraClass(TCheckPropsByFilter::StaticClass());
    RegisterMevraClass(TCheckTextCodePage::StaticClass());
    RegisterMevraClass(TCheckGeometryElementCodePage::StaticClass());
    // The checks of one object's geometry and of objects against those met before them.
    RegisterMevraClass(TCheckPolyAngle::StaticClass());
    RegisterMevraClass(TCheckPolyDistance::StaticClass());
    RegisterMevraClass(TCheckPolyLineOverlay::StaticClass());
    RegisterMevraClass(TCheckAreaPointInside::StaticClass());
    RegisterMevraClass(TCheckPointPointDistance::StaticClass());
    RegisterMevraClass(TCheckPointLineDistance::StaticClass());
    // The checks of a line layer against its area layer.
    RegisterMevraClass(TCheck_LIN_ARE::StaticClass());
    RegisterMevraClass(TCHeckAreaExists::StaticClass());
    RegisterMevraClass(TCheck_ARE_LIN_LostLines::StaticClass());
    RegisterMevraClass(TCheck_ARE_LIN_SameAre::StaticClass());
    RegisterMevraClass(TCheck_ARE_LIN_TooManyAres::StaticClass());
    RegisterMevraClass(TCheck_ARE_LIN_OpenShape::StaticClass());
    RegisterMevraClass(TCHeckPARDuplication::StaticClass());
    // The checks of a line layer's approaches and node angles.
    RegisterMevraClass(TCheck_LIN_Approaching::StaticClass());
    RegisterMevraClass(TCheck_LIN_NodeAngles::StaticClass());
    // The checks of overlapping areas, connector-mark pairs and feature kinds.
    RegisterMevraClass(TCheck_ARE_Overlay::StaticClass());
    RegisterMevraClass(TCheck_PULSLU_Pairs::StaticClass());
    RegisterMevraClass(TCheck_Druhy::StaticClass());
    // The repairs.
    RegisterMevraClass(TSolveShortLine::StaticClass());
    RegisterMevraClass(TSolveCriticalLinePointDistances::StaticClass());
    RegisterMevraClass(TSolveZeroLine::StaticClass());
    RegisterMevraClass(TSolveDruhBarvaZnacka::StaticClass());
    // The drawing of error elements.
    RegisterMevraClass(TErrorGeometryElementInterpret::StaticClass());
    // The layer tools: debris, then duplicates.
    RegisterMevraClass(TFreeNoGeometryElements::StaticClass());
    RegisterMevraClass(TRemoveNoGeometryElements::StaticClass());
    RegisterMevraClass(TGeometryCheckTool::StaticClass());
    RegisterMevraClass(TClearNoValidLines::StaticClass());
    RegisterMevraClass(TTestTool::StaticClass());
    RegisterMevraClass(TFreeDuplicateGeometryLines::StaticClass());
    RegisterMevraClass(TFreeDuplicateGeometryAreas::StaticClass());
    RegisterMevraClass(TFreeDuplicateGeometryPoints::StaticClass());
    // Area layers rebuilt, merged and created from their lines.
    RegisterMevraClass(TAreaLayerReconstruction::StaticClass());
    RegisterMevraClass(TIntegrateAreaLayers::StaticClass());
    RegisterMevraClass(TCreateAreasFromLinesAndPoints::StaticClass());
    // The overlay of two area layers, or of one with itself.
    RegisterMevraClass(TOverlayGeometryElement::StaticClass());
    RegisterMevraClass(TCreateOverlayAreas::StaticClass());
    // The hatching layers: the repair and the first storey.
    RegisterMevraClass(TRepairSRF::StaticClass());
    RegisterMevraClass(TCreate1VSLayer::StaticClass());
    // The list of a check's findings that zooms to each.
    RegisterMevraClass(TGeometryListForm::StaticClass());
    // Lines selected by the areas and layers that share them, and moved between layers.
    RegisterMevraClass(TSelectAreasBorders::StaticClass());
    RegisterMevraClass(TLineFindAreaForLayer::StaticClass());
    RegisterMevraClass(TFindLinesForLayerName::StaticClass());
    RegisterMevraClass(TFindAreaPseudoBorders::StaticClass());
    RegisterMevraClass(TSafeTransferLinesFromTo::StaticClass());
    // Lines thinned, and line symbols turned into points.
    RegisterMevraClass(TGeneralizeLines::StaticClass());
    RegisterMevraClass(TCopyAsSimpleLines::StaticClass());
    RegisterMevraClass(TExtractSymbolsFromLines::StaticClass());
    // A working set cut out of a layer by the areas of another or by a rectangle.
    RegisterMevraClass(TSelectGeometryElementsByAreas::StaticClass());
    RegisterMevraClass(TSelectGeometryElementsByRect::StaticClass());
    // The triangulated network of contours and spot heights, and its terrain triangles.
    RegisterMevraClass(TPoint3DElement::StaticClass());
    RegisterMevraClass(TEdge3DElement::StaticClass());
    RegisterMevraClass(TSortEdges3D::StaticClass());
    RegisterMevraClass(TCreate_TIN::StaticClass());
    RegisterMevraClass(TTerrainGeometryElement::StaticClass());
}
