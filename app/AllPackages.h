/*
 * Starts the program's packages one after another through a single function, which main calls
 * after setting up Ctrl+C handling and before RunProgram, so start scripts and windows come after
 * registration. The load order is that of the calls, not of the includes: the device header is
 * included first, yet its package is the fourth to start.
 */
#pragma once

// Every package of the program, registered in load order: each package's classes may name the ones before it.
#include "device/DevicePackage.h"
#include "devices/tools/DeviceToolsPackage.h"
#include "dunel/DunelPackage.h"
#include "editing/EditingPackage.h"
#include "exchange/cadastral/CadastralPackage.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "forest/forms/ForestFormsPackage.h"
#include "forest/model/ForestPackage.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "graphics/TessanPackage.h"
#include "kernel/KernelPackage.h"
#include "layers/LumaroPackage.h"
#include "linenet/KorvelPackage.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/sheets/SheetsPackage.h"
#include "shell/mapsheets/MapSheetsFramePackage.h"
#include "mapmodels/MapModelsPackage.h"
#include "outside/explorer/ExplorerPackage.h"
#include "outside/interpret/InterpretPackage.h"
#include "outside/raster/RasterPackage.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "persistence/PersistencePackage.h"
#include "processing/ProcessingPackage.h"
#include "shell/ShellPackage.h"
#include "shell/paletteeditor/PaletteEditorPackage.h"
#include "shell/propeditor/PropEditorPackage.h"
#include "shell/scripttools/ScriptToolsPackage.h"
#include "shell/thematicmaps/ThematicMapsPackage.h"
#include "space/SpacePackage.h"

namespace app {

// Inline because the body sits in a header: several source files may include it without a
// duplicate definition at link time.
inline void InitializeAllPackages()
{
    // Nothing precedes this call, so by the load-order rule the kernel's classes can name no other
    // package's.
    Kernel_Initialize();
    Tessan_Initialize();
    Space_Initialize();
    Device_Initialize();
    Interpret_Initialize();
    Raster_Initialize();
    Zarvo_Initialize();
    Explorer_Initialize();
    Korvel_Initialize();
    Dunel_Initialize();
    Lumaro_Initialize();
    Persistence_Initialize();
    // The shell starts before the forest and map document packages, so its registration cannot
    // count on their classes.
    Shell_Initialize();
    ScriptTools_Initialize();
    Forest_Initialize();
    ForestForms_Initialize();
    ForestSources_Initialize();
    MapDoc_Initialize();
    MapSheets_Initialize();
    MapSheetsFrame_Initialize();
    ThematicMapEditors_Initialize();
    MapModels_Initialize();
    Editing_Initialize();
    // Kept apart from Device_Initialize, twenty calls earlier: moving it up there would put it
    // ahead of packages it may name.
    DeviceTools_Initialize();
    Processing_Initialize();
    ForestPlan_Initialize();
    Cadastral_Initialize();
    PropEditor_Initialize();
    // A new package goes after the last one its classes name, which need not be here at the end.
    PaletteEditor_Initialize();
}

} // namespace app
