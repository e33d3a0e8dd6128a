/*
 * Picks the position source from the settings: exactly "serial" gives the serial reader, any other
 * text gpsd.
 */
#include "devices/tools/GpsSource.h"

#include "devices/tools/GpsdSource.h"
#include "devices/tools/SerialGpsSource.h"

namespace devices::tools {

std::unique_ptr<GpsSource> MakeGpsSource(const GpsSettings& settings)
{
    if (settings.source == GpsSettings::kSerial)
        return std::make_unique<SerialGpsSource>(settings);
    return std::make_unique<GpsdSource>(settings);
}

} // namespace devices::tools
