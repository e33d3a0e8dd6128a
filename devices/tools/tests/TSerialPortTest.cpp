/*
 * Tests the serial port on three levels: its static rules called directly, a real worker thread on
 * a pseudo-terminal, and a recorded line whose modem bits, errors and write limit the test
 * dictates. The worker posts its calls to the main tool's queue, so a test sees their effect after
 * PumpUntil has run that queue. Time comes from a fake clock that moves when a test advances it,
 * which makes quiet times and timeouts exact to the millisecond. OpenOn takes away the cluster
 * handler, so received clusters stay in the port until the test reads them.
 */
#include "devices/tools/TSerialPort.h"

#include "kernel/PublishedProperties.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "testsupport/PseudoTerminal.h"
#include "testsupport/QueueWaiter.h"
#include "testsupport/RecordingSerialPort.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace serial_port_tests {

namespace {

using namespace std::chrono_literals;
using kernel::ElementPtr;
using kernel::MakeElement;

struct Report
{
    std::uint32_t place;
    std::uint32_t code;
    std::string text;
};

/** The main thread's side of a port: a recording main tool, a fake clock and a waiter for the worker's posts. */
class SerialFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the first opening, so that errors raised while the port opens are
        // recorded too.
        port->SetOnProcessError([this](TSerialPort*, std::uint32_t place, std::uint32_t code, const std::string& msg) {
            reports.push_back({place, code, msg});
        });
    }
    // A derived fixture's members are destroyed before those of this base. Without this reset the
    // pseudo-terminal would go while the port is still open on it.
    void TearDown() override { port.reset(); }

    // Callers assert the result: when the awaited condition did not come, the checks after it
    // would mean nothing.
    bool PumpUntil(const std::function<bool()>& done) { return waiter.PumpUntil(done); }
    std::vector<std::uint32_t> Places() const
    {
        std::vector<std::uint32_t> places;
        for (const Report& report : reports)
            places.push_back(report.place);
        return places;
    }
    // Searches all reports rather than the last one, so a test need not know what else the port
    // reported before or after.
    bool Reported(std::uint32_t place) const
    {
        for (const Report& report : reports)
            if (report.place == place)
                return true;
        return false;
    }
    /// Opens the port on `path`; the clusters stay queued for the test (no cluster handler).
    void OpenOn(const std::string& path)
    {
        port->SetCommPort(path);
        port->SetActive(true);
        // With the default receiver in place the clusters would be taken from the port and posted
        // as protocol. The handler is emptied before the test sends its first byte.
        port->SetOnRxClusterEvent({});
        // A failed assertion leaves this helper, not the test body that called it. When SetUp
        // makes the call, GoogleTest does skip the body.
        ASSERT_TRUE(port->GetActive());
    }

    testsupport::ScopedRecordingMainTool mainTool;
    // Declared after mainTool, because it is built on that tool's queue.
    testsupport::QueueWaiter waiter{mainTool.Queue()};
    platform::ScopedFakeClock clock;
    std::vector<Report> reports;
    ElementPtr<TSerialPort> port = MakeElement<TSerialPort>(); // after the clock: the worker reads it
};

class TSerialPortOnPty : public SerialFixture
{
protected:
    testsupport::PseudoTerminal pty;
};

class TSerialPortOnDouble : public SerialFixture
{
protected:
    // The recorded lines are a member and therefore already in place here, so this opening reaches
    // the recorded line and no real device.
    void SetUp() override
    {
        SerialFixture::SetUp();
        OpenOn("/dev/ttyRecorded");
    }
    void TearDown() override
    {
        port.reset(); // before the recorded line goes
    }
    testsupport::ScopedRecordingSerialPorts ports;
    // Refers into ports and has to stay declared after it.
    testsupport::RecordingSerialLine& line = ports.Line();
};

} // namespace

TEST(TSerialPort, DefaultsAndTheBaudTable)
{
    auto port = MakeElement<TSerialPort>();
    EXPECT_EQ(port->GetCommPort(), "COM2");
    // COM names count from one and ttyS devices from zero, so COM2 is ttyS1.
    EXPECT_EQ(port->DevicePath(), "/dev/ttyS1");
    EXPECT_EQ(port->GetBaudRate(), 9600u);
    EXPECT_EQ(port->GetDataBits(), 8);
    EXPECT_EQ(port->GetXONChar(), 17u);
    EXPECT_EQ(port->GetXOFFChar(), 19u);
    EXPECT_EQ(port->GetXONLimDiv(), 33);
    // This is the table's time for the default 9600 baud, in microseconds per character. The extra
    // delay on the next line is in milliseconds.
    EXPECT_EQ(port->GetRTOCharDelayTime(), 1100u);
    EXPECT_EQ(port->GetWTOExtraDelayTime(), 250);
    EXPECT_TRUE(port->GetXTOAuto());
    EXPECT_EQ(port->GetClusterSize(), 3072);
    EXPECT_EQ(port->GetRxQueueSize(), 4096);
    EXPECT_EQ(port->GetErrorNoise(), 255);
    EXPECT_TRUE(port->GetRTSState());
    EXPECT_TRUE(port->GetDTRState());
    EXPECT_FALSE(port->GetActive());
    EXPECT_EQ(port->GetComHandle(), -1);
    // Minus one means that no cluster waits. It differs from an error value of 0, which belongs to
    // a cluster received without errors.
    EXPECT_EQ(port->NextClusterSize(), -1);
    EXPECT_EQ(port->NextClusterCCError(), -1);
    EXPECT_EQ(port->ReadNextClusterAsString(), "");

    struct Row
    {
        std::uint32_t rate;
        std::uint32_t microseconds;
    };
    // The last four rows are rates without an entry of their own. 50 gets the time of 110 and
    // 10000 that of 9600, while 256001, above the highest rate, gets 1100 and not the shortest
    // time.
    const Row rows[] = {{110, 100000}, {300, 37000}, {1200, 9000},   {9600, 1100}, {14400, 760},  {56000, 200},
                        {115200, 95},  {256000, 43}, {256001, 1100}, {50, 100000}, {10000, 1100}, {200000, 85}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.rate);
        EXPECT_EQ(TSerialPort::CharacterTime(row.rate), row.microseconds);
    }
    // With XTOAuto on, a new baud rate sets both the read and the write character time.
    port->SetBaudRate(19200);
    EXPECT_EQ(port->GetRTOCharDelayTime(), 570u);
    EXPECT_EQ(port->GetWTOCharDelayTime(), 570u);
    port->SetXTOAuto(false);
    port->SetBaudRate(2400);
    EXPECT_EQ(port->GetRTOCharDelayTime(), 570u) << "without XTOAuto the times stay";
    // Switching XTOAuto on recalculates at once for the rate already set: 2400 baud gives 4500
    // without another SetBaudRate.
    port->SetXTOAuto(true);
    EXPECT_EQ(port->GetRTOCharDelayTime(), 4500u);

    port->SetPropertyStringByName("ClusterSize", "100");
    EXPECT_EQ(port->GetClusterSize(), 100);
}

// The rule is a static function of its arguments, so no port, thread or clock takes part. An empty
// buffer is not due even with a request and an error. With bytes waiting, one reason is enough: a
// full cluster, a request, a line error, or a quiet time longer than the limit.
TEST(TSerialPort, ClusterRule)
{
    struct Row
    {
        const char* name;
        std::size_t waiting;
        std::uint64_t quiet;
        bool request;
        std::uint32_t errors;
        bool due;
    };
    // With the defaults, 10 bytes wait 10 × 1100 / 1000 + 250 = 261 ms.
    const Row rows[] = {
        {"nothing_waits", 0, 100000, true, platform::kLineFrame, false},
        {"quiet_exactly", 10, 261, false, 0, false},
        {"quiet_one_more", 10, 262, false, 0, true},
        {"full_cluster", 3072, 0, false, 0, true},
        {"one_short", 3071, 0, false, 0, false},
        {"read_request", 1, 0, true, 0, true},
        {"framing_error", 1, 0, false, platform::kLineFrame, true},
        {"break", 1, 0, false, platform::kLineBreak, true},
        {"overrun", 1, 0, false, platform::kLineOverrun, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The last three arguments are the defaults: the cluster size in bytes, the character time
        // in microseconds and the extra delay in milliseconds.
        EXPECT_EQ(TSerialPort::ClusterIsDue(row.waiting, row.quiet, row.request, row.errors, 3072, 1100, 250), row.due);
    }
}

TEST_F(TSerialPortOnPty, QuietLineMakesTheWaitingBytesOneCluster)
{
    port->SetOnCommStat([](TSerialPort*) {});
    OpenOn(pty.SlavePath());
    pty.Send("0123456789");
    // All ten bytes must have arrived before the clock moves. The limit grows with the count: four
    // bytes would wait 4 × 1100 / 1000 + 250 = 254 ms, so an early jump of 262 ms could release
    // them as a cluster of their own.
    ASSERT_TRUE(PumpUntil([&] { return port->GetCommStateInQueue() == 10; }));
    EXPECT_EQ(port->NextClusterSize(), -1) << "the line has not been quiet long enough";
    // The limit for ten bytes is 261 ms and has to be exceeded, so 262 is the first value that
    // releases them.
    clock->Advance(262ms);
    ASSERT_TRUE(PumpUntil([&] { return port->NextClusterSize() >= 0; }));
    EXPECT_EQ(port->NextClusterCCError(), 0);
    EXPECT_EQ(port->ReadNextClusterAsString(), "0123456789");
    EXPECT_EQ(port->NextClusterSize(), -1);
}

TEST_F(TSerialPortOnPty, AFullClusterComesAtOnce)
{
    OpenOn(pty.SlavePath());
    // Exactly the default ClusterSize. With one byte fewer the port would wait for a quiet time
    // that cannot pass while the clock stands still.
    const std::string burst(3072, 'x');
    pty.Send(burst);
    ASSERT_TRUE(PumpUntil([&] { return port->NextClusterSize() >= 0; }));
    EXPECT_EQ(port->ReadNextClusterAsString(), burst) << "one cluster, with the clock standing still";
}

TEST_F(TSerialPortOnPty, ReadRequestTakesWhatWaitsAndIsCleared)
{
    port->SetOnCommStat([](TSerialPort*) {});
    OpenOn(pty.SlavePath());
    pty.Send("abc");
    ASSERT_TRUE(PumpUntil([&] { return port->GetCommStateInQueue() == 3; }));
    // The clock does not move in this test, so the three bytes can come out through the request
    // alone.
    port->SetReadRequest(true);
    ASSERT_TRUE(PumpUntil([&] { return port->NextClusterSize() >= 0; }));
    EXPECT_EQ(port->ReadNextClusterAsString(), "abc");
    // A request serves one time. If it stayed set, the next bytes would be handed out as they
    // arrive instead of being gathered.
    EXPECT_FALSE(port->GetReadRequest());
}

TEST_F(TSerialPortOnPty, SendsDataAndRaisesTheLinesOnOpening)
{
    int done = 0;
    port->SetOnWriteDone([&](TSerialPort*) { ++done; });
    OpenOn(pty.SlavePath());
    // The hex escape ends at R, which is no hex digit, so two bytes go out: 0x1B and 'R'. Nothing
    // is pumped before the next check, so the done event comes from within SendData.
    port->SendData(std::string("\x1bR"));
    EXPECT_EQ(done, 1) << "a send that goes out at once is done at once";
    EXPECT_EQ(port->GetWrittenBytes(), 2u);
    EXPECT_EQ(pty.Receive(2), "\x1bR");
    EXPECT_GE(port->GetComHandle(), 0);
}

TEST_F(TSerialPortOnPty, TheDefaultReceiverPostsTheClusterAsProtocol)
{
    // OpenOn is not used here, because it would remove the very receiver this test is about.
    port->SetCommPort(pty.SlavePath());
    port->SetActive(true);
    pty.Send("01234,05678,1\r");
    port->SetReadRequest(true);
    ASSERT_TRUE(PumpUntil([&] { return !mainTool->Protocol().empty(); }));
    EXPECT_EQ(mainTool->Protocol().front(), "Rec:01234,05678,1\r");
    EXPECT_EQ(port->NextClusterSize(), -1) << "the receiver took the cluster";
}

TEST_F(TSerialPortOnPty, AHungUpLineClosesThePort)
{
    OpenOn(pty.SlavePath());
    pty.CloseMaster();
    // The worker notices the hang-up, but the port closes through the main thread's queue, hence
    // the pumping.
    ASSERT_TRUE(PumpUntil([&] { return !port->GetActive(); }));
    EXPECT_TRUE(Reported(TSerialPort::kLineGone));
}

TEST_F(TSerialPortOnPty, FreedWhileItsWorkerWaitsInASynchronisedCall)
{
    port->SetOnCommStat([](TSerialPort*) {});
    OpenOn(pty.SlavePath());
    // Counted before the byte is sent; a post that arrived at once would otherwise be part of the
    // starting count and the wait would miss it.
    const std::uint64_t before = waiter.Posts();
    pty.Send("z");
    // The worker posts its call and waits; nobody pumps. Freeing must not wait for it.
    ASSERT_TRUE(waiter.WaitForPosts(before + 1));
    // The worker is held until the main thread runs its call. If freeing waited for that call to
    // finish, both threads would stand still.
    port.reset();
    mainTool.Pump(); // the call left in the queue finds its worker gone
    // Getting here is the result: a hang or a crash in the two lines above is what would fail the
    // test.
    SUCCEED();
}

TEST_F(TSerialPortOnPty, AHandlerMayFreeItsOwnPort)
{
    OpenOn(pty.SlavePath());
    // The handler frees the port, so the fixture must give up ownership first. TearDown then
    // resets an empty pointer.
    TSerialPort* raw = port.release();
    bool freed = false;
    raw->SetOnRxClusterEvent([&](TSerialPort* sender) {
        // The port is destroyed inside its own event, so the code that called the handler must not
        // use the port's fields once it returns.
        kernel::Free(sender);
        freed = true;
    });
    pty.Send("q");
    raw->SetReadRequest(true);
    ASSERT_TRUE(PumpUntil([&] { return freed; }));
}

TEST_F(TSerialPortOnPty, OnlyATerminalOpens)
{
    testsupport::TempFolder folder;
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the port tries to open it.
    std::ofstream(folder / "port.txt") << "COM1";
    for (const std::string& path : {folder / "port.txt", folder.Path(), folder / "missing"})
    {
        SCOPED_TRACE(path);
        // Cleared for each path, so that kReopening has to be reported anew for a file, for a
        // folder and for a path that does not exist.
        reports.clear();
        port->SetCommPort(path);
        port->SetActive(true);
        EXPECT_FALSE(port->GetActive());
        EXPECT_TRUE(Reported(TSerialPort::kReopening));
        EXPECT_FALSE(port->GetThreadRunning());
    }
    std::ifstream in(folder / "port.txt");
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "COM1") << "a file named as the port is never written";
}

TEST_F(TSerialPortOnDouble, AppliesTheLineSettings)
{
    // The port is already open, and each setter passes its change on to the line. LastSettings
    // therefore shows the sum of all six.
    port->SetBaudRate(4800);
    port->SetParityType(2);
    port->SetDataBits(7);
    port->SetStopBits(2);
    port->SetFlowControl(platform::SerialSettings::kOutX);
    port->SetParityErrorReplacement(true);
    const platform::SerialSettings settings = line.LastSettings();
    EXPECT_EQ(settings.baudRate, 4800u);
    EXPECT_EQ(settings.parity, 2);
    EXPECT_EQ(settings.dataBits, 7);
    EXPECT_EQ(settings.stopBits, 2);
    EXPECT_EQ(settings.flowControl, platform::SerialSettings::kOutX);
    EXPECT_TRUE(settings.markErrors);
    const auto calls = line.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "Open /dev/ttyRecorded");
    EXPECT_EQ(calls[2], "DTR 1") << "opening raises DTR and RTS";
    EXPECT_EQ(calls[3], "RTS 1");

    // The line refuses the next settings, and that failure has to come back through the error
    // handler at the place kSettingState.
    line.Fail("Apply", 22);
    port->SetDataBits(9);
    EXPECT_TRUE(Reported(TSerialPort::kSettingState));
}

TEST_F(TSerialPortOnDouble, ModemLinesAreSetOnlyOnAnOpenPort)
{
    port->SetRTSState(false);
    EXPECT_FALSE(port->GetRTSState());
    line.Fail("SetDtr", 5);
    port->SetDTRState(false);
    EXPECT_TRUE(Reported(TSerialPort::kClearingDtr));
    port->SetBREAKState(true);
    EXPECT_TRUE(port->GetBREAKState());
    auto calls = line.Calls();
    EXPECT_EQ(calls.back(), "BREAK 1");

    port->SetActive(false);
    // Calls are copied, so this list, taken after the closing, serves as the baseline for the
    // count compared below.
    calls = line.Calls();
    EXPECT_EQ(calls.back(), "Close");
    // RTS was lowered at the start of the test, so a stored true would show in the next check.
    port->SetRTSState(true);
    EXPECT_FALSE(port->GetRTSState()) << "on a closed port nothing happens, not even storing";
    EXPECT_EQ(line.Calls().size(), calls.size());
}

TEST_F(TSerialPortOnDouble, ModemLineChangesAndLineErrorsAreEvents)
{
    int cts = 0;
    int breaks = 0;
    int lineErrors = 0;
    port->SetOnCTSEvent([&](TSerialPort*) { ++cts; });
    port->SetOnBreakEvent([&](TSerialPort*) { ++breaks; });
    port->SetOnLineErrorEvent([&](TSerialPort*) { ++lineErrors; });
    // CTS has a handler and DSR has none; both states must follow the line all the same.
    line.SetModemBits(platform::kModemCts | platform::kModemDsr);
    ASSERT_TRUE(PumpUntil([&] { return cts == 1; }));
    EXPECT_TRUE(port->GetCTSState());
    EXPECT_TRUE(port->GetDSRState()) << "states follow even without a handler";
    EXPECT_EQ(port->GetModemState(), platform::kModemCts | platform::kModemDsr);

    platform::LineCounters framing;
    framing.framing = 1;
    line.Feed("bad");
    // The errors arrive as rising counters, and the port turns a rise in framing into kLineFrame.
    // Three bytes on a standing clock would otherwise go on waiting.
    line.AddErrors(framing);
    ASSERT_TRUE(PumpUntil([&] { return port->NextClusterSize() >= 0; }));
    EXPECT_EQ(port->NextClusterCCError(), platform::kLineFrame) << "an error makes the waiting bytes a cluster";
    EXPECT_EQ(port->ReadNextClusterAsString(), "bad");
    ASSERT_TRUE(PumpUntil([&] { return lineErrors == 1; }));

    platform::LineCounters brk;
    brk.breaks = 1;
    // The bytes have been read by now, so this break produces no cluster, yet its event still has
    // to come.
    line.AddErrors(brk);
    ASSERT_TRUE(PumpUntil([&] { return breaks == 1; }));
}

TEST_F(TSerialPortOnDouble, ADriverWithoutCountersReportsNoLineErrors)
{
    // SetUp has already opened the port. It is closed here so that the next opening meets a driver
    // without counters.
    port->SetActive(false);
    line.SetKeepsCounters(false);
    OpenOn("/dev/ttyRecorded");
    int lineErrors = 0;
    port->SetOnLineErrorEvent([&](TSerialPort*) { ++lineErrors; });
    platform::LineCounters framing;
    framing.framing = 3;
    line.AddErrors(framing);
    line.Feed("ok");
    // The framing errors cannot release the bytes on this driver, so a read request has to.
    port->SetReadRequest(true);
    ASSERT_TRUE(PumpUntil([&] { return port->NextClusterSize() >= 0; }));
    EXPECT_EQ(port->NextClusterCCError(), 0);
    EXPECT_EQ(lineErrors, 0);
}

TEST_F(TSerialPortOnDouble, ExactQuietTimeIsNotYetEnough)
{
    int cts = 0;
    port->SetOnCTSEvent([&](TSerialPort*) { ++cts; });
    port->SetOnCommStat([](TSerialPort*) {});
    line.Feed("0123456789");
    ASSERT_TRUE(PumpUntil([&] { return port->GetCommStateInQueue() == 10; }));
    clock->Advance(261ms);
    // A line change makes the worker look once more, after the clock moved; its event comes after its cluster
    // decision.
    line.SetModemBits(platform::kModemCts);
    ASSERT_TRUE(PumpUntil([&] { return cts == 1; }));
    EXPECT_EQ(port->NextClusterSize(), -1);
    // 262 ms in all, one more than the limit for ten bytes.
    clock->Advance(1ms);
    // Dropping CTS is a change as well, so it wakes the worker and raises the event a second time.
    line.SetModemBits(0);
    ASSERT_TRUE(PumpUntil([&] { return cts == 2; }));
    EXPECT_EQ(port->NextClusterSize(), 10);
}

TEST_F(TSerialPortOnDouble, SecondSendIsRefusedUntilTheFirstIsDone)
{
    int done = 0;
    port->SetOnWriteDone([&](TSerialPort*) { ++done; });
    // With a limit of 0 the line takes nothing, and the send stays in progress.
    line.SetWriteLimit(0);
    port->SendData(std::string("ABC"));
    EXPECT_TRUE(port->GetSendInProgress());
    EXPECT_EQ(done, 0);
    port->SendData(std::string("D"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().place, TSerialPort::kSendInProgress);
    EXPECT_EQ(reports.back().text, "Msg, dont enter SendData while SendInProgress is set");

    // The line now takes one byte per write, so ABC needs several writes and the written count has
    // to add up to 3. The refused D was not queued and does not appear.
    line.SetWriteLimit(1);
    port->SetReadRequest(true); // wakes the worker, which writes what the line takes
    ASSERT_TRUE(PumpUntil([&] { return done == 1; }));
    EXPECT_FALSE(port->GetSendInProgress());
    EXPECT_EQ(port->GetWrittenBytes(), 3u);
    EXPECT_EQ(line.Written(), "ABC");
}

TEST_F(TSerialPortOnDouble, ASendThatTheLineDoesNotTakeTimesOut)
{
    int done = 0;
    port->SetOnWriteDone([&](TSerialPort*) { ++done; });
    line.SetWriteLimit(0);
    port->SendData(std::string(100, 'w'));
    // 100 × 1100 / 1000 + 250 = 360 ms.
    clock->Advance(361ms);
    port->SetReadRequest(true);
    // The done event also ends a send that failed. It is the written count, 0 of 100 here, that
    // tells whether the bytes went out.
    ASSERT_TRUE(PumpUntil([&] { return done == 1; }));
    EXPECT_TRUE(Reported(TSerialPort::kWriteTimeOut));
    EXPECT_EQ(port->GetWrittenBytes(), 0u);
}

TEST_F(TSerialPortOnDouble, SoftwareStandsInForTheDriversCharacterHandling)
{
    int flags = 0;
    port->SetOnRxEventCharEvent([&](TSerialPort*) { ++flags; });
    port->SetEventChar(U'\r');
    port->SetStripNullChars(true);
    port->SetParityErrorReplacement(true);
    port->SetParityErrorChar(U'?');
    // A byte with a parity error, a real 0xFF, nulls, and a mark cut by the end of a read.
    line.Feed(std::string("a\xFF\x00x\0b\xFF\xFF", 8) + std::string("c\xFF", 2));
    // The first part must have been read before the rest is fed; only then is the mark FF | 00 y
    // really cut between two reads.
    ASSERT_TRUE(PumpUntil([&] { return port->GetCommStateInQueue() > 0 || port->NextClusterSize() >= 0; }));
    line.Feed(std::string("\x00y\r", 3));
    port->SetReadRequest(true);
    std::string all;
    ASSERT_TRUE(PumpUntil([&] {
        // The bytes may come as one cluster or several, so they are joined until all seven are
        // there.
        while (port->NextClusterSize() >= 0)
            all += port->ReadNextClusterAsString();
        return all.size() >= 7;
    }));
    EXPECT_EQ(all, "a?b\xFF"
                   "c?\r");
    ASSERT_TRUE(PumpUntil([&] { return flags >= 1; })) << "the event character came";
}

TEST_F(TSerialPortOnDouble, XonLimitAboveAHundredIsAWarning)
{
    // The value is cut to 100, and the report carries the rejected 150 as its code.
    port->SetXONLimDiv(150);
    EXPECT_EQ(port->GetXONLimDiv(), 100);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().place, 100u);
    EXPECT_EQ(reports.back().code, 150u);
    EXPECT_EQ(reports.back().text, "Warning XOnLimDef set to 100");
    reports.clear();
    port->SetErrorNoise(0); // errors only
    port->SetXOFFLimDiv(101);
    EXPECT_EQ(port->GetXOFFLimDiv(), 100);
    EXPECT_TRUE(reports.empty()) << "a warning above the noise level is not reported";
}

} // namespace serial_port_tests
