// The parcel-model builder on a drawing: lines of the parcel and cadastral levels, texts that name parcels and the
// cadastral area, the test mode, repeated runs, missing parameters and files, and the transformation of a drawing
// in the sheet coordinates of a historical cadastral layout.
#include "exchange/cadastral/TCreateParcelModelFromDGN.h"

#include "dunel/TDunelElement.h"
#include "exchange/cadastral/TtmpText.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "testsupport/cadastral/DgnFiles.h"
#include "kernel/TOwnerEntity.h"
#include "mapdoc/sheets/TMapSK.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using cadastraltest::DgnWriter;

/// Two squares of 100 m side sharing a side, their boundary from node to node on levels 10 (outer) and 11
/// (shared side), parcel texts on level 20, a building-parcel text on 21 and the cadastral area's code on 30.
std::string TwoSquares(const char* katastr = "600003", bool brokenElementFirst = false)
{
    const double x = -700000;
    const double y = -1100000;
    DgnWriter file;
    if (brokenElementFirst)
        file.LineString(4, {{0, 0}, {1, 1}}, 4, 5000); // claims far more vertices than it holds
    file.LineString(10, {{x, y}, {x + 100, y}});
    file.LineString(10, {{x + 100, y}, {x + 200, y}});
    file.LineString(10, {{x + 200, y}, {x + 200, y + 100}, {x + 100, y + 100}});
    file.LineString(10, {{x + 100, y + 100}, {x, y + 100}, {x, y}});
    file.Line(11, x + 100, y, x + 100, y + 100);
    file.SetRange(x + 49, y + 49, x + 51, y + 51);
    file.Text(20, " 7 / 2 ", x + 50, y + 50);
    file.SetRange(x + 149, y + 49, x + 151, y + 51);
    file.Text(21, "15", x + 150, y + 50);
    file.SetRange(x + 5000, y, x + 5001, y + 1);
    file.Text(20, "99", x + 5000, y);
    if (katastr)
        file.Text(30, katastr, x, y);
    return file.Data();
}

class TCreateParcelModelFromDGNTest : public cadastraltest::CadastralFixture
{
protected:
    kernel::ElementPtr<TCreateParcelModelFromDGN> Tool(const std::string& path, const std::string& levels = "10,11")
    {
        auto tool = kernel::MakeElement<TCreateParcelModelFromDGN>();
        tool->SetParcelModel(model.get());
        tool->SetARE_PAR(arePar.get());
        tool->SetLIN_PAR(linPar.get());
        tool->SetFileName(path);
        tool->SetParcelyLevels(levels);
        tool->SetTextParcelyLevel("20");
        tool->SetTextStavebniLevel("21");
        tool->SetTextKatastrLevel("30");
        tool->SetLin_ParcelaGroup(3);
        tool->SetAre_ParcelaColor(9);
        return tool;
    }

    std::map<std::string, int> PartsByParcel() const
    {
        std::map<std::string, int> parts;
        for (int i = 0; i < arePar->ElementsCount(); ++i)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(arePar->Get(i)))
                ++parts[part->GetParcela() ? part->GetParcela()->GetName() : "?"];
        return parts;
    }
};

TEST_F(TCreateParcelModelFromDGNTest, LinesAreasAndTextsGiveParcelsOfTheCadastralArea)
{
    auto tool = Tool(WriteFile("two.dgn", TwoSquares()));
    tool->DoIt();
    mainTool.Pump();
    ASSERT_EQ(tool->GetError(), 0) << testing::PrintToString(notifier->Texts());
    EXPECT_FALSE(tool->GetTrafoRequired());
    EXPECT_EQ(tool->GetKU_KOD(), 600003);
    EXPECT_EQ(linPar->ElementsCount(), 5);
    EXPECT_EQ(static_cast<TDunelLineElement*>(linPar->Get(0))->GetDruh(), 3);
    EXPECT_EQ(tool->GetTXErr(), 1) << "the text far from both squares";
    EXPECT_EQ(PartsByParcel(), (std::map<std::string, int>{{"-15", 1}, {"7/2", 1}}));
    ASSERT_NE(model->FindKatastr(600003), nullptr);
    for (int i = 0; i < arePar->ElementsCount(); ++i)
    {
        auto* part = static_cast<Tgis_ParcelaCast*>(arePar->Get(i));
        EXPECT_NEAR(std::fabs(part->GetPlocha()), 10000, 0.01);
        EXPECT_EQ(part->GetBarva(), 9);
    }
}

TEST_F(TCreateParcelModelFromDGNTest, TwoLabelsInOneAreaAreNamedInTheProtocolAndCountedInAMessage)
{
    // The dividing line ends on the outer lines, which have no node there: one area gets both labels.
    const double x = -700000;
    const double y = -1100000;
    DgnWriter file;
    file.LineString(10, {{x, y}, {x + 200, y}, {x + 200, y + 100}, {x, y + 100}, {x, y}});
    file.Line(11, x + 100, y, x + 100, y + 100);
    file.SetRange(x + 49, y + 49, x + 51, y + 51);
    file.Text(20, " 7 / 2 ", x + 50, y + 50);
    file.SetRange(x + 149, y + 49, x + 151, y + 51);
    file.Text(21, "15", x + 150, y + 50);
    file.Text(30, "600003", x, y);
    auto tool = Tool(WriteFile("spolecna.dgn", file.Data()));
    tool->DoIt();
    mainTool.Pump();
    ASSERT_EQ(tool->GetError(), 0);
    const auto protocol = mainTool->Protocol();
    const auto line = std::find_if(protocol.begin(), protocol.end(), [](const std::string& text) {
        return text.rfind("Více čísel parcel v jedné ploše (7 / 2, -15) u bodu -699950, -1099950", 0) == 0;
    });
    EXPECT_NE(line, protocol.end()) << testing::PrintToString(protocol);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0].rfind("V 1 ploše leží víc čísel parcel", 0), 0u) << notifier->Texts()[0];

    // Two squares split at a node name one parcel each; only the label far from both is told.
    notifier->Clear();
    arePar->FreeAll();
    linPar->FreeAll();
    Tool(WriteFile("two.dgn", TwoSquares()))->DoIt();
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0].rfind("1 číslo parcely neleží v žádné ploše", 0), 0u) << notifier->Texts()[0];
}

TEST_F(TCreateParcelModelFromDGNTest, CirclesOnABorderLevelAreDrawnButCutNoRingFromTheParcels)
{
    const double x = -700000;
    const double y = -1100000;
    DgnWriter file;
    file.LineString(10, {{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}, {x, y}});
    // A survey mark's circle around the label and an ellipse elsewhere in the parcel, on the border level.
    file.Ellipse(10, 5, 5, 0, x + 50, y + 50);
    file.Ellipse(10, 10, 4, 30, x + 20, y + 80);
    file.SetRange(x + 49, y + 49, x + 51, y + 51);
    file.Text(20, "8", x + 50, y + 50);
    file.Text(30, "600003", x, y);
    auto tool = Tool(WriteFile("kruznice.dgn", file.Data()), "10");
    tool->DoIt();
    mainTool.Pump();
    ASSERT_EQ(tool->GetError(), 0);
    // Drawn with the borders ...
    EXPECT_EQ(linPar->ElementsCount(), 3);
    // ... but the parcel is the whole square, one part, without holes.
    ASSERT_EQ(arePar->ElementsCount(), 1);
    auto* part = static_cast<Tgis_ParcelaCast*>(arePar->Get(0));
    EXPECT_EQ(part->GetParcela()->GetName(), "8");
    EXPECT_NEAR(std::fabs(part->GetPlocha()), 10000, 0.01);
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts()[0];
    const auto protocol = mainTool->Protocol();
    EXPECT_NE(std::find(protocol.begin(), protocol.end(),
                        "Kružnice a elipsy na vrstvách hranic (2) zůstávají jen v kresbě, plochy parcel z nich nevznikají"),
              protocol.end())
        << testing::PrintToString(protocol);
}

// Every parcel number of a drawing ends in an area or is named: a border that meets another line at a T-junction
// without a node leaves its parcel open.
class ParcelLabelsAccounted : public TCreateParcelModelFromDGNTest
{
};

TEST_F(ParcelLabelsAccounted, ALabelOfAnOpenSquareIsNamedWithItsPlaceAndCounted)
{
    const double x = -700000;
    const double y = -1100000;
    DgnWriter file;
    // Parcels 7/2 and 15 as two squares noded at every corner.
    file.LineString(10, {{x, y}, {x + 100, y}});
    file.LineString(10, {{x + 100, y}, {x + 200, y}});
    file.LineString(10, {{x + 200, y}, {x + 200, y + 100}, {x + 100, y + 100}});
    file.LineString(10, {{x + 100, y + 100}, {x, y + 100}, {x, y}});
    file.Line(11, x + 100, y, x + 100, y + 100);
    // Parcel 125/12 above them: its west side ends inside the top of 7/2, where that line has no vertex.
    file.LineString(10, {{x + 200, y + 100}, {x + 200, y + 200}, {x + 50, y + 200}, {x + 50, y + 100}});
    file.SetRange(x + 49, y + 49, x + 51, y + 51);
    file.Text(20, "7/2", x + 50, y + 50);
    file.SetRange(x + 149, y + 49, x + 151, y + 51);
    file.Text(20, "15", x + 150, y + 50);
    file.SetRange(x + 124, y + 149, x + 126, y + 151);
    file.Text(20, "125/12", x + 125, y + 150);
    file.Text(30, "600003", x, y);
    auto tool = Tool(WriteFile("tecka.dgn", file.Data()));
    tool->DoIt();
    mainTool.Pump();
    ASSERT_EQ(tool->GetError(), 0);
    EXPECT_EQ(PartsByParcel(), (std::map<std::string, int>{{"15", 1}, {"7/2", 1}}));
    EXPECT_EQ(tool->GetTXErr(), 1);
    // Every label is either a parcel's or named in the protocol with its place.
    const auto protocol = mainTool->Protocol();
    const auto parts = PartsByParcel();
    for (int i = 0; i < tool->GetTexts()->ElementsCount(); ++i)
    {
        const std::string label = static_cast<TtmpText*>(tool->GetTexts()->Get(i))->GetText();
        const bool named = std::any_of(protocol.begin(), protocol.end(), [&](const std::string& line) {
            return line.find("Číslo parcely " + label + " u bodu") == 0;
        });
        EXPECT_TRUE(parts.count(label) || named) << label << testing::PrintToString(protocol);
    }
    EXPECT_NE(std::find(protocol.begin(), protocol.end(),
                        "Číslo parcely 125/12 u bodu -699875, -1099850 neleží v žádné ploše"),
              protocol.end())
        << testing::PrintToString(protocol);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "1 číslo parcely neleží v žádné ploše (hranice se tam asi neuzavírá), parcela z "
                                    "něj nevznikla. Plochy a čísla jsou v protokolu.");
}

TEST_F(ParcelLabelsAccounted, SharedAreasAndLabelsInNoAreaShareOneWarning)
{
    // The dividing line ends on the outer lines without nodes: 7/2 and 15 share the area; two labels lie outside.
    const double x = -700000;
    const double y = -1100000;
    DgnWriter file;
    file.LineString(10, {{x, y}, {x + 200, y}, {x + 200, y + 100}, {x, y + 100}, {x, y}});
    file.Line(11, x + 100, y, x + 100, y + 100);
    file.SetRange(x + 49, y + 49, x + 51, y + 51);
    file.Text(20, "7/2", x + 50, y + 50);
    file.SetRange(x + 149, y + 49, x + 151, y + 51);
    file.Text(20, "15", x + 150, y + 50);
    file.SetRange(x + 299, y + 49, x + 301, y + 51);
    file.Text(20, "16", x + 300, y + 50);
    file.SetRange(x + 399, y + 49, x + 401, y + 51);
    file.Text(21, "3", x + 400, y + 50);
    auto tool = Tool(WriteFile("sdilene.dgn", file.Data()));
    tool->DoIt();
    mainTool.Pump();
    ASSERT_EQ(tool->GetError(), 0);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0],
              "V 1 ploše leží víc čísel parcel, parcely tam sdílejí jednu plochu (dělicí linie asi končí na jiné linii "
              "bez uzlu). 2 čísla parcel neleží v žádné ploše (hranice se tam asi neuzavírá), parcela z nich "
              "nevznikla. Plochy a čísla jsou v protokolu.");
    const auto protocol = mainTool->Protocol();
    for (const char* line : {"Číslo parcely 16 u bodu -699700, -1099950 neleží v žádné ploše",
                             "Číslo parcely -3 u bodu -699600, -1099950 neleží v žádné ploše"})
        EXPECT_NE(std::find(protocol.begin(), protocol.end(), line), protocol.end())
            << line << testing::PrintToString(protocol);
}

TEST_F(TCreateParcelModelFromDGNTest, LevelListsTakeOnlyTheLevelsTheyName)
{
    const std::string path = WriteFile("two.dgn", TwoSquares());
    const struct
    {
        const char* levels;
        int lines;
    } cases[] = {{"10,11", 5}, {"10", 4}, {" 11 ", 1}, {", ,99", 0}, {"", 0}};
    for (const auto& c : cases)
    {
        linPar->FreeAll();
        auto tool = Tool(path, c.levels);
        tool->SetTest(true);
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 0) << c.levels;
        EXPECT_EQ(linPar->ElementsCount(), c.lines) << c.levels;
        // The test mode fills only the lines and the text list.
        EXPECT_EQ(tool->GetTexts()->ElementsCount(), 3) << c.levels;
        EXPECT_EQ(arePar->ElementsCount(), 0);
        EXPECT_EQ(model->ElementsCount(), 0);
    }
}

TEST_F(TCreateParcelModelFromDGNTest, WithoutAnAreaCodeTheParcelsGoToArea1AndRunsAddParts)
{
    const std::string path = WriteFile("nokat.dgn", TwoSquares(nullptr));
    for (int run = 0; run < 2; ++run)
    {
        linPar->FreeAll();
        auto tool = Tool(path);
        tool->DoIt();
        ASSERT_EQ(tool->GetError(), 0);
        EXPECT_EQ(tool->GetKU_KOD(), 1);
    }
    ASSERT_NE(model->FindKatastr(1), nullptr);
    EXPECT_FALSE(model->FindKatastr(1)->NoParcely());
    // Parcels are found again; every run makes new parts.
    EXPECT_EQ(PartsByParcel(), (std::map<std::string, int>{{"-15", 2}, {"7/2", 2}}));
}

TEST_F(TCreateParcelModelFromDGNTest, MissingFileAndUnreadableDrawingStopWithTheirMessages)
{
    auto missing = Tool(folder / "none.dgn");
    missing->DoIt();
    EXPECT_EQ(missing->GetError(), 1);
    EXPECT_EQ(notifier->Texts().back(), "Soubor " + (folder / "none.dgn") + " neexistuje, operace končí");

    // A folder in place of the file cannot be read.
    std::filesystem::create_directory(folder / "dir.dgn");
    auto folderTool = Tool(folder / "dir.dgn");
    folderTool->SetFileName(folder / "dir.dgn");
    folderTool->DoIt();
    EXPECT_EQ(folderTool->GetError(), 1);
    EXPECT_EQ(model->ElementsCount(), 0);
    EXPECT_EQ(linPar->ElementsCount(), 0);

    // A drawing with a broken element: before, the model was built from the rest and the tool answered 0.
    auto part = Tool(WriteFile("poskozeny.dgn", TwoSquares("600003", true)));
    part->DoIt();
    mainTool.Pump();
    EXPECT_EQ(part->GetError(), 1);
    EXPECT_EQ(notifier->Texts().back(),
              "Výkres " + (folder / "poskozeny.dgn") + " se nenačetl celý, model parcel nevznikl.");
    EXPECT_EQ(model->ElementsCount(), 0);
    EXPECT_EQ(linPar->ElementsCount(), 0);
}

// --- The sheet transformation ---

/// A projective map of the sheet grid into the model that the test defines.
TDoubleCoord Projective(double u, double v)
{
    const double du = u + 20000;
    const double dv = v - 160000;
    const double d = 1 + 2e-6 * du - 1e-6 * dv;
    return {(-700000 + 0.98 * du + 0.05 * dv) / d, (-1100000 - 0.03 * du + 1.01 * dv) / d};
}

/// A layout of the sheets ZS-III-12 and ZS-III-11 (cadastral code 1), their model corners by the projective map.
kernel::ElementPtr<TMaps_SK> Layout()
{
    auto layout = kernel::MakeElement<TMaps_SK>();
    layout->SetKladCode(1);
    for (int row : {11, 12})
    {
        auto* sheet = kernel::NewElement<TMap_SK>();
        sheet->SetName("ZS-III-" + std::to_string(row));
        layout->SetNextMap(sheet);
        sheet->SetCorner(1, Projective(sheet->GetMinXSK(), sheet->GetMaxYSK()));
        sheet->SetCorner(2, Projective(sheet->GetMaxXSK(), sheet->GetMaxYSK()));
        sheet->SetCorner(3, Projective(sheet->GetMaxXSK(), sheet->GetMinYSK()));
        sheet->SetCorner(4, Projective(sheet->GetMinXSK(), sheet->GetMinYSK()));
    }
    layout->SetUpdateAll(true);
    return layout;
}

TEST_F(TCreateParcelModelFromDGNTest, ASheetDrawingIsMovedIntoTheModelByEachSheetsCorners)
{
    auto layout = Layout();
    TMap_SK* sheet = layout->FindMapForXY_SK(-20000, 160000);
    ASSERT_NE(sheet, nullptr);
    // A centimetre inside each corner (the drawing stores millimetres; a corner itself may belong to a neighbour).
    const double e = 0.01;
    const std::vector<std::pair<double, double>> corners = {{sheet->GetMinXSK() + e, sheet->GetMaxYSK() - e},
                                                            {sheet->GetMaxXSK() - e, sheet->GetMaxYSK() - e},
                                                            {sheet->GetMaxXSK() - e, sheet->GetMinYSK() + e},
                                                            {sheet->GetMinXSK() + e, sheet->GetMinYSK() + e}};
    DgnWriter file;
    file.LineString(10, corners);
    // Points of the neighbouring sheet above (row 11) use that sheet's own fit.
    file.LineString(10, {{-20000, 160000}, {-19800, 166000}, {-19000, 168000}});
    file.SetRange(-19951, 160049, -19949, 160051);
    file.Text(20, "5", -19950, 160050);
    auto tool = Tool(WriteFile("sheet.dgn", file.Data()), "10");
    tool->SetCoordinateSystem(2);
    tool->SetGusterberg(layout.get());
    tool->SetTest(true);
    tool->DoIt();
    mainTool.Pump();
    ASSERT_EQ(tool->GetError(), 0);
    EXPECT_TRUE(tool->GetTrafoRequired());
    ASSERT_TRUE(tool->GetTrafoFinished()) << testing::PrintToString(mainTool->Protocol());
    ASSERT_EQ(linPar->ElementsCount(), 2);
    auto* border = dynamic_cast<TPolyLineElement*>(static_cast<TDunelLineElement*>(linPar->Get(0))->GetGeometry());
    for (int n = 0; n < 4; ++n)
    {
        const TDoubleCoord expected = Projective(corners[n].first, corners[n].second);
        EXPECT_NEAR(border->GetX(n), expected.X, 0.001) << n;
        EXPECT_NEAR(border->GetY(n), expected.Y, 0.001) << n;
        // A centimetre off the corner, a centimetre or so off the sheet's model corner.
        EXPECT_NEAR(border->GetX(n), sheet->Corner(n + 1).X, 0.05) << n;
    }
    auto* inner = dynamic_cast<TPolyLineElement*>(static_cast<TDunelLineElement*>(linPar->Get(1))->GetGeometry());
    const double grid[3][2] = {{-20000, 160000}, {-19800, 166000}, {-19000, 168000}};
    for (int v = 0; v < 3; ++v)
    {
        const TDoubleCoord expected = Projective(grid[v][0], grid[v][1]);
        EXPECT_NEAR(inner->GetX(v), expected.X, 0.001) << v;
        EXPECT_NEAR(inner->GetY(v), expected.Y, 0.001) << v;
    }
    auto* text = static_cast<TtmpText*>(tool->GetTexts()->Get(0));
    const TDoubleCoord label = Projective(-19950, 160050);
    EXPECT_NEAR(text->GetRefX(), label.X, 0.001);
    EXPECT_NEAR(text->GetRefY(), label.Y, 0.001);
}

TEST_F(TCreateParcelModelFromDGNTest, APointOutsideEverySheetLeavesTheWholeDrawingUntransformed)
{
    auto layout = Layout();
    DgnWriter file;
    file.LineString(10, {{-20000, 160000}, {-19900, 160100}});
    // Row 13 of the column (below row 12) is not in the layout.
    file.LineString(10, {{-20000, 160000}, {-20000, 158500}});
    auto tool = Tool(WriteFile("outside.dgn", file.Data()), "10");
    tool->SetCoordinateSystem(2);
    tool->SetGusterberg(layout.get());
    tool->SetTest(true);
    tool->DoIt();
    mainTool.Pump();
    ASSERT_EQ(tool->GetError(), 0);
    EXPECT_TRUE(tool->GetTrafoRequired());
    EXPECT_FALSE(tool->GetTrafoFinished());
    auto* first = dynamic_cast<TPolyLineElement*>(static_cast<TDunelLineElement*>(linPar->Get(0))->GetGeometry());
    EXPECT_DOUBLE_EQ(first->GetX(0), -20000);
    EXPECT_DOUBLE_EQ(first->GetY(1), 160100);
    const std::vector<std::string> protocol = mainTool->Protocol();
    ASSERT_EQ(protocol.size(), 1u);
    EXPECT_NE(protocol[0].find("158500"), std::string::npos) << protocol[0];

    // Another coordinate system, or no layout, transforms nothing.
    linPar->FreeAll();
    auto other = Tool(folder / "outside.dgn", "10");
    other->SetCoordinateSystem(3);
    other->SetGusterberg(layout.get());
    other->SetTest(true);
    other->DoIt();
    EXPECT_TRUE(other->GetTrafoRequired());
    EXPECT_FALSE(other->GetTrafoFinished());
}

} // namespace
