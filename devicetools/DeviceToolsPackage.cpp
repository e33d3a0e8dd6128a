/*
 * Registers the tablet and GPS classes with the class registry, once per process, after running
 * the initializers of the devices, persistence and shell packages.
 */
#include "devicetools/DeviceToolsPackage.h"

#include "devices/DevicesPackage.h"
#include "devicetools/TGPSManagerFrame.h"
#include "devicetools/TGPSTool.h"
#include "devicetools/TTablet.h"
#include "devicetools/TTabletManagerFrame.h"
#include "kernel/TMevraClasses.h"
#include "persistence/PersistencePackage.h"
#include "shell/ShellPackage.h"

void DeviceTools_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the calls below, so a nested call returns at once instead of recursing.
    initialized = true;
    Devices_Initialize();
    Persistence_Initialize();
    Shell_Initialize();
    RegisterMevraClass(TTablet::StaticClass());
    RegisterMevraClass(TTabletManagerFrame::StaticClass());
    RegisterMevraClass(TGPSTool::StaticClass());
    RegisterMevraClass(TGPSManagerFrame::StaticClass());
}
