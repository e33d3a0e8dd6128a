#pragma once

#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "testsupport/WobblyGrid.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mapmodelstest {

/// The unit at the path, found without creating; null when any level is missing.
inline Tgis_Porost* StandAt(Tgis_ForestModel& model, std::int32_t lhc, std::int32_t ls, std::int32_t odd,
                            const std::string& dil, const std::string& por)
{
    model.SetActualLHC(nullptr);
    if (!model.FindLHC(lhc) || !model.FindLS(ls) || !model.FindOddeleni(odd) || !model.FindDilec(dil))
        return nullptr;
    Tgis_Porost* stand = model.FindPorost(por);
    // The find is case-blind: the test wants the stand's own spelling.
    return stand && stand->GetName() == por ? stand : nullptr;
}

/// A stand map of 4 × 3 wobbly cells (or straight ones), one stand group per cell, and GEOS's polygons of the same
/// lines.
struct StandMap
{
    static constexpr int kCells = 4;
    static constexpr int kRows = 3;
    std::vector<std::vector<testsupport::GridPoint>> lines = testsupport::WobblyGridLines(kCells);
    GEOSContextHandle_t handle = GEOS_init_r();
    GEOSGeometry* polygons = nullptr;

    explicit StandMap(bool straight = false)
    {
        if (straight)
            for (auto& line : lines)
                for (std::size_t i = 1; i + 1 < line.size(); ++i)
                {
                    const double t = double(i) / double(line.size() - 1);
                    line[i] = {line.front().x + (line.back().x - line.front().x) * t,
                               line.front().y + (line.back().y - line.front().y) * t};
                }
        // The grid is square: the rows above kRows are cut off by leaving out the lines wholly above them.
        std::vector<std::vector<testsupport::GridPoint>> kept;
        for (const auto& line : lines)
            if (line.front().y <= kRows * 10.0 && line.back().y <= kRows * 10.0)
                kept.push_back(line);
        lines = kept;
        std::vector<GEOSGeometry*> geometries;
        for (const auto& line : lines)
        {
            GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(line.size()), 2);
            for (std::size_t i = 0; i < line.size(); ++i)
                GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), line[i].x, line[i].y);
            geometries.push_back(GEOSGeom_createLineString_r(handle, sequence));
        }
        polygons = GEOSPolygonize_r(handle, geometries.data(), static_cast<unsigned>(geometries.size()));
        for (GEOSGeometry* g : geometries)
            GEOSGeom_destroy_r(handle, g);
    }
    ~StandMap()
    {
        GEOSGeom_destroy_r(handle, polygons);
        GEOS_finish_r(handle);
    }
    StandMap(const StandMap&) = delete;
    StandMap& operator=(const StandMap&) = delete;

    /// The keys of cell (i, j): compartment by column, sub-compartment by row, one stand with one group.
    static std::map<std::string, std::string> KeysOf(int i, int j)
    {
        return {{"LHC_KOD", "5"}, {"LS", "2"}, {"ODD", std::to_string(10 + i)}, {"DIL", std::string(1, char('A' + j))},
                {"POR", "1"},     {"PSK", "1"}};
    }

    /// GEOS's polygon under the point; null when none.
    const GEOSGeometry* PolygonAt(double x, double y) const
    {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(handle, x, y);
        const GEOSGeometry* found = nullptr;
        for (int k = 0; k < GEOSGetNumGeometries_r(handle, polygons) && !found; ++k)
            if (GEOSContains_r(handle, GEOSGetGeometryN_r(handle, polygons, k), point) == 1)
                found = GEOSGetGeometryN_r(handle, polygons, k);
        GEOSGeom_destroy_r(handle, point);
        return found;
    }

    /// The polygon's outer ring as an area.
    TAreaElement* AreaOf(const GEOSGeometry* polygon) const
    {
        const GEOSCoordSequence* ring = GEOSGeom_getCoordSeq_r(handle, GEOSGetExteriorRing_r(handle, polygon));
        unsigned size = 0;
        GEOSCoordSeq_getSize_r(handle, ring, &size);
        auto* area = kernel::NewElement<TAreaElement>();
        for (unsigned k = 0; k < size; ++k)
        {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(handle, ring, k, &x, &y);
            area->AddXY(x, y);
        }
        area->RecalculateRect();
        return area;
    }
};

/// The stand group of the cell in the model; null when any level is missing.
inline Tgis_PorostniSkupina* GroupOf(Tgis_ForestModel& model, int i, int j)
{
    if (!StandAt(model, 5, 2, 10 + i, std::string(1, char('A' + j)), "1"))
        return nullptr;
    return model.FindSkupina("1");
}

/// Each cell's stand group in the model holds the area of GEOS's polygon under the cell's key point; with
/// `labelInside` the area's label point lies inside that polygon too. `shift` is how far the model's map lies moved
/// along both axes from the map GEOS was given.
inline void ExpectGEOSAreas(const StandMap& map, Tgis_ForestModel& model, bool labelInside, double shift = 0)
{
    for (int i = 0; i < StandMap::kCells; ++i)
        for (int j = 0; j < StandMap::kRows; ++j)
        {
            SCOPED_TRACE(std::to_string(i) + ", " + std::to_string(j));
            Tgis_PorostniSkupina* group = GroupOf(model, i, j);
            ASSERT_NE(group, nullptr);
            auto* area = dynamic_cast<TAreaElement*>(group->GetGeometry());
            ASSERT_NE(area, nullptr);
            const GEOSGeometry* polygon = map.PolygonAt(10.0 * i + 5, 10.0 * j + 5);
            double expected = 0;
            GEOSArea_r(map.handle, polygon, &expected);
            EXPECT_NEAR(std::abs(area->GetArea()), expected, 1e-6);
            if (labelInside)
            {
                EXPECT_EQ(map.PolygonAt(area->GetRefX() - shift, area->GetRefY() - shift), polygon)
                    << "the label point lies inside";
            }
        }
}

/// The tree of the map: one LHC, one district, a compartment per column (a sub-compartment per row is what
/// `GroupOf` finds).
inline void ExpectTheMapsTree(Tgis_ForestModel& model)
{
    ASSERT_EQ(model.ElementsCount(), 1);
    model.SetActualLHC(nullptr);
    ASSERT_NE(model.FindLHC(5), nullptr);
    ASSERT_NE(model.FindLS(2), nullptr);
    EXPECT_EQ(model.GetOddeleniCount(), StandMap::kCells);
}

} // namespace mapmodelstest
