/*
 * Decides which elements of a sheet are drawn, which are walked into, and who draws them. The
 * sheet's own rectangle is drawn here with the desktop's pen and brush, while other elements go
 * through the base class to the chain built in SetSubInterprets. Raster support is looked up by
 * class name at run time, so it may be absent without stopping the drawing of the rest.
 */
#include "mapdoc/interprets/TDesktopInterpret.h"

#include "device/TDevice.h"
#include "graphics/TGraphicFileElement.h"
#include "graphics/TSelectedElement.h"
#include "graphics/TText.h"
#include "kernel/MessagePump.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TDrawRectInterpret.h"
#include "mapdoc/interprets/TTextBlock.h"
#include "mapdoc/interprets/TextInterprets.h"
#include "mapdoc/interprets/TView.h"
#include "mapdoc/interprets/TViewInterpret.h"
#include "outside/raster/RasterSwitches.h"

#include <exception>

QUORDA_DEFINE_ELEMENT_CLASS(TDesktopInterpret, TInterpret);

namespace {

/// Whether the class descends from the class registered under `name`; false while no such class is registered
/// (its package has not joined the program).
bool InheritsFromRegistered(const kernel::ElementClass& cls, const char* name)
{
    const kernel::ElementClass* registered = GetMevraClass(name);
    return registered && cls.InheritsFrom(*registered);
}

} // namespace

TInterpret* NewRegisteredInterpret(const char* name)
{
    const kernel::ElementClass* cls = GetMevraClass(name);
    if (!cls)
        return nullptr;
    TElement* element = cls->CreateInstance();
    if (auto* interpret = dynamic_cast<TInterpret*>(element))
        return interpret;
    // The class was registered but is no interpret; the instance just made has no owner, so it is
    // freed before null is returned.
    if (element)
        kernel::Free(element);
    return nullptr;
}

TInterpret* NewRasterInterpret()
{
    if (!raster::UseRasters)
        return nullptr;
    TInterpret* interpret = nullptr;
    // An exception while creating counts the same as a missing class: both end with rasters
    // switched off, so later calls return at the first test without trying again.
    try
    {
        interpret = NewRegisteredInterpret("TRasterInterpret");
    }
    catch (const std::exception&)
    {
        interpret = nullptr;
    }
    if (!interpret)
        raster::UseRasters = false;
    return interpret;
}

bool TDesktopInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TDesktop::StaticClass());
}

bool TDesktopInterpret::QProcessBefore(TElement* element)
{
    const kernel::ElementClass& cls = element->ClassType();
    return cls.InheritsFrom(TSelectedElement::StaticClass()) || cls.InheritsFrom(TDesktop::StaticClass()) ||
           cls.InheritsFrom(TText::StaticClass()) || cls.InheritsFrom(TTextBlock::StaticClass()) ||
           cls.InheritsFrom(TDrawRectangle::StaticClass()) || cls.InheritsFrom(TGraphicFileElement::StaticClass()) ||
           cls.InheritsFrom(TView::StaticClass());
}

bool TDesktopInterpret::QGoInside(TElement* element)
{
    // Only entities can hold children, so there is nothing to walk into in other elements.
    if (!dynamic_cast<TEntity*>(element))
        return false;
    const kernel::ElementClass& cls = element->ClassType();
    // A legend table is a text, yet its rows are elements of their own.
    if (InheritsFromRegistered(cls, "TGeometryElementTable"))
        return true;
    return !cls.InheritsFrom(TView::StaticClass()) && !cls.InheritsFrom(TText::StaticClass());
}

bool TDesktopInterpret::QProcessAfter(TElement*)
{
    return false;
}

void TDesktopInterpret::Process(TElement* element)
{
    // A desktop is also a drawn rectangle, which the chain's rectangle interpret accepts, so it is
    // finished here and not passed on; otherwise the sheet could be painted twice.
    auto* desktop = dynamic_cast<TDesktop*>(element);
    if (!desktop)
    {
        TInterpret::Process(element);
        return;
    }
    TDevice* device = GetDevice();
    if (!device)
        return;
    device->SetBrush({desktop->GetBrushColor(), desktop->GetBrushStyle()});
    // Starts from a copy of the device's current pen, so the fields not set here keep their
    // values. The width goes separately through SetPenWidth.
    graphics::Pen pen = *device->GetPen();
    pen.style = desktop->GetPenStyle();
    pen.color = desktop->GetPenColor();
    device->SetPen(pen);
    device->SetPenWidth(desktop->GetPenWidth());
    device->Rectangle(desktop->GetMinX(), desktop->GetMinY(), desktop->GetMaxX(), desktop->GetMaxY());
}

void TDesktopInterpret::SetSubInterprets()
{
    SetNextInterpret(kernel::NewElement<TSelectedElementInterpret>());
    // Must stay ahead of the view interpret: a rectangle is painted with its brush too, and coming
    // later it could cover the contents of a view.
    SetNextInterpret(kernel::NewElement<TDrawRectInterpret>());
    SetNextInterpret(kernel::NewElement<TViewInterpret>());
    SetNextInterpret(kernel::NewElement<TTextInterpret>());
    SetNextInterpret(kernel::NewElement<TTextBlockInterpret>());
    // The result may be null, when rasters are off or no raster interpret could be made.
    SetNextInterpret(NewRasterInterpret());
    SetNextInterpret(kernel::NewElement<TBMPFileInterpret>());
}

void TDesktopInterpret::DoIt()
{
    kernel::PumpMessages();
    TInterpret::DoIt();
}
