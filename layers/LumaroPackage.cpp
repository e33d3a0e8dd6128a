#include "layers/LumaroPackage.h"

#include "kernel/TMevraClasses.h"
#include "layers/TModelScript.h"
#include "space/SpacePackage.h"

void Lumaro_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Space_Initialize();
    RegisterMevraClass(TModelScript::StaticClass());
    RegisterMevraClass(TLayerScript::StaticClass());
}
