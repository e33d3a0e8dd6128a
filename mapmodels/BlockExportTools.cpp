/*
 * Passes the class objects of the export tools, their dialogs and the divider to
 * RegisterMevraClass, one after another in a fixed order.
 */
#include "mapmodels/BlockExportTools.h"

#include "kernel/TMevraClasses.h"
#include "mapmodels/TExportLHC.h"
#include "mapmodels/TExportLHCDialog.h"
#include "mapmodels/TExportTrumoDialog.h"
#include "mapmodels/TLHCDivider.h"

namespace mapmodels {

void RegisterBlockExportTools()
{
    // StaticClass() needs the complete class, so a tool added here also needs its header included
    // above.
    RegisterMevraClass(TExportLHCLines::StaticClass());
    RegisterMevraClass(TExportLHCLinesAndAreas::StaticClass());
    RegisterMevraClass(TExportLHCPoints::StaticClass());
    RegisterMevraClass(TExportLHCTexts::StaticClass());
    RegisterMevraClass(TExportLHCDialog::StaticClass());
    RegisterMevraClass(TExportTrumoDialog::StaticClass());
    RegisterMevraClass(TLHCDivider::StaticClass());
}

} // namespace mapmodels
