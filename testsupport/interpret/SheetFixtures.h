#pragma once

#include "device/Bitmap.h"
#include "device/QtDrawing.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TDrawRectangle.h"
#include "kernel/TEntity.h"
#include "outside/interpret/TInterpret.h"

#include <QImage>

#include <functional>
#include <string>

namespace fixtures {

/**
 * A white bitmap of 100 × 80 pixels and a device on it at 1000 pixels per metre of paper. At the default scale
 * 1000 around (50, 40), one sheet unit is one pixel: pixel column x shows sheet x, pixel row y shows sheet 80 − y.
 */
struct Sheet
{
    explicit Sheet(double scale = 1000.0, TDoubleCoord center = {50.0, 40.0}) : bitmap(100, 80)
    {
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(1000.0, 1000.0);
        device->GetPage()->SetColor(graphics::clWhite);
        device->GetProjection()->ChangeProjection(center, scale, device->GetPage());
        device->Reset();
    }
    graphics::Color Pixel(int x, int y) const { return device::FromQRgb(bitmap.GetImage().pixel(x, y)); }

    device::Bitmap bitmap; ///< declared first: the device lets go of it before it goes
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
};

/// A drawn rectangle filled with `color` (its pen the same colour), added to `owner` when one is given.
inline TDrawRectangle* Filled(const TDoubleRect& rect, graphics::Color color, TEntity* owner = nullptr)
{
    auto* element = kernel::NewElement<TDrawRectangle>();
    element->SetByDoubleRect(rect);
    element->SetBrushColor(color);
    element->SetBrushStyle(graphics::BrushStyle::bsSolid);
    element->SetPenColor(color);
    if (owner)
        owner->AddElement(element);
    return element;
}

/// An interpret that serves every element by calling `onProcess` with its device: a probe of the device's state
/// while a model is drawn.
class TProbeInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TProbeInterpret)

    bool QProcessBefore(TElement*) override { return true; }
    bool QGoInside(TElement*) override { return false; }
    void Process(TElement* element) override
    {
        if (onProcess)
            onProcess(*GetDevice(), element);
    }

    std::function<void(TDevice&, TElement*)> onProcess;
};

} // namespace fixtures
