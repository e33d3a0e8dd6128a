#include "mapmodels/SegmentContacts.h"

#include "graphics/PlaneGeometry.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

namespace mapmodels {

namespace {

/// Boxes are widened by this much so that the on-segment test's own tolerance never loses a contact.
constexpr double kBoxMargin = 1e-6;

struct Segment
{
    TDoubleCoord from;
    TDoubleCoord to;
    int index; ///< the start vertex; the closing segment has the last vertex's index
    bool closing;
    double minX, maxX, minY, maxY;
};

std::vector<Segment> SegmentsOf(const std::vector<TDoubleCoord>& chain, bool close)
{
    std::vector<Segment> segments;
    segments.reserve(chain.size());
    const int count = static_cast<int>(chain.size());
    auto add = [&](int from, int to, bool closing) {
        const TDoubleCoord& p = chain[static_cast<std::size_t>(from)];
        const TDoubleCoord& q = chain[static_cast<std::size_t>(to)];
        if (EqualPoints(p.X, p.Y, q.X, q.Y))
            return;
        segments.push_back({p, q, from, closing, std::min(p.X, q.X) - kBoxMargin, std::max(p.X, q.X) + kBoxMargin,
                            std::min(p.Y, q.Y) - kBoxMargin, std::max(p.Y, q.Y) + kBoxMargin});
    };
    for (int i = 0; i + 1 < count; ++i)
        add(i, i + 1, false);
    if (close)
        add(count - 1, 0, true);
    return segments;
}

bool SameEnd(const TDoubleCoord& p, const TDoubleCoord& q)
{
    return p.X == q.X && p.Y == q.Y;
}

SegmentMeeting TestPair(const Segment& s, const Segment& t)
{
    const bool e = BodLeziNaUsecce(s.from.X, s.from.Y, t.from.X, t.from.Y, t.to.X, t.to.Y);
    const bool f = BodLeziNaUsecce(s.to.X, s.to.Y, t.from.X, t.from.Y, t.to.X, t.to.Y);
    const bool u = BodLeziNaUsecce(t.from.X, t.from.Y, s.from.X, s.from.Y, s.to.X, s.to.Y);
    const bool w = BodLeziNaUsecce(t.to.X, t.to.Y, s.from.X, s.from.Y, s.to.X, s.to.Y);
    const bool sharedEnd =
        SameEnd(s.from, t.from) || SameEnd(s.from, t.to) || SameEnd(s.to, t.from) || SameEnd(s.to, t.to);
    if ((e && f) || (u && w) || ((e || f) && (u || w) && !sharedEnd))
        return SegmentMeeting::Contact;
    if (!e && !f && !u && !w && ProtnutyUsecky(s.from.X, s.from.Y, s.to.X, s.to.Y, t.from.X, t.from.Y, t.to.X, t.to.Y))
        return SegmentMeeting::Crossing;
    return SegmentMeeting::None;
}

/// The position of a pair in the double loop: main pairs, then the first chain's closing segment against the
/// second's main segments, then the second's closing segment against every segment of the first.
std::tuple<int, int, int> LoopOrder(const Segment& s, const Segment& t)
{
    if (t.closing)
        return {2, s.index, t.index};
    if (s.closing)
        return {1, s.index, t.index};
    return {0, s.index, t.index};
}

/// The box around a set of segments' boxes.
struct Extent
{
    double minX, maxX, minY, maxY;
};

Extent ExtentOf(const std::vector<Segment>& segments)
{
    Extent extent{segments.front().minX, segments.front().maxX, segments.front().minY, segments.front().maxY};
    for (const Segment& s : segments)
    {
        extent.minX = std::min(extent.minX, s.minX);
        extent.maxX = std::max(extent.maxX, s.maxX);
        extent.minY = std::min(extent.minY, s.minY);
        extent.maxY = std::max(extent.maxY, s.maxY);
    }
    return extent;
}

/// Drops the segments whose boxes lie clear of the extent, keeping the others in their order.
void KeepReaching(std::vector<Segment>& segments, const Extent& extent)
{
    std::erase_if(segments, [&](const Segment& s) {
        return s.minX > extent.maxX || extent.minX > s.maxX || s.minY > extent.maxY || extent.minY > s.maxY;
    });
}

/// Up to this many segment pairs the plain double loop is cheaper than sorting for the sweep.
constexpr std::size_t kLoopPairs = 4096;

/// The plain double loop over the pairs whose boxes overlap, in the order the sweep's candidates are decided in.
SegmentMeeting LoopMeeting(const std::vector<Segment>& first, const std::vector<Segment>& second, bool touch)
{
    SegmentMeeting found = SegmentMeeting::None;
    auto decides = [&](const Segment& s, const Segment& t) {
        if (s.minX > t.maxX || t.minX > s.maxX || s.minY > t.maxY || t.minY > s.maxY)
            return false;
        found = TestPair(s, t);
        return found == SegmentMeeting::Crossing || (found == SegmentMeeting::Contact && touch);
    };
    for (const bool closingFirst : {false, true})
        for (const Segment& s : first)
            if (s.closing == closingFirst)
                for (const Segment& t : second)
                    if (!t.closing && decides(s, t))
                        return found;
    for (const Segment& t : second)
        if (t.closing)
            for (const Segment& s : first)
                if (decides(s, t))
                    return found;
    return SegmentMeeting::None;
}

} // namespace

SegmentMeeting FindSegmentMeeting(const std::vector<TDoubleCoord>& a, const std::vector<TDoubleCoord>& b,
                                  SegmentTestMode mode)
{
    if (a.size() < 2 || b.size() < 2)
        return SegmentMeeting::None;
    std::vector<Segment> first = SegmentsOf(a, mode.closeFirst);
    std::vector<Segment> second = SegmentsOf(b, mode.closeSecond);
    if (first.size() * second.size() <= kLoopPairs)
        return LoopMeeting(first, second, mode.touch);

    // A segment meets a segment of the other set only inside that set's extent, so the sweep takes only the
    // segments reaching into it: two rings that overlap at a corner sort and sweep only the corner's segments.
    const Extent extentOfFirst = ExtentOf(first);
    const Extent extentOfSecond = ExtentOf(second);
    KeepReaching(first, extentOfSecond);
    KeepReaching(second, extentOfFirst);

    // The sweep: both sets in order of their left edges; each segment meets the still open ones of the other set.
    struct Event
    {
        double minX;
        bool ofFirst;
        std::size_t at;
    };
    std::vector<Event> events;
    events.reserve(first.size() + second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        events.push_back({first[i].minX, true, i});
    for (std::size_t i = 0; i < second.size(); ++i)
        events.push_back({second[i].minX, false, i});
    std::sort(events.begin(), events.end(), [](const Event& l, const Event& r) { return l.minX < r.minX; });

    std::vector<std::size_t> openFirst;
    std::vector<std::size_t> openSecond;
    std::vector<std::pair<std::size_t, std::size_t>> candidates;
    for (const Event& event : events)
    {
        auto closeBefore = [&](std::vector<std::size_t>& open, const std::vector<Segment>& set) {
            std::erase_if(open, [&](std::size_t k) { return set[k].maxX < event.minX; });
        };
        closeBefore(openFirst, first);
        closeBefore(openSecond, second);
        const Segment& segment = event.ofFirst ? first[event.at] : second[event.at];
        for (std::size_t other : event.ofFirst ? openSecond : openFirst)
        {
            const Segment& candidate = event.ofFirst ? second[other] : first[other];
            if (segment.minY <= candidate.maxY && candidate.minY <= segment.maxY)
                candidates.emplace_back(event.ofFirst ? event.at : other, event.ofFirst ? other : event.at);
        }
        (event.ofFirst ? openFirst : openSecond).push_back(event.at);
    }

    std::sort(candidates.begin(), candidates.end(), [&](const auto& l, const auto& r) {
        return LoopOrder(first[l.first], second[l.second]) < LoopOrder(first[r.first], second[r.second]);
    });
    for (const auto& [i, j] : candidates)
    {
        const SegmentMeeting meeting = TestPair(first[i], second[j]);
        if (meeting == SegmentMeeting::Crossing || (meeting == SegmentMeeting::Contact && mode.touch))
            return meeting;
    }
    return SegmentMeeting::None;
}

} // namespace mapmodels
