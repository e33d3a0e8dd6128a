#pragma once

#include <cstddef>
#include <pwd.h>
#include <string>
#include <sys/types.h>

/**
 * The computer's and the user's names as the lock files and the title show them, "?" when the system cannot
 * tell. The system calls can be replaced, so a failing one can be tried.
 */
namespace shell {

using HostNameQuery = int (*)(char* name, std::size_t length);
using UserQuery = passwd* (*)(uid_t user);

std::string ComputerName(HostNameQuery query = nullptr);
/// The login name of the user the program runs as.
std::string UserName(UserQuery query = nullptr);

} // namespace shell
