#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

/**
 * A file written so that it is either the old file or the whole new one, even after a crash or a failed write:
 * the bytes go to a temporary file in the same folder (hidden: "." + the target's name + ".~" + the writer's
 * process number + "-" + a counter), which `Commit` flushes to disk and renames over the target. Until then the old
 * file stays untouched, and a writer dropped without `Commit` (an error, an exception) removes its temporary file.
 * A process killed while writing cannot: the next writer of the same file removes the temporaries of processes
 * that are gone (RemoveStaleTemporaries), and the program does so for its own folders when it starts.
 *
 * The target keeps its permissions; a symbolic link keeps pointing at the file it names; a target its user may
 * not write is not replaced (`permission_denied`). A target that exists but is no regular file (a device, a pipe)
 * cannot be replaced, so it is written in place.
 */
class AtomicFile
{
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Starts writing `path`; an error leaves nothing behind.
    std::error_code Open(const std::string& path);
    /// Appends the bytes; after an error the writer stays open, for `Discard`.
    std::error_code Write(std::string_view bytes);
    /// Makes the written bytes the file. The writer is closed afterwards, whatever the outcome; on an error the
    /// old file is left as it was.
    std::error_code Commit();
    /// Drops what was written; the old file is left as it was.
    void Discard();

    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::string m_target;
    std::string m_temporary; ///< empty when the target is written in place
};

/// A fresh name for a temporary of `target` beside it, as AtomicFile names its own, so RemoveStaleTemporaries
/// finds it when its writer is killed. For writers that must make the file themselves under a path (a library
/// that opens it by name); the file is not made here.
std::string TemporaryNameFor(const std::string& target);

/// Flushes the finished temporary to disk and renames it over `target`, then flushes the folder. On an error the
/// temporary is removed and the target left as it was.
std::error_code CommitTemporary(const std::string& temporary, const std::string& target);

/**
 * Removes the temporary files that AtomicFile writers of processes now gone left in `folder` (a save killed in the
 * middle): those of the target `fileName`, or of every target when it is empty. A temporary whose process still
 * runs (this one, another instance of the program, a process of another user) stays, as does anything that only
 * looks like one. Answers how many were removed; a folder that cannot be read removes none.
 */
std::size_t RemoveStaleTemporaries(const std::string& folder, std::string_view fileName = {});

/// The same in `folder` and every folder below it, neither through links nor onto other file systems.
std::size_t RemoveStaleTemporariesBelow(const std::string& folder);

} // namespace platform
