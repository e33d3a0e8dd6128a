#include "processing/ProcessingPackage.h"

#include "dunel/DunelPackage.h"
#include "kernel/TMevraClasses.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "processing/TCheckAndCreateErrorElements.h"
#include "processing/TCheckPropsByFilter.h"
#include "processing/TCheckPropsTool.h"
#include "processing/TCheckTextCodePage.h"
#include "processing/TCheckTool.h"
#include "processing/TErrorGeometryElement.h"
#include "processing/TErrorGeometryElementInterpret.h"
#include "processing/TIntegerPropertyFilter.h"

void Processing_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Dunel_Initialize();
    Zarvo_Initialize();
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
    // The drawing of error elements.
    RegisterMevraClass(TErrorGeometryElementInterpret::StaticClass());
}
