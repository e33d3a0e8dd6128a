#pragma once

#include <string>

namespace raster {

/**
 * Writes a copy of the raster `source` as `target`, placed `dx`, `dy` map units further (its GeoTIFF tags moved
 * when it has them, and a world file beside it either way). The copy and its world file are written under
 * temporary names and renamed over `target` only when both are complete, so a failure leaves whatever `target`
 * was. A `target` named ".cit" gets a bilevel source coded as CIT, its placement in its header. False with `error`
 * set when it fails.
 */
bool WriteShiftedCopy(const std::string& source, const std::string& target, double dx, double dy,
                      std::string& error);

} // namespace raster
