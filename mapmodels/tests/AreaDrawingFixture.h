#pragma once

#include "device/Bitmap.h"
#include "device/QtDrawing.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TColorPalette.h"
#include "mapmodels/MapModelsPackage.h"
#include "outside/symbol/SymbolSettings.h"
#include "space/TAreaElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <fstream>
#include <string>

namespace mapmodels_tests {

inline constexpr graphics::Color kBlue = 0xFF0000;  // palette colour 8
inline constexpr graphics::Color kGreen = 0x00FF00; // palette colour 9
inline constexpr graphics::Color kRed = 0x0000FF;   // palette colour 11
inline constexpr int kBarvaBlue = 8;
inline constexpr int kBarvaGreen = 9;
inline constexpr int kBarvaRed = 11;
/// Level lines two millimetres of paper apart: every second pixel row at one pixel a millimetre.
inline constexpr int kLevelHatch = 1234;

/**
 * A white image drawn through a bitmap device at one pixel per millimetre of paper, with the standard palette and
 * a symbol folder whose hatch library holds kLevelHatch. At scale 1000 around its centre one model unit is one
 * pixel. Protocol lines and beeps are caught.
 */
class AreaDrawing
{
public:
    AreaDrawing(int width, int height, double scale = 1000.0) : bitmap(width, height)
    {
        MapModels_Initialize();
        InitSystemColorPalette();
        std::ofstream(folder / "Srafy.txt") << kLevelHatch << "\n0 2\n";
        symbol::SetPathOfLibraries(folder.Path());
        device->SetBitmap(&bitmap);
        device->GetPage()->SetResolution(1000.0, 1000.0);
        device->GetPage()->SetColor(graphics::clWhite);
        device->GetProjection()->ChangeProjection({width / 2.0, height / 2.0}, scale, device->GetPage());
        device->Reset();
    }
    ~AreaDrawing()
    {
        main.Pump();
        device->SetBitmap(nullptr);
        symbol::SetPathOfLibraries("");
        kernel::Free(SystemColorPalette);
    }

    /// The colour at a model point.
    graphics::Color At(double x, double y) const
    {
        const TPoint page = device->GetProjection()->GetPagePixel(x, y);
        return Pixel(page.X, page.Y);
    }
    graphics::Color Pixel(int x, int y) const { return device::FromQRgb(bitmap.GetImage().pixel(x, y)); }
    /// How many pixels of the column between the two model heights have the colour.
    int CountInColumn(double x, double fromY, double toY, graphics::Color color) const
    {
        const TPoint top = device->GetProjection()->GetPagePixel(x, toY);
        const TPoint bottom = device->GetProjection()->GetPagePixel(x, fromY);
        int count = 0;
        for (int row = top.Y + 1; row < bottom.Y; ++row)
            count += Pixel(top.X, row) == color ? 1 : 0;
        return count;
    }

    /// An axis-parallel rectangle of model units.
    static TAreaElement* Rectangle(double minX, double minY, double maxX, double maxY)
    {
        auto* area = kernel::NewElement<TAreaElement>();
        area->AddXY(minX, minY);
        area->AddXY(minX, maxY);
        area->AddXY(maxX, maxY);
        area->AddXY(maxX, minY);
        area->RecalculateRect();
        return area;
    }

    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool main;
    device::Bitmap bitmap; ///< declared before the device, which lets go of it first
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
};

} // namespace mapmodels_tests
