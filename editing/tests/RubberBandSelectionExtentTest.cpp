// The rubber band's selection level after bands of every mode, one after another: its extent must be the one its
// elements give it, and bands whose edges pass a hair from the areas' vertices must select what testing each area
// against the band selects.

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

constexpr std::int32_t kAdd = 0;
constexpr std::int32_t kToggle = 1;
constexpr std::int32_t kRemove = 2;

struct Bounds
{
    double minX, minY, maxX, maxY;
    bool operator==(const Bounds&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Bounds& b)
{
    return out << "[" << b.minX << ", " << b.minY << " .. " << b.maxX << ", " << b.maxY << "]";
}

Bounds BoundsOf(const TRectEntity& entity)
{
    return {entity.GetMinX(), entity.GetMinY(), entity.GetMaxX(), entity.GetMaxY()};
}

/// A level of 16 × 16 wobbly areas of 10 m, every third one inside a map object, and a selector over it.
struct Scene
{
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TOwnerEntity> model = kernel::MakeElement<TOwnerEntity>();
    TRectEntity* level = nullptr;
    TRectEntity* selection = nullptr;
    std::vector<TElement*> elements;
    TGraphicSelectorNoFrame* selector = nullptr;

    Scene()
    {
        Editing_Initialize();
        level = kernel::NewElement<TRectEntity>();
        model->AddElement(level);
        selection = kernel::NewElement<TRectEntity>();
        model->AddElement(selection);
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column)
            {
                const double x = column * 10.0, y = row * 10.0;
                const double wobble = 0.3 * std::sin(column * 0.7 + row * 1.3);
                auto* area = kernel::NewElement<TAreaElement>();
                for (const TDoubleCoord& c : std::vector<TDoubleCoord>{
                         {x, y}, {x + 5, y + wobble}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}})
                    area->AddXY(c.X, c.Y);
                area->RecalculateRect();
                TRectEntity* element = area;
                if ((row * 16 + column) % 3 == 0)
                {
                    auto* object = kernel::NewElement<TGeometryElement>();
                    object->SetGeometry(area);
                    element = object;
                }
                level->AddAndUpdateRect(element);
                elements.push_back(element);
            }
        selector = kernel::NewElement<TGraphicSelectorNoFrame>();
        selector->SetLevelName(std::to_string(kernel::HandleOf(level)));
        selector->SetSelectLevelName(std::to_string(kernel::HandleOf(selection)));
        selector->SetMultiSelect(true);
        selector->Activate();
    }
    ~Scene() { kernel::Free(selector); }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void Band(std::int32_t mode, double x1, double y1, double x2, double y2)
    {
        selector->SelectInRectangle(mode, x1, y1, x2, y2);
        mainTool.Pump();
        mainTool->Clear();
    }

    /// The union of the selected elements' extents, taken here from each on its own.
    Bounds SelectedBounds() const
    {
        Bounds b{1e30, 1e30, -1e30, -1e30};
        for (int i = 0; i < selection->ElementsCount(); ++i)
        {
            const auto* element = static_cast<const TRectEntity*>(selection->Get(i));
            b.minX = std::min(b.minX, element->GetMinX());
            b.minY = std::min(b.minY, element->GetMinY());
            b.maxX = std::max(b.maxX, element->GetMaxX());
            b.maxY = std::max(b.maxY, element->GetMaxY());
        }
        return b;
    }

    /// The elements the band meets, each tested on its own against the band as an area.
    std::vector<TElement*> Meeting(double x1, double y1, double x2, double y2) const
    {
        auto band = kernel::MakeElement<TAreaElement>();
        for (const TDoubleCoord& c : std::vector<TDoubleCoord>{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}})
            band->AddXY(c.X, c.Y);
        band->RecalculateRect();
        auto analysis = kernel::MakeElement<TSpatialAnalysisTool>();
        std::vector<TElement*> meeting;
        for (TElement* element : elements)
        {
            TGeometry* geometry = element->Is<TGeometryElement>()
                                      ? static_cast<TGeometryElement*>(element)->GetGeometry()
                                      : static_cast<TGeometry*>(element);
            if (analysis->Intersects(geometry, band.get()))
                meeting.push_back(element);
        }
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

TEST(RubberBandSelectionExtent, IsTheExtentOfTheSelectedElementsAfterBandsOfEveryMode)
{
    Scene scene;
    struct Step
    {
        const char* name;
        std::int32_t mode;
        double x1, y1, x2, y2;
    };
    // The selection grows from empty, from a few elements, from many; then loses elements by toggling and removing.
    const Step steps[] = {
        {"a first band", kAdd, 21.5, 33.5, 48.5, 57.5},
        {"a band beside it", kAdd, 101.5, 3.5, 118.5, 14.5},
        {"a band over both and more", kAdd, 11.5, 1.5, 139.5, 88.5},
        {"a band over all of them", kAdd, -5, -5, 165, 165},
        {"toggling the lower half out", kToggle, -5, -5, 165, 79.5},
        {"removing the left part", kRemove, -5, -5, 62.5, 165},
        {"adding the lower left corner back", kAdd, 0.5, 0.5, 12.5, 12.5},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        scene.Band(step.mode, step.x1, step.y1, step.x2, step.y2);
        ASSERT_GT(scene.selection->ElementsCount(), 0);
        const Bounds made = BoundsOf(*scene.selection);
        EXPECT_EQ(made, scene.SelectedBounds());
        scene.selection->ResetAndUpdate();
        EXPECT_EQ(made, BoundsOf(*scene.selection));
    }
}

TEST(RubberBandSelectionExtent, BandsAHairFromTheVerticesSelectWhatTheAreaTestSelects)
{
    Scene scene;
    // The grid's vertices lie on multiples of 10 (the wobbly ones a little off): each band's edges pass at the
    // distance from them, on one side or the other, within and beyond the ring test's tolerances.
    const double distances[] = {0, 1e-9, 1e-5, 1e-4, 5e-4, 1e-3, 2e-3};
    for (const double d : distances)
        for (const double side : {-1.0, 1.0})
        {
            const double x1 = 30 + side * d, y1 = 40 - side * d, x2 = 90 - side * d, y2 = 120 + side * d;
            SCOPED_TRACE("distance " + std::to_string(side * d));
            scene.Band(kAdd, x1, y1, x2, y2);
            EXPECT_EQ(scene.Selected(), scene.Meeting(x1, y1, x2, y2));
            EXPECT_EQ(BoundsOf(*scene.selection), scene.SelectedBounds());
            scene.selection->FreeAll();
            scene.mainTool.Pump();
            scene.mainTool->Clear();
        }
}
