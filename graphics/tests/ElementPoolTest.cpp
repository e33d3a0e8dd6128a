#include "graphics/ElementPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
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

namespace {

std::uintptr_t BlockOf(const void* slot)
{
    return reinterpret_cast<std::uintptr_t>(slot) / (64 * 1024);
}

/// How often consecutive slots of `slots` lie in different 64 KiB blocks.
int BlockChanges(const std::vector<void*>& slots)
{
    int changes = 0;
    for (std::size_t i = 1; i < slots.size(); ++i)
        changes += BlockOf(slots[i]) != BlockOf(slots[i - 1]);
    return changes;
}

} // namespace

TEST(SlotPool, SlotsFreedInScatteredOrderAreHandedOutBlockByBlock)
{
    // A large model freed in no particular order (thinning removes vertices all over its lines) leaves free slots
    // in every block; what is built next must find its slots close together, not strewn over all the blocks.
    SlotPool& pool = TestPool();
    std::thread([&] {
        std::vector<void*> slots(40000);
        for (void*& slot : slots)
            slot = pool.Allocate();
        const std::set<std::uintptr_t> blocks = [&] {
            std::set<std::uintptr_t> all;
            for (void* slot : slots)
                all.insert(BlockOf(slot));
            return all;
        }();
        std::vector<void*> freed, kept;
        for (std::size_t i = 0; i < slots.size(); ++i)
            (i % 3 == 0 ? kept : freed).push_back(slots[i]);
        std::shuffle(freed.begin(), freed.end(), std::mt19937(7));
        for (void* slot : freed)
            pool.Release(slot);

        std::vector<void*> again(freed.size());
        for (void*& slot : again)
            slot = pool.Allocate();
        EXPECT_LE(BlockChanges(again), static_cast<int>(blocks.size()) + 1)
            << "each block is used up before the next is taken";
        std::vector<void*> sortedFreed = freed, sortedAgain = again;
        std::sort(sortedFreed.begin(), sortedFreed.end());
        std::sort(sortedAgain.begin(), sortedAgain.end());
        EXPECT_EQ(sortedAgain, sortedFreed) << "exactly the freed slots come back before any fresh memory";
        for (void* slot : again)
            pool.Release(slot);
        for (void* slot : kept)
            pool.Release(slot);
    }).join();
}

TEST(SlotPool, SlotOfALiveThreadsBlockFreedElsewhereStaysWithTheThreadThatFreedIt)
{
    SlotPool& pool = TestPool();
    void* slot = pool.Allocate();
    void* reused = nullptr;
    std::thread([&] {
        pool.Release(slot);
        reused = pool.Allocate();
        pool.Release(reused);
    }).join();
    EXPECT_EQ(reused, slot);
    // The thread ended with the slot among its free ones; whoever needs slots next may take it, and the pool
    // hands out distinct memory meanwhile.
    void* first = pool.Allocate();
    void* second = pool.Allocate();
    EXPECT_NE(first, second);
    pool.Release(first);
    pool.Release(second);
}

TEST(SlotPool, ThreadsTakingAndFreeingEachOthersSlotsNeverShareOne)
{
    // One thread allocates while another frees what it handed over and allocates for itself, both at once: every
    // slot is written whole with its thread's mark and checked before it is freed.
    SlotPool& pool = TestPool();
    constexpr int kRounds = 20000;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<void*> handedOver;
    std::thread producer([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            void* slot = pool.Allocate();
            std::memset(slot, 0x5A, pool.SlotSize());
            std::lock_guard lock(mutex);
            handedOver.push_back(slot);
            ready.notify_one();
        }
    });
    std::vector<void*> own;
    for (int i = 0; i < kRounds; ++i)
    {
        void* slot = nullptr;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return !handedOver.empty(); });
            slot = handedOver.front();
            handedOver.pop_front();
        }
        ASSERT_EQ(static_cast<unsigned char*>(slot)[pool.SlotSize() - 1], 0x5A);
        pool.Release(slot);
        own.push_back(pool.Allocate());
        std::memset(own.back(), 0xA5, pool.SlotSize());
    }
    producer.join();
    const std::set<void*> distinct(own.begin(), own.end());
    EXPECT_EQ(distinct.size(), own.size());
    for (void* slot : own)
    {
        ASSERT_EQ(static_cast<unsigned char*>(slot)[0], 0xA5);
        pool.Release(slot);
    }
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

namespace {

struct PooledThing
{
    virtual ~PooledThing() = default;
    double value = 0.0;

    static void* operator new(std::size_t size) { return graphics::AllocatePooled<PooledThing>(TestPool(), size); }
    static void operator delete(void* memory, std::size_t size) noexcept
    {
        graphics::ReleasePooled<PooledThing>(TestPool(), memory, size);
    }
};

struct LargerThing : PooledThing
{
    double more[8] = {};
};

} // namespace

TEST(SlotPool, PooledClassesTakeSlotsOnlyForObjectsOfTheirOwnSize)
{
    SlotPool& pool = TestPool();
    // A larger descendant leaves the free slot alone and goes back to the ordinary allocator through the virtual
    // destructor (AddressSanitizer would report a pool slot handed to it).
    void* slot = pool.Allocate();
    pool.Release(slot);
    PooledThing* larger = new LargerThing;
    EXPECT_NE(static_cast<void*>(larger), slot);
    delete larger;
    EXPECT_EQ(pool.Allocate(), slot) << "the larger object did not take the pool's slot";
    pool.Release(slot);

    // An object of the class's own size takes the slot freed last, unless the pools step aside for the sanitizer.
    auto* thing = new PooledThing;
    if (graphics::kPoolsStepAside)
        EXPECT_NE(static_cast<void*>(thing), slot);
    else
        EXPECT_EQ(static_cast<void*>(thing), slot);
    delete thing;
    EXPECT_EQ(pool.Allocate(), slot) << "the object's slot went back to the pool";
    pool.Release(slot);
}
