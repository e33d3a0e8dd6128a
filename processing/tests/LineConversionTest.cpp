/*
 * Tests of three tools that rework line layers: one thins polylines, one turns line symbols into
 * points, one copies what an interpret draws into plain line objects. Thinning changes the
 * polylines in place, so its tests read the result from the original objects and from an area that
 * shares them. The other two put new objects in an output collection. Helpers build the layers and
 * read vertices back; the copying tests share a scene with its own small interpret and a recording
 * device.
 */
#include "device/TDevice.h"
#include "dunel/TDunelElement.h"
#include "kernel/TMevraClasses.h"
#include "outside/interpret/TInterpret.h"
#include "processing/LineConversion.h"
#include "processing/tests/CheckFixtures.h"
#include "processing/tests/GeosContext.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/device/TRecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace check_fixtures;

namespace {

// The object goes into the layer, and the returned pointer lets the test set its attributes or
// read its geometry after a tool has run.
TDunelLineElement* DunelLine(TEntity& layer, const Points& points)
{
    auto* object = kernel::NewElement<TDunelLineElement>();
    object->SetGeometry(Line(points));
    layer.AddElement(object);
    return object;
}

Points VerticesOf(const TPolyElement& line)
{
    Points points;
    for (int i = 0; i < line.GetCoordsCount(); ++i)
        points.emplace_back(line.GetX(i), line.GetY(i));
    return points;
}

// The tool lives only for this call. That is enough, because the result stays in the layer's own
// lines and needs no output.
void Generalise(TEntity& layer, double tolerance)
{
    auto tool = kernel::MakeElement<TGeneralizeLines>();
    tool->SetInput(&layer);
    tool->SetTolerance(tolerance);
    tool->DoIt();
}

// Seven points with x from 0 to 6, the odd ones raised by the offset. Both ends lie at 0, so the
// chord between them is the x axis and the offset is the distance that thinning has to judge.
Points ZigZag(double offset)
{
    Points points;
    for (int i = 0; i <= 6; ++i)
        points.emplace_back(i, i % 2 == 0 ? 0.0 : offset);
    return points;
}

} // namespace

TEST(TGeneralizeLines, ThinsWithinTheToleranceAndKeepsTheEnds)
{
    CheckEnvironment environment;
    // Ten points on y = x / 2. The last has i = 9, so it is (27, 13.5), and only it and the origin
    // should remain.
    Points collinear;
    for (int i = 0; i < 10; ++i)
        collinear.emplace_back(i * 3.0, i * 1.5);
    struct Case
    {
        Points line;
        double tolerance;
        Points expected;
    };
    // The two-point line is shorter than its tolerance of 10 and still keeps both ends. A zigzag
    // of 0.002 survives a tolerance of 0.001 untouched and falls to its two ends at 0.01.
    const Case cases[] = {
        {collinear, 0.001, {{0, 0}, {27, 13.5}}},
        {{{0, 0}, {5, 5}}, 10, {{0, 0}, {5, 5}}},
        {ZigZag(0.002), 0.001, ZigZag(0.002)},
        {ZigZag(0.002), 0.01, {{0, 0}, {6, 0}}},
        {ZigZag(0.002), 0, ZigZag(0.002)},     // 0 stands for 0.001
        {ZigZag(0.002), -5, ZigZag(0.002)},    // and so does a negative tolerance
        {ZigZag(0.0005), 0, {{0, 0}, {6, 0}}}, // within 0.001
    };
    for (const Case& c : cases)
    {
        auto layer = Layer("Linie");
        TDunelLineElement* object = DunelLine(*layer, c.line);
        Generalise(*layer, c.tolerance);
        EXPECT_EQ(VerticesOf(*static_cast<TPolyElement*>(object->GetGeometry())), c.expected)
            << "tolerance " << c.tolerance;
    }
}

TEST(TGeneralizeLines, BarePolylinesAndSharedAreasFollowAndExtentsShrink)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    TPolyLineElement* bare = Line({{0, 0}, {5, 0.005}, {10, 0}});
    layer->AddElement(bare);
    // The middle vertex is only 0.004 off the straight line, so a tolerance of 0.01 removes it.
    // The corners of the other line are 10 away and stay, which is why the area must lose exactly
    // one vertex.
    TDunelLineElement* border = DunelLine(*layer, {{0, 0}, {5, 0.004}, {10, 0}});
    TDunelLineElement* back = DunelLine(*layer, {{10, 0}, {10, -10}, {0, -10}, {0, 0}});
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    area->AddPolyLine(static_cast<TPolyLineElement*>(border->GetGeometry()), true);
    area->AddPolyLine(static_cast<TPolyLineElement*>(back->GetGeometry()), true);
    auto areas = Layer("Plochy");
    TPropertyGeometryElement* stand = Object(area, {}, areas.get());
    ASSERT_DOUBLE_EQ(stand->GetMaxY(), 0.004);
    const int corners = area->GetCoordsCount();

    auto tool = kernel::MakeElement<TGeneralizeLines>();
    // Only the line layer is given to the tool. The area lies in another layer, so its smaller
    // extent must come through the polyline it shares.
    tool->SetInput(layer.get());
    tool->SetTolerance(0.01);
    tool->DoIt();
    EXPECT_EQ(bare->GetCoordsCount(), 2);
    EXPECT_DOUBLE_EQ(bare->GetMaxY(), 0);
    EXPECT_EQ(area->GetCoordsCount(), corners - 1) << "the area's border lost the thinned vertex with its line";
    EXPECT_DOUBLE_EQ(border->GetMaxY(), 0);
    EXPECT_DOUBLE_EQ(stand->GetMaxY(), 0) << "the area's extent follows its thinned border";
    EXPECT_EQ(tool->NumberToPropertyName(0), "Tolerance");
    EXPECT_EQ(tool->GetComment(), "TGeneralizeLines");
}

TEST(TGeneralizeLines, EveryThinnedLineStaysWithinTheToleranceOfItsOriginal)
{
    CheckEnvironment environment;
    Geos geos;
    // The fixed seed repeats the same numbers, but the standard leaves the method of
    // normal_distribution to the library, so the lines may differ between platforms. The test
    // therefore checks bounds and not exact results.
    std::mt19937 random(116);
    std::normal_distribution<double> wobble(0, 0.8);
    auto layer = Layer("Linie");
    std::vector<std::pair<TDunelLineElement*, Points>> lines;
    for (int k = 0; k < 100; ++k)
    {
        Points points;
        double x = 0, y = 0, heading = 0;
        for (int i = 0; i < 60; ++i)
        {
            // Each step is one unit long and the heading drifts at random, which gives winding
            // lines with bends of many sizes.
            heading += wobble(random) * 0.5;
            x += std::cos(heading);
            y += std::sin(heading);
            points.emplace_back(x, y);
        }
        lines.emplace_back(DunelLine(*layer, points), points);
    }
    constexpr double kTolerance = 0.25;
    Generalise(*layer, kTolerance);
    int removed = 0;
    for (const auto& [object, original] : lines)
    {
        const Points thinned = VerticesOf(*static_cast<TPolyElement*>(object->GetGeometry()));
        removed += static_cast<int>(original.size() - thinned.size());
        EXPECT_EQ(thinned.front(), original.front());
        EXPECT_EQ(thinned.back(), original.back());
        GEOSGeometry* before = geos.LineString(original);
        GEOSGeometry* after = geos.LineString(thinned);
        double distance = 0;
        // GEOS returns 1 on success and writes the distance through the pointer. It is the largest
        // distance from one line to the other, so a single vertex dropped wrongly is enough to
        // fail. The 1e-9 allows for rounding.
        ASSERT_EQ(GEOSHausdorffDistance_r(geos.handle, before, after, &distance), 1);
        EXPECT_LE(distance, kTolerance + 1e-9);
        // Geometries made through the GEOS C interface belong to the caller and are released with
        // the context that made them.
        GEOSGeom_destroy_r(geos.handle, before);
        GEOSGeom_destroy_r(geos.handle, after);
    }
    // The lines hold 100 × 60 = 6000 vertices, of which at most 5800 can go, since both ends stay.
    // Without this bound a tool that did nothing would pass the distance test.
    EXPECT_GT(removed, 1000) << "the thinning did thin";
}

TEST(TExtractSymbolsFromLines, LineSymbolsBecomePointsAcrossTheLine)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    // Has a colour but no symbol, so it must give no point; the single point expected below comes
    // from the other line.
    TDunelLineElement* plain = DunelLine(*layer, {{0, 0}, {10, 0}});
    plain->SetBarva(3);
    TDunelLineElement* fence = DunelLine(*layer, {{0, 0}, {10, 10}});
    fence->SetBarva(7);
    fence->SetSymbol(42);
    // The angle and reference point are set by hand. The point must take over (5, 5) and stand
    // across the line: π/4 + π/2 = 3π/4.
    fence->GetGeometry()->SetAngle(std::numbers::pi / 4);
    fence->GetGeometry()->SetAbsRefX(5);
    fence->GetGeometry()->SetAbsRefY(5);

    auto tool = kernel::MakeElement<TExtractSymbolsFromLines>();
    tool->SetInput(layer.get());
    tool->SetGroup(70000); // kept as the 16-bit value it is in the block: 70000 - 65536
    tool->DoIt();
    auto* points = dynamic_cast<TPointCollection*>(tool->GetOutput());
    ASSERT_NE(points, nullptr);
    EXPECT_GE(tool->IndexOf(points), 0) << "a collection the tool made is its own";
    ASSERT_EQ(points->ElementsCount(), 1);
    auto* symbol = dynamic_cast<TDunelPointElement*>(points->Get(0));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->GetZnacka(), 42);
    EXPECT_EQ(symbol->GetBarva(), 7);
    EXPECT_EQ(symbol->GetDruh(), 70000 - 65536);
    EXPECT_DOUBLE_EQ(symbol->GetRefX(), 5);
    EXPECT_DOUBLE_EQ(symbol->GetRefY(), 5);
    EXPECT_DOUBLE_EQ(symbol->GetGeometry()->GetAngle(), 3 * std::numbers::pi / 4);
}

namespace {

/** An interpret that draws each polyline it is handed as one stroke of moves and lines. */
class TStrokeTestInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TStrokeTestInterpret)

    bool QProcessBefore(TElement*) override { return true; }
    // The interpret does not go down into an element's children; a line is drawn from Process
    // alone.
    bool QGoInside(TElement*) override { return false; }
    // Elements without a polyline geometry, such as the point in the scene, are passed over. A
    // line makes one MoveTo and then only LineTo calls, so its three vertices form one stroke and
    // should become one object.
    void Process(TElement* element) override
    {
        auto* object = dynamic_cast<TGeometryElement*>(element);
        auto* line = object ? dynamic_cast<TPolyElement*>(object->GetGeometry()) : nullptr;
        TDevice* device = GetDevice();
        if (!line || !device)
            return;
        for (int i = 0; i < line->GetCoordsCount(); ++i)
            i == 0 ? device->MoveTo(line->GetX(i), line->GetY(i)) : device->LineTo(line->GetX(i), line->GetY(i));
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TStrokeTestInterpret, TInterpret);

/// A layer of a symbolised Dunel line and a point, drawn onto a recording page.
struct SymbolisedLayer
{
    SymbolisedLayer()
    {
        // Registered before a tool runs, because the tools are given the interpret by its class
        // name.
        RegisterMevraClass(TStrokeTestInterpret::StaticClass());
        TDunelLineElement* line = DunelLine(*layer, {{0, 0}, {10, 0}, {10, 10}});
        // The values differ from those expected in the copy (1, 13, 0 and 0), so an attribute
        // carried over from the source would show.
        line->SetDruh(5);
        line->SetBarva(2);
        line->SetZnacka(3);
        line->SetSymbol(9);
        Object(Point(5, 5), {}, layer.get());
    }

    // Returns the tool without running it, so a test can still change its device, input or output.
    // The tool is given plain pointers into the scene, and the scene must outlive it.
    kernel::ElementPtr<TCopyAsSimpleLines> Copy(const std::string& interpretName)
    {
        auto tool = kernel::MakeElement<TCopyAsSimpleLines>();
        tool->SetDevice(device.get());
        tool->SetInput(layer.get());
        tool->SetInterpretName(interpretName);
        return tool;
    }

    // Members are built in this order and destroyed in reverse, so the environment is ready before
    // the device and layer and outlasts them. All three exist before the constructor's body fills
    // the layer.
    CheckEnvironment environment;
    kernel::ElementPtr<TRecordingDevice> device = kernel::MakeElement<TRecordingDevice>();
    kernel::ElementPtr<TGeometryElementCollection> layer = Layer("Linie");
};

} // namespace

TEST(TCopyAsSimpleLines, StrokesBecomePlainLineObjects)
{
    SymbolisedLayer scene;
    auto tool = scene.Copy("TStrokeTestInterpret");
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    auto* output = dynamic_cast<TGeometryElementCollection*>(tool->GetOutput());
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->ElementsCount(), 1);
    auto* copy = dynamic_cast<TDunelLineElement*>(output->Get(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDruh(), 1);
    EXPECT_EQ(copy->GetBarva(), 13);
    EXPECT_EQ(copy->GetZnacka(), 0);
    EXPECT_EQ(copy->GetSymbol(), 0);
    EXPECT_EQ(VerticesOf(*static_cast<TPolyElement*>(copy->GetGeometry())), (Points{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_DOUBLE_EQ(output->GetMaxY(), 10) << "the output's extent covers its lines";
    EXPECT_TRUE(scene.device->LinesOf("LineTo").empty()) << "strokes are collected, not drawn";
    EXPECT_EQ(scene.layer->ElementsCount(), 2) << "the source layer is left as it was";

    // The universal interpret with the default script draws the layer by the default interprets.
    auto universal = scene.Copy("");
    universal->DoIt();
    EXPECT_EQ(universal->GetError(), 0);
    auto* drawn = dynamic_cast<TEntity*>(universal->GetOutput());
    ASSERT_NE(drawn, nullptr);
    EXPECT_GE(drawn->ElementsCount(), 1) << "the Dunel line drawn by its own interpret";
    for (int i = 0; i < drawn->ElementsCount(); ++i)
        EXPECT_EQ(dynamic_cast<TDunelLineElement*>(drawn->Get(i))->GetBarva(), 13);
}

TEST(TCopyAsSimpleLines, MissingDeviceOrNoInterpretCreatesNothing)
{
    SymbolisedLayer scene;
    auto notAnEntity = kernel::MakeElement<TNameElement>();
    struct Case
    {
        bool device;
        TElement* input;
        TElement* output;
        std::string interpretName;
        int error;
    };
    // A missing device, or an input or output that is not an entity, sets error 1. A name that
    // yields no interpret is not an error: the tool ends with 0 and just creates nothing.
    const Case cases[] = {
        {false, scene.layer.get(), nullptr, "TStrokeTestInterpret", 1},
        {true, notAnEntity.get(), nullptr, "TStrokeTestInterpret", 1},
        {true, scene.layer.get(), notAnEntity.get(), "TStrokeTestInterpret", 1},
        {true, scene.layer.get(), nullptr, "TPointElement", 0},
        {true, scene.layer.get(), nullptr, "NoSuchInterpret", 0},
    };
    for (const Case& c : cases)
    {
        auto tool = scene.Copy(c.interpretName);
        if (!c.device)
            tool->SetDevice(nullptr);
        tool->SetInput(c.input);
        tool->SetOutput(c.output);
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), c.error) << c.interpretName;
        auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
        // Both outcomes count as nothing created: no usable output, which includes the output that
        // is not an entity, or an entity left empty.
        EXPECT_TRUE(!output || output->ElementsCount() == 0);
    }
}
