/*
 * Drives the tablet as a serial device: a test writes a configuration file, activates the tablet,
 * feeds it bytes and compares the recorded events. The fixture owns the test doubles and the event
 * list that the callback fills. Results arrive through the main thread's queue, so tests pump it
 * until a condition holds, and the fake clock moves only when advanced. The file is read on
 * activation, so it must be complete by then.
 */
#include "devices/tools/TTablet.h"

#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "testsupport/PseudoTerminal.h"
#include "testsupport/QueueWaiter.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/RecordingSerialPort.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace tablet_tests {

namespace {

using namespace std::chrono_literals;
using kernel::ElementPtr;
using kernel::MakeElement;

// One recorded callback. The defaulted comparison is exact on the doubles, which works because the
// expected coordinates are whole numbers.
struct Event
{
    int button;
    bool changed;
    double x, y;
    bool operator==(const Event&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable values when a comparison
// fails.
std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << "{" << event.button << ", " << event.changed << ", " << event.x << ", " << event.y << "}";
}

/** A tablet on a pseudo-terminal, its file written into a temporary folder, its events recorded. */
class TTablet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tablet->SetOnTabletEvent([this](int button, bool changed, double x, double y) {
            events.push_back({button, changed, x, y});
        });
        // Every change of the line's counts then reaches the main thread, and wakes the waiting test.
        tablet->SetOnCommStat([](TSerialPort*) {});
    }
    // Destroys the tablet while the queue, the clock and the event list its callback writes to
    // still exist.
    void TearDown() override { tablet.reset(); }

    /// Writes a tablet file for the pty with `init` and the record line, and names it on the tablet.
    std::string WriteConfig(const std::string& init, const std::string& recordLine, const std::string& port = {})
    {
        const std::string file = folder / "tablet.tot";
        std::ofstream(file) << "'" << (port.empty() ? pty.SlavePath() : port) << "'\n9600\n'N'\n8\n1\n'" << init
                            << "'\n"
                            << recordLine << "\n''\n";
        tablet->SetConfigFile(file);
        return file;
    }
    /// The bytes arrive as one cluster (taken at once on a read request once the worker holds them all).
    void Arrive(const std::string& bytes)
    {
        pty.Send(bytes);
        // Counts on an empty input queue beforehand. A failed ASSERT here leaves only this helper,
        // not the calling test.
        ASSERT_TRUE(waiter.PumpUntil([&] { return tablet->GetCommStateInQueue() == bytes.size(); }));
        tablet->SetReadRequest(true);
        ASSERT_TRUE(waiter.PumpUntil([&] { return tablet->GetCommStateInQueue() == 0; }));
    }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::QueueWaiter waiter{mainTool.Queue()};
    testsupport::ScopedRecordingNotifier notifier;
    platform::ScopedFakeClock clock;
    testsupport::TempFolder folder;
    testsupport::PseudoTerminal pty;
    std::vector<Event> events;
    // The fixture has the same name as the tested class, hence the leading colons. Declared last,
    // so it is created after the main tool and the clock.
    ElementPtr<::TTablet> tablet = MakeElement<::TTablet>();
};

} // namespace

TEST_F(TTablet, TextRecordsBecomeFilteredEvents)
{
    WriteConfig("", "'XXXXX,YYYYY,B'");
    tablet->SetMoveTolerance(0);
    EXPECT_EQ(tablet->GetMoveTolerance(), 1);
    // With tolerance 2, going from 1234 to 1236 is swallowed, while 1237 is 3 away and is
    // reported.
    tablet->SetMoveTolerance(2);
    tablet->SetActive(true);
    ASSERT_TRUE(tablet->GetActive());
    EXPECT_EQ(tablet->GetBaudRate(), 9600u);

    Arrive("01234,05678,1\r01234,05678,1\r");
    ASSERT_TRUE(waiter.PumpUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], (Event{1, true, 1234, 5678})) << "the repeated record is decoded once";

    Arrive("01236,05676,1\r01237,05678,1\r");
    // The cut falls inside the Y field, so the decoder has to keep "056" until "78" arrives.
    Arrive("01240,056");
    Arrive("78,0\r");
    ASSERT_TRUE(waiter.PumpUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events[1], (Event{1, false, 1237, 5678})) << "a move of the tolerance is filtered, one more is not";
    EXPECT_EQ(events[2], (Event{0, true, 1240, 5678})) << "the release, joined across two clusters";
}

// A semicolon separates the pieces: "!R" goes out as escape plus R, and "#035" as the character
// with decimal code 35, which is "#" itself.
TEST_F(TTablet, InitStringPiecesGoOutAHundredMillisecondsApart)
{
    WriteConfig("!R;#035", "'XXXXX,YYYYY,B'");
    tablet->SetActive(true);
    ASSERT_TRUE(tablet->GetActive());
    platform::App().ProcessMessages();
    EXPECT_EQ(pty.Receive(1, 0ms), "") << "nothing before the first pause";
    clock->Advance(100ms);
    platform::App().ProcessMessages();
    EXPECT_EQ(pty.Receive(2), "\x1bR");
    EXPECT_EQ(pty.Receive(1, 0ms), "");
    clock->Advance(100ms);
    platform::App().ProcessMessages();
    EXPECT_EQ(pty.Receive(1), "#");
    clock->Advance(100ms);
    platform::App().ProcessMessages();
    EXPECT_EQ(pty.Receive(1, 0ms), "") << "the init string has two pieces";
}

TEST_F(TTablet, BinaryPacketsFromTheLine)
{
    WriteConfig("", "B\x80-T3\x70S1427AF127127");
    tablet->SetActive(true);
    ASSERT_TRUE(tablet->GetActive());
    // Sync with X's low bits, X high, button 2 in bits 4-6, Y low, Y high.
    const std::string p1({static_cast<char>(0x80 | 44), 2, 0x20, 104, 7});
    std::string p2 = p1;
    // Raises X to 44 + 3 * 128 = 428 with the button still held, so the second event reports no
    // change.
    p2[1] = 3;
    // The lone sync byte at the end opens a third packet that must not yield an event.
    Arrive(p1 + p2 + p1.substr(0, 1));
    ASSERT_TRUE(waiter.PumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[0], (Event{2, true, 300, 1000}));
    EXPECT_EQ(events[1], (Event{2, false, 428, 1000}));
}

TEST_F(TTablet, MissingOrRefusedFilesLeaveThePortClosedAndTheSettingsKept)
{
    tablet->SetConfigFile(folder / "missing.tot");
    tablet->SetActive(true);
    EXPECT_FALSE(tablet->GetActive());
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0], "konfigurační soubor tabletu není: " + (folder / "missing.tot"));

    struct Row
    {
        const char* name;
        std::string recordLine;
        bool cut;
        const char* line;
    };
    // The expected line is where reading fails: 7 is the record line, 8 the closing line that the
    // cut file lacks.
    const Row rows[] = {
        {"seven_lines", "'XXXXX,YYYYY,B'", true, "řádek 8"},
        {"position_past_the_packet", "B\x80-T9\x07S1427A", false, "řádek 7"},
        {"nine_bits_per_byte", "B\x80--S1429A", false, "řádek 7"},
        {"letter_in_digit_field", "B\x80--S1J27A", false, "řádek 7"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        notifier->Clear();
        const std::string file = WriteConfig("", row.recordLine, "/dev/ttyNEW");
        // Overwrites the file already named on the tablet, leaving out its eighth line.
        if (row.cut)
            std::ofstream(file) << "'/dev/ttyNEW'\n9600\n'N'\n8\n1\n''\n" << row.recordLine << "\n";
        // Differs from the 9600 in the file, so a partly applied configuration would show up
        // below.
        tablet->SetBaudRate(4800);
        tablet->SetActive(true);
        EXPECT_FALSE(tablet->GetActive());
        EXPECT_EQ(tablet->GetCommPort(), "COM2") << "the previous settings stay";
        EXPECT_EQ(tablet->GetBaudRate(), 4800u);
        ASSERT_EQ(notifier->Texts().size(), 1u);
        EXPECT_NE(notifier->Texts()[0].find(file), std::string::npos) << notifier->Texts()[0];
        EXPECT_NE(notifier->Texts()[0].find(row.line), std::string::npos) << notifier->Texts()[0];
    }
}

TEST_F(TTablet, ClustersWithLineErrorsAreDropped)
{
    testsupport::ScopedRecordingSerialPorts ports;
    WriteConfig("", "'XXXXX,YYYYY,B'", "/dev/ttyRecorded");
    tablet->SetActive(true);
    ASSERT_TRUE(tablet->GetActive());
    platform::LineCounters parity;
    parity.parity = 1;
    int lineErrors = 0;
    tablet->SetOnLineErrorEvent([&](TSerialPort*) { ++lineErrors; });
    ports.Line().Feed("01234,05678,1\r");
    ports.Line().AddErrors(parity);
    // No read has been requested yet, so the error is reported while the first record is still
    // waiting.
    ASSERT_TRUE(waiter.PumpUntil([&] { return lineErrors == 1; }));
    ports.Line().Feed("00001,00002,3\r");
    tablet->SetReadRequest(true);
    ASSERT_TRUE(waiter.PumpUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events.front(), (Event{3, true, 1, 2})) << "the record that came with the error was dropped";
    // The port recorder and the counter captured by the handler are locals, so the tablet must go
    // before them; the reset in TearDown then finds nothing.
    tablet.reset();
}

TEST_F(TTablet, RegisteredPropertiesByName)
{
    tablet->SetPropertyStringByName("ConfigFile", "x.tot");
    // The text is converted and still passes the setter's lower limit, so -4 ends up as 1.
    tablet->SetPropertyStringByName("MoveTolerance", "-4");
    EXPECT_EQ(tablet->GetConfigFile(), "x.tot");
    EXPECT_EQ(tablet->GetMoveTolerance(), 1);
}

} // namespace tablet_tests
