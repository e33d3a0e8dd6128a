#pragma once

#include "platform/Exception.h"

#include <string>

// The general run-time errors, raised by every library from the kernel up: a value out of range, a text that is no
// number, an element of another class than expected, a division by zero, a list index out of bounds and a file that
// could not be created. Their texts are the platform's own.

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

/** A list item of another class than the typed list promises. */
class EInvalidCast : public platform::Exception
{
public:
    EInvalidCast() : platform::Exception("Invalid class typecast") {}
};

/** A floating-point division by zero (a projection derived from a page that has no resolution). */
class EZeroDivide : public platform::Exception
{
public:
    EZeroDivide() : platform::Exception("Floating point division by zero") {}
};

/** The list error of the model's lists: an index outside the list. */
class EListError : public platform::Exception
{
public:
    explicit EListError(int index) : platform::Exception("List index out of bounds (" + std::to_string(index) + ")") {}
};

/** A file that could not be written; the message names the file. */
class EFCreateError : public platform::Exception
{
public:
    using platform::Exception::Exception;
};
