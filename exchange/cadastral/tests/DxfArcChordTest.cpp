// A drawing's arcs are split at the same 5 mm chord departure whatever the drawing's header says of its extent, so
// a parcel bounded by an arc has the same area in a drawing of one parcel and in a cadastral drawing of kilometres;
// drawings of huge arcs end at the import's vertex bound, with its warning, instead of getting a coarser step.
#include "exchange/cadastral/CadastralArcs.h"
#include "exchange/cadastral/TDxfImport.h"

#include "exchange/cadastral/tests/CadastralFixture.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/cadastral/DxfFiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace {

using cadastraltest::DxfWriter;

class DxfArcChord : public cadastraltest::CadastralFixture
{
protected:
    void Read(const std::string& bytes)
    {
        linPar->FreeAll();
        notifier->Clear();
        auto reader = kernel::MakeElement<TDxfImport>();
        reader->SetFileName(WriteFile("drawing.dxf", bytes));
        reader->SetLines(linPar.get());
        reader->DoIt();
        mainTool.Pump();
    }

    TPolyElement* Line(int index) const
    {
        auto* element = dynamic_cast<TGeometryElement*>(linPar->Get(index));
        return element ? dynamic_cast<TPolyElement*>(element->GetGeometry()) : nullptr;
    }

    /// A drawing whose header gives bounds of that size (none for 0), then the entities `content` adds.
    template <class Content> static std::string Drawing(double extent, Content content)
    {
        DxfWriter drawing;
        if (extent > 0)
            drawing.Section("HEADER")
                .Pair(9, "$EXTMIN").Pair(10, 0.0).Pair(20, 0.0).Pair(30, 0.0)
                .Pair(9, "$EXTMAX").Pair(10, extent).Pair(20, extent).Pair(30, 0.0)
                .EndSection();
        drawing.Section("ENTITIES");
        content(drawing);
        drawing.EndSection();
        return drawing.Finished();
    }
};

/// How far the chords between consecutive vertices depart at most from the circle of that centre and radius.
double LargestDeparture(const TPolyElement& line, double cx, double cy, double radius)
{
    double largest = 0;
    for (int i = 1; i < line.GetCoordsCount(); ++i)
    {
        const double mx = (line.GetX(i - 1) + line.GetX(i)) / 2 - cx;
        const double my = (line.GetY(i - 1) + line.GetY(i)) / 2 - cy;
        largest = std::max(largest, radius - std::hypot(mx, my));
    }
    return largest;
}

double RingArea(const TPolyElement& ring)
{
    double twice = 0;
    const int n = ring.GetCoordsCount();
    for (int i = 0; i < n; ++i)
        twice += ring.GetX(i) * ring.GetY((i + 1) % n) - ring.GetX((i + 1) % n) * ring.GetY(i);
    return std::fabs(twice) / 2;
}

TEST_F(DxfArcChord, AnArcKeepsTheFiveMillimetreStepInDrawingsOfAnyExtent)
{
    // A parcel of a cadastral drawing: a half disk of radius 47 m (its arc a polyline's bulge, closed by the
    // diameter), and the same arc as an ARC entity; alone, in a drawing of 5 km and in one of 500 km.
    const double r = 47;
    const double exact = std::numbers::pi * r * r / 2;
    int verticesAlone = -1;
    for (const double extent : {0.0, 5000.0, 500000.0})
    {
        SCOPED_TRACE(extent);
        Read(Drawing(extent, [&](DxfWriter& drawing) {
            drawing.LwPolyline({{-r, 0, 1.0}, {r, 0, 0.0}}, false);
            drawing.Arc(0, 0, r, 0, 180);
        }));
        ASSERT_EQ(linPar->ElementsCount(), 2);
        EXPECT_TRUE(notifier->Texts().empty());
        TPolyElement* parcel = Line(0);
        TPolyElement* arc = Line(1);
        ASSERT_NE(parcel, nullptr);
        ASSERT_NE(arc, nullptr);
        EXPECT_LE(LargestDeparture(*parcel, 0, 0, r), cadastral::kArcChordDeviation + 1e-9);
        EXPECT_LE(LargestDeparture(*arc, 0, 0, r), cadastral::kArcChordDeviation + 1e-9);
        // The chords cut off at most two thirds of the arc's length times the departure.
        const double area = RingArea(*parcel);
        EXPECT_LE(area, exact);
        EXPECT_GE(area, exact - 2.0 / 3.0 * std::numbers::pi * r * cadastral::kArcChordDeviation);
        if (verticesAlone < 0)
            verticesAlone = parcel->GetCoordsCount();
        EXPECT_EQ(parcel->GetCoordsCount(), verticesAlone);
    }
}

TEST_F(DxfArcChord, HugeArcsEndTheImportAtTheVertexBoundWithItsWarning)
{
    // Circles of a million units in a drawing that says it reaches two million: before them a line that stays.
    Read(Drawing(2e6, [](DxfWriter& drawing) {
        drawing.Line(0, 0, 1, 1);
        for (int i = 0; i < 400; ++i)
            drawing.Circle(i * 10.0, 0, 1e6);
    }));
    ASSERT_GE(linPar->ElementsCount(), 2);
    TPolyElement* first = Line(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCoordsCount(), 2);
    std::int64_t vertices = 0;
    for (int i = 0; i < linPar->ElementsCount(); ++i)
        if (TPolyElement* line = Line(i))
            vertices += line->GetCoordsCount();
    EXPECT_LE(vertices, TDxfImport::kMaxTotalVertices);
    const auto texts = notifier->Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts.front().find("zastaven"), std::string::npos) << texts.front();
    EXPECT_NE(texts.front().find(std::to_string(TDxfImport::kMaxTotalVertices) + " vrcholů"), std::string::npos)
        << texts.front();
}

} // namespace
