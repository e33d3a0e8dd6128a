/*
 * Supplies the plane arithmetic for points, angles and segments, as free functions that keep no
 * state between calls. The small helpers carry the larger ones: angle conversions go through one
 * normalising function, directions come from the arctangent variants, and the relation of a point
 * to a segment is put together from the perpendicular's foot, a box test and a distance.
 * Degenerate input, such as coinciding points or parallel lines, gets a fixed answer or a flag
 * instead of an exception. The tolerances differ from function to function, so results of similar
 * tests are not interchangeable.
 */
#include "graphics/PlaneGeometry.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Lengths, slopes and distances below this count as zero.
constexpr double kZeroLength = 1e-20;
// Points closer than this on both axes coincide for the angle routines.
constexpr double kCoincident = 1e-10;
// Lines closer than this to an axis are treated as parallel to it.
constexpr double kAxisParallel = 1e-9;
// How far beyond a segment's box a point may lie and still count as between its ends.
constexpr double kBetweenMargin = 0.0001;

// Takes the two ends in either order and includes both, so callers need not sort a segment's ends
// first.
bool Within(double value, double end1, double end2)
{
    return end1 <= end2 ? end1 <= value && value <= end2 : end2 <= value && value <= end1;
}

} // namespace

namespace graphics {

double RoundHalfEven(double value)
{
    // nearbyint rounds ties to even in the default rounding mode, which the program never changes.
    return std::nearbyint(value);
}

} // namespace graphics

// Small utilities

int AlokSize(int size)
{
    return size;
}

std::uint16_t MinWord(std::uint16_t a, std::uint16_t b)
{
    return a < b ? a : b;
}

std::uint16_t MaxWord(std::uint16_t a, std::uint16_t b)
{
    return a > b ? a : b;
}

std::int32_t MinLong(std::int32_t a, std::int32_t b)
{
    return a < b ? a : b;
}

std::int32_t MaxLong(std::int32_t a, std::int32_t b)
{
    return a > b ? a : b;
}

Real48 MinReal(Real48 a, Real48 b)
{
    return a < b ? a : b;
}

Real48 MaxReal(Real48 a, Real48 b)
{
    return a > b ? a : b;
}

void Swap(double& a, double& b)
{
    const double t = a;
    a = b;
    b = t;
}

void Order(double& a, double& b)
{
    if (a > b)
        Swap(a, b);
}

void SwapLInt(std::int32_t& a, std::int32_t& b)
{
    const std::int32_t t = a;
    a = b;
    b = t;
}

void OrderLInt(std::int32_t& a, std::int32_t& b)
{
    if (a > b)
        SwapLInt(a, b);
}

void SwapInt(std::int32_t& a, std::int32_t& b)
{
    SwapLInt(a, b);
}

void OrderInt(std::int32_t& a, std::int32_t& b)
{
    OrderLInt(a, b);
}

std::int32_t MyRoundI(Real48 a)
{
    if (a > 16300.0)
        return 16300;
    if (a < -16300.0)
        return -16300;
    return static_cast<std::int32_t>(graphics::RoundHalfEven(a));
}

// The limits must be tested before the cast, since converting a double beyond the 32-bit range to
// an integer is undefined.
std::int32_t MyRoundL(Real48 a)
{
    if (a > 2e9)
        return 2000000000;
    if (a < -2e9)
        return -2000000000;
    return static_cast<std::int32_t>(graphics::RoundHalfEven(a));
}

Real48 CutRealE20(Real48 a)
{
    if (a > 1e20)
        return graphics::kReal48E20;
    if (a < -1e20)
        return -graphics::kReal48E20;
    return a;
}

// Gives the largest power of ten not above the value: 250 gives 100 and 0.03 gives 0.01. Negative
// values and those below 1e-12 give 0, which also keeps the dividing loop finite.
Real48 DecTrunc(Real48 a)
{
    if (a < 1e-12)
        return 0.0;
    double p = 1.0;
    if (a >= 1.0)
    {
        while (a / p >= 10.0)
            p *= 10.0;
    }
    else
    {
        p = 0.1;
        // The bound lies just under 1 because repeated division by 10 leaves p slightly inexact;
        // with a bound of 1, an exact power of ten could slip one decade too low.
        while (a / p < 0.9999999999)
            p /= 10.0;
    }
    return p;
}

bool ShodneHodnoty(Real48 a, Real48 b, Real48 tolerance)
{
    return std::fabs(a - b) <= std::fabs(tolerance);
}

// Angles

Real48 NormUhel(Real48 a)
{
    // Truncation goes toward zero, so a negative angle leaves a negative remainder, which one
    // added turn corrects: −π/2 becomes 3π/2.
    double v = a - std::trunc(a / kTwoPi) * kTwoPi;
    if (v < 0.0)
        v += kTwoPi;
    return v;
}

// Unlike NormUhel, this leaves an angle of exactly 2π as it is. A negative angle is reduced by
// magnitude and then taken from a full turn, so −π/2 gives 3π/2.
double Angle22PI(double a)
{
    double v = std::fabs(a);
    if (v > kTwoPi)
        v -= std::trunc(v / kTwoPi) * kTwoPi;
    if (a < 0.0)
        v = kTwoPi - v;
    return v;
}

Real48 DejRadZeStupnu(Real48 degrees)
{
    return NormUhel(degrees * kPi / 180.0);
}

Real48 DejRadZGradu(Real48 grads)
{
    return NormUhel(grads * kPi / 200.0);
}

Real48 DejRadZeStuMinSek(int degrees, int minutes, int seconds)
{
    // In doubles, so that no count of degrees overflows.
    const double totalSeconds = static_cast<double>(degrees) * 3600.0 + static_cast<double>(minutes) * 60.0 + seconds;
    return NormUhel(totalSeconds * kPi / 648000.0);
}

Real48 DejStupne(Real48 a)
{
    return NormUhel(a) * 180.0 / kPi;
}

Real48 DejGrady(Real48 a)
{
    return NormUhel(a) * 200.0 / kPi;
}

void VratStuMinSek(Real48 a, int& degrees, int& minutes, int& seconds)
{
    // Rounding to whole seconds comes before the split, so that a carry reaches the minutes and
    // degrees: 1° 59′ 59.7″ becomes 7200 seconds, which is 2, 0, 0.
    const std::int32_t t = MyRoundL(NormUhel(a) / kPi * 648000.0);
    degrees = t / 3600;
    minutes = (t / 60) % 60;
    seconds = t % 60;
}

void VratStuMinRSek(Real48 a, int& degrees, int& minutes, Real48& seconds)
{
    // NormUhel keeps the angle below 2π, so the whole seconds stay far inside the integer range.
    const double s = NormUhel(a) / kPi * 648000.0;
    const auto whole = static_cast<std::int32_t>(std::trunc(s));
    degrees = whole / 3600;
    minutes = (whole / 60) % 60;
    // The fraction stays in the seconds: 3725.5 splits into 1 degree, 2 minutes and 5.5 seconds.
    seconds = s - degrees * 3600.0 - minutes * 60.0;
}

Real48 Tan(Real48 a)
{
    const Real48 c = std::cos(a);
    if (std::fabs(c) < kZeroLength)
        return graphics::kReal48E20;
    return std::sin(a) / c;
}

Real48 Acos(Real48 a)
{
    // Rounding can push a computed cosine slightly past ±1. These two exits keep the formula below
    // from a negative square root and, at exactly ±1, from a division by zero.
    if (a >= 1.0)
        return 0.0;
    if (a <= -1.0)
        return graphics::kReal48Pi;
    return kPi / 2.0 - std::atan(a / std::sqrt(1.0 - a * a));
}

double ATan2M(double dx, double dy)
{
    double angle = 0.0;
    if (dx == 0.0)
        angle = dy == 0.0 ? 0.0 : std::copysign(kPi / 2.0, dy);
    else
        angle = std::atan(dy / dx);
    // The result lies above 0 and up to 2π, so the positive X direction gives 2π, not 0, and so do
    // two zero differences. A negative dx turns the arctangent by half a circle; otherwise a full
    // turn is added and taken off again when it exceeds 2π.
    angle += dx < 0.0 ? kPi : kTwoPi;
    if (angle > kTwoPi)
        angle -= kTwoPi;
    return angle;
}

// Measures from the positive b axis toward the positive a axis: (0, 1) gives 0, (1, 0) gives π/2
// and (−1, 0) gives 3π/2. Two zeros give 2π.
Real48 ATan2G(Real48 a, Real48 b)
{
    if (a == 0.0)
    {
        if (b == 0.0)
            return graphics::kReal48TwoPi;
        return b < 0.0 ? graphics::kReal48Pi : 0.0;
    }
    double v = kPi / 2.0 - std::atan(b / a);
    if (a < 0.0)
        v += kPi;
    if (v >= kTwoPi)
        v -= kTwoPi;
    return v;
}

void XYToPolar(const TDoubleCoord& p1, const TDoubleCoord& p2, double& distance, double& angle)
{
    const double dx = p2.X - p1.X;
    const double dy = p2.Y - p1.Y;
    if (dx == 0.0)
    {
        angle = dy >= 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
        distance = std::fabs(dy);
        return;
    }
    // No full turn is added here, so differences (1, −1) give −π/4, where ATan2M gives 7π/4.
    angle = std::atan(dy / dx);
    if (dx < 0.0)
        angle += kPi;
    distance = std::sqrt(dx * dx + dy * dy);
}

// Points, vectors and directions

double Distance(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

Real48 VzdalenostBodu(const TSour& a, const TSour& b)
{
    // A coordinate of magnitude 1e20 or more makes the distance 0, so a zero result does not prove
    // that the points coincide.
    if (std::fabs(a.X) >= 1e20 || std::fabs(a.Y) >= 1e20 || std::fabs(b.X) >= 1e20 || std::fabs(b.Y) >= 1e20)
        return 0.0;
    return Distance(a.X, a.Y, b.X, b.Y);
}

bool InTolerance(double x1, double y1, double x2, double y2, double tolerance)
{
    // The axis tests reject distant points without a square root, but the distance decides:
    // differences 3 and 4 pass them at tolerance 4.5, yet the distance 5 fails.
    return std::fabs(x1 - x2) <= tolerance && std::fabs(y1 - y2) <= tolerance && Distance(x1, y1, x2, y2) <= tolerance;
}

void DejStred(const TSour& a, const TSour& b, TSour& s)
{
    s.Y = (a.Y + b.Y) / 2.0;
    s.X = (a.X + b.X) / 2.0;
}

void DelejVektor(const TSour& a, const TSour& b, TVektor& v)
{
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    v.DX = dx;
    v.DY = dy;
    // Computed from the double differences, not from the DX and DY just stored as Real48.
    v.Length = std::sqrt(dx * dx + dy * dy);
}

Real48 Uhel2Vektoru(const TVektor& v1, const TVektor& v2)
{
    if (std::fabs(v1.Length) <= kCoincident || std::fabs(v2.Length) <= kCoincident)
        return 0.0;
    return Acos((v1.DX * v2.DX + v1.DY * v2.DY) / v1.Length / v2.Length);
}

// The angle at b between the directions to a and c, from 0 to π; swapping a and c changes nothing,
// so the sense of the turn is not told.
double Uhel2Usecek(const TDoubleCoord& a, const TDoubleCoord& b, const TDoubleCoord& c)
{
    const double ax = a.X - b.X;
    const double ay = a.Y - b.Y;
    const double cx = c.X - b.X;
    const double cy = c.Y - b.Y;
    if ((std::fabs(ax) <= kCoincident && std::fabs(ay) <= kCoincident) ||
        (std::fabs(cx) <= kCoincident && std::fabs(cy) <= kCoincident))
        return 0.0;
    const Real48 cosine = (ax * cx + ay * cy) / std::sqrt(ax * ax + ay * ay) / std::sqrt(cx * cx + cy * cy);
    return Acos(cosine);
}

bool BodVpravoOdOrientPrimky(const TDoubleCoord& a, const TDoubleCoord& b, const TDoubleCoord& p)
{
    const double phi = ATan2M(b.X - a.X, b.Y - a.Y);
    // This is the signed distance from the directed line a to b, negative on the right with Y
    // upward. For a (0, 0) and b (1, 0), the point (0, −1) gives −1 and counts as right.
    const double v = std::sin(phi) * (a.X - p.X) - std::cos(phi) * (a.Y - p.Y);
    return v < 0.0;
}

void VratPosunutyBod(const TDoubleCoord& p, double angle, double distance, TDoubleCoord& r)
{
    // A negative distance also ends here, so it leaves the point in place instead of moving it
    // backwards.
    if (distance < kZeroLength)
    {
        r = p;
        return;
    }
    r = {p.X + distance * std::cos(angle), p.Y + distance * std::sin(angle)};
}

// Turns p about the centre c, anticlockwise for a positive angle with Y upward: (1, 0) about the
// origin by π/2 gives (0, 1), up to rounding.
TDoubleCoord GetRotatedCrd(const TDoubleCoord& c, const TDoubleCoord& p, double angle)
{
    const double r = Distance(c.X, c.Y, p.X, p.Y);
    if (r < kZeroLength)
        return c;
    const double phi = ATan2M(p.X - c.X, p.Y - c.Y) + angle;
    return {c.X + r * std::cos(phi), c.Y + r * std::sin(phi)};
}

void GiveAbscPointByLength(double x1, double y1, double x2, double y2, double length, double step, double& x, double& y)
{
    const double d = Distance(x1, y1, x2, y2);
    // A length at or past the far end gives that end, as does a segment of zero length; a negative
    // length continues the line before the first end.
    if (d > 0.0 && length < d)
    {
        x = x1 + (x2 - x1) * length / d;
        y = y1 + (y2 - y1) * length / d;
    }
    else
    {
        x = x2;
        y = y2;
    }
    // A nonzero step snaps each coordinate to a multiple of it, which may move the point off the
    // segment: 4 with step 3 becomes 3.
    if (step != 0.0)
    {
        x = graphics::RoundHalfEven(x / step) * step;
        y = graphics::RoundHalfEven(y / step) * step;
    }
}

// Segments and lines

void PrusecikUsecek(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double& x,
                    double& y, bool& parallel, bool& onFirst, bool& onSecond)
{
    onFirst = false;
    onSecond = false;
    // Work relative to the first end: the large model coordinates would otherwise cost the products their digits.
    const double originX = x1;
    const double originY = y1;
    x1 = 0.0;
    y1 = 0.0;
    x2 -= originX;
    y2 -= originY;
    x3 -= originX;
    y3 -= originY;
    x4 -= originX;
    y4 -= originY;

    // Each segment as X = k·Y + q; a flat one (parallel to the X axis) has no such form.
    const bool flat1 = std::fabs(y2 - y1) <= kZeroLength;
    const bool flat2 = std::fabs(y4 - y3) <= kZeroLength;
    double k1 = 0.0;
    double q1 = 0.0;
    double k2 = 0.0;
    double q2 = 0.0;
    if (!flat1)
    {
        // k is the change of X per unit of Y, and q is the X at which the line meets Y = 0. The
        // segment (0, 0)–(4, 4) has k 1 and q 0; (0, 4)–(4, 0) has k −1 and q 4, so below d is 2
        // and they cross at (2, 2).
        k1 = (x2 - x1) / (y2 - y1);
        q1 = (y1 * x2 - y2 * x1) / (y1 - y2);
    }
    if (!flat2)
    {
        k2 = (x4 - x3) / (y4 - y3);
        q2 = (y3 * x4 - y4 * x3) / (y3 - y4);
    }

    double rx = 0.0;
    double ry = 0.0;
    parallel = false;
    if (flat1 && flat2)
    {
        parallel = true;
    }
    else if (flat1)
    {
        ry = y1;
        rx = k2 * ry + q2;
    }
    else if (flat2)
    {
        ry = y3;
        rx = k1 * ry + q1;
    }
    else
    {
        const double d = k1 - k2;
        // Comparing by multiplication finds crossings 1e20 or farther away without dividing. Equal
        // slopes give d = 0, which meets these conditions, so the divisions below never see a
        // zero.
        if (std::fabs(d) > 1e17 || std::fabs(1e20 * d) <= std::fabs(q2 - q1) ||
            std::fabs(1e20 * d) <= std::fabs(k1 * q2 - k2 * q1))
        {
            parallel = true;
        }
        else
        {
            rx = (k1 * q2 - k2 * q1) / d;
            ry = (q2 - q1) / d;
        }
    }

    if (!parallel)
    {
        // One axis is enough, as the point already lies on the line; a flat segment has no extent
        // in Y and must be tested in X.
        onFirst = flat1 ? Within(rx, x1, x2) : Within(ry, y1, y2);
        onSecond = flat2 ? Within(rx, x3, x4) : Within(ry, y3, y4);
    }
    // For parallel lines rx and ry are still 0, so the result is the first segment's first end and
    // means nothing without the flag.
    x = rx + originX;
    y = ry + originY;
}

bool ProtnutyUsecky(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    double x = 0.0;
    double y = 0.0;
    bool parallel = false;
    bool onFirst = false;
    bool onSecond = false;
    PrusecikUsecek(x1, y1, x2, y2, x3, y3, x4, y4, x, y, parallel, onFirst, onSecond);
    // Touching at an end counts as crossing. Parallel segments leave both flags false, so even
    // overlapping ones on the same line do not count.
    return onFirst && onSecond;
}

// Tests only the box around the two ends: for (0, 0)–(10, 10) the point (10, 0) passes, so being
// on the line needs its own check.
bool BodJeMeziBody(double x, double y, double x1, double y1, double x2, double y2)
{
    Order(x1, x2);
    Order(y1, y2);
    return x1 - kBetweenMargin < x && x < x2 + kBetweenMargin && y1 - kBetweenMargin < y && y < y2 + kBetweenMargin;
}

bool BodLeziNaUsecce(double x, double y, double x1, double y1, double x2, double y2)
{
    if (!BodJeMeziBody(x, y, x1, y1, x2, y2))
        return false;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (std::fabs(dx) < kAxisParallel)
        return std::fabs(x - x1) < kAxisParallel;
    // The deviation is measured along Y, not at right angles to the line; the near-vertical case
    // went out above because this divides by dx.
    return std::fabs((y - y1) - dy * (x - x1) / dx) < kAxisParallel;
}

void DejPatuKolmice(double x1, double y1, double x2, double y2, double x, double y, double& fx, double& fy)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    if (std::fabs(dx) < kAxisParallel)
    {
        fx = x1;
        fy = y;
        return;
    }
    if (std::fabs(dy) < kAxisParallel)
    {
        fx = x;
        fy = y1;
        return;
    }
    // Both axis-parallel cases must be gone by now, as k and its inverse each need a nonzero
    // divisor. For the line (0, 0)–(2, 2) and the point (0, 2), k is 1, m is −1 and the foot is
    // (1, 1).
    const double k = dy / dx;
    const double m = -1.0 / k;
    fx = ((y1 - y) + m * x - k * x1) / (m - k);
    fy = ((x1 - x) - k * y + m * y1) / (m - k);
}

void DejVztahyBod_Usecka(double x, double y, double x1, double y1, double x2, double y2, bool& between, double& fx,
                         double& fy, double& distance)
{
    DejPatuKolmice(x1, y1, x2, y2, x, y, fx, fy);
    between = BodJeMeziBody(fx, fy, x1, y1, x2, y2);
    // The distance goes to the foot on the endless line, even when the foot is outside the
    // segment: for (0, 0)–(10, 0) and (13, 4) it is 4, with between false.
    distance = Distance(x, y, fx, fy);
}

// Identical points

bool TotozneBody(const TSour& a, const TSour& b)
{
    return a.Y == b.Y && a.X == b.X;
}

bool EqualPoints(double x1, double y1, double x2, double y2)
{
    return x1 == x2 && y1 == y2;
}

bool PrisneIdentickeBody(const TSour& a, const TSour& b)
{
    return std::fabs(a.Y - b.Y) < 0.00001 && std::fabs(a.X - b.X) < 0.00001;
}

// Compares each axis separately, not the distance. Such equality does not carry over: Y values 0,
// 0.00008 and 0.00016 match in neighbouring pairs, but the first and last do not.
bool IdentickeBody(const TSour& a, const TSour& b)
{
    return std::fabs(a.Y - b.Y) < 0.0001 && std::fabs(a.X - b.X) < 0.0001;
}

bool VolneIdentickeBody(const TSour& a, const TSour& b)
{
    return std::fabs(a.Y - b.Y) < 0.0002 && std::fabs(a.X - b.X) < 0.0002;
}

namespace {

// Equal within a hundred-millionth of the smaller magnitude. Magnitudes, because model coordinates are negative.
bool RelativelyEqual(double a, double b)
{
    // The exact comparison is needed for two zeros, whose tolerance would be 0 and fail the strict
    // test. At 1000000 the tolerance is 0.01, so it grows with the coordinates.
    return a == b || std::fabs(a - b) < std::fmin(std::fabs(a), std::fabs(b)) / 100000000.0;
}

} // namespace

bool RealneIdentickeBody(const TSour& a, const TSour& b)
{
    return RelativelyEqual(a.Y, b.Y) && RelativelyEqual(a.X, b.X);
}
