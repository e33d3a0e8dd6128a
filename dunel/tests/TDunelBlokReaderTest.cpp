/*
 * Writes small blocks to disk, reads them back through the block readers and checks the
 * collections, the messages and the error state. A typical test fills a builder, writes it to the
 * folder, makes a reader, sets limits, filters, conditions or "@" settings on it and only then
 * reads a layer. The objects live in a register shared by the readers of one block, so a later
 * reader meets the objects of an earlier one until FreeAll is called. Messages arrive by two ways
 * that are checked apart: Protocol() gives lines of the log, Notifier() the boxes shown to the
 * user.
 */
#include "dunel/TDunelBlokReader.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelBlokInfoReader.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelObjectReaders.h"
#include "dunel/TDunelTextElement.h"
#include "dunel/TFiltrDruhuObjektu.h"
#include "testsupport/DbfCells.h"
#include "testsupport/dunel/DunelReaderFixture.h"
#include "platform/db/Table.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "kernel/LoadingScope.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <numbers>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The casts are not checked, so the collection must come from a read of points and the index must
// be below its count.
TDunelPointElement* PointAt(TElement* collection, int index)
{
    return static_cast<TDunelPointElement*>(static_cast<TEntity*>(collection)->Get(index));
}

} // namespace

// --- Points ---

DUNEL_READER_TEST(TDunelPointReader, ReadsPointsNegatedSkipsDeletedAndReportsPointsOutOfRange)
{
    block.AddPoint({600000, 1100000}, 3, 4);
    block.Point(1).Angle = 0.75;
    block.AddPoint({600001, 1100001});
    block.Point(2).Atrib.Include(TBodAtribFlag::ZrusenB);
    // Both ends of the range 0 to 2000000 are accepted, so this point is read. The next lies 0.1
    // above the range and the last 0.5 below it.
    block.AddPoint({2000000.0, 0.0});
    block.AddPoint({2000000.1, 5});
    block.AddPoint({-0.5, 5});
    block.Write(Dir());

    auto reader = Reader();
    TPointCollection* points = Keep(reader->ReadPoints());
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetName(), "PNT " + Dir());
    EXPECT_EQ(dunel::CollectionLayerType(*points), "PNT");
    EXPECT_EQ(dunel::CollectionBlockName(*points), Dir());
    // Of five records one is deleted and two are out of range, which leaves records 1 and 3.
    ASSERT_EQ(points->ElementsCount(), 2);
    TDunelPointElement* first = PointAt(points, 0);
    EXPECT_EQ(first->GetCislo(), 1);
    EXPECT_EQ(first->GetDruh(), 3);
    EXPECT_EQ(first->GetBarva(), 4);
    EXPECT_DOUBLE_EQ(first->GetGeometry()->GetMinX(), -600000);
    EXPECT_DOUBLE_EQ(first->GetGeometry()->GetMinY(), -1100000);
    EXPECT_DOUBLE_EQ(first->GetGeometry()->GetAngle(), 0.75);
    // The number is the position of the record in the file, so a skipped record leaves a gap
    // instead of shifting those after it.
    EXPECT_EQ(PointAt(points, 1)->GetCislo(), 3);
    // The deleted point is passed over silently; only the points out of range are reported.
    EXPECT_EQ(Protocol(), (std::vector<std::string>{"Bod.c.4 je mimo rozsah", "Bod.c.5 je mimo rozsah"}));
}

DUNEL_READER_TEST(TDunelPointReader, OnlyRecordZeroGivesAnEmptyNamedCollection)
{
    block.Write(Dir(), true);
    auto reader = Reader();
    TPointCollection* points = Keep(reader->ReadPoints());
    ASSERT_NE(points, nullptr);
    // Record zero is no point, so a layer with nothing else gives an empty collection, which
    // callers can tell from the null of a failed open.
    EXPECT_EQ(points->ElementsCount(), 0);
    EXPECT_EQ(points->GetName(), "PNT " + Dir());
}

DUNEL_READER_TEST(TDunelPointReader, RectangleLimitsTakeThePointOnTheBorderAndFreeThePointOutside)
{
    block.AddPoint({100, 200});
    block.AddPoint({100.5, 200});
    block.Write(Dir());
    auto reader = Reader();
    auto* limits = kernel::NewElement<TRectEntity>();
    // The limits are compared with the negated coordinates. Point 1 becomes (-100, -200) and lies
    // on the corner of the rectangle; point 2 becomes (-100.5, -200), beyond the left edge at
    // -100.25.
    limits->SetByDoubleRect({-100.25, -200, -100, -150});
    reader->SetRectLimits(limits);
    TPointCollection* points = Keep(reader->ReadPoints());
    ASSERT_EQ(points->ElementsCount(), 1);
    EXPECT_EQ(PointAt(points, 0)->GetCislo(), 1);
    // The refused point must not stay behind in the register, where a later lookup would find it.
    EXPECT_EQ(reader->GetRegister()->GetObject('B', 2), nullptr);
}

DUNEL_READER_TEST(TDunelPointReader, SecondReadGivesTheSameObjectsAndAFilterHidesThoseThatFailIt)
{
    block.AddPoint({100, 200}, 2);
    block.AddPoint({110, 200}, 3);
    block.Write(Dir());
    auto reader = Reader();
    TPointCollection* first = Keep(reader->ReadPoints());
    ASSERT_EQ(first->ElementsCount(), 2);

    auto second = Reader();
    second->SetFiltrDruhu(CreateFiltrDruhu("PNT", {"!DRUH=2"}));
    TPointCollection* again = Keep(second->ReadPoints());
    // The filter is applied to objects that are already registered too: the point of kind 3 exists
    // from the first read and is still left out.
    ASSERT_EQ(again->ElementsCount(), 1);
    // Pointers are compared, not values: the second reader hands out the registered object instead
    // of making a copy.
    EXPECT_EQ(PointAt(again, 0), PointAt(first, 0));
}

// --- Texts ---

DUNEL_READER_TEST(TDunelTextReader, TextsAreDecodedFromTheBlocksCodePageAndTakeTheirIndexAsNumber)
{
    struct Row
    {
        const char* name;
        const char* info;
        std::string bytes;
        TCodePage codePage;
    };
    // "Žluťoučký kůň" in each code page.
    const Row rows[] = {
        {"cp852", "CODEPAGE=852\r\n", "\xA6lu\x9Cou\x9Fk\xEC k\x85\xE5", TCodePage::cp852},
        {"kamenicky", "CODEPAGE=867\r\n", "\x92lu\x9Fou\x87k\x98 k\x96\xA4", TCodePage::cpKamenicky},
        {"windows_1250", "CODEPAGE=1250\r\n", "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2", TCodePage::cpWin1250},
        {"default", "", "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2", TCodePage::cpWin1250},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row gets a new builder, so the texts of the previous row are not written again.
        dunel::test::BlockBuilder texts;
        texts.AddText({600001, 1100002}, row.bytes);
        // The stored number is ignored: this text is expected to come back as number 1, its index.
        texts.Text(1).Cislo = 17;
        texts.Text(1).Slope = 30.0;
        texts.AddText({600001, 1100002}, "x");
        // Slopes are stored in degrees and returned in radians, but 0.9 comes back as exactly 0,
        // unlike the 30 degrees of the first text.
        texts.Text(2).Slope = 0.9;
        texts.AddText({600001, 1100002}, "deleted");
        texts.Text(3).TextAtrib.Include(TTextAtribFlag::taZrusenT);
        texts.SetInfo(row.info);
        texts.Write(Dir());
        auto reader = Reader();
        TTextCollection* collection = Keep(reader->ReadTexts());
        ASSERT_EQ(collection->ElementsCount(), 2);
        auto* text = static_cast<TDunelTextElement*>(collection->Get(0));
        EXPECT_EQ(text->GetText(), "Žluťoučký kůň");
        EXPECT_EQ(text->GetCislo(), 1);
        EXPECT_EQ(text->GetCodePage(), row.codePage);
        EXPECT_DOUBLE_EQ(text->GetSlope(), 30.0 * std::numbers::pi / 180.0);
        EXPECT_DOUBLE_EQ(text->GetStartPoint()->GetX(), -600001);
        EXPECT_DOUBLE_EQ(text->GetHeight(), 2.5);
        EXPECT_EQ(static_cast<TDunelTextElement*>(collection->Get(1))->GetSlope(), 0.0);
        // The next row reads another block in the same folder: forget this one's register.
        reader->GetRegister()->FreeAll();
    }
}

DUNEL_READER_TEST(TDunelTextReader, ATextFileWithoutItsStringsFailsToOpenWithItsMessage)
{
    block.AddText({1, 1}, "a");
    block.Write(Dir());
    // Only the strings go; the text records stay. The read must then give null and one protocol
    // line, not texts without content.
    std::filesystem::remove(File("TN.TTX"));
    auto reader = Reader();
    EXPECT_EQ(reader->ReadTexts(), nullptr);
    EXPECT_EQ(Protocol(), std::vector<std::string>{"Chybný nebo neexistující soubor Textů -" + Dir()});
}

// --- Kind filter ---

TEST(TFiltrDruhuObjektu, BuiltFromTheFirstKeepOrDropEntry)
{
    // An "@" setting or an unrelated key makes no filter, so the result is null.
    EXPECT_EQ(CreateFiltrDruhu("PNT", {"@Barva=3", "Other=1"}), nullptr);
    // A list without a single number makes no filter either.
    EXPECT_EQ(CreateFiltrDruhu("PNT", {"!DRUH=none"}), nullptr);
    // The entry x=1 is passed over, "!druh" is taken whatever its case, and the later "-DRUH=9"
    // has no effect. Both the comma and the semicolon part the values, so 1, 5 and 7 are listed.
    kernel::ElementPtr<TFiltrDruhuObjektu> keep(CreateFiltrDruhu("ARE", {"x=1", "!druh=1,5;7", "-DRUH=9"}));
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->GetPropName(), "DRUH");
    EXPECT_FALSE(keep->GetExclude());
    // The layer ARE is filed under P, the letter of areas, and no list is made for other letters.
    ASSERT_NE(keep->GetFiltr('P'), nullptr);
    EXPECT_TRUE(keep->GetFiltr('P')->ValueExists(7));
    EXPECT_EQ(keep->GetFiltr('B'), nullptr);
    kernel::ElementPtr<TFiltrDruhuObjektu> symbols(CreateFiltrDruhu("LINSYM", {"-DRUH=3"}));
    ASSERT_NE(symbols, nullptr);
    EXPECT_TRUE(symbols->GetExclude());
    EXPECT_EQ(symbols->GetFiltr('L'), nullptr); // filed under 'X', where no reader looks
}

TEST(TFiltrDruhuObjektu, VerdictForKeepAndDropFilters)
{
    Dunel_Initialize();
    auto point = kernel::MakeElement<TDunelPointElement>();
    kernel::ElementPtr<TFiltrDruhuObjektu> keep(CreateFiltrDruhu("PNT", {"!DRUH=2"}));
    kernel::ElementPtr<TFiltrDruhuObjektu> drop(CreateFiltrDruhu("PNT", {"-DRUH=2"}));
    kernel::ElementPtr<TFiltrDruhuObjektu> byName(CreateFiltrDruhu("PNT", {"!NAME=2"}));
    struct Row
    {
        std::int32_t druh;
        bool kept;
        bool dropped;
    };
    // Kind 2 is on both lists, so the keep filter passes it and the drop filter refuses it; kind 3
    // is on neither and gets the opposite verdicts.
    for (const Row& row : {Row{2, true, false}, Row{3, false, true}})
    {
        point->SetDruh(row.druh);
        EXPECT_EQ(keep->OKDruh('B', point.get()), row.kept) << row.druh;
        EXPECT_EQ(drop->OKDruh('B', point.get()), row.dropped) << row.druh;
        EXPECT_TRUE(keep->OKDruh('L', point.get())); // no list for lines
    }
    // A value that is not a whole number gives the Exclude flag.
    EXPECT_FALSE(byName->OKDruh('B', point.get()));
    // The point and its value stay the same; only the flag changes, and the verdict turns with it.
    byName->SetExclude(true);
    EXPECT_TRUE(byName->OKDruh('B', point.get()));
}

DUNEL_READER_TEST(TDunelBlokReader, FiltersOnTheKindOfEachLayer)
{
    block.AddPoint({100, 200}, 2);
    block.AddPoint({110, 200}, 3);
    block.Write(Dir());
    {
        auto reader = Reader();
        // A leading minus drops the listed kinds, so of kinds 2 and 3 only 3 remains.
        reader->SetFiltrDruhu(CreateFiltrDruhu("PNT", {"-DRUH=2"}));
        TPointCollection* points = Keep(reader->ReadPoints());
        ASSERT_EQ(points->ElementsCount(), 1);
        EXPECT_EQ(PointAt(points, 0)->GetDruh(), 3);
    }
}

// --- "@" settings ---

DUNEL_READER_TEST(TDunelBlokReader, AtSettingsSetPublishedValuesOnlyAndReportRefusedOnes)
{
    auto reader = Reader();
    // DRUH=9 has no "@" and is neither applied nor reported. The name ends at the first equals
    // sign, so the condition keeps its own: "DRUH = 2".
    reader->SetProps({"@MinSize=2.5", "@ReadAreaAsBoundary=TRUE", "@Condition=DRUH = 2", "@Barva=4", "DRUH=9",
                      "@Register=1", "@NoSuchThing=1"});
    EXPECT_DOUBLE_EQ(reader->GetMinSize(), 2.5);
    EXPECT_TRUE(reader->GetReadAreaAsBoundary());
    EXPECT_EQ(reader->GetCondition(), "DRUH = 2");
    // An assertion rather than an expectation, because the next line dereferences the override.
    ASSERT_TRUE(reader->BarvaOverride());
    EXPECT_EQ(*reader->BarvaOverride(), 4);
    // The global loading state must not stay switched on once the settings are applied.
    EXPECT_FALSE(kernel::IsLoadingModel());
    // Register is refused just like an unknown name, although the reader has a register: it cannot
    // be set from a layer's settings.
    EXPECT_EQ(Protocol(), (std::vector<std::string>{"Nastavení vrstvy @Register=1 nelze použít",
                                                    "Nastavení vrstvy @NoSuchThing=1 nelze použít"}));
}

DUNEL_READER_TEST(TDunelBlokReader, AtBarvaColoursNewPointsAndLeavesRegisteredPointsAlone)
{
    block.AddPoint({100, 200}, 1, 7);
    block.Write(Dir());
    auto first = Reader();
    TPointCollection* points = Keep(first->ReadPoints());
    ASSERT_EQ(points->ElementsCount(), 1);
    auto second = Reader();
    second->SetProps({"@Barva=3"});
    TPointCollection* again = Keep(second->ReadPoints());
    ASSERT_EQ(again->ElementsCount(), 1);
    // The override is used when a point is created. This one was already registered with colour 7
    // by the first reader, so it keeps it.
    EXPECT_EQ(PointAt(again, 0)->GetBarva(), 7);
    // With the register emptied, the third reader has to create the point anew, and the override
    // now takes effect.
    second->GetRegister()->FreeAll();
    auto third = Reader();
    third->SetProps({"@Barva=3"});
    EXPECT_EQ(PointAt(Keep(third->ReadPoints()), 0)->GetBarva(), 3);
}

// --- Conditions ---

DUNEL_READER_TEST(TDunelBlokReader, ABrokenConditionShowsOneMessageAndYieldsNoElements)
{
    // Several points are needed to show that the message comes once for the read and not once for
    // each element.
    for (int i = 0; i < 5; ++i)
        block.AddPoint({100.0 + i, 200});
    block.Write(Dir());
    auto reader = Reader();
    reader->SetCondition("DRUH = = (");
    TPointCollection* points = Keep(reader->ReadPoints());
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->ElementsCount(), 0);
    EXPECT_EQ(reader->GetError(), 1) << "no element read is no empty layer";
    ASSERT_EQ(Notifier().Texts().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    // The rest of the text is left open, apart from the quoted condition.
    EXPECT_EQ(Notifier().Texts()[0].rfind("Podmínku výběru nelze přeložit: ", 0), 0u) << Notifier().Texts()[0];
    EXPECT_NE(Notifier().Texts()[0].find("\"DRUH = = (\""), std::string::npos) << Notifier().Texts()[0];
    // Read again under the same condition: nothing again, and still an error, though the box was said once.
    EXPECT_EQ(Keep(reader->ReadPoints())->ElementsCount(), 0);
    EXPECT_EQ(reader->GetError(), 1);
    EXPECT_EQ(Notifier().Texts().size(), 1u);
}

DUNEL_READER_TEST(TDunelBlokReader, AConditionKeepsTheElementsItHoldsFor)
{
    block.AddPoint({100, 200}, 2);
    block.AddPoint({110, 200}, 3);
    block.AddText({100, 200}, "a", 2);
    block.AddText({100, 200}, "b", 3);
    block.Write(Dir());
    auto reader = Reader();
    // One condition serves every layer this reader reads: it picks the second point and then,
    // without being set again, the second text.
    reader->SetCondition("DRUH = 3");
    TPointCollection* points = Keep(reader->ReadPoints());
    ASSERT_EQ(points->ElementsCount(), 1);
    EXPECT_EQ(PointAt(points, 0)->GetDruh(), 3);
    TTextCollection* texts = Keep(reader->ReadTexts());
    ASSERT_EQ(texts->ElementsCount(), 1);
    EXPECT_EQ(static_cast<TDunelTextElement*>(texts->Get(0))->GetText(), "b");
    EXPECT_TRUE(Notifier().Texts().empty());
}

// --- Attribute tables ---

DUNEL_READER_TEST(TDunelBlokReader, ANumberCellThatHoldsNoNumberIsSaidAndTheLayerIsNotWhole)
{
    // The returned numbers go into the CISLO column below, which is what ties a table row to its
    // point.
    const std::int32_t first = block.AddPoint({100, 200}, 2);
    const std::int32_t second = block.AddPoint({110, 200}, 2);
    struct Case
    {
        const char* name;
        const char* field;
        const char* text;
        bool said;
    };
    // Blanks and the stars of a value that did not fit are blank cells; other text in a number column (the
    // object's own number CISLO too) is a value the objects cannot hold.
    const Case cases[] = {
        {"letters", "OBJEM", "abc", true},
        {"object_number", "CISLO", "x1", true},
        {"blank", "OBJEM", "", false},
        {"overflow", "OBJEM", "******", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A folder for each case gives it its own block, so neither table nor registered objects
        // carry over from the case before.
        const std::string folder = Dir() + "/" + c.name;
        std::filesystem::create_directory(folder);
        block.Write(folder);
        // The letter and the kind must match the points written above: B and 2 give B0002.DBF.
        const std::string tablePath = GetDBFNameForDunelObject(folder, 'B', 2);
        {
            // The inner scope ends the table's life before its file is changed from outside below.
            platform::db::Table table;
            table.SetTableName(tablePath);
            table.SetTableType(platform::db::TableType::ttDBase);
            // OBJEM is six characters wide, so the six stars of the overflow case fill the whole
            // cell.
            table.CreateTable({{"CISLO", platform::db::FieldType::ftInteger, 8},
                               {"OBJEM", platform::db::FieldType::ftFloat, 6, 1}});
            table.Open();
            for (const std::int32_t number : {first, second})
            {
                table.Append();
                table.FieldByName("CISLO").SetAsInteger(number);
                table.FieldByName("OBJEM").SetAsFloat(2.5);
                table.Post();
            }
        }
        // Row 2 belongs to the second point. The text is put straight into the file, past the
        // typed setters used above.
        testsupport::OverwriteDbfCell(tablePath, 2, c.field, c.text);
        // Drops the boxes of earlier cases, since the boxes are counted below.
        Notifier().Clear();

        auto reader = kernel::MakeElement<TDunelBlokReader>(folder);
        TPointCollection* points = Keep(reader->ReadPoints());
        ASSERT_EQ(points->ElementsCount(), 2) << "the objects come in all the same";
        const std::vector<std::string> boxes = Notifier().Texts();
        if (!c.said)
        {
            EXPECT_EQ(reader->GetError(), 0);
            // The message after the check is evaluated only on failure, when there is a box, so
            // front() is not called on an empty vector.
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            EXPECT_EQ(PointAt(points, 1)->GetPropertyStringByName("OBJEM"), "");
            continue;
        }
        EXPECT_EQ(reader->GetError(), 1) << "a layer that lost a value is not the block's whole";
        ASSERT_EQ(boxes.size(), 1u) << "one box for the table";
        EXPECT_NE(boxes.front().find(tablePath), std::string::npos) << boxes.front();
        EXPECT_NE(boxes.front().find("na řádku 2 není v číselné položce " + std::string(c.field) + " číslo: \"" +
                                     c.text + "\""),
                  std::string::npos)
            << boxes.front();
        const std::vector<std::string> protocol = Protocol();
        EXPECT_TRUE(std::any_of(protocol.begin(), protocol.end(), [&](const std::string& line) {
            return line.find(c.field) != std::string::npos && line.find(c.text) != std::string::npos;
        }));
        // In the CISLO case the damaged cell is the object number, so nothing is asked about OBJEM
        // there.
        if (std::string(c.field) == "OBJEM")
        {
            EXPECT_EQ(PointAt(points, 1)->GetPropertyStringByName("OBJEM"), "") << "the cell stays blank";
        }
    }
}

// --- Block info ---

DUNEL_READER_TEST(TDunelBlokInfoReader, SystemCodePageAndRectangleOfInfoTxt)
{
    // The keys are written in different cases and the system's value has blanks around it; both
    // must be accepted.
    block.SetInfo("souradnysystem= gauss-kruger \r\nCODEPAGE=852\r\nOPSANYOBDELNIKBLOKU=600000 1100000 610000 "
                  "1110000\r\n");
    block.Write(Dir());
    auto info = kernel::MakeElement<TDunelBlokInfoReader>(Dir());
    EXPECT_EQ(info->GetWCS()->GetID(), 2);
    EXPECT_EQ(info->GetCodePage(), TCodePage::cp852);
    // Negating the coordinates swaps the ends: x from 600000 to 610000 becomes -610000 to -600000,
    // so the larger stored value gives MinX and the smaller stored y gives MaxY.
    const TDoubleRect rect = GetBlokRect(Dir());
    EXPECT_EQ(rect.MinX, -610000);
    EXPECT_EQ(rect.MaxY, -1100000);
    auto inside = kernel::MakeElement<TRectEntity>();
    inside->SetByDoubleRect({-605000, -1105000, -604000, -1104000});
    auto outside = kernel::MakeElement<TRectEntity>();
    outside->SetByDoubleRect({0, 0, 10, 10});
    auto touching = kernel::MakeElement<TRectEntity>();
    // Shares only the corner (-600000, -1100000) with the block, and that counts as inside.
    touching->SetByDoubleRect({-600000, -1100000, -500000, -1000000});
    EXPECT_TRUE(BlokInRect(Dir(), *inside));
    EXPECT_FALSE(BlokInRect(Dir(), *outside));
    EXPECT_TRUE(BlokInRect(Dir(), *touching));
}

DUNEL_READER_TEST(TDunelBlokInfoReader, WithoutInfoTxtTheBlockIsSJtskWithoutRectangle)
{
    auto info = kernel::MakeElement<TDunelBlokInfoReader>(Dir());
    EXPECT_EQ(info->GetWCS()->GetID(), 1);
    EXPECT_EQ(info->GetCodePage(), TCodePage::cpNone);
    auto anywhere = kernel::MakeElement<TRectEntity>();
    anywhere->SetByDoubleRect({0, 0, 10, 10});
    // Without a known rectangle a block cannot be ruled out, so it passes even for this rectangle,
    // which the block with a rectangle failed in the test before.
    EXPECT_TRUE(BlokInRect(Dir(), *anywhere));
    auto reader = Reader();
    EXPECT_EQ(reader->GetWCS()->GetID(), 1);
}

// --- Whole block ---

DUNEL_READER_TEST(TDunelBlokReader, ReadBlockGivesAreasLinesPointsAndTextsInThisOrder)
{
    // The objects are added in another order than the one expected, so the order of the result
    // comes from ReadBlock and not from the builder.
    block.AddPoint({100, 200});
    block.AddText({100, 200}, "t");
    block.AddLine({{0, 0}, {10, 0}});
    block.Write(Dir());
    auto reader = Reader();
    auto result = kernel::ElementPtr<TRectEntity>(reader->ReadBlock());
    EXPECT_EQ(result->GetName(), "BLOK: " + Dir());
    ASSERT_EQ(result->ElementsCount(), 4);
    EXPECT_TRUE(result->Get(0)->Is<TAreaCollection>());
    // A layer without objects keeps its place as an empty collection; the positions 0 to 3
    // therefore stay fixed.
    EXPECT_EQ(static_cast<TEntity*>(result->Get(0))->ElementsCount(), 0);
    EXPECT_TRUE(result->Get(1)->Is<TPolyLineCollection>());
    EXPECT_EQ(static_cast<TEntity*>(result->Get(1))->ElementsCount(), 1);
    EXPECT_EQ(static_cast<TEntity*>(result->Get(2))->ElementsCount(), 1);
    EXPECT_EQ(static_cast<TEntity*>(result->Get(3))->ElementsCount(), 1);
    // A block without areas is normal and must leave no line in the protocol.
    EXPECT_TRUE(Protocol().empty());
}

DUNEL_READER_TEST(TDunelBlokReader, LowerCaseFileNamesAreFound)
{
    block.AddPoint({100, 200});
    block.Write(Dir());
    // Only the point file is renamed, so the block has names in mixed case. On a file system that
    // tells cases apart, an exact match for TN.PNT would fail.
    std::filesystem::rename(File("TN.PNT"), File("tn.pnt"));
    auto reader = Reader();
    EXPECT_EQ(Keep(reader->ReadPoints())->ElementsCount(), 1);
}

// A FIFO named as a block's coordinate file would hold the open until a writer came: it is no file of the block.
// Should the read wait anyway, a writer comes after some seconds so that the test fails instead of hanging.
DUNEL_READER_TEST(TDunelBlokReader, ACoordinateFileThatIsAFifoIsNotWaitedOn)
{
    block.AddLine({{0, 0}, {10, 0}});
    block.Write(Dir());
    std::filesystem::remove(File("TN.CRD"));
    ASSERT_EQ(::mkfifo(File("TN.CRD").c_str(), 0600), 0);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool unblocked = false;
    std::thread writer([&] {
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping as well, so a read that finishes before this
        // thread gets here is not missed. The wait gives false only when the time runs out with
        // done still unset.
        if (finished.wait_for(lock, std::chrono::seconds(120), [&] { return done; }))
            return;
        unblocked = true;
        // The open below can block, so the lock is released first; otherwise the main thread could
        // not set done. Opening the write end lets a waiting reader go on, and closing it gives
        // that reader the end of the file.
        lock.unlock();
        ::close(::open(File("TN.CRD").c_str(), O_WRONLY));
    });
    {
        auto reader = Reader();
        TPolyLineCollection* lines = Keep(reader->ReadLines());
        // The missing coordinates do not make the layer fail: a collection is still returned.
        EXPECT_NE(lines, nullptr);
    }
    {
        // The flag is changed under the mutex so that the change cannot fall between the writer's
        // test of the predicate and its sleep, where the notification would be lost.
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    // The writer uses the locals of this test by reference and may set unblocked, so it must have
    // ended before that is read and before the test returns.
    writer.join();
    EXPECT_FALSE(unblocked) << "the read waited on the FIFO";
}

DUNEL_READER_TEST(TDunelBlokReader, NewObjectEventSeesEachNewElement)
{
    block.AddPoint({100, 200});
    block.AddPoint({101, 200});
    block.Write(Dir());
    auto reader = Reader();
    std::vector<std::int32_t> seen;
    // The callback holds seen by reference, so the vector must outlive the reads. The cast relies
    // on the reader passing Dunel elements.
    reader->SetOnNewObject(
        [&](TElement* element) { seen.push_back(static_cast<TDunelElement*>(element)->GetCislo()); });
    Keep(reader->ReadPoints());
    // One call for each point, in the order of the records.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2}));
}

DUNEL_READER_TEST(TDunelBlokReader, WithoutARasterPackageNoRasterIsRead)
{
    block.AddPoint({1, 1});
    block.Write(Dir());
    // An existing file that is no raster and a missing file give the same null, and neither shows
    // a box.
    EXPECT_EQ(ReadDunelRaster(File("TN.PNT")), nullptr);
    EXPECT_EQ(ReadDunelRaster(File("missing.tif")), nullptr);
    EXPECT_TRUE(Notifier().Texts().empty());
}
