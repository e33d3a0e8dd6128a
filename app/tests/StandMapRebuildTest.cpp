// Lesní mapa → Porostní mapa on a project that has a stand map already: the older build gives way to the new one
// (its model and layers freed, the new ones under the same names in the same places of DATA), never filled a
// second time, and the current thematic map draws the new layers with the stand labels on top. Built again and
// again, the session keeps the same number of live elements.
#include "ProgramOnDemo.h"

#include "kernel/ElementHandle.h"
#include "kernel/Ref.h"
#include "mapdoc/thematic/TThematicMaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class StandMapRebuild : public app_tests::ProgramOnDemoCopy
{
protected:
    /// The model and the layers a build of the stand map fills.
    static std::vector<std::string> BuiltNames()
    {
        std::vector<std::string> names{"LHC_MAPA", "Porostni_skupiny", "Porostni_linie", "LIN_DET"};
        for (const char* unit : {"Porosty", "Dilce", "Oddeleni", "LS"})
        {
            names.push_back(std::string("Plochy_") + unit);
            names.push_back(std::string("Hranice_") + unit);
        }
        return names;
    }

    /// For each part of the stand map: how many children it holds and how many elements of DATA bear its name.
    static std::map<std::string, std::pair<int, int>> Built()
    {
        std::map<std::string, std::pair<int, int>> built;
        TEntity* data = Data();
        for (const std::string& name : BuiltNames())
        {
            int named = 0;
            for (int i = 0; data && i < data->ElementsCount(); ++i)
                if (data->Get(i)->GetName() == name)
                    ++named;
            auto* part = data ? dynamic_cast<TEntity*>(data->FindElementName(name)) : nullptr;
            built[name] = {part ? part->ElementsCount() : -1, named};
        }
        return built;
    }

    /// The names of DATA's elements in data order (the order the window draws them in without a thematic map).
    static std::vector<std::string> DataOrder()
    {
        std::vector<std::string> names;
        for (int i = 0; Data() && i < Data()->ElementsCount(); ++i)
            names.push_back(Data()->Get(i)->GetName());
        return names;
    }

    /// References to the stand map's current parts, to tell later whether they were freed.
    static std::vector<kernel::Ref<TElement>> CurrentParts()
    {
        std::vector<kernel::Ref<TElement>> parts;
        for (const std::string& name : BuiltNames())
            if (TElement* part = Data()->FindElementName(name))
                parts.emplace_back(part);
        return parts;
    }

    static int StillAlive(const std::vector<kernel::Ref<TElement>>& parts)
    {
        int alive = 0;
        for (const kernel::Ref<TElement>& part : parts)
            alive += part.Get() != nullptr;
        return alive;
    }

    /// The current thematic map's layers: each draws exactly the layer of DATA of its name; their names in order.
    static std::vector<std::string> ShownLayers()
    {
        auto* maps = dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
        TThematicMap* map = maps ? maps->GetActualMap() : nullptr;
        EXPECT_NE(map, nullptr);
        std::vector<std::string> names;
        for (int i = 0; map && i < map->ElementsCount(); ++i)
        {
            auto* layer = dynamic_cast<TThematicLayer*>(map->Get(i));
            if (!layer)
                continue;
            names.push_back(layer->GetLayerName());
            EXPECT_EQ(layer->ElementsCount(), 1) << names.back();
            if (layer->ElementsCount() == 1)
                EXPECT_EQ(layer->Get(0), Data()->FindElementName(names.back())) << names.back();
        }
        return names;
    }

    /// The stand map's action, then the posted messages delivered and a live-element count taken.
    std::size_t BuildAndCount()
    {
        program->Run("Lesní mapa", "Porostní mapa");
        program->Pump();
        return kernel::LiveHandleCount();
    }
};

TEST_F(StandMapRebuild, EveryBuildReplacesTheOneBeforeAndTheSessionDoesNotGrow)
{
    program->Run("Popisy", "Popisy porostů");
    program->Run("Lesní mapa", "Porostní mapa");
    const auto first = Built();
    ASSERT_GT(first.at("Porostni_skupiny").first, 0);
    ASSERT_GT(first.at("Hranice_Oddeleni").first, 0);
    const std::vector<std::string> orderFirst = DataOrder();
    const std::vector<std::string> shownFirst = ShownLayers();
    const QImage pictureFirst = program->Picture();
    const std::vector<kernel::Ref<TElement>> firstParts = CurrentParts();
    ASSERT_EQ(firstParts.size(), BuiltNames().size());

    const std::size_t afterSecond = BuildAndCount();
    EXPECT_EQ(Built(), first) << "one stand map, each part once and as full as after the first build";
    EXPECT_EQ(StillAlive(firstParts), 0) << "the older model and layers are freed";
    EXPECT_EQ(DataOrder(), orderFirst) << "the new parts take the places of the old ones";
    const std::vector<std::string> shown = ShownLayers();
    EXPECT_EQ(shown, shownFirst);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Popisy") << "the labels stay on top";
    EXPECT_EQ(shown.front(), "Porosty") << "the project's own layers keep their places";
    EXPECT_EQ(program->Picture(), pictureFirst) << "the window draws the new build as it drew the first";

    const std::size_t afterThird = BuildAndCount();
    EXPECT_EQ(Built(), first);
    EXPECT_EQ(afterThird, afterSecond) << "a build frees as much as it makes";
}

// The model was deleted and only its layers are left: they are replaced, not filled a second time, and the new
// model goes before them as in a first build.
TEST_F(StandMapRebuild, LayersLeftWithoutTheirModelAreReplacedNotFilledAgain)
{
    program->Run("Lesní mapa", "Porostní mapa");
    const auto first = Built();
    const std::vector<std::string> orderFirst = DataOrder();
    TEntity* data = Data();
    data->FreeElement(data->FindElementName("LHC_MAPA"));
    ASSERT_EQ(data->FindElementName("LHC_MAPA"), nullptr);
    const std::vector<kernel::Ref<TElement>> leftLayers = CurrentParts();
    const TEntity* projectLayer = Layer("Porosty");
    ASSERT_NE(projectLayer, nullptr);
    const int projectObjects = projectLayer->ElementsCount();

    program->Run("Lesní mapa", "Porostní mapa");
    program->Pump();
    EXPECT_EQ(Built(), first);
    EXPECT_EQ(StillAlive(leftLayers), 0);
    EXPECT_EQ(DataOrder(), orderFirst);
    EXPECT_EQ(Layer("Porosty"), projectLayer) << "the project's own layer is left alone";
    EXPECT_EQ(projectLayer->ElementsCount(), projectObjects);
    ShownLayers();
}

// The window went on to draw bare DATA after a build: every layer in plain colours, the project's parcels over the
// stands, until the project was opened again. It keeps the thematic map it showed, which now holds the new layers.
TEST_F(StandMapRebuild, TheWindowKeepsDrawingTheThematicMapItShowed)
{
    auto* maps = dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
    TThematicMap* map = maps ? maps->GetActualMap() : nullptr;
    ASSERT_NE(map, nullptr);
    const auto shownInput = [this]() -> const TElement* {
        auto* envelope = program->Window() ? dynamic_cast<TEntity*>(program->Window()->GetInput()) : nullptr;
        return envelope && envelope->ElementsCount() == 1 ? envelope->Get(0) : nullptr;
    };
    ASSERT_EQ(shownInput(), map) << "the project opens on its thematic map";

    program->Run("Lesní mapa", "Porostní mapa");
    program->Pump();
    EXPECT_EQ(shownInput(), map) << "not DATA";
    const std::vector<std::string> shown = ShownLayers();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Porostni_skupiny"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Parcely"), shown.end()) << "the parcels are not the map's";
}

} // namespace
