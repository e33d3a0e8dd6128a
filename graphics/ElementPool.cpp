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

constexpr std::size_t kBlockSize = 64 * 1024; ///< blocks are aligned to their size: a slot's block is its address masked
constexpr std::size_t kBlocksPerChunk = 16;   ///< blocks are taken from the system sixteen at a time
constexpr std::size_t kMaxPools = 8;          // keeps the thread state small (it lives in the static TLS block)
constexpr std::size_t kSlotAlign = alignof(void*) > alignof(double) ? alignof(void*) : alignof(double);

struct Slot
{
    Slot* next;
};

/// The start of every block. Only the owner touches `free`, `listed` and the links; other threads read `owner`
/// alone, to see that the block is not theirs. A block changes hands only under its pool's lock (a thread that
/// ends leaves its blocks there, the next thread short of slots takes them).
struct BlockHeader
{
    std::atomic<const void*> owner; ///< the thread state of the owning thread; null while nobody owns it
    Slot* free;                     ///< the block's free slots
    BlockHeader* nextListed;        ///< the next block with free slots in the owner's list
    BlockHeader* nextOwned;         ///< the next block of the same owner
    bool listed;                    ///< the owner's current block or in its list of blocks with free slots
};

constexpr std::size_t kHeaderSpace = (sizeof(BlockHeader) + kSlotAlign - 1) / kSlotAlign * kSlotAlign;

BlockHeader* BlockOf(const void* slot)
{
    return reinterpret_cast<BlockHeader*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kBlockSize - 1));
}

char* FirstSlot(BlockHeader* block)
{
    return reinterpret_cast<char*>(block) + kHeaderSpace;
}

char* SlotsEnd(BlockHeader* block, std::size_t slotSize)
{
    return FirstSlot(block) + (kBlockSize - kHeaderSpace) / slotSize * slotSize;
}

/// What every pool shares between threads: its memory and what threads that ended left behind.
struct Shared
{
    std::mutex mutex;
    std::vector<void*> chunks; ///< never given back; kept so the memory stays reachable
    char* chunkRest = nullptr; ///< blocks of the newest chunk not yet handed out
    char* chunkEnd = nullptr;
    std::vector<BlockHeader*> orphanBlocks; ///< the block chains (by nextOwned) of threads that ended
    std::vector<Slot*> orphanSlots;         ///< free lists (chains) not tied to a block's owner

    /// A fresh block owned by `owner` (null: nobody), its slots poisoned. Called under the lock.
    BlockHeader* NewBlock(const void* owner)
    {
        if (chunkRest == chunkEnd)
        {
            auto* chunk = static_cast<char*>(
                ::operator new(kBlockSize * kBlocksPerChunk, std::align_val_t{kBlockSize}));
            chunks.push_back(chunk);
            chunkRest = chunk;
            chunkEnd = chunk + kBlockSize * kBlocksPerChunk;
        }
        auto* block = new (chunkRest) BlockHeader{};
        chunkRest += kBlockSize;
        block->owner.store(owner, std::memory_order_relaxed);
        QUORDA_POISON(FirstSlot(block), kBlockSize - kHeaderSpace);
        return block;
    }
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
    BlockHeader* current; ///< the block slots are taken from
    BlockHeader* listed;  ///< other owned blocks with free slots, newest first
    BlockHeader* owned;   ///< every owned block
    Slot* foreign;        ///< slots of other threads' blocks freed on this one
    char* cursor;         ///< the newest block's slots not yet handed out
    char* end;
};

namespace {

/**
 * One thread's caches. Trivially destructible and constant-initialised, so reaching it is a plain thread-relative
 * load (the initial-exec model: Tessan is loaded with the program, not opened later); the clean-up at thread end
 * is done by a separate object, armed on first use. Its address tells the blocks this thread owns.
 */
struct ThreadState
{
    std::array<SlotPool::ThreadCache, kMaxPools> caches;
    bool armed;
    bool gone; ///< the clean-up has run: later calls on this thread take the locked path
};

__attribute__((tls_model("initial-exec"))) constinit thread_local ThreadState t_state{};

void PushSlot(Slot*& head, void* memory, std::size_t slotSize)
{
    auto* slot = static_cast<Slot*>(memory);
    slot->next = head;
    QUORDA_POISON(memory, slotSize);
    head = slot;
}

/// Pushes the slots from `from` up to `to` (never handed out, or handed back as a whole) onto `head`.
void PushSlots(Slot*& head, char* from, char* to, std::size_t slotSize)
{
    for (char* at = from; at != to; at += slotSize)
    {
        QUORDA_UNPOISON(at, slotSize);
        PushSlot(head, at, slotSize);
    }
}

void* PopSlot(Slot*& head, std::size_t slotSize)
{
    Slot* slot = head;
    QUORDA_UNPOISON(slot, slotSize);
    head = slot->next;
    return slot;
}

struct Reaper
{
    ~Reaper()
    {
        for (std::size_t i = 0; i < kMaxPools; ++i)
        {
            SlotPool::ThreadCache& cache = t_state.caches[i];
            // The newest block's uncarved rest joins its free slots, so whoever takes the block over uses it.
            if (cache.cursor != cache.end)
                PushSlots(BlockOf(cache.cursor)->free, cache.cursor, cache.end, cache.slotSize);
            for (BlockHeader* block = cache.owned; block; block = block->nextOwned)
                block->owner.store(nullptr, std::memory_order_relaxed);
            Shared& shared = SharedStates()[i];
            std::lock_guard lock(shared.mutex);
            if (cache.owned)
                shared.orphanBlocks.push_back(cache.owned);
            if (cache.foreign)
                shared.orphanSlots.push_back(cache.foreign);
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
    if (m_slotSize > kBlockSize - kHeaderSpace)
        throw std::length_error("Slot larger than a pool block");
}

void* SlotPool::Allocate()
{
    if (t_state.gone)
        return AllocateShared();
    ThreadCache& cache = t_state.caches[m_index];
    if (cache.foreign)
        return PopSlot(cache.foreign, m_slotSize);
    if (cache.current && cache.current->free)
        return PopSlot(cache.current->free, m_slotSize);
    if (cache.cursor != cache.end && !cache.listed)
    {
        char* slot = cache.cursor;
        cache.cursor += m_slotSize;
        QUORDA_UNPOISON(slot, m_slotSize);
        return slot;
    }
    return AllocateFromBlocks(cache);
}

void* SlotPool::AllocateFromBlocks(ThreadCache& cache)
{
    // The current block is used up: the next block with free slots, else the newest block's rest, else more.
    if (cache.current)
    {
        cache.current->listed = false;
        cache.current = nullptr;
    }
    if (BlockHeader* next = cache.listed)
    {
        cache.listed = next->nextListed;
        cache.current = next;
        return PopSlot(next->free, m_slotSize);
    }
    if (cache.cursor == cache.end)
        Refill(cache);
    return Allocate();
}

void SlotPool::Refill(ThreadCache& cache)
{
    if (!t_state.armed)
        Arm();
    cache.slotSize = m_slotSize;
    Shared& shared = SharedStates()[m_index];
    std::lock_guard lock(shared.mutex);
    if (!shared.orphanSlots.empty())
    {
        cache.foreign = shared.orphanSlots.back();
        shared.orphanSlots.pop_back();
        return;
    }
    while (!shared.orphanBlocks.empty())
    {
        BlockHeader* block = shared.orphanBlocks.back();
        shared.orphanBlocks.pop_back();
        while (block)
        {
            BlockHeader* nextOwned = block->nextOwned;
            block->owner.store(&t_state, std::memory_order_relaxed);
            block->nextOwned = cache.owned;
            cache.owned = block;
            block->listed = block->free != nullptr;
            if (block->listed)
            {
                block->nextListed = cache.listed;
                cache.listed = block;
            }
            block = nextOwned;
        }
    }
    if (cache.listed)
        return;
    BlockHeader* block = shared.NewBlock(&t_state);
    block->nextOwned = cache.owned;
    cache.owned = block;
    cache.cursor = FirstSlot(block);
    cache.end = SlotsEnd(block, m_slotSize);
}

void* SlotPool::AllocateShared()
{
    // Past this thread's clean-up: a free slot from the shared lists, else a fresh block that nobody owns, all
    // of it made a shared list; its slots freed later join the freeing thread's foreign slots.
    Shared& shared = SharedStates()[m_index];
    std::lock_guard lock(shared.mutex);
    if (shared.orphanSlots.empty())
    {
        BlockHeader* block = shared.NewBlock(nullptr);
        Slot* chain = nullptr;
        PushSlots(chain, FirstSlot(block), SlotsEnd(block, m_slotSize), m_slotSize);
        shared.orphanSlots.push_back(chain);
    }
    Slot*& chain = shared.orphanSlots.back();
    void* slot = PopSlot(chain, m_slotSize);
    if (!chain)
        shared.orphanSlots.pop_back();
    return slot;
}

void SlotPool::Release(void* memory) noexcept
{
    if (!memory)
        return;
    // Vertices are freed by the million: the common case stays free of the calls and the lock of the rare ones.
    if (t_state.gone || !t_state.armed) [[unlikely]]
    {
        ReleaseRarely(memory);
        return;
    }
    ThreadCache& cache = t_state.caches[m_index];
    BlockHeader* block = BlockOf(memory);
    if (block->owner.load(std::memory_order_relaxed) != &t_state)
    {
        PushSlot(cache.foreign, memory, m_slotSize);
        return;
    }
    PushSlot(block->free, memory, m_slotSize);
    if (!block->listed)
    {
        block->listed = true;
        block->nextListed = cache.listed;
        cache.listed = block;
    }
}

void SlotPool::ReleaseRarely(void* memory) noexcept
{
    if (t_state.gone)
    {
        Shared& shared = SharedStates()[m_index];
        std::lock_guard lock(shared.mutex);
        Slot* chain = nullptr;
        PushSlot(chain, memory, m_slotSize);
        shared.orphanSlots.push_back(chain);
        return;
    }
    Arm(); // a thread that frees slots before it ever took one must hand them back when it ends
    Release(memory);
}

} // namespace graphics
