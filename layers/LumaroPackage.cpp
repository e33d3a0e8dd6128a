/*
 * Starts the package's class registration in one straight pass: three other packages are
 * initialised first, then the descriptor returned by StaticClass() of each class listed is handed
 * to RegisterMevraClass. The only state kept here is a flag inside the function, which makes
 * repeated calls harmless to the order of registration.
 */
#include "layers/LumaroPackage.h"

#include "dunel/DunelPackage.h"
#include "kernel/TMevraClasses.h"
#include "layers/TBlockLayersTool.h"
#include "layers/TDynamicModel.h"
#include "layers/TLayerImportDialog.h"
#include "layers/TLayerImporter.h"
#include "layers/TModelByScriptCreator.h"
#include "layers/TModelScript.h"
#include "layers/TModelScriptCreator.h"
#include "layers/TSHPFileElement.h"
#include "layers/TShapeAttributes.h"
#include "layers/TShapeBlockRegister.h"
#include "layers/TShapeFileImport.h"
#include "outside/interpret/InterpretPackage.h"
#include "space/SpacePackage.h"

void Lumaro_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the other packages start, not after: if one of them calls back into this
    // function, the call returns at once instead of recursing or registering the classes twice.
    initialized = true;
    Space_Initialize();
    Interpret_Initialize();
    Dunel_Initialize();
    // The list is written by hand. A class added to the package needs its own line here and its
    // header included above, because StaticClass() can only be named on a declared class.
    RegisterMevraClass(TModelScript::StaticClass());
    RegisterMevraClass(TLayerScript::StaticClass());
    // Shapefile elements and their register; the attribute table class is created by its register, not by name.
    RegisterMevraClass(TSHPFileElement::StaticClass());
    RegisterMevraClass(TSHPExportElement::StaticClass());
    RegisterMevraClass(TSHPAreaElement::StaticClass());
    RegisterMevraClass(TSHPLineElement::StaticClass());
    RegisterMevraClass(TSHPPointElement::StaticClass());
    RegisterMevraClass(TShapeObjectOwner::StaticClass());
    RegisterMevraClass(TShapeObjectRegister::StaticClass());
    RegisterMevraClass(TShapeBlockRegister::StaticClass());
    // The import and the model builder, which scripts create by name.
    RegisterMevraClass(TShapeFileImport::StaticClass());
    RegisterMevraClass(TSHPAttributeLink::StaticClass());
    RegisterMevraClass(TShapeAttributes::StaticClass());
    RegisterMevraClass(TModelByScriptCreator::StaticClass());
    RegisterMevraClass(TLayerImporter::StaticClass());
    RegisterMevraClass(TLayerImportDialog::StaticClass());
    // The block-layer tools.
    RegisterMevraClass(TFindBlockLayer::StaticClass());
    RegisterMevraClass(TBlockLayersTool::StaticClass());
    // The script tools and the dynamic model.
    RegisterMevraClass(TModelScriptCreator::StaticClass());
    RegisterMevraClass(TStringListFromModelScript::StaticClass());
    RegisterMevraClass(TModelScriptToDynamicModel::StaticClass());
    RegisterMevraClass(TDynamicModel::StaticClass());
}
