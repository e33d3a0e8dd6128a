#pragma once

#include "graphics/Real48.h"

#include <array>
#include <cstdint>

/// A rectangle passed by value: minimum X, minimum Y, maximum X, maximum Y (model units).
struct TDoubleRect
{
    double MinX = 0.0;
    double MinY = 0.0;
    double MaxX = 0.0;
    double MaxY = 0.0;
};

/// A point passed by value (model units).
struct TDoubleCoord
{
    double X = 0.0;
    double Y = 0.0;
};

/// A point of the geometry library's own records. The library calls its first coordinate Y and its second X.
struct TSour
{
    double Y = 0.0;
    double X = 0.0;
};

/// The difference of two points (second coordinates, then first) and its length.
struct TVektor
{
    Real48 DX;
    Real48 DY;
    Real48 Length;
};

/// An integer rectangle of the geometry library, bounds inclusive: first coordinate (Y) before the second (X).
struct TIntObdelnik
{
    std::int32_t MinY = 0;
    std::int32_t MinX = 0;
    std::int32_t MaxY = 0;
    std::int32_t MaxX = 0;
};

/// A real rectangle of the geometry library; its fields are kept maxima first.
struct TObdelnik
{
    double MaxY = 0.0;
    double MaxX = 0.0;
    double MinY = 0.0;
    double MinX = 0.0;
};

inline constexpr TObdelnik ObdelnikCSFR{150000, 920000, 925000, 1340000};
inline constexpr TObdelnik ObdelnikInM{1500000, 5000, 1000000, 1000};
inline constexpr TObdelnik ObdelnikInG{500000, 500000, 100000, 100000};
inline constexpr TObdelnik Obdelnik00{0, 0, 0, 0};

/// The platform's integer point (device pixels); 8 bytes, so point buffers are flat blocks of these.
struct TPoint
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
};
static_assert(sizeof(TPoint) == 8);

constexpr bool SamePoint(const TPoint& a, const TPoint& b)
{
    return a.X == b.X && a.Y == b.Y;
}

/// The square of the distance between two points, exact for every pair of 32-bit points.
constexpr std::int64_t SquaredDistance(const TPoint& a, const TPoint& b)
{
    const std::int64_t dx = static_cast<std::int64_t>(b.X) - a.X;
    const std::int64_t dy = static_cast<std::int64_t>(b.Y) - a.Y;
    return dx * dx + dy * dy;
}

/// The platform's integer rectangle (device pixels, rows growing downward, so Top < Bottom).
struct TRect
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

/// The four corners of a quadrilateral, corner 1 to corner 4.
using TXY = std::array<TDoubleCoord, 4>;
