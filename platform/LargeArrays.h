#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace platform {

/**
 * An allocator for the large working arrays of a long computation (millions of records, written once and read a few
 * times): an array of a megabyte or more gets memory of its own from the system, in whole blocks of 2 MB, and asks
 * for it in large pages. A first write to a fresh page makes the system map it, and with small pages (4 KB) that is
 * a quarter of a million mappings for a gigabyte, each costing more than the writes it waits for (on a virtual
 * machine far more); a large page maps 512 of them at once. Smaller arrays come from the usual heap.
 *
 * Where the system gives no large pages the memory is the same, in small pages.
 */
template <class T> class LargeArrayAllocator
{
public:
    using value_type = T;

    LargeArrayAllocator() = default;
    template <class U> LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kOwnMemoryFrom)
            return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
        const std::size_t mapped = Rounded(bytes);
        // Mapped with a block to spare, so that the array can start on a block boundary (large pages lie on
        // those); the spare head and tail go back.
        void* whole = mmap(nullptr, mapped + kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (whole == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(whole);
        const std::uintptr_t aligned = (start + kBlock - 1) & ~(kBlock - 1);
        if (aligned > start)
            munmap(whole, aligned - start);
        if (const std::uintptr_t tail = start + mapped + kBlock - (aligned + mapped); tail > 0)
            munmap(reinterpret_cast<void*>(aligned + mapped), tail);
        madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
        return reinterpret_cast<T*>(aligned);
    }

    void deallocate(T* array, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kOwnMemoryFrom)
            ::operator delete(array, std::align_val_t{alignof(T)});
        else
            munmap(array, Rounded(bytes));
    }

    template <class U> bool operator==(const LargeArrayAllocator<U>&) const noexcept { return true; }

private:
    static constexpr std::size_t kBlock = std::size_t{2} << 20;
    static constexpr std::size_t kOwnMemoryFrom = std::size_t{1} << 20;
    static std::size_t Rounded(std::size_t bytes) { return (bytes + kBlock - 1) & ~(kBlock - 1); }
};

/// How many records of `Record` fill one block of large-page memory (a chunk of records that grows no further).
template <class Record> constexpr std::size_t RecordsPerLargeBlock = (std::size_t{2} << 20) / sizeof(Record);

} // namespace platform
