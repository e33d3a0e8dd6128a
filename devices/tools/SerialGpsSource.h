#pragma once

#include "devices/NmeaParser.h"
#include "devices/tools/GpsSource.h"
#include "kernel/TElement.h"

class TSerialPort;

namespace devices::tools {

/**
 * A receiver on a serial device: the serial port element's clusters go through the NMEA parser. The status turns
 * valid with the first good sentence.
 */
class SerialGpsSource : public GpsSource
{
public:
    explicit SerialGpsSource(GpsSettings settings);
    ~SerialGpsSource() override;

    bool Start(Handlers handlers) override;
    void Stop() override;

    const NmeaParser& Parser() const { return m_parser; }

private:
    void Received(TSerialPort& port);
    GpsStatus Status() const;
    /// The first good sentence makes the status valid.
    void MarkValid();

    GpsSettings m_settings;
    Handlers m_handlers;
    NmeaParser m_parser;
    kernel::ElementPtr<TSerialPort> m_port;
    bool m_valid = false;
    bool m_running = false;
};

} // namespace devices::tools
