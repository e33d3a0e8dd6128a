/*
 * Checks the GPS manager tool and the plain GPS element from the outside, through strip labels,
 * panel colours, drawing calls and posted messages. Some tests call the report methods directly;
 * others send NMEA through a pseudo-terminal, a socat pair or a real gpsd, so the bytes travel the
 * whole way from the source to the fix. Data from a live source shows up only while the main
 * tool's queue is pumped, which is why those tests wait on a condition. Expected map points come
 * from PROJ's cct program, which keeps them independent of the conversion under test. In both
 * fixtures, reading posted messages empties the queue, so each message can be looked at once.
 */
#include "devices/tools/TGPSManagerFrame.h"

#include "ChildProcess.h"
#include "DeviceToolTestSupport.h"

#include "device/TPageProjection.h"
#include "devices/JtskConversion.h"
#include "devices/NmeaParser.h"
#include "devices/tools/DeviceToolsPackage.h"
#include "devices/tools/TGPSTool.h"
#include "kernel/NumberText.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/PseudoTerminal.h"
#include "testsupport/QueueWaiter.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace gps_manager_tests {

namespace {

using namespace device_tool_tests;
using devices::GpsFix;
using devices::GpsSatellite;
using devices::tools::GpsStatus;
using devices::NmeaParser;
using kernel::ElementPtr;
using kernel::MakeElement;
using kernel::NewElement;

constexpr int kRed = devices::tools::drawing::clRed;
constexpr int kYellow = devices::tools::drawing::clYellow;
constexpr int kLime = devices::tools::drawing::clLime;

/// PROJ's S-JTSK pipeline from degrees (longitude first) to the negated pair the map holds.
constexpr const char* kProjPipeline =
    "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=WGS84 "
    "+step +proj=helmert +x=-570.69 +y=-85.69 +z=-462.84 +rx=4.99821 +ry=1.58676 +rz=5.2611 +s=-3.543 "
    "+convention=coordinate_frame +step +inv +proj=cart +ellps=bessel +step +proj=krovak +lat_0=49.5 "
    "+lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 +ellps=bessel";

/// The map point cct gives for a position (latitude, longitude); (0, 0) when cct is missing.
std::pair<double, double> CctMapPoint(double latitude, double longitude)
{
    testsupport::TempFolder folder;
    char input[128];
    // Longitude goes first because the pipeline takes x before y; the two zeros fill the height
    // and time columns that cct reads.
    std::snprintf(input, sizeof input, "%.12f %.12f 0 0\n", longitude, latitude);
    std::ofstream(folder / "input") << input;
    const std::string command = std::string("cct -d 10 ") + kProjPipeline + " < '" + (folder / "input") + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    double x = 0;
    double y = 0;
    double z = 0;
    double t = 0;
    // popen starts a shell, so it succeeds even where cct is missing; the missing program shows
    // only here, as fewer than four numbers read. Both coordinates then go back to zero, so a
    // half-read line can't pass for a point.
    if (pipe && std::fscanf(pipe, "%lf %lf %lf %lf", &x, &y, &z, &t) != 4)
        x = y = 0;
    if (pipe)
        ::pclose(pipe);
    return {x, y};
}

// The numbers and the texts are filled from the same angles, so the label and the map point of one
// fix can be checked against each other. The sign picks the letter: a longitude of -30 becomes
// "30° 0,000' W".
GpsFix FixAt(double latitude, double longitude)
{
    GpsFix fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.latitudeText = devices::GpsAngleText(latitude, 'N', 'S');
    fix.longitudeText = devices::GpsAngleText(longitude, 'E', 'W');
    fix.quality = 1;
    return fix;
}

/// A GPX track of ten points a second apart inside the country, turned into NMEA by gpsbabel.
std::string GpsbabelNmea(const testsupport::TempFolder& folder)
{
    std::ofstream gpx(folder / "track.gpx");
    gpx << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"quorda\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n";
    // The first point, 49.612345, is 36.7407 minutes past 49 degrees and appears as 36,741. The
    // last (i = 9) is 49.613245 and 14.724356, which appear as 36,795 and 43,461. The tests below
    // rely on these values, so a change of start, step or count must be carried over to them.
    for (int i = 0; i < 10; ++i)
    {
        char point[256];
        std::snprintf(point, sizeof point,
                      "<trkpt lat=\"%.6f\" lon=\"%.6f\"><ele>450</ele><time>2024-05-01T08:00:%02dZ</time>"
                      "<fix>3d</fix><sat>7</sat></trkpt>\n",
                      49.612345 + i * 0.0001, 14.723456 + i * 0.0001, i);
        gpx << point;
    }
    gpx << "</trkseg></trk></gpx>\n";
    // Closing flushes the buffered text to disk; otherwise gpsbabel could read a truncated track.
    gpx.close();
    testsupport::CommandOutput("gpsbabel -i gpx -f '" + (folder / "track.gpx") + "' -o nmea -F '" +
                               (folder / "track.nmea") + "'");
    // If gpsbabel wrote no file, the stream fails to open and the result is an empty string, which
    // the callers assert against.
    std::ifstream in(folder / "track.nmea", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/** The manager in a graphic window (an owner entity standing for it) on a recording device showing the track. */
class TGPSManagerFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeviceTools_Initialize();
        // The separator is a program-wide setting, so the old value is kept for TearDown; the
        // expected labels in these tests are written with a comma.
        previousSeparator = kernel::DecimalSeparator;
        kernel::DecimalSeparator = ',';
        device->SetSurface(400, 300);
        device->SetupPage(nullptr);
        TDoubleCoord centre{};
        devices::WGS84ToJTSK(49.6125, 14.7236, centre);
        // The conversion gives positive S-JTSK values while the map holds them negated, so both
        // signs are turned. The centre lies at the position the cross-hair test uses, which puts
        // its cross on the 400 by 300 surface.
        device->GetProjection()->SetCenterPoint({-centre.X, -centre.Y});
        device->GetProjection()->SetScale(5000);
        tool->SetDevice(device);
        window->AddElement(tool);
        // Drops whatever the preparation posted, so a test sees only its own messages.
        TakePosted(mainTool.Queue());
    }
    void TearDown() override
    {
        // The window goes first, so that messages posted while it is being released are freed by
        // the following line too. The separator is put back last for the tests that run
        // afterwards.
        window.reset();
        TakePosted(mainTool.Queue());
        kernel::DecimalSeparator = previousSeparator;
    }
    TGPSManager_Frame& Strip() { return *tool->Strip(); }
    /// Starts the serial source on `port`.
    void RunOnPort(const std::string& port)
    {
        // The source and port are set before the click, because the click is what starts the tool.
        // It must be called on a stopped tool.
        tool->SetPropertyStringByName("GpsSource", "serial");
        tool->SetPropertyStringByName("GpsPort", port);
        QTest::mouseClick(Strip().Button(), Qt::LeftButton);
    }
    // Takes everything from the queue and keeps only the external-device events; messages of other
    // codes are lost to later checks.
    std::vector<Posted> SentPoints() { return OfCode(TakePosted(mainTool.Queue()), tm_ExternalDevice); }

    // The order of these members matters: Qt widgets need the application object first, and the
    // waiter refers to the main tool's queue. Destruction runs in reverse, so the application and
    // the queue outlive the elements.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::QueueWaiter waiter{mainTool.Queue()};
    testsupport::ScopedRecordingNotifier notifier;
    ElementPtr<TOwnerEntity> window = MakeElement<TOwnerEntity>();
    // The fixture itself never frees the device or the tool. The leading `::` on the tool's type
    // is needed because the plain name means the fixture here.
    TRecordingDevice* device = NewElement<TRecordingDevice>();
    ::TGPSManagerFrame* tool = NewElement<::TGPSManagerFrame>();
    char previousSeparator = '.';
};

} // namespace

// Feeds status, satellite and fix reports straight into the tool, with no source running, and
// reads the strip after each one.
TEST_F(TGPSManagerFrame, ReportsShowInThePanelAndTheLabel)
{
    // Creation by name works only when the class is registered, so this also covers
    // DeviceTools_Initialize.
    ElementPtr<TElement> byName(CreateElementByName("TGPSManagerFrame"));
    ASSERT_NE(dynamic_cast<::TGPSManagerFrame*>(byName.get()), nullptr);
    EXPECT_EQ(Strip().PanelColor(), graphics::clBlack);
    EXPECT_EQ(Strip().Label(), "...");
    EXPECT_EQ(Strip().Button()->text(), "  GPS           ");

    tool->StatusChanged({false, 4800, 3, "COM3"});
    EXPECT_EQ(Strip().Label(), "Trying to connect...");
    tool->StatusChanged({true, 4800, 3, "COM3"});
    EXPECT_EQ(Strip().Label(), "OK! COM3, 4800");
    EXPECT_EQ(Strip().PanelColor(), kYellow);
    // With zero and -1 in the number fields, the label is a fixed text instead of the port and
    // speed shown above.
    tool->StatusChanged({true, 0, -1, "gpsd"});
    EXPECT_EQ(Strip().Label(), "GpsGate Direct!");

    // Satellites 4 and 9 carry the true flag and 5 does not, hence 2 of 3.
    tool->SatellitesChanged({{4, 46, true}, {5, 41, false}, {9, 39, true}});
    EXPECT_EQ(Strip().Label(), "SAT 2/3") << "the first satellite counts too";
    tool->SatellitesChanged({});
    EXPECT_EQ(Strip().Label(), "SAT 0/0");

    tool->FixArrived(FixAt(49 + 36.741 / 60, 14 + 43.407 / 60));
    EXPECT_EQ(Strip().Label(), "14° 43,407' E, 49° 36,741' N");
    EXPECT_EQ(Strip().PanelColor(), kLime);
    EXPECT_TRUE(tool->GetHasFix());
    const auto [x, y] = CctMapPoint(49 + 36.741 / 60, 14 + 43.407 / 60);
    // Zero is what CctMapPoint returns on failure; stopping here names the missing program instead
    // of reporting a wrong coordinate.
    ASSERT_NE(x, 0) << "cct (proj-bin) is needed";
    EXPECT_NEAR(tool->PointX(), x, 1e-4);
    EXPECT_NEAR(tool->PointY(), y, 1e-4);
    EXPECT_LT(tool->PointX(), -400000) << "the map holds S-JTSK negated";

    // A fix far outside the country is shown but not used.
    tool->FixArrived(FixAt(0.5, -30));
    EXPECT_EQ(Strip().Label(), "30° 0,000' W, 0° 30,000' N");
    // The label has moved on to the new position, but the map point is still the one from the
    // previous fix.
    EXPECT_NEAR(tool->PointX(), x, 1e-4);
}

TEST_F(TGPSManagerFrame, TheCrossHairIsDrawnOncePerPixelAndAgainAfterARedraw)
{
    tool->FixArrived(FixAt(49.6125, 14.7236));
    EXPECT_TRUE(tool->CrossHair().Drawn());
    std::vector<std::string> drawn = device->Drawing();
    // One cross is four calls: a move and a line for each of its two arms.
    ASSERT_EQ(drawn.size(), 4u);
    const int cx = tool->CrossHair().X();
    const int cy = tool->CrossHair().Y();
    EXPECT_EQ(drawn[0], "MoveToDevice(" + std::to_string(cx - 10) + ", " + std::to_string(cy) + ")");
    EXPECT_EQ(drawn[1], "LineToDevice(" + std::to_string(cx + 11) + ", " + std::to_string(cy) + ")");
    // In XOR mode, drawing the same cross a second time removes it, so erasing costs the same four
    // calls as drawing.
    EXPECT_EQ(device->Calls().back().pen.mode, graphics::PenMode::pmXor);

    device->ClearLog();
    tool->FixArrived(FixAt(49.6125, 14.7236));
    EXPECT_TRUE(device->Drawing().empty()) << "the same page position";

    // Message 34 tells the tool that the window was redrawn. The old cross is gone from the
    // surface by then, and XORing it once more would paint it back instead of erasing it.
    TMevraMessage* review = NewElement<TMevraMessage>(34, window.get(), tool, nullptr, false);
    bool handled = false;
    tool->HandleMessage(review, handled);
    // The message was handed to the tool directly and never went through the queue, so the test
    // has to free it.
    kernel::Free(review);
    tool->FixArrived(FixAt(49.6125, 14.7236));
    EXPECT_EQ(device->Drawing().size(), 4u) << "drawn again after a redraw, without erasing";
    device->ClearLog();
    // About 56 m north and 29 m east of the last fix, enough to reach another pixel: four calls
    // erase the old cross and four draw the new one.
    tool->FixArrived(FixAt(49.6130, 14.7240));
    EXPECT_EQ(device->Drawing().size(), 8u) << "erased and drawn at the new position";
}

// Asks for a point in each state in turn: stopped, running without a fix, running with a fix, and
// restarted.
TEST_F(TGPSManagerFrame, SendPointPostsTheLastFixWhileRunning)
{
    testsupport::PseudoTerminal pty;
    tool->SetSendPoint(true);
    EXPECT_TRUE(SentPoints().empty()) << "not running";
    RunOnPort(pty.SlavePath());
    ASSERT_TRUE(tool->GetRunning());
    EXPECT_EQ(Strip().PanelColor(), kRed);
    EXPECT_EQ(Strip().Label(), "Trying to connect...");
    QTest::mouseClick(Strip().SendButton(), Qt::LeftButton);
    EXPECT_TRUE(SentPoints().empty()) << "no fix yet";

    // NMEA packs degrees and minutes together: 4936.741 is 49° 36.741' and 01443.407 is 14°
    // 43.407'.
    pty.Send(NmeaParser::Sentence("GPGGA,080000.000,4936.741,N,01443.407,E,1,07,1.2,450.000,M,0.0,M,,"));
    ASSERT_TRUE(waiter.PumpUntil([&] { return tool->GetHasFix(); }));
    EXPECT_EQ(Strip().Label(), "14° 43,407' E, 49° 36,741' N");
    // Clears the messages that came with the fix, so the single event counted below belongs to the
    // click.
    TakePosted(mainTool.Queue());
    QTest::mouseClick(Strip().SendButton(), Qt::LeftButton);
    std::vector<Posted> sent = SentPoints();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].receiver, window.get());
    EXPECT_EQ(sent[0].action, 1);
    EXPECT_EQ(sent[0].x, tool->PointX());
    EXPECT_EQ(sent[0].y, tool->PointY());

    // Stopped and started again, it waits for a new fix.
    tool->SetAction_Run(true);
    EXPECT_FALSE(tool->GetRunning());
    EXPECT_EQ(Strip().PanelColor(), graphics::clBlack);
    EXPECT_EQ(Strip().Label(), " ...");
    // The same call with the same argument stopped the tool a moment ago: true does not mean
    // "run", the call switches between the two states.
    tool->SetAction_Run(true);
    ASSERT_TRUE(tool->GetRunning());
    tool->SetSendPoint(true);
    EXPECT_TRUE(SentPoints().empty());
}

TEST_F(TGPSManagerFrame, ASourceThatCannotOpenSaysSo)
{
    struct Row
    {
        const char* source;
        std::string where;
    };
    // /dev/null can be opened but is no terminal, so serial settings can't be applied to it; the
    // loopback port has no listener, so the connection is refused.
    const Row rows[] = {{"serial", "/dev/null"}, {"gpsd", std::to_string(FreeLoopbackPort())}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.source);
        tool->SetGpsSource(row.source);
        // The row's text goes into both port properties, which saves a branch; the chosen source
        // decides which one counts.
        tool->SetGpsPort(row.where);
        tool->SetGpsdPort(row.where);
        tool->SetGpsdHost("127.0.0.1");
        tool->SetAction_Run(true);
        // The failed start leaves the tool stopped, so the next row's SetAction_Run is again a
        // start and not a stop.
        EXPECT_FALSE(tool->GetRunning());
        EXPECT_EQ(Strip().Label(), "No GPS lib!");
        EXPECT_EQ(Strip().PanelColor(), graphics::clBlack);
    }
}

TEST_F(TGPSManagerFrame, ANmeaFileReplayedThroughSocatReachesTheSerialSource)
{
    testsupport::TempFolder folder;
    const std::string nmea = GpsbabelNmea(folder);
    ASSERT_FALSE(nmea.empty()) << "gpsbabel (package gpsbabel) wrote nothing";
    SocatPair pair;
    ASSERT_TRUE(pair.Ready()) << "socat (package socat) is needed";
    // The tool must hold its end of the pair before Write opens the other end and sends the track.
    RunOnPort(pair.DevicePath());
    ASSERT_TRUE(tool->GetRunning());
    ASSERT_TRUE(pair.Write(nmea));
    // Waits for the label of the tenth point, not for any fix; stopping at the first would compare
    // a position from the middle of the track.
    ASSERT_TRUE(waiter.PumpUntil([&] { return Strip().Label() == "14° 43,461' E, 49° 36,795' N"; })) << Strip().Label();
    const auto [x, y] = CctMapPoint(49 + 36.795 / 60, 14 + 43.461 / 60);
    EXPECT_NEAR(tool->PointX(), x, 1e-4);
    EXPECT_NEAR(tool->PointY(), y, 1e-4);
}

TEST_F(TGPSManagerFrame, GpsdStartedOnThePseudoTerminalFeedsTheGpsdSource)
{
    testsupport::TempFolder folder;
    const std::string nmea = GpsbabelNmea(folder);
    ASSERT_FALSE(nmea.empty()) << "gpsbabel (package gpsbabel) wrote nothing";
    SocatPair pair;
    ASSERT_TRUE(pair.Ready()) << "socat (package socat) is needed";
    const std::string port = std::to_string(FreeLoopbackPort());
    // -N keeps gpsd in the foreground, so the stored process id stays its own and the destructor
    // can stop it. -n opens the device without waiting for a client, and -D 3 makes it log the
    // lines awaited below.
    ChildProcess gpsd({"gpsd", "-N", "-n", "-b", "-D", "3", "-S", port, "-F", folder / "gpsd.sock", pair.DevicePath()});
    ASSERT_TRUE(gpsd.Started()) << "gpsd (package gpsd) is needed";
    // The pattern has no group, so the whole match comes back, and an empty result means the line
    // never came. The device must be active before the sentences are written.
    ASSERT_FALSE(gpsd.WaitForLine("activated GPS").empty()) << "gpsd (package gpsd) did not start: " << gpsd.Seen();

    tool->SetGpsdHost("127.0.0.1");
    tool->SetGpsdPort(port);
    tool->SetAction_Run(true);
    ASSERT_TRUE(tool->GetRunning());
    // gpsd reports only what reaches the device after it took the watch: on a loaded machine it may read the
    // request later than the test writes the sentences.
    ASSERT_FALSE(gpsd.WaitForLine("WATCH").empty()) << "gpsd did not take the watch: " << gpsd.Seen();
    ASSERT_TRUE(pair.Write(nmea));
    ASSERT_TRUE(waiter.PumpUntil([&] { return tool->GetHasFix(); })) << Strip().Label() << "\n" << gpsd.Seen();
    EXPECT_EQ(Strip().PanelColor(), kLime);
    // gpsd passes on the position gpsbabel wrote: thousandths of a minute.
    const auto [x, y] = CctMapPoint(49 + 36.741 / 60, 14 + 43.407 / 60);
    // The wait ended at the first fix, so the track's first point is expected, within 0.01 instead
    // of the 1e-4 used for the serial source.
    EXPECT_NEAR(tool->PointX(), x, 0.01);
    EXPECT_NEAR(tool->PointY(), y, 0.01);
    tool->SetAction_Run(true);
    EXPECT_FALSE(tool->GetRunning());
}

/** The plain GPS element, its reports in the protocol. */
class TGPSTool : public ::testing::Test
{
protected:
    void SetUp() override { DeviceTools_Initialize(); }
    std::vector<std::string> Protocol()
    {
        // Each call returns only the lines posted since the previous one, in order.
        std::vector<std::string> lines;
        for (const Posted& posted : OfCode(TakePosted(mainTool.Queue()), tm_Protocol))
            lines.push_back(posted.text);
        return lines;
    }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::QueueWaiter waiter{mainTool.Queue()};
    testsupport::ScopedRecordingNotifier notifier;
};

TEST_F(TGPSTool, ReportsTheConnectionAndTheSatellitesAsProtocolLines)
{
    testsupport::PseudoTerminal pty;
    ElementPtr<TElement> created(CreateElementByName("TGPSTool"));
    auto* gps = dynamic_cast<::TGPSTool*>(created.get());
    ASSERT_NE(gps, nullptr);
    // Creating the element only queues its start. The properties set next are therefore in place
    // when Pump runs it; pumping earlier would start it without them.
    EXPECT_FALSE(gps->GetRunning()) << "started from the queue, after its settings";
    gps->SetPropertyStringByName("GpsSource", "serial");
    gps->SetPropertyStringByName("GpsPort", pty.SlavePath());
    mainTool.Pump();
    ASSERT_TRUE(gps->GetRunning());
    EXPECT_EQ(Protocol(), std::vector<std::string>{"Trying to connect..."});

    // In the GSV sentence each satellite takes four fields: number, elevation, azimuth and signal.
    // "04,40,083,46" thus becomes "PRN: 4 SNR: 46".
    pty.Send(NmeaParser::Sentence("GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1") +
             NmeaParser::Sentence("GPGSV,1,1,02,04,40,083,46,05,17,308,41"));
    std::vector<std::string> lines;
    ASSERT_TRUE(waiter.PumpUntil([&] {
        // Lines may arrive over several rounds and Protocol() empties the queue each time, so they
        // are gathered here until the three expected ones are in.
        for (const std::string& line : Protocol())
            lines.push_back(line);
        return lines.size() >= 3;
    }));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"GPS OK! " + pty.SlavePath() + ", 4800", "PRN: 4 SNR: 46", "PRN: 5 SNR: 41"}));
    EXPECT_TRUE(notifier->GetShown().empty());
}

// The start fails inside Pump, on a port without a listener. Comparing with a list of exactly one
// text is what proves that the failure is reported once.
TEST_F(TGPSTool, ASourceThatCannotOpenIsReportedOnce)
{
    auto gps = MakeElement<::TGPSTool>();
    gps->SetGpsdHost("127.0.0.1");
    gps->SetGpsdPort(std::to_string(FreeLoopbackPort()));
    mainTool.Pump();
    EXPECT_FALSE(gps->GetRunning());
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Component is not installed !"});
}

} // namespace gps_manager_tests
