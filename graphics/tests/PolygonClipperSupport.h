#pragma once

#include "graphics/TOrezavacPloch.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

namespace graphics::test {

inline bool operator==(const TPoint& a, const TPoint& b)
{
    return a.X == b.X && a.Y == b.Y;
}

inline std::ostream& operator<<(std::ostream& out, const TPoint& p)
{
    return out << "(" << p.X << ", " << p.Y << ")";
}

/// A buffer as the drawing device hands it over: a block holding exactly the points.
inline std::unique_ptr<TPoint[]> MakeBuffer(const std::vector<TPoint>& points)
{
    auto buffer = std::make_unique<TPoint[]>(points.size());
    std::copy(points.begin(), points.end(), buffer.get());
    return buffer;
}

/// Clips the points to the window and returns the result ring.
inline std::vector<TPoint> Clip(const TRect& window, const std::vector<TPoint>& points)
{
    TOrezavacPloch clipper(window, MakeBuffer(points), points.size() * sizeof(TPoint), static_cast<int>(points.size()));
    clipper.Orezavej();
    const TPoint* result = nullptr;
    std::size_t size = 0;
    int count = 0;
    clipper.DejPoleVelikostAPocet(result, size, count);
    return std::vector<TPoint>(result, result + count);
}

/// Twice the signed area by the shoelace formula; the ring may or may not repeat its first point.
inline double TwiceArea(const std::vector<TPoint>& ring)
{
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const TPoint& a = ring[i];
        const TPoint& b = ring[(i + 1) % ring.size()];
        sum += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    return sum;
}

} // namespace graphics::test
