#include "outside/interpret/InterpretPackage.h"

#include "graphics/TessanPackage.h"
#include "kernel/TMevraClasses.h"
#include "outside/interpret/TInterpretLayer.h"

void Interpret_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Tessan_Initialize();
    RegisterMevraClass(TInterpretLayer::StaticClass());
}
