#include "forest/sources/ForestSourcesPackage.h"

#include "forest/model/ForestPackage.h"

void ForestSources_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Forest_Initialize();
}
