#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/**
 * NMEA 0183 as a GPS receiver sends it on a serial line: the sentences GGA (fix), RMC (recommended minimum), GSA
 * (satellites used) and GSV (satellites in view), from any talker (GP, GN, GL, GA, BD …).
 */
namespace devices {

/** A position fix: degrees (north and east positive) and their texts as the GPS panel shows them. */
struct GpsFix
{
    double latitude = 0;
    double longitude = 0;
    std::string latitudeText;  ///< "49° 30,123' N"
    std::string longitudeText; ///< "14° 25,284' E"
    int quality = 0;           ///< GGA's fix quality (1 GPS, 2 DGPS …); 1 for a valid RMC
    int satellitesUsed = 0;    ///< GGA's count; 0 from RMC
    std::string utcTime;       ///< hhmmss(.ss) as sent
};

/** A satellite in view: its number, signal-to-noise ratio in dB (0 when not tracked) and whether the fix uses it. */
struct GpsSatellite
{
    int id = 0;
    int snr = 0;
    bool usedForFix = false;
};

/// The text of an angle as the GPS panel shows it: degrees, decimal minutes and the hemisphere letter.
std::string GpsAngleText(double degrees, char positive, char negative);

/**
 * Reads NMEA sentences from bytes in any chunking and reports what they carry.
 *
 * A sentence runs from "$" to the line end. It is used only when whole: its checksum (the two hex digits after "*")
 * matches, it is at most 82 characters long, and its fields are within their counts and ranges. A bad sentence is
 * counted and dropped whole, never half applied. Sentences of other types with a good checksum are passed over.
 *
 * A GGA with a fix quality above 0 and an RMC with status A each report a fix. GSV sentences of one cycle gather the
 * satellites in view; the cycle's last sentence reports them, marked used when the latest GSA lists them.
 */
class NmeaParser
{
public:
    using FixHandler = std::function<void(const GpsFix&)>;
    using SatellitesHandler = std::function<void(const std::vector<GpsSatellite>&)>;
    using SentenceHandler = std::function<void()>;

    /// The longest sentence NMEA 0183 allows, "$" to the checksum.
    static constexpr std::size_t kMaxSentence = 82;

    void SetOnFix(FixHandler handler) { m_onFix = std::move(handler); }
    void SetOnSatellites(SatellitesHandler handler) { m_onSatellites = std::move(handler); }
    /// Called for every good sentence (also of types not read), after what it carries was reported.
    void SetOnValidSentence(SentenceHandler handler) { m_onValid = std::move(handler); }

    /// Takes the next bytes of the stream.
    void Feed(std::string_view bytes);

    std::uint64_t ValidSentences() const { return m_valid; }
    std::uint64_t BadSentences() const { return m_bad; }

    /// The checksum of a sentence's body (the characters between "$" and "*").
    static std::uint8_t Checksum(std::string_view body);
    /// A whole sentence for a body: "$", the body, "*", the checksum in hex and CR LF.
    static std::string Sentence(std::string_view body);

private:
    void EndSentence();
    /// Reads one whole sentence ("$" to the checksum); false when it is bad.
    bool Read(std::string_view sentence);
    bool ReadGga(const std::vector<std::string_view>& fields);
    bool ReadRmc(const std::vector<std::string_view>& fields);
    bool ReadGsa(const std::vector<std::string_view>& fields);
    bool ReadGsv(const std::vector<std::string_view>& fields);

    FixHandler m_onFix;
    SatellitesHandler m_onSatellites;
    SentenceHandler m_onValid;
    std::string m_sentence;
    bool m_inSentence = false;
    bool m_overlong = false;
    std::uint64_t m_valid = 0;
    std::uint64_t m_bad = 0;
    std::vector<int> m_usedIds;
    std::vector<GpsSatellite> m_inView;
    int m_gsvExpected = 0; ///< the next GSV sentence number of the cycle (0: none begun)
    int m_gsvTotal = 0;
};

} // namespace devices
