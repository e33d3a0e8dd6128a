// The union of two neighbouring areas built of shared lines, its refusals by error code, and the operations that are
// not supported.
#include "mapmodels/TGeometryUnion.h"

#include "testsupport/graphics/GeosSupport.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/space/SpaceFixtures.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using fixtures::Coords;
using graphics::test::Geos;

namespace {

/// An area of the lines in ring order, each with its direction, and its reference point at (x, y).
kernel::ElementPtr<TPolyLineAreaElement> AreaOf(std::vector<std::pair<TPolyLineElement*, bool>> ring, double x,
                                                double y)
{
    auto area = kernel::MakeElement<TPolyLineAreaElement>();
    // A line given with false is walked from its last vertex to its first, so one line object can
    // bound two neighbours, forward in one ring and backward in the other.
    for (const auto& [line, forward] : ring)
        area->AddPolyLine(line, forward);
    area->RecalculateRect();
    area->SetAbsRefX(x);
    area->SetAbsRefY(y);
    return area;
}

TPolyLineElement* Line(const Coords& points)
{
    return fixtures::New<TPolyLineElement>(points);
}

/// Two rectangles side by side, [0, split] and [split, 30] by [0, 10], the line x = split between them.
struct Neighbours
{
    // With the default split the left ring runs (10, 10), (0, 10), (0, 0), (10, 0) and returns up
    // the shared line; the right ring comes down that line and goes on through (30, 0) and (30,
    // 10). Both run the same way round, and the reference points (1, 5) and (29, 5) lie inside
    // their areas for both splits used below.
    explicit Neighbours(double split = 10.0)
        : shared(Line({{split, 0}, {split, 10}})),
          left(AreaOf({{Line({{split, 10}, {0, 10}, {0, 0}, {split, 0}}), true}, {shared, true}}, 1, 5)),
          right(AreaOf({{shared, false}, {Line({{split, 0}, {30, 0}, {30, 10}, {split, 10}}), true}}, 29, 5))
    {
        MapModels_Initialize();
    }
    // Declared before the areas because members are built in declaration order and both rings take
    // this pointer.
    TPolyLineElement* shared;
    kernel::ElementPtr<TPolyLineAreaElement> left;
    kernel::ElementPtr<TPolyLineAreaElement> right;
};

/// A union of the two geometries, run.
kernel::ElementPtr<TGeometryUnion> Union(TGeometry* first, TGeometry* second)
{
    MapModels_Initialize();
    auto tool = kernel::MakeElement<TGeometryUnion>();
    // Either geometry may be null: the run then ends with an error code and no output, which the
    // caller reads from the tool.
    tool->SetGeometry1(first);
    tool->SetGeometry2(second);
    tool->DoIt();
    return tool;
}

} // namespace

TEST(TGeometryUnion, TwoAreasSharingALineMergeIntoTheAreaOfTheirGeosUnion)
{
    testsupport::ScopedRecordingMainTool main;
    Geos geos;
    for (double split : {10.0, 17.5})
    {
        SCOPED_TRACE(split);
        Neighbours areas(split);
        auto tool = Union(areas.left.get(), areas.right.get());
        EXPECT_EQ(tool->GetError(), 0);
        auto* merged = dynamic_cast<TPolyLineAreaElement*>(tool->GetOutput());
        ASSERT_NE(merged, nullptr);
        EXPECT_FALSE(merged->HasLine(areas.shared, true) || merged->HasLine(areas.shared, false));
        EXPECT_TRUE(merged->IsMyOwner(tool.get()));

        // The expected size comes from two GEOS boxes: 100 + 200 for the split at 10 and 175 + 125
        // for the split at 17.5, so 300 both times. Moving the border changes the parts but not
        // the union.
        auto expected =
            geos.Own(GEOSUnion_r(geos.Handle(), geos.Box(0, 0, split, 10).get(), geos.Box(split, 0, 30, 10).get()));
        double size = 0.0;
        GEOSArea_r(geos.Handle(), expected.get(), &size);
        EXPECT_NEAR(std::abs(merged->GetArea()), size, 1e-9);
        // The inputs keep their lines.
        EXPECT_TRUE(areas.left->HasLine(areas.shared, true));
        EXPECT_TRUE(areas.right->HasLine(areas.shared, false));
    }
}

TEST(TGeometryUnion, RefusalsAnswerTheirErrorCodesWithoutOutput)
{
    testsupport::ScopedRecordingMainTool main;
    Neighbours areas;
    // Two squares that meet only at the corner (10, 10).
    auto corner = AreaOf({{Line({{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}), true}}, 15, 15);
    auto square = AreaOf({{Line({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), true}}, 5, 5);
    // These two touch along x = 10 just as the neighbours do, but they are plain areas without a
    // shared line object, and the pair answers 6.
    auto plain = fixtures::Make<TAreaElement>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto plain2 = fixtures::Make<TAreaElement>({{10, 0}, {20, 0}, {20, 10}, {10, 10}});
    auto line = fixtures::Make<TPolyLineElement>({{0, 0}, {5, 5}});
    // The first area's reference point outside both areas.
    auto away = AreaOf({{Line({{10, 10}, {0, 10}, {0, 0}, {10, 0}}), true}, {areas.shared, true}}, 50, 50);

    struct Case
    {
        const char* name;
        TGeometry* first;
        TGeometry* second;
        int error;
    };
    // A line paired with an area differs from it in class as well, yet the answer is 1 and not 3,
    // so the unsuitable geometry takes precedence over the mismatch. Swapping the mixed pair, or
    // which side is missing, does not change the code.
    const Case cases[] = {
        {"a touch at a vertex", square.get(), corner.get(), 4},
        {"two plain areas", plain.get(), plain2.get(), 6},
        {"mixed classes", plain.get(), areas.right.get(), 3},
        {"mixed classes the other way", areas.left.get(), plain.get(), 3},
        {"the second missing", areas.left.get(), nullptr, 2},
        {"the first missing", nullptr, areas.right.get(), 2},
        {"a line", line.get(), areas.right.get(), 1},
        {"no area at the reference point", away.get(), areas.right.get(), 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto tool = Union(c.first, c.second);
        EXPECT_EQ(tool->GetError(), c.error);
        EXPECT_EQ(tool->GetOutput(), nullptr);
    }
}

TEST(TGeometryUnion, AResultKeptByTheCallerOutlivesTheNextRun)
{
    testsupport::ScopedRecordingMainTool main;
    Neighbours areas;
    auto tool = Union(areas.left.get(), areas.right.get());
    TElement* result = tool->GetOutput();
    ASSERT_NE(result, nullptr);
    // A second owner for the result; without it nothing here would hold the merged area once the
    // tool lets go of it.
    auto keep = kernel::MakeElement<TOwnerEntity>();
    keep->AddElement(result);
    // The next run is refused with code 2, yet it must still drop the earlier output: GetOutput
    // turns null and the tool is no longer an owner of the result.
    tool->SetGeometry2(nullptr);
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
    EXPECT_EQ(tool->GetError(), 2);
    ASSERT_EQ(keep->ElementsCount(), 1);
    EXPECT_EQ(keep->Get(0), result);
    EXPECT_FALSE(result->IsMyOwner(tool.get()));
}

TEST(TGeometryUnion, TheToolsAreRegisteredAndTheOtherOperationsAreNotSupported)
{
    MapModels_Initialize();
    for (const char* name : {"TGeometryTool", "TGeometryUnion", "TGeometryDifference", "TGeometryIntersection"})
        EXPECT_NE(GetMevraClass(name), nullptr) << name;
    Neighbours areas;
    // The inputs are the neighbours that the union accepts, so code 6 comes from the operation
    // itself and not from unsuitable geometries.
    kernel::ElementPtr<TGeometryTool> tools[] = {kernel::MakeElement<TGeometryDifference>(),
                                                 kernel::MakeElement<TGeometryIntersection>()};
    for (auto& tool : tools)
    {
        tool->SetGeometry1(areas.left.get());
        tool->SetGeometry2(areas.right.get());
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 6);
        EXPECT_EQ(tool->GetOutput(), nullptr);
        EXPECT_EQ(tool->NumberToPropertyName(1), "Geometry1");
        EXPECT_EQ(tool->NumberToPropertyName(2), "Geometry2");
        // Property numbers start at 1, and a number on either side of the two geometries answers
        // an empty name.
        EXPECT_EQ(tool->NumberToPropertyName(0), "");
        EXPECT_EQ(tool->NumberToPropertyName(3), "");
    }
}
