/*
 * Keeps the process's exit status in one function-local static, zero until set.
 */
#include "shell/ExitStatus.h"

namespace shell {

namespace {

int& Status()
{
    static int status = 0;
    return status;
}

} // namespace

void SetExitStatus(int status)
{
    Status() = status;
}

int ExitStatus()
{
    return Status();
}

} // namespace shell
