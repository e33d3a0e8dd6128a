// The rubber band over a level of many areas: what it selects must be what testing each area of the level against
// the band would select, whatever the selector reads first and in what order it fetches.

#include "editing/EditingPackage.h"
#include "editing/TGraphicSelector.h"
#include "kernel/ElementHandle.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/TSpatialAnalysisTool.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

/// The band's mode that adds what it meets to the selection.
constexpr std::int32_t kAdd = 0;

struct Corner
{
    double x, y;
};

/// A level of areas: a wobbly grid of 24 × 24 cells of 10 m, and degenerate ones among them.
struct AreaLevel
{
    kernel::ElementPtr<TOwnerEntity> model = kernel::MakeElement<TOwnerEntity>();
    TRectEntity* level = nullptr;
    TRectEntity* selection = nullptr;
    std::vector<TElement*> areas;

    AreaLevel()
    {
        Editing_Initialize();
        level = kernel::NewElement<TRectEntity>();
        model->AddElement(level);
        selection = kernel::NewElement<TRectEntity>();
        model->AddElement(selection);
        for (int row = 0; row < 24; ++row)
            for (int column = 0; column < 24; ++column)
            {
                const double x = column * 10.0, y = row * 10.0;
                const double wobble = 0.3 * std::sin(column * 0.7 + row * 1.3);
                Add({{x, y}, {x + 5, y + wobble}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}});
            }
        Add({{30, 60}, {200, 60}, {30, 60}});                              // flat, along the grid line y = 60
        Add({{-50, -50}, {300, -50}, {300, 300}, {-50, 300}});             // holding everything
        Add({{100, 100}, {100, 100}, {100, 100}});                         // a point
        Add({{205, 175}, {240, 175}, {240, 210}});                         // a triangle whose box reaches further
        Add({{0, 240}, {240, 240}, {240, 240.01}, {0, 240.01}});           // a sliver along the top
        Add({{119.995, 0}, {120.005, 0}, {120.005, 240}, {119.995, 240}}); // a sliver up a grid line
        // A wobbly line's area repeated: equal boxes stay together in one cell.
        for (int k = 0; k < 70; ++k)
            Add({{20, 20}, {180, 30}, {170, 190}, {30, 170}});
    }

    void Add(const std::vector<Corner>& corners)
    {
        auto* area = kernel::NewElement<TAreaElement>();
        for (const Corner& c : corners)
            area->AddXY(c.x, c.y);
        area->RecalculateRect();
        level->AddAndUpdateRect(area);
        areas.push_back(area);
    }

    /// The areas the band meets, each tested on its own against the band as an area.
    std::vector<TElement*> Meeting(double x1, double y1, double x2, double y2) const
    {
        const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
        const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
        auto band = kernel::MakeElement<TAreaElement>();
        for (const Corner& c :
             std::vector<Corner>{{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}, {minX, minY}})
            band->AddXY(c.x, c.y);
        band->RecalculateRect();
        auto analysis = kernel::MakeElement<TSpatialAnalysisTool>();
        std::vector<TElement*> meeting;
        for (TElement* area : areas)
            if (analysis->Intersects(static_cast<TAreaElement*>(area), band.get()))
                meeting.push_back(area);
        std::sort(meeting.begin(), meeting.end());
        return meeting;
    }

    std::vector<TElement*> Selected() const
    {
        std::vector<TElement*> selected;
        for (int i = 0; i < selection->ElementsCount(); ++i)
            selected.push_back(selection->Get(i));
        std::sort(selected.begin(), selected.end());
        return selected;
    }
};

} // namespace

TEST(RubberBandOverManyAreas, SelectsTheAreasThatMeetTheBandEachOnce)
{
    testsupport::ScopedRecordingMainTool mainTool;
    AreaLevel areas;
    auto* selector = kernel::NewElement<TGraphicSelectorNoFrame>();
    selector->SetLevelName(std::to_string(kernel::HandleOf(areas.level)));
    selector->SetSelectLevelName(std::to_string(kernel::HandleOf(areas.selection)));
    selector->SetMultiSelect(true);
    selector->Activate();
    struct Band
    {
        const char* name;
        double x1, y1, x2, y2;
    };
    const Band bands[] = {
        {"a small one inside a cell", 41, 41, 43, 44},    {"on the grid lines", 60, 60, 120, 120},
        {"a tenth of the map", 70.3, 81.7, 146.2, 158.9}, {"most of the map", 12.5, 7.5, 228.5, 231.5},
        {"past the map's edge", 180, 180, 400, 400},      {"at the triangle's open corner", 236, 178, 239, 181},
        {"a line's width", 0, 59.99, 240, 60.01},         {"drawn from the upper right", 150, 150, 90, 95},
    };
    for (const Band& band : bands)
    {
        selector->SelectInRectangle(kAdd, band.x1, band.y1, band.x2, band.y2);
        mainTool.Pump();
        const std::vector<TElement*> selected = areas.Selected();
        EXPECT_EQ(selected, areas.Meeting(band.x1, band.y1, band.x2, band.y2)) << band.name;
        EXPECT_EQ(std::adjacent_find(selected.begin(), selected.end()), selected.end()) << band.name << ": twice";
        areas.selection->FreeAll();
        mainTool.Pump();
        mainTool->Clear();
    }
    kernel::Free(selector);
}
