#include "shell/ShellPackage.h"

#include "device/DevicePackage.h"
#include "kernel/TMevraClasses.h"
#include "shell/TFormTool.h"
#include "shell/TInterfaceTool.h"
#include "shell/TMainTool.h"
#include "shell/TMevraConfirmDialog.h"
#include "shell/TMemoFormDevice.h"
#include "shell/TMevraDialog.h"
#include "shell/TOptions.h"
#include "shell/TSelectDirDialog.h"
#include "shell/TTextFileDevice.h"
#include "shell/TVersionInfoElement.h"

void Shell_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Device_Initialize();
    RegisterMevraClass(TInterfaceTool::StaticClass());
    RegisterMevraClass(TFormTool::StaticClass());
    RegisterMevraClass(TMevraDialog::StaticClass());
    RegisterMevraClass(TMevraConfirmDialog::StaticClass());
    RegisterMevraClass(TMemoFormDevice::StaticClass());
    RegisterMevraClass(TTextFileDevice::StaticClass());
    RegisterMevraClass(TSelectDirDialog::StaticClass());
    RegisterMevraClass(TBaseOptions::StaticClass());
    RegisterMevraClass(TOptions::StaticClass());
    RegisterMevraClass(TOldMainTool::StaticClass());
    RegisterMevraClass(TMainTool::StaticClass());
    RegisterMevraClass(TVersionInfoElement::StaticClass());
}
