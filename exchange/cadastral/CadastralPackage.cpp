/*
 * Registers the library's classes with the kernel's class registry, once per process. A static
 * flag guards the whole sequence, and the map models are started before the first class here is
 * registered.
 */
#include "exchange/cadastral/CadastralPackage.h"

#include "exchange/cadastral/TCreateParcelModelFromISKN.h"
#include "exchange/cadastral/TDGNImport.h"
#include "exchange/cadastral/TDxfImport.h"
#include "exchange/cadastral/TExportSHPFile.h"
#include "exchange/cadastral/TSoupisParcel.h"
#include "exchange/cadastral/TSoupisTyp.h"
#include "exchange/cadastral/TTMPTextInterpret.h"
#include "exchange/cadastral/TtmpText.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/MapModelsPackage.h"

void Cadastral_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the work starts, so a call that comes back here during `MapModels_Initialize`
    // returns at once instead of recursing.
    initialized = true;
    MapModels_Initialize();
    RegisterMevraClass(TtmpText::StaticClass());
    RegisterMevraClass(TTMPTextInterpret::StaticClass());
    RegisterMevraClass(TDGNImport::StaticClass());
    RegisterMevraClass(TCreateParcelModelFromDGN::StaticClass());
    RegisterMevraClass(TCreateParcelModelFromDKM::StaticClass());
    RegisterMevraClass(TCreateParcelModelFromISKN::StaticClass());
    RegisterMevraClass(TExportSHPFile::StaticClass());
    RegisterMevraClass(TDxfImport::StaticClass());
    RegisterMevraClass(TSoupisParcel::StaticClass());
    RegisterMevraClass(TSoupisTyp::StaticClass());
}
