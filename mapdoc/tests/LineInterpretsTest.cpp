/*
 * Checks what the interprets of polylines, nodes and selected geometry draw, where they refuse an
 * element and whether they go inside it. Helpers build lines and nodes; an interpret is then run
 * over a recording device, whose calls keep the pen, brush and font in force, or over a sheet
 * whose pixels are read back. One interpret may serve several devices, because each drawing run
 * starts with a reset to the device given. The package must be initialized before an interpret is
 * created by its registered name.
 */
#include "mapdoc/interprets/TNodeInterpret.h"
#include "mapdoc/interprets/TPolyLineElementInterpret.h"
#include "mapdoc/interprets/TSelectedGeometryInterpret.h"

#include "DrawingProbes.h"
#include "testsupport/interpret/SheetFixtures.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "linenet/TNode.h"
#include "mapdoc/MapDocPackage.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

using fixtures::Draw;
using fixtures::Recorder;
using fixtures::Sheet;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

// Colour values hold red in the low byte and blue in the high one.
constexpr graphics::Color kRed = 0x0000FF;
constexpr graphics::Color kBlue = 0xFF0000;
constexpr graphics::Color kFuchsia = 0xFF00FF;
constexpr graphics::Color kLime = 0x00FF00;
constexpr graphics::Color kSilver = 0xC0C0C0;

// Returns a raw pointer that the caller must wrap or hand to an owner. An empty list gives a line
// without vertices.
TPolyLineElement* Line(std::vector<std::pair<double, double>> points)
{
    auto* line = NewElement<TPolyLineElement>();
    for (const auto& [x, y] : points)
        line->AddXY(x, y);
    // The rectangle has to be brought up to date after the last vertex, as the coordinates were
    // added one by one.
    line->RecalculateRect();
    return line;
}

/// A node at (x, y) where `branches` lines begin.
kernel::ElementPtr<TNode> NodeWith(double x, double y, int branches, const std::string& name)
{
    auto node = MakeElement<TNode>();
    node->SetName(name);
    // The node is given no point directly: X and Y follow from the lines that begin in it, so a
    // node with a position needs at least one branch. The ends differ: from (50, 40) they are (60,
    // 40), (70, 45), (80, 50) and so on.
    for (int i = 0; i < branches; ++i)
        node->AddLine(Line({{x, y}, {x + 10.0 * (i + 1), y + 5.0 * i}}), true);
    return node;
}

template <class T> kernel::ElementPtr<T> Registered(const char* name)
{
    // Goes through the class registry instead of the constructor, which also proves that the
    // interpret is registered under this name.
    kernel::ElementPtr<TElement> created(CreateElementByName(name));
    EXPECT_NE(dynamic_cast<T*>(created.get()), nullptr) << name;
    // Ownership passes from the general pointer to the typed one. For an element of another class
    // the check above fails and the caller gets null.
    return kernel::ElementPtr<T>(dynamic_cast<T*>(created.release()));
}

} // namespace

// --- Polylines ---

TEST(TPolyLineElementInterpret, DrawsThroughTheVerticesAndNothingForAnEmptyLine)
{
    MapDoc_Initialize();
    struct Case
    {
        std::vector<std::pair<double, double>> points;
        std::vector<std::string> drawing;
    };
    // An empty line makes no call at all, a single vertex only moves the pen, and each further
    // vertex adds one LineTo.
    const Case cases[] = {
        {{}, {}},
        {{{10, 20}}, {"MoveTo(10, 20)"}},
        {{{10, 20}, {30, 20}, {30, 50}}, {"MoveTo(10, 20)", "LineTo(30, 20)", "LineTo(30, 50)"}},
    };
    auto interpret = Registered<TPolyLineElementInterpret>("TPolyLineElementInterpret");
    // 255 is kRed written in decimal, the value the pens are compared with below.
    SetPropStringByName(interpret.get(), "Color", "255");
    for (const Case& c : cases)
    {
        // A new device for each case, so that calls of the previous one are not counted.
        auto device = Recorder();
        kernel::ElementPtr<TPolyLineElement> line(Line(c.points));
        Draw(*interpret, *device, line.get());
        EXPECT_EQ(device->Drawing(), c.drawing) << c.points.size() << " vertices";
        for (const TRecordingDevice::Call& call : device->Calls())
        {
            if (call.operation == "LineTo")
            {
                EXPECT_EQ(call.pen, (graphics::Pen{kRed, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy}));
            }
        }
    }
}

TEST(TPolyLineElementInterpret, MarksTheVerticesInRedWithTheFirstMarkHalfAsLargeAgain)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TPolyLineElementInterpret>();
    interpret->SetLinePoints(true);
    auto device = Recorder();
    kernel::ElementPtr<TPolyLineElement> line(Line({{10, 20}, {30, 20}, {30, 50}}));
    Draw(*interpret, *device, line.get());
    // An ordinary mark reaches 3 to each side, 27 to 33 around 30. The first reaches 3 * 1.5 =
    // 4.5, so around (10, 20) it spans 5.5 to 14.5 and 15.5 to 24.5.
    EXPECT_EQ(device->LinesOf("Rectangle"),
              (std::vector<std::string>{"Rectangle(5.5, 15.5, 14.5, 24.5)", "Rectangle(27, 17, 33, 23)",
                                        "Rectangle(27, 47, 33, 53)"}));
    for (const TRecordingDevice::Call& call : device->Calls())
        if (call.operation == "Rectangle")
        {
            EXPECT_EQ(call.pen.color, kRed);
            // With a clear brush the mark is only an outline and does not cover the line beneath
            // it.
            EXPECT_EQ(call.brush.style, graphics::BrushStyle::bsClear);
        }
}

TEST(TPolyLineElementInterpret, PaintsTheLinePixelsAndLeavesLinesOutsideTheWindow)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TPolyLineElementInterpret>();
    interpret->SetColor(kBlue);
    Sheet sheet;
    auto model = MakeElement<TOwnerEntity>();
    model->AddElement(Line({{10, 40}, {60, 40}}));
    model->AddElement(Line({{500, 40}, {600, 40}}));
    // The steps of a run are called one by one here. Reset comes first, because whether a line
    // lies in the window depends on the device.
    interpret->Reset(sheet.device.get());
    EXPECT_TRUE(interpret->QProcessBefore(model->Get(0)));
    EXPECT_FALSE(interpret->QProcessBefore(model->Get(1)));
    interpret->Process(model->Get(0));
    // Y 40 falls on row 80 - 40 = 40. Row 39 stays white as the line is one pixel wide, and column
    // 70 lies beyond its end at 60.
    EXPECT_EQ(sheet.Pixel(30, 40), kBlue);
    EXPECT_EQ(sheet.Pixel(30, 39), graphics::clWhite);
    EXPECT_EQ(sheet.Pixel(70, 40), graphics::clWhite);
    // The interpret does not descend into an owner by itself; the lines have to be passed to it.
    EXPECT_FALSE(interpret->QGoInside(model.get()));
    EXPECT_FALSE(interpret->CanUniGoInside(model.get()));
}

// --- Nodes ---

TEST(TNodeInterpret, ANodePublishesItsPointItsBranchesAndItsName)
{
    MapDoc_Initialize();
    auto node = NodeWith(12.5, 40, 3, "2");
    // Numbers are published as text with a decimal comma.
    EXPECT_EQ(GetPropStringByName(node.get(), "X"), "12,5");
    EXPECT_EQ(GetPropStringByName(node.get(), "Y"), "40");
    EXPECT_EQ(GetPropStringByName(node.get(), "BranchCount"), "3");
    EXPECT_EQ(node->GetName(), "2");
}

TEST(TNodeInterpret, DrawsARedTriangleAndTheBranchCount)
{
    MapDoc_Initialize();
    auto interpret = Registered<TNodeInterpret>("TNodeInterpret");
    // The name "3" differs from the branch count 4, so the label below shows which of the two is
    // written.
    auto node = NodeWith(50, 40, 4, "3");
    auto device = Recorder();
    Draw(*interpret, *device, node.get());
    // The triangle reaches 5 units from the node at (50, 40) in each direction and is closed by a
    // third LineTo. The label starts at (55, 45), the upper right corner of that square.
    EXPECT_EQ(device->Drawing(), (std::vector<std::string>{"MoveTo(45, 35)", "LineTo(50, 45)", "LineTo(55, 35)",
                                                           "LineTo(45, 35)", "TextOut(55, 45, \"4\")"}));
    // The label is drawn last, so the final call holds its font as well as the pen used for the
    // triangle.
    const TRecordingDevice::Call& text = device->Calls().back();
    EXPECT_EQ(text.pen, (graphics::Pen{kRed, 3, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy}));
    EXPECT_EQ(text.font.GetSize(), 8);
    EXPECT_FALSE(interpret->QGoInside(node.get()));
}

TEST(TNodeInterpret, TheExtendedInterpretShowsTheStateInTheNameByColourAndMark)
{
    MapDoc_Initialize();
    struct Case
    {
        const char* name;
        graphics::Color color;
        const char* text;
    };
    // The name decides the colour and the mark after the count. "x", which is no number, looks
    // like "0", and "7" looks like "1". Only "2" and "3" add a mark, and each label begins with a
    // space, unlike that of the plain interpret.
    const Case cases[] = {
        {"0", kRed, "TextOut(55, 45, \" 4\")"},       {"x", kRed, "TextOut(55, 45, \" 4\")"},
        {"1", kLime, "TextOut(55, 45, \" 4\")"},      {"2", kLime, "TextOut(55, 45, \" 4 *\")"},
        {"3", kFuchsia, "TextOut(55, 45, \" 4 !\")"}, {"7", kLime, "TextOut(55, 45, \" 4\")"},
    };
    auto interpret = Registered<TNodeInterpretEx>("TNodeInterpretEx");
    for (const Case& c : cases)
    {
        auto node = NodeWith(50, 40, 4, c.name);
        auto device = Recorder();
        Draw(*interpret, *device, node.get());
        ASSERT_EQ(device->LinesOf("TextOut"), std::vector<std::string>{c.text}) << c.name;
        const TRecordingDevice::Call& text = device->Calls().back();
        EXPECT_EQ(text.pen.color, c.color) << c.name;
        EXPECT_EQ(text.pen.width, 3);
        EXPECT_EQ(text.font.GetSize(), 10);
        EXPECT_EQ(device->LinesOf("LineTo").size(), 3u);
    }
}

TEST(TNodeInterpret, NodesOutsideTheWindowAreDrawnToo)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TNodeInterpret>();
    // Far outside the page of 100 by 80. Polylines in such a place are refused by QProcessBefore,
    // while a node is still drawn, with its label 5 units off as usual.
    auto node = NodeWith(5000, 4000, 1, "");
    auto device = Recorder();
    Draw(*interpret, *device, node.get());
    EXPECT_EQ(device->LinesOf("TextOut"), std::vector<std::string>{"TextOut(5005, 4005, \"1\")"});
}

// --- Selected geometry ---

TEST(TSelectedGeometryInterpret, TakesItsMarkerSizesFromTheDeviceAtReset)
{
    MapDoc_Initialize();
    auto interpret = Registered<TSelectedGeometryInterpret>("TSelectedGeometryInterpret");
    // Marker sizes grow in proportion to the scale: from 1000 to 500, 4 and 6 fall to 2 and 3. The
    // same interpret is reset to both sheets, so the sizes have to be worked out anew at each
    // reset.
    for (const auto& [scale, small, large] : {std::tuple{1000.0, 4.0, 6.0}, std::tuple{500.0, 2.0, 3.0}})
    {
        Sheet sheet(scale);
        interpret->Reset(sheet.device.get());
        EXPECT_DOUBLE_EQ(interpret->GetSmallMarker(), small) << scale;
        EXPECT_DOUBLE_EQ(interpret->GetLargeMarker(), large) << scale;
    }
}

TEST(TSelectedGeometryInterpret, DrawingASelectedLineTwiceRestoresThePicture)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TSelectedGeometryInterpret>();
    Sheet sheet;
    sheet.device->SetBrush({kBlue, graphics::BrushStyle::bsSolid});
    // Gives the line both blue and white pixels to cross, so that restoring is tested on more than
    // a blank background.
    sheet.device->Rectangle(20, 20, 60, 50);
    // A deep copy, which later painting on the bitmap cannot change.
    const QImage before = sheet.bitmap.GetImage().copy();
    kernel::ElementPtr<TPolyLineElement> line(Line({{10, 10}, {50, 30}, {80, 70}}));
    Draw(*interpret, *sheet.device, line.get());
    // Without this check the test would also pass if nothing were drawn.
    EXPECT_NE(sheet.bitmap.GetImage(), before);
    EXPECT_EQ(interpret->GetColor(), kSilver) << "an unset colour becomes silver and stays";
    // Drawing in XOR mode twice with one colour gives the old pixel back. The colour must
    // therefore stay the same between the two runs, which is why the silver chosen in the first is
    // kept.
    Draw(*interpret, *sheet.device, line.get());
    EXPECT_EQ(sheet.bitmap.GetImage(), before);
}

TEST(TSelectedGeometryInterpret, ALineOfOneVertexDrawsNothingAndLinesAreMarkedInXorMode)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TSelectedGeometryInterpret>();
    auto device = Recorder();
    kernel::ElementPtr<TPolyLineElement> single(Line({{10, 10}}));
    Draw(*interpret, *device, single.get());
    // Not even a MoveTo is made, unlike in the plain polyline interpret. The device can be used
    // again below because its record is still empty.
    EXPECT_TRUE(device->Drawing().empty());

    kernel::ElementPtr<TPolyLineElement> line(Line({{10, 10}, {30, 10}}));
    Draw(*interpret, *device, line.get());
    // The large marker reaches 6 around the start (10, 10), from 4 to 16. The small one reaches 4
    // around (30, 10), from 26 to 34 and from 6 to 14. Each marker ends with a move back to its
    // centre, so the next segment starts at the vertex.
    EXPECT_EQ(device->Drawing(),
              (std::vector<std::string>{// the start's large marker, then back to the start
                                        "MoveTo(16, 16)", "LineTo(4, 16)", "LineTo(4, 4)", "LineTo(16, 4)",
                                        "LineTo(16, 16)", "MoveTo(10, 10)", "MoveTo(10, 10)",
                                        // the segment, then a small marker at its end
                                        "LineTo(30, 10)", "MoveTo(34, 14)", "LineTo(26, 14)", "LineTo(26, 6)",
                                        "LineTo(34, 6)", "LineTo(34, 14)", "MoveTo(30, 10)"}));
    std::vector<graphics::Pen> pens;
    for (const TRecordingDevice::Call& call : device->Calls())
        if (call.operation == "LineTo")
            pens.push_back(call.pen);
    // Four sides of the first marker, the segment and four sides of the second make 9. Index 4 is
    // thus the segment, with a thick dotted pen, while the markers have a thin solid one.
    ASSERT_EQ(pens.size(), 9u);
    EXPECT_EQ(pens[0], (graphics::Pen{kSilver, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmXor}));
    EXPECT_EQ(pens[4], (graphics::Pen{kSilver, 3, graphics::PenStyle::psDot, graphics::PenMode::pmXor}));
}

TEST(TSelectedGeometryInterpret, PointsTextsAndAreasGetTheirOwnFigures)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TSelectedGeometryInterpret>();
    interpret->SetColor(kBlue);

    auto point = MakeElement<TPointElement>();
    point->SetMinX(50);
    point->SetMinY(40);
    auto device = Recorder();
    Draw(*interpret, *device, point.get());
    const std::vector<std::string> drawing = device->Drawing();
    // Four calls draw the cross and six draw each of the two square markers: a MoveTo, four LineTo
    // and the move back to the centre. The cross reaches 12, twice the large marker's 6, so it
    // spans 38 to 62 and 28 to 52.
    ASSERT_EQ(drawing.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(drawing.begin(), drawing.begin() + 4),
              (std::vector<std::string>{"MoveTo(38, 40)", "LineTo(62, 40)", "MoveTo(50, 28)", "LineTo(50, 52)"}));
    EXPECT_EQ(drawing[4], "MoveTo(56, 46)") << "the large marker";
    EXPECT_EQ(drawing[10], "MoveTo(62, 52)") << "the marker twice as large";
    EXPECT_EQ(device->Calls().back().pen.mode, graphics::PenMode::pmXor);

    auto text = MakeElement<TTextElement>();
    text->SetByDoubleRect({10, 20, 30, 25});
    // A new device drops the calls made for the point, so the counts below start from zero.
    device = Recorder();
    Draw(*interpret, *device, text.get());
    const std::vector<std::string> outline = device->Drawing();
    // The closed outline takes 5 calls, followed by 4 markers of 6 calls each, 29 in all.
    ASSERT_EQ(outline.size(), 5u + 4u * 6u);
    EXPECT_EQ(std::vector<std::string>(outline.begin(), outline.begin() + 5),
              (std::vector<std::string>{"MoveTo(10, 20)", "LineTo(30, 20)", "LineTo(30, 25)", "LineTo(10, 25)",
                                        "LineTo(10, 20)"}));

    auto area = MakeElement<TAreaElement>();
    for (const auto& [x, y] : {std::pair{10.0, 10.0}, {10.0, 30.0}, {30.0, 30.0}, {30.0, 10.0}})
        area->AddXY(x, y);
    area->RecalculateRect();
    device = Recorder();
    Draw(*interpret, *device, area.get());
    ASSERT_EQ(device->LinesOf("PolyPolygon").size(), 1u);
    const TRecordingDevice::Call& fill = device->Calls().back();
    // An area is hatched with the interpret's colour instead of being outlined by markers.
    EXPECT_EQ(fill.brush, (graphics::Brush{kBlue, graphics::BrushStyle::bsFDiagonal}));
    EXPECT_EQ(fill.pen, (graphics::Pen{kBlue, 3, graphics::PenStyle::psSolid, graphics::PenMode::pmXor}));
}

TEST(TSelectedGeometryInterpret, WhatItHighlightsAndWhereItGoesInside)
{
    MapDoc_Initialize();
    auto interpret = MakeElement<TSelectedGeometryInterpret>();
    auto bare = MakeElement<TGeometryElement>();
    EXPECT_FALSE(interpret->QProcessBefore(bare.get())) << "an object without geometry";
    EXPECT_TRUE(interpret->QGoInside(bare.get()));
    auto object = MakeElement<TGeometryElement>();
    object->SetGeometry(Line({{1, 1}, {2, 2}}));
    // An object with geometry is highlighted as a whole and not entered. Drawing its geometry a
    // second time in XOR mode would wipe the highlight out.
    EXPECT_TRUE(interpret->QProcessBefore(object.get()));
    EXPECT_FALSE(interpret->QGoInside(object.get()));
    auto points = MakeElement<TPointString>();
    // A point string is not highlighted itself, but it is entered, so its contents can be.
    EXPECT_FALSE(interpret->QProcessBefore(points.get()));
    EXPECT_TRUE(interpret->QGoInside(points.get()));
    kernel::ElementPtr<TPolyLineElement> line(Line({{1, 1}, {2, 2}}));
    EXPECT_FALSE(interpret->QGoInside(line.get()));
    EXPECT_TRUE(interpret->IsItsClass(TPointElement::StaticClass()));
    // The class test refuses TGeometryElement although QProcessBefore accepts an object that has
    // geometry: whether one is highlighted depends on its content, not on its class.
    EXPECT_FALSE(interpret->IsItsClass(TGeometryElement::StaticClass()));
    EXPECT_FALSE(interpret->CanUniGoInside(object.get()));
}
