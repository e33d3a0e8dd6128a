/*
 * Checks the conversion between WGS84 degrees and S-JTSK metres in both directions, along with
 * distance and angle text. The reference values come from PROJ's cct program: number pairs go into
 * a temporary file, a shell pipe runs cct over it, and the answers are read back in input order.
 * Two thin wrappers turn axes and signs into what the pipeline expects, so a test compares like
 * with like by index. The remaining tests use fixed numbers and run without cct. The decimal
 * separator is global state, which a scoped object switches and puts back.
 */
#include "devices/JtskConversion.h"

#include "kernel/NumberText.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The published S-JTSK pipeline of PROJ, from degrees (longitude first) to the negated pair (−Y, −X).
constexpr const char* kProjPipeline =
    "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=WGS84 "
    "+step +proj=helmert +x=-570.69 +y=-85.69 +z=-462.84 +rx=4.99821 +ry=1.58676 +rz=5.2611 +s=-3.543 "
    "+convention=coordinate_frame +step +inv +proj=cart +ellps=bessel +step +proj=krovak +lat_0=49.5 "
    "+lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 +ellps=bessel";

/// The first two columns cct answers for the pairs (written as they are, height and time 0) through the pipeline;
/// `options` "-I" runs it backwards.
std::vector<std::pair<double, double>> CctAnswers(const std::vector<std::pair<double, double>>& inputs,
                                                  const std::string& options)
{
    // The input goes through a file because a pipe opened with "r" carries data one way. The
    // folder outlives the pipe: pclose waits for cct before the function returns.
    testsupport::TempFolder folder;
    std::ostringstream input;
    // Seventeen significant digits bring a double back unchanged. The stream's default of six
    // would write 1043011 as 1.04301e+06 and lose a metre.
    input.precision(17);
    for (const auto& [first, second] : inputs)
        input << first << " " << second << " 0 0\n";
    testsupport::WriteBytes(folder / "input", input.str());
    const std::string command = "cct " + options + " -d 10 " + kProjPipeline + " < '" + (folder / "input") + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<std::pair<double, double>> answers;
    // This covers a pipe that cannot be opened. When cct is not installed the shell still starts,
    // the loop below reads nothing, and the result is just as empty.
    if (!pipe)
        return answers;
    double first = 0;
    double second = 0;
    double z = 0;
    double t = 0;
    // Height and time are read to stay in step with the columns. Anything but four numbers ends
    // the loop, so a failure gives too few answers, which the callers' size check catches.
    while (std::fscanf(pipe, "%lf %lf %lf %lf", &first, &second, &z, &t) == 4)
        answers.emplace_back(first, second);
    ::pclose(pipe);
    return answers;
}

/// PROJ's answers (−Y, −X) for the positions (latitude, longitude).
std::vector<std::pair<double, double>> ProjAnswers(const std::vector<std::pair<double, double>>& positions)
{
    // The pipeline takes longitude first, so (50.0875, 14.4214) is sent as "14.4214 50.0875".
    std::vector<std::pair<double, double>> inputs;
    for (const auto& [latitude, longitude] : positions)
        inputs.emplace_back(longitude, latitude);
    return CctAnswers(inputs, "");
}

/// PROJ's positions (longitude, latitude) of the S-JTSK points (Y, X), by the pipeline run backwards.
std::vector<std::pair<double, double>> ProjInverseAnswers(const std::vector<TDoubleCoord>& points)
{
    // Backwards the pipeline starts from the negated pair: (742799, 1043011) is sent as "-742799
    // -1043011".
    std::vector<std::pair<double, double>> inputs;
    for (const TDoubleCoord& point : points)
        inputs.emplace_back(-point.X, -point.Y);
    return CctAnswers(inputs, "-I");
}

// Sets the global decimal separator for one scope. The destructor restores it even when a fatal
// assertion leaves the test early, so later tests see the old value.
class ScopedDecimalSeparator
{
public:
    explicit ScopedDecimalSeparator(char separator) : m_previous(kernel::DecimalSeparator)
    {
        kernel::DecimalSeparator = separator;
    }
    ~ScopedDecimalSeparator() { kernel::DecimalSeparator = m_previous; }
    // A copy would restore the separator a second time, at the end of its own life.
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    char m_previous;
};

TEST(WGS84ToJTSK, AgreesWithProjOnAGridOverTheCountry)
{
    // The steps add up in floating point, so rounding decides whether the last row and column are
    // reached; the size is therefore compared, not a fixed count.
    std::vector<std::pair<double, double>> positions;
    for (double latitude = 48.5; latitude <= 51.1; latitude += 0.2)
        for (double longitude = 12.0; longitude <= 19.0; longitude += 0.35)
            positions.emplace_back(latitude, longitude);
    const std::vector<std::pair<double, double>> answers = ProjAnswers(positions);
    // Fatal, because the loop indexes the answers by position and would read past the end of a
    // shorter list.
    ASSERT_EQ(answers.size(), positions.size()) << "cct (proj-bin) is needed";
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        TDoubleCoord point;
        ASSERT_TRUE(devices::WGS84ToJTSK(positions[i].first, positions[i].second, point));
        EXPECT_NEAR(-point.X, answers[i].first, 0.0001) << positions[i].first << " " << positions[i].second;
        EXPECT_NEAR(-point.Y, answers[i].second, 0.0001) << positions[i].first << " " << positions[i].second;
    }
}

TEST(WGS84ToJTSK, ConvertsTheBoundsAndRefusesOutsideThem)
{
    TDoubleCoord point;
    EXPECT_TRUE(devices::WGS84ToJTSK(50.0875, 14.4214, point));
    EXPECT_NEAR(point.X, 742799, 1);
    EXPECT_NEAR(point.Y, 1043011, 1);
    // The bounds themselves belong to the range: 40 to 60 degrees of latitude, 5 to 25 of
    // longitude. The refused pairs below each cross one side by 0.0001 degree.
    EXPECT_TRUE(devices::WGS84ToJTSK(60, 25, point));
    EXPECT_TRUE(devices::WGS84ToJTSK(40, 5, point));
    for (const auto& [latitude, longitude] :
         std::vector<std::pair<double, double>>{{39.9999, 14}, {60.0001, 14}, {50, 4.9999}, {50, 25.0001}})
    {
        // Starting from 1 shows that a refusal writes zeros instead of leaving the point alone.
        point = {1, 1};
        EXPECT_FALSE(devices::WGS84ToJTSK(latitude, longitude, point)) << latitude << " " << longitude;
        EXPECT_EQ(point.X, 0.0);
        EXPECT_EQ(point.Y, 0.0);
    }
}

TEST(JTSKToWGS84, FindsThePositionAgainInsideTheCountry)
{
    for (const auto& [latitude, longitude] :
         std::vector<std::pair<double, double>>{{50.0875, 14.4214}, {48.6, 12.2}, {51.05, 18.85}, {49.2, 16.6}})
    {
        TDoubleCoord point;
        ASSERT_TRUE(devices::WGS84ToJTSK(latitude, longitude, point));
        double foundLatitude = 0;
        double foundLongitude = 0;
        EXPECT_TRUE(devices::JTSKToWGS84(point, foundLatitude, foundLongitude));
        // 1e-8 degree of latitude is about a millimetre on the ground.
        EXPECT_NEAR(foundLatitude, latitude, 1e-8);
        EXPECT_NEAR(foundLongitude, longitude, 1e-8);
    }
}

TEST(JTSKToWGS84, AgreesWithProjRunBackwardsToSixDecimals)
{
    // Points over the whole country and beyond its corners, where the search ends farthest from the position; the
    // positions are written with six decimals, so half a unit of the sixth is the least agreement that shows.
    const std::vector<TDoubleCoord> points = {
        {740000, 1050000}, {742799, 1043011}, {904000, 1230000}, {460000, 1000000}, {870000, 1110000},
        {500000, 1180000}, {600000, 1100000}, {480000, 1220000}, {860000, 940000},  {431000, 935000},
        {905000, 1227000}, {650000, 1000000}, {800000, 1200000}, {555555, 1111111}, {1000000, 1300000},
    };
    const std::vector<std::pair<double, double>> answers = ProjInverseAnswers(points);
    ASSERT_EQ(answers.size(), points.size()) << "cct (proj-bin) is needed";
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        double latitude = 0;
        double longitude = 0;
        EXPECT_TRUE(devices::JTSKToWGS84(points[i], latitude, longitude)) << points[i].X << " " << points[i].Y;
        EXPECT_NEAR(longitude, answers[i].first, 5e-7) << points[i].X << " " << points[i].Y;
        EXPECT_NEAR(latitude, answers[i].second, 5e-7) << points[i].X << " " << points[i].Y;
    }
}

TEST(JTSKToWGS84, RefusesTheZeroPointAndPointsItCannotReach)
{
    double latitude = 7;
    double longitude = 7;
    EXPECT_FALSE(devices::JTSKToWGS84({0, 0}, latitude, longitude));
    EXPECT_EQ(latitude, 0.0);
    EXPECT_EQ(longitude, 0.0);

    // One zero coordinate does not make the zero point. The search runs, fails and leaves its
    // result in the outputs, so the return value alone tells whether they hold a position.
    EXPECT_FALSE(devices::JTSKToWGS84({0, 1043011}, latitude, longitude)) << "searched, but far outside";
    EXPECT_NE(latitude, 0.0) << "the outputs are still written";
    EXPECT_FALSE(devices::JTSKToWGS84({742799, 9000000}, latitude, longitude));
}

TEST(JTSKDistance, IsZeroBelowATenthOfAMillimetre)
{
    // The points lie 0.05 mm apart, and the result is exactly zero, hence the exact comparison.
    EXPECT_EQ(devices::JTSKDistance({1000, 1000}, {1000.00005, 1000}), 0.0);
    EXPECT_DOUBLE_EQ(devices::JTSKDistance({0, 0}, {3, 4}), 5.0);
}

TEST(FormatAngleDeg, WritesDegreesWithMinutesOrSecondsRoundedBeforeTheSplit)
{
    ScopedDecimalSeparator czech(',');
    struct Row
    {
        std::uint8_t mode;
        double angle;
        const char* expected;
    };
    // 49.9999999 has 59.999994 minutes, which would print as 60,000; rounding first carries into
    // the degrees and gives 50° 0,000'. A negative angle bears its sign on both degrees and
    // minutes.
    const Row rows[] = {
        {0, 49.5, "49° 30,000'"},         {1, 49.5125, "49° 30' 45,0''"}, {0, 49.9999999, "50° 0,000'"},
        {1, 14.99999999, "15° 0' 0,0''"}, {0, -49.5, "-49° -30,000'"},    {0, 0, "0° 0,000'"},
    };
    for (const Row& row : rows)
    {
        std::string text;
        EXPECT_EQ(devices::FormatAngleDeg(row.mode, text, row.angle), row.expected) << row.angle;
        EXPECT_EQ(text, row.expected);
    }
    // Modes 0 and 1 write the text; mode 2 returns it as it was passed in.
    std::string text = "beze změny";
    EXPECT_EQ(devices::FormatAngleDeg(2, text, 49.5), "beze změny");
}

} // namespace
