#pragma once

#include <optional>
#include <string>

/**
 * The lock file that tells other programs a project is open: an ini file beside the project file (extension
 * ".lck") with the section "LOCK" and the keys ID (user "@" computer), User, Computer and Time, followed by the
 * process that holds it: Host (the computer's host name), Process (its process id) and Started (the boot of the
 * computer and the process's start on it, so a process id used again after the owner died is not taken for it).
 *
 * A lock appears whole or not at all: it is written under a name of its own first and then linked to the lock's
 * name, which fails when a lock is there, so of two programs that try at once exactly one takes it. A lock whose
 * process no longer runs on this computer (a crash) is replaced by the next program; a lock of a running program,
 * of a program on another computer (whose life cannot be checked from here) or of an older version that did not
 * name its process is held. Only the process named in a lock removes it.
 */
namespace shell {

struct LockOwner
{
    std::string id;
    std::string user;
    std::string computer;
    std::string time;
    std::string host;    ///< empty in locks of older versions
    std::string process; ///< the process id as the file holds it
    std::string started; ///< the boot and start of that process
};

enum class LockOutcome
{
    Created,   ///< the file was made with our keys (or already held this process)
    Recovered, ///< the file named a process that is gone (left by a crash) and now names ours; `found` says whose
    Held,      ///< the file names another program that runs, or one that cannot be checked; `found` says whose
};

enum class LockLife
{
    Alive,   ///< a process of this computer that runs
    Gone,    ///< its process ended (or the computer started again since)
    Unknown, ///< another computer's process, or an older lock without one
};

/// The lock file of a project file.
std::string LockFileOf(const std::string& projectFile);

/// The ID of a lock: user, "@", computer.
std::string LockId(const std::string& user, const std::string& computer);

/// The start of a process of this computer as locks hold it; empty when no such process runs.
std::string ProcessStart(long process);

/// Whether the program named in a lock still runs. An older lock with the ID `ownId` (no process named) was left
/// by this user on this computer and counts as gone.
LockLife CheckLockOwner(const LockOwner& owner, const std::string& ownId);

/// Whether the lock names this very process.
bool IsThisProcess(const LockOwner& owner);

/// The lock in the file (User and Computer "?" when missing); none when there is no file.
std::optional<LockOwner> ReadProjectLock(const std::string& lockFile);

/// Who holds a lock, in words for a message: user, computer and process.
std::string DescribeLockOwner(const LockOwner& owner);

/**
 * Takes the lock for `user` on `computer` at `time` (its text), replaces one whose process is gone, or reads the
 * one held into `found`. Raises platform::Exception when the file can be neither made nor read.
 */
LockOutcome AcquireProjectLock(const std::string& lockFile, const std::string& user, const std::string& computer,
                               const std::string& time, LockOwner& found);

/// Deletes the lock file when it names this process; any other lock, or none, is left alone. Answers whether it
/// deleted.
bool ReleaseProjectLock(const std::string& lockFile);

} // namespace shell
