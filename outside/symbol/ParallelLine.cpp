#include "outside/symbol/ParallelLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

namespace symbol {

namespace {

struct Vec
{
    double x = 0.0;
    double y = 0.0;
};

Vec operator-(TDoubleCoord a, TDoubleCoord b) { return {a.X - b.X, a.Y - b.Y}; }
TDoubleCoord operator+(TDoubleCoord a, Vec v) { return {a.X + v.x, a.Y + v.y}; }
Vec operator*(double k, Vec v) { return {k * v.x, k * v.y}; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Length(Vec v) { return std::hypot(v.x, v.y); }

/// A turn flatter than this (sine of the angle) continues the line straight on.
constexpr double kStraight = 1e-12;
/// The most arc points one corner gets, whatever the arc step: a full half-turn at 0.1 % is 3,142 points.
constexpr int kMaxArcPoints = 4096;

bool Same(TDoubleCoord a, TDoubleCoord b)
{
    const double scale = std::max({1.0, std::fabs(a.X), std::fabs(a.Y)});
    return std::fabs(a.X - b.X) <= 1e-12 * scale && std::fabs(a.Y - b.Y) <= 1e-12 * scale;
}

/// Where segment p0–p1 crosses q0–q1, with the positions along each (0 at the start, 1 at the end); false for
/// parallel segments and for segments that do not meet.
bool Crossing(TDoubleCoord p0, TDoubleCoord p1, TDoubleCoord q0, TDoubleCoord q1, double& t, double& u)
{
    const Vec r = p1 - p0;
    const Vec s = q1 - q0;
    const double denominator = Cross(r, s);
    if (std::fabs(denominator) <= 1e-300)
        return false;
    const Vec w = q0 - p0;
    t = Cross(w, s) / denominator;
    u = Cross(w, r) / denominator;
    return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

std::int64_t CellOf(double v, double cell)
{
    return static_cast<std::int64_t>(std::floor(std::clamp(v / cell, -1e15, 1e15)));
}

std::uint64_t CellKey(std::int64_t x, std::int64_t y)
{
    return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint64_t>(y & 0xffffffff);
}

/// Visits the grid cells the segment a–b passes through, column by column: a long segment costs its length in
/// cells, not the area of its box.
template <class Visit> void ForSegmentCells(TDoubleCoord a, TDoubleCoord b, double cell, Visit visit)
{
    if (a.X > b.X)
        std::swap(a, b);
    const std::int64_t x0 = CellOf(a.X, cell);
    const std::int64_t x1 = CellOf(b.X, cell);
    const double slope = b.X > a.X ? (b.Y - a.Y) / (b.X - a.X) : 0.0;
    for (std::int64_t x = x0; x <= x1; ++x)
    {
        // The part of the segment within this column.
        const double from = x == x0 ? a.X : static_cast<double>(x) * cell;
        const double to = x == x1 ? b.X : static_cast<double>(x + 1) * cell;
        const double yFrom = x == x0 ? a.Y : a.Y + (from - a.X) * slope;
        const double yTo = x == x1 ? b.Y : a.Y + (to - a.X) * slope;
        const std::int64_t y0 = CellOf(std::min(yFrom, yTo), cell);
        const std::int64_t y1 = CellOf(std::max(yFrom, yTo), cell);
        for (std::int64_t y = y0; y <= y1; ++y)
            visit(CellKey(x, y));
    }
}

/**
 * Collects the parallel's points and cuts out loops as they close: each new segment is tested against the
 * earlier, not adjacent segments near it (a grid of cells), and when it crosses one, the points after that
 * segment's start are dropped and the crossing point takes their place.
 */
class LoopCutter
{
public:
    LoopCutter(double cellSize) : m_cell(cellSize > 0.0 && std::isfinite(cellSize) ? cellSize : 1.0) {}

    void Add(TDoubleCoord point)
    {
        if (!m_points.empty() && Same(m_points.back(), point))
            return;
        // Each cut shortens the list, so this ends.
        while (m_points.size() >= 2)
        {
            const TDoubleCoord from = m_points.back();
            std::size_t hit = 0;
            double hitU = 0.0;
            if (!LatestCrossing(from, point, hit, hitU))
                break;
            const TDoubleCoord a = m_points[hit];
            const TDoubleCoord b = m_points[hit + 1];
            const TDoubleCoord cross = a + hitU * (b - a);
            m_points.resize(hit + 1);
            if (!Same(m_points.back(), cross))
                Push(cross);
            if (Same(cross, point))
                return;
        }
        Push(point);
    }

    std::vector<TDoubleCoord>& Points() { return m_points; }

private:
    struct Entry
    {
        std::uint32_t segment = 0;
        std::uint64_t id = 0;
    };

    void Push(TDoubleCoord point)
    {
        m_points.push_back(point);
        if (m_points.size() < 2)
            return;
        const std::size_t segment = m_points.size() - 2;
        if (m_ids.size() <= segment)
            m_ids.resize(segment + 1);
        m_ids[segment] = ++m_lastId;
        const TDoubleCoord a = m_points[segment];
        const TDoubleCoord b = m_points[segment + 1];
        ForCells(a, b, [&](std::uint64_t key) { m_grid[key].push_back({static_cast<std::uint32_t>(segment), m_lastId}); });
    }

    /// The latest earlier segment the segment from–to crosses, not counting the one it continues.
    bool LatestCrossing(TDoubleCoord from, TDoubleCoord to, std::size_t& hit, double& hitU)
    {
        const std::size_t last = m_points.size() - 2; // the segment ending at `from`
        bool found = false;
        ForCells(from, to, [&](std::uint64_t key) {
            auto cell = m_grid.find(key);
            if (cell == m_grid.end())
                return;
            std::vector<Entry>& entries = cell->second;
            std::size_t kept = 0;
            for (const Entry& entry : entries)
            {
                const std::size_t segment = entry.segment;
                if (segment > last || m_ids[segment] != entry.id)
                    continue; // cut away meanwhile: dropped from the cell
                entries[kept++] = entry;
                if (segment == last || (found && segment <= hit))
                    continue;
                double t = 0.0;
                double u = 0.0;
                if (!Crossing(from, to, m_points[segment], m_points[segment + 1], t, u))
                    continue;
                // Meeting where the new segment ends is no loop yet (a closed line ends on its first point),
                // nor is touching the segment before at its shared end.
                if (t >= 1.0 - 1e-12 || t <= 1e-12)
                    continue;
                if (segment + 1 == last && u >= 1.0 - 1e-12)
                    continue;
                hit = segment;
                hitU = u;
                found = true;
            }
            entries.resize(kept);
        });
        return found;
    }

    template <class Visit> void ForCells(TDoubleCoord a, TDoubleCoord b, Visit visit) const
    {
        ForSegmentCells(a, b, m_cell, visit);
    }

    double m_cell;
    std::vector<TDoubleCoord> m_points;
    std::vector<std::uint64_t> m_ids;
    std::uint64_t m_lastId = 0;
    std::unordered_map<std::uint64_t, std::vector<Entry>> m_grid;
};

/// The distance from points to the line, through a grid of its segments: a parallel's end that comes closer to the
/// line than the distance lies inside the band about the line, where no parallel runs.
class NearLine
{
public:
    NearLine(const std::vector<TDoubleCoord>& points, bool closed, double cell) : m_points(points), m_cell(cell)
    {
        const std::size_t segments = closed ? points.size() : points.size() - 1;
        for (std::size_t i = 0; i < segments; ++i)
        {
            const TDoubleCoord a = points[i];
            const TDoubleCoord b = points[(i + 1) % points.size()];
            ForSegmentCells(a, b, m_cell, [&](std::uint64_t key) { m_grid[key].push_back(static_cast<std::uint32_t>(i)); });
        }
    }

    /// True when some segment of the line is nearer to `point` than `distance` (less a rounding margin).
    bool Nearer(TDoubleCoord point, double distance) const
    {
        const double limit = distance * (1.0 - 1e-9);
        for (std::int64_t x = CellOf(point.X - distance, m_cell); x <= CellOf(point.X + distance, m_cell); ++x)
            for (std::int64_t y = CellOf(point.Y - distance, m_cell); y <= CellOf(point.Y + distance, m_cell); ++y)
            {
                auto cell = m_grid.find(CellKey(x, y));
                if (cell == m_grid.end())
                    continue;
                for (std::uint32_t i : cell->second)
                    if (SegmentDistance(point, m_points[i], m_points[(i + 1) % m_points.size()]) < limit)
                        return true;
            }
        return false;
    }

private:
    static double SegmentDistance(TDoubleCoord p, TDoubleCoord a, TDoubleCoord b)
    {
        const Vec ab = b - a;
        const double length2 = Dot(ab, ab);
        const double t = length2 > 0.0 ? std::clamp(Dot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
        return Length(p - (a + t * ab));
    }

    const std::vector<TDoubleCoord>& m_points;
    double m_cell;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_grid;
};

/**
 * Drops what of the parallel runs inside the band about the line (nearer to it than the distance, less `margin`):
 * the ends where a short end segment's offset falls behind its neighbour's, and the stretches where the offsets of
 * segments much shorter than the distance wander about their vertices without crossing. A stretch is cut where it
 * enters or leaves the band; the parallel goes on from where it leaves it again.
 */
std::vector<TDoubleCoord> KeepOutsideTheBand(const std::vector<TDoubleCoord>& points, const NearLine& nearLine,
                                             double d, double margin)
{
    const double inner = d - margin;
    std::vector<char> inside(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        inside[i] = nearLine.Nearer(points[i], inner);
    const auto boundary = [&](TDoubleCoord in, TDoubleCoord out) {
        for (int i = 0; i < 50; ++i)
        {
            const TDoubleCoord middle{(in.X + out.X) / 2.0, (in.Y + out.Y) / 2.0};
            (nearLine.Nearer(middle, d) ? in : out) = middle; // the cut lies at the distance itself
        }
        return out;
    };
    std::vector<TDoubleCoord> kept;
    kept.reserve(points.size());
    const auto keep = [&](TDoubleCoord point) {
        if (kept.empty() || !Same(kept.back(), point))
            kept.push_back(point);
    };
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        if (inside[i])
        {
            if (i > 0 && !inside[i - 1])
                keep(boundary(points[i], points[i - 1]));
            continue;
        }
        if (i > 0 && inside[i - 1])
            keep(boundary(points[i - 1], points[i]));
        keep(points[i]);
    }
    if (kept.size() < 2)
        return {}; // the whole parallel lies inside the band: on this side the line has none
    return kept;
}

} // namespace

ParallelLine::ParallelLine(double distance, int side, double arcStepPercent)
{
    m_valid = std::isfinite(distance) && std::isfinite(arcStepPercent);
    if (!m_valid)
        return;
    m_sideSign = side == 1 ? -1.0 : 1.0;
    if (distance < 0.0)
    {
        m_sideSign = -m_sideSign;
        distance = -distance;
    }
    m_distance = distance;
    if (arcStepPercent > 0.0)
        m_arcAngle = arcStepPercent / 100.0;
}

std::vector<TDoubleCoord> ParallelLine::Compute(const std::vector<TDoubleCoord>& line) const
{
    std::vector<TDoubleCoord> points;
    points.reserve(line.size());
    for (const TDoubleCoord& point : line)
    {
        if (!std::isfinite(point.X) || !std::isfinite(point.Y))
            return line;
        if (points.empty() || !Same(points.back(), point))
            points.push_back(point);
    }
    bool closed = points.size() >= 4 && Same(points.front(), points.back());
    if (closed)
        points.pop_back();
    if (!m_valid || m_distance == 0.0 || points.size() < 2)
        return line;
    if (closed && points.size() < 3)
        closed = false;

    const std::size_t segments = closed ? points.size() : points.size() - 1;
    std::vector<Vec> normals(segments);
    double minX = points[0].X, maxX = minX, minY = points[0].Y, maxY = minY;
    for (std::size_t i = 0; i < segments; ++i)
    {
        const TDoubleCoord from = points[i];
        const TDoubleCoord to = points[(i + 1) % points.size()];
        const Vec direction = to - from;
        const double length = Length(direction);
        normals[i] = {-direction.y / length * m_sideSign, direction.x / length * m_sideSign};
        minX = std::min(minX, to.X);
        maxX = std::max(maxX, to.X);
        minY = std::min(minY, to.Y);
        maxY = std::max(maxY, to.Y);
    }
    const double d = m_distance;
    const auto start = [&](std::size_t i) { return points[i] + d * normals[i]; };
    const auto end = [&](std::size_t i) { return points[(i + 1) % points.size()] + d * normals[i]; };

    // Cells about as large as the average segment or the distance, whichever is larger, so that a cell holds a few
    // segments and a point's neighbourhood in the band a few cells; never so small that the line crosses more than
    // a few cells per vertex.
    double length = 0.0;
    for (std::size_t i = 0; i < segments; ++i)
        length += Length(points[(i + 1) % points.size()] - points[i]);
    const double span = std::max(maxX - minX, maxY - minY) + 2.0 * d;
    const double cell = std::max({length / static_cast<double>(segments), d, span * 1e-6});
    LoopCutter cutter(cell);
    // Chords of arcs cut inside the band by their sagitta, and where two arcs meet their chords cross deeper still.
    const double margin = d * 1e-9 + (m_arcAngle > 0.0 ? 3.0 * d * (1.0 - std::cos(m_arcAngle / 2.0)) : 0.0);

    // The points from the end of segment `in` to the start of segment `out` around the vertex they share.
    const auto join = [&](std::size_t in, std::size_t out, bool onlyLast) {
        const TDoubleCoord vertex = points[out];
        const Vec n0 = normals[in];
        const Vec n1 = normals[out];
        const double turn = Cross(n0, n1);
        const double along = Dot(n0, n1);
        const TDoubleCoord inEnd = end(in);
        const TDoubleCoord outStart = start(out);
        if (std::fabs(turn) <= kStraight && along > 0.0)
        {
            cutter.Add(outStart);
            return;
        }
        // The normals turn as the line does; the parallel lies outside the turn when the line turns away from its
        // side (a left parallel on a right turn).
        const Vec direction{n0.y * m_sideSign, -n0.x * m_sideSign}; // segment `in`'s direction
        const bool reversal = std::fabs(turn) <= kStraight;
        const bool convex = reversal || turn * m_sideSign < 0.0;
        if (!convex)
        {
            double t = 0.0;
            double u = 0.0;
            if (Crossing(start(in), inEnd, outStart, end(out), t, u))
            {
                cutter.Add(start(in) + t * (inEnd - start(in)));
                return;
            }
            // Segments too short to meet: the loop the detour makes is cut once a later segment crosses it.
            if (!onlyLast)
                cutter.Add(inEnd);
            cutter.Add(outStart);
            return;
        }
        if (m_arcAngle <= 0.0 && !reversal)
        {
            const double scale = d / (1.0 + along); // the mitre point's offset is d·(n0 + n1)/(1 + n0·n1)
            const TDoubleCoord mitre = vertex + scale * Vec{n0.x + n1.x, n0.y + n1.y};
            if (Length(mitre - vertex) <= kMitreLimit * d)
            {
                cutter.Add(mitre);
                return;
            }
        }
        if (!onlyLast)
            cutter.Add(inEnd);
        if (m_arcAngle > 0.0 && !onlyLast)
        {
            double sweep = std::atan2(turn, along);
            if (reversal)
                sweep = Cross(n0, direction) >= 0.0 ? std::numbers::pi : -std::numbers::pi;
            const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / m_arcAngle)), 1, kMaxArcPoints);
            for (int k = 1; k < steps; ++k)
            {
                const double angle = sweep * k / steps;
                const double c = std::cos(angle);
                const double s = std::sin(angle);
                cutter.Add(vertex + d * Vec{n0.x * c - n0.y * s, n0.x * s + n0.y * c});
            }
        }
        cutter.Add(outStart);
    };

    if (closed)
    {
        join(segments - 1, 0, true);
        for (std::size_t i = 0; i + 1 < segments; ++i)
            join(i, i + 1, false);
        join(segments - 1, 0, false);
        std::vector<TDoubleCoord> ring = KeepOutsideTheBand(cutter.Points(), NearLine(points, true, cell), d, margin);
        if (ring.size() >= 2 && !Same(ring.front(), ring.back()))
            ring.push_back(ring.front());
        return ring;
    }
    cutter.Add(start(0));
    for (std::size_t i = 0; i + 1 < segments; ++i)
        join(i, i + 1, false);
    cutter.Add(end(segments - 1));

    return KeepOutsideTheBand(cutter.Points(), NearLine(points, false, cell), d, margin);
}

} // namespace symbol
