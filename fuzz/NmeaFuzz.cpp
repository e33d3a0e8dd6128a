// NMEA sentences: the first byte chooses the chunk size, the rest is fed in chunks of it; whatever the parser
// reports must be whole and in range.
#include "devices/NmeaParser.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t chunk = 1 + data[0] % 97;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    devices::NmeaParser parser;
    parser.SetOnFix([](const devices::GpsFix& fix) {
        if (!std::isfinite(fix.latitude) || std::fabs(fix.latitude) > 90 || !std::isfinite(fix.longitude) ||
            std::fabs(fix.longitude) > 180 || fix.latitudeText.empty() || fix.longitudeText.empty())
            std::abort();
    });
    parser.SetOnSatellites([](const std::vector<devices::GpsSatellite>& satellites) {
        if (satellites.size() > 64)
            std::abort();
    });
    for (std::size_t at = 0; at < stream.size(); at += chunk)
        parser.Feed(stream.substr(at, chunk));
    // Every "$" starts at most one sentence.
    std::size_t starts = 0;
    for (char c : stream)
        starts += c == '$' ? 1 : 0;
    if (parser.ValidSentences() + parser.BadSentences() > starts)
        std::abort();
    return 0;
}
