#pragma once

#include "platform/Exceptions.h"

#include <cstdint>
#include <limits>

namespace dunel {

/// A published integer going into a 16-bit record field; ERangeError outside its range.
inline std::int16_t CheckedInt16(std::int32_t value)
{
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        throw ERangeError();
    return static_cast<std::int16_t>(value);
}

/// A published integer going into a byte field; ERangeError outside 0..255.
inline std::uint8_t CheckedByte(std::int32_t value)
{
    if (value < 0 || value > 255)
        throw ERangeError();
    return static_cast<std::uint8_t>(value);
}

} // namespace dunel
