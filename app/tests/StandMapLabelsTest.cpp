// Popisy → Popisy porostů on the stand map the forester built: every stand group of the built map gets its label,
// on its area's label point, large enough to read on a sheet at 1 : 5 000 and 1 : 10 000.
#include "ProgramOnDemo.h"

#include "editing/GeometryAnnotation.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class StandMapLabels : public app_tests::ProgramOnDemoCopy
{
protected:
    /// The labels of the layer "Popisy" by the geometry each annotates.
    static std::map<const TGeometry*, TGeometryTextAnnotation*> LabelsByGeometry()
    {
        std::map<const TGeometry*, TGeometryTextAnnotation*> labels;
        TEntity* layer = Layer("Popisy");
        for (int i = 0; layer && i < layer->ElementsCount(); ++i)
            if (auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer->Get(i)))
                for (int j = 0; j < label->ElementsCount(); ++j)
                    if (auto* geometry = dynamic_cast<TGeometry*>(label->Get(j)))
                        labels.emplace(geometry, label);
        return labels;
    }
};

TEST_F(StandMapLabels, EveryBuiltStandGroupIsLabelledAtItsLabelPointReadablyAtTheSheetsScales)
{
    program->Run("Lesní mapa", "Porostní mapa");
    program->Run("Popisy", "Popisy porostů");
    TEntity* groups = Layer("Porostni_skupiny");
    ASSERT_NE(groups, nullptr);
    ASSERT_GE(groups->ElementsCount(), 300) << "the demo's built stand map";
    const std::map<const TGeometry*, TGeometryTextAnnotation*> labels = LabelsByGeometry();

    int labelled = 0;
    for (int i = 0; i < groups->ElementsCount(); ++i)
    {
        auto* group = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(i));
        auto* area = group ? dynamic_cast<TAreaElement*>(group->GetGeometry()) : nullptr;
        if (!area)
            continue;
        SCOPED_TRACE(group->GetName());
        const auto found = labels.find(area);
        if (found == labels.end())
        {
            ADD_FAILURE() << "no label";
            continue;
        }
        ++labelled;
        const TGeometryTextAnnotation& label = *found->second;
        // The designation a forester reads: compartment, sub-compartment and stand (one group a stand here).
        EXPECT_EQ(label.GetText(), std::to_string(group->GetOddeleni()) + group->Get_Dilec()->GetName() +
                                       group->Get_Porost()->GetName());
        // The label is centred on the area's label point, which lies inside the area.
        EXPECT_TRUE(area->IsHitByXY(area->GetRefX(), area->GetRefY(), 0));
        // Letters of 1.8 mm or more at 1 : 10 000, and under a centimetre at 1 : 5 000.
        const double height = label.GetMaxY() - label.GetMinY();
        EXPECT_NEAR((label.GetMinX() + label.GetMaxX()) / 2, area->GetRefX(), height / 4);
        EXPECT_NEAR((label.GetMinY() + label.GetMaxY()) / 2, area->GetRefY(), height / 4);
        EXPECT_GE(height / 10000 * 1000, 1.8) << height << " m";
        EXPECT_LE(height / 5000 * 1000, 10.0) << height << " m";
    }
    EXPECT_EQ(labelled, groups->ElementsCount());
    EXPECT_EQ(program->tool->GetText(), "Popisy porostů: " + std::to_string(Layer("Popisy")->ElementsCount()) +
                                            " popisů");
}

} // namespace
