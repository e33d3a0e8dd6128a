/*
 * Checks a list element that keeps 32-bit integers as child elements: where new values land under
 * the Sorted and Duplicates switches, how indexed access behaves, and how a comma-separated string
 * fills the list. Each test builds a fresh list, sets the switches before adding values and
 * compares the stored order.
 */
#include "kernel/TIntegerListElement.h"
#include "kernel/TTypeElement.h"

#include <gtest/gtest.h>

#include <vector>

using kernel::MakeElement;

namespace {

std::vector<std::int32_t> Values(const TIntegerListElement& list)
{
    std::vector<std::int32_t> values;
    for (int i = 0; i < list.ElementsCount(); ++i)
        values.push_back(list.GetInteger(i));
    return values;
}

} // namespace

TEST(TIntegerListElement, AddIntegerKeepsOrderAsSwitched)
{
    struct Row
    {
        const char* name;
        bool sorted;
        bool duplicates;
        std::vector<std::int32_t> expected;
    };
    // The input is 5, 3, 5, 4 in each row. With Sorted alone the second 5 is dropped, giving 3, 4,
    // 5.
    const Row rows[] = {
        {"unsorted_appends", false, false, {5, 3, 5, 4}},
        {"sorted_unique", true, false, {3, 4, 5}},
        {"sorted_with_duplicates", true, true, {3, 4, 5, 5}},
        {"duplicates_alone_do_nothing", false, true, {5, 3, 5, 4}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto list = MakeElement<TIntegerListElement>();
        list->Sorted = row.sorted;
        list->Duplicates = row.duplicates;
        for (std::int32_t value : {5, 3, 5, 4})
            list->AddInteger(value);
        EXPECT_EQ(Values(*list), row.expected);
        for (int i = 0; i < list->ElementsCount(); ++i)
            EXPECT_TRUE(list->Get(i)->Is<TIntegerElement>());
    }
}

TEST(TIntegerListElement, EqualValuesGoAfterTheirEquals)
{
    auto list = MakeElement<TIntegerListElement>();
    list->Sorted = true;
    list->Duplicates = true;
    list->AddInteger(1);
    list->AddInteger(3);
    // The pointer identifies the earlier of the two equal elements. The second 3 goes behind it,
    // and the 2 then pushes it from index 1 to 2.
    auto* firstThree = list->Get(1);
    list->AddInteger(3);
    list->AddInteger(2);
    EXPECT_EQ(Values(*list), (std::vector<std::int32_t>{1, 2, 3, 3}));
    EXPECT_EQ(list->Get(2), firstThree);
}

TEST(TIntegerListElement, IndexAccessNeverResortsAndIgnoresBadIndexes)
{
    auto list = MakeElement<TIntegerListElement>();
    list->Sorted = true;
    for (std::int32_t value : {1, 2, 3})
        list->AddInteger(value);
    // Overwriting leaves a sorted list out of order, and ValueExists must still find the 9
    // standing before the 2.
    list->PutInteger(0, 9);
    EXPECT_EQ(Values(*list), (std::vector<std::int32_t>{9, 2, 3}));
    EXPECT_TRUE(list->ValueExists(9));
    EXPECT_FALSE(list->ValueExists(1));
    EXPECT_EQ(list->GetInteger(-1), 0);
    EXPECT_EQ(list->GetInteger(3), 0);
    list->PutInteger(3, 7);
    EXPECT_EQ(list->ElementsCount(), 3);
}

TEST(TIntegerListElement, ValuesStringAddsTheIntegersOfCommaSeparatedPieces)
{
    auto list = MakeElement<TIntegerListElement>();
    // Blanks around a piece are ignored and $10 is read as hexadecimal 16; x, 2.5 and the empty
    // piece add nothing.
    list->SetPropertyStringByName("ValuesString", " 1, x, $10 ,-2,,2.5, 7 ");
    EXPECT_EQ(Values(*list), (std::vector<std::int32_t>{1, 16, -2, 7}));

    auto sorted = MakeElement<TIntegerListElement>();
    sorted->Sorted = true;
    sorted->SetValuesString("4,1,4,2");
    EXPECT_EQ(Values(*sorted), (std::vector<std::int32_t>{1, 2, 4}));
}
