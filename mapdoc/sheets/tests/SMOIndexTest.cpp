/*
 * Tests an index of map sheets: reading it from a text list, naming the sheets at a point, making
 * detail only where an entity lies, and drawing outlines and labels. Coordinates are negative
 * metres; columns count westwards from a sheet's east edge and rows southwards from its north
 * edge. A name at a point is worked out from the coordinates alone, while a sheet object is found
 * only after detail has been created level by level: 1:50 000, then 1:10 000, then 1:5 000.
 * Several tests share one index of two adjoining sheets.
 */
#include "DrawingFixture.h"

#include "kernel/TMevraClasses.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "mapdoc/sheets/SheetListReader.h"
#include "mapdoc/sheets/SheetsPackage.h"
#include "mapdoc/sheets/TSMO.h"
#include "outside/interpret/TInterpretScript.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using kernel::ElementPtr;
using kernel::MakeElement;

namespace {

// Binary mode keeps "\r\n" and single bytes above 0x7F as given. The stream closes on return, so
// the file is complete before a test reads it.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The two numbers place a sheet of 25 000 by 20 000 m: 29 puts the east edge at X = −29 · 25 000 =
// −725 000, and 52 the north edge at Y = −52 · 20 000 = −1 040 000. Number 28 therefore lies
// directly east and shares the edge −725 000.
ElementPtr<TSMO> RokycanyIndex()
{
    auto index = MakeElement<TSMO>();
    index->AddSMO50ByLine(29, 52, "ROKY", "Rokycany");
    index->AddSMO50ByLine(28, 52, "BERO", "Beroun");
    return index;
}

/// The spaces filed in a tree's matrix (columns emptied by freeing stay, so they are not counted).
int SpaceCount(TSpaceTree& tree)
{
    int count = 0;
    for (int c = 0; c < tree.ColumnCount(); ++c)
        count += tree.GetColumn(c)->ElementsCount();
    return count;
}

} // namespace

TEST(TSMO, ReadsAListAtThePositionsOfItsFirstDataLine)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "MAPLSMO.TXT";
    // The first data line is indented by a tab; the next by a blank, cut at the same positions. The name keeps its
    // trailing blanks; the last line is blank. Windows-1250 bytes: "Plzeò" is Plzeň.
    WriteFile(path, "SL RA ZKR  NAZEV\r\n"
                    "\t29 52 ROKY Rokycany  \r\n"
                    " 28 52 BERO Beroun\r\n"
                    " 27 52 PLZE Plze\xF2\r\n"
                    "\r\n");
    auto index = MakeElement<TSMO>();
    // Setting the property reads the list at once; no separate load call follows.
    index->SetPropertyStringByName("SMO50ByScript", path);
    // The numbers 29, 28 and 27 give three different X ranges, hence three columns. The heading
    // and the blank last line add none.
    ASSERT_EQ(index->ColumnCount(), 3);
    TSMO_50* rokycany = index->FindSMO50ByZkratka("ROKY");
    ASSERT_NE(rokycany, nullptr);
    EXPECT_EQ(rokycany->GetName(), "Rokycany  ");
    EXPECT_EQ(rokycany->GetMinX(), -750000.0);
    EXPECT_EQ(rokycany->GetMaxX(), -725000.0);
    EXPECT_EQ(rokycany->GetMinY(), -1060000.0);
    EXPECT_EQ(rokycany->GetMaxY(), -1040000.0);
    EXPECT_EQ(index->FindSMO50ByZkratka("PLZE")->GetName(), "Plzeň");
    // Abbreviations are matched with their case.
    EXPECT_EQ(index->FindSMO50ByZkratka("plze"), nullptr);
    EXPECT_EQ(index->GetMinX(), -750000.0);
    // The index's extent grows with its sheets: the easternmost, number 27, ends at −27 · 25 000 =
    // −675 000.
    EXPECT_EQ(index->GetMaxX(), -675000.0);
}

TEST(TSMO, ABadLineStopsTheReadingAndKeepsTheSheetsBeforeIt)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "seznam.txt";
    WriteFile(path, "hlavicka\n29 52 ROKY Rokycany\nxx 52 BERO Beroun\n27 52 PLZE Plzen\n");
    auto index = MakeElement<TSMO>();
    try
    {
        index->LoadSMO50List(path);
        FAIL() << "a bad line must raise";
    }
    catch (const EConvertError& error)
    {
        const std::string text = error.what();
        EXPECT_NE(text.find("seznam.txt"), std::string::npos) << text;
        EXPECT_NE(text.find("řádek 3"), std::string::npos) << text;
    }
    EXPECT_NE(index->FindSMO50ByZkratka("ROKY"), nullptr);
    EXPECT_EQ(index->FindSMO50ByZkratka("PLZE"), nullptr);
    // A missing file raises a different type from a line that cannot be converted, so callers can
    // tell the two apart.
    EXPECT_THROW(index->LoadSMO50List(folder / "chybi.txt"), sheets::EListUnreadable);
}

TEST(TSMO, AutoCreateFalseReadsNothing)
{
    auto index = MakeElement<TSMO>();
    index->SetPropertyStringByName("AutoCreate50", "False");
    EXPECT_TRUE(index->HasNoSubSpaces());
}

TEST(TSMO, NamesAtAPointFollowTheWorkedExample)
{
    auto index = RokycanyIndex();
    // The point lies 9 000 m west and 9 500 m south of Rokycany's north-east corner. At 2 500 by 2
    // 000 m per 1:5 000 sheet that is column 3, row 4; rounded down to even numbers it is 1:10 000
    // sheet 2-4. Both are below 5, so the quarter is 2. Inside sheet 3-4 the point is 1 500 m west
    // and 1 500 m south, past both halves (1 250 and 1 000 m), which gives 1:2 000 sheet 3.
    const double x = -734000, y = -1049500;
    EXPECT_EQ(index->SMO50NameAt(x, y), "Rokycany");
    EXPECT_EQ(index->SMO5NameAt(x, y), "ROKY 3-4");
    EXPECT_EQ(index->SMO10NameAt(x, y), "ROKY 2-4");
    EXPECT_EQ(index->SMO25NameAt(x, y), "ROKY25-2");
    EXPECT_EQ(index->SMO2NameAt(x, y), "ROKY 3-4 / 3");
    // The full name of the 1:50 000 sheet ends in two blanks. The 1:25 000 number follows
    // directly, while the numbers of the smaller sheets come after two more.
    EXPECT_EQ(index->SMO50FullNameAt(x, y), "Rokycany  ");
    EXPECT_EQ(index->SMO25FullNameAt(x, y), "Rokycany  25-2");
    EXPECT_EQ(index->SMO10FullNameAt(x, y), "Rokycany    2-4");
    EXPECT_EQ(index->SMO5FullNameAt(x, y), "Rokycany    3-4");
    EXPECT_EQ(index->SMO2FullNameAt(x, y), "Rokycany    3-4 / 3");
    // The preset "x" shows that a hit overwrites the quarter.
    std::string name50, quarter = "x", name5, name10, suffix2;
    index->GetNamesAt(x, y, name50, quarter, name5, name10, suffix2);
    EXPECT_EQ(name50, "Rokycany");
    EXPECT_EQ(quarter, "2");
    EXPECT_EQ(name5, "ROKY 3-4");
    EXPECT_EQ(name10, "ROKY 2-4");
    EXPECT_EQ(suffix2, " / 3");
    // The objects exist only once created.
    EXPECT_EQ(index->SMO5At(x, y), nullptr);
    EXPECT_EQ(index->SMO25At(x, y), nullptr);
    // Detail of the 1:50 000 sheet makes its 1:10 000 sheets and quarters but no 1:5 000 sheets.
    // Those need the second call, which can find its 1:10 000 sheet only after the first.
    index->FindSMO50ByZkratka("ROKY")->CreateDetail();
    index->SMO10At(x, y)->CreateDetail();
    EXPECT_EQ(index->SMO10At(x, y)->GetName(), "ROKY 2-4");
    EXPECT_EQ(index->SMO5At(x, y)->GetName(), "ROKY 3-4");
    EXPECT_EQ(index->SMO25At(x, y)->GetName(), "ROKY25-2");
    EXPECT_EQ(index->SMO2At(x, y), nullptr);
}

TEST(TSMO, NamesAtAPointAreWholeForAbbreviationsAndNamesOfAnyLength)
{
    // Short names are written in place and long ones joined: both must come out whole.
    struct Case
    {
        const char* zkratka;
        const char* name;
        const char* name5;
        const char* fullName10;
    };
    const Case cases[] = {
        {"", "B", " 3-4", "B    2-4"},
        {"R", "Rokycany", "R 3-4", "Rokycany    2-4"},
        {"ROK", "Mariánské Lázně", "ROK 3-4", "Mariánské Lázně    2-4"},
        {"ROKY", "Velké Meziříčí a okolí", "ROKY 3-4", "Velké Meziříčí a okolí    2-4"},
    };
    for (const Case& c : cases)
    {
        auto index = MakeElement<TSMO>();
        // The same cell and point as in the worked example, so the numbers stay 3-4 and 2-4 and
        // only the texts vary.
        index->AddSMO50ByLine(29, 52, c.zkratka, c.name);
        EXPECT_EQ(index->SMO5NameAt(-734000, -1049500), c.name5) << c.name;
        EXPECT_EQ(index->SMO10FullNameAt(-734000, -1049500), c.fullName10) << c.name;
    }
}

TEST(TSMO, PointLookUpsRoundToWholeMetresWithHalvesToEven)
{
    auto index = RokycanyIndex();
    // 2 500.5 m west of the east edge rounds to 2 500 (even) and so to column 1; 2 499.5 rounds to 2 500 as well.
    // 2 501.5 rounds to 2 502, column 1; 2 498.5 rounds to 2 498, column 0. A point 0.1 m inside the west edge
    // rounds onto it and stays in the last column.
    struct Case
    {
        double fromEast;
        const char* name;
    };
    // The distance is rounded before it is divided by 2 500: 2 499.5 becomes 2 500 and so column
    // 1, where plain truncation would give 0. For 24 999.9 the rounded 25 000 would give column
    // 10, which is held at 9.
    const Case cases[] = {{2500.5, "ROKY 1-0"}, {2499.5, "ROKY 1-0"},  {2498.5, "ROKY 0-0"},
                          {2501.5, "ROKY 1-0"}, {24999.9, "ROKY 9-0"}, {0.2, "ROKY 0-0"}};
    for (const Case& c : cases)
        EXPECT_EQ(index->SMO5NameAt(-725000 - c.fromEast, -1040000 - 10), c.name) << c.fromEast;
    // 1:2 000 quarters of 1:5 000 sheet 0-0: east half north 2, west half north 1, south halves 4 and 3.
    EXPECT_EQ(index->SMO2NameAt(-725000 - 100, -1040000 - 100), "ROKY 0-0 / 2");
    // The halves meet 1 250 m west and 1 000 m south of the corner, so 1 300 and 1 100 lie just
    // past them.
    EXPECT_EQ(index->SMO2NameAt(-725000 - 1300, -1040000 - 100), "ROKY 0-0 / 1");
    EXPECT_EQ(index->SMO2NameAt(-725000 - 100, -1040000 - 1100), "ROKY 0-0 / 4");
    EXPECT_EQ(index->SMO2NameAt(-725000 - 1300, -1040000 - 1100), "ROKY 0-0 / 3");
}

TEST(TSMO, APointOnTheBoundaryOfTwoSheetsHasNone)
{
    auto index = RokycanyIndex();
    const double x = -725000, y = -1049500; // the edge between Rokycany and Beroun
    // A sheet holds only points strictly inside it, so the shared edge belongs to neither
    // neighbour and every name falls back to its "none" form.
    EXPECT_EQ(index->SMO50At(x, y), nullptr);
    EXPECT_EQ(index->SMO5NameAt(x, y), "");
    EXPECT_EQ(index->SMO2FullNameAt(x, y), "");
    EXPECT_EQ(index->SMO50FullNameAt(x, y), "Není");
    // On a miss the names become a single blank, but the quarter keeps what the caller passed in;
    // callers must not read it as a result.
    std::string name50, quarter = "kept", name5, name10, suffix2;
    index->GetNamesAt(x, y, name50, quarter, name5, name10, suffix2);
    EXPECT_EQ(name50, " ");
    EXPECT_EQ(name5, " ");
    EXPECT_EQ(quarter, "kept");
    EXPECT_EQ(index->SMO50FullNameAt(0, 0), "Není");
}

TEST(TSMO, DetailByEntityKeepsOnlyTheSheetsThatTouchIt)
{
    auto index = RokycanyIndex();
    TSMO_50* sheet = index->FindSMO50ByZkratka("ROKY");
    auto inside = MakeElement<TRectEntity>();
    // Sheet 2-4 spans X −735 000 to −730 000 and Y −1 052 000 to −1 048 000, so this rectangle
    // touches none of its edges.
    inside->SetByDoubleRect({-734000, -1051000, -731000, -1049000}); // inside 1:10 000 sheet 2-4
    index->SetCreate10DetailByEntity(inside.get());
    ASSERT_EQ(SpaceCount(*sheet), 1);
    EXPECT_EQ(sheet->FindSMO10(2, 4)->GetName(), "ROKY 2-4");
    EXPECT_TRUE(index->FindSMO50ByZkratka("BERO")->HasNoSubSpaces());

    auto touching = MakeElement<TRectEntity>();
    touching->SetByDoubleRect({-734000, -1051000, -730000, -1049000}); // reaches the edge with sheet 0-4
    // Contact along an edge is enough: X = −730 000 is where 2-4 meets 0-4. The index already has
    // 2-4 from the first call, and that sheet must still be there.
    index->SetCreate10DetailByEntity(touching.get());
    EXPECT_NE(sheet->FindSMO10(0, 4), nullptr);
    EXPECT_NE(sheet->FindSMO10(2, 4), nullptr);
    EXPECT_EQ(sheet->FindSMO10(4, 4), nullptr);

    auto small = MakeElement<TRectEntity>();
    small->SetByDoubleRect({-734000, -1049500, -733000, -1048500}); // inside 1:5 000 sheet 3-4
    auto other = RokycanyIndex();
    // The 1:10 000 sheet above is made on the way, although only 1:5 000 detail is asked for. One
    // sheet results at each level.
    other->SetCreate5DetailByEntity(small.get());
    TSMO_50* otherSheet = other->FindSMO50ByZkratka("ROKY");
    TSMO_10* ten = otherSheet->FindSMO10(2, 4);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(SpaceCount(*otherSheet), 1);
    EXPECT_EQ(SpaceCount(*ten), 1);
    EXPECT_EQ(other->SMO5At(-733500, -1049000)->GetName(), "ROKY 3-4");
    // Anything without an extent is ignored.
    other->SetCreate5DetailByEntity(nullptr);
}

TEST(TSMO, ItsEnvelopeIsItself)
{
    auto index = MakeElement<TSMO>();
    EXPECT_EQ(index->CreateEnvelope(), index.get());
}

TEST(TSMO_Interpret, DrawsEachScaleInItsColourAndLabelsBelowItsThreshold)
{
    MapSheets_Initialize();
    auto index = RokycanyIndex();
    TSMO_50* sheet = index->FindSMO50ByZkratka("ROKY");
    sheet->CreateDetail10();
    sheet->FindSMO10(0, 0)->CreateDetail();
    TSMO_5* five = sheet->FindSMO5(0, 0); // x −727 500 … −725 000, y −1 042 000 … −1 040 000
    // At 1:100 000 a pixel is 100 m: the 1:5 000 sheet is 25 by 20 pixels.
    sheetstest::Picture picture(100000, {-726200, -1041000});
    auto interpret = MakeElement<TSMO_Interpret>();
    sheetstest::Draw(*interpret, *picture.device, *five);
    const graphics::Color green = 0x008000;
    // The picture's centre, pixel (50, 40), is X −726 200, Y −1 041 000. The west edge is 1 300 m
    // away, 13 pixels, so it falls on column 37; the east edge is 12 pixels away on column 62, and
    // the north edge 10 pixels up on row 30.
    EXPECT_TRUE(picture.Near(37, 40, green));            // west edge
    EXPECT_TRUE(picture.Near(50, 30, green));            // north edge
    EXPECT_TRUE(picture.Near(62, 40, green));            // east edge
    EXPECT_EQ(picture.Pixel(45, 45), graphics::clWhite); // no fill
    EXPECT_EQ(picture.Pixel(20, 40), graphics::clWhite);

    struct Case
    {
        // TSMO_2 is a base of the other sheet classes and of the index, so one pointer type serves
        // every case.
        TSMO_2* sheet;
        double scale;
        bool labelled;
        graphics::Color pen;
    };
    // Each limit is exclusive: a 1:5 000 sheet is labelled at 1:499 999 and no longer at 1:500
    // 000; for the 1:50 000 sheet the limit is 1:5 000 000.
    const Case cases[] = {
        {five, 499999, true, green},
        {five, 500000, false, green},
        {sheet, 4999999, true, graphics::clBlack},
        {sheet, 5000000, false, 0},
        {sheet->FindSMO10(0, 0), 999999, true, 0x0000FF},
        {index.get(), 1000000, true, 0},
    };
    for (const Case& c : cases)
    {
        auto recorder = sheetstest::Recorder(c.scale, {c.sheet->GetCenterX(), c.sheet->GetCenterY()});
        sheetstest::Draw(*interpret, *recorder, *c.sheet);
        const auto rectangles = recorder->LinesOf("Rectangle");
        // The outline is drawn even where the scale is too small for the label.
        ASSERT_FALSE(rectangles.empty());
        const auto texts = recorder->LinesOf("TextOut");
        // 1:10 000 sheet 0-0 and its 1:5 000 sheet 0-0 are both named "ROKY 0-0". At 1:999 999 the
        // smaller one is past its limit of 500 000, so a label found there is the larger one's.
        bool labelled = false;
        for (const auto& call : recorder->Calls())
            if (call.operation == "TextOut" && call.arguments.find(c.sheet->GetName()) != std::string::npos)
            {
                labelled = true;
                EXPECT_EQ(call.font.name, "Arial");
            }
        EXPECT_EQ(labelled, c.labelled) << c.sheet->GetName() << " at " << c.scale;
        // A pen of 0 leaves pen and brush unchecked. Otherwise only the first rectangle is
        // compared, which must be the sheet's own; the sub-sheets drawn after it have pens of
        // their own.
        if (c.pen != 0)
            for (const auto& call : recorder->Calls())
                if (call.operation == "Rectangle")
                {
                    EXPECT_EQ(call.pen.color, c.pen);
                    EXPECT_EQ(call.brush.style, graphics::BrushStyle::bsClear);
                    break;
                }
    }
}

TEST(TSMO_Interpret, ServesTheSheetsOfEveryScaleInTheDefaultScript)
{
    MapSheets_Initialize();
    auto creator = kernel::ElementPtr<TElement>(CreateElementByName("TUniversalDunelScriptCreator"));
    auto* tool = dynamic_cast<TUniversalDunelScriptCreator*>(creator.get());
    ASSERT_NE(tool, nullptr);
    tool->DoIt();
    kernel::ElementPtr<TInterpretScript> script(dynamic_cast<TInterpretScript*>(tool->GetOutput()));
    ASSERT_NE(script, nullptr);
    // Three classes of different scales must lead to the same interpret class.
    for (const kernel::ElementClass* cls : {&TSMO_5::StaticClass(), &TSMO_10::StaticClass(), &TSMO::StaticClass()})
    {
        TInterpret* interpret = script->Lookup(*cls).interpret;
        ASSERT_NE(interpret, nullptr) << cls->name;
        EXPECT_EQ(interpret->ClassName(), "TSMO_Interpret");
    }
    // A 1:2 000 sheet lies above the row's class: the script does not serve it, the interpret walks into it.
    EXPECT_EQ(script->Lookup(TSMO_2::StaticClass()).interpret, nullptr);
}
