#include "space/RingEdgeIndex.h"

#include <algorithm>
#include <cmath>

namespace space {

namespace {

// Two bands per edge: a band then holds hardly more than the edges that cross it, so a test reads about as many
// edges as the ring crosses its line.
constexpr int kBandsPerEdge = 2;
constexpr int kMaxBands = 1 << 16;
// The bands a ring's edges are filed in, as a multiple of its edges' count and of its height over their heights
// summed: a plain outline, whose edges' heights sum to about twice its height, keeps its two bands an edge.
constexpr double kEntriesPerEdge = 8;
// Beyond BodJeMeziBody's margin of 0.0001, with room for rounding.
constexpr double kOffEdge = 0.001;

} // namespace

int RingEdgeIndex::BandOf(double y) const
{
    // Rises with y (the filing relies on it); truncation is the floor for the positive values that remain.
    const double band = (y - m_minY) * m_bandsPerUnit;
    const int last = static_cast<int>(m_bandStart.size()) - 2;
    if (!(band > 0))
        return 0;
    return band >= last ? last : static_cast<int>(band);
}

void RingEdgeIndex::FileEdges()
{
    m_bandStart.clear();
    m_bandEdges.clear();
    const int n = static_cast<int>(m_vertices.size());
    if (n < 3)
        return;
    m_minY = m_vertices[0].Y;
    m_maxY = m_vertices[0].Y;
    double largest = 0;
    for (const TDoubleCoord& v : m_vertices)
    {
        m_minY = std::min(m_minY, v.Y);
        m_maxY = std::max(m_maxY, v.Y);
        largest = std::max(largest, std::fabs(v.Y));
    }
    // Twice the clearance of any line an edge can be near, so no edge the test must read is left out of a band.
    m_margin = 2 * graphics::ClearanceFrom(largest + 1);
    // A jagged ring (a star-shaped stand whose radius jumps from vertex to vertex) has edges tall against its
    // height, and thin bands would file each of them many times over: the bands are then made taller, so the
    // filing stays within about nine entries an edge while a test still reads little more than the edges its line
    // meets.
    double heights = 0;
    for (int i = 0; i < n; ++i)
        heights += std::fabs(m_vertices[static_cast<std::size_t>(i + 1 < n ? i + 1 : 0)].Y -
                             m_vertices[static_cast<std::size_t>(i)].Y);
    double wanted = static_cast<double>(n) * kBandsPerEdge;
    if (heights > 0)
        wanted = std::min(wanted, kEntriesPerEdge * n * (m_maxY - m_minY) / heights);
    const int bands = std::clamp(static_cast<int>(wanted), 1, kMaxBands);
    m_bandsPerUnit = m_maxY > m_minY ? bands / (m_maxY - m_minY) : 0.0;
    m_bandStart.assign(static_cast<std::size_t>(bands) + 1, 0);
    // Counted first, then filed, so each band's edges lie together and stay in ring order.
    const auto span = [&](int i, int& first, int& last) {
        const TDoubleCoord& a = m_vertices[static_cast<std::size_t>(i)];
        const TDoubleCoord& b = m_vertices[static_cast<std::size_t>(i + 1 < n ? i + 1 : 0)];
        first = BandOf(std::min(a.Y, b.Y) - m_margin);
        last = BandOf(std::max(a.Y, b.Y) + m_margin);
    };
    for (int i = 0; i < n; ++i)
    {
        int first = 0, last = 0;
        span(i, first, last);
        for (int band = first; band <= last; ++band)
            ++m_bandStart[static_cast<std::size_t>(band) + 1];
    }
    for (int band = 0; band < bands; ++band)
        m_bandStart[static_cast<std::size_t>(band) + 1] += m_bandStart[static_cast<std::size_t>(band)];
    m_bandEdges.resize(static_cast<std::size_t>(m_bandStart.back()));
    std::vector<int> next(m_bandStart.begin(), m_bandStart.end() - 1);
    for (int i = 0; i < n; ++i)
    {
        int first = 0, last = 0;
        span(i, first, last);
        const BandEdge edge{m_vertices[static_cast<std::size_t>(i)],
                            m_vertices[static_cast<std::size_t>(i + 1 < n ? i + 1 : 0)], i};
        for (int band = first; band <= last; ++band)
            m_bandEdges[static_cast<std::size_t>(next[static_cast<std::size_t>(band)]++)] = edge;
    }
}

bool RingEdgeIndex::Inside(const TDoubleCoord& point) const
{
    const TDoubleCoord p = point;
    const int n = static_cast<int>(m_vertices.size());
    if (n < 3)
        return false;
    const TDoubleCoord c0 = m_vertices[0];
    if (c0.Y == p.Y && c0.X >= p.X)
        return InsideTest(graphics::CoordSpanRing{m_vertices}, p);
    if (p.Y < m_minY - m_margin || p.Y > m_maxY + m_margin)
        return false; // every edge lies clear of the point's line
    const double clearance = graphics::ClearanceFrom(p.Y);
    const int band = BandOf(p.Y);
    // InsideTest's walk over the edges, reading only the band's; an edge left out is clear of the line, and
    // passing one ends a pending touch of the ray.
    bool pending = false;
    bool fromAbove = true;
    int count = 0;
    int previous = -2;
    const BandEdge* const end = m_bandEdges.data() + m_bandStart[static_cast<std::size_t>(band) + 1];
    for (const BandEdge* edge = m_bandEdges.data() + m_bandStart[static_cast<std::size_t>(band)]; edge != end; ++edge)
    {
        const int i = edge->index;
        if (i != previous + 1)
            pending = false;
        previous = i;
        const TDoubleCoord a = edge->a;
        const TDoubleCoord b = edge->b;
        const double lowY = std::min(a.Y, b.Y);
        const double highY = std::max(a.Y, b.Y);
        const bool clear = graphics::ClearOfLine(lowY, highY, p.Y, clearance);
        // The point lies on the edge only within the edge's box grown by BodJeMeziBody's margin of 0.0001: a point
        // further left or right is not asked.
        if (!clear && lowY - 0.0001 < p.Y && p.Y < highY + 0.0001 && p.X > std::min(a.X, b.X) - kOffEdge &&
            p.X < std::max(a.X, b.X) + kOffEdge && BodLeziNaUsecce(p.X, p.Y, a.X, a.Y, b.X, b.Y))
            return false;
        if (clear || p.Y < lowY || p.Y > highY || (p.X > a.X && p.X > b.X))
        {
            pending = false;
        }
        else if (b.Y == p.Y)
        {
            if (!pending)
            {
                fromAbove = p.Y < a.Y;
                pending = true;
            }
        }
        else
        {
            bool counts = true;
            if (pending)
            {
                pending = false;
                if ((fromAbove && b.Y > p.Y) || (!fromAbove && b.Y < p.Y))
                    counts = false; // only touched the ray and turned back
            }
            double crossingX = 0.0;
            if (counts && graphics::RayCrossesEdge(p.X, p.Y, 1e20, a.X, a.Y, b.X, b.Y, crossingX))
                ++count;
        }
    }
    return count % 2 == 1;
}

} // namespace space
