#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

/// The value of an environment variable; none when it is not set.
inline std::optional<std::string> EnvironmentValue(const char* name)
{
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

/// Sets the variable back to a value EnvironmentValue gave, or unsets it when it had none.
inline void RestoreEnvironment(const char* name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

} // namespace testsupport
