#include "kernel/OwnerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using kernel::OwnerList;

namespace {

/// Distinct owner addresses; the record only compares and hands them back, it never reaches through them.
TEntity* Owner(int i)
{
    alignas(16) static char storage[16][16];
    return reinterpret_cast<TEntity*>(storage[i]);
}

std::vector<TEntity*> ItemsOf(const OwnerList& list)
{
    const auto items = list.Items();
    return {items.begin(), items.end()};
}

void ExpectHolds(const OwnerList& list, const std::vector<TEntity*>& expected)
{
    ASSERT_EQ(ItemsOf(list), expected);
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    for (int i = -1; i <= static_cast<int>(expected.size()); ++i)
    {
        const bool inside = i >= 0 && i < static_cast<int>(expected.size());
        ASSERT_EQ(list.Get(i), inside ? expected[static_cast<std::size_t>(i)] : nullptr) << "index " << i;
    }
}

} // namespace

// The record keeps its first owners in place and moves to memory of its own past them: every operation answers the
// same on both sides of that change and across it, duplicates and null owners included.
TEST(OwnerList, AnswersAsAPlainListAcrossTheInlineLimit)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round)
    {
        OwnerList list;
        std::vector<TEntity*> model;
        for (int step = 0; step < 24; ++step)
        {
            // A null owner and repeats of the same few owners appear on purpose.
            const int pick = static_cast<int>(rng() % 7);
            TEntity* owner = pick == 6 ? nullptr : Owner(pick);
            const int size = static_cast<int>(model.size());
            switch (rng() % 5)
            {
            case 0:
            case 1:
                list.Add(owner);
                model.push_back(owner);
                break;
            case 2:
            {
                const int index = static_cast<int>(rng() % static_cast<unsigned>(size + 2)) - 1;
                list.Put(index, owner);
                if (index <= 0 || index >= size)
                    model.push_back(owner);
                else
                    model.insert(model.begin() + index, owner);
                break;
            }
            default:
            {
                list.Remove(owner);
                if (auto found = std::find(model.begin(), model.end(), owner); found != model.end())
                    model.erase(found);
                break;
            }
            }
            ASSERT_NO_FATAL_FAILURE(ExpectHolds(list, model)) << "round " << round << " step " << step;
            ASSERT_EQ(list.Contains(owner), std::find(model.begin(), model.end(), owner) != model.end());
        }
    }
}

TEST(OwnerList, TakeAllLeavesAnEmptyRecordThatStillWorks)
{
    for (int owners : {0, 1, 3, 4, 9})
    {
        OwnerList list;
        std::vector<TEntity*> expected;
        for (int i = 0; i < owners; ++i)
        {
            list.Add(Owner(i));
            expected.push_back(Owner(i));
        }
        OwnerList taken = list.TakeAll();
        EXPECT_EQ(ItemsOf(taken), expected) << owners << " owners";
        ExpectHolds(list, {});
        list.Put(0, Owner(10));
        list.Put(1, Owner(11));
        ExpectHolds(list, {Owner(10), Owner(11)});

        OwnerList moved = std::move(list);
        ExpectHolds(moved, {Owner(10), Owner(11)});
        moved = std::move(taken);
        ExpectHolds(moved, expected);
    }
}

// Removing down to nothing from a long record, first owner first or last first, leaves an empty record.
TEST(OwnerList, EmptiesFromEitherEnd)
{
    for (bool fromFront : {true, false})
    {
        OwnerList list;
        std::vector<TEntity*> model;
        for (int i = 0; i < 8; ++i)
        {
            list.Add(Owner(i));
            model.push_back(Owner(i));
        }
        while (!model.empty())
        {
            TEntity* owner = fromFront ? model.front() : model.back();
            list.Remove(owner);
            model.erase(std::find(model.begin(), model.end(), owner));
            ExpectHolds(list, model);
        }
        list.Remove(Owner(0));
        ExpectHolds(list, {});
    }
}
