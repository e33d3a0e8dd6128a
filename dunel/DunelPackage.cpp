/*
 * Starts the packages this one builds on and then registers the Dunel classes, group by group,
 * with the class registry. Control runs straight down once: a static flag turns repeated calls
 * into an immediate return. Each registration passes the result of a class's StaticClass() to
 * RegisterMevraClass, and the function keeps no other state of its own.
 */
#include "dunel/DunelPackage.h"

#include "dunel/FieldDefinitions.h"
#include "dunel/TDunelAreaReader.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelBlokInfoReader.h"
#include "dunel/TDunelBlokReader.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelImportSource.h"
#include "dunel/TDunelLinReader.h"
#include "dunel/TDunelObjectReaders.h"
#include "dunel/TDunelTextElement.h"
#include "dunel/TExportDunelElements.h"
#include "dunel/TExportToDunel.h"
#include "dunel/TFiltrDruhuObjektu.h"
#include "dunel/TInterpretDunel.h"
#include "dunel/TMakeNodes.h"
#include "dunel/TReplaceDunelBlock.h"
#include "kernel/TMevraClasses.h"
#include "linenet/KorvelPackage.h"
#include "outside/interpret/InterpretPackage.h"
#include "space/SpacePackage.h"

// Code that finds a Dunel class by its registered name needs this call to have run first. A class
// added to the package needs its own line here, since the function works from a fixed list.
void Dunel_Initialize()
{
    // Keeps its value between calls. It is a plain bool without a lock, so the first call must not
    // overlap another one on a second thread.
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the other packages are started, so a call that comes back here while they
    // initialise returns at once instead of recursing.
    initialized = true;
    // These three calls stay ahead of the registrations, so that whatever those packages set up is
    // in place when the first Dunel class is registered.
    Space_Initialize();
    Interpret_Initialize();
    Korvel_Initialize();
    // The elements.
    RegisterMevraClass(TDunelElement::StaticClass());
    RegisterMevraClass(TDunelPointElement::StaticClass());
    RegisterMevraClass(TDunelExportPointElement::StaticClass());
    RegisterMevraClass(TDunelTextElement::StaticClass());
    RegisterMevraClass(TDunelAreaElement::StaticClass());
    RegisterMevraClass(TDunelExportAreaElement::StaticClass());
    RegisterMevraClass(TDunelLineElement::StaticClass());
    // The block register.
    RegisterMevraClass(TDunelObjectOwner::StaticClass());
    RegisterMevraClass(TDunelObjectRegister::StaticClass());
    RegisterMevraClass(TDunelBlockRegister::StaticClass());
    // The import sources.
    RegisterMevraClass(TImportSourceNode::StaticClass());
    RegisterMevraClass(TImportSource::StaticClass());
    RegisterMevraClass(TDunelImportBlocks::StaticClass());
    RegisterMevraClass(TDunelImportLibraries::StaticClass());
    RegisterMevraClass(TDunelImportRasters::StaticClass());
    RegisterMevraClass(TDunelImportSource::StaticClass());
    // The readers.
    RegisterMevraClass(TFiltrDruhuObjektu::StaticClass());
    RegisterMevraClass(TDunelManipulator::StaticClass());
    RegisterMevraClass(TDunelReader::StaticClass());
    RegisterMevraClass(TDunelObjectReader::StaticClass());
    RegisterMevraClass(TDunelCoordReader::StaticClass());
    RegisterMevraClass(TDunelPointReader::StaticClass());
    RegisterMevraClass(TDunelTextReader::StaticClass());
    RegisterMevraClass(TDunelLinReader::StaticClass());
    RegisterMevraClass(TReadBlokLines::StaticClass());
    RegisterMevraClass(TDunelAreaBoundaryReader::StaticClass());
    RegisterMevraClass(TDunelAreaInfoReader::StaticClass());
    RegisterMevraClass(TDunelAreaReader::StaticClass());
    RegisterMevraClass(TDunelBlokInfoReader::StaticClass());
    RegisterMevraClass(TDunelBlokReader::StaticClass());
    // Table creation from field definitions.
    RegisterMevraClass(TFieldDefElement::StaticClass());
    // The interprets of the four object types.
    RegisterMevraClass(TInterpretDunelBodu::StaticClass());
    RegisterMevraClass(TInterpretDunelLinii::StaticClass());
    RegisterMevraClass(TInterpretDunelPloch::StaticClass());
    RegisterMevraClass(TInterpretDunelTextu::StaticClass());
    // The export into blocks and its preparation.
    RegisterMevraClass(TExpBlockName::StaticClass());
    RegisterMevraClass(TReplaceDunelBlock::StaticClass());
    RegisterMevraClass(TPrepareExportLinesToDunel::StaticClass());
    RegisterMevraClass(TExportLinesToDunel::StaticClass());
    RegisterMevraClass(TPrepareExportAreasToDunel::StaticClass());
    RegisterMevraClass(TExportAreasToDunel::StaticClass());
    RegisterMevraClass(TExportAreasToDunelPropsFromAreaQTree::StaticClass());
    RegisterMevraClass(TExportPointsToDunel::StaticClass());
    RegisterMevraClass(TMakeNodes::StaticClass());
    RegisterMevraClass(TSubAreaMakerInQTree::StaticClass());
}
