/*
 * Makes the editing classes known to the class registry, so that code holding only a class name
 * can find them. Control enters at the one function below: it starts the four packages first, then
 * hands each class descriptor to RegisterMevraClass. Two groups, the geometry labels and the link
 * texts, go through initialisers of their own, called in the middle of the list. The only state is
 * a flag that makes a repeated call return at once.
 */
#include "editing/EditingPackage.h"

#include "editing/AnnotationExport.h"
#include "editing/DunelTextTools.h"
#include "editing/ElementKillers.h"
#include "editing/LevelFrameSelector.h"
#include "editing/GeometryAnnotation.h"
#include "editing/TCreateTextAnnotation.h"
#include "editing/TCreateTextAnnotationFromTextsAndLines.h"
#include "editing/TDunelDruhy.h"
#include "editing/TDunelLineDialog.h"
#include "editing/TDunelPointDialog.h"
#include "editing/TGeometryTextAnnotationEditor.h"
#include "editing/TGeometryTextAnnotationInterpret.h"
#include "editing/TGraphicSelector.h"
#include "editing/TLHCPDialog.h"
#include "editing/TLineBorderZip.h"
#include "editing/TLineDialog.h"
#include "editing/TLinkTextElement.h"
#include "editing/TMeasureMonitorFrame.h"
#include "editing/TMeasureTool.h"
#include "editing/TMultiParalelLineDialog.h"
#include "editing/TMultiParalelLineEditor.h"
#include "editing/TEditorSRFPloch.h"
#include "editing/TPulslucky.h"
#include "editing/TRasterDialog.h"
#include "editing/TRasterManipulator.h"
#include "editing/TRasterTransformer.h"
#include "editing/TRevPDialog.h"
#include "editing/TSluckovani.h"
#include "editing/TSluckovaniDialog.h"
#include "editing/TNodeEditor.h"
#include "editing/TPickUpGeometry.h"
#include "editing/TPointDialog.h"
#include "editing/TPointEditor.h"
#include "editing/TPolyLineAreaEditor.h"
#include "editing/TPolyLineDivider.h"
#include "editing/TPolyLineEditor.h"
#include "editing/TPolyLineEditorNoFrame.h"
#include "editing/TSimpleGraphicEditor.h"
#include "editing/TSimpleTextDialog.h"
#include "editing/TSimpleTextEditor.h"
#include "editing/TTezPDialog.h"
#include "editing/TTextAnnotationDialog.h"
#include "editing/TTypPDialog.h"
#include "editing/TVodPDialog.h"
#include "editing/ViewMonitors.h"
#include "editing/ViewTools.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/MapModelsPackage.h"
#include "outside/symbol/TParalel.h"
#include "outside/raster/RasterPackage.h"
#include "shell/ShellPackage.h"
#include "space/SpacePackage.h"

// Has to run before a script or a tool looks one of these classes up by name. Two lookups show
// what depends on it: with a name that GetMevraClass cannot find, TAllElementKiller is left
// without a class to delete, and TGeometryAnnotationCollection sets its Error to 1.
void Editing_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the packages start, not after the list: should one of them lead back here while
    // it starts, that inner call returns at once instead of recursing and registering the list
    // twice.
    initialized = true;
    // The four packages come up before the first editing class is registered. Keep these calls
    // above the list, and put the start of a further package here too if editing classes come to
    // build on it.
    Space_Initialize();
    Shell_Initialize();
    MapModels_Initialize();
    Raster_Initialize();
    // The editor bases (TGraphicEditor) edit nothing themselves and stay unregistered.
    RegisterMevraClass(TSimpleGraphicEditor::StaticClass());
    RegisterMevraClass(TPickUpGeometry::StaticClass());
    RegisterMevraClass(TPickUpPointElement::StaticClass());
    RegisterMevraClass(TPickUpPolyLineElement::StaticClass());
    RegisterMevraClass(TPickUpAreaElement::StaticClass());
    RegisterMevraClass(TPickUpGeometryElement::StaticClass());
    RegisterMevraClass(TDunelDruh::StaticClass());
    RegisterMevraClass(TDunelDruhCollection::StaticClass());
    RegisterMevraClass(TDunelDruhy::StaticClass());
    // The point-list editor base (TPolyElementEditor) is a base only.
    RegisterMevraClass(TPolyLineEditor::StaticClass());
    RegisterMevraClass(TShapeEditor::StaticClass());
    RegisterMevraClass(TSimpleLineDialog::StaticClass());
    RegisterMevraClass(TLineDialog::StaticClass());
    RegisterMevraClass(TDunelLineDialog::StaticClass());
    // The measuring base (TMeasureTool) is a base only.
    RegisterMevraClass(TMeasureLengthTool::StaticClass());
    RegisterMevraClass(TMeasureAreaTool::StaticClass());
    RegisterMevraClass(TMeasureMonitorFrame::StaticClass());
    RegisterMevraClass(TStandardViewer::StaticClass());
    RegisterMevraClass(TShiftImage::StaticClass());
    RegisterMevraClass(TCoordMonitorFrame::StaticClass());
    RegisterMevraClass(TScaleMonitorFrame::StaticClass());
    // The next four classes share one source file, but only two of them remove elements: this one
    // by class below a named entity, TSelectElementKiller by the operator's pick. The colour
    // dialog and the test window delete nothing.
    RegisterMevraClass(TAllElementKiller::StaticClass());
    RegisterMevraClass(TSelectElementKiller::StaticClass());
    RegisterMevraClass(TMevra_ColorDialog::StaticClass());
    RegisterMevraClass(TTestControlTool::StaticClass());
    RegisterMevraClass(TPolyLineEditorNoFrame::StaticClass());
    RegisterMevraClass(TNodeEditor::StaticClass());
    RegisterMevraClass(TLineBorderZip::StaticClass());
    RegisterMevraClass(TPolyLineAreaEditor::StaticClass());
    RegisterMevraClass(TPolyLineAreaEditorNoFrame::StaticClass());
    RegisterMevraClass(TPointEditor::StaticClass());
    RegisterMevraClass(TSimplePointDialog::StaticClass());
    RegisterMevraClass(TDunelPointDialog::StaticClass());
    RegisterMevraClass(TLHCPDialog::StaticClass());
    RegisterMevraClass(TTypPDialog::StaticClass());
    RegisterMevraClass(TRevPDialog::StaticClass());
    RegisterMevraClass(TVodPDialog::StaticClass());
    RegisterMevraClass(TTezPDialog::StaticClass());
    // This class is declared among the symbol sources under outside, not in the editing folder,
    // yet it is registered here with the editing classes.
    RegisterMevraClass(TParalel::StaticClass());
    RegisterMevraClass(TGraphicSelectorNoFrame::StaticClass());
    RegisterMevraClass(TPolyLineSelectorNoFrame::StaticClass());
    RegisterMevraClass(TQTreeSelector::StaticClass());
    RegisterMevraClass(TDoubleQTreeSelector::StaticClass());
    RegisterMevraClass(TPolyLineSelector::StaticClass());
    RegisterMevraClass(TAreaSelector::StaticClass());
    RegisterMevraClass(TPointSelector::StaticClass());
    RegisterMevraClass(TLevelFrameSelector::StaticClass());
    RegisterMevraClass(TPolyLineDivider::StaticClass());
    RegisterMevraClass(TMultiParalelLineEditor::StaticClass());
    RegisterMevraClass(TMultiParalelLineDialog::StaticClass());
    // Registers five classes: the annotation layer, the plain annotation, the text label, its
    // leader line and its lost anchor. The function keeps no flag of its own, so on this path it
    // is the flag above that holds it to a single run.
    GeometryAnnotation_Initialize();
    LinkTextElement_Initialize();
    RegisterMevraClass(TGeometryTextAnnotationInterpret::StaticClass());
    RegisterMevraClass(TCreateTextAnnotation::StaticClass());
    // Registered although it is a base, unlike the editor bases left out above: it does work of
    // its own, fitting the extent of texts. The line, shape and number-splitting text tools below
    // all inherit from it.
    RegisterMevraClass(TCheckDunelTextRectangle::StaticClass());
    RegisterMevraClass(TDunelTextToLines::StaticClass());
    RegisterMevraClass(TDunelTextToShapes::StaticClass());
    // Despite the matching names, the two point tools do not descend from the text tools: this one
    // derives straight from TTool and has its own symbols, device and output, and
    // TDunelPointToShapes builds on it.
    RegisterMevraClass(TDunelPointToLines::StaticClass());
    RegisterMevraClass(TDunelPointToShapes::StaticClass());
    RegisterMevraClass(TSeparateNoNumberTexts::StaticClass());
    RegisterMevraClass(TCreateTextsAndLinesFromTextAnnotation::StaticClass());
    RegisterMevraClass(TSetPorostTextVisibility::StaticClass());
    RegisterMevraClass(TRasterManipulator::StaticClass());
    RegisterMevraClass(TRasterDialog::StaticClass());
    RegisterMevraClass(TRasterTransformer::StaticClass());
    RegisterMevraClass(TSimpleTextEditor::StaticClass());
    RegisterMevraClass(TSimpleTextDialog::StaticClass());
    RegisterMevraClass(TSluckovani::StaticClass());
    RegisterMevraClass(TPulslucky::StaticClass());
    RegisterMevraClass(TSluckovaniDialog::StaticClass());
    RegisterMevraClass(TEditorSRFPloch::StaticClass());
    RegisterMevraClass(TCreateTextAnnotationFromTextsAndLines::StaticClass());
    RegisterMevraClass(TGeometryTextAnnotationEditor::StaticClass());
    // A new concrete editing class needs a line in this list, or a call to an initialiser that
    // registers it; defining the class alone does not put it here.
    RegisterMevraClass(TTextAnnotationDialog::StaticClass());
}
