#include "mapmodels/AreasFromLines.h"

#include "linenet/TAreaPointPlacer.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using kernel::MakeElement;

namespace {

using Points = std::vector<std::pair<double, double>>;

struct Lines
{
    kernel::ElementPtr<TPolyLineString> layer = MakeElement<TPolyLineString>();

    Lines() { MapModels_Initialize(); }

    void Add(const Points& points)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (const auto& [x, y] : points)
            line->AddXY(x, y);
        line->RecalculateRect();
        layer->AddAndUpdateRect(line);
    }

    void Ring(double x, double y, double a) { Add({{x, y}, {x + a, y}, {x + a, y + a}, {x, y + a}, {x, y}}); }
};

/// The areas of the list, in order.
std::vector<TAreaElement*> AreasOf(TElement* output)
{
    std::vector<TAreaElement*> areas;
    auto* list = dynamic_cast<TEntity*>(output);
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        if (auto* area = dynamic_cast<TAreaElement*>(list->Get(i)))
            areas.push_back(area);
    return areas;
}

} // namespace

// The label points of the chain's areas (not of their holes) are placed on the finished areas, their holes in: each is exactly the point
// a placer gives the area as it leaves the chain. The layer mixes what makes the placement differ from a plain
// middle: an island at the centre of its area, a U whose middle lies in its notch, a ring drawn twice, an island
// touching its area's side and a dangling line.
TEST(TAreasFromClearLines, LabelPointsAreTheFinishedAreasOwnWithTheirHolesIn)
{
    Lines lines;
    lines.Ring(0, 0, 100);
    lines.Ring(40, 40, 20); // the island over the outer area's middle
    lines.Add({{120, 0}, {180, 0}, {180, 60}, {160, 60}, {160, 20}, {140, 20}, {140, 60}, {120, 60}, {120, 0}});
    lines.Ring(200, 0, 30);
    lines.Ring(200, 0, 30); // the same ring again
    lines.Ring(200, 10, 10); // an island on the ring's left side
    lines.Add({{100, 50}, {110, 50}}); // dangling from the outer ring
    auto tool = MakeElement<TCreateAreasFromLinesTool>();
    tool->SetInput(lines.layer.get());
    tool->DoIt();
    kernel::ElementPtr<TElement> output(tool->GetOutput());
    const std::vector<TAreaElement*> areas = AreasOf(output.get());
    ASSERT_GE(areas.size(), 4u);

    int withHoles = 0;
    auto placer = MakeElement<TAreaPointPlacer>();
    for (TAreaElement* area : areas)
    {
        const double x = area->GetRefX(), y = area->GetRefY();
        EXPECT_TRUE(area->XYIsInside(x, y)) << x << " " << y;
        withHoles += area->GetHoles() && area->GetHoles()->ElementsCount() > 0 ? 1 : 0;
        placer->SetInput(area);
        placer->DoIt();
        EXPECT_EQ(area->GetRefX(), x);
        EXPECT_EQ(area->GetRefY(), y);
    }
    EXPECT_EQ(withHoles, 1) << "the centre island is a hole; the one on the side shares a line";
}
