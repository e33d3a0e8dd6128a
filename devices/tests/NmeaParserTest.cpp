/*
 * Feeds NMEA sentences to the parser and checks the fixes, satellite lists and sentence counts
 * that come out. A recorder hooks both callbacks and stores what they deliver. The parser carries
 * state from one call to the next: an unfinished sentence, the satellites a GSA names as used, and
 * an open GSV cycle. The order of feeding therefore matters, and independent cases start with a
 * new recorder. The last test takes its input from the gpsbabel program instead of hand-written
 * sentences.
 */
#include "devices/NmeaParser.h"

#include "kernel/NumberText.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using devices::GpsFix;
using devices::GpsSatellite;
using devices::NmeaParser;

/** A parser with everything it reports kept. */
struct Recorded
{
    // The callbacks hold the address of this object, so it has to stay where it was built: those
    // of a copy would go on filling the vectors of the original.
    Recorded()
    {
        parser.SetOnFix([this](const GpsFix& fix) { fixes.push_back(fix); });
        parser.SetOnSatellites([this](const std::vector<GpsSatellite>& in) { satellites.push_back(in); });
    }
    NmeaParser parser;
    std::vector<GpsFix> fixes;
    std::vector<std::vector<GpsSatellite>> satellites;
};

// Sentence() adds the checksum and line end to the body. Degrees and minutes run together in the
// position: 4936.741 is 49 degrees and 36.741 minutes.
const std::string kGga = NmeaParser::Sentence("GPGGA,080000.000,4936.741,N,01443.407,E,1,07,1.2,450.000,M,0.0,M,,");
// The same position mirrored to south and west, under the prefix GN instead of GP.
const std::string kRmc = NmeaParser::Sentence("GNRMC,080000.00,A,4936.7410,S,01443.4070,W,0.0,0.0,010524,,,A");
// Names satellites 4, 5, 9, 12 and 24 as used. The twelve places may have gaps, which the parser
// has to skip without ending the list.
const std::string kGsa = NmeaParser::Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
// The first of two sentences that make one cycle of six satellites. A group holds number,
// elevation, azimuth and signal strength; in the second sentence 24 has no strength and 31 is
// absent from the GSA.
const std::string kGsv1 = NmeaParser::Sentence("GPGSV,2,1,06,04,40,083,46,05,17,308,41,09,07,344,39,12,22,228,45");
const std::string kGsv2 = NmeaParser::Sentence("GPGSV,2,2,06,24,33,111,,31,05,020,12");

// Makes the comma the global decimal separator for one scope. Sentences use a point whatever this
// setting is, while the position texts follow it.
class ScopedDecimalPoint
{
public:
    ScopedDecimalPoint() : m_previous(kernel::DecimalSeparator) { kernel::DecimalSeparator = ','; }
    ~ScopedDecimalPoint() { kernel::DecimalSeparator = m_previous; }

private:
    char m_previous;
};

} // namespace

TEST(NmeaParser, FixesFromGgaAndRmc)
{
    ScopedDecimalPoint comma;
    Recorded recorded;
    recorded.parser.Feed(kGga + kRmc);
    ASSERT_EQ(recorded.fixes.size(), 2u);
    const GpsFix& gga = recorded.fixes[0];
    // The minutes are divided by 60: 36.741 / 60 = 0.61235, so the latitude is 49.61235.
    EXPECT_NEAR(gga.latitude, 49 + 36.741 / 60, 1e-12);
    EXPECT_NEAR(gga.longitude, 14 + 43.407 / 60, 1e-12);
    EXPECT_EQ(gga.quality, 1);
    EXPECT_EQ(gga.satellitesUsed, 7);
    EXPECT_EQ(gga.latitudeText, "49° 36,741' N");
    EXPECT_EQ(gga.longitudeText, "14° 43,407' E");
    EXPECT_EQ(gga.utcTime, "080000.000");
    const GpsFix& rmc = recorded.fixes[1];
    EXPECT_NEAR(rmc.latitude, -(49 + 36.741 / 60), 1e-12) << "south and west are negative";
    EXPECT_NEAR(rmc.longitude, -(14 + 43.407 / 60), 1e-12);
    // The text shows the hemisphere by its letter and carries no minus sign, unlike the number.
    EXPECT_EQ(rmc.longitudeText, "14° 43,407' W");
    EXPECT_EQ(recorded.parser.ValidSentences(), 2u);
    EXPECT_EQ(recorded.parser.BadSentences(), 0u);

    // No fix yet: a GGA of quality 0 and an RMC of status V are good sentences that report nothing.
    recorded.parser.Feed(NmeaParser::Sentence("GPGGA,080001.000,,,,,0,00,,,M,,M,,") +
                         NmeaParser::Sentence("GPRMC,080001.000,V,,,,,,,010524,,"));
    EXPECT_EQ(recorded.fixes.size(), 2u);
    EXPECT_EQ(recorded.parser.ValidSentences(), 4u);
}

TEST(NmeaParser, AnyChunkingGivesTheSameReports)
{
    // Neither the text before the first sentence nor the empty lines count as bad sentences; the
    // stream holds five good ones.
    const std::string stream = "garbage" + kGsa + kGsv1 + kGsv2 + kGga + "\r\n\r\n" + kRmc;
    Recorded whole;
    whole.parser.Feed(stream);
    // The fixed seed repeats the same cuts in each run, so a failing round can be found again by
    // its number.
    std::mt19937 random(117);
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        Recorded chunked;
        std::size_t at = 0;
        while (at < stream.size())
        {
            // At most nine bytes, far less than a sentence, so sentences are cut at many different
            // places, checksum and line end included.
            const std::size_t size = std::uniform_int_distribution<std::size_t>(1, 9)(random);
            chunked.parser.Feed(std::string_view(stream).substr(at, size));
            // The last step may pass the end of the stream; substr shortens the piece and the loop
            // condition stops there.
            at += size;
        }
        ASSERT_EQ(chunked.fixes.size(), whole.fixes.size());
        EXPECT_EQ(chunked.fixes.back().latitude, whole.fixes.back().latitude);
        ASSERT_EQ(chunked.satellites.size(), 1u);
        EXPECT_EQ(chunked.satellites[0].size(), whole.satellites[0].size());
        EXPECT_EQ(chunked.parser.ValidSentences(), 5u);
        EXPECT_EQ(chunked.parser.BadSentences(), 0u);
    }
}

TEST(NmeaParser, SatellitesInViewAndUsedForTheFix)
{
    Recorded recorded;
    // The GSA has to come before the cycle ends, because the report carries the used flags with
    // it.
    recorded.parser.Feed(kGsa + kGsv1);
    EXPECT_TRUE(recorded.satellites.empty()) << "the cycle has two sentences";
    recorded.parser.Feed(kGsv2);
    ASSERT_EQ(recorded.satellites.size(), 1u);
    const std::vector<GpsSatellite>& inView = recorded.satellites[0];
    ASSERT_EQ(inView.size(), 6u);
    EXPECT_EQ(inView[0].id, 4);
    EXPECT_EQ(inView[0].snr, 46);
    EXPECT_TRUE(inView[0].usedForFix);
    EXPECT_FALSE(inView[5].usedForFix) << "31 is not in the GSA list";
    EXPECT_EQ(inView[4].snr, 0) << "an empty SNR: not tracked";
    int used = 0;
    for (const GpsSatellite& satellite : inView)
        used += satellite.usedForFix ? 1 : 0;
    EXPECT_EQ(used, 5) << "every satellite counts, the first one too";

    // A sentence out of turn drops the cycle.
    recorded.parser.Feed(kGsv2 + kGsv1 + kGsv1);
    // The second sentence comes with no cycle open, and the first one is then followed by itself
    // instead of its successor, so no cycle completes.
    EXPECT_EQ(recorded.satellites.size(), 1u);
}

TEST(NmeaParser, BadSentencesAreCountedAndDroppedWhole)
{
    struct Row
    {
        const char* name;
        std::string sentence;
    };
    std::string wrongChecksum = kGga;
    // The third character from the end is the last checksum digit, in front of the line end.
    // Swapping it for 1 if it is 0, and for 0 otherwise, always makes it differ.
    wrongChecksum[wrongChecksum.size() - 3] = wrongChecksum[wrongChecksum.size() - 3] == '0' ? '1' : '0';
    std::string noChecksum = kGga.substr(0, kGga.find('*')) + "\r\n";
    // The rows built with Sentence() have a correct checksum, so they can be refused for their
    // length or fields alone. The cut one gets its line end when it is fed.
    const Row rows[] = {
        {"wrong_checksum", wrongChecksum},
        {"no_checksum", noChecksum},
        {"cut_short", kGga.substr(0, 30)},
        {"over_long", NmeaParser::Sentence("GPGGA,080000.000,4936.741,N,01443.407,E,1,07,1.2,450.000,M,0.0,M,," +
                                           std::string(40, '0'))},
        {"minutes_above_60", NmeaParser::Sentence("GPGGA,080000.000,4961.000,N,01443.407,E,1,07,1.2,450,M,0,M,,")},
        {"latitude_above_90", NmeaParser::Sentence("GPRMC,080000,A,9130.000,N,01443.407,E,0,0,010524,,")},
        {"letter_in_latitude", NmeaParser::Sentence("GPRMC,080000,A,49x0.000,N,01443.407,E,0,0,010524,,")},
        {"hemisphere_q", NmeaParser::Sentence("GPRMC,080000,A,4930.000,Q,01443.407,E,0,0,010524,,")},
        {"too_few_fields", NmeaParser::Sentence("GPGGA,080000.000,4936.741,N,01443.407,E,1")},
        {"too_many_fields", NmeaParser::Sentence("GPGSA,A,3,1,2,3,4,5,6,7,8,9,10,11,12,1,1,1,1,1")},
        {"gsv_bad_group", NmeaParser::Sentence("GPGSV,1,1,02,07,40,083,46,x8,17,308,41")},
        {"gsv_number_past_total", NmeaParser::Sentence("GPGSV,2,3,02,07,40,083,46")},
        {"gsa_letter", NmeaParser::Sentence("GPGSA,A,3,0A,,,,,,,,,,,,2.5,1.3,2.1")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Recorded recorded;
        // Leaves a known list of used satellites behind, against which damage by the bad sentence
        // would show.
        recorded.parser.Feed(kGsa);
        recorded.parser.Feed(row.sentence + "\r\n");
        EXPECT_TRUE(recorded.fixes.empty());
        EXPECT_TRUE(recorded.satellites.empty());
        EXPECT_EQ(recorded.parser.BadSentences(), 1u);
        // The GSA before it still stands: a dropped sentence changed nothing.
        recorded.parser.Feed(NmeaParser::Sentence("GPGSV,1,1,01,05,40,083,46"));
        ASSERT_EQ(recorded.satellites.size(), 1u);
        // Satellite 5 is marked through the earlier GSA. A 7 left over from the broken GSV row
        // would stand first here and be unmarked, as the GSA does not name it.
        EXPECT_TRUE(recorded.satellites[0][0].usedForFix);
    }
    Recorded recorded;
    recorded.parser.Feed(NmeaParser::Sentence("PGRME,15.0,M,45.0,M,25.0,M") + kGga);
    EXPECT_EQ(recorded.parser.BadSentences(), 0u) << "a proprietary sentence is passed over";
    EXPECT_EQ(recorded.fixes.size(), 1u);
}

TEST(NmeaParser, ReadsWhatGpsbabelWritesFromAGpxTrack)
{
    testsupport::TempFolder folder;
    // The stream is a temporary that ends with this statement, which closes the file before
    // gpsbabel opens it.
    std::ofstream(folder / "track.gpx")
        << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"quorda\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\">"
           "<trk><trkseg>"
           "<trkpt lat=\"49.612345\" lon=\"14.723456\"><ele>450</ele><time>2024-05-01T08:00:00Z</time>"
           "<fix>3d</fix><sat>7</sat></trkpt>"
           "<trkpt lat=\"49.618800\" lon=\"14.731100\"><ele>452</ele><time>2024-05-01T08:00:05Z</time>"
           "<fix>3d</fix><sat>8</sat></trkpt>"
           "<trkpt lat=\"50.087500\" lon=\"14.421400\"><ele>200</ele><time>2024-05-01T08:00:10Z</time>"
           "<fix>dgps</fix><sat>9</sat></trkpt>"
           "</trkseg></trk></gpx>\n";
    const std::string out = testsupport::CommandOutput("gpsbabel -i gpx -f '" + (folder / "track.gpx") +
                                                       "' -o nmea -F '" + (folder / "track.nmea") + "'");
    std::ifstream in(folder / "track.nmea", std::ios::binary);
    ASSERT_TRUE(in) << "gpsbabel (package gpsbabel) wrote nothing: " << out;
    std::stringstream stream;
    stream << in.rdbuf();

    Recorded recorded;
    recorded.parser.Feed(stream.str());
    EXPECT_EQ(recorded.parser.BadSentences(), 0u);
    ASSERT_EQ(recorded.fixes.size(), 6u) << "a GGA and an RMC for each point";
    const double expected[][2] = {{49.612345, 14.723456}, {49.6188, 14.7311}, {50.0875, 14.4214}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // gpsbabel writes thousandths of a minute.
        EXPECT_NEAR(recorded.fixes[static_cast<std::size_t>(2 * i)].latitude, expected[i][0], 1e-5);
        // Latitude is taken from the first fix of a pair and longitude from the second, so both
        // kinds of sentence are checked. Rounding costs up to 0.0005 / 60 = 8.3e-6 degrees, just
        // inside the tolerance.
        EXPECT_NEAR(recorded.fixes[static_cast<std::size_t>(2 * i + 1)].longitude, expected[i][1], 1e-5);
    }
}
