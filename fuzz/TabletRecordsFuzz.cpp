// A tablet's received bytes: a valid configuration file (text records or binary packets, by the first byte), then
// the rest of the input as the byte stream, in clusters of the size the second byte gives, through the record
// decoder and the movement filter.
#include "devices/TabletConfig.h"
#include "devices/TabletRecords.h"

#include <cstdlib>
#include <string_view>

namespace {

const char* const kConfigs[] = {
    "'/dev/ttyUSB0'\n9600\n'N'\n8\n1\n''\n'XXXXX,YYYYY,B'\n''\n",
    "'/dev/ttyUSB0'\n9600\n'E'\n7\n2\n'!R;#035'\nB\x80P064T3\x70S1427AF127127\n'!X'\n",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    devices::TabletConfig config;
    devices::TabletConfigError error;
    if (!devices::ParseTabletConfig(kConfigs[data[0] % 2], config, error))
        std::abort();
    const std::size_t cluster = 1 + data[1] % 64;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);
    devices::TabletRecordDecoder decoder(config.layout);
    devices::TabletMotionFilter filter;
    filter.SetTolerance(1);
    int passed = 0;
    for (std::size_t at = 0; at < stream.size(); at += cluster)
        decoder.Decode(stream.substr(at, cluster), [&](const devices::TabletReading& reading) {
            bool changed = false;
            passed += filter.Pass(reading, changed) ? 1 : 0;
        });
    (void)passed;
    return 0;
}
