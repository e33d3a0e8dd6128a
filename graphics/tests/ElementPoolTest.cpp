#include "graphics/ElementPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using graphics::SlotPool;

namespace {

// One pool for all tests: a program has few pools, and they live as long as it does.
SlotPool& TestPool()
{
    static auto* pool = new SlotPool(36);
    return *pool;
}

} // namespace

TEST(SlotPool, SlotsAreAlignedDistinctAndReusedLastFreedFirst)
{
    SlotPool& pool = TestPool();
    EXPECT_EQ(pool.SlotSize(), 40u) << "rounded up to the alignment of doubles and pointers";

    // More slots than one block holds, each filled whole: a slot shared by two live objects would show.
    std::vector<void*> slots;
    std::set<std::uintptr_t> addresses;
    for (int i = 0; i < 5000; ++i)
    {
        void* slot = pool.Allocate();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot) % alignof(double), 0u);
        std::memset(slot, i & 0xFF, pool.SlotSize());
        slots.push_back(slot);
        addresses.insert(reinterpret_cast<std::uintptr_t>(slot));
    }
    EXPECT_EQ(addresses.size(), slots.size());
    const std::vector<std::uintptr_t> sorted(addresses.begin(), addresses.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        ASSERT_GE(sorted[i] - sorted[i - 1], pool.SlotSize()) << "slots do not overlap";
    for (std::size_t i = 0; i < slots.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char*>(slots[i])[pool.SlotSize() - 1], static_cast<unsigned char>(i & 0xFF));

    pool.Release(slots[10]);
    pool.Release(slots[20]);
    EXPECT_EQ(pool.Allocate(), slots[20]);
    EXPECT_EQ(pool.Allocate(), slots[10]);
    pool.Release(nullptr);
    for (void* slot : slots)
        pool.Release(slot);
}

TEST(SlotPool, SlotsOfAnEndedThreadServeTheNextThread)
{
    SlotPool& pool = TestPool();
    std::set<void*> released;
    std::thread([&] {
        for (int i = 0; i < 100; ++i)
            released.insert(pool.Allocate());
        for (void* slot : released)
            pool.Release(slot);
    }).join();

    void* reused = nullptr;
    std::thread([&] { reused = pool.Allocate(); }).join();
    // The second thread started without slots of its own, so it took over a list the first one left behind: one of
    // its freed slots or the rest of its block.
    const auto low = reinterpret_cast<std::uintptr_t>(*released.begin());
    const auto at = reinterpret_cast<std::uintptr_t>(reused);
    EXPECT_TRUE(released.count(reused) > 0 || (at > low && at < low + 64 * 1024));
    pool.Release(reused);
}

TEST(SlotPool, SlotFreedOnAnotherThreadIsReusedThere)
{
    SlotPool& pool = TestPool();
    void* slot = nullptr;
    std::thread([&] { slot = pool.Allocate(); }).join();
    pool.Release(slot);
    EXPECT_EQ(pool.Allocate(), slot);
    pool.Release(slot);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(SlotPoolDeathTest, UseAfterReleaseIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SlotPool& pool = TestPool();
            auto* slot = static_cast<volatile char*>(pool.Allocate());
            pool.Release(const_cast<char*>(slot));
            slot[16] = 1;
        },
        "use-after-poison");
}
#endif
