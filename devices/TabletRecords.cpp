/*
 * Turns the bytes received from a tablet into readings and thins them out. The decoder follows the
 * layout it holds: text records are gathered across calls until a line end, while binary packets
 * must begin and end within one cluster. In both modes a record equal to the last decoded one is
 * dropped before it reaches the sink. TabletMotionFilter works separately, on finished readings,
 * and lets through those that moved or changed their button.
 */
#include "devices/TabletRecords.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace devices {

namespace {

/// A decimal number as the tablet writes it: blanks around, a sign, digits with a decimal point or comma, an
/// exponent; nothing when the text is no number.
std::optional<double> DecimalNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty() || text.size() > 64)
        return std::nullopt;
    std::string copy(text);
    for (char& c : copy)
        if (c == ',')
            c = '.';
    bool digit = false;
    // The characters are limited before strtod because it would also accept forms such as "inf",
    // "nan" and hexadecimal numbers.
    for (char c : copy)
    {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Refuses text that strtod reads only in part, such as "1-2", and values that overflow, such
    // as "1e999".
    if (end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string_view Run(std::string_view record, int first, int end)
{
    // Positions are 1-based and `end` is one past the run, so 13 and 14 select the last character
    // of a 13-character record. An absent run (0, 0) or one beyond the record gives an empty view.
    if (first <= 0 || end <= first || static_cast<std::size_t>(end - 1) > record.size())
        return {};
    return record.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(end - first));
}

std::uint8_t ByteAt(std::string_view packet, int position)
{
    // Positions outside the packet read as 0, so a short packet is decoded without reading past
    // its end.
    if (position < 1 || static_cast<std::size_t>(position) > packet.size())
        return 0;
    return static_cast<std::uint8_t>(packet[static_cast<std::size_t>(position - 1)]);
}

void AndByte(std::string& packet, int position, std::uint8_t mask)
{
    if (position >= 1 && static_cast<std::size_t>(position) <= packet.size())
        packet[static_cast<std::size_t>(position - 1)] &= static_cast<char>(mask);
}

std::uint32_t Assemble(std::string_view packet, int start, const BinaryLayout& layout)
{
    std::uint32_t value = 0;
    const int shift = layout.bitsPerByte % 32;
    for (int k = 0; k < layout.bytesPerCoordinate; ++k)
    {
        const int offset = layout.leastSignificantFirst ? layout.bytesPerCoordinate - 1 - k : k;
        // Each step shifts by the bits per byte and adds the next byte. With 7 bits, the bytes 1
        // and 5 give 1 * 128 + 5 = 133. With the least significant byte first the walk starts at
        // the last byte, so 5 and 1 give 133 too.
        value = (shift == 0 ? value : value << shift) + ByteAt(packet, start + offset);
    }
    return value;
}

} // namespace

// Drops the partial input only. The last decoded record is kept, so the next one is still compared
// with it.
void TabletRecordDecoder::Reset()
{
    m_record.clear();
    m_overlong = false;
    m_packet.clear();
}

void TabletRecordDecoder::Decode(std::string_view cluster, const Sink& sink)
{
    if (m_layout.binary)
        DecodeBinary(cluster, sink);
    else
        DecodeText(cluster, sink);
}

void TabletRecordDecoder::DecodeText(std::string_view cluster, const Sink& sink)
{
    const std::size_t length = static_cast<std::size_t>(m_layout.text.length);
    for (char c : cluster)
    {
        // Either character ends a record. After CR LF the second one meets an empty record, which
        // fails the length test.
        if (c != '\r' && c != '\n')
        {
            // Only a record of the template's length is decoded: more than that need not be kept.
            if (m_record.size() <= length)
                m_record.push_back(c);
            else
                m_overlong = true;
            continue;
        }
        if (!m_overlong && m_record.size() == length && m_record != m_lastDecoded)
        {
            m_lastDecoded = m_record;
            sink(DecodeTextRecord(m_record, m_layout.text));
        }
        m_record.clear();
        m_overlong = false;
    }
}

void TabletRecordDecoder::DecodeBinary(std::string_view cluster, const Sink& sink)
{
    const auto sync = static_cast<char>(m_layout.packet.syncMask);
    m_packet.clear();
    bool inPacket = false;
    for (char c : cluster)
    {
        // One common bit with the sync mask is enough: with a mask of 64, byte 69 starts a packet
        // and byte 5 continues one.
        const bool isSync = (c & sync) != 0;
        if (!isSync)
        {
            // Bytes ahead of the cluster's first sync byte belong to no known packet and are
            // skipped.
            if (inPacket)
                m_packet.push_back(c);
            continue;
        }
        // A packet counts as complete only when the next sync byte arrives, so a cluster with
        // three sync bytes gives at most two readings.
        if (inPacket && m_packet != m_lastDecoded)
        {
            m_lastDecoded = m_packet;
            sink(DecodeBinaryPacket(m_packet, m_layout.packet));
        }
        m_packet.assign(1, c);
        inPacket = true;
    }
    // What the cluster cut off is dropped.
    m_packet.clear();
}

// Stops at the first unreadable coordinate: a bad X leaves the reading at its defaults, and a bad
// Y keeps X but skips the button.
TabletReading TabletRecordDecoder::DecodeTextRecord(std::string_view record, const TextLayout& layout)
{
    TabletReading reading;
    const std::optional<double> x = DecimalNumber(Run(record, layout.xFirst, layout.xEnd));
    if (!x)
        return reading;
    reading.x = *x;
    const std::optional<double> y = DecimalNumber(Run(record, layout.yFirst, layout.yEnd));
    if (!y)
        return reading;
    reading.y = *y;
    const std::string_view b = Run(record, layout.bFirst, layout.bEnd);
    // A single character is taken as a digit, or as 0 when it is none. A longer run must be a
    // whole number; the bound of 1e9 keeps the cast to int in range.
    if (b.size() == 1)
        reading.button = b[0] >= '0' && b[0] <= '9' ? b[0] - '0' : 0;
    else if (const std::optional<double> button = DecimalNumber(b);
             button && *button == std::floor(*button) && std::fabs(*button) < 1e9)
        reading.button = static_cast<int>(*button);
    return reading;
}

TabletReading TabletRecordDecoder::DecodeBinaryPacket(std::string_view given, const BinaryLayout& layout)
{
    TabletReading reading;
    // The masked bits are moved down to bit 0: byte 74 with mask 12 leaves 8, shifted by 2 gives
    // button 2. A zero mask is excluded because its 32 trailing zeros would make the shift
    // undefined.
    if (layout.hasButton && layout.buttonMask != 0)
        reading.button = (ByteAt(given, layout.buttonPosition) & layout.buttonMask) >>
                         std::countr_zero(static_cast<unsigned>(layout.buttonMask));
    if (!layout.hasCoordinates || layout.xStart == 0)
        return reading;

    bool xNegative = false;
    bool yNegative = false;
    if (layout.hasSign)
    {
        xNegative = layout.xSignPosition != 0 && (ByteAt(given, layout.xSignPosition) & layout.xSignMask) != 0;
        yNegative = layout.ySignPosition != 0 && (ByteAt(given, layout.ySignPosition) & layout.ySignMask) != 0;
        if (!layout.setBitIsNegative)
        {
            xNegative = !xNegative;
            yNegative = !yNegative;
        }
    }
    // The masks are applied to a copy. The signs above were read from the packet as received,
    // because a sign bit may share a byte with a coordinate and be masked away here.
    std::string packet(given);
    const int last = layout.bytesPerCoordinate - 1;
    // A mask of 0 means that the byte is left alone. First and last go by position in the packet,
    // not by significance.
    if (layout.firstByteMask != 0)
    {
        AndByte(packet, layout.xStart, layout.firstByteMask);
        AndByte(packet, layout.yStart, layout.firstByteMask);
    }
    if (layout.lastByteMask != 0)
    {
        AndByte(packet, layout.xStart + last, layout.lastByteMask);
        AndByte(packet, layout.yStart + last, layout.lastByteMask);
    }
    reading.x = Assemble(packet, layout.xStart, layout);
    reading.y = Assemble(packet, layout.yStart, layout);
    if (xNegative)
        reading.x = -reading.x;
    if (yNegative)
        reading.y = -reading.y;
    return reading;
}

bool TabletMotionFilter::Pass(const TabletReading& reading, bool& buttonChanged)
{
    buttonChanged = reading.button != m_last.button;
    if (!buttonChanged && std::fabs(reading.x - m_last.x) <= m_tolerance &&
        std::fabs(reading.y - m_last.y) <= m_tolerance)
        return false;
    // Only a reading that passes becomes the reference, so slow drift adds up. With a tolerance of
    // 2 and X passed at 10, 11 and 12 are held back and 13 passes.
    m_last = reading;
    return true;
}

} // namespace devices
