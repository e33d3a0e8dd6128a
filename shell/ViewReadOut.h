#pragma once

#include <string>

namespace shell {

/// The scale as the map read-outs show it after "M 1 :": whole from 10 up, three decimals below.
std::string ScaleText(double scale);
/// A model coordinate as the map read-outs show it: fixed point with 3 decimals.
std::string CoordinateText(double value);

} // namespace shell
