/*
 * Turns a raw byte stream from a GPS receiver into position fixes and satellite lists. Feed
 * gathers characters from "$" to a line end, EndSentence hands the result to Read, and Read checks
 * the checksum before a reader chosen by sentence type takes the fields. Positions from GGA and
 * RMC go straight to the fix callback, whereas satellites build up over several GSV sentences and
 * are marked with the ids of the latest GSA. A sentence counts as either valid or bad, and a bad
 * one leaves the gathered satellite data as it was.
 */
#include "devices/NmeaParser.h"

#include "devices/JtskConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace devices {

namespace {

constexpr std::size_t kMaxSatellitesInView = 64;
// With at most four satellites in a sentence, 16 sentences give 64, the same bound as
// kMaxSatellitesInView.
constexpr int kMaxGsvSentences = 16;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Empty fields are kept, so positions stay fixed: "GSA,,3" gives "GSA", "" and "3". The result has
// at least one field even for an empty body, which lets Read take fields[0] unchecked. The views
// point into `body` and must not outlive it.
std::vector<std::string_view> SplitFields(std::string_view body)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t comma = body.find(',', start);
        fields.push_back(body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

/// A non-negative integer field of at most `digits` digits; nothing when empty or not such a number.
std::optional<int> Integer(std::string_view field, std::size_t digits = 6)
{
    // The length limit also keeps the sum below from overflowing: six digits reach 999999 at most.
    if (field.empty() || field.size() > digits)
        return std::nullopt;
    int value = 0;
    for (char c : field)
    {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

/// A non-negative decimal field (digits with at most one point); nothing when empty or not such a number.
std::optional<double> Decimal(std::string_view field)
{
    if (field.empty() || field.size() > 16)
        return std::nullopt;
    bool point = false;
    bool digit = false;
    double value = 0;
    double scale = 1;
    for (char c : field)
    {
        if (c == '.')
        {
            if (point)
                return std::nullopt;
            point = true;
        }
        else if (IsDigit(c))
        {
            digit = true;
            if (point)
            {
                // For "12.5" the value is 12 at the point, then scale becomes 0.1 and 5 * 0.1 is
                // added.
                scale /= 10;
                value += (c - '0') * scale;
            }
            else
                value = value * 10 + (c - '0');
        }
        else
            return std::nullopt;
    }
    // A lone "." passes the loop but holds no digit, so it is refused here.
    return digit ? std::optional<double>(value) : std::nullopt;
}

/// An angle written as degrees and minutes (ddmm.mmmm, `degreeDigits` digits of degrees) with its hemisphere letter.
std::optional<double> Angle(std::string_view value, std::string_view hemisphere, std::size_t degreeDigits, double limit,
                            char positive, char negative)
{
    // Leaves at least two characters for the minutes and keeps both substr calls within the text.
    // With two degree digits, "4930.5" splits into 49 and 30.5, giving 49 + 30.5 / 60 = 49.50833.
    if (value.size() < degreeDigits + 2 || hemisphere.size() != 1)
        return std::nullopt;
    const std::optional<int> degrees = Integer(value.substr(0, degreeDigits), degreeDigits);
    const std::optional<double> minutes = Decimal(value.substr(degreeDigits));
    if (!degrees || !minutes || *minutes >= 60.0)
        return std::nullopt;
    double angle = *degrees + *minutes / 60.0;
    // Compared before the sign is applied, so the limit holds for both hemispheres.
    if (angle > limit)
        return std::nullopt;
    if (hemisphere[0] == negative)
        angle = -angle;
    else if (hemisphere[0] != positive)
        return std::nullopt;
    return angle;
}

/// The position of a GGA or RMC sentence from its four fields; both texts filled.
bool Position(std::string_view lat, std::string_view ns, std::string_view lon, std::string_view ew, GpsFix& fix)
{
    const std::optional<double> latitude = Angle(lat, ns, 2, 90.0, 'N', 'S');
    const std::optional<double> longitude = Angle(lon, ew, 3, 180.0, 'E', 'W');
    if (!latitude || !longitude)
        return false;
    // Written only once both angles are good, so a refused position leaves `fix` untouched.
    fix.latitude = *latitude;
    fix.longitude = *longitude;
    fix.latitudeText = GpsAngleText(*latitude, 'N', 'S');
    fix.longitudeText = GpsAngleText(*longitude, 'E', 'W');
    return true;
}

// Checks the form, not the clock range: "996099" passes. An empty time is accepted because a
// receiver may not know it yet.
bool PlausibleTime(std::string_view time)
{
    return time.empty() || (time.size() >= 6 && Decimal(time).has_value());
}

} // namespace

std::string GpsAngleText(double degrees, char positive, char negative)
{
    std::string text;
    // The sign goes into the letter instead of the number: -14.5 with 'E' and 'W' reads as 14
    // degrees 30 minutes W.
    FormatAngleDeg(0, text, std::fabs(degrees));
    return text + " " + (degrees < 0 ? negative : positive);
}

std::uint8_t NmeaParser::Checksum(std::string_view body)
{
    // XOR of the characters between "$" and "*", both excluded: "AB" gives 0x41 ^ 0x42 = 0x03,
    // which Sentence writes as "*03".
    std::uint8_t sum = 0;
    for (char c : body)
        sum ^= static_cast<std::uint8_t>(c);
    return sum;
}

std::string NmeaParser::Sentence(std::string_view body)
{
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", Checksum(body));
    return "$" + std::string(body) + tail;
}

// The sentence in progress is kept between calls, so the bytes may arrive in pieces of any size.
// Bytes outside a sentence are dropped without being counted as bad.
void NmeaParser::Feed(std::string_view bytes)
{
    for (char c : bytes)
    {
        if (c == '$')
        {
            if (m_inSentence)
                EndSentence(); // a sentence cut short by the next one
            m_inSentence = true;
            m_overlong = false;
            m_sentence.assign(1, c);
        }
        else if (c == '\r' || c == '\n')
        {
            if (m_inSentence)
                EndSentence();
        }
        else if (m_inSentence)
        {
            // Extra characters are not stored, but the flag makes EndSentence refuse the whole
            // sentence instead of reading a truncated one.
            if (m_sentence.size() < kMaxSentence)
                m_sentence.push_back(c);
            else
                m_overlong = true;
        }
    }
}

void NmeaParser::EndSentence()
{
    // Cleared first, so the "\n" of a "\r\n" pair finds no open sentence and does not count a
    // second, empty one.
    m_inSentence = false;
    if (m_overlong || !Read(m_sentence))
        ++m_bad;
    m_sentence.clear();
}

bool NmeaParser::Read(std::string_view sentence)
{
    const std::size_t star = sentence.rfind('*');
    // The star must be third from the end, so exactly two checksum characters follow it.
    if (star == std::string_view::npos || star + 3 != sentence.size())
        return false;
    const int high = HexValue(sentence[star + 1]);
    const int low = HexValue(sentence[star + 2]);
    const std::string_view body = sentence.substr(1, star - 1);
    if (high < 0 || low < 0 || Checksum(body) != high * 16 + low)
        return false;
    const std::vector<std::string_view> fields = SplitFields(body);
    const std::string_view address = fields[0];
    // Proprietary and unknown sentences are passed over.
    const std::string_view type = address.size() == 5 ? address.substr(2) : std::string_view();
    // Stays true for a type without a reader, so such a sentence still counts as valid once its
    // checksum matches.
    bool good = true;
    if (type == "GGA")
        good = ReadGga(fields);
    else if (type == "RMC")
        good = ReadRmc(fields);
    else if (type == "GSA")
        good = ReadGsa(fields);
    else if (type == "GSV")
        good = ReadGsv(fields);
    if (!good)
        return false;
    // Reached after the reader has run, so a fix or satellite callback comes before the count goes
    // up and before m_onValid.
    ++m_valid;
    if (m_onValid)
        m_onValid();
    return true;
}

bool NmeaParser::ReadGga(const std::vector<std::string_view>& fields)
{
    // Address, time, latitude, N/S, longitude, E/W, quality, satellites, HDOP, altitude, M, geoid, M, age, station.
    if (fields.size() < 15 || fields.size() > 16 || !PlausibleTime(fields[1]))
        return false;
    const std::optional<int> quality = Integer(fields[6], 1);
    if (!quality)
        return false;
    // Filled locally and passed on only at the end, so a bad field later in the sentence reports
    // nothing.
    GpsFix fix;
    fix.quality = *quality;
    fix.utcTime = std::string(fields[1]);
    if (!fields[7].empty())
    {
        const std::optional<int> used = Integer(fields[7], 2);
        if (!used)
            return false;
        fix.satellitesUsed = *used;
    }
    if (fix.quality == 0)
        return true; // no fix yet: the position fields may be empty
    if (!Position(fields[2], fields[3], fields[4], fields[5], fix))
        return false;
    if (m_onFix)
        m_onFix(fix);
    return true;
}

bool NmeaParser::ReadRmc(const std::vector<std::string_view>& fields)
{
    // Address, time, status, latitude, N/S, longitude, E/W, speed, course, date, variation, E/W[, mode[, status]].
    if (fields.size() < 12 || fields.size() > 14 || !PlausibleTime(fields[1]) || fields[2].size() != 1)
        return false;
    // Status V carries no usable position: the sentence is valid, but no fix is reported.
    if (fields[2] == "V")
        return true;
    if (fields[2] != "A")
        return false;
    GpsFix fix;
    // RMC has no quality field of the GGA kind; 1 sets the fix apart from the 0 that means no fix.
    fix.quality = 1;
    fix.utcTime = std::string(fields[1]);
    if (!Position(fields[3], fields[4], fields[5], fields[6], fix))
        return false;
    if (m_onFix)
        m_onFix(fix);
    return true;
}

bool NmeaParser::ReadGsa(const std::vector<std::string_view>& fields)
{
    // Address, mode, fix type, twelve satellite numbers, PDOP, HDOP, VDOP[, system].
    if (fields.size() < 18 || fields.size() > 19)
        return false;
    // Collected aside, so a malformed number leaves the previous m_usedIds in force.
    std::vector<int> used;
    for (std::size_t i = 3; i < 15; ++i)
    {
        if (fields[i].empty())
            continue;
        const std::optional<int> id = Integer(fields[i], 3);
        if (!id)
            return false;
        used.push_back(*id);
    }
    // The new list replaces the old one instead of adding to it. Satellites already gathered are
    // marked again here, but m_onSatellites is not called; listeners hear of it when a GSV cycle
    // completes.
    m_usedIds = std::move(used);
    for (GpsSatellite& satellite : m_inView)
        satellite.usedForFix = std::find(m_usedIds.begin(), m_usedIds.end(), satellite.id) != m_usedIds.end();
    return true;
}

bool NmeaParser::ReadGsv(const std::vector<std::string_view>& fields)
{
    // Address, sentences, this sentence, satellites in view, up to four × (number, elevation, azimuth, SNR)[, signal].
    if (fields.size() < 4 || fields.size() > 21)
        return false;
    // Fields after the first four come in groups of four, and one left over is the signal field:
    // 21 fields give 17, so four groups and a rest of 1.
    const std::size_t groups = (fields.size() - 4) / 4;
    const std::size_t rest = (fields.size() - 4) % 4;
    if (rest > 1 || groups > 4)
        return false;
    const std::optional<int> total = Integer(fields[1], 2);
    const std::optional<int> number = Integer(fields[2], 2);
    const std::optional<int> inView = Integer(fields[3], 2);
    if (!total || !number || !inView || *total < 1 || *total > kMaxGsvSentences || *number < 1 || *number > *total)
        return false;
    // Parsed aside before m_inView is touched. If sentence 2 of 3 is malformed, m_gsvExpected
    // stays 2, and sentence 3 then drops the cycle.
    std::vector<GpsSatellite> satellites;
    for (std::size_t g = 0; g < groups; ++g)
    {
        const std::size_t at = 4 + g * 4;
        if (fields[at].empty())
            continue;
        const std::optional<int> id = Integer(fields[at], 3);
        // Elevation and azimuth are only checked for form; GpsSatellite receives the number, the
        // SNR and the used mark.
        if (!id || (!fields[at + 1].empty() && !Integer(fields[at + 1], 2)) ||
            (!fields[at + 2].empty() && !Integer(fields[at + 2], 3)))
            return false;
        GpsSatellite satellite;
        satellite.id = *id;
        if (!fields[at + 3].empty())
        {
            const std::optional<int> snr = Integer(fields[at + 3], 2);
            if (!snr)
                return false;
            satellite.snr = *snr;
        }
        satellite.usedForFix = std::find(m_usedIds.begin(), m_usedIds.end(), *id) != m_usedIds.end();
        satellites.push_back(satellite);
    }

    // A cycle begins with sentence 1; a sentence out of turn drops the cycle gathered so far.
    if (*number == 1)
    {
        m_inView.clear();
        m_gsvTotal = *total;
    }
    else if (*number != m_gsvExpected || *total != m_gsvTotal)
    {
        m_inView.clear();
        // No sentence number is 0, so the remaining sentences are passed over until a new sentence
        // 1. They still count as valid.
        m_gsvExpected = 0;
        return true;
    }
    for (const GpsSatellite& satellite : satellites)
        if (m_inView.size() < kMaxSatellitesInView)
            m_inView.push_back(satellite);
    m_gsvExpected = *number + 1;
    if (*number == *total)
    {
        // The cycle is closed, but m_inView keeps its satellites until the next one begins, so a
        // GSA arriving in between can still update their marks.
        m_gsvExpected = 0;
        if (m_onSatellites)
            m_onSatellites(m_inView);
    }
    return true;
}

} // namespace devices
