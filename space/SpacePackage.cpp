#include "space/SpacePackage.h"

#include "graphics/TessanPackage.h"
#include "kernel/TMevraClasses.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TMultiPolyLineElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"
#include "space/TRegister.h"
#include "space/TRegisteredGeometryElement.h"
#include "space/TSpaceLineBegEndCell.h"

void Space_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Tessan_Initialize();
    // A fixed order: the registry's entry order, which scripts walking the registry see. TGeometryString itself is
    // not registered.
    RegisterMevraClass(TGeometry::StaticClass());
    RegisterMevraClass(TPointElement::StaticClass());
    RegisterMevraClass(TTextElement::StaticClass());
    RegisterMevraClass(TPolyElement::StaticClass());
    RegisterMevraClass(TPolyLineElement::StaticClass());
    RegisterMevraClass(TMultiPolyLineElement::StaticClass());
    RegisterMevraClass(TAreaElement::StaticClass());
    RegisterMevraClass(TMultiAreaElement::StaticClass());
    RegisterMevraClass(TPolyLineAreaElement::StaticClass());
    RegisterMevraClass(THolesEntity::StaticClass());
    RegisterMevraClass(TPointString::StaticClass());
    RegisterMevraClass(TTextString::StaticClass());
    RegisterMevraClass(TPolyLineString::StaticClass());
    RegisterMevraClass(TAreaString::StaticClass());
    // Run-time property sets: only the dynamic set is created by name.
    RegisterMevraClass(TDynamicProperties::StaticClass());
    // Map objects and their collections.
    RegisterMevraClass(TGeometryElement::StaticClass());
    RegisterMevraClass(TPropertyGeometryElement::StaticClass());
    RegisterMevraClass(TGeometryElementCollection::StaticClass());
    RegisterMevraClass(TPointCollection::StaticClass());
    RegisterMevraClass(TPolyLineCollection::StaticClass());
    RegisterMevraClass(TAreaCollection::StaticClass());
    RegisterMevraClass(TTextCollection::StaticClass());
    // The attribute register; object registers and their slots are created by block registers, not by name.
    RegisterMevraClass(TBlockRegister::StaticClass());
    RegisterMevraClass(TRegister::StaticClass());
    RegisterMevraClass(TRegisterObjectSelector::StaticClass());
    RegisterMevraClass(TRegisteredGeometryElement::StaticClass());
    // Spatial indexes, then the tools that build and search them.
    RegisterMevraClass(TQTree::StaticClass());
    RegisterMevraClass(TRectEntityQTree::StaticClass());
    RegisterMevraClass(TSpaceLineBegEndCell::StaticClass());
    RegisterMevraClass(TAddEntityToQTree::StaticClass());
    RegisterMevraClass(TFindRectEntityInQTreeByXY::StaticClass());
}
