#pragma once

#include "devices/TabletConfig.h"

#include <functional>
#include <string>
#include <string_view>

namespace devices {

/** One decoded tablet record: the position in tablet units and the button number (0: none pressed). */
struct TabletReading
{
    int button = 0;
    double x = 0;
    double y = 0;
};

/**
 * Cuts the bytes a tablet sends into records and decodes each (the layout comes from the configuration file,
 * devices/TabletConfig.h).
 *
 * Text mode: carriage returns and line feeds end records; a record's characters gather across clusters, so a record
 * split by a cluster boundary is joined. At each end a record of the template's length that differs from the last
 * one decoded is decoded; others are ignored. Binary mode: bytes before the first sync byte (one with a bit of the
 * sync mask) are skipped; a packet is a sync byte and the bytes without a sync bit that follow, complete when the
 * next sync byte comes within the same cluster (a packet the cluster cuts off is dropped). A complete packet that
 * differs from the last one decoded is decoded.
 *
 * Decoding never fails: a field that does not convert gives 0 (and a text X that does not convert gives 0 for the
 * rest too), a byte past the packet reads as 0.
 */
class TabletRecordDecoder
{
public:
    using Sink = std::function<void(const TabletReading&)>;

    TabletRecordDecoder() = default;
    explicit TabletRecordDecoder(const TabletLayout& layout) : m_layout(layout) {}

    void SetLayout(const TabletLayout& layout) { m_layout = layout; }
    const TabletLayout& Layout() const { return m_layout; }
    /// Empties the record and packet buffers (the last decoded record stays).
    void Reset();
    /// Decodes the records that `cluster` completes, handing each to `sink` in order.
    void Decode(std::string_view cluster, const Sink& sink);

    static TabletReading DecodeTextRecord(std::string_view record, const TextLayout& layout);
    static TabletReading DecodeBinaryPacket(std::string_view packet, const BinaryLayout& layout);

private:
    void DecodeText(std::string_view cluster, const Sink& sink);
    void DecodeBinary(std::string_view cluster, const Sink& sink);

    TabletLayout m_layout;
    std::string m_record;    ///< the text record gathered so far
    bool m_overlong = false; ///< the record outgrew the template: it is ignored at its end
    std::string m_packet;
    std::string m_lastDecoded;
};

/**
 * Lets through the readings that matter: a move of more than the tolerance in X or Y, or another button. The last
 * values start at zero.
 */
class TabletMotionFilter
{
public:
    /// A tolerance of 0 or below counts as 1.
    void SetTolerance(int tolerance) { m_tolerance = tolerance > 0 ? tolerance : 1; }
    int Tolerance() const { return m_tolerance; }
    /// True when the reading is reported; `buttonChanged` tells whether its button differs from the last one.
    bool Pass(const TabletReading& reading, bool& buttonChanged);

private:
    int m_tolerance = 1;
    TabletReading m_last;
};

} // namespace devices
