/*
 * Plays a serial device in memory: a line object holds the state, and the ports are thin fronts
 * that pass their calls to it. The test feeds bytes, modem bits and errors into the line, while
 * the program reads, writes and waits through a port. The line's methods take one mutex, so test
 * and program may use different threads, and changes that can end a wait notify the shared
 * condition. Failures are looked up by operation name, so a test can make one kind of call fail.
 */
#include "testsupport/RecordingSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace testsupport {

// --- The line ---

void RecordingSerialLine::Feed(const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    m_incoming += bytes;
    m_changed.notify_all();
}

void RecordingSerialLine::SetModemBits(std::uint32_t bits)
{
    std::lock_guard lock(m_mutex);
    m_modem = bits;
    // Ends a Wait although no byte came; the flag stays set until a Wait consumes it.
    m_signalled = true;
    m_changed.notify_all();
}

void RecordingSerialLine::AddErrors(const platform::LineCounters& more)
{
    std::lock_guard lock(m_mutex);
    // The counts add up over calls: 2 framing errors and then 1 more read as 3.
    m_counters.breaks += more.breaks;
    m_counters.framing += more.framing;
    m_counters.overrun += more.overrun;
    m_counters.parity += more.parity;
    m_counters.bufferOverrun += more.bufferOverrun;
    m_signalled = true;
    m_changed.notify_all();
}

void RecordingSerialLine::SetKeepsCounters(bool keeps)
{
    std::lock_guard lock(m_mutex);
    m_keepsCounters = keeps;
}

void RecordingSerialLine::Fail(const std::string& operation, int error)
{
    std::lock_guard lock(m_mutex);
    // The error stays in force for every later call of that operation; setting it to 0 lifts it.
    m_failures[operation] = error;
}

void RecordingSerialLine::SetWriteLimit(std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    // The limit holds for each single Write, not for the total.
    m_writeLimit = bytes;
    m_changed.notify_all();
}

void RecordingSerialLine::HangUp()
{
    std::lock_guard lock(m_mutex);
    // Wait does not clear this flag, so from here on every wait ends at once and reports the
    // hang-up.
    m_hungUp = true;
    m_changed.notify_all();
}

std::vector<std::string> RecordingSerialLine::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

platform::SerialSettings RecordingSerialLine::LastSettings() const
{
    std::lock_guard lock(m_mutex);
    return m_settings;
}

std::string RecordingSerialLine::Written() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

// The call is recorded even when it is set to fail. An empty record leaves no entry but still
// looks up the failure.
int RecordingSerialLine::Call(const std::string& record, const std::string& operation)
{
    std::lock_guard lock(m_mutex);
    if (!record.empty())
        m_calls.push_back(record);
    const auto failure = m_failures.find(operation);
    return failure == m_failures.end() ? 0 : failure->second;
}

int RecordingSerialLine::Read(char* buffer, std::size_t size, std::size_t& got)
{
    std::lock_guard lock(m_mutex);
    got = 0;
    if (const auto failure = m_failures.find("Read"); failure != m_failures.end() && failure->second)
        return failure->second;
    // With "abcdef" waiting and a size of 4, the caller gets "abcd" and "ef" stays for the next
    // read. With nothing waiting it succeeds with got at 0.
    got = std::min(size, m_incoming.size());
    std::memcpy(buffer, m_incoming.data(), got);
    m_incoming.erase(0, got);
    return 0;
}

int RecordingSerialLine::Write(const char* buffer, std::size_t size, std::size_t& written)
{
    std::lock_guard lock(m_mutex);
    written = 0;
    if (const auto failure = m_failures.find("Write"); failure != m_failures.end() && failure->second)
        return failure->second;
    // A limit of 3 turns a write of 10 bytes into a successful write of 3, so the caller has to
    // send the rest itself.
    written = std::min(size, m_writeLimit);
    m_written.append(buffer, written);
    return 0;
}

int RecordingSerialLine::Wait(bool forRead, int milliseconds, platform::SerialPort::Events& events)
{
    std::unique_lock lock(m_mutex);
    events = {};
    if (const auto failure = m_failures.find("Wait"); failure != m_failures.end() && failure->second)
        return failure->second;
    // The condition tests stored flags, so a wake or signal that came before the wait ends it at
    // once instead of being lost. Incoming bytes count only when the caller waits for reading.
    auto ready = [&] { return m_woken || m_signalled || m_hungUp || (forRead && !m_incoming.empty()); };
    m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    events.readable = forRead && !m_incoming.empty();
    events.hangUp = m_hungUp;
    events.woken = m_woken;
    events.writable = true;
    // Wake and signal each serve one wait; several made before it merge into one. A timeout also
    // returns 0, with neither readable, hangUp nor woken set.
    m_woken = false;
    m_signalled = false;
    return 0;
}

void RecordingSerialLine::Wake()
{
    std::lock_guard lock(m_mutex);
    m_woken = true;
    m_changed.notify_all();
}

void RecordingSerialLine::Applied(const platform::SerialSettings& settings)
{
    std::lock_guard lock(m_mutex);
    m_settings = settings;
}

int RecordingSerialLine::ModemStatus(std::uint32_t& bits)
{
    std::lock_guard lock(m_mutex);
    if (const auto failure = m_failures.find("ModemStatus"); failure != m_failures.end() && failure->second)
        return failure->second;
    bits = m_modem;
    return 0;
}

bool RecordingSerialLine::ErrorCounters(platform::LineCounters& counters)
{
    std::lock_guard lock(m_mutex);
    // Without counters the caller's struct is left untouched.
    if (!m_keepsCounters)
        return false;
    counters = m_counters;
    return true;
}

// --- The port ---

int RecordingSerialPort::Open(const std::string& path)
{
    // The path goes into the record only; a failure set for "Open" hits every path.
    const int error = m_line->Call("Open " + path, "Open");
    m_open = error == 0;
    return error;
}

void RecordingSerialPort::Close()
{
    // Closing a port that is not open leaves no record, so repeated closes show up once.
    if (m_open)
        m_line->Call("Close", "");
    m_open = false;
}

int RecordingSerialPort::Apply(const platform::SerialSettings& settings)
{
    const int error = m_line->Call("Apply " + std::to_string(settings.baudRate), "Apply");
    // Refused settings are not stored, so LastSettings keeps the last ones accepted.
    if (!error)
        m_line->Applied(settings);
    return error;
}

int RecordingSerialPort::SetRts(bool on)
{
    return m_line->Call(std::string("RTS ") + (on ? "1" : "0"), "SetRts");
}

int RecordingSerialPort::SetDtr(bool on)
{
    return m_line->Call(std::string("DTR ") + (on ? "1" : "0"), "SetDtr");
}

int RecordingSerialPort::SetBreak(bool on)
{
    return m_line->Call(std::string("BREAK ") + (on ? "1" : "0"), "SetBreak");
}

int RecordingSerialPort::ModemStatus(std::uint32_t& bits)
{
    return m_line->ModemStatus(bits);
}

bool RecordingSerialPort::ErrorCounters(platform::LineCounters& counters)
{
    return m_line->ErrorCounters(counters);
}

int RecordingSerialPort::OutQueue(std::size_t& bytes)
{
    bytes = 0;
    // The output queue always reads as empty, and the query is kept out of the recorded calls.
    return m_line->Call("", "OutQueue");
}

int RecordingSerialPort::Purge()
{
    return m_line->Call("Purge", "Purge");
}

int RecordingSerialPort::Read(char* buffer, std::size_t size, std::size_t& got)
{
    return m_line->Read(buffer, size, got);
}

int RecordingSerialPort::Write(const char* buffer, std::size_t size, std::size_t& written)
{
    return m_line->Write(buffer, size, written);
}

int RecordingSerialPort::Wait(bool forRead, bool, int milliseconds, Events& events)
{
    return m_line->Wait(forRead, milliseconds, events);
}

void RecordingSerialPort::Wake()
{
    m_line->Wake();
}

// --- The scope ---

ScopedRecordingSerialPorts::ScopedRecordingSerialPorts()
{
    // The factory captures a local copy of the shared pointer rather than this object, so the line
    // lives as long as the factory does. All ports it makes share that one line.
    std::shared_ptr<RecordingSerialLine> line = m_line;
    m_previous = platform::InstallSerialPortFactory([line] { return std::make_unique<RecordingSerialPort>(line); });
}

ScopedRecordingSerialPorts::~ScopedRecordingSerialPorts()
{
    platform::InstallSerialPortFactory(std::move(m_previous));
}

} // namespace testsupport
