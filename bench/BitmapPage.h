#pragma once

// The drawing surface of the benchmarks that draw through interprets: a bitmap device on a white page.

#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"

namespace bench {

/// A white page of `Width` × `Height` pixels at one pixel per millimetre of paper, at 1 : 1000: a model metre is
/// a pixel, row 0 at the top.
template <int Width, int Height> struct BitmapPage
{
    BitmapPage()
    {
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(1000.0, 1000.0);
        device->GetPage()->SetColor(graphics::clWhite);
        device->GetProjection()->ChangeProjection({Width / 2.0, Height / 2.0}, 1000.0, device->GetPage());
        device->Reset();
    }
    ~BitmapPage() { device->SetBitmap(nullptr); }

    device::Bitmap bitmap{Width, Height};
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
};

} // namespace bench
