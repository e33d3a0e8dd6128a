/*
 * Runs the overlay tool on small rectangles whose areas can be worked out by hand, then compares
 * the elements it makes. RingLayer builds the input, Overlay sets the tool up and runs it, and
 * ElementsOf and Summary turn its output into something that can be compared. The last test leaves
 * the tool out and fills one overlay element by hand, to try its prefixed names and its hold on
 * the source object. The tests share no state: a CheckEnvironment is declared first in its scope,
 * so C++ destroys it after the elements built there.
 */
#include "processing/AreaOverlay.h"

#include "CheckFixtures.h"

#include "dunel/TDunelElement.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace check_fixtures;

namespace {

/// A line layer and an area layer whose objects are pieced from the layer's rings, as a stand map holds them.
struct RingLayer
{
    // Both layers are held by handle for as long as the RingLayer lives, so a test can pass plain
    // pointers to the tool and still look at the layers after the run.
    kernel::ElementPtr<TGeometryElementCollection> lines;
    kernel::ElementPtr<TGeometryElementCollection> areas;

    explicit RingLayer(const std::string& name) : lines(Layer(name + " linie")), areas(Layer(name)) {}

    // The returned line is the one set as the layer object's geometry. AddRectangle passes that
    // same pointer on to the area, so no second line with equal points is built.
    TPolyLineElement* AddLine(const Points& points)
    {
        auto* object = kernel::NewElement<TDunelLineElement>();
        TPolyLineElement* line = Line(points);
        object->SetGeometry(line);
        lines->AddAndUpdateRect(object);
        return line;
    }

    /// An object over the rectangle, its outline one closed line, with the label point at its centre.
    TPropertyGeometryElement* AddRectangle(double x1, double y1, double x2, double y2, const std::string& kod)
    {
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        // Five points close the ring, the first repeated at the end. The x1 side comes first, so
        // 0, 0, 20, 10 gives (0,0), (0,10), (20,10), (20,0), (0,0).
        area->AddPolyLine(AddLine({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}}), true);
        area->RecalculateRect();
        // The midpoint falls inside the ring when the two corners differ in both coordinates; 0,
        // 0, 20, 10 gives (10, 5).
        area->SetAbsRefX((x1 + x2) / 2);
        area->SetAbsRefY((y1 + y2) / 2);
        auto* object = Object(area, {{"KOD", kod}});
        areas->AddAndUpdateRect(object);
        return object;
    }
};

// Keeps the overlay's own order and skips entries of another type. A tool without output gives an
// empty vector, because the cast of null is null and ends the loop at once; a test that needs the
// difference has to check GetOutput itself.
std::vector<TOverlayGeometryElement*> ElementsOf(TCreateOverlayAreas& tool)
{
    std::vector<TOverlayGeometryElement*> elements;
    auto* overlay = dynamic_cast<TEntity*>(tool.GetOutput());
    for (int i = 0; overlay && i < overlay->ElementsCount(); ++i)
        if (auto* element = dynamic_cast<TOverlayGeometryElement*>(overlay->Get(i)))
            elements.push_back(element);
    return elements;
}

// A null second layer leaves the A2 inputs unset and turns one-layer mode on, so the two cannot
// disagree. The settings go in before DoIt, and the tool is returned because its output is read
// through it.
kernel::ElementPtr<TCreateOverlayAreas> Overlay(RingLayer& first, RingLayer* second, bool createEmpty = false)
{
    auto tool = kernel::MakeElement<TCreateOverlayAreas>();
    tool->SetA1_Areas(first.areas.get());
    tool->SetA1_Lines(first.lines.get());
    if (second)
    {
        tool->SetA2_Areas(second->areas.get());
        tool->SetA2_Lines(second->lines.get());
    }
    tool->SetOneLayer(!second);
    tool->SetCreateEmpty(createEmpty);
    tool->DoIt();
    return tool;
}

/// (A1's KOD, A2's KOD, area) of every element, sorted.
std::vector<std::tuple<std::string, std::string, double>> Summary(TCreateOverlayAreas& tool)
{
    std::vector<std::tuple<std::string, std::string, double>> rows;
    // Rounding to six decimals lets the tests compare doubles for equality: 59.99999998 becomes
    // 60. A side without a source reads as an empty string, which sorts before the codes, and
    // sorting makes the result independent of the order in which the tool adds its elements.
    for (TOverlayGeometryElement* element : ElementsOf(tool))
        rows.emplace_back(element->GetPropertyStringByName("A1_KOD"), element->GetPropertyStringByName("A2_KOD"),
                          std::round(element->GetArea() * 1e6) / 1e6);
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

TEST(TCreateOverlayAreas, PartlyOverlappingLayersGiveTheSharedPartAndEachLayersOwnRest)
{
    CheckEnvironment environment;
    RingLayer stands("Porosty");
    RingLayer parcels("Parcely");
    stands.AddRectangle(0, 0, 20, 10, "P1");
    parcels.AddRectangle(10, 2, 30, 8, "K1");
    auto tool = Overlay(stands, &parcels);
    using Row = std::tuple<std::string, std::string, double>;
    // P1 covers 20 x 10 = 200 and K1 covers 20 x 6 = 120. They share x 10 to 20 and y 2 to 8, that
    // is 60, which leaves 140 of P1 and 60 of K1.
    EXPECT_EQ(Summary(*tool), (std::vector<Row>{{"", "K1", 60}, {"P1", "", 140}, {"P1", "K1", 60}}));
    for (TOverlayGeometryElement* element : ElementsOf(*tool))
        EXPECT_EQ(element->GetIsFull(), element->GetIsA1() == 1 && element->GetIsA2() == 1);
    EXPECT_EQ(tool->GetOutput()->GetName(), "OVERLAY");
    // The source layers keep their own lines.
    EXPECT_EQ(stands.lines->ElementsCount(), 1);
    // K1's outline crosses P1's side at (20, 2) and (20, 8). Splitting the source line there would
    // change the number of lines or points, so one line of five points shows it was left as drawn.
    EXPECT_EQ(static_cast<TPolyElement*>(static_cast<TGeometryElement*>(stands.lines->Get(0))->GetGeometry())
                  ->GetCoordsCount(),
              5);
    environment.mainTool.Pump();
    EXPECT_EQ(environment.mainTool->ProgressCodes().back(), 13);
}

TEST(TCreateOverlayAreas, AnAreaInNeitherLayerGivesAnEmptyElementOnlyWhenAsked)
{
    // Both settings run on freshly built layers, so nothing made in the first pass can be counted
    // in the second.
    for (bool createEmpty : {false, true})
    {
        CheckEnvironment environment;
        RingLayer stands("Porosty");
        RingLayer parcels("Parcely");
        stands.AddRectangle(0, 0, 10, 10, "P1");
        stands.AddRectangle(20, 0, 30, 10, "P2");
        // Lines that bound an area no object of either layer holds.
        stands.AddLine({{10, 0}, {20, 0}});
        // With the line at y = 0 and the facing sides of P1 and P2, this one closes a 10 x 10
        // ring.
        stands.AddLine({{10, 10}, {20, 10}});
        parcels.AddRectangle(40, 0, 50, 10, "K1");
        auto tool = Overlay(stands, &parcels, createEmpty);
        const auto elements = ElementsOf(*tool);
        // P1, P2 and K1 overlap nothing and give one element apiece; the ring between the two
        // stands is the fourth when empty elements are asked for.
        ASSERT_EQ(elements.size(), createEmpty ? 4u : 3u);
        const auto empty = std::count_if(elements.begin(), elements.end(),
                                         [](TOverlayGeometryElement* e) { return e->GetIsEmpty(); });
        EXPECT_EQ(empty, createEmpty ? 1 : 0);
    }
}

TEST(TCreateOverlayAreas, OneLayerModeGivesTheOverlapsAndHoldsAThirdObjectAsAChild)
{
    CheckEnvironment environment;
    RingLayer stands("Porosty");
    // Squares 1 and 2 share 3 to 10 both ways, 49; 2 and 3 share 6 to 13, also 49; 1 and 3 share 6
    // to 10, 16, which lies inside 2 as well. The pieces are therefore 33, 33 and 16. Square 4
    // meets no other and gives none.
    stands.AddRectangle(0, 0, 10, 10, "1");
    stands.AddRectangle(3, 3, 13, 13, "2");
    stands.AddRectangle(6, 6, 16, 16, "3");
    stands.AddRectangle(40, 0, 50, 10, "4");
    auto tool = Overlay(stands, nullptr);
    const auto elements = ElementsOf(*tool);
    ASSERT_EQ(elements.size(), 3u);
    double total = 0;
    int withThird = 0;
    for (TOverlayGeometryElement* element : elements)
    {
        EXPECT_TRUE(element->GetIsFull());
        total += element->GetArea();
        // Geometry, A1, A2 and, where all three overlap, the third object.
        if (element->ElementsCount() == 4)
        {
            ++withThird;
            EXPECT_NEAR(element->GetArea(), 16, 1e-9);
        }
    }
    EXPECT_EQ(withThird, 1);
    // The 16 lies in both 49s and is taken off once, giving 82. Elements made pair by pair would
    // overlap and add up to more.
    EXPECT_NEAR(total, 49 + 49 - 16, 1e-9);
}

TEST(TCreateOverlayAreas, OneLayerWithoutOverlapsGivesAnEmptyOverlay)
{
    CheckEnvironment environment;
    RingLayer stands("Porosty");
    stands.AddRectangle(0, 0, 10, 10, "1");
    stands.AddRectangle(20, 0, 30, 10, "2");
    auto tool = Overlay(stands, nullptr);
    // ElementsOf is empty for a null output too, so the output is checked first: a run that finds
    // no overlap still makes an overlay, unlike one stopped by a missing layer.
    ASSERT_NE(tool->GetOutput(), nullptr);
    EXPECT_TRUE(ElementsOf(*tool).empty());
}

TEST(TCreateOverlayAreas, MissingLayersAreReportedAndNothingIsMade)
{
    CheckEnvironment environment;
    RingLayer stands("Porosty");
    stands.AddRectangle(0, 0, 10, 10, "1");
    RingLayer parcels("Parcely");
    parcels.AddRectangle(0, 0, 10, 10, "K");
    auto tool = kernel::MakeElement<TCreateOverlayAreas>();
    tool->SetComment("Překryv");
    // No input is set yet, but just the first layer's areas are reported, so a run stops at the
    // first gap it meets.
    tool->DoIt();
    tool->SetA1_Areas(stands.areas.get());
    tool->SetA1_Lines(stands.lines.get());
    tool->SetA2_Areas(parcels.areas.get());
    // Now the second layer's lines are what is missing. One-layer mode was not asked for, so they
    // are required.
    tool->DoIt();
    EXPECT_EQ(environment.notifier->Texts(),
              (std::vector<std::string>{"Překryv: první vrstva ploch chybí nebo je prázdná!",
                                        "Překryv: vrstva linií druhé vrstvy chybí nebo je prázdná!"}));
    EXPECT_EQ(tool->GetOutput(), nullptr);
    EXPECT_EQ(tool->GetError(), TCreateOverlayAreas::kNoLayer);
}

TEST(TOverlayGeometryElement, PrefixedNamesReadTheSourcesAndTheirPartsWritingStaysOnTheElement)
{
    CheckEnvironment environment;
    auto layer = Layer("Porosty");
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    TAreaElement* west = Square(0, 0, 10);
    west->SetFixedAreaIndex(1);
    TAreaElement* east = Square(20, 0, 10);
    east->SetFixedAreaIndex(2);
    multi->AddAndUpdateRect(west);
    multi->AddAndUpdateRect(east);
    auto* source = Object(multi, {{"KOD", "5a"}}, layer.get());

    auto element = kernel::MakeElement<TOverlayGeometryElement>();
    // The piece covers 22 to 24 by 2 to 4, wholly within the east square, so a G1_ name has to
    // answer with index 2 and not with the west square's 1.
    TAreaElement* piece = Square(22, 2, 2);
    piece->SetAbsRefX(23);
    piece->SetAbsRefY(3);
    element->SetGeometry(piece);
    element->SetA1(source);
    struct Case
    {
        const char* name;
        bool has;
        const char* text;
    };
    // Presence and text are checked together, because a name that is missing reads as an empty
    // string and the text alone would not tell it from an empty attribute.
    const Case cases[] = {
        {"A1_KOD", true, "5a"},          // the source's attribute
        {"A2_KOD", false, ""},           // no second source
        {"a1_KOD", false, ""},           // lower case: an ordinary name of the element
        {"G1_FixedAreaIndex", true, "2"}, // the part of the source under the element
        {"G2_FixedAreaIndex", false, ""},
        {"IsA1", true, "1"},
        {"IsFull", true, "False"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(element->HasPropertyByName(c.name), c.has) << c.name;
        EXPECT_EQ(element->GetPropertyStringByName(c.name), c.text) << c.name;
    }
    EXPECT_NEAR(element->GetArea(), 4, 1e-12);
    element->SetPropertyStringByName("A1_KOD", "x");
    EXPECT_EQ(source->GetPropertyStringByName("KOD"), "5a");

    // The element holds its source as one of its owners; letting it go leaves it with its layer.
    EXPECT_TRUE(source->IsMyOwner(element.get()));
    element->SetA1(nullptr);
    EXPECT_FALSE(source->IsMyOwner(element.get()));
    EXPECT_EQ(layer->ElementsCount(), 1);
    // The A2 side is let go by destroying the element instead of setting null; the layer still
    // holds the source afterwards.
    element->SetA2(source);
    element.reset();
    EXPECT_EQ(layer->Get(0), source);
}
