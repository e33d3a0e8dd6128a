#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"

#include "graphics/TRectEntity.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/interprets/TDesktopInterpret.h"
#include "mapdoc/interprets/TView.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/raster/RasterSwitches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kernel::MakeElement;

namespace {

/// Stand-ins for the raster package's element and interpret, registered by the test that needs them.
class TRaster : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TRaster)
};

class TRasterInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TRasterInterpret)
};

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

QUORDA_DEFINE_ELEMENT_CLASS(TRaster, TRectEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TRasterInterpret, TInterpret);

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
    // Rasters on, but no raster package: the switch goes off and the script goes on without the row.
    raster::UseRasters = true;
    EXPECT_EQ(Rows(*Build()), WithoutModels());
    EXPECT_FALSE(raster::UseRasters);
    EXPECT_EQ(NewRasterInterpret(), nullptr);

    RegisterMevraClass(TRaster::StaticClass());
    RegisterMevraClass(TRasterInterpret::StaticClass());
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
