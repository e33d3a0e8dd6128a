#pragma once

#include "graphics/AnalyticGeometry.h"
#include "graphics/GeometryTypes.h"

#include <vector>

namespace space {

/**
 * The edges of a ring filed by horizontal bands, so that the even-odd test of a point reads only the edges near
 * the point's line instead of the whole ring. Each band lists, in ring order, the edges whose Y extent, widened by
 * more than the test's clearance, reaches into it. Inside answers exactly as InsideTest over the same ring: an edge
 * it does not read lies clear of the point's line, where InsideTest only forgets a pending touch of the ray, and a
 * point on the line of the ring's first vertex (where InsideTest carries state over the whole ring) is tested
 * against every edge.
 *
 * The index holds the ring's values as they were when built: its owner builds it again when the ring changes.
 */
class RingEdgeIndex
{
public:
    template <graphics::RingReader Ring> void Build(const Ring& ring)
    {
        m_vertices.clear();
        const int n = ring.Count();
        m_vertices.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            m_vertices.push_back(ring.At(i));
        FileEdges();
    }

    bool Inside(const TDoubleCoord& point) const;

private:
    /// Edge i runs from vertex i to vertex i + 1 (the last one back to vertex 0).
    void FileEdges();
    int BandOf(double y) const;

    /// An edge as a band lists it: its ends copied beside its number, so the test reads the band's edges in one
    /// run of memory.
    struct BandEdge
    {
        TDoubleCoord a;
        TDoubleCoord b;
        int index; ///< edge `index` runs from vertex index to vertex index + 1
    };

    std::vector<TDoubleCoord> m_vertices;
    std::vector<int> m_bandStart; ///< band b lists m_bandEdges[m_bandStart[b] .. m_bandStart[b + 1] − 1]
    std::vector<BandEdge> m_bandEdges;
    double m_minY = 0;
    double m_maxY = 0;
    double m_bandsPerUnit = 0; ///< bands per unit of Y
    double m_margin = 0;       ///< how far an edge's Y extent is widened before filing
};

} // namespace space
