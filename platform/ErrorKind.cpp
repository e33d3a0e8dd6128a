/*
 * Sorts failures into ErrorKind values, from an errno, a path or a caught exception. KindOfErrno
 * is the shared table; the other lookups add what an errno alone cannot tell and pass a fallback
 * for numbers outside it. NameError starts from an exception and prefers the kind it carries over
 * one derived from its error code.
 */
#include "platform/ErrorKind.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const char* ErrorKindName(ErrorKind kind)
{
    switch (kind)
    {
    case ErrorKind::Unnamed:
        return "Unnamed";
    case ErrorKind::NotFound:
        return "NotFound";
    case ErrorKind::NotThisFormat:
        return "NotThisFormat";
    case ErrorKind::Truncated:
        return "Truncated";
    case ErrorKind::Damaged:
        return "Damaged";
    case ErrorKind::Busy:
        return "Busy";
    case ErrorKind::NoSpace:
        return "NoSpace";
    case ErrorKind::NoPermission:
        return "NoPermission";
    case ErrorKind::LinkLoop:
        return "LinkLoop";
    case ErrorKind::NotRegularFile:
        return "NotRegularFile";
    case ErrorKind::NotAFolder:
        return "NotAFolder";
    case ErrorKind::NotANumber:
        return "NotANumber";
    case ErrorKind::DiskFailure:
        return "DiskFailure";
    case ErrorKind::OutOfMemory:
        return "OutOfMemory";
    case ErrorKind::ReadFailed:
        return "ReadFailed";
    case ErrorKind::WriteFailed:
        return "WriteFailed";
    case ErrorKind::ProgramFault:
        return "ProgramFault";
    case ErrorKind::Failed:
        return "Failed";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "Unnamed";
}

ErrorKind KindOfErrno(int errorNumber, ErrorKind otherwise)
{
    switch (errorNumber)
    {
    case ENOENT:
        return ErrorKind::NotFound;
    case ENOTDIR:
        return ErrorKind::NotAFolder;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ErrorKind::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorKind::NoPermission;
    case ELOOP:
        return ErrorKind::LinkLoop;
    case EISDIR:
    case ENXIO:
    case ESPIPE:
    case ENODEV:
        return ErrorKind::NotRegularFile;
    case EBUSY:
    case ETXTBSY:
    // A non-blocking lock request fails with this number when another holder has the lock.
    case EWOULDBLOCK:
        return ErrorKind::Busy;
    case EIO:
        return ErrorKind::DiskFailure;
    case ENOMEM:
        return ErrorKind::OutOfMemory;
    default:
        return otherwise;
    }
}

ErrorKind KindOfOpenFailure(int errorNumber)
{
    // EINVAL is caught here because the shared table lacks it and would answer ReadFailed.
    return errorNumber == EINVAL ? ErrorKind::NotRegularFile : KindOfErrno(errorNumber, ErrorKind::ReadFailed);
}

ErrorKind KindOfUnopenable(const std::string& path, ErrorKind otherwise)
{
    struct stat info = {};
    // stat follows symbolic links, so a dangling link gives ENOENT (NotFound) and a circle gives
    // ELOOP (LinkLoop).
    if (::stat(path.c_str(), &info) != 0)
        return KindOfErrno(errno, otherwise);
    // Tested before the permission, so an unreadable folder is reported as NotRegularFile, not
    // NoPermission.
    if (!S_ISREG(info.st_mode))
        return ErrorKind::NotRegularFile;
    if (::access(path.c_str(), R_OK) != 0)
        return KindOfErrno(errno, otherwise);
    return otherwise;
}

NamedError NameError(const std::exception& error)
{
    // A cross-cast: ErrorNaming does not derive from std::exception, but the thrown object can
    // have both as bases.
    if (const auto* named = dynamic_cast<const ErrorNaming*>(&error))
        return {named->Kind(), named->File()};
    // Must come before std::system_error, its base class, or the path would be lost.
    if (const auto* system = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
        return {KindOfErrno(system->code().value(), ErrorKind::Failed), system->path1().string()};
    // Only these categories number their codes like errno. A stream failure's code 1 belongs to
    // the iostream category and would otherwise read as EPERM, hence NoPermission; it ends as
    // Unnamed instead.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        if (system->code().category() == std::generic_category() || system->code().category() == std::system_category())
            return {KindOfErrno(system->code().value(), ErrorKind::Failed), {}};
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return {ErrorKind::OutOfMemory, {}};
    return {};
}

} // namespace platform
