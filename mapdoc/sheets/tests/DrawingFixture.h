#pragma once

#include "device/Bitmap.h"
#include "device/QtDrawing.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "outside/interpret/TInterpret.h"
#include "testsupport/device/TRecordingDevice.h"

#include <QImage>

namespace sheetstest {

/**
 * A white bitmap of 100 × 80 pixels and a device on it at 1000 pixels per metre of paper, centred on `center` at
 * the given scale: one pixel shows scale / 1000 model metres. Pixel column x shows model x = centre x + (x − 50)
 * pixels, pixel row y shows model y = centre y + (40 − y) pixels.
 */
struct Picture
{
    Picture(double scale, TDoubleCoord center) : bitmap(100, 80)
    {
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(1000.0, 1000.0);
        device->GetPage()->SetColor(graphics::clWhite);
        device->GetProjection()->ChangeProjection(center, scale, device->GetPage());
        device->Reset();
    }
    graphics::Color Pixel(int x, int y) const { return device::FromQRgb(bitmap.GetImage().pixel(x, y)); }
    /// The colour at the pixel or one of its eight neighbours (a line's pixel may round either way).
    bool Near(int x, int y, graphics::Color color) const
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (Pixel(x + dx, y + dy) == color)
                    return true;
        return false;
    }

    device::Bitmap bitmap; ///< declared first: the device lets go of it before it goes
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
};

/// A recording device of 200 × 200 pixels around `center` at the given scale.
inline kernel::ElementPtr<TRecordingDevice> Recorder(double scale, TDoubleCoord center)
{
    auto device = kernel::MakeElement<TRecordingDevice>();
    device->SetSurface(200, 200);
    device->SetupPage(nullptr);
    device->GetProjection()->ChangeProjection(center, scale, device->GetPage());
    return device;
}

/// Draws `element` with `interpret` on `device`.
inline void Draw(TInterpret& interpret, TDevice& device, TElement& element)
{
    interpret.Reset(&device);
    interpret.SetInput(&element);
    interpret.DoIt();
    interpret.Close();
}

} // namespace sheetstest
