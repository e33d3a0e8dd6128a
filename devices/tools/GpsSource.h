#pragma once

#include "devices/NmeaParser.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/**
 * Where the GPS tools get their positions: gpsd through libgps (the default: gpsd finds and decodes the receiver),
 * or a receiver on a serial device read with the program's own NMEA parser. Either way a source reports three
 * things, always on the main thread: its status (whether valid data arrive, and from which port), the satellites in
 * view, and each position fix.
 */
namespace devices::tools {

/// What a source says about its connection. Port −1: the data come from gpsd rather than from a port.
struct GpsStatus
{
    bool validNmea = false;
    std::uint32_t baudRate = 0;
    std::int32_t comPort = -1;
    std::string portName; ///< "COM1", "/dev/ttyUSB0" …; "gpsd" for gpsd
};

/// The text of a status's port: "COMn" for a numbered port, else the device's name.
std::string GpsPortText(const GpsStatus& status);

/// The source setting: its kind and where it connects.
struct GpsSettings
{
    static constexpr const char* kGpsd = "gpsd";
    static constexpr const char* kSerial = "serial";

    std::string source = kGpsd;
    std::string port = "COM1";     ///< the serial source's port ("COMn" or a device path)
    std::uint32_t baudRate = 4800; ///< NMEA 0183's rate
    std::string gpsdHost = "localhost";
    std::string gpsdPort = "2947";
};

class GpsSource
{
public:
    struct Handlers
    {
        std::function<void(const GpsStatus&)> status;
        std::function<void(const std::vector<GpsSatellite>&)> satellites;
        std::function<void(const GpsFix&)> fix;
    };

    virtual ~GpsSource() = default;
    /// Connects and starts reporting to the handlers (a first status at once); false when the source cannot be
    /// opened.
    virtual bool Start(Handlers handlers) = 0;
    /// Stops reporting; nothing arrives afterwards. Safe from inside a handler.
    virtual void Stop() = 0;
};

/// A source for the setting (an unknown kind is read as gpsd).
std::unique_ptr<GpsSource> MakeGpsSource(const GpsSettings& settings);

} // namespace devices::tools
