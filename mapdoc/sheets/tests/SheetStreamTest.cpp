/*
 * Saves sheet structures to temporary files, reads them back and checks that nothing is lost. One
 * model, an index with detail down to 1:2 000 beside a user space, goes through both stream
 * formats and is judged by the same checks. A further test pins the trailing bytes that sheets
 * write, and the last two send a sheet layout and a sheet system through the object model stream.
 * Both packages are initialised before a stream is saved or loaded, and loaded objects are held in
 * an ElementPtr while they are examined.
 */
#include "mapdoc/sheets/SheetsPackage.h"
#include "mapdoc/sheets/TMapSK.h"
#include "mapdoc/sheets/TMapsZM.h"
#include "mapdoc/sheets/TSMO.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TLoader.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "platform/ComponentStream.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>

using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// An index with Rokycany, its 1:10 000 sheets and quarters, the 1:5 000 sheets of one 1:10 000 sheet and the
/// 1:2 000 sheets of one of those, plus a user map space.
ElementPtr<TEntity> Model()
{
    auto model = MakeElement<TEntity>();
    auto* index = NewElement<TSMO>();
    index->SetName("Klad SMO");
    index->AddSMO50ByLine(29, 52, "ROKY", "Rokycany");
    TSMO_50* sheet = index->FindSMO50ByZkratka("ROKY");
    // The calls go from the large sheets down, because each Find below needs the level made before
    // it. Only one sheet is detailed at each step.
    sheet->CreateDetail();
    sheet->FindSMO10(2, 4)->CreateDetail();
    sheet->FindSMO5(3, 4)->CreateDetail();
    // A flag set on a single sheet shows that the state of a nested object is stored too.
    sheet->FindSMO5(3, 4)->SetSelected(true);
    // The quarter collects the 1:5 000 sheets that exist at this moment, so the call must follow
    // their creation. Sheet 3-4 then has two parents, its 1:10 000 sheet and the quarter, which
    // the streams have to keep as one object.
    sheet->FindSMO25(3, 4)->CollectSMO5();
    // The index goes in first and the user space second; ExpectModel reads them at positions 0 and
    // 1.
    model->AddElement(index);
    auto* user = NewElement<TUserMapSpace>();
    user->SetName("Vlastní");
    user->SetByDoubleRect({-740000, -1050000, -737500, -1049000});
    user->SetScale(5000);
    // Six characters go in, but only "ABCD" is kept, and that is what must come back.
    user->SetZkratka("ABCDEF");
    model->AddElement(user);
    return model;
}

// The function returns void because the ASSERT macros leave it with a plain return. They end these
// checks only, not the calling test.
void ExpectModel(TEntity& model)
{
    ASSERT_EQ(model.ElementsCount(), 2);
    auto* index = dynamic_cast<TSMO*>(model.Get(0));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->GetName(), "Klad SMO");
    // A point inside sheet 3-4, the only 1:5 000 sheet of the model with 1:2 000 detail.
    const double x = -734000, y = -1049500;
    EXPECT_EQ(index->SMO5NameAt(x, y), "ROKY 3-4");
    ASSERT_NE(index->SMO5At(x, y), nullptr);
    TSMO_5* five = index->SMO5At(x, y);
    EXPECT_EQ(five->GetName(), "ROKY 3-4");
    EXPECT_EQ(five->GetCol(), 3);
    EXPECT_EQ(five->GetRow(), 4);
    EXPECT_TRUE(five->GetSelected());
    ASSERT_NE(five->FindSMO2(1, 1), nullptr);
    EXPECT_EQ(five->FindSMO2(1, 1)->GetFullName(), "Rokycany  3-4 / 3");
    TSMO_25* quarter = index->SMO25At(x, y);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->GetName(), "ROKY25-2");
    EXPECT_EQ(quarter->GetCol(), 0);
    EXPECT_GE(quarter->IndexOf(five), 0); // still collected, and still filed under its 1:10 000 sheet
    // Compares pointers: both parents must lead to one and the same sheet, and two equal copies
    // would fail.
    EXPECT_EQ(index->SMO10At(x, y)->FindSMO5(3, 4), five);
    auto* user = dynamic_cast<TUserMapSpace*>(model.Get(1));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetScale(), 5000.0);
    EXPECT_EQ(user->GetZkratka(), "ABCD");
    // The page width is derived from the extent and the scale: 2 500 m / 5 000 = 0.5 m.
    EXPECT_DOUBLE_EQ(user->GetPageWidth(), 0.5);
}

} // namespace

TEST(TSMO, AnIndexWithDetailAndAUserSpaceComeBackFromAComponentStream)
{
    MapSheets_Initialize();
    Persistence_Initialize();
    testsupport::TempFolder folder;
    // The model is kept to the end of the test, since the saver is handed only a bare pointer to
    // it.
    auto model = Model();
    auto saver = MakeElement<TSaver>();
    saver->SetInput(model.get());
    saver->SetName(folder / "listy.mev");
    saver->DoIt();
    auto loader = MakeElement<TLoader>();
    loader->SetName(folder / "listy.mev");
    loader->DoIt();
    ElementPtr<TElement> loaded(loader->GetOutput());
    auto* entity = dynamic_cast<TEntity*>(loaded.get());
    ASSERT_NE(entity, nullptr);
    ExpectModel(*entity);
}

TEST(TSMO, AnIndexWithDetailAndAUserSpaceComeBackFromAnObjectModelStream)
{
    MapSheets_Initialize();
    Persistence_Initialize();
    testsupport::ScopedRecordingMainTool recorder;
    testsupport::TempFolder folder;
    auto model = Model();
    // TSave and TLoad are the object model pair and take the path through SetFileName; the
    // component stream test uses TSaver and TLoader with SetName.
    auto saver = MakeElement<TSave>();
    saver->SetInput(model.get());
    saver->SetFileName(folder / "listy.mev");
    saver->DoIt();
    auto loader = MakeElement<TLoad>();
    loader->SetFileName(folder / "listy.mev");
    loader->DoIt();
    ElementPtr<TElement> loaded(loader->GetOutput());
    auto* entity = dynamic_cast<TEntity*>(loaded.get());
    ASSERT_NE(entity, nullptr);
    ExpectModel(*entity);
}

TEST(TSMO_5, SheetsFromTheFiveThousandOnWriteColumnAndRowTwice)
{
    // Saves a sheet into a string and returns its last bytes. The sheet must write at least that
    // many; with fewer the subtraction wraps round and substr throws.
    const auto tail = [](TSMO_2& sheet, std::size_t bytes) {
        std::string out;
        platform::ComponentWriter writer(out);
        sheet.Save(writer);
        return out.substr(out.size() - bytes);
    };
    // The expected column and row, low byte first: 0x01020304 is written as 04 03 02 01. All eight
    // bytes differ, so a swapped order or a wrong size would show.
    const std::string pair("\x04\x03\x02\x01\x08\x07\x06\x05", 8);
    auto ten = MakeElement<TSMO_10>();
    ten->SetCol(0x01020304);
    ten->SetRow(0x05060708);
    EXPECT_EQ(tail(*ten, 16), pair + pair);
    auto two = MakeElement<TSMO_2>();
    two->SetCol(0x01020304);
    two->SetRow(0x05060708);
    const std::string twoTail = tail(*two, 16);
    // At 1:2 000 the pair ends the stream once: the last eight bytes are the pair and the eight
    // before them are not. A reader has to follow this difference, or it loses its place in the
    // stream.
    EXPECT_EQ(twoTail.substr(8), pair);
    EXPECT_NE(twoTail.substr(0, 8), pair);
}

TEST(TMaps_SK, ALayoutComesBackFromAnObjectModelStream)
{
    MapSheets_Initialize();
    Persistence_Initialize();
    testsupport::ScopedRecordingMainTool recorder;
    testsupport::TempFolder folder;
    auto layout = MakeElement<TMaps_SK>();
    // The code is set on the layout alone; the sheets added afterwards must report it as well,
    // even after loading.
    layout->SetKladCode(1);
    for (int row : {11, 12})
    {
        auto* sheet = NewElement<TMap_SK>();
        sheet->SetName("ZS-III-" + std::to_string(row));
        // Row 12 reaches from −12 000 down to −13 000. The corners go clockwise from the
        // north-west, so corner 1 holds the top and corner 3 the east edge at −2 000.
        const double top = -1000.0 * row;
        sheet->SetCorner(1, {-3000, top});
        sheet->SetCorner(2, {-2000, top});
        sheet->SetCorner(3, {-2000, top - 1000});
        sheet->SetCorner(4, {-3000, top - 1000});
        layout->SetNextMap(sheet);
    }
    layout->SetUpdateAll(true);
    auto saver = MakeElement<TSave>();
    saver->SetInput(layout.get());
    saver->SetFileName(folder / "klad.mev");
    saver->DoIt();
    auto loader = MakeElement<TLoad>();
    loader->SetFileName(folder / "klad.mev");
    loader->DoIt();
    ElementPtr<TElement> loaded(loader->GetOutput());
    auto* read = dynamic_cast<TMaps_SK*>(loaded.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetKladCode(), 1);
    TMap_SK* sheet = read->FindByName("ZS-III-12");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetKladCode(), 1);
    EXPECT_EQ(sheet->GetY1(), -12000.0);
    EXPECT_EQ(sheet->GetX3(), -2000.0);
    // (−2 500, −12 500) is the middle of row 12, well away from the edge shared with row 11.
    EXPECT_EQ(read->FindAtPoint(-2500, -12500)->GetName(), "ZS-III-12");
    EXPECT_EQ(read->FindMapForXY_SK(-20000, 160000), sheet);
}

TEST(TZMSpace, ComesBackFromAnObjectModelStreamWithOneSheetSystem)
{
    MapSheets_Initialize();
    Persistence_Initialize();
    testsupport::ScopedRecordingMainTool recorder;
    testsupport::TempFolder folder;
    auto space = MakeElement<TZMSpace>();
    space->SetScale(25000);
    // The space has a sheet system without the test adding one.
    space->GetMapsZM()->SetMap200(12);
    auto saver = MakeElement<TSave>();
    saver->SetInput(space.get());
    saver->SetFileName(folder / "zm.mev");
    saver->DoIt();
    auto loader = MakeElement<TLoad>();
    loader->SetFileName(folder / "zm.mev");
    loader->DoIt();
    ElementPtr<TElement> loaded(loader->GetOutput());
    auto* read = dynamic_cast<TZMSpace*>(loaded.get());
    ASSERT_NE(read, nullptr);
    // The loaded system must take the place of the one a new space has, so one child is left and
    // not two.
    EXPECT_EQ(read->ElementsCount(), 1);
    EXPECT_EQ(read->GetScale(), 25000.0);
    EXPECT_EQ(read->GetMapsZM()->GetMap200(), 12);
}
