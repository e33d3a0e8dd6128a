#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

/** The line settings of a serial port. */
struct SerialSettings
{
    /// The handshake bits of `flowControl`, with the values of the platform's line-control word, so that stored
    /// settings keep their meaning.
    enum FlowBits : std::uint32_t
    {
        kOutxCtsFlow = 0x0004, ///< output waits for CTS
        kOutX = 0x0100,        ///< output obeys XON/XOFF
        kInX = 0x0200,         ///< input sends XON/XOFF
        kRtsHandshake = 0x2000 ///< RTS follows the input buffer
    };

    std::uint32_t baudRate = 9600;
    std::uint8_t parity = 0;   ///< 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t dataBits = 8; ///< 5 to 8
    std::uint8_t stopBits = 0; ///< 0 one, 1 one and a half (two on this platform), 2 two
    std::uint32_t flowControl = 0;
    char xonChar = 17;
    char xoffChar = 19;
    /// Received bytes with a parity or framing error are marked in the input (0xFF 0x00 and the byte; a real 0xFF
    /// comes as 0xFF 0xFF), so that the reader can replace them.
    bool markErrors = false;

    bool operator==(const SerialSettings&) const = default;
};

/// The modem-status bits, as the platform's modem-status word holds them.
enum ModemStatusBits : std::uint32_t
{
    kModemCts = 0x10,
    kModemDsr = 0x20,
    kModemRing = 0x40,
    kModemRlsd = 0x80,
};

/// The line-error bits, as the platform's error word holds them.
enum LineErrorBits : std::uint32_t
{
    kLineRxOver = 0x01,   ///< the receive buffer overflowed
    kLineOverrun = 0x02,  ///< the hardware lost a byte
    kLineRxParity = 0x04, ///< a parity error
    kLineFrame = 0x08,    ///< a framing error
    kLineBreak = 0x10,    ///< a break condition
};

/** The error counters a serial driver keeps since the port was opened. */
struct LineCounters
{
    std::uint32_t breaks = 0;
    std::uint32_t framing = 0;
    std::uint32_t overrun = 0;
    std::uint32_t parity = 0;
    std::uint32_t bufferOverrun = 0;
};

/// The error bits of the counters that grew from `before` to `after`.
std::uint32_t LineErrorsBetween(const LineCounters& before, const LineCounters& after);

/**
 * One serial port of the platform, opened by path. The program's ports use termios (`NewSerialPort()`); tests
 * install a recording double (testsupport/RecordingSerialPort.h) or open pseudo-terminals.
 *
 * Every operation answers the platform error number (errno), 0 on success. Open refuses anything that is not a
 * terminal device (a regular file, a folder: ENOTTY), opens it non-blocking without making it the controlling
 * terminal, and takes it for this process alone.
 *
 * Threads: the port's worker thread reads, writes remainders and waits; the main thread opens, applies settings,
 * sets the modem lines, writes and closes (after the worker has stopped). `Wake` may be called from any thread.
 */
class SerialPort
{
public:
    /// What ended a wait (several may hold at once).
    struct Events
    {
        bool readable = false;
        bool writable = false;
        /// The device has gone (the other end of a pseudo-terminal closed, a USB adapter unplugged).
        bool hangUp = false;
        bool woken = false;
    };

    virtual ~SerialPort() = default;

    virtual int Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    /// The open device's descriptor (for display); −1 when closed.
    virtual int Descriptor() const = 0;

    virtual int Apply(const SerialSettings& settings) = 0;
    virtual int SetRts(bool on) = 0;
    virtual int SetDtr(bool on) = 0;
    virtual int SetBreak(bool on) = 0;
    /// The modem-status bits (ModemStatusBits).
    virtual int ModemStatus(std::uint32_t& bits) = 0;
    /// The error counters; false when the driver keeps none (a pseudo-terminal, many USB adapters).
    virtual bool ErrorCounters(LineCounters& counters) = 0;
    /// Bytes written and not yet sent.
    virtual int OutQueue(std::size_t& bytes) = 0;
    /// Drops what waits in both directions.
    virtual int Purge() = 0;

    /// Reads what is there, up to `size` bytes, without waiting (`got` 0 when nothing waits).
    virtual int Read(char* buffer, std::size_t size, std::size_t& got) = 0;
    /// Writes what the driver takes now, without waiting (`written` may be below `size`).
    virtual int Write(const char* buffer, std::size_t size, std::size_t& written) = 0;

    /// Waits at most `milliseconds` for input (`forRead`), room for output (`forWrite`), a hang-up or `Wake`.
    virtual int Wait(bool forRead, bool forWrite, int milliseconds, Events& events) = 0;
    /// Ends the current or the next Wait at once.
    virtual void Wake() = 0;
};

/// A new closed port of the installed kind (termios unless a test installed another).
std::unique_ptr<SerialPort> NewSerialPort();

using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;
/// Installs the maker of new ports and returns the previous one; an empty factory restores the termios ports.
/// Main thread, while no port is being made.
SerialPortFactory InstallSerialPortFactory(SerialPortFactory factory);

/// The device path of a port name: "COMn" (any case) is "/dev/ttyS(n−1)", an absolute path stays as it is (a USB
/// adapter, a pseudo-terminal), any other name is looked for in "/dev/".
std::string SerialDevicePath(const std::string& name);

} // namespace platform
