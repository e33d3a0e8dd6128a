#pragma once

#include "platform/SerialPort.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

/**
 * The far end of a recorded serial line, shared by the test and the ports it makes: the test feeds bytes, sets the
 * modem lines, counts line errors and makes operations fail; the ports record every call and the bytes written.
 * Thread-safe: the port's worker reads and waits while the test drives the line.
 */
class RecordingSerialLine
{
public:
    // --- Driving the line (the test) ---
    void Feed(const std::string& bytes);
    /// Sets the modem lines; a port waiting on the line wakes, as a driver's line-change interrupt would wake it.
    void SetModemBits(std::uint32_t bits);
    /// Adds to the driver's error counters (only read while it keeps them); a waiting port wakes.
    void AddErrors(const platform::LineCounters& more);
    void SetKeepsCounters(bool keeps);
    /// The named operation ("Open", "Apply", "SetRts", "SetDtr", "SetBreak", "ModemStatus", "Purge", "Read", "Write",
    /// "OutQueue", "Wait") answers `error` from now on; 0 makes it work again.
    void Fail(const std::string& operation, int error);
    /// The most bytes one Write takes (the rest waits for the next one); unlimited by default.
    void SetWriteLimit(std::size_t bytes);
    void HangUp();

    // --- What the ports did ---
    std::vector<std::string> Calls() const;
    platform::SerialSettings LastSettings() const;
    std::string Written() const;

    // --- The ports' side ---
    int Call(const std::string& record, const std::string& operation);
    int Read(char* buffer, std::size_t size, std::size_t& got);
    int Write(const char* buffer, std::size_t size, std::size_t& written);
    int Wait(bool forRead, int milliseconds, platform::SerialPort::Events& events);
    void Wake();
    void Applied(const platform::SerialSettings& settings);
    int ModemStatus(std::uint32_t& bits);
    bool ErrorCounters(platform::LineCounters& counters);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_calls;
    std::map<std::string, int> m_failures;
    platform::SerialSettings m_settings;
    std::string m_incoming;
    std::string m_written;
    std::uint32_t m_modem = 0;
    platform::LineCounters m_counters;
    bool m_keepsCounters = true;
    std::size_t m_writeLimit = static_cast<std::size_t>(-1);
    bool m_hungUp = false;
    bool m_woken = false;
    bool m_signalled = false;
};

/** A port on the recorded line. */
class RecordingSerialPort : public platform::SerialPort
{
public:
    explicit RecordingSerialPort(std::shared_ptr<RecordingSerialLine> line) : m_line(std::move(line)) {}
    ~RecordingSerialPort() override { Close(); }

    int Open(const std::string& path) override;
    void Close() override;
    bool IsOpen() const override { return m_open; }
    int Descriptor() const override { return m_open ? 3 : -1; }
    int Apply(const platform::SerialSettings& settings) override;
    int SetRts(bool on) override;
    int SetDtr(bool on) override;
    int SetBreak(bool on) override;
    int ModemStatus(std::uint32_t& bits) override;
    bool ErrorCounters(platform::LineCounters& counters) override;
    int OutQueue(std::size_t& bytes) override;
    int Purge() override;
    int Read(char* buffer, std::size_t size, std::size_t& got) override;
    int Write(const char* buffer, std::size_t size, std::size_t& written) override;
    int Wait(bool forRead, bool forWrite, int milliseconds, Events& events) override;
    void Wake() override;

private:
    std::shared_ptr<RecordingSerialLine> m_line;
    bool m_open = false;
};

/** Makes every new port of the scope a recording port on one shared line; puts the previous maker back after. */
class ScopedRecordingSerialPorts
{
public:
    ScopedRecordingSerialPorts();
    ~ScopedRecordingSerialPorts();
    ScopedRecordingSerialPorts(const ScopedRecordingSerialPorts&) = delete;
    ScopedRecordingSerialPorts& operator=(const ScopedRecordingSerialPorts&) = delete;

    RecordingSerialLine& Line() { return *m_line; }

private:
    std::shared_ptr<RecordingSerialLine> m_line = std::make_shared<RecordingSerialLine>();
    platform::SerialPortFactory m_previous;
};

} // namespace testsupport
