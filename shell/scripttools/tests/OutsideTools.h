#pragma once

#include <string>

namespace scripttools_test {

/// The standard output of a Debian tool run through the shell with `input` as its standard input (given through a
/// file, so binary bytes pass unchanged). Empty when the tool cannot run.
std::string RunTool(const std::string& command, const std::string& input);

} // namespace scripttools_test
