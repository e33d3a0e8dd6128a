/*
 * Draws a raster element on a device page by reading just the part of the file that shows. Process
 * projects the element's map extent to page pixels, clips it, turns the clipped part back into
 * whole source pixels and asks for that window scaled to its place on the page. The pixels are
 * read again from the file on each call, and nothing is kept between calls.
 */
#include "outside/raster/TRasterInterpret.h"

#include "device/FileImage.h"
#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "outside/raster/TRaster.h"

#include <algorithm>
#include <cmath>

QUORDA_DEFINE_ELEMENT_CLASS(TRasterInterpret, TInterpret);

bool TRasterInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TRaster::StaticClass());
}

bool TRasterInterpret::QProcessBefore(TElement* element)
{
    // The cast also answers false for a null element.
    return dynamic_cast<TRaster*>(element) != nullptr;
}

bool TRasterInterpret::QGoInside(TElement*)
{
    return false;
}

void TRasterInterpret::Process(TElement* element)
{
    auto* raster = dynamic_cast<TRaster*>(element);
    TDevice* device = GetDevice();
    if (!raster || !raster->IsDrawable() || !device || !device->GetPage() || !device->GetProjection())
        return;
    const T_Page& page = *device->GetPage();
    const TPageProjection& projection = *device->GetProjection();
    // Both factors are divisors below.
    if (projection.GetFactorX() == 0.0 || projection.GetFactorY() == 0.0)
        return;
    const TRect region = page.GetClipOn() ? page.GetClipRegion() : page.GetPageRect();
    // The raster's edges in page pixels, unrounded, so the window read matches the picture to a fraction of a pixel.
    const double left = (raster->GetMinX() - projection.GetOriginX()) / projection.GetFactorX();
    const double right = (raster->GetMaxX() - projection.GetOriginX()) / projection.GetFactorX();
    // Map Y grows upwards and page Y downwards, so the raster's greatest Y becomes its top edge.
    const double top = (projection.GetTopY() - raster->GetMaxY()) / projection.GetFactorY();
    const double bottom = (projection.GetTopY() - raster->GetMinY()) / projection.GetFactorY();
    // Rounded outwards before clipping, so page pixels the raster covers only in part are
    // included.
    const double x0 = std::max<double>(std::floor(left), region.Left);
    const double x1 = std::min<double>(std::ceil(right), region.Right);
    const double y0 = std::max<double>(std::floor(top), region.Top);
    const double y1 = std::min<double>(std::ceil(bottom), region.Bottom);
    if (x1 <= x0 || y1 <= y0)
        return;
    // Source pixels per page pixel: above 1 the picture is shrunk, below 1 enlarged.
    const double perPixelX = raster->GetPixelWidth() / (right - left);
    const double perPixelY = raster->GetPixelHeight() / (bottom - top);
    // The start stops at the last column or row, which leaves room for the end to be at least one
    // further; the window is never empty and the clamp bounds stay in order.
    const int sx0 = std::clamp(static_cast<int>(std::floor((x0 - left) * perPixelX)), 0, raster->GetPixelWidth() - 1);
    const int sy0 = std::clamp(static_cast<int>(std::floor((y0 - top) * perPixelY)), 0, raster->GetPixelHeight() - 1);
    const int sx1 = std::clamp(static_cast<int>(std::ceil((x1 - left) * perPixelX)), sx0 + 1, raster->GetPixelWidth());
    const int sy1 = std::clamp(static_cast<int>(std::ceil((y1 - top) * perPixelY)), sy0 + 1, raster->GetPixelHeight());
    // The picture covers exactly the whole source pixels read, wherever they fall on the page.
    const int dx0 = static_cast<int>(std::lround(left + sx0 / perPixelX));
    const int dy0 = static_cast<int>(std::lround(top + sy0 / perPixelY));
    const int dx1 = static_cast<int>(std::lround(left + sx1 / perPixelX));
    const int dy1 = static_cast<int>(std::lround(top + sy1 / perPixelY));
    // Both edges can round to the same page pixel when the raster is very small on the page.
    if (dx1 <= dx0 || dy1 <= dy0)
        return;
    const graphics::Color colour = static_cast<graphics::Color>(raster->GetColor());
    // Map colours are Windows colour values: red in the lowest byte.
    const QRgb ink = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    QImage picture = raster::ReadRasterWindow(raster->GetFileName(), QRect(sx0, sy0, sx1 - sx0, sy1 - sy0),
                                              QSize(dx1 - dx0, dy1 - dy0), ink);
    // A file that can no longer be read is passed over without an error; the element's status does
    // not change.
    if (picture.isNull())
        return;
    const device::FileImage graphic(std::move(picture), device::ImageFormat::Other);
    device->DrawDevice(dx0, dy0, &graphic);
}
