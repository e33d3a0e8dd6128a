#include "editing/EditingPackage.h"

#include "editing/TPointLineSnapTool.h"
#include "kernel/TMevraClasses.h"
#include "space/SpacePackage.h"

void Editing_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Space_Initialize();
    RegisterMevraClass(TPointLineSnapTool::StaticClass());
}
