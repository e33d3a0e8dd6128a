#include "outside/interpret/InterpretPackage.h"

#include "graphics/TessanPackage.h"
#include "kernel/TMevraClasses.h"
#include "outside/interpret/TGeneralInterpret.h"
#include "outside/interpret/TInterpretLayer.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"

void Interpret_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Tessan_Initialize();
    RegisterMevraClass(TInterpretLayer::StaticClass());
    // The interprets scripts and streams create by name; the bases that only code derives from stay unregistered.
    RegisterMevraClass(TInterpretScript::StaticClass());
    RegisterMevraClass(TUniversalInterpret::StaticClass());
    RegisterMevraClass(TGeneralInterpret::StaticClass());
    RegisterMevraClass(TGeneralXYInterpret::StaticClass());
}
