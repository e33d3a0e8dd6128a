#include "device/DevicePackage.h"

#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TessanPackage.h"
#include "kernel/TMevraClasses.h"

void Device_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Tessan_Initialize();
    // The documented order of the page and projection module; the device classes are not registered.
    RegisterMevraClass(T_Page::StaticClass());
    RegisterMevraClass(TProjection::StaticClass());
    RegisterMevraClass(TPageProjection::StaticClass());
}
