#include "shell/ProjectLock.h"

#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "shell/ProjectFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace shell {

namespace {

constexpr const char* kSection = "LOCK";

LockOwner ReadLock(const std::string& lockFile)
{
    platform::IniFile ini(lockFile);
    return {ini.ReadString(kSection, "ID", ""), ini.ReadString(kSection, "User", "?"),
            ini.ReadString(kSection, "Computer", "?")};
}

} // namespace

std::string LockFileOf(const std::string& projectFile)
{
    return ChangeFileExt(projectFile, ".lck");
}

std::string LockId(const std::string& user, const std::string& computer)
{
    return user + "@" + computer;
}

LockOutcome AcquireProjectLock(const std::string& lockFile, const std::string& user, const std::string& computer,
                               const std::string& time, LockOwner& found)
{
    const std::string id = LockId(user, computer);
    const int fd = ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        if (errno != EEXIST)
            throw platform::Exception("Nelze vytvořit soubor " + lockFile + ": " + std::strerror(errno));
        found = ReadLock(lockFile);
        return found.id == id ? LockOutcome::Own : LockOutcome::Foreign;
    }
    ::close(fd);
    // The file is ours now; its keys replace the empty text at once.
    try
    {
        platform::IniFile ini(lockFile);
        ini.SetWriteThrough(false);
        ini.WriteString(kSection, "ID", id);
        ini.WriteString(kSection, "User", user);
        ini.WriteString(kSection, "Computer", computer);
        ini.WriteString(kSection, "Time", time);
        ini.UpdateFile();
    }
    catch (...)
    {
        std::error_code ignored;
        std::filesystem::remove(lockFile, ignored);
        throw;
    }
    found = {};
    return LockOutcome::Created;
}

bool ReleaseProjectLock(const std::string& lockFile, const std::string& id)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(lockFile, error))
        return false;
    if (ReadLock(lockFile).id != id)
        return false;
    return std::filesystem::remove(lockFile, error);
}

} // namespace shell
