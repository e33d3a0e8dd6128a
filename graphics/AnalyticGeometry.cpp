#include "graphics/AnalyticGeometry.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// Outcode bits of a device point against a device rectangle.
constexpr int kLeftOf = 1;
constexpr int kRightOf = 2;
constexpr int kBelow = 4; // y > Bottom: rows grow downward
constexpr int kAbove = 8;

// Outcode clipping settles in at most two clips per end; more passes can only come from rounding bouncing an end
// between two sides at a corner the segment misses by less than a pixel.
constexpr int kMaxClipPasses = 16;

int Outcode(const TRect& r, std::int32_t x, std::int32_t y)
{
    int code = 0;
    if (x < r.Left)
        code |= kLeftOf;
    else if (x > r.Right)
        code |= kRightOf;
    if (y > r.Bottom)
        code |= kBelow;
    else if (y < r.Top)
        code |= kAbove;
    return code;
}

std::int32_t RoundToInt32(double value)
{
    const double rounded = graphics::RoundHalfEven(value);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        throw std::range_error("ClipLine: coordinate outside the 32-bit range");
    return static_cast<std::int32_t>(rounded);
}

std::int32_t ToInt32(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("power-of-two square outside the 32-bit range");
    return static_cast<std::int32_t>(value);
}

std::int64_t TruncChecked(double value)
{
    // Beyond ±2^62 no later step could stay inside the 32-bit range anyway.
    constexpr double kLimit = 4611686018427387904.0;
    if (!(value > -kLimit && value < kLimit))
        throw std::overflow_error("power-of-two square outside the 32-bit range");
    return static_cast<std::int64_t>(std::trunc(value));
}

// The lower integer: −3.0 gives −4, 2.5 gives 2.
std::int64_t LowerInt(double value)
{
    const std::int64_t t = TruncChecked(value);
    return value < 0.0 ? t - 1 : t;
}

// The upper integer: 3.0 gives 4, −2.5 gives −2.
std::int64_t UpperInt(double value)
{
    const std::int64_t t = TruncChecked(value);
    return value > 0.0 ? t + 1 : t;
}

// 2^c with c the number of halvings that bring n to 0: 1 for n ≤ 0, 2 for 1, 4 for 2 or 3, 8 for 4 to 7.
std::int64_t PowerOfTwoAbove(std::int64_t n)
{
    std::int64_t power = 1;
    while (n > 0)
    {
        n /= 2;
        power *= 2;
        if (power > std::numeric_limits<std::int32_t>::max())
            throw std::overflow_error("power-of-two square outside the 32-bit range");
    }
    return power;
}

// A multiple of step at or below value, for the start of a square.
std::int64_t AlignedStart(double value, std::int64_t step)
{
    const std::int64_t lower = LowerInt(value);
    // At or below zero one step lower than the nearest multiple; above zero the nearest multiple at or below.
    if (value <= 0.0)
        return (lower / step - 1) * step;
    return lower / step * step;
}

void SquareAxis(double lo, double hi, std::int64_t& start, std::int64_t& size)
{
    size = PowerOfTwoAbove(UpperInt(hi - lo));
    start = AlignedStart(lo, size);
    if (static_cast<double>(start + size) < hi)
        size *= 2;
}

} // namespace

namespace graphics {

} // namespace graphics

void SwapInc(double& a, double& b)
{
    if (a > b)
    {
        const double t = a;
        a = b;
        b = t;
    }
}

void RelRegionLine(const TRect& r, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, bool& inside,
                   bool& mustClip)
{
    inside = true;
    mustClip = false;
    const int c1 = Outcode(r, x1, y1);
    const int c2 = Outcode(r, x2, y2);
    if (c1 != 0 || c2 != 0)
    {
        inside = false;
        mustClip = (c1 & c2) == 0;
    }
}

void ClipLine(const TRect& r, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t& cx1,
              std::int32_t& cy1, std::int32_t& cx2, std::int32_t& cy2, bool& visible)
{
    double ax = x1;
    double ay = y1;
    double bx = x2;
    double by = y2;
    visible = false;
    for (int pass = 0; pass < kMaxClipPasses; ++pass)
    {
        int c1 = Outcode(r, RoundToInt32(ax), RoundToInt32(ay));
        int c2 = Outcode(r, RoundToInt32(bx), RoundToInt32(by));
        if (c1 == 0 && c2 == 0)
        {
            visible = true;
            break;
        }
        if ((c1 & c2) != 0)
            break;
        if (c1 == 0)
        {
            // Always move an end that lies outside.
            std::swap(ax, bx);
            std::swap(ay, by);
            std::swap(c1, c2);
        }
        if (bx != ax)
        {
            const double m = (by - ay) / (bx - ax);
            if ((c1 & kLeftOf) != 0)
            {
                ay += (r.Left - ax) * m;
                ax = r.Left;
            }
            else if ((c1 & kRightOf) != 0)
            {
                ay += (r.Right - ax) * m;
                ax = r.Right;
            }
            else if ((c1 & kBelow) != 0)
            {
                ax += (r.Bottom - ay) / m;
                ay = r.Bottom;
            }
            else if ((c1 & kAbove) != 0)
            {
                ax += (r.Top - ay) / m;
                ay = r.Top;
            }
        }
        else if ((c1 & kBelow) != 0)
        {
            ay = r.Bottom;
        }
        else if ((c1 & kAbove) != 0)
        {
            ay = r.Top;
        }
    }
    cx1 = RoundToInt32(ax);
    cy1 = RoundToInt32(ay);
    cx2 = RoundToInt32(bx);
    cy2 = RoundToInt32(by);
}

bool InsideTest(std::span<const TDoubleCoord> ring, const TDoubleCoord& p)
{
    return InsideTest(graphics::CoordSpanRing{ring}, p);
}

void Nearest2PointsLeftRight(std::span<const TDoubleCoord> ring, double x, double y, double& left, double& right,
                             int& count)
{
    Nearest2PointsLeftRight(graphics::CoordSpanRing{ring}, x, y, left, right, count);
}

void Nearest2PointsRight(std::span<const TDoubleCoord> ring, double x, double y, double& nearest, double& second,
                         int& count)
{
    Nearest2PointsRight(graphics::CoordSpanRing{ring}, x, y, nearest, second, count);
}

void VratNormCtverec(double x1, double y1, double x2, double y2, std::int32_t& ox, std::int32_t& oy, std::int32_t& side)
{
    SwapInc(x1, x2);
    SwapInc(y1, y2);
    std::int64_t startX = 0;
    std::int64_t sizeX = 0;
    std::int64_t startY = 0;
    std::int64_t sizeY = 0;
    SquareAxis(x1, x2, startX, sizeX);
    SquareAxis(y1, y2, startY, sizeY);
    ox = ToInt32(startX);
    oy = ToInt32(startY);
    side = ToInt32(sizeX > sizeY ? sizeX : sizeY);
}

void VratNormRozsireni2D(std::int32_t start, std::int32_t size, double min, double max, std::int32_t& newStart,
                         std::int32_t& newSize)
{
    std::int64_t s = start;
    std::int64_t n = size;
    bool isNew = false;
    if (start == 0 && size == 0)
    {
        s = LowerInt(min);
        n = UpperInt(std::fabs(max - min));
        // A new interval of a single value still needs a unit to grow by.
        if (n == 0)
            n = 1;
        isNew = true;
    }
    if (n <= 0)
        throw std::domain_error("VratNormRozsireni2D: interval without size");
    std::int64_t resultStart = s;
    std::int64_t resultSize = n;
    if (!(s <= min && static_cast<double>(s + n) >= max && !isNew))
    {
        if (s > min)
            resultStart = s - ((s - LowerInt(min)) / n + 1) * n;
        if (static_cast<double>(s + n) > max)
            max = static_cast<double>(s + n);
        resultSize = n * PowerOfTwoAbove((UpperInt(max) - resultStart) / n + 1);
    }
    newStart = ToInt32(resultStart);
    newSize = ToInt32(resultSize);
}

bool JeVlevoOdPrimky(double x1, double y1, double x2, double y2, double x, double y)
{
    return (y1 - y2) * x + (x2 - x1) * y + x1 * y2 - x2 * y1 > 0.0;
}

bool InsideCorns(double x, double y, const TXY& corners)
{
    // Visiting order 1, 2, 4, 3 and back to 1.
    constexpr int kOrder[5] = {0, 1, 3, 2, 0};
    for (int i = 0; i < 4; ++i)
    {
        const TDoubleCoord& from = corners[kOrder[i]];
        const TDoubleCoord& to = corners[kOrder[i + 1]];
        if (JeVlevoOdPrimky(from.X, from.Y, to.X, to.Y, x, y))
            return false;
    }
    return true;
}

bool Inside4XY(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
               double y4)
{
    return InsideCorns(x, y, TXY{{{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}}});
}
