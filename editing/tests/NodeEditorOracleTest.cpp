// GEOS as the independent judge of the node editor's edits on a wobbly grid: the cells built from the lines stay
// valid polygons and together cover what they covered before.
#include "editing/TNodeEditor.h"

#include "EditorScene.h"

#include "editing/ViewMapping.h"
#include "testsupport/graphics/GeosSupport.h"
#include "linenet/TAreaPointPlacer.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/WobblyGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace editing_tests {

namespace {

constexpr int kCells = 3;
constexpr double kSide = 100;
constexpr std::uint8_t kCtrl = 4;

/** A 3 × 3 wobbly grid of side 100 m as lines of the scene's level, with one area per cell over its four lines. */
class GridScene
{
public:
    GridScene()
    {
        for (const auto& points : testsupport::WobblyGridLines(kCells, kSide))
        {
            Points chain;
            for (const testsupport::GridPoint& p : points)
                chain.emplace_back(p.x + 50, p.y + 50);
            lines.push_back(scene.AddLine(chain));
        }
        kernel::ElementPtr<TAreaPointPlacer> placer = kernel::MakeElement<TAreaPointPlacer>();
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i)
            {
                auto* area = kernel::NewElement<TPolyLineAreaElement>();
                area->AddPolyLine(Horizontal(i, j), true);
                area->AddPolyLine(Vertical(i + 1, j), true);
                area->AddPolyLine(Horizontal(i, j + 1), false);
                area->AddPolyLine(Vertical(i, j), false);
                area->RecalculateRect();
                placer->SetInput(area);
                placer->DoIt();
                scene.model->AddElement(area);
                areas.push_back(area);
            }
        editor = kernel::NewElement<TNodeEditor>();
        scene.window->AddTool(editor);
        editor->SetDevice(scene.device);
        editor->SetLevelName(std::to_string(kernel::HandleOf(scene.level)));
        editor->SetPixelTolerance(1);
        editor->Activate();
    }

    ~GridScene() { scene.Pump(); }

    /// The line from grid corner (i, j) to (i + 1, j), and from (x, j) up to (x, j + 1).
    TPolyLineElement* Horizontal(int i, int j) const { return lines[static_cast<std::size_t>(2 * (j * kCells + i))]; }
    TPolyLineElement* Vertical(int x, int j) const { return lines[static_cast<std::size_t>(2 * (x * kCells + j) + 1)]; }

    /// The pixel nearest a model point.
    std::pair<int, int> PixelOf(double x, double y) const
    {
        const TDoubleCoord origin = editing::ModelPointOfPixel(scene.device, 0, 0);
        const TDoubleCoord unit = editing::ModelPointOfPixel(scene.device, 1, 1);
        return {static_cast<int>(std::lround((x - origin.X) / (unit.X - origin.X))),
                static_cast<int>(std::lround((y - origin.Y) / (unit.Y - origin.Y)))};
    }

    void Mouse(int code, int x, int y, std::uint8_t shift = 0) { scene.MouseTo(*editor, code, x, y, 0, shift); }
    void Click(int x, int y, std::uint8_t shift = 0) { scene.ClickTo(*editor, x, y, 0, shift); }

    graphics::test::Geos::Geometry Cell(const graphics::test::Geos& geos, TPolyLineAreaElement& area) const
    {
        kernel::ElementPtr<TAreaElement> plain(area.CreateAreaElement());
        std::vector<TDoubleCoord> ring;
        for (int i = 0; i < plain->GetCoordsCount(); ++i)
            ring.push_back({plain->GetX(i), plain->GetY(i)});
        if (ring.size() > 1 && ring.front().X == ring.back().X && ring.front().Y == ring.back().Y)
            ring.pop_back();
        return geos.Polygon(ring);
    }

    /// Every cell is a valid polygon (GEOS's reason otherwise), and the area of their union.
    double CheckedUnionArea(const graphics::test::Geos& geos) const
    {
        std::vector<GEOSGeometry*> parts;
        for (TPolyLineAreaElement* area : areas)
        {
            auto cell = Cell(geos, *area);
            char* reason = nullptr;
            GEOSGeometry* location = nullptr;
            EXPECT_EQ(GEOSisValidDetail_r(geos.Handle(), cell.get(), 0, &reason, &location), 1)
                << (reason ? reason : "");
            GEOSFree_r(geos.Handle(), reason);
            if (location)
                GEOSGeom_destroy_r(geos.Handle(), location);
            parts.push_back(cell.release());
        }
        auto collection = geos.Own(GEOSGeom_createCollection_r(geos.Handle(), GEOS_MULTIPOLYGON, parts.data(),
                                                               static_cast<unsigned>(parts.size())));
        auto merged = geos.Own(GEOSUnaryUnion_r(geos.Handle(), collection.get()));
        double area = 0;
        GEOSArea_r(geos.Handle(), merged.get(), &area);
        return area;
    }

    EditorScene scene;
    std::vector<TPolyLineElement*> lines;
    std::vector<TPolyLineAreaElement*> areas;
    TNodeEditor* editor = nullptr;
};

} // namespace

TEST(TNodeEditor, CellsStayValidAndCoverTheSameGroundAfterANodeMoveAndAVertexDeletion)
{
    const graphics::test::Geos geos;
    GridScene grid;
    const double before = grid.CheckedUnionArea(geos);
    ASSERT_NEAR(before, kCells * kSide * kCells * kSide, kCells * kCells * kSide * kSide * 0.05);

    // The inner corner (1, 1) moves one pixel right and one up; its four lines follow.
    const auto [px, py] = grid.PixelOf(150, 150);
    grid.Click(px, py);
    ASSERT_EQ(grid.editor->GetState(), gs_SecondPhase);
    grid.Click(px + 1, py - 1);
    EXPECT_EQ(grid.editor->GetState(), gs_Pointing);
    const TPolyLineElement* right = grid.Horizontal(1, 1);
    EXPECT_NE(right->GetX(0), 150.0);
    EXPECT_EQ(right->GetX(0), grid.Horizontal(0, 1)->GetX(4)) << "both ends at the node moved together";
    EXPECT_NEAR(grid.CheckedUnionArea(geos), before, before * 1e-6);

    // The middle vertex of an inner line goes with Ctrl+click.
    TPolyLineElement* inner = grid.Vertical(2, 1);
    const auto [vx, vy] = grid.PixelOf(inner->GetX(2), inner->GetY(2));
    grid.Mouse(tm_MouseMove, vx, vy, kCtrl);
    ASSERT_EQ(grid.editor->GetHitKind(), TNodeEditor::hk_Vertex);
    const int hit = grid.editor->GetHitIndex();
    grid.Click(vx, vy, kCtrl);
    EXPECT_EQ(inner->GetCoordsCount(), 4);
    EXPECT_GE(hit, 1);
    EXPECT_NEAR(grid.CheckedUnionArea(geos), before, before * 1e-6);
    for (TPolyLineAreaElement* area : grid.areas)
        EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY())) << "every label point inside its cell";
}

} // namespace editing_tests
