#include "device/DevicePackage.h"

#include "device/TDeviceTool.h"
#include "device/TPageProjection.h"
#include "device/TProjectionInfoModel.h"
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
    // The page and projection module in a fixed order (the registry's entry order, which scripts walking the
    // registry see); the device classes are not registered.
    RegisterMevraClass(T_Page::StaticClass());
    RegisterMevraClass(TProjection::StaticClass());
    RegisterMevraClass(TPageProjection::StaticClass());
    // The device tool's module, then the view history's: windows and projects create them by name.
    RegisterMevraClass(TDeviceTool::StaticClass());
    RegisterMevraClass(TProjectionInfo::StaticClass());
    RegisterMevraClass(TProjectionInfoEntity::StaticClass());
    RegisterMevraClass(TProjectionInfoModel::StaticClass());
}
