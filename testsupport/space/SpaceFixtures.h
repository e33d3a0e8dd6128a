#pragma once

#include "graphics/GeometryTypes.h"
#include "graphics/TCoordinate.h"
#include "kernel/ComponentRecords.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "space/SpacePackage.h"
#include "space/TAreaElement.h"
#include "space/TMultiPolyLineElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/ScopedQueue.h"
#include "testsupport/kernel/StreamRoundTrip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

inline bool operator==(const TDoubleCoord& a, const TDoubleCoord& b)
{
    return a.X == b.X && a.Y == b.Y;
}

inline std::ostream& operator<<(std::ostream& out, const TDoubleCoord& c)
{
    return out << "(" << c.X << ", " << c.Y << ")";
}

namespace fixtures {

using Coords = std::vector<TDoubleCoord>;

/// Appends the points as vertices and fits the extent to them.
template <class Chain> Chain* Fill(Chain* chain, const Coords& points)
{
    for (const TDoubleCoord& p : points)
        chain->AddXY(p.X, p.Y);
    chain->RecalculateRect();
    return chain;
}

/// A new, unowned chain of the class with the points as vertices.
template <class Chain> Chain* New(const Coords& points)
{
    return Fill(kernel::NewElement<Chain>(), points);
}

/// The same, owned by the test.
template <class Chain> kernel::ElementPtr<Chain> Make(const Coords& points)
{
    return kernel::ElementPtr<Chain>(New<Chain>(points));
}

/// The values of the vertex numbering, through GetCoordsCount and GetX/GetY.
inline Coords VerticesOf(const TPolyElement& chain)
{
    Coords result;
    for (int i = 0; i < chain.GetCoordsCount(); ++i)
        result.push_back({chain.GetX(i), chain.GetY(i)});
    return result;
}

inline Coords Reversed(Coords points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

/// The same ring (as a cycle of vertices) starting at another vertex; ignores where it starts.
inline bool SameCycle(const Coords& a, const Coords& b)
{
    if (a.size() != b.size())
        return false;
    if (a.empty())
        return true;
    for (std::size_t shift = 0; shift < b.size(); ++shift)
    {
        bool same = true;
        for (std::size_t i = 0; i < a.size() && same; ++i)
            same = a[i] == b[(i + shift) % b.size()];
        if (same)
            return true;
    }
    return false;
}

/** A headless queue for one test whose element messages go to their receivers when pumped. */
class DispatchingQueue
{
public:
    DispatchingQueue() { kernel::InstallElementDispatcher(*m_queue); }
    int Pump() { return kernel::PumpMessages(); }

private:
    testsupport::ScopedQueue m_queue;
};

/**
 * Divides `line` as a dividing tool does: the beginning part (vertices 0 .. at) goes to a new polyline, the old one
 * keeps the end part (at .. n−1). With `opposite` the new polyline holds its vertices in the reverse order and the
 * old polyline's Angle says so. Then message 64 goes to the old polyline's owners; the caller pumps. Answers the
 * new polyline, which the owners adopt.
 */
inline TPolyLineElement* DivideAtVertex(TPolyLineElement& line, int at, bool opposite)
{
    Coords beginning;
    for (int i = 0; i <= at; ++i)
        beginning.push_back({line.GetX(i), line.GetY(i)});
    auto* piece = New<TPolyLineElement>(opposite ? Reversed(beginning) : beginning);
    for (int i = 0; i < at; ++i)
        line.FreeElementIndex(0);
    line.RecalculateRect();
    line.SetAngle(opposite ? 1.0 : 0.0);
    line.PostMsgToOwners(tm_DivideGeometry, piece);
    return piece;
}

/// A simple ring star-shaped about the centre: vertices at sorted random angles and random radii.
inline Coords StarRing(std::mt19937& random, TDoubleCoord centre, int vertices, double minRadius, double maxRadius)
{
    std::uniform_real_distribution<double> angle(0.0, 2 * std::numbers::pi);
    std::uniform_real_distribution<double> radius(minRadius, maxRadius);
    std::vector<double> angles(static_cast<std::size_t>(vertices));
    for (double& a : angles)
        a = angle(random);
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
    Coords ring;
    for (const double a : angles)
    {
        const double r = radius(random);
        ring.push_back({centre.X + r * std::cos(a), centre.Y + r * std::sin(a)});
    }
    return ring;
}

struct PieceDesc
{
    Coords vertices; ///< as stored in the piece
    bool forward;
};

/**
 * Cuts a closed ring (first vertex not repeated) into pieces of random lengths, each piece sharing its end vertex
 * with the next one's start (the last piece ends at the ring's first vertex), stored in a random direction.
 */
inline std::vector<PieceDesc> CutIntoPieces(std::mt19937& random, const Coords& ring, int maxPieceEdges)
{
    std::uniform_int_distribution<int> edges(1, maxPieceEdges);
    std::bernoulli_distribution forward(0.5);
    std::vector<PieceDesc> pieces;
    const int n = static_cast<int>(ring.size());
    for (int start = 0; start < n;)
    {
        const int end = std::min(n, start + edges(random));
        Coords walk;
        for (int i = start; i <= end; ++i)
            walk.push_back(ring[static_cast<std::size_t>(i % n)]);
        const bool isForward = forward(random);
        pieces.push_back({isForward ? walk : Reversed(walk), isForward});
        start = end;
    }
    return pieces;
}

/// A pieced area (or line) of new polylines made from the piece descriptions.
template <class Pieced> Pieced* Assemble(const std::vector<PieceDesc>& pieces)
{
    auto* pieced = kernel::NewElement<Pieced>();
    for (const PieceDesc& piece : pieces)
        pieced->AddPolyLine(New<TPolyLineElement>(piece.vertices), piece.forward);
    return pieced;
}

// --- Component streams ---

using testsupport::WriteStream;

/// The elements of a stream read back with the space classes registered; freed with it.
using LoadedStream = testsupport::LoadedStream<Space_Initialize>;

} // namespace fixtures
