/*
 * Chooses the GPS reader that matches the settings and passes its ownership to the caller.
 */
#include "devicetools/GpsSource.h"

#include "devicetools/GpsdSource.h"
#include "devicetools/SerialGpsSource.h"

namespace devices {

std::unique_ptr<GpsSource> MakeGpsSource(const GpsSettings& settings)
{
    if (settings.source == GpsSettings::kSerial)
        return std::make_unique<SerialGpsSource>(settings);
    // Any source other than kSerial ends here.
    return std::make_unique<GpsdSource>(settings);
}

} // namespace devices
