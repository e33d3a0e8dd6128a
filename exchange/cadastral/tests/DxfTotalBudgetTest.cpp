// The DXF import is bounded as a whole: however a small drawing multiplies its content (huge circles, bulges,
// blocks of texts inserted over and over), it stops at the bounds on all vertices and all text bytes with a warning
// naming the bound, keeps what it read before, and splits arcs only as finely as the drawing's extent shows.
#include "exchange/cadastral/TDxfImport.h"

#include "exchange/cadastral/tests/CadastralFixture.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/cadastral/DxfFiles.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using cadastraltest::DxfWriter;

class DxfTotalBudget : public cadastraltest::CadastralFixture
{
protected:
    void Read(const std::string& bytes)
    {
        auto reader = kernel::MakeElement<TDxfImport>();
        reader->SetFileName(WriteFile("drawing.dxf", bytes));
        reader->SetLines(linPar.get());
        reader->DoIt();
        mainTool.Pump();
    }

    std::int64_t VerticesRead() const
    {
        std::int64_t count = 0;
        for (int i = 0; i < linPar->ElementsCount(); ++i)
            if (auto* line = dynamic_cast<TGeometryElement*>(linPar->Get(i)))
                if (auto* polyline = dynamic_cast<TPolyElement*>(line->GetGeometry()))
                    count += polyline->GetCoordsCount();
        return count;
    }

    /// The one warning the import gave, or an empty text.
    std::string Warning()
    {
        const auto texts = notifier->Texts();
        return texts.size() == 1 ? texts.front() : std::string();
    }

    static DxfWriter WithExtent(double minimum, double maximum)
    {
        DxfWriter drawing;
        drawing.Section("HEADER")
            .Pair(9, "$EXTMIN").Pair(10, minimum).Pair(20, minimum).Pair(30, 0.0)
            .Pair(9, "$EXTMAX").Pair(10, maximum).Pair(20, maximum).Pair(30, 0.0)
            .EndSection();
        return drawing;
    }
};

TEST_F(DxfTotalBudget, HugeCirclesTakeVerticesByTheirSizeNotByTheirRadiusAlone)
{
    DxfWriter drawing;
    drawing.Section("ENTITIES");
    for (int i = 0; i < 1000; ++i)
        drawing.Circle(i * 10.0, 0, 1e6);
    drawing.EndSection();
    Read(drawing.Finished());
    ASSERT_EQ(linPar->ElementsCount(), 1000);
    EXPECT_TRUE(notifier->Texts().empty());
    // A chord of a circle a million units across departs from it by a hundred-thousandth of that, not 0.005.
    auto* line = dynamic_cast<TGeometryElement*>(linPar->Get(0));
    auto* circle = dynamic_cast<TPolyElement*>(line->GetGeometry());
    ASSERT_NE(circle, nullptr);
    EXPECT_LT(circle->GetCoordsCount(), 600);
    for (int v = 1; v < circle->GetCoordsCount(); ++v)
    {
        const double mx = (circle->GetX(v - 1) + circle->GetX(v)) / 2;
        const double my = (circle->GetY(v - 1) + circle->GetY(v)) / 2;
        EXPECT_LE(1e6 - std::hypot(mx, my), 2e6 * 1e-5 + 1e-3);
    }
}

TEST_F(DxfTotalBudget, TheHeadersExtentSetsHowFinelySmallArcsAreSplit)
{
    struct Row
    {
        const char* name;
        DxfWriter drawing;
        int atMostVertices;
        int atLeastVertices;
    };
    // A circle of radius 100: chords of 0.005 in a small drawing (some 315), of a tenth in one of 10^4, and of
    // nine degrees (41 vertices) in one of 10^7, where a hundred units are a speck.
    Row rows[] = {{"no_header", DxfWriter(), 320, 310},
                  {"small_drawing", WithExtent(0, 300), 320, 310},
                  {"large_drawing", WithExtent(0, 1e4), 80, 60},
                  {"huge_drawing", WithExtent(-5e6, 5e6), 42, 41},
                  {"empty_bounds", WithExtent(1e20, -1e20), 320, 310}};
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        linPar->FreeAll();
        row.drawing.Section("ENTITIES").Circle(0, 0, 100).EndSection();
        Read(row.drawing.Finished());
        ASSERT_EQ(linPar->ElementsCount(), 1);
        EXPECT_LE(VerticesRead(), row.atMostVertices);
        EXPECT_GE(VerticesRead(), row.atLeastVertices);
    }
}

TEST_F(DxfTotalBudget, TooManyVerticesStopTheImportAndKeepWhatWasRead)
{
    struct Row
    {
        const char* name;
        std::string drawing;
    };
    DxfWriter circles;
    circles.Section("ENTITIES").Line(0, 0, 1, 1);
    for (int i = 0; i < 5000; ++i)
        circles.Circle(0, 0, 1e6);
    circles.EndSection();
    // One circle in a block, inserted until the import is full: the insertion that would pass is refused whole.
    DxfWriter inserts;
    inserts.Section("BLOCKS").Block("KRUH", 0, 0).Circle(0, 0, 1e6).EndBlock().EndSection();
    inserts.Section("ENTITIES").Line(0, 0, 1, 1);
    for (int i = 0; i < 5000; ++i)
        inserts.Insert("KRUH", i, 0);
    inserts.EndSection();
    // Half circles of a million units, one per vertex of a single polyline.
    std::vector<std::tuple<double, double, double>> bulged;
    for (int i = 0; i < 10000; ++i)
        bulged.emplace_back(i % 2 == 0 ? 0.0 : 1e6, 0.0, 1.0);
    DxfWriter bulges;
    bulges.Section("ENTITIES").Line(0, 0, 1, 1).LwPolyline(bulged, false).EndSection();
    const Row rows[] = {{"circles", circles.Finished()}, {"inserted_block", inserts.Finished()},
                        {"bulges", bulges.Finished()}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        linPar->FreeAll();
        notifier->Clear();
        Read(row.drawing);
        EXPECT_LE(VerticesRead(), TDxfImport::kMaxTotalVertices);
        // The line before the fault stays, and the warning names the bound.
        ASSERT_GE(linPar->ElementsCount(), 1);
        EXPECT_EQ(VerticesRead() == 2, std::string(row.name) == "bulges");
        EXPECT_NE(Warning().find("zastaven"), std::string::npos) << Warning();
        EXPECT_NE(Warning().find(std::to_string(TDxfImport::kMaxTotalVertices) + " vrcholů"), std::string::npos)
            << Warning();
    }
}

TEST_F(DxfTotalBudget, TextsInsertedOverAndOverStopAtTheBoundOnTextBytes)
{
    const std::string long_text(4000, 'x');
    DxfWriter drawing;
    drawing.Section("BLOCKS").Block("POPIS", 0, 0).Text(0, 0, 1, 0, long_text).EndBlock();
    drawing.Block("TEXTY", 0, 0);
    for (int i = 0; i < 1000; ++i)
        drawing.Insert("POPIS", i, 0);
    drawing.EndBlock().EndSection();
    drawing.Section("ENTITIES");
    for (int i = 0; i < 10; ++i)
        drawing.Insert("TEXTY", 0, i);
    drawing.EndSection();
    Read(drawing.Finished());
    // The block of a thousand texts went in once (4 MB with the blocks' own 4 MB); the second would pass 8 MB.
    EXPECT_EQ(linPar->ElementsCount(), 1000);
    EXPECT_NE(Warning().find(std::to_string(TDxfImport::kMaxTotalTextBytes) + " bajtů"), std::string::npos)
        << Warning();
}

TEST_F(DxfTotalBudget, ADrawingWithinTheBoundsSaysNothing)
{
    DxfWriter drawing;
    drawing.Section("ENTITIES").Line(0, 0, 1, 1).Circle(5, 5, 2).Text(1, 1, 2, 0, "parcela 12/3").EndSection();
    Read(drawing.Finished());
    EXPECT_EQ(linPar->ElementsCount(), 3);
    EXPECT_TRUE(notifier->Texts().empty());
}

} // namespace
