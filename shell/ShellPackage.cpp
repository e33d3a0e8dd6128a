#include "shell/ShellPackage.h"

#include "device/DevicePackage.h"
#include "kernel/TMevraClasses.h"
#include "shell/TFormTool.h"
#include "shell/TInterfaceTool.h"

void Shell_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Device_Initialize();
    RegisterMevraClass(TInterfaceTool::StaticClass());
    RegisterMevraClass(TFormTool::StaticClass());
}
