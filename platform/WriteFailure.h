#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace platform {

/// Why a file could not be written, in the user's words: a full disk, missing rights, a read-only folder, or the
/// system's own text after "chyba zápisu na disk" for anything else.
std::string WriteFailureText(const std::error_code& error);

/**
 * Whether the folder of `target` takes a file of `bytes` bytes now: one is written beside the target under a
 * temporary name (as AtomicFile names its own, so a kill leaves nothing a start does not remove), put on disk and
 * removed. For a writer whose real write happens later, where nobody waits to hear of a failure: it asks first.
 * The target itself is not touched.
 */
std::error_code TryWriteBeside(const std::string& target, std::size_t bytes);

} // namespace platform
