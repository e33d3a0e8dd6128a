#include "shell/scripttools/ScriptToolsPackage.h"

#include "kernel/TMevraClasses.h"
#include "shell/scripttools/ElementTools.h"
#include "shell/scripttools/NumberTools.h"
#include "shell/scripttools/StringTools.h"

void ScriptTools_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    // The library's order; the tools for files, processes, tables, geometry and coordinates take their places
    // between these as they join.
    RegisterMevraClass(TNow::StaticClass());
    RegisterMevraClass(TFindOrCreateElement::StaticClass());
    RegisterMevraClass(TFindClassInOwnersWithOwner::StaticClass());
    RegisterMevraClass(TGetPropertyStringByName::StaticClass());
    RegisterMevraClass(TSetPropertyStringByName::StaticClass());
    RegisterMevraClass(TSumProperty::StaticClass());
    RegisterMevraClass(TAverageProperty::StaticClass());
    RegisterMevraClass(TSumVectors::StaticClass());
    RegisterMevraClass(TCat::StaticClass());
    RegisterMevraClass(TStringToInteger::StaticClass());
    RegisterMevraClass(TStringToDelimiter::StaticClass());
    RegisterMevraClass(TStringCopy::StaticClass());
    RegisterMevraClass(TStringReplace::StaticClass());
    RegisterMevraClass(TStringTranslate::StaticClass());
    RegisterMevraClass(TUpperCase::StaticClass());
    RegisterMevraClass(TConvertCodePage::StaticClass());
    RegisterMevraClass(TInc::StaticClass());
    RegisterMevraClass(TRoundTo::StaticClass());
    RegisterMevraClass(TCreateElementCopy::StaticClass());
    RegisterMevraClass(TMoveElement::StaticClass());
    RegisterMevraClass(TPaletteColorToRGB::StaticClass());
    RegisterMevraClass(TIsMyOwner::StaticClass());
    RegisterMevraClass(THashString::StaticClass());
}
