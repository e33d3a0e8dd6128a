#pragma once

#include "platform/Exception.h"
#include "platform/Exceptions.h"

// The run-time errors of the drawing devices, pages and projections besides the general ones
// (platform/Exceptions.h). Their texts are the platform's.

/** An operation that a device class declares but does not implement ("ADJUST" on a canvas device). */
class EAbstractError : public platform::Exception
{
public:
    EAbstractError() : platform::Exception("Abstract Error") {}
};

/** An integer result that does not fit 32 bits (the width of a page spanning more than the range). */
class EIntOverflow : public platform::Exception
{
public:
    EIntOverflow() : platform::Exception("Integer overflow") {}
};
