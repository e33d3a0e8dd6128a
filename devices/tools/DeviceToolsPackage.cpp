/*
 * Registers the tablet and GPS tool classes by name, once the packages they build on have been
 * started.
 */
#include "devices/tools/DeviceToolsPackage.h"

#include "devices/DevicesPackage.h"
#include "devices/tools/TGPSManagerFrame.h"
#include "devices/tools/TGPSTool.h"
#include "devices/tools/TTablet.h"
#include "devices/tools/TTabletManagerFrame.h"
#include "kernel/TMevraClasses.h"
#include "persistence/PersistencePackage.h"
#include "shell/ShellPackage.h"

void DeviceTools_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Raised before the work, so a call that came back here from one of the initialisers would
    // return at once.
    initialized = true;
    Devices_Initialize();
    Persistence_Initialize();
    Shell_Initialize();
    RegisterMevraClass(TTablet::StaticClass());
    RegisterMevraClass(TTabletManagerFrame::StaticClass());
    RegisterMevraClass(TGPSTool::StaticClass());
    RegisterMevraClass(TGPSManagerFrame::StaticClass());
}
