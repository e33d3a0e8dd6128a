#pragma once

/**
 * The status the program's process ends with: 0 unless a start that failed set another (a start script given on
 * the command line that failed), so that a batch run that started the program can tell.
 */
namespace shell {

inline constexpr int kStartScriptFailure = 3;

void SetExitStatus(int status);
int ExitStatus();

} // namespace shell
