#include "graphics/TessanPackage.h"

#include "graphics/TColorPalette.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"

void Tessan_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Kernel_Initialize();
    // The documented order: T2DCoordinate, T3DCoordinate, TRectangle, TDrawRectangle, TText, TRectEntity,
    // TSelectedElement. TCoordinate and TCoordinateList are not registered.
    RegisterMevraClass(T2DCoordinate::StaticClass());
    RegisterMevraClass(T3DCoordinate::StaticClass());
    RegisterMevraClass(TRectangle::StaticClass());
    RegisterMevraClass(TRectEntity::StaticClass());
    // Colours: the palette entry, then the palette. The coordinate systems and the program's world are not
    // registered: only the library and the program create them.
    RegisterMevraClass(TRGB_Color::StaticClass());
    RegisterMevraClass(TColorPalette::StaticClass());
}
