#include "graphics/ElementPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QUORDA_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define QUORDA_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define QUORDA_POISON(address, size) ((void)(address), (void)(size))
#define QUORDA_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace graphics {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kMaxPools = 4; // keeps the thread state small (it lives in the static TLS block)
constexpr std::size_t kSlotAlign = alignof(void*) > alignof(double) ? alignof(void*) : alignof(double);

struct Slot
{
    Slot* next;
};

/// What every pool shares between threads: its blocks and the free lists of threads that ended.
struct Shared
{
    std::mutex mutex;
    std::vector<void*> blocks;  ///< never given back; kept so the memory stays reachable
    std::vector<Slot*> orphans; ///< free lists (chains) left by threads that ended
};

std::array<Shared, kMaxPools>& SharedStates()
{
    static auto* states = new std::array<Shared, kMaxPools>(); // outlives every thread's clean-up
    return *states;
}

std::atomic<std::size_t> g_poolCount{0};

} // namespace

struct SlotPool::ThreadCache
{
    std::size_t slotSize;
    Slot* free;
    char* cursor;
    char* end;
};

namespace {

/**
 * One thread's caches. Trivially destructible and constant-initialised, so reaching it is a plain thread-relative
 * load (the initial-exec model: Tessan is loaded with the program, not opened later); the clean-up at thread end
 * is done by a separate object, armed on first use.
 */
struct ThreadState
{
    std::array<SlotPool::ThreadCache, kMaxPools> caches;
    bool armed;
    bool gone; ///< the clean-up has run: later calls on this thread take the locked path
};

__attribute__((tls_model("initial-exec"))) constinit thread_local ThreadState t_state{};

/// Chains the uncarved rest of a block into a free list.
Slot* ChainRest(char* cursor, char* end, std::size_t slotSize)
{
    Slot* head = nullptr;
    for (char* at = cursor; at && at + slotSize <= end; at += slotSize)
    {
        QUORDA_UNPOISON(at, slotSize);
        auto* slot = reinterpret_cast<Slot*>(at);
        slot->next = head;
        QUORDA_POISON(at, slotSize);
        head = slot;
    }
    return head;
}

struct Reaper
{
    ~Reaper()
    {
        for (std::size_t i = 0; i < kMaxPools; ++i)
        {
            SlotPool::ThreadCache& cache = t_state.caches[i];
            Slot* rest = ChainRest(cache.cursor, cache.end, cache.slotSize);
            Shared& shared = SharedStates()[i];
            std::lock_guard lock(shared.mutex);
            if (cache.free)
                shared.orphans.push_back(cache.free);
            if (rest)
                shared.orphans.push_back(rest);
            cache = {};
        }
        t_state.gone = true;
    }
};

thread_local Reaper t_reaper;

void Arm()
{
    // The first use of the reaper on this thread registers its clean-up at thread end.
    static_cast<void>(&t_reaper);
    t_state.armed = true;
}

} // namespace

SlotPool::SlotPool(std::size_t slotSize)
    : m_slotSize((std::max(slotSize, sizeof(Slot)) + kSlotAlign - 1) / kSlotAlign * kSlotAlign),
      m_index(g_poolCount.fetch_add(1))
{
    if (m_index >= kMaxPools)
        throw std::length_error("Too many slot pools");
}

void SlotPool::Refill(ThreadCache& cache)
{
    if (!t_state.armed)
        Arm();
    cache.slotSize = m_slotSize;
    Shared& shared = SharedStates()[m_index];
    std::lock_guard lock(shared.mutex);
    if (!shared.orphans.empty())
    {
        cache.free = shared.orphans.back();
        shared.orphans.pop_back();
        return;
    }
    auto* block = static_cast<char*>(::operator new(kBlockSize));
    shared.blocks.push_back(block);
    QUORDA_POISON(block, kBlockSize);
    cache.cursor = block;
    cache.end = block + kBlockSize / m_slotSize * m_slotSize;
}

void* SlotPool::Allocate()
{
    if (t_state.gone)
        return AllocateShared();
    ThreadCache& cache = t_state.caches[m_index];
    if (!cache.free && cache.cursor == cache.end)
        Refill(cache);
    if (Slot* slot = cache.free)
    {
        QUORDA_UNPOISON(slot, m_slotSize);
        cache.free = slot->next;
        return slot;
    }
    char* slot = cache.cursor;
    cache.cursor += m_slotSize;
    QUORDA_UNPOISON(slot, m_slotSize);
    return slot;
}

void* SlotPool::AllocateShared()
{
    // Past this thread's clean-up: a free slot from the shared lists, or a fresh allocation of the slot size,
    // which joins the free lists like any slot once it is released.
    Shared& shared = SharedStates()[m_index];
    std::lock_guard lock(shared.mutex);
    if (shared.orphans.empty())
        return ::operator new(m_slotSize);
    Slot* slot = shared.orphans.back();
    QUORDA_UNPOISON(slot, m_slotSize);
    if (slot->next)
        shared.orphans.back() = slot->next;
    else
        shared.orphans.pop_back();
    return slot;
}

void SlotPool::Release(void* memory) noexcept
{
    if (!memory)
        return;
    auto* slot = static_cast<Slot*>(memory);
    if (t_state.gone)
    {
        slot->next = nullptr;
        QUORDA_POISON(memory, m_slotSize);
        Shared& shared = SharedStates()[m_index];
        std::lock_guard lock(shared.mutex);
        shared.orphans.push_back(slot);
        return;
    }
    ThreadCache& cache = t_state.caches[m_index];
    if (!t_state.armed)
        Arm(); // a thread that frees slots before it ever took one must hand them back when it ends
    slot->next = cache.free;
    QUORDA_POISON(memory, m_slotSize);
    cache.free = slot;
}

} // namespace graphics
