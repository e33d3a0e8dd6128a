#pragma once

#include "graphics/GeometryTypes.h"

#include <vector>

namespace mapmodels {

/// The switches of the segment test.
struct SegmentTestMode
{
    /// A contact (one segment lying on or touching the other away from a shared end) answers true.
    bool touch = false;
    /// The segment from the last vertex back to the first takes part, for the first and the second chain.
    bool closeFirst = false;
    bool closeSecond = false;
};

/// What the segment test found.
enum class SegmentMeeting
{
    None,
    Crossing,
    Contact,
};

/**
 * Whether two vertex chains meet along their segments: a proper crossing, or in touch mode a contact. Pairs are
 * decided in the order of the plain double loop (the main segments, then the first chain's closing segment, then
 * the second's), so the kind found is that of the first meeting pair; but only pairs whose boxes overlap are
 * looked at, found for long chains by a sweep along X, so two long rings that lie apart or meet in a few places
 * cost little more than sorting their segments (short chains run the loop itself). Chains of fewer than 2
 * vertices meet nothing.
 */
SegmentMeeting FindSegmentMeeting(const std::vector<TDoubleCoord>& a, const std::vector<TDoubleCoord>& b,
                                  SegmentTestMode mode);

} // namespace mapmodels
