#pragma once

#include <string>

namespace shell {

/// The scale as the map read-outs show it after "M 1 :": whole from 10 up, three decimals below, with the decimal
/// comma.
std::string ScaleText(double scale);
/// A model coordinate as the map read-outs show it: up to 2 decimals, with the decimal comma.
std::string CoordinateText(double value);

} // namespace shell
