/*
 * Checks how Dunel elements are filed in a block by letter and number, how a block is found by
 * name through the global World, how the DBF names of kinds are formed and how a slot gets its
 * name. RegisterObject takes an element to the register of its letter and there to the slot of its
 * number, and GetObject reads the first element of that slot back. The tests build their own
 * blocks and slots; only the lookup test needs a World, which it sets and frees again.
 */
#include "dunel/TDunelBlockRegister.h"
#include "dunel/DunelPackage.h"
#include "dunel/TDunelElement.h"
#include "kernel/TWorld.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// The line comes back without an owner: the caller must either register it or hold it in an
// ElementPtr. The rectangle is recalculated once both points are in, before the line takes the
// geometry.
TDunelLineElement* NewLine(std::int32_t cislo, std::int32_t druh)
{
    auto* line = NewElement<TDunelLineElement>();
    auto* chain = NewElement<TPolyLineElement>();
    chain->AddXY(0, 0);
    chain->AddXY(1, 1);
    chain->RecalculateRect();
    line->SetGeometry(chain);
    line->SetCislo(cislo);
    line->SetDruh(druh);
    return line;
}

} // namespace

TEST(TDunelBlockRegister, OneDunelObjectRegisterPerLetter)
{
    auto block = MakeElement<TDunelBlockRegister>();
    TDunelObjectRegister* lines = block->GetObjectRegister('L');
    EXPECT_EQ(block->GetObjectRegister('L'), lines);
    EXPECT_EQ(block->GetObjectRegister('l'), lines);
    EXPECT_NE(block->GetObjectRegister('P'), lines);
    EXPECT_EQ(lines->GetName(), "L");
    // Registers are made on first request: asking for L three times and P once leaves two.
    EXPECT_EQ(block->ElementsCount(), 2);
}

TEST(TDunelBlockRegister, SlotsRunFromOneToTheLimit)
{
    auto block = MakeElement<TDunelBlockRegister>();
    // Numbers outside 1..500000 are not registered; the test frees what the register did not take.
    for (std::int32_t cislo : {0, 500001, -4})
    {
        SCOPED_TRACE(cislo);
        auto line = kernel::ElementPtr<TDunelLineElement>(NewLine(cislo, 1));
        block->RegisterObject(line.get());
        EXPECT_EQ(block->GetObjectRegister('L')->ElementsCount(), 0);
        // A null register shows that the line was refused, so the ElementPtr is still its one
        // owner.
        EXPECT_EQ(line->GetObjectRegister(), nullptr);
    }
    TDunelLineElement* last = NewLine(500000, 1);
    block->RegisterObject(last);
    TObjectRegister* lines = block->GetObjectRegister('L');
    // The count follows the highest slot, not the number of objects: one line at 500000 gives
    // slots 0 to 500000.
    EXPECT_EQ(lines->ElementsCount(), 500001);
    EXPECT_EQ(block->GetObject('L', 500000), last);
    // Slot 1 holds an owner but no object, so GetObject gives null while Get(1) gives the owner.
    EXPECT_EQ(block->GetObject('L', 1), nullptr);
    EXPECT_TRUE(lines->Get(1)->Is<TDunelObjectOwner>());
    EXPECT_EQ(last->GetOrigNo(), 500000);
}

TEST(TDunelBlockRegister, FoundInTheWorldsObjectModelWithoutRegardToCase)
{
    Dunel_Initialize();
    EXPECT_EQ(dunel::FindBlockRegister("/data/B1"), nullptr); // no world
    // Stops the test before it would overwrite a World that something else had left set.
    ASSERT_EQ(World, nullptr);
    World = NewElement<TWorld>();
    TBlockRegister* block = dunel::FindBlockRegister("/data/B1");
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->Is<TDunelBlockRegister>());
    EXPECT_EQ(block->GetName(), "/data/B1");
    EXPECT_EQ(dunel::FindBlockRegister("/DATA/b1"), block);
    EXPECT_NE(dunel::FindBlockRegister("/data/B2"), block);
    EXPECT_EQ(dunel::FindBlockRegister(""), nullptr);
    auto* attributeRegister = World->GetObjectModel()->FindElementClass<TRegister>();
    ASSERT_NE(attributeRegister, nullptr);
    // Only B1 and B2 were added; the lookup in other case found the existing entry.
    EXPECT_EQ(attributeRegister->ElementsCount(), 2);

    // A line read twice from the same block is one object.
    TDunelLineElement* line = NewLine(15, 3);
    block->RegisterObject(line);
    EXPECT_EQ(dunel::FindBlockRegister("/data/B1")->GetObject('L', 15), line);
    // Free also clears the global, which the no-world check at the start of this test relies on
    // when it is run again.
    kernel::Free(World);
    EXPECT_EQ(World, nullptr);
}

TEST(TDunelBlockRegister, DBFNameForDunelObject)
{
    struct Row
    {
        const char* name;
        const char* directory;
        char letter;
        std::int16_t kind;
        const char* file;
    };
    // The kind is padded to four digits, with a minus sign in front of them: -3 gives L-0003,
    // while 12345 keeps its five digits. The separator is added even after a directory that ends
    // in one.
    const Row rows[] = {
        {"areas_of_kind_7", "/data/B1", 'P', 7, "/data/B1/P0007.DBF"},
        {"negative_kind", "/data/B1", 'L', -3, "/data/B1/L-0003.DBF"},
        {"five_digits", "/data/B1", 'L', 12345, "/data/B1/L12345.DBF"},
        {"trailing_separator", "/data/B1/", 'B', 0, "/data/B1//B0000.DBF"},
        {"relative", "B1", 'T', 32767, "B1/T32767.DBF"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetDBFNameForDunelObject(row.directory, row.letter, row.kind), row.file);
    }
}

TEST(TDunelObjectOwner, SlotIsNamedByItsFirstDunelElement)
{
    auto block = MakeElement<TDunelBlockRegister>();
    TDunelLineElement* first = NewLine(15, 3);
    block->RegisterObject(first);
    TObjectOwner* slot = block->GetObjectRegister('L')->GetSlot(15);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetName(), "L15:3");

    TDunelLineElement* second = NewLine(15, 8);
    block->RegisterObject(second);
    EXPECT_EQ(slot->ElementsCount(), 2);
    EXPECT_EQ(slot->GetName(), "L15:3");
    // Two lines with number 15 share the slot; the lookup and the slot name both stay with the
    // first.
    EXPECT_EQ(block->GetObject('L', 15), first);
}

TEST(TDunelObjectOwner, OtherElementsLeaveTheSlotUnnamed)
{
    auto slot = MakeElement<TDunelObjectOwner>();
    auto* geometry = NewElement<TPointElement>();
    slot->AddElement(geometry);
    EXPECT_FALSE(slot->StoreName());
    auto* area = NewElement<TDunelAreaElement>();
    area->SetCislo(2);
    area->SetDruh(-1);
    slot->AddElement(area);
    // Unlike in the DBF name, number and kind are not padded here.
    EXPECT_EQ(slot->GetName(), "P2:-1");
}
