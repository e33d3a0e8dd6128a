#include "mapdoc/MapDocPackage.h"

#include "kernel/TMevraClasses.h"
#include "layers/LumaroPackage.h"
#include "mapdoc/interprets/CoordinateGrid.h"
#include "mapdoc/interprets/FormatedText.h"
#include "mapdoc/interprets/LabelInterprets.h"
#include "mapdoc/interprets/TAreaElementInterpret.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TDesktopInterpret.h"
#include "mapdoc/interprets/TDrawRectInterpret.h"
#include "mapdoc/interprets/TGeometryAreaElementInterpret.h"
#include "mapdoc/interprets/TGeometryElementTable.h"
#include "mapdoc/interprets/TMultiPageDesktop.h"
#include "mapdoc/interprets/TNodeInterpret.h"
#include "mapdoc/interprets/TPolyLineElementInterpret.h"
#include "mapdoc/interprets/TSelectedGeometryInterpret.h"
#include "mapdoc/interprets/TTextBlock.h"
#include "mapdoc/interprets/TTileTemplate.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "mapdoc/interprets/TView.h"
#include "mapdoc/interprets/TViewInterpret.h"
#include "mapdoc/interprets/TextInterprets.h"
#include "mapdoc/interprets/WmsLayer.h"
#include "mapdoc/output/RasterExport.h"
#include "mapdoc/output/TDynamicPrint.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "outside/interpret/InterpretPackage.h"

void MapDoc_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Lumaro_Initialize();
    Interpret_Initialize();
    // The desktops first, then the views and their projections, then the map sheet. The template and the
    // container of map sheets are created by code only.
    RegisterMevraClass(TDesktop::StaticClass());
    RegisterMevraClass(TMultiPageDesktop::StaticClass());
    RegisterMevraClass(TDeskTopFile::StaticClass());
    RegisterMevraClass(TViewProjection::StaticClass());
    RegisterMevraClass(TView::StaticClass());
    RegisterMevraClass(TmapSheet::StaticClass());
    RegisterMevraClass(TDunelView::StaticClass());
    // The interprets that draw them, and the builder of the default script. The selection, file and picture
    // interprets are made by the desktop interpret only.
    RegisterMevraClass(TViewInterpret::StaticClass());
    RegisterMevraClass(TDesktopInterpret::StaticClass());
    RegisterMevraClass(TDrawRectInterpret::StaticClass());
    RegisterMevraClass(TUniversalDunelScriptCreator::StaticClass());
    // The thematic maps of a project, in the order their files expect.
    RegisterMevraClass(TMapProfile::StaticClass());
    RegisterMevraClass(TThematicLayer::StaticClass());
    RegisterMevraClass(TThematicMap::StaticClass());
    RegisterMevraClass(TThematicConnection::StaticClass());
    RegisterMevraClass(TThematicMaps::StaticClass());
    // The area interprets; those of the forest and parcel models join with the models.
    RegisterMevraClass(TGeometryAreaElementInterpret::StaticClass());
    RegisterMevraClass(TAreaElementInterpret::StaticClass());
    RegisterMevraClass(TAreaAsLineInterpret::StaticClass());
    // Plain polylines, the nodes of line networks and the highlight of the geometry being edited.
    RegisterMevraClass(TPolyLineElementInterpret::StaticClass());
    RegisterMevraClass(TNodeInterpret::StaticClass());
    RegisterMevraClass(TNodeInterpretEx::StaticClass());
    RegisterMevraClass(TSelectedGeometryInterpret::StaticClass());
    // Coordinate grids and their interprets.
    RegisterMevraClass(TCross::StaticClass());
    RegisterMevraClass(TLines::StaticClass());
    RegisterMevraClass(TInterpretKrizku::StaticClass());
    RegisterMevraClass(TLinesInterpret::StaticClass());
    // Text blocks, formatted texts and the label interprets. The desktop's text interprets, the styles and the
    // plain text are made by code only.
    RegisterMevraClass(TTextBlock::StaticClass());
    RegisterMevraClass(TPlainTextBlock::StaticClass());
    RegisterMevraClass(TFormatedText::StaticClass());
    RegisterMevraClass(TVariableText::StaticClass());
    RegisterMevraClass(TParagraph::StaticClass());
    RegisterMevraClass(TFormatedTextBlock::StaticClass());
    RegisterMevraClass(TGeneralTextInterpret::StaticClass());
    RegisterMevraClass(TGeneralFormatedTextBlockInterpret::StaticClass());
    RegisterMevraClass(TTextDeviceInterpret::StaticClass());
    // Legends: element tables of a desktop.
    RegisterMevraClass(TGeometryElementTable::StaticClass());
    // Backgrounds from a web map server.
    RegisterMevraClass(Tgis_WMSLayer::StaticClass());
    RegisterMevraClass(Tgis_WMSLayerInterpret::StaticClass());
    // Printing for scripts; the print command, its dialog and layout are made by code only.
    RegisterMevraClass(TDynamicPrint::StaticClass());
    // The tile template, and the raster and picture exports of a view; the raster device is made by code only.
    RegisterMevraClass(TTileTemplate::StaticClass());
    RegisterMevraClass(TRasTest::StaticClass());
    RegisterMevraClass(TExportToBitmap::StaticClass());
}
