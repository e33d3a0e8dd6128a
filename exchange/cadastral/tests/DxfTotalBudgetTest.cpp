// The DXF import is bounded as a whole: however a small drawing multiplies its content (huge circles, bulges,
// blocks of texts inserted over and over), it stops at the bounds on all vertices and all text bytes with a warning
// naming the bound and keeps what it read before.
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
};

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
