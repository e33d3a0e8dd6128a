/*
 * Checks that a handle table numbers its objects from 1 upwards, finds the object behind a held
 * number and answers null for a released or unknown one. The tests allocate, release and look up
 * in turn: over many numbers, round the end of a small table, and with one handle held at a time.
 * The objects are local ints whose addresses are compared and never read through.
 */
#include "kernel/HandleTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

kernel::HandleTarget Object(int& any)
{
    return {nullptr, &any};
}

} // namespace

TEST(HandleTable, NumbersRunOnAcrossPagesAndReleasedOnesResolveToNothing)
{
    kernel::HandleTable table;
    int objects[3] = {};
    std::vector<std::int32_t> handles;
    for (int i = 0; i < 10000; ++i) // more than two pages of numbers
        handles.push_back(table.Allocate(Object(objects[i % 3])));
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(handles[i], i + 1);
    EXPECT_EQ(table.LiveCount(), 10000u);
    // Handle 5000 was given out at i = 4999, and 4999 % 3 is 1, so it holds objects[1].
    EXPECT_EQ(table.Find(5000)->platformObject, &objects[4999 % 3]);

    // Releasing a whole page of numbers (and one twice) leaves the others and hands none out again.
    for (std::int32_t h = 1; h <= 4500; ++h)
        table.Release(h);
    // A second release, zero and a negative number must change nothing: 10000 - 4500 leaves 5500.
    table.Release(1);
    table.Release(0);
    table.Release(-3);
    EXPECT_EQ(table.LiveCount(), 5500u);
    for (std::int64_t h : {std::int64_t{1}, std::int64_t{4095}, std::int64_t{4500}, std::int64_t{0},
                           std::int64_t{-1}, std::int64_t{20000}, std::int64_t{1} << 40})
        EXPECT_EQ(table.Find(h), nullptr) << h;
    EXPECT_NE(table.Find(4501), nullptr);
    EXPECT_EQ(table.Allocate(Object(objects[0])), 10001);
}

TEST(HandleTable, TheCounterGoesRoundSkippingHeldNumbers)
{
    kernel::HandleTable table(5);
    int a = 0, b = 0;
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(table.Allocate(Object(a)), i);
    table.Release(2);
    table.Release(4);
    // After 5 the search passes 1, still held, and takes 2; the next one passes 3 and takes 4.
    EXPECT_EQ(table.Allocate(Object(b)), 2) << "after the last number the count starts again at 1, past held ones";
    EXPECT_EQ(table.Allocate(Object(b)), 4);
    table.Release(5);
    EXPECT_EQ(table.Allocate(Object(b)), 5);
    EXPECT_EQ(table.Find(6), nullptr) << "beyond the last number";
    EXPECT_EQ(table.Find(4)->platformObject, &b);
    EXPECT_EQ(table.LiveCount(), 5u);
}

TEST(HandleTable, TakingAndGivingBackOneNumberKeepsWorking)
{
    kernel::HandleTable table;
    int a = 0;
    for (std::int32_t expected = 1; expected <= 3 * 4096 + 7; ++expected)
    {
        const std::int32_t h = table.Allocate(Object(a));
        ASSERT_EQ(h, expected);
        table.Release(h);
        ASSERT_EQ(table.Find(h), nullptr);
    }
    EXPECT_EQ(table.LiveCount(), 0u);
}
