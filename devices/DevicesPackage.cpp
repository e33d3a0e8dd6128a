/*
 * Makes the transformation classes known to the class registry, behind a one-time guard.
 */
#include "devices/DevicesPackage.h"

#include "devices/TTransformation.h"
#include "devices/TTransformationTable.h"
#include "graphics/TessanPackage.h"
#include "kernel/TMevraClasses.h"

void Devices_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    // Set before the calls below, so a call coming back here from one of them returns at once.
    initialized = true;
    Tessan_Initialize();
    RegisterMevraClass(TIDBod::StaticClass());
    RegisterMevraClass(TTransformationTable::StaticClass());
    RegisterMevraClass(TTransformation::StaticClass());
    RegisterMevraClass(TTransformation_Afinni2D::StaticClass());
    RegisterMevraClass(TTransformation_Kolinearni2D::StaticClass());
}
