/*
 * Asks the system, or a query passed in its place, for host and user names; a failed or empty
 * answer becomes "?".
 */
#include "shell/SystemNames.h"

#include <unistd.h>

namespace shell {

namespace {

constexpr const char* kUnknownName = "?";

} // namespace

std::string ComputerName(HostNameQuery query)
{
    char name[256] = {};
    // The last byte is held back so the name stays zero-terminated.
    if ((query ? query : ::gethostname)(name, sizeof name - 1) != 0 || name[0] == '\0')
        return kUnknownName;
    return name;
}

std::string UserName(UserQuery query)
{
    const passwd* entry = (query ? query : ::getpwuid)(::geteuid());
    if (!entry || !entry->pw_name || entry->pw_name[0] == '\0')
        return kUnknownName;
    return entry->pw_name;
}

} // namespace shell
