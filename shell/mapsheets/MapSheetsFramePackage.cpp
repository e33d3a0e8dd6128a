#include "shell/mapsheets/MapSheetsFramePackage.h"

#include "kernel/TMevraClasses.h"
#include "mapdoc/sheets/SheetsPackage.h"
#include "shell/mapsheets/TMapSpacesFrame.h"

void MapSheetsFrame_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    MapSheets_Initialize();
    RegisterMevraClass(TMapSpacesFrame::StaticClass());
}
