/*
 * Registers the three editor classes once, after the packages they build on.
 */
#include "shell/thematicmaps/ThematicMapsPackage.h"

#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "shell/ShellPackage.h"
#include "shell/thematicmaps/TMapManagerFrame.h"
#include "shell/thematicmaps/TThematicMapsEditor.h"
#include "shell/thematicmaps/TThematicMaps_Editor.h"

void ThematicMapEditors_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the calls below, so a call that comes back here while they run returns at once
    // instead of registering twice.
    initialized = true;
    Shell_Initialize();
    MapDoc_Initialize();
    RegisterMevraClass(TMapManagerFrame::StaticClass());
    RegisterMevraClass(TThematicMapsEditor::StaticClass());
    RegisterMevraClass(TThematicMaps_Editor::StaticClass());
}
