#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"

#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TRectEntity.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TDesktopInterpret.h"
#include "mapdoc/interprets/TView.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "outside/raster/CitCodec.h"
#include "outside/raster/RasterPackage.h"
#include "outside/raster/RasterSwitches.h"
#include "outside/raster/TRaster.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

/// The rows of a script as "class:interpret class" texts ("class:" for a row without one), in order.
std::vector<std::string> Rows(const TInterpretScript& script)
{
    std::vector<std::string> rows;
    for (const TISClass* row : script.GetEntries())
        rows.push_back(row->GetIClassName() + ":" + (row->GetInterpret() ? row->GetInterpret()->ClassName() : ""));
    return rows;
}

/// The rows of the default script without the map models (which come later in the build): the grids after the
/// rectangle entities, `raster` after them when given, the Dunel rows, then plain polylines and the desktop.
std::vector<std::string> WithoutModels(const char* raster = nullptr)
{
    std::vector<std::string> rows{"TRectEntity:", "TCross:TInterpretKrizku", "TLines:TLinesInterpret"};
    if (raster)
        rows.emplace_back(raster);
    for (const char* row : {"TDunelTextElement:TInterpretDunelTextu", "TTextCollection:TInterpretDunelTextu",
                            "TDunelPointElement:TInterpretDunelBodu", "TPointCollection:TInterpretDunelBodu",
                            "TDunelAreaElement:TInterpretDunelPloch", "TAreaCollection:TInterpretDunelPloch",
                            "TDunelLineElement:TInterpretDunelLinii", "TPolyLineCollection:TInterpretDunelLinii",
                            "TPolyLineElement:TPolyLineElementInterpret", "TDesktop:TDesktopInterpret"})
        rows.emplace_back(row);
    return rows;
}

kernel::ElementPtr<TInterpretScript> Build(bool noRect = false)
{
    auto creator = kernel::ElementPtr<TElement>(CreateElementByName("TUniversalDunelScriptCreator"));
    auto* tool = dynamic_cast<TUniversalDunelScriptCreator*>(creator.get());
    EXPECT_NE(tool, nullptr);
    tool->SetNoRect(noRect);
    tool->DoIt();
    return kernel::ElementPtr<TInterpretScript>(dynamic_cast<TInterpretScript*>(tool->GetOutput()));
}

} // namespace

TEST(TUniversalDunelScriptCreator, BuildsTheDefaultRowsInOrderForTheCallerToOwn)
{
    MapDoc_Initialize();
    raster::UseRasters = false;
    kernel::ElementPtr<TInterpretScript> script = Build();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetBaseClass().GetIClass(), &TElement::StaticClass());
    EXPECT_EQ(Rows(*script), WithoutModels());
    EXPECT_FALSE(script->GetNoRect());
    // Where a row names two classes, one interpret serves both.
    const auto& entries = script->GetEntries();
    constexpr std::size_t kFirstDunelRow = 3;
    for (std::size_t i = kFirstDunelRow; i < kFirstDunelRow + 8; i += 2)
        EXPECT_EQ(entries[i]->GetInterpret(), entries[i + 1]->GetInterpret()) << entries[i]->GetIClassName();
    EXPECT_NE(entries[kFirstDunelRow]->GetInterpret(), entries[kFirstDunelRow + 2]->GetInterpret());
    // Views are drawn only as part of a desktop: they fall on the rectangle entities' row.
    EXPECT_EQ(script->EntryFor(TView::StaticClass())->GetIClassName(), "TRectEntity");
    EXPECT_EQ(script->EntryFor(TmapSheet::StaticClass())->GetIClassName(), "TDesktop");

    kernel::ElementPtr<TInterpretScript> drawsAll = Build(true);
    EXPECT_TRUE(drawsAll->GetNoRect());
    EXPECT_TRUE(drawsAll->GetEntries()[1]->GetInterpret()->GetNoRect());
}

TEST(TUniversalDunelScriptCreator, RastersGetTheirRowOnlyWhileTheRasterPackageIsThere)
{
    MapDoc_Initialize();
    // Rasters on, but no raster package yet in this process: the switch goes off and the script goes on without
    // the row.
    if (!GetMevraClass("TRaster"))
    {
        raster::UseRasters = true;
        EXPECT_EQ(Rows(*Build()), WithoutModels());
        EXPECT_FALSE(raster::UseRasters);
        EXPECT_EQ(NewRasterInterpret(), nullptr);
    }

    Raster_Initialize();
    raster::UseRasters = false;
    EXPECT_EQ(Rows(*Build()), WithoutModels());
    raster::UseRasters = true;
    EXPECT_EQ(Rows(*Build()), WithoutModels("TRaster:TRasterInterpret"));
    // The desktop's chain takes one before the picture interpret.
    auto desktopInterpret = MakeElement<TDesktopInterpret>();
    const auto& chain = desktopInterpret->GetSubInterprets();
    ASSERT_EQ(chain.size(), 7u);
    EXPECT_EQ(chain[5]->ClassName(), "TRasterInterpret");
    EXPECT_TRUE(raster::UseRasters);
    raster::UseRasters = false;
}

TEST(TUniversalDunelScriptCreator, TheDefaultScriptDrawsARasterLayerThroughItsRasterRow)
{
    testsupport::SharedGuiApplication();
    MapDoc_Initialize();
    Raster_Initialize();
    raster::UseRasters = true;
    // A 40 × 30 CIT, a metre a pixel, its top-left corner at (-1000, -2000), black over pixels 10..19 × 5..14.
    testsupport::TempFolder folder;
    std::vector<std::uint8_t> rows(5 * 30, 0);
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 20; ++x)
            rows[static_cast<std::size_t>(y * 5 + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    std::string bytes, error;
    ASSERT_TRUE(raster::EncodeCit(40, 30, rows, raster::PixelPlacement{1, 1, -999.5, -2000.5}, bytes, error));
    std::ofstream(folder / "sheet.cit", std::ios::binary) << bytes;
    auto layer = MakeElement<TRectEntity>();
    auto* sheet = kernel::NewElement<TRaster>();
    sheet->SetFileName(folder / "sheet.cit");
    sheet->SetColor(0x0000FF); // red in a map colour
    sheet->SetActive(true);
    ASSERT_TRUE(sheet->IsDrawable()) << sheet->GetErrorText();
    layer->AddElement(sheet);
    layer->UpdateRect(sheet);

    // One pixel a metre, the raster's top-left corner at the page's (10, 10).
    device::Bitmap bitmap(100, 60);
    auto device = MakeElement<TBitmapDevice>();
    device->SetBitmap(&bitmap);
    device->GetPage()->SetResolution(1000.0, 1000.0);
    device->GetProjection()->ChangeProjection({-1000 + 40, -2000 - 20}, 1000.0, device->GetPage());
    auto universal = MakeElement<TUniversalInterpret>();
    universal->SetScript(Build().release());
    universal->Reset(device.get());
    universal->SetInput(layer.get());
    universal->DoIt();
    universal->Close();
    const QImage page = bitmap.GetImage().copy();
    device->SetBitmap(nullptr);
    raster::UseRasters = false;
    EXPECT_EQ(page.pixel(10 + 15, 10 + 10), qRgb(255, 0, 0)); // in the black square
    EXPECT_EQ(page.pixel(10 + 5, 10 + 2), qRgb(255, 255, 255)); // white stays transparent
    EXPECT_EQ(page.pixel(10 + 30, 10 + 20), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(5, 5), qRgb(255, 255, 255)); // outside the raster
}
