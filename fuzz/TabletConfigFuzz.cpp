// The digitizer tablet's eight-line configuration file: read, and when accepted its layout decodes a record of the
// template's length and a packet of its size without leaving them.
#include "devices/TabletConfig.h"
#include "devices/TabletRecords.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    devices::TabletConfig config;
    devices::TabletConfigError error;
    if (!devices::ParseTabletConfig(std::string_view(reinterpret_cast<const char*>(data), size), config, error))
        return 0;
    const std::string record(config.recordTemplate.size(), '7');
    devices::TabletRecordDecoder::DecodeTextRecord(record, config.layout.text);
    std::string packet(16, '\x05');
    packet[0] = static_cast<char>(config.layout.packet.syncMask);
    devices::TabletRecordDecoder::DecodeBinaryPacket(packet, config.layout.packet);
    return 0;
}
