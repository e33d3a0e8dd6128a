#include "forest/forms/ForestFormsPackage.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/QtForestDialogs.h"
#include "forest/forms/QtFocusService.h"
#include "forest/forms/TFU_DTB_LES.h"
#include "forest/forms/TPopisSkupiny.h"
#include "forest/forms/TS_VyhlSoub1.h"
#include "forest/forms/TZapisPorostu.h"
#include "kernel/TMevraClasses.h"

#include <memory>

void ForestForms_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    forest::InstallDialogs(std::make_unique<forest_forms::QtForestDialogs>());
    // The cursor rules of the data-entry forms move the focus among these widgets.
    // Folders of forest data are asked for with the data sources dialog.
    forest_sources::InstallDialogAdresare(&forest_forms::VyberAdresarDialogem);
    // The data-entry window of a forest unit is started by the task bar's scripts.
    RegisterMevraClass(TZapisPorostu::StaticClass());
    // The stand dialog of the map shows what the descriptive data record of the stand it opens on.
    RegisterMevraClass(TPopisSkupiny::StaticClass());
    forest_sources::InstallSluzbaFokusu(std::make_unique<forest_forms::QtFocusService>());
    // A forest unit of the server database is picked in the window "Seznam LHC".
    forest_sources::InstallSeznamLHC([] { return std::make_unique<forest_forms::TFU_DTB_LES>(); });
}
