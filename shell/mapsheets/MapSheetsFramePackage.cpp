#include "shell/mapsheets/MapSheetsFramePackage.h"

#include "kernel/TMevraClasses.h"
#include "mapdoc/sheets/SheetsPackage.h"
#include "shell/mapsheets/TMapSpacesFrame.h"
#include "shell/mapsheets/TVarTextDialog.h"

void MapSheetsFrame_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    MapSheets_Initialize();
    RegisterMevraClass(TMapSpacesFrame::StaticClass());
    // The window a map-sheet line script asks its variable texts in.
    RegisterMevraClass(TVarTextDialog::StaticClass());
}
