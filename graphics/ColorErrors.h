#pragma once

#include "platform/Exception.h"

#include <string>

/**
 * A value outside the range its type or its format allows: a colour component outside 0..255, a colour number
 * outside the 16-bit range, the colour code −32768. Raised to the caller, who decides whether the whole operation
 * stops.
 */
class ERangeError : public platform::Exception
{
public:
    ERangeError() : platform::Exception("Range check error") {}
};

/** A text that should be a decimal integer and is not one. */
class EConvertError : public platform::Exception
{
public:
    explicit EConvertError(const std::string& text) : platform::Exception("'" + text + "' is not a valid integer value")
    {
    }
};
