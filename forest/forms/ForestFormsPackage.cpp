#include "forest/forms/ForestFormsPackage.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/QtForestDialogs.h"

#include <memory>

void ForestForms_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    forest::InstallDialogs(std::make_unique<forest_forms::QtForestDialogs>());
}
