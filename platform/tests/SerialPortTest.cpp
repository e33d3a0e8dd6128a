/*
 * Checks the serial port code against a pseudo-terminal: the test holds the master side and plays
 * the device, while the port opens the slave path like any other line. Calls answer 0 or an errno
 * value, and results come back through reference arguments. A port has to be opened before
 * settings, reads, writes and waits mean anything, so those tests assert the Open first.
 */
#include "platform/SerialPort.h"

#include "testsupport/PseudoTerminal.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <termios.h>
#include <thread>

using platform::SerialPort;
using platform::SerialSettings;

TEST(SerialPort, DevicePathOfPortNames)
{
    struct Row
    {
        const char* name;
        const char* path;
    };
    // COM numbers count from 1 and ttyS numbers from 0, so COM10 becomes ttyS9, in either letter
    // case. A name that is already a path stays as it is, and other names get /dev/ in front. COM0
    // has no device before it, so it is treated as a plain name.
    const Row rows[] = {
        {"COM1", "/dev/ttyS0"},
        {"com2", "/dev/ttyS1"},
        {"COM10", "/dev/ttyS9"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/tmp/gps-link", "/tmp/gps-link"},
        {"ttyACM0", "/dev/ttyACM0"},
        {"COM0", "/dev/COM0"},
        {"COMX", "/dev/COMX"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::SerialDevicePath(row.name), row.path);
    }
}

TEST(SerialPort, OpensOnlyTerminals)
{
    testsupport::TempFolder folder;
    std::ofstream(folder / "file") << "not a port";
    auto port = platform::NewSerialPort();
    EXPECT_EQ(port->Open(folder / "file"), ENOTTY);
    EXPECT_NE(port->Open(folder.Path()), 0) << "a folder";
    EXPECT_EQ(port->Open(folder / "missing"), ENOENT);
    EXPECT_EQ(port->Open("/dev/null"), ENOTTY) << "a character device that is no terminal";
    // The failed attempts above must leave the port closed, and the same object must still open a
    // real terminal afterwards.
    EXPECT_FALSE(port->IsOpen());

    testsupport::PseudoTerminal pty;
    ASSERT_EQ(port->Open(pty.SlavePath()), 0);
    EXPECT_TRUE(port->IsOpen());
}

TEST(SerialPort, AppliesLineSettingsToTheTerminal)
{
    testsupport::PseudoTerminal pty;
    auto port = platform::NewSerialPort();
    ASSERT_EQ(port->Open(pty.SlavePath()), 0);
    SerialSettings settings;
    settings.baudRate = 19200;
    settings.parity = 2;
    settings.dataBits = 7;
    settings.stopBits = 2;
    settings.flowControl = SerialSettings::kOutX | SerialSettings::kInX;
    settings.xonChar = 0x11;
    settings.xoffChar = 0x13;
    settings.markErrors = true;
    ASSERT_EQ(port->Apply(settings), 0);
    termios tio{};
    // Read back through the test's own descriptor, so the check sees the state of the terminal
    // itself and not what the port remembers.
    ASSERT_EQ(::tcgetattr(pty.Slave(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B19200));
    // A pseudo-terminal keeps eight bits without parity whatever it is asked: those two are the recording
    // double's to show.
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_TRUE(tio.c_iflag & IXON);
    EXPECT_TRUE(tio.c_iflag & IXOFF);
    EXPECT_TRUE(tio.c_iflag & PARMRK);
    EXPECT_FALSE(tio.c_lflag & ICANON) << "raw";

    // Everything else in the settings was accepted a moment ago, so EINVAL can come from the nine
    // data bits alone.
    settings.dataBits = 9;
    EXPECT_EQ(port->Apply(settings), EINVAL);
}

TEST(SerialPort, ReadsWritesAndWaits)
{
    testsupport::PseudoTerminal pty;
    auto port = platform::NewSerialPort();
    ASSERT_EQ(port->Open(pty.SlavePath()), 0);
    ASSERT_EQ(port->Apply(SerialSettings{}), 0);

    SerialPort::Events events;
    // A timeout of 0 polls: running out of time is a success with no event set, not an error code.
    ASSERT_EQ(port->Wait(true, false, 0, events), 0);
    EXPECT_FALSE(events.readable);

    pty.Send("01234,05678,1\r");
    ASSERT_EQ(port->Wait(true, false, 5000, events), 0);
    EXPECT_TRUE(events.readable);
    char buffer[64];
    std::size_t got = 0;
    ASSERT_EQ(port->Read(buffer, sizeof buffer, got), 0);
    EXPECT_EQ(std::string(buffer, got), "01234,05678,1\r");
    ASSERT_EQ(port->Read(buffer, sizeof buffer, got), 0);
    EXPECT_EQ(got, 0u) << "nothing waits: no blocking";

    std::size_t written = 0;
    ASSERT_EQ(port->Write("\x1bR", 2, written), 0);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(pty.Receive(2), "\x1bR");

    // Another thread ends a long wait at once.
    std::thread waker([&] { port->Wake(); });
    // The thread may call Wake before this Wait has begun, so a wake has to be kept until a wait
    // picks it up; if it were lost, the wait would run its full minute and woken would stay false.
    ASSERT_EQ(port->Wait(true, false, 60000, events), 0);
    waker.join();
    EXPECT_TRUE(events.woken);

    pty.CloseMaster();
    // A vanished device is reported as an event of a successful wait, so callers must look at
    // hangUp and not just at the return value.
    ASSERT_EQ(port->Wait(true, false, 5000, events), 0);
    EXPECT_TRUE(events.hangUp) << "the device has gone";
}

TEST(SerialPort, PseudoTerminalReportsNoModemLinesAndNoCounters)
{
    testsupport::PseudoTerminal pty;
    auto port = platform::NewSerialPort();
    ASSERT_EQ(port->Open(pty.SlavePath()), 0);
    // Starts at a value that is not the expected one, so the zero below proves that ModemStatus
    // wrote it.
    std::uint32_t bits = 99;
    EXPECT_EQ(port->ModemStatus(bits), 0);
    EXPECT_EQ(bits, 0u);
    platform::LineCounters counters;
    EXPECT_FALSE(port->ErrorCounters(counters)) << "the driver keeps no counters";
    // Counts that rose by 1 and by 3 give one flag each: the result tells which kinds of error
    // occurred, not how many.
    EXPECT_EQ(platform::LineErrorsBetween({}, {1, 0, 0, 3, 0}), platform::kLineBreak | platform::kLineRxParity);
}
