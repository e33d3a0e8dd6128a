#include "linenet/AlreadyJoined.h"

#include "linenet/TProchazecObjektu.h"
#include "linenet/TQTreeTopLin.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Distances this little beyond the snap distance are left to the passes: it dwarfs the rounding of their feet of
// perpendiculars at map coordinates (an ulp at a million metres is about 1e-10 m).
constexpr double kMargin = 1e-6;

struct Point
{
    double x, y;
};

/// A chain's vertices. Most lines are short: their vertices stay in the chain itself, longer ones go to the heap.
class Chain
{
public:
    Chain() = default;
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    /// Reads the line's vertices; false for a vertex it cannot read.
    bool Read(const TPolyElement& line)
    {
        const space::VertexReader reader(line);
        m_count = reader.Count();
        m_points = m_inline.data();
        if (m_count > static_cast<int>(m_inline.size()))
        {
            m_heap.resize(static_cast<std::size_t>(m_count));
            m_points = m_heap.data();
        }
        for (int k = 0; k < m_count; ++k)
        {
            const T2DCoordinate* vertex = reader.At(k);
            if (!vertex)
                return false;
            m_points[k] = {vertex->GetX(), vertex->GetY()};
        }
        return true;
    }

    Point operator[](int index) const { return m_points[index]; }
    int Last() const { return m_count - 1; }
    bool IsEnd(int index) const { return index == 0 || index == Last(); }

private:
    std::array<Point, linenet::kAlreadyJoinedUpTo + 1> m_inline;
    std::vector<Point> m_heap;
    Point* m_points = m_inline.data();
    int m_count = 0;
};

struct Box
{
    double x1, y1, x2, y2;

    static Box Of(Point a, Point b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    bool Touches(const Box& other, double reach) const
    {
        return x2 + reach >= other.x1 && x1 - reach <= other.x2 && y2 + reach >= other.y1 && y1 - reach <= other.y2;
    }
};

/// Bit for bit: the passes leave a vertex in place only when it is exactly the other one.
bool SamePoint(Point a, Point b)
{
    return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
           std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y);
}

/// Whether p comes within the reach of segment ab; a point beyond the reach of the segment's box is not measured.
bool Near(Point p, Point a, Point b, double reach)
{
    if (p.x + reach < std::min(a.x, b.x) || p.x - reach > std::max(a.x, b.x) || p.y + reach < std::min(a.y, b.y) ||
        p.y - reach > std::max(a.y, b.y))
        return false;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    const double fx = a.x + t * dx - p.x, fy = a.y + t * dy - p.y;
    return fx * fx + fy * fy <= reach * reach;
}

/// The side of r from the line pq: +1, −1, or 0 where r lies within the margin of that line and the sign of the
/// rounded product is not to be trusted.
int Side(Point p, Point q, Point r)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double cross = dx * (r.y - p.y) - dy * (r.x - p.x);
    // |cross| / |pq| is the distance from the line; compared squared, without a root.
    if (cross * cross <= kMargin * kMargin * (dx * dx + dy * dy))
        return 0;
    return cross > 0 ? 1 : -1;
}

/// Whether segments ab and cd cross, or come so near to it that only the passes can tell.
bool MayCross(Point a, Point b, Point c, Point d)
{
    return Side(a, b, c) * Side(a, b, d) <= 0 && Side(c, d, a) * Side(c, d, b) <= 0;
}

/**
 * The line against itself, as the passes compare it when they test a line with itself: its vertices farther than
 * the reach from every segment they do not end and from the next vertex (no short segment; a closed ring's last
 * vertex lies on its first segment), and no two segments that do not follow each other crossing.
 */
bool ApartFromItself(const Chain& own, double reach)
{
    const int last = own.Last();
    for (int s = 0; s < last; ++s)
    {
        const double dx = own[s + 1].x - own[s].x, dy = own[s + 1].y - own[s].y;
        if (dx * dx + dy * dy <= reach * reach)
            return false;
    }
    for (int i = 0; i <= last; ++i)
        for (int s = 0; s < last; ++s)
            if (s != i && s + 1 != i && Near(own[i], own[s], own[s + 1], reach))
                return false;
    for (int s = 0; s < last; ++s)
        for (int t = s + 2; t < last; ++t)
            if (MayCross(own[s], own[s + 1], own[t], own[t + 1]))
                return false;
    return true;
}

/// How the segments of two chains stand to each other.
class SegmentPair
{
public:
    SegmentPair(const Chain& own, int s, const Chain& other, int t, double reach)
        : m_own(own), m_s(s), m_other(other), m_t(t), m_reach(reach)
    {
    }

    /// Far apart but where an end of each chain lies exactly on an end of the other.
    bool Clear() const
    {
        int shared = 0;
        for (int i : {m_s, m_s + 1})
        {
            const int on = EndOn(m_own[i], m_other, m_t);
            if (on < 0 && Near(m_own[i], m_other[m_t], m_other[m_t + 1], m_reach))
                return false;
            if (on >= 0)
            {
                // Only ends meeting ends: an inner vertex on a line cuts that line.
                if (!m_own.IsEnd(i) || !m_other.IsEnd(on))
                    return false;
                ++shared;
            }
        }
        for (int k : {m_t, m_t + 1})
            if (EndOn(m_other[k], m_own, m_s) < 0 && Near(m_other[k], m_own[m_s], m_own[m_s + 1], m_reach))
                return false;
        // Two segments on the same two vertices lie on each other; one that shares no vertex must not cross.
        if (shared == 2)
            return false;
        return shared == 1 || !MayCross(m_own[m_s], m_own[m_s + 1], m_other[m_t], m_other[m_t + 1]);
    }

private:
    /// The index of the vertex of segment `segment` of the chain that is exactly p; −1 for none.
    static int EndOn(Point p, const Chain& chain, int segment)
    {
        if (SamePoint(p, chain[segment]))
            return segment;
        if (SamePoint(p, chain[segment + 1]))
            return segment + 1;
        return -1;
    }

    const Chain& m_own;
    int m_s;
    const Chain& m_other;
    int m_t;
    double m_reach;
};

/// The line against one filed line: every pair of segments whose boxes come within the reach.
bool ClearOf(const Chain& own, const Box* ownBoxes, const Box& ownBox, const Chain& other, double reach)
{
    for (int t = 0; t < other.Last(); ++t)
    {
        const Box box = Box::Of(other[t], other[t + 1]);
        if (!box.Touches(ownBox, reach))
            continue;
        for (int s = 0; s < own.Last(); ++s)
            if (box.Touches(ownBoxes[s], reach) && !SegmentPair(own, s, other, t, reach).Clear())
                return false;
    }
    return true;
}

} // namespace

namespace linenet {

bool AlreadyJoined(const TPolyLineElement& line, TQTreeTopLin& tree, double snapDistance)
{
    if (!std::isfinite(snapDistance) || line.GetCoordsCount() > kAlreadyJoinedUpTo + 1)
        return false;
    Chain own;
    if (!own.Read(line) || own.Last() < 1)
        return false;
    const double reach = std::max(snapDistance, 0.0) + kMargin;
    if (!ApartFromItself(own, reach))
        return false;
    std::array<Box, kAlreadyJoinedUpTo> ownBoxes;
    Box ownBox = Box::Of(own[0], own[1]);
    for (int s = 0; s < own.Last(); ++s)
    {
        const Box box = Box::Of(own[s], own[s + 1]);
        ownBoxes[s] = box;
        ownBox = {std::min(ownBox.x1, box.x1), std::min(ownBox.y1, box.y1), std::max(ownBox.x2, box.x2),
                  std::max(ownBox.y2, box.y2)};
    }
    bool clear = true;
    // The lines met so far: a handful around a line of a network, looked up in place.
    std::vector<const TElement*> met;
    met.reserve(32);
    Chain other;
    tree.ForEachOverRectangle(
        ownBox.x1 - reach, ownBox.y1 - reach, ownBox.x2 + reach, ownBox.y2 + reach, [&](TElement* element) {
            // A line filed in several cells comes once per cell.
            if (element == &line || !IsPolyLine(element) || std::find(met.begin(), met.end(), element) != met.end())
                return true;
            met.push_back(element);
            clear = other.Read(*static_cast<const TPolyLineElement*>(element)) &&
                    ClearOf(own, ownBoxes.data(), ownBox, other, reach);
            return clear;
        });
    return clear;
}

} // namespace linenet
