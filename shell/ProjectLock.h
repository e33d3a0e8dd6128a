#pragma once

#include <string>

/**
 * The lock file that tells other users a project is open: an ini file beside the project file (extension
 * ".lck") with the section "LOCK" and the keys ID (user "@" computer), User, Computer and Time.
 *
 * Taking the lock creates the file exclusively, so of two programs that try at once exactly one creates it; the
 * other finds it and reads it as a lock of someone else (a lock still being written reads with an empty ID, which
 * is never one's own). A lock is removed only by the user whose ID it holds.
 */
namespace shell {

struct LockOwner
{
    std::string id;
    std::string user;
    std::string computer;
};

enum class LockOutcome
{
    Created, ///< the file was made with our keys
    Own,     ///< the file was there with our ID (left by a crash)
    Foreign, ///< the file was there with another ID; `found` says whose
};

/// The lock file of a project file.
std::string LockFileOf(const std::string& projectFile);

/// The ID of a lock: user, "@", computer.
std::string LockId(const std::string& user, const std::string& computer);

/**
 * Takes the lock for `user` on `computer` at `time` (its text), or reads the one that is there into `found`
 * (User and Computer "?" when missing). Raises platform::Exception when the file can be neither made nor read.
 */
LockOutcome AcquireProjectLock(const std::string& lockFile, const std::string& user, const std::string& computer,
                               const std::string& time, LockOwner& found);

/// Deletes the lock file when it holds `id`; any other lock, or none, is left alone. Answers whether it deleted.
bool ReleaseProjectLock(const std::string& lockFile, const std::string& id);

} // namespace shell
