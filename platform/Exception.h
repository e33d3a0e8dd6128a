#pragma once

#include <stdexcept>
#include <string>

namespace platform {

/**
 * The base of every exception the program raises on purpose (the E-classes of the object model and the
 * errors of the platform layer). Its message is the text a user sees, in the system's own words.
 */
class Exception : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
