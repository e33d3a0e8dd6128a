#pragma once

#include <cmath>

namespace graphics {

/// The farthest a coordinate of the model may lie from the origin, in metres, as readers of outside files take it:
/// the power-of-two square of any rectangle within ±this (VratNormCtverec), and the extensions of a growing quad
/// tree over it, stay well inside the 32-bit range. Ten thousand kilometres hold any map on the Earth.
inline constexpr double kLargestModelCoordinate = 1.0e7;

/// Whether a coordinate read from a file is a number within ±kLargestModelCoordinate.
inline bool FitsModelRange(double coordinate)
{
    return std::isfinite(coordinate) && std::fabs(coordinate) <= kLargestModelCoordinate;
}

} // namespace graphics
