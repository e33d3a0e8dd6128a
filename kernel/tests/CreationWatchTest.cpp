#include "ElementProbes.h"

#include "kernel/AddressSet.h"
#include "kernel/CreationWatch.h"
#include "kernel/ElementHandle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// Creates and frees `count` elements, as drawing does with its temporary geometry.
void Churn(int count)
{
    for (int i = 0; i < count; ++i)
        kernel::Free(NewElement<TEntity>());
}

} // namespace

TEST(CreationWatch, KnowsWhatWasCreatedDuringItAndNothingOlder)
{
    auto older = MakeElement<TEntity>();
    const kernel::CreationWatch outer;
    auto* made = NewElement<TEntity>();
    TEntity* inside = nullptr;
    {
        const kernel::CreationWatch inner;
        inside = NewElement<TEntity>();
        EXPECT_TRUE(inner.Contains(inside));
        EXPECT_FALSE(inner.Contains(made));
    }
    EXPECT_TRUE(outer.Contains(made));
    EXPECT_TRUE(outer.Contains(inside)) << "an inner watch passes what still lives outwards";
    EXPECT_FALSE(outer.Contains(older.get()));
    kernel::Free(made);
    kernel::Free(inside);
}

// Generations: an element made under a watch that has ended is not one of a later watch's, nor one made under no
// watch; what an inner watch made and passed outwards leaves the outer count when it goes.
TEST(CreationWatch, ElementsOfAnEndedWatchAreNotALaterOnesAndPassedOnesLeaveTheOuterCount)
{
    TEntity* earlier = nullptr;
    {
        const kernel::CreationWatch first;
        earlier = NewElement<TEntity>();
        EXPECT_TRUE(first.Contains(earlier));
    }
    auto unwatched = MakeElement<TEntity>();
    const kernel::CreationWatch later;
    EXPECT_FALSE(later.Contains(earlier));
    EXPECT_FALSE(later.Contains(unwatched.get()));
    EXPECT_FALSE(later.Contains(nullptr));
    TEntity* passed = nullptr;
    {
        const kernel::CreationWatch inner;
        passed = NewElement<TEntity>();
        kernel::Free(earlier); // made under no live watch: counts nowhere
        EXPECT_EQ(inner.Count(), 1u);
        EXPECT_EQ(later.Count(), 0u);
    }
    EXPECT_EQ(later.Count(), 1u);
    EXPECT_TRUE(later.Contains(passed));
    kernel::Free(passed);
    EXPECT_EQ(later.Count(), 0u);
}

// A watch that lives as long as a session (a start script) while hundreds of thousands of elements come and go
// holds what still lives, not every element ever made; what lives stays known.
TEST(CreationWatch, ALongWatchForgetsFreedElementsAndKeepsTheLiveOnes)
{
    const kernel::CreationWatch outer;
    std::vector<TEntity*> kept;
    for (int round = 0; round < 50; ++round)
    {
        {
            const kernel::CreationWatch script; // each nested script run, as a task's script run from the start script
            Churn(4000);
            kept.push_back(NewElement<TEntity>());
        }
        Churn(4000);
    }
    EXPECT_EQ(outer.Count(), kept.size()) << "400,000 elements came and went";
    for (TEntity* element : kept)
        EXPECT_TRUE(outer.Contains(element));
    for (TEntity* element : kept)
        kernel::Free(element);
    EXPECT_EQ(outer.Count(), 0u);
}

// Noting an element gives it no handle: drawing's temporary geometry under a script would otherwise fill the
// handle table's pages, and a few elements that stay (a view in the history) keep whole pages alive.
TEST(CreationWatch, NotingGivesNoHandle)
{
    const kernel::CreationWatch watch;
    const std::size_t before = kernel::LiveHandleCount();
    auto made = MakeElement<TEntity>();
    EXPECT_EQ(kernel::LiveHandleCount(), before);
    EXPECT_EQ(watch.Count(), 1u);
    EXPECT_TRUE(watch.Contains(made.get()));
}

// The watch's flat table against a plain set over a long mixed run: addresses that crowd into the same slots and
// runs that wrap round the table's end (where a removal must pull later addresses back), growth and shrinking.
TEST(CreationWatch, ItsAddressTableAgreesWithAPlainSetThroughGrowthRemovalsAndShrinking)
{
    kernel::AddressSet table;
    std::unordered_set<const void*> plain;
    std::mt19937_64 random(175);
    // Addresses as the heap hands them out: 16-aligned, from a few arenas.
    const auto address = [&] {
        const std::uintptr_t arena = 0x7f0000000000ull + (random() % 3) * 0x10000000ull;
        return reinterpret_cast<const void*>(arena + (random() % 20000) * 16);
    };
    std::vector<const void*> held;
    for (int step = 0; step < 200000; ++step)
    {
        // Phases of filling and emptying, so the table grows to thousands and shrinks back to a few.
        const bool filling = (step / 25000) % 2 == 0;
        if (held.empty() || random() % 10 < (filling ? 7u : 2u))
        {
            const void* added = address();
            table.Insert(added);
            if (plain.insert(added).second)
                held.push_back(added);
        }
        else
        {
            const std::size_t at = random() % held.size();
            const void* removed = held[at];
            held[at] = held.back();
            held.pop_back();
            ASSERT_TRUE(table.Erase(removed)) << step;
            plain.erase(removed);
            ASSERT_FALSE(table.Erase(removed)) << "removed twice, step " << step;
        }
        ASSERT_EQ(table.Size(), plain.size()) << step;
        if (step % 997 == 0)
        {
            for (const void* present : plain)
                ASSERT_TRUE(table.Contains(present)) << step;
            std::size_t visited = 0;
            table.ForEach([&](const void* present) {
                ++visited;
                EXPECT_TRUE(plain.contains(present));
            });
            ASSERT_EQ(visited, plain.size());
        }
    }
    EXPECT_FALSE(table.Contains(nullptr));
    table.Insert(nullptr);
    EXPECT_EQ(table.Size(), plain.size()) << "null is never held";
}
