#pragma once

#include "graphics/GeometryTypes.h"
#include "graphics/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <span>

// Points and segments against regions: outcodes and clipping of integer segments to a device rectangle, the
// even-odd test of a point against a ring, crossings of a horizontal line with a ring, the power-of-two squares
// of the quad tree and the point-in-quadrilateral test.
//
// A ring is read vertex by vertex and closed implicitly: its edges are (c0, c1), …, (cn−1, c0). The ring
// routines take any reader with Count() and At(i) (a TDoubleCoord), so an entity of coordinate objects is read in
// place; the span overloads serve plain arrays.

namespace graphics {
template <class R>
concept RingReader = requires(const R& ring, int i)
{
    {
        ring.Count()
        } -> std::convertible_to<int>;
    {
        ring.At(i)
        } -> std::convertible_to<TDoubleCoord>;
};

/// A ring held in a plain array.
struct CoordSpanRing
{
    std::span<const TDoubleCoord> coords;

    int Count() const { return static_cast<int>(coords.size()); }
    TDoubleCoord At(int i) const { return coords[static_cast<std::size_t>(i)]; }
};

/// The point where the horizontal segment from (x, y) to (rayEndX, y) meets the edge (a, b), as PrusecikUsecek
/// finds it; false when it misses the edge or either segment.
inline bool RayCrossesEdge(double x, double y, double rayEndX, double ax, double ay, double bx, double by,
                           double& crossingX)
{
    // PrusecikUsecek's arithmetic for a first segment parallel to the X axis, step for step with the same
    // roundings, here to be inlined: the even-odd tests ask it for every edge that crosses their line. Relative to
    // (x, y) the ray is X = 0 .. rayEndX − x at Y = 0, and the edge X = k·Y + q.
    const double y3 = ay - y;
    const double y4 = by - y;
    if (std::fabs(y4 - y3) <= 1e-20)
    {
        crossingX = 0.0 + x; // both parallel to the X axis: no crossing
        return false;
    }
    const double x3 = ax - x;
    const double x4 = bx - x;
    const double k = (x4 - x3) / (y4 - y3);
    const double q = (y3 * x4 - y4 * x3) / (y3 - y4);
    const double rx = k * 0.0 + q;
    crossingX = rx + x;
    const double end = rayEndX - x;
    const bool onRay = 0.0 <= end ? 0.0 <= rx && rx <= end : end <= rx && rx <= 0.0;
    const bool onEdge = y3 <= y4 ? y3 <= 0.0 && 0.0 <= y4 : y4 <= 0.0 && 0.0 <= y3;
    return onRay && onEdge;
}

/// How far an edge must lie from the horizontal line at y to be clear of it: beyond BodJeMeziBody's margin of
/// 0.0001 with room for any rounding of the differences (a difference this small implies magnitudes near |y|).
inline double ClearanceFrom(double y)
{
    return 0.0005 + 1e-12 * std::fabs(y);
}

/// The edge with Y extent [low, high] lies clear of the line at y: it neither meets the line nor can hold a point
/// on it. A quick filter with one comparison, which the processor predicts well as most edges of a ring lie clear;
/// every edge it passes is then decided by the exact tests.
inline bool ClearOfLine(double low, double high, double y, double clearance)
{
    return std::max(y - high, low - y) > clearance;
}

/// Offers a crossing to the nearest pair kept by Nearest2PointsRight.
inline void OfferCrossing(double x, double crossing, double& nearest, double& second)
{
    const double distance = crossing > x ? crossing - x : x - crossing;
    if (distance < (nearest > x ? nearest - x : x - nearest))
    {
        second = nearest;
        nearest = crossing;
    }
    else if (distance < (second > x ? second - x : x - second))
    {
        second = crossing;
    }
}
} // namespace graphics

/// Exchanges a and b when a > b.
void SwapInc(double& a, double& b);

/// inside: both ends in r; mustClip: not inside, yet not wholly beyond one side.
void RelRegionLine(const TRect& r, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, bool& inside,
                   bool& mustClip);

/// Clips the segment to r by outcodes. The clipped ends may come out in the reverse order of the input ends.
/// Throws std::range_error when an end cannot be rounded into the 32-bit range.
void ClipLine(const TRect& r, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t& cx1,
              std::int32_t& cy1, std::int32_t& cx2, std::int32_t& cy2, bool& visible);

/// Even-odd test along the ray from p towards +X. A point on the boundary (within BodLeziNaUsecce's tolerance) is
/// outside; a ring of fewer than three vertices contains nothing. Where the boundary only touches the ray at a
/// vertex, or runs along it, it counts as crossed only when it passes from one side of the ray to the other.
template <graphics::RingReader Ring> bool InsideTest(const Ring& ring, const TDoubleCoord& point)
{
    const TDoubleCoord p = point; // a copy the calls below cannot alias
    const int n = ring.Count();
    if (n < 3)
        return false;
    const TDoubleCoord c0 = ring.At(0);
    const double clearance = graphics::ClearanceFrom(p.Y);
    const bool startOnRay = c0.Y == p.Y && c0.X >= p.X;
    bool pending = startOnRay; // the path stands on the ray's line and its crossing is not yet decided
    bool startDone = false;
    bool fromAbove = true;
    double yFirst = 0.0;
    double yLast = 0.0;
    int count = 0;
    TDoubleCoord a = c0;
    for (int i = 0; i < n; ++i)
    {
        const TDoubleCoord b = i + 1 < n ? ring.At(i + 1) : c0;
        const double lowY = std::min(a.Y, b.Y);
        const double highY = std::max(a.Y, b.Y);
        const bool clear = graphics::ClearOfLine(lowY, highY, p.Y, clearance);
        if (!clear && lowY - 0.0001 < p.Y && p.Y < highY + 0.0001 && BodLeziNaUsecce(p.X, p.Y, a.X, a.Y, b.X, b.Y))
            return false;
        if (clear || p.Y < lowY || p.Y > highY || (p.X > a.X && p.X > b.X))
        {
            pending = false;
        }
        else if (b.Y == p.Y)
        {
            // The edge ends on the ray's line: the next edge leaving it decides.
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
                if (startOnRay && !startDone)
                {
                    // The ring starts on the ray: its arrival is known only at the end.
                    startDone = true;
                    yFirst = b.Y;
                    counts = false;
                }
                if ((fromAbove && b.Y > p.Y) || (!fromAbove && b.Y < p.Y))
                    counts = false; // only touched the ray and turned back
            }
            double crossingX = 0.0;
            if (counts && graphics::RayCrossesEdge(p.X, p.Y, 1e20, a.X, a.Y, b.X, b.Y, crossingX))
                ++count;
        }
        if (startOnRay && b.Y != p.Y)
            yLast = b.Y;
        a = b;
    }
    if (startOnRay && ((yFirst > p.Y && yLast < p.Y) || (yFirst < p.Y && yLast > p.Y)))
        ++count;
    return count % 2 == 1;
}

bool InsideTest(std::span<const TDoubleCoord> ring, const TDoubleCoord& p);

/// Crossings of the horizontal line through (x, y) with the ring on both sides: left and right are the crossings
/// nearest to x (1e20 when none), count all crossings. A vertex on the line counts for each of its two edges.
template <graphics::RingReader Ring>
void Nearest2PointsLeftRight(const Ring& ring, double x, double y, double& left, double& right, int& count)
{
    left = 1e20;
    right = 1e20;
    count = 0;
    const int n = ring.Count();
    if (n < 3)
        return;
    const TDoubleCoord c0 = ring.At(0);
    const double clearance = graphics::ClearanceFrom(y);
    TDoubleCoord a = c0;
    for (int i = 0; i < n; ++i)
    {
        const TDoubleCoord b = i + 1 < n ? ring.At(i + 1) : c0;
        const double lowY = std::min(a.Y, b.Y);
        const double highY = std::max(a.Y, b.Y);
        if (!graphics::ClearOfLine(lowY, highY, y, clearance) && !(y < lowY || y > highY))
        {
            double crossing = 0.0;
            if (graphics::RayCrossesEdge(x, y, 1e20, a.X, a.Y, b.X, b.Y, crossing))
            {
                ++count;
                if ((crossing > x ? crossing - x : x - crossing) < (right > x ? right - x : x - right))
                    right = crossing;
            }
            else if (graphics::RayCrossesEdge(x, y, -1e20, a.X, a.Y, b.X, b.Y, crossing))
            {
                ++count;
                if ((crossing > x ? crossing - x : x - crossing) < (left > x ? left - x : x - left))
                    left = crossing;
            }
        }
        a = b;
    }
}

void Nearest2PointsLeftRight(std::span<const TDoubleCoord> ring, double x, double y, double& left, double& right,
                             int& count);

/// The two crossings of the ray from (x, y) towards +X nearest to x (1e20 when missing) and the number of
/// crossings; vertices on the ray count as InsideTest counts them, so count is odd exactly when the point lies
/// inside.
template <graphics::RingReader Ring>
void Nearest2PointsRight(const Ring& ring, double x, double y, double& nearest, double& second, int& count)
{
    nearest = 1e20;
    second = 1e20;
    count = 0;
    const int n = ring.Count();
    if (n < 3)
        return;
    const TDoubleCoord c0 = ring.At(0);
    const double clearance = graphics::ClearanceFrom(y);
    const bool startOnRay = c0.Y == y && c0.X >= x;
    bool pending = startOnRay;
    bool startDone = false;
    bool fromAbove = true;
    double yFirst = 0.0;
    double yLast = 0.0;
    TDoubleCoord a = c0;
    for (int i = 0; i < n; ++i)
    {
        const TDoubleCoord b = i + 1 < n ? ring.At(i + 1) : c0;
        const double lowY = std::min(a.Y, b.Y);
        const double highY = std::max(a.Y, b.Y);
        if (graphics::ClearOfLine(lowY, highY, y, clearance) || y < lowY || y > highY || (a.X < x && b.X < x))
        {
            // No crossing; and a vertex on the line left of x decides nothing for a later edge.
            pending = false;
        }
        else if (b.Y == y)
        {
            if (!pending)
            {
                fromAbove = a.Y > y;
                pending = true;
            }
        }
        else
        {
            bool counts = true;
            if (pending)
            {
                pending = false;
                if (startOnRay && !startDone)
                {
                    startDone = true;
                    yFirst = b.Y;
                    counts = false;
                }
                if ((fromAbove && b.Y > y) || (!fromAbove && b.Y < y))
                    counts = false;
            }
            double crossing = 0.0;
            if (counts && graphics::RayCrossesEdge(x, y, 1e20, a.X, a.Y, b.X, b.Y, crossing))
            {
                ++count;
                graphics::OfferCrossing(x, crossing, nearest, second);
            }
        }
        if (startOnRay && b.Y != y)
            yLast = b.Y;
        a = b;
    }
    if (startOnRay && ((yFirst > y && yLast < y) || (yFirst < y && yLast > y)))
    {
        ++count;
        graphics::OfferCrossing(x, c0.X, nearest, second);
    }
}

void Nearest2PointsRight(std::span<const TDoubleCoord> ring, double x, double y, double& nearest, double& second,
                         int& count);

/// The power-of-two square covering the rectangle: its lower-left corner (ox, oy) and side. Throws
/// std::overflow_error when the square does not fit the 32-bit range.
void VratNormCtverec(double x1, double y1, double x2, double y2, std::int32_t& ox, std::int32_t& oy,
                     std::int32_t& side);

/// Extends the interval (start, size) of a growing quad tree so that it covers [min, max], by whole multiples of
/// size and a power-of-two factor. (0, 0) is a new interval, started at min. Throws std::overflow_error when the
/// result does not fit the 32-bit range and std::domain_error for an existing interval of no size.
void VratNormRozsireni2D(std::int32_t start, std::int32_t size, double min, double max, std::int32_t& newStart,
                         std::int32_t& newSize);

/// (x, y) lies strictly left of the line directed from (x1, y1) to (x2, y2).
bool JeVlevoOdPrimky(double x1, double y1, double x2, double y2, double x, double y);

/// (x, y) inside the quadrilateral whose corners, visited 1, 2, 4, 3, run clockwise; the edges belong to it.
bool InsideCorns(double x, double y, const TXY& corners);

bool Inside4XY(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
               double y4);
