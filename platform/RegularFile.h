#pragma once

#include <string>

namespace platform {

/**
 * Opening a user's file by name without letting the open wait. A FIFO named where a file is expected (a .shp, the
 * .cpg beside a table, a memo file) blocks a plain open until some writer comes, which may be never; a device may
 * block or act on being opened. These helpers look at the file's kind first and refuse everything that is not a
 * regular file.
 */

/// Opens the regular file at `path` with `flags` (O_RDONLY or O_RDWR, O_CLOEXEC is added) and answers its
/// descriptor in blocking mode. Answers −1 with errno set when it cannot be opened, EINVAL when the path names no
/// regular file (a FIFO, socket, device or folder); the open itself never waits for a writer.
int OpenRegularFile(const std::string& path, int flags);

/// Whether `path` (its links followed) names a regular file: the check a reader that opens through a stream makes
/// right before opening it.
bool IsRegularFile(const std::string& path);

} // namespace platform
