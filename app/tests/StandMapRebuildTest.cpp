// Lesní mapa → Porostní mapa on a project that has a stand map already: the older build is replaced, never filled a
// second time, and the current thematic map shows the new layers with the stand labels on top.
#include "ProgramInProcess.h"

#include "kernel/Ref.h"
#include "mapdoc/thematic/TThematicMaps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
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

    /// How many children each part of the stand map holds, and how many elements of DATA bear its name.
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

    /// The current thematic map's layers: each shows exactly the layer of DATA of its name; their names in order.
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
};

TEST_F(StandMapRebuild, ASecondBuildReplacesTheFirstAndTheLabelsStayOnTop)
{
    program->Run("Popisy", "Popisy porostů");
    program->Run("Lesní mapa", "Porostní mapa");
    const auto first = Built();
    ASSERT_GT(first.at("Porostni_skupiny").first, 0);
    const kernel::Ref<TElement> oldModel(Data()->FindElementName("LHC_MAPA"));
    const kernel::Ref<TElement> oldLines(Data()->FindElementName("Porostni_linie"));
    const std::vector<std::string> shownFirst = ShownLayers();

    program->Run("Lesní mapa", "Porostní mapa");
    program->Pump();
    EXPECT_EQ(Built(), first) << "one stand map, each part once and as full as after the first build";
    EXPECT_EQ(oldModel.Get(), nullptr) << "the older model is freed";
    EXPECT_EQ(oldLines.Get(), nullptr) << "the older layers are freed";
    EXPECT_NE(Data()->FindElementName("LHC_MAPA"), nullptr);
    const std::vector<std::string> shown = ShownLayers();
    EXPECT_EQ(shown, shownFirst);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Popisy");
    EXPECT_EQ(shown.front(), "Porosty") << "the project's own layers keep their places";
}

// The model was deleted and only its layers are left: the build does not fill them a second time.
TEST_F(StandMapRebuild, LayersLeftWithoutTheirModelAreReplacedNotFilledAgain)
{
    program->Run("Lesní mapa", "Porostní mapa");
    const auto first = Built();
    TEntity* data = Data();
    data->FreeElement(data->FindElementName("LHC_MAPA"));
    ASSERT_EQ(data->FindElementName("LHC_MAPA"), nullptr);
    const TEntity* projectLayer = dynamic_cast<TEntity*>(data->FindElementName("Porosty"));
    ASSERT_NE(projectLayer, nullptr);
    const int projectObjects = projectLayer->ElementsCount();

    program->Run("Lesní mapa", "Porostní mapa");
    program->Pump();
    EXPECT_EQ(Built(), first);
    EXPECT_EQ(data->FindElementName("Porosty"), projectLayer) << "the project's own layer is left alone";
    EXPECT_EQ(projectLayer->ElementsCount(), projectObjects);
    ShownLayers();
}

} // namespace
