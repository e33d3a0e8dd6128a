/*
 * Registers the TExplorer class on the first call; a static flag makes repeats return at once.
 */
#include "outside/explorer/ExplorerPackage.h"

#include "kernel/TMevraClasses.h"
#include "outside/explorer/TExplorer.h"

void Explorer_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    RegisterMevraClass(TExplorer::StaticClass());
}
