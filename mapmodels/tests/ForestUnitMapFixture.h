#pragma once

#include "StandMapFixture.h"
#include "dunel/TDunelElement.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <cmath>
#include <string>

namespace mapmodelstest {

/**
 * The stand map of 4 × 3 wobbly cells as a forest model with its stand-group line layer: the lines are Dunel lines
 * (`lines`, as LIN_DET holds them), walked into areas that the stand groups own. Cell (i, j) is group i + 1 of
 * stand "a" of sub-compartment 'A' + j of compartment 10 + i / 2, so every stand holds two side-by-side groups.
 */
struct ForestUnitMap
{
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    StandMap map;
    kernel::ElementPtr<Tgis_ForestModel> model = kernel::MakeElement<Tgis_ForestModel>();
    kernel::ElementPtr<TPolyLineCollection> lines = kernel::MakeElement<TPolyLineCollection>();

    /// With `straight` the cells are squares, so a block of them has its middle on the borders between them.
    explicit ForestUnitMap(bool straight = false) : map(straight)
    {
        MapModels_Initialize();
        for (const auto& points : map.lines)
        {
            auto* line = kernel::NewElement<TPolyLineElement>();
            for (const auto& p : points)
                line->AddXY(p.x, p.y);
            line->RecalculateRect();
            // Lines read from a block carry their label at half their length.
            line->CalculateLabelProps();
            auto* dunel = kernel::NewElement<TDunelLineElement>();
            dunel->SetGeometry(line);
            lines->AddAndUpdateRect(dunel);
        }
        for (int i = 0; i < StandMap::kCells; ++i)
            for (int j = 0; j < StandMap::kRows; ++j)
                model->FindOrCreateSkupinaPath(5, 2, 10 + i / 2, std::string(1, char('A' + j)), "a",
                                               std::to_string(i + 1));
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetInput(lines.get());
        builder->DoIt();
        kernel::ElementPtr<TElement> built(builder->GetOutput());
        auto* areas = dynamic_cast<TEntity*>(built.get());
        for (int k = 0; areas && k < areas->ElementsCount(); ++k)
            if (auto* area = dynamic_cast<TPolyLineAreaElement*>(areas->Get(k)))
                if (Tgis_PorostniSkupina* group =
                        Group(int(std::floor(area->GetRefX() / 10)), int(std::floor(area->GetRefY() / 10))))
                    group->SetGeometry(area);
        model->SetUpdateAll(true);
    }

    /// The group of cell (i, j); null outside the map.
    Tgis_PorostniSkupina* Group(int i, int j)
    {
        if (i < 0 || j < 0 || i >= StandMap::kCells || j >= StandMap::kRows)
            return nullptr;
        model->SetActualLHC(nullptr);
        return model->FindOrCreateSkupinaPath(5, 2, 10 + i / 2, std::string(1, char('A' + j)), "a",
                                              std::to_string(i + 1));
    }

    Tgis_Porost* Stand(int i, int j) { return Group(i, j)->Get_Porost(); }

    /// The Dunel line whose middle vertex lies nearest to the point.
    TDunelLineElement* LineNear(double x, double y)
    {
        TDunelLineElement* best = nullptr;
        double bestDistance = 1e300;
        for (int k = 0; k < lines->ElementsCount(); ++k)
        {
            auto* dunel = dynamic_cast<TDunelLineElement*>(lines->Get(k));
            auto* line = dunel ? dynamic_cast<TPolyLineElement*>(dunel->GetGeometry()) : nullptr;
            if (!line)
                continue;
            const double mx = (line->GetX(0) + line->GetX(line->GetCoordsCount() - 1)) / 2;
            const double my = (line->GetY(0) + line->GetY(line->GetCoordsCount() - 1)) / 2;
            const double distance = std::hypot(mx - x, my - y);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = dunel;
            }
        }
        return best;
    }
};

} // namespace mapmodelstest
