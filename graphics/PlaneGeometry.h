#pragma once

#include "graphics/GeometryTypes.h"
#include "graphics/Real48.h"

#include <concepts>
#include <cstdint>

// The plane geometry library: plain routines over values and records, without state. Angles are radians.
// Routines that take or return Real48 round through it, so their results carry its precision. Degenerate inputs
// are caught by fixed thresholds: 1e-20 for lengths and slopes, 1e-10 for coincident points in angle routines,
// 1e-9 for axis-parallel lines, 0.0001 for "between" and identity tests.

namespace graphics {
/// Anything that reads like a coordinate object: GetX() and GetY().
template <class C>
concept CoordinateObject = requires(const C& c)
{
    {
        c.GetX()
        } -> std::convertible_to<double>;
    {
        c.GetY()
        } -> std::convertible_to<double>;
};

template <CoordinateObject C> TDoubleCoord ToDoubleCoord(const C& c)
{
    return {static_cast<double>(c.GetX()), static_cast<double>(c.GetY())};
}

/// Round to the nearest integer, ties to even.
double RoundHalfEven(double value);
} // namespace graphics

// Small utilities

int AlokSize(int size);
std::uint16_t MinWord(std::uint16_t a, std::uint16_t b);
std::uint16_t MaxWord(std::uint16_t a, std::uint16_t b);
std::int32_t MinLong(std::int32_t a, std::int32_t b);
std::int32_t MaxLong(std::int32_t a, std::int32_t b);
/// On equal values both answer the second.
Real48 MinReal(Real48 a, Real48 b);
Real48 MaxReal(Real48 a, Real48 b);
void Swap(double& a, double& b);
/// Exchanges only when a > b.
void Order(double& a, double& b);
void SwapLInt(std::int32_t& a, std::int32_t& b);
void OrderLInt(std::int32_t& a, std::int32_t& b);
void SwapInt(std::int32_t& a, std::int32_t& b);
void OrderInt(std::int32_t& a, std::int32_t& b);
/// Rounded half to even and clamped to ±16300.
std::int32_t MyRoundI(Real48 a);
/// Rounded half to even and clamped to ±2000000000.
std::int32_t MyRoundL(Real48 a);
/// Clamped to ±1e20 (as Real48).
Real48 CutRealE20(Real48 a);
/// The decimal order of magnitude: 100 for 999, 0.01 for 0.05, 0 below 1e-12 (negative values included).
Real48 DecTrunc(Real48 a);
/// |a − b| ≤ |tolerance|.
bool ShodneHodnoty(Real48 a, Real48 b, Real48 tolerance);

// Angles

/// Into [0, 2π).
Real48 NormUhel(Real48 a);
/// Into [0, 2π]: 2π stays 2π, −4π gives 2π.
double Angle22PI(double a);
Real48 DejRadZeStupnu(Real48 degrees);
Real48 DejRadZGradu(Real48 grads);
Real48 DejRadZeStuMinSek(int degrees, int minutes, int seconds);
Real48 DejStupne(Real48 a);
Real48 DejGrady(Real48 a);
/// The angle as whole degrees, minutes and rounded seconds.
void VratStuMinSek(Real48 a, int& degrees, int& minutes, int& seconds);
/// The angle as whole degrees and minutes and fractional seconds.
void VratStuMinRSek(Real48 a, int& degrees, int& minutes, Real48& seconds);
/// 1e20 (as Real48) where the cosine vanishes.
Real48 Tan(Real48 a);
/// 0 for a ≥ 1, π (as Real48) for a ≤ −1.
Real48 Acos(Real48 a);
/// Direction of (dx, dy) counter-clockwise from +X, in (0, 2π]: +X and the zero vector give 2π.
double ATan2M(double dx, double dy);
/// Bearing clockwise from the axis of b, in [0, 2π); 2π for (0, 0).
Real48 ATan2G(Real48 a, Real48 b);
/// Distance and direction from p1 to p2; the direction lies in (−π/2, 3π/2).
void XYToPolar(const TDoubleCoord& p1, const TDoubleCoord& p2, double& distance, double& angle);

// Points, vectors and directions

double Distance(double x1, double y1, double x2, double y2);
/// 0 when a coordinate reaches ±1e20.
Real48 VzdalenostBodu(const TSour& a, const TSour& b);
/// Both axis differences and the distance within the tolerance.
bool InTolerance(double x1, double y1, double x2, double y2, double tolerance);
void DejStred(const TSour& a, const TSour& b, TSour& s);
void DelejVektor(const TSour& a, const TSour& b, TVektor& v);
/// 0 when either vector is shorter than 1e-10.
Real48 Uhel2Vektoru(const TVektor& v1, const TVektor& v2);
/// Angle at b between ba and bc, in [0, π]; 0 when a or c coincides with b.
double Uhel2Usecek(const TDoubleCoord& a, const TDoubleCoord& b, const TDoubleCoord& c);
/// True when p lies to the right of the line oriented from a to b.
bool BodVpravoOdOrientPrimky(const TDoubleCoord& a, const TDoubleCoord& b, const TDoubleCoord& p);
/// p moved by distance in direction angle; p itself for a distance below 1e-20.
void VratPosunutyBod(const TDoubleCoord& p, double angle, double distance, TDoubleCoord& r);
/// p rotated counter-clockwise about c.
TDoubleCoord GetRotatedCrd(const TDoubleCoord& c, const TDoubleCoord& p, double angle);
/// The point at length along the segment (its second end when the length reaches it), snapped to multiples of
/// step when step is not 0.
void GiveAbscPointByLength(double x1, double y1, double x2, double y2, double length, double step, double& x,
                           double& y);

template <graphics::CoordinateObject A, graphics::CoordinateObject B, graphics::CoordinateObject C>
double CoordUhel2Usecek(const A& a, const B& b, const C& c)
{
    return Uhel2Usecek(graphics::ToDoubleCoord(a), graphics::ToDoubleCoord(b), graphics::ToDoubleCoord(c));
}

template <graphics::CoordinateObject A, graphics::CoordinateObject B, graphics::CoordinateObject P>
bool CoordBodVpravoOdOrientPrimky(const A& a, const B& b, const P& p)
{
    return BodVpravoOdOrientPrimky(graphics::ToDoubleCoord(a), graphics::ToDoubleCoord(b), graphics::ToDoubleCoord(p));
}

// Segments and lines

/// Intersection of the lines through (x1, y1)–(x2, y2) and (x3, y3)–(x4, y4); onFirst/onSecond tell whether it
/// lies within each segment. When parallel, x and y carry no meaning.
void PrusecikUsecek(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double& x,
                    double& y, bool& parallel, bool& onFirst, bool& onSecond);
/// The two segments intersect.
bool ProtnutyUsecky(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
/// (x, y) within the box of the two points, or beyond it by less than 0.0001.
bool BodJeMeziBody(double x, double y, double x1, double y1, double x2, double y2);
/// (x, y) on the segment within 1e-9 (measured along Y, or along X for a vertical segment).
bool BodLeziNaUsecce(double x, double y, double x1, double y1, double x2, double y2);
/// Foot of the perpendicular from (x, y) onto the line through the two points.
void DejPatuKolmice(double x1, double y1, double x2, double y2, double x, double y, double& fx, double& fy);
/// Foot of the perpendicular, whether it lies between the segment's ends, and the distance to it.
void DejVztahyBod_Usecka(double x, double y, double x1, double y1, double x2, double y2, bool& between, double& fx,
                         double& fy, double& distance);

// Identical points

bool TotozneBody(const TSour& a, const TSour& b);
bool EqualPoints(double x1, double y1, double x2, double y2);
/// Both differences below 0.00001.
bool PrisneIdentickeBody(const TSour& a, const TSour& b);
/// Both differences below 0.0001.
bool IdentickeBody(const TSour& a, const TSour& b);
/// Both differences below 0.0002.
bool VolneIdentickeBody(const TSour& a, const TSour& b);
/// Per coordinate, equal or differing by less than the smaller magnitude divided by 100,000,000.
bool RealneIdentickeBody(const TSour& a, const TSour& b);
