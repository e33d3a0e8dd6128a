#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::db {

/**
 * Allocates as std::allocator does but leaves bytes it makes without a value uninitialised: a buffer a read fills
 * at once need not be zeroed first. Growing such a vector by `resize` gives bytes of no defined value.
 */
template <class T> class UninitialisedAllocator : public std::allocator<T>
{
public:
    template <class U> struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <class U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

/// The bytes of a whole file, read without being zeroed first.
using FileBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

/** A table file opened for the drivers: read-write where the file allows it, locked shared or exclusive. */
struct LockedTableFile
{
    int fd = -1;
    bool writable = false;
};

/// Opens `path` read-write (read-only when the file or medium forbids writing) and takes a shared or exclusive
/// lock without waiting. Raises DbError when the file cannot be opened and TableBusy when another holder's
/// lock conflicts (the file is then closed again).
LockedTableFile OpenLockedTableFile(const std::string& path, bool exclusive);

/// Reads the whole file behind `fd`; a failed read raises DbError naming `path`.
FileBytes ReadWholeFile(int fd, const std::string& path);

/// Reads the whole memo file of a table; a missing file raises CorruptTable (its table names memos in it), a
/// failed read DbError.
FileBytes ReadMemoFile(const std::string& path);

} // namespace platform::db
