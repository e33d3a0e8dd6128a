/*
 * Tests the checks for lines that come too near each other or cross, and for sharp angles between
 * lines at a node. A test fills layers with lines, runs a check with DoIt and reads the error
 * elements from FindErrors. GetError tells only whether the run could take place; faults found in
 * the lines show up as error elements and in GetHasErrors. For the approach checks the elements
 * are turned into plain reports, sorted where whole lists are compared, so the order of discovery
 * does not matter.
 */
#include "processing/LayerCheckSupport.h"
#include "kernel/PictureFormat.h"
#include "processing/TLineApproachChecks.h"
#include "processing/tests/CheckFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>

using namespace check_fixtures;

namespace {

// One error element reduced to what the tests compare. The line is compared by address, so a
// report must sit on that very geometry and not on an equal one. Coordinates must match exactly,
// which is why the near misses use 0.0625, a value binary floating point holds without rounding.
struct Report
{
    const TGeometry* line;
    std::string name;
    double x;
    double y;
    bool operator==(const Report&) const = default;
    // Addresses come first, so the order itself means nothing; it only makes two lists with the
    // same reports line up.
    bool operator<(const Report& other) const
    {
        return std::tie(line, name, x, y) < std::tie(other.line, other.name, other.x, other.y);
    }
};

// GoogleTest finds this function through the namespace of Report and uses it to print the values
// when a comparison fails.
void PrintTo(const Report& report, std::ostream* out)
{
    *out << report.line << " \"" << report.name << "\" at " << report.x << "," << report.y;
}

// Works on the error elements of the latest state, so call it after DoIt.
std::vector<Report> Reports(const TEntity* errors)
{
    std::vector<Report> reports;
    for (const TErrorGeometryElement* error : ErrorsIn(errors))
        reports.push_back({error->GetGeometry(), error->GetName(), error->GetErrX(), error->GetErrY()});
    std::sort(reports.begin(), reports.end());
    return reports;
}

std::vector<Report> Sorted(std::vector<Report> reports)
{
    std::sort(reports.begin(), reports.end());
    return reports;
}

// Ends, neighbourhood, two layers and the old method stay at their defaults, so each test switches
// on only what it is about. The layer may be null, which the missing layer test uses. At the
// default tolerance of 0.1 a gap of 0.0625 is too near and a gap of 1 is not.
kernel::ElementPtr<TCheck_LIN_Approaching> Approaching(TEntity* lines, double tolerance = 0.1)
{
    auto check = kernel::MakeElement<TCheck_LIN_Approaching>();
    check->SetName("Priblizeni");
    check->SetCreateErrorElements(true);
    check->SetFullCheck(true);
    check->SetLines(lines);
    check->SetTolerance(tolerance);
    return check;
}

// The cast is unchecked: the child at this index must be a geometry element, not a bare geometry.
TGeometry* GeometryAt(const TEntity& layer, int index)
{
    return static_cast<TGeometryElement*>(layer.Get(index))->GetGeometry();
}

} // namespace

TEST(TCheck_LIN_Approaching, TheEdgeCasesOfTwoLines)
{
    CheckEnvironment environment;
    // Line 0 is the first of the pair and line 1 the second; the expected reports name them by index.
    struct Expected
    {
        // An index, because the geometries are created only when the row is run; it is exchanged
        // for the address further down.
        int line;
        std::string name;
        double x;
        double y;
    };
    struct Row
    {
        const char* what;
        Points a;
        Points b;
        // Lines that meet exactly at their ends are a proper node and give no report unless this
        // is set; then they are reported at distance 0,00.
        bool ends;
        std::vector<Expected> expected;
    };
    const std::vector<Row> rows = {
        {"end to end at a node", {{0, 0}, {10, 0}}, {{10, 0}, {20, 5}}, false, {}},
        {"end to end with Ends",
         {{0, 0}, {10, 0}},
         {{10, 0}, {20, 5}},
         true,
         {{0, "Body blízko sebe, 0,00 m", 10, 0}, {1, "Body blízko sebe, 0,00 m", 10, 0}}},
        {"an end 0.0625 beside a body",
         {{0, 0}, {10, 0}},
         {{5, 0.0625}, {5, 10}},
         false,
         {{0, "Linie blízko bodu, 0,06 m", 5, 0}, {1, "Bod blízko linie, 0,06 m", 5, 0.0625}}}, // to the centimetre
        {"an X crossing", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, false, {{0, "Linie se kříží", 5, 5}, {1, "Linie se kříží", 5, 5}}},
        {"far apart", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, false, {}},
        {"a near miss of two ends", {{0, 0}, {10, 0}}, {{10.0625, 0}, {20, 0}}, false,
         {{0, "Body blízko sebe, 0,06 m", 10, 0}, {1, "Body blízko sebe, 0,06 m", 10.0625, 0}}},
    };
    for (const Row& row : rows)
    {
        auto layer = Layer("Linie");
        Object(Line(row.a), {}, layer.get());
        Object(Line(row.b), {}, layer.get());
        auto check = Approaching(layer.get());
        check->SetEnds(row.ends);
        check->DoIt();
        // Zero even for rows with findings, since the run itself went through.
        EXPECT_EQ(check->GetError(), 0) << row.what;
        std::vector<Report> expected;
        for (const Expected& e : row.expected)
            expected.push_back({GeometryAt(*layer, e.line), e.name, e.x, e.y});
        const std::vector<Report> found = Reports(check->FindErrors());
        EXPECT_EQ(found, Sorted(expected)) << row.what;
    }
}

// The second vertices lie about 0.058 and 0.064 from the shared node, both within the tolerance of
// 0.1, so their nearness follows from the node. The second check differs only in the neighbourhood
// flag and reports them.
TEST(TCheck_LIN_Approaching, VerticesNearASharedEndAreLeftOutUnlessTheNeighbourhoodIsChecked)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    // Both lines leave the node (0, 0) with a short first segment, their second vertices 0.07 apart.
    Object(Line({{0, 0}, {0.05, 0.03}, {10, 0}}), {}, layer.get());
    Object(Line({{0, 0}, {0.05, -0.04}, {10, -5}}), {}, layer.get());
    auto check = Approaching(layer.get());
    check->DoIt();
    EXPECT_FALSE(check->GetHasErrors());
    auto strict = Approaching(layer.get());
    strict->SetENdsNeighborhood(true);
    strict->DoIt();
    EXPECT_TRUE(strict->GetHasErrors());
}

// Three ways to lack input: an empty layer, two layers asked for without a reference, and no layer
// at all. All end the same way, with no findings.
TEST(TCheck_LIN_Approaching, AMissingLayerStopsWithErrorMinusOneAndSilentModeHidesTheBox)
{
    CheckEnvironment environment;
    auto empty = Layer("Prazdna");
    auto lines = Layer("Linie");
    Object(Line({{0, 0}, {1, 0}}), {}, lines.get());
    struct Row
    {
        TEntity* lines;
        bool twoLayers;
        bool silent;
        // Null when silent mode must keep the box away.
        const char* box;
    };
    for (const Row& row : {Row{empty.get(), false, false, "CheckLinApproaching - Lines !!!!"},
                           Row{lines.get(), true, false, "CheckLinApproaching - RefLines !!!!"},
                           Row{nullptr, false, true, nullptr}})
    {
        // The notifier keeps the texts of earlier rows, so only the growth since this point
        // belongs to the current row.
        const size_t before = environment.notifier->Texts().size();
        auto check = Approaching(row.lines);
        check->SetTwoLayers(row.twoLayers);
        check->SetSilentMode(row.silent);
        check->DoIt();
        EXPECT_EQ(check->GetError(), processing::kLayerMissing);
        EXPECT_FALSE(check->GetHasErrors());
        if (row.box)
        {
            ASSERT_EQ(environment.notifier->Texts().size(), before + 1);
            EXPECT_EQ(environment.notifier->Texts().back(), row.box);
        }
        else
            EXPECT_EQ(environment.notifier->Texts().size(), before);
    }
}

// The reference line runs up x = 2 from y = 2.0625. Its lower end is about 0.044 from the
// diagonal, nearest at (2.03125, 2.03125), and it crosses the other line at (2, 8).
TEST(TCheck_LIN_Approaching, TwoLayersComparesWithTheReferenceLayerOnly)
{
    CheckEnvironment environment;
    auto lines = Layer("Linie");
    auto reference = Layer("Reference");
    Object(Line({{0, 0}, {10, 10}}), {}, lines.get());
    // Crosses the first line of its own layer: no matter when comparing with the reference.
    Object(Line({{0, 10}, {10, 0}}), {}, lines.get());
    // Near the first line, across the second.
    Object(Line({{2, 2.0625}, {2, 20}}), {}, reference.get());
    auto check = Approaching(lines.get());
    check->SetTwoLayers(true);
    check->SetRefLines(reference.get());
    check->DoIt();
    const auto reports = Reports(check->FindErrors());
    // Two pairs with one report each: marking both sides would give four, and the crossing within
    // the first layer would add more.
    ASSERT_EQ(reports.size(), 2u);
    for (const Report& report : reports)
    {
        const bool first = report.line == GeometryAt(*lines, 0);
        // A search backwards from position 0 can match only at the start, so this tests the
        // beginning of the name and leaves the distance open.
        EXPECT_EQ(report.name.rfind(first ? "Linie blízko bodu," : "Linie se kříží", 0), 0u) << report.name;
        EXPECT_EQ(report.x, first ? 2.03125 : 2);
    }
}

// The inner vertex (5, 5) of the first line is where the second line ends. Only the first line is
// reported, and the element bears its class name instead of a message.
TEST(TCheck_LIN_Approaching, TheOldMethodReportsAnInnerVertexOnAnotherLinesVertex)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    Object(Line({{0, 0}, {5, 5}, {10, 0}}), {}, layer.get());
    Object(Line({{5, 5}, {5, 10}}), {}, layer.get());
    // Lies far from the other two and must add no report.
    Object(Line({{20, 0}, {30, 0}}), {}, layer.get());
    auto check = Approaching(layer.get());
    check->SetOld(true);
    check->DoIt();
    const auto reports = Reports(check->FindErrors());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (Report{GeometryAt(*layer, 0), "TErrorGeometryElement", 5, 5}));
}

// A second run over unchanged lines still gives two errors, not four, so each run replaces the
// errors of the one before. With the crossing object freed, the next run leaves none.
TEST(TCheck_LIN_Approaching, RepairedApproachesLeaveErrorsOnTheNextRun)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    Object(Line({{0, 0}, {10, 10}}), {}, layer.get());
    auto* crossing = Object(Line({{0, 10}, {10, 0}}), {}, layer.get());
    auto check = Approaching(layer.get());
    check->DoIt();
    EXPECT_EQ(ErrorsIn(check->FindErrors()).size(), 2u);
    check->DoIt();
    EXPECT_EQ(ErrorsIn(check->FindErrors()).size(), 2u);
    layer->FreeElement(crossing);
    check->DoIt();
    EXPECT_TRUE(ErrorsIn(check->FindErrors()).empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Node angles

TEST(TCheck_LIN_NodeAngles, TwoLinesLeavingANodeAtASharpAngleBothCarryAnErrorElement)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    // In radians, about 2.86 degrees, the figure expected in the error's name.
    const double sharp = 0.05;
    Object(Line({{0, 0}, {10, 0}}), {}, layer.get());
    Object(Line({{0, 0}, {10 * std::cos(sharp), 10 * std::sin(sharp)}}), {}, layer.get());
    // A wide node elsewhere passes.
    Object(Line({{50, 0}, {60, 0}}), {}, layer.get());
    // Makes a right angle with the line before it, far above the smallest angle allowed.
    Object(Line({{50, 0}, {50, 10}}), {}, layer.get());
    auto check = kernel::MakeElement<TCheck_LIN_NodeAngles>();
    check->SetName("Uhly");
    check->SetCreateErrorElements(true);
    check->SetFullCheck(true);
    check->SetLines(layer.get());
    check->DoIt();
    // The test never sets a smallest angle, so the default has to be in force.
    EXPECT_EQ(check->GetMinValue(), TCheck_LIN_NodeAngles::kDefaultMinAngle);
    const auto errors = ErrorsIn(check->FindErrors());
    ASSERT_EQ(errors.size(), 2u);
    // One error for each line of the node, not two on the same line.
    EXPECT_NE(errors[0]->GetGeometry(), errors[1]->GetGeometry());
    for (const TErrorGeometryElement* error : errors)
    {
        EXPECT_EQ(error->GetErrX(), 0);
        EXPECT_EQ(error->GetErrY(), 0);
        // Named by the angle in degrees to two places.
        EXPECT_EQ(error->GetName(), "Úhel v uzlu " + kernel::FormatFloat("0.00", sharp * 180 / std::numbers::pi) + "°");
    }
    check->DoIt();
    EXPECT_EQ(ErrorsIn(check->FindErrors()).size(), 2u);

    // The same check is pointed at a layer without lines; the text it shows starts with the
    // check's own name.
    auto empty = Layer("Prazdna");
    check->SetLines(empty.get());
    check->DoIt();
    EXPECT_EQ(check->GetError(), processing::kLayerMissing);
    EXPECT_EQ(environment.notifier->Texts().back(), "Uhly- Input si žádá linie a ty nejsou !!!!");
}

TEST(TCheck_LIN_NodeAngles, ANetworkThatCannotBeBuiltWholeEndsTheRunAsNotRun)
{
    // A line without vertices leaves its ends out of the nodes: the angles are not judged on the rest, and the
    // errors of the last whole run stay.
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    Object(Line({{0, 0}, {10, 0}}), {}, layer.get());
    // Rises 0.5 over 10, again about 2.86 degrees, so the first run finds a sharp node and leaves
    // two errors.
    Object(Line({{0, 0}, {10, 0.5}}), {}, layer.get());
    auto check = kernel::MakeElement<TCheck_LIN_NodeAngles>();
    check->SetName("Uhly");
    check->SetCreateErrorElements(true);
    check->SetFullCheck(true);
    check->SetLines(layer.get());
    check->DoIt();
    ASSERT_EQ(ErrorsIn(check->FindErrors()).size(), 2u);

    Object(Line({}), {}, layer.get());
    // Drops earlier texts, so the single one counted below comes from the failed run.
    environment.notifier->Clear();
    check->DoIt();
    EXPECT_EQ(check->GetError(), processing::kLayerMissing);
    // These are the two errors of the first run: the failed run neither cleared them nor added its
    // own.
    EXPECT_EQ(ErrorsIn(check->FindErrors()).size(), 2u);
    ASSERT_EQ(environment.notifier->Texts().size(), 1u);
    // Only the fixed beginning is compared; what follows the colon is left open.
    EXPECT_EQ(environment.notifier->Texts().front().rfind("Uzly sítě linií se nepodařilo vytvořit: ", 0), 0u);
}
