#include "dunel/DunelPackage.h"

#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelImportSource.h"
#include "dunel/TDunelTextElement.h"
#include "kernel/TMevraClasses.h"
#include "space/SpacePackage.h"

void Dunel_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Space_Initialize();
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
}
