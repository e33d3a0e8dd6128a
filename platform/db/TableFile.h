#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::db {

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
std::vector<std::uint8_t> ReadWholeFile(int fd, const std::string& path);

/// Reads the whole memo file of a table; a missing file raises CorruptTable (its table names memos in it), a
/// failed read DbError.
std::vector<std::uint8_t> ReadMemoFile(const std::string& path);

} // namespace platform::db
