// The quick yes of an area meeting a box: it may answer only where the analysis tool's area test answers yes, and
// must leave every doubtful case (a vertex on or near the border, a stale extent, other area classes, far
// coordinates) to that test.
#include "mapmodels/BoxReach.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TSpatialAnalysisTool.h"
#include "space/TAreaElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using fixtures::Coords;
using fixtures::Make;

namespace {

/// The box as the rubber band hands it to the area test: a closed ring of five vertices.
kernel::ElementPtr<TAreaElement> BoxArea(double minX, double minY, double maxX, double maxY)
{
    return Make<TAreaElement>({{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}, {minX, minY}});
}

struct Analysis
{
    Analysis() { MapModels_Initialize(); }
    bool Meets(TAreaElement& area, TAreaElement& box) { return tool->Intersects(&area, &box); }
    kernel::ElementPtr<TSpatialAnalysisTool> tool = kernel::MakeElement<TSpatialAnalysisTool>();
};

} // namespace

TEST(BoxReach, SaysYesOnlyWhereTheAreaTestSaysYesAroundTheBorder)
{
    // A wedge reaching into the box [10, 20] × [10, 20] with its tip at a distance from each side and corner: outside,
    // on the border, within the ring test's tolerances, and clearly inside. The rest of the wedge lies outside, so a
    // yes can come only from the tip.
    Analysis analysis;
    const double minX = 10, minY = 10, maxX = 20, maxY = 20;
    const mapmodels::BoxReach reach(minX, minY, maxX, maxY);
    auto box = BoxArea(minX, minY, maxX, maxY);
    const double depths[] = {-1e-3, -1e-9, 0, 1e-12, 1e-9, 1e-5, 1e-4, 1.0001e-4, 5e-4, 5.1e-4, 1e-3, 1.01e-3, 0.01, 1};
    struct Side
    {
        const char* name;
        TDoubleCoord at;     ///< a point of the border
        TDoubleCoord inward; ///< a step into the box, one unit along each axis it moves on
    };
    const Side sides[] = {
        {"left", {10, 15}, {1, 0}},         {"right", {20, 15}, {-1, 0}},      {"bottom", {15, 10}, {0, 1}},
        {"top", {15, 20}, {0, -1}},         {"lower left", {10, 10}, {1, 1}},  {"upper right", {20, 20}, {-1, -1}},
        {"lower right", {20, 10}, {-1, 1}}, {"upper left", {10, 20}, {1, -1}},
    };
    int yes = 0;
    for (const Side& side : sides)
        for (const double depth : depths)
        {
            SCOPED_TRACE(std::string(side.name) + " at depth " + std::to_string(depth));
            const TDoubleCoord tip{side.at.X + side.inward.X * depth, side.at.Y + side.inward.Y * depth};
            // The wedge's base lies 5 outside, across the border from the tip.
            const TDoubleCoord base{tip.X - side.inward.X * 5, tip.Y - side.inward.Y * 5};
            const TDoubleCoord across{side.inward.Y == 0 ? 0.0 : 3.0, side.inward.X == 0 ? 0.0 : 3.0};
            auto wedge = Make<TAreaElement>(
                {tip, {base.X + across.X, base.Y - across.Y}, {base.X - across.X, base.Y + across.Y}});
            const bool surely = reach.SurelyMeets(*wedge);
            if (surely)
            {
                ++yes;
                EXPECT_TRUE(analysis.Meets(*wedge, *box));
            }
            // Clearly inside is a yes; on or outside the border never.
            if (depth >= 0.01)
                EXPECT_TRUE(surely);
            if (depth <= 1e-4)
                EXPECT_FALSE(surely);
        }
    EXPECT_GT(yes, 0);
}

TEST(BoxReach, LeavesToTheFullTestWhatItCannotDecide)
{
    Analysis analysis;
    const mapmodels::BoxReach reach(10, 10, 20, 20);
    auto box = BoxArea(10, 10, 20, 20);

    // An area whose extent was never fitted to its vertices: the full test looks at the extent first and says no.
    auto stale = kernel::MakeElement<TAreaElement>();
    for (const TDoubleCoord& p : Coords{{14, 14}, {16, 14}, {15, 16}})
        stale->AddXY(p.X, p.Y);
    stale->GetRect()->SetMinX(100);
    stale->GetRect()->SetMinY(100);
    stale->GetRect()->SetMaxX(110);
    stale->GetRect()->SetMaxY(110);
    EXPECT_FALSE(reach.SurelyMeets(*stale));
    EXPECT_FALSE(analysis.Meets(*stale, *box));

    // An area crossing the whole box with no vertex in it meets it, but only the full test can tell.
    auto crossing = Make<TAreaElement>({{0, 14}, {30, 14}, {30, 16}, {0, 16}});
    EXPECT_FALSE(reach.SurelyMeets(*crossing));
    EXPECT_TRUE(analysis.Meets(*crossing, *box));

    // A vertex that is no number, and other classes of area (their parts are tested by the full test).
    auto notANumber = Make<TAreaElement>({{std::nan(""), 15}, {30, 15}, {30, 30}});
    EXPECT_FALSE(reach.SurelyMeets(*notANumber));
    auto multi = kernel::MakeElement<TMultiAreaElement>();
    multi->AddAndUpdateRect(fixtures::New<TAreaElement>({{14, 14}, {16, 14}, {15, 16}}));
    EXPECT_FALSE(reach.SurelyMeets(*multi));
    kernel::ElementPtr<TPolyLineAreaElement> pieced(fixtures::Assemble<TPolyLineAreaElement>(
        {{{{14, 14}, {16, 14}, {15, 16}}, true}, {{{15, 16}, {14, 14}}, true}}));
    pieced->RecalculateRect();
    EXPECT_FALSE(reach.SurelyMeets(*pieced));
}

TEST(BoxReach, DecidesNothingForBoxesTooThinOrTooFarOut)
{
    // Each box holds the area's vertex (2, 2) and would say yes but for its size or place.
    struct Case
    {
        const char* name;
        double shift; ///< added to every coordinate of the area and the box
        double minX, minY, maxX, maxY;
        bool yes;
    };
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"an ordinary box", 0, 0, 0, 10, 10, true},
        {"the same box beyond 1e12", 1e12, 0, 0, 10, 10, false},
        {"thinner than twice the margin", 0, 2 - 9e-4, 0, 2 + 9e-4, 10, false},
        {"a bound that is no number", 0, nan, 0, 10, 10, false},
        {"an infinite bound", 0, -infinity, 0, 10, 10, false},
    };
    for (const Case& c : cases)
    {
        const double d = c.shift;
        auto area = Make<TAreaElement>({{d + 2, d + 2}, {d + 30, d + 2}, {d + 30, d + 30}});
        EXPECT_EQ(mapmodels::BoxReach(d + c.minX, d + c.minY, d + c.maxX, d + c.maxY).SurelyMeets(*area), c.yes)
            << c.name;
    }
}
