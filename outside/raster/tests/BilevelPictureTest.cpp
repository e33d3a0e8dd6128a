#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "outside/raster/RasterPackage.h"
#include "outside/raster/TRaster.h"
#include "outside/raster/TRasterInterpret.h"
#include "outside/raster/tests/RasterFixtures.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <string>

namespace {

constexpr int kWidth = 53; // not a whole number of bytes, tiles or strips
constexpr int kHeight = 37;

/// Black and white pixels in no pattern a byte or a tile would repeat.
bool IsBlack(int x, int y)
{
    const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    return (h >> 7) % 3 == 0;
}

QImage Pattern()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, IsBlack(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

/// The page of `width` × `height` pixels, a metre a pixel, with its top-left pixel at model (left, top).
QImage Draw(TRaster& raster, int width, int height, double left, double top)
{
    device::Bitmap bitmap(width, height);
    auto device = kernel::MakeElement<TBitmapDevice>();
    device->SetBitmap(&bitmap);
    device->GetPage()->SetResolution(1000.0, 1000.0);
    device->GetProjection()->ChangeProjection({left + width / 2.0, top - height / 2.0}, 1000.0, device->GetPage());
    auto interpret = kernel::MakeElement<TRasterInterpret>();
    interpret->SetDevice(device.get());
    interpret->SetInput(&raster);
    interpret->DoIt();
    QImage image = bitmap.GetImage().copy();
    device->SetBitmap(nullptr);
    return image;
}

TEST(BilevelRasterPicture, EveryPagePixelShowsItsRasterPixelInkedOrUntouched)
{
    testsupport::SharedGuiApplication();
    Raster_Initialize();
    testsupport::TempFolder folder;
    struct Case
    {
        const char* name;
        bool tiled;
        std::uint16_t compression;
        double pixelSize; ///< metres a raster pixel, so page pixels a raster pixel
        int left;         ///< the page column of the raster's left edge; left of the page when negative
    };
    const Case cases[] = {
        {"strips, group 4, 1:1", false, COMPRESSION_CCITTFAX4, 1, 5},
        {"tiles, group 4, 1:1", true, COMPRESSION_CCITTFAX4, 1, 5},
        {"tiles, plain, 1:1, cut at a column inside a byte", true, COMPRESSION_NONE, 1, -11},
        {"strips, group 4, 1:1, cut at a column inside a byte", false, COMPRESSION_CCITTFAX4, 1, -3},
        {"strips, plain, enlarged twice", false, COMPRESSION_NONE, 2, 5},
        {"tiles, group 4, enlarged twice, cut", true, COMPRESSION_CCITTFAX4, 2, -7},
    };
    const QImage pattern = Pattern();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = folder / "p.tif";
        ASSERT_TRUE(rasterfixtures::WriteTiff(file, pattern, true, c.tiled, c.compression));
        rasterfixtures::WriteWorld(folder / "p.tfw", 100, 500, c.pixelSize);
        auto raster = kernel::MakeElement<TRaster>();
        raster->SetFileName(file);
        raster->SetActive(true);
        ASSERT_TRUE(raster->IsDrawable()) << raster->GetErrorText();
        raster->SetColor(0x0000FF); // red in a map colour
        // The raster's top 3 pixels below the page's, its right part beyond the page. The page's sides are even,
        // so that its centre, where the projection is set, lies on a pixel corner and the raster's edges on
        // whole pixels.
        const int width = (static_cast<int>(kWidth * c.pixelSize) - 9) & ~1;
        const int height = (static_cast<int>(kHeight * c.pixelSize) + 6) & ~1;
        const QImage page = Draw(*raster, width, height, 100 - c.left, 500 + 3);
        int wrong = 0;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px)
            {
                const int rx = static_cast<int>(std::floor((px - c.left) / c.pixelSize));
                const int ry = static_cast<int>(std::floor((py - 3) / c.pixelSize));
                const bool inside = rx >= 0 && ry >= 0 && rx < kWidth && ry < kHeight;
                const QRgb expected = inside && IsBlack(rx, ry) ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
                wrong += page.pixel(px, py) != expected ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
