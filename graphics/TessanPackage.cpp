#include "graphics/TessanPackage.h"

#include "graphics/TColorPalette.h"
#include "graphics/TCoordinate.h"
#include "graphics/TDrawRectangle.h"
#include "graphics/TGraphicFileElement.h"
#include "graphics/TGroupper.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "graphics/TSelectedElement.h"
#include "graphics/TText.h"
#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"

void Tessan_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Kernel_Initialize();
    // A fixed order (the registry's entry order, which scripts walking the registry see): T2DCoordinate, T3DCoordinate,
    // TRectangle, TDrawRectangle, TText, TRectEntity, TSelectedElement. TCoordinate, TCoordinateList and TTextBlok are
    // not registered.
    RegisterMevraClass(T2DCoordinate::StaticClass());
    RegisterMevraClass(T3DCoordinate::StaticClass());
    RegisterMevraClass(TRectangle::StaticClass());
    RegisterMevraClass(TDrawRectangle::StaticClass());
    RegisterMevraClass(TText::StaticClass());
    RegisterMevraClass(TRectEntity::StaticClass());
    RegisterMevraClass(TSelectedElement::StaticClass());
    // Colours: the palette entry, then the palette. The coordinate systems and the program's world are not
    // registered: only the library and the program create them.
    RegisterMevraClass(TRGB_Color::StaticClass());
    RegisterMevraClass(TColorPalette::StaticClass());
    // The grouping tool with its criterion level, and the graphic-file elements.
    RegisterMevraClass(TGroupper::StaticClass());
    RegisterMevraClass(TPropsAndClass::StaticClass());
    RegisterMevraClass(TGraphicFileElement::StaticClass());
    RegisterMevraClass(TBMPFileElement::StaticClass());
}
