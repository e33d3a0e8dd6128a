#pragma once

#include <exception>
#include <string>
#include <utility>

namespace platform {

/**
 * What went wrong with a file, as the user can act on it. The lower layers raise their errors with a kind and the
 * file beside their English detail (the exception's message); the place that talks to the user says the kind in
 * one Czech sentence (kernel/ErrorSentence.h) and puts the detail in the protocol. An error without a kind is
 * `Unnamed`: its message is already the text a user reads.
 */
enum class ErrorKind
{
    Unnamed,
    NotFound,       ///< the file or folder does not exist
    NotThisFormat,  ///< the file is no table (or file) of the format read here
    Truncated,      ///< the file ends before what its header promises
    Damaged,        ///< the file contradicts itself (counts, sizes, links out of bounds)
    Busy,           ///< the file is in use elsewhere (another program, another window)
    NoSpace,        ///< the disk (or the user's quota) is full
    NoPermission,   ///< the user may not read or write it, or the disk is read-only
    LinkLoop,       ///< the path runs through symbolic links in a circle
    NotRegularFile, ///< a folder, FIFO, socket or device stands where a file is expected
    NotAFolder,     ///< a file stands where the path needs a folder
    NotANumber,     ///< a value that should be a number is none
    DiskFailure,    ///< the device failed to read or write
    OutOfMemory,
    ReadFailed,   ///< the file could not be read for a reason no kind above names
    WriteFailed,  ///< the file could not be written for a reason no kind above names
    ProgramFault, ///< the program asked a lower layer for something it cannot do: a fault of the program itself
    Failed,       ///< a system error no kind above names
};

/// The identifier of a kind ("NoSpace"), for the protocol and tests.
const char* ErrorKindName(ErrorKind kind);

/// The kind of a system error number (ENOENT, ENOSPC, EACCES, ELOOP, …); `otherwise` for one no kind fits.
ErrorKind KindOfErrno(int errorNumber, ErrorKind otherwise = ErrorKind::Unnamed);

/// The kind of an OpenRegularFile failure from its errno: EINVAL (no regular file there) is NotRegularFile.
ErrorKind KindOfOpenFailure(int errorNumber);

/// Why `path` cannot be opened as a file, looked up now: NotFound, LinkLoop, NotRegularFile (a folder, FIFO or
/// device), NoPermission; `otherwise` when it names a regular file that is reachable.
ErrorKind KindOfUnopenable(const std::string& path, ErrorKind otherwise = ErrorKind::ReadFailed);

/// The kind and the file an error carries beside its message; a named exception has it as a second base.
class ErrorNaming
{
public:
    ErrorNaming(ErrorKind kind, std::string file) : m_kind(kind), m_file(std::move(file)) {}
    virtual ~ErrorNaming() = default;

    ErrorKind Kind() const { return m_kind; }
    /// The file the error concerns, as the raiser knew it; empty when it named none.
    const std::string& File() const { return m_file; }

private:
    ErrorKind m_kind;
    std::string m_file;
};

/**
 * An exception of class `Base` (any E-class, DbError, …) raised with its kind and file: caught as `Base` as ever,
 * said by its kind where it is shown. `Base` takes the remaining arguments, its English detail first.
 */
template <class Base> class Named : public Base, public ErrorNaming
{
public:
    template <class... Args>
    Named(ErrorKind kind, std::string file, Args&&... args)
        : Base(std::forward<Args>(args)...), ErrorNaming(kind, std::move(file))
    {
    }
};

/// An error's kind and file: those a named exception carries, the kind of a system error
/// (std::filesystem::filesystem_error names its path), OutOfMemory for std::bad_alloc, else Unnamed.
struct NamedError
{
    ErrorKind kind = ErrorKind::Unnamed;
    std::string file;
};
NamedError NameError(const std::exception& error);

} // namespace platform
