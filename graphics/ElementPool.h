#pragma once

#include <cstddef>
#include <new>

namespace graphics {

/**
 * Memory for many small objects of one size (vertices): slots carved from 64 KiB blocks and reused through free
 * lists, without the allocator's per-object header and search.
 *
 * Each block keeps its own free slots, and a thread takes slots from one block until it has none left before it
 * moves to the next: after a large model was freed in scattered order (thinning removes vertices all over its
 * lines), the objects built next still find their vertices close together instead of strewn over all the memory
 * the model used. A block belongs to the thread that carved it; slots that thread frees go back to their block,
 * without a lock. A slot freed on another thread joins that thread's own list of foreign slots, which it uses
 * before its blocks. When a thread ends, its blocks and foreign slots go to shared lists that the next thread
 * short of slots takes over. Blocks are never given back: memory that a large model once used serves the next one.
 *
 * The slot size is rounded up to a multiple of the alignment of pointers and doubles. A program has at most 8
 * pools; each lives as long as the program. Under AddressSanitizer free slots are poisoned, so a use after
 * release is reported. The per-thread state uses the initial-exec TLS model, which suits a library linked with
 * the program (as Tessan is), not one opened later at run time.
 */
class SlotPool
{
public:
    explicit SlotPool(std::size_t slotSize);
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    std::size_t SlotSize() const { return m_slotSize; }

    /// A slot of SlotSize() bytes, aligned for any type of at most that size and pointer alignment.
    void* Allocate();
    /// Gives back a slot this pool handed out.
    void Release(void* slot) noexcept;

    /// One thread's free list and block rest for one pool (kept in thread-local storage).
    struct ThreadCache;

private:
    void* AllocateFromBlocks(ThreadCache& cache);
    void Refill(ThreadCache& cache);
    void* AllocateShared();
    /// Release on a thread past its clean-up or one that never armed it.
    [[gnu::noinline, gnu::cold]] void ReleaseRarely(void* memory) noexcept;

    std::size_t m_slotSize;
    std::size_t m_index; ///< this pool's place in each thread's caches
};

/// True when the program runs under AddressSanitizer: classes then allocate each object on its own, so the
/// sanitizer sees every object's life (leaks included) instead of pooled slots.
constexpr bool kPoolsStepAside =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

/**
 * The class-level allocation of an element class whose objects are made and freed by the hundred thousand: objects
 * of exactly the class's size come from `pool`; larger descendants, and every object under AddressSanitizer, take
 * the ordinary allocator. Deleting through a virtual destructor passes the size of the object's own class, so
 * each object goes back where it came from.
 */
template <class T> void* AllocatePooled(SlotPool& pool, std::size_t size)
{
    if (kPoolsStepAside || size != sizeof(T))
        return ::operator new(size);
    return pool.Allocate();
}

template <class T> void ReleasePooled(SlotPool& pool, void* memory, std::size_t size) noexcept
{
    if (kPoolsStepAside || size != sizeof(T))
        ::operator delete(memory);
    else
        pool.Release(memory);
}

} // namespace graphics

/**
 * Defines the class-level `operator new` and `operator delete` that `Class` declares, on a pool of its own (made on
 * first use, kept as long as the program) through AllocatePooled and ReleasePooled. Placed in the one source file
 * of the class, so every object of it is made and freed through the same pool.
 */
#define QUORDA_DEFINE_POOLED_ALLOCATION(Class)                                                                         \
    static graphics::SlotPool& PoolOf##Class()                                                                         \
    {                                                                                                                  \
        static auto* pool = new graphics::SlotPool(sizeof(Class));                                                     \
        return *pool;                                                                                                  \
    }                                                                                                                  \
    void* Class::operator new(std::size_t size)                                                                        \
    {                                                                                                                  \
        return graphics::AllocatePooled<Class>(PoolOf##Class(), size);                                                 \
    }                                                                                                                  \
    void Class::operator delete(void* memory, std::size_t size) noexcept                                               \
    {                                                                                                                  \
        graphics::ReleasePooled<Class>(PoolOf##Class(), memory, size);                                                 \
    }
