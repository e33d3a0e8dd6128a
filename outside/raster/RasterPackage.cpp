/*
 * Makes the raster classes known by name, after those of the Interpret package.
 */
#include "outside/raster/RasterPackage.h"

#include "kernel/TMevraClasses.h"
#include "outside/interpret/InterpretPackage.h"
#include "outside/raster/TRaster.h"
#include "outside/raster/TRasterInterpret.h"

void Raster_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before registering, so a nested call returns at once.
    initialized = true;
    Interpret_Initialize();
    RegisterMevraClass(TRaster::StaticClass());
    RegisterMevraClass(TRasterInterpret::StaticClass());
}
