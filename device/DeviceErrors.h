#pragma once

#include "platform/Exception.h"

// The run-time errors that the drawing devices, pages and projections raise. Their texts are the platform's.

/** An operation that a device class declares but does not implement ("ADJUST" on a canvas device). */
class EAbstractError : public platform::Exception
{
public:
    EAbstractError() : platform::Exception("Abstract Error") {}
};

/** A list item of another class than the typed list promises. */
class EInvalidCast : public platform::Exception
{
public:
    EInvalidCast() : platform::Exception("Invalid class typecast") {}
};

/** A projection derived from a page that has no resolution. */
class EZeroDivide : public platform::Exception
{
public:
    EZeroDivide() : platform::Exception("Floating point division by zero") {}
};

/** An integer result that does not fit 32 bits (the width of a page spanning more than the range). */
class EIntOverflow : public platform::Exception
{
public:
    EIntOverflow() : platform::Exception("Integer overflow") {}
};
