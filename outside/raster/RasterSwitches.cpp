#include "outside/raster/RasterSwitches.h"

namespace raster {

bool UseRasters = false;

} // namespace raster
