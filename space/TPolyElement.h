#pragma once

#include "graphics/GeometryTypes.h"
#include "graphics/TCoordinate.h"
#include "space/TGeometry.h"

class TPolyLineElement;

/**
 * A vertex chain: the children are the vertices, T2DCoordinate elements numbered from 0 in child order. A child
 * of another class is not a vertex: its index yields null and reads as (0, 0). Vertices are ordinary children
 * (owned and freed by the owner rules); a vertex records no owners, so it belongs to one chain only.
 *
 * Every vertex-based operation goes through GetCoordsCount and GetCoordElement, so the pieced geometries, which
 * number the vertices of their pieces instead of holding their own, inherit them unchanged. Out-of-range indices
 * never raise: reads give null or 0, writes are ignored. AddXY does not grow the extent; RecalculateRect
 * recomputes it from the vertices (callers run it before CalculateLabelProps, which places the reference point
 * relative to the extent).
 *
 * Areas (GetArea, and TAreaElement::GetWholeArea, TPolyLineElement::GetAreaFromBegin) are the signed trapezoid
 * sum Σ (xi − xi−1)(yi + yi−1) / 2 with the closing edge: positive for a ring running clockwise with the y axis
 * up (the unit square (0,0), (0,1), (1,1), (1,0) gives +1). A non-vertex met after the first vertex stops the sum:
 * the message "GetCalculatedArea Error" is shown and the sum so far is returned.
 *
 * When its vertices are added or removed the chain tells the owners that are chains (the pieced geometries), so
 * they renumber.
 */
class TPolyElement : public TGeometry
{
public:
    QUORDA_ELEMENT_CLASS(TPolyElement)

    // --- Virtual slots added by the vertex chain, in slot order ---
    /// The number of vertex positions (here the number of children).
    virtual int GetCoordsCount() const;
    /// The vertex at `index`; null outside 0 .. GetCoordsCount − 1 and for a child that is not a T2DCoordinate.
    virtual T2DCoordinate* GetCoordElement(int index) const;
    /// The sum of the distances between consecutive vertices (no closing edge); 0 for fewer than two vertices.
    virtual double GetLength() const;
    /// The signed ring area of the vertex chain, closing edge included; 0 when vertex 0 does not exist.
    virtual double GetArea();
    /// Appends the vertices of `line`, 0 .. n−1 when `forward`, else n−1 .. 0. Each vertex is appended as a copy:
    /// a vertex records no owners, so two chains cannot hold the same one. Null is ignored.
    virtual void AddPolyLine(TPolyLineElement* line, bool forward);
    /// Sets the extent to the empty rectangle and grows it by every vertex.
    virtual void RecalculateRect();
    /// Copies the vertices at positions from .. from + count − 1 (null for a non-vertex) into `out` and answers
    /// how many it copied (fewer at the end, 0 outside the vertices): the block read of whole-chain operations. A
    /// class that numbers its vertices otherwise (overrides GetCoordElement) overrides this as well.
    virtual int GetCoordElements(int from, int count, T2DCoordinate** out) const;

    // --- Vertices ---
    /// Vertex values through GetCoordElement; 0 for a missing vertex.
    double GetX(int index) const;
    double GetY(int index) const;
    /// Moves a vertex; ignored for a missing one.
    void SetX(int index, double x);
    void SetY(int index, double y);
    /// Vertex `index` counted from the first vertex when `forward`, from the last otherwise; null out of range.
    T2DCoordinate* GetOrientedCoordElement(int index, bool forward) const;
    /// The oriented vertex's values, (0, 0) when there is none.
    void GetOrientedCoord(int index, bool forward, double& x, double& y) const;
    /// Appends a new vertex.
    void AddXY(double x, double y);
    /// Inserts a new vertex at `index` (0 .. GetCoordsCount); ignored for any other index.
    void InsertXY(int index, double x, double y);

    // --- Measures ---
    /// The distance between the last two vertices; 0 for fewer than two.
    double GetLastLength() const;
    /// Σ (xi − xi−1)(yi−1 + yi) / 2 over the chain taken in the given orientation, without the closing edge; 0 for
    /// fewer than two vertices. Summed over the pieces of a closed walk it gives the enclosed area.
    double GetSubAreaValue(bool forward) const;

    // --- Label placement ---
    /// The point at `length` along the chain from vertex 0 and the label direction there (the segment's direction
    /// + π/2). Beyond the whole length, or when the walk ends without a point, the last vertex with angle 0.
    void GivePointPropsForLength(double length, double& x, double& y, double& angle) const;
    /// GivePointPropsForLength at half the length.
    void GiveLabelProps(double& x, double& y, double& angle) const;
    /// Puts the reference point at the label point (the extent stays) and Angle to the label direction.
    void CalculateLabelProps();
    /// The command property RecalculateLabelProps: any value runs CalculateLabelProps.
    void SetRecalculateLabelProps(bool);

    // --- Overrides: changes of the children renumber the pieced owners ---
    void AddElement(TElement* element) override;
    void InsertElement(int index, TElement* element) override;
    void RemoveElement(TElement* element) override;
    void RemoveElementIndex(int index) override;
    void FreeElement(TElement* element) override;
    void FreeElementIndex(int index) override;
    void FreeAll() override;
    void Put(int index, TElement* element) override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;

protected:
    /// The make-up of the vertex sequence changed (vertices or pieces added, removed or replaced). Here: tell the
    /// owners that are chains.
    virtual void ChainChanged();
    /// A chain this one holds as a piece changed its make-up; nothing here.
    virtual void PieceChanged();
    /// Calls PieceChanged of every owner that is a chain.
    void NotifyChainOwners();

    /// The signed ring sum over the oriented vertices, closing edge included; `hasFirst` tells whether vertex 0
    /// exists (without it the sum is 0).
    double SignedRingSum(bool forward, bool& hasFirst) const;
};

/**
 * An open polyline. It is hit near a vertex or near a segment onto which the point projects; it meets a region
 * when the bounding box of one of its segments does.
 */
class TPolyLineElement : public TPolyElement
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineElement)

    /// The signed ring sum over the oriented vertices, closing edge included; 0 without a first vertex.
    double GetAreaFromBegin(bool forward) const;

    /// False for fewer than two vertices; true when the bounding box of some segment overlaps the region
    /// (x1 ≤ segment MaxX, x2 ≥ segment MinX, y1 ≤ segment MaxY, y2 ≥ segment MinY).
    bool IsOverRegionEx(double x1, double y1, double x2, double y2) override;
    /// A vertex within the tolerance (InTolerance), else a segment whose foot of the perpendicular lies on it at a
    /// distance below the tolerance.
    bool IsHitByXY(double x, double y, double tolerance) override;
};

namespace space {

/// The vertex's values, (0, 0) for null.
inline TDoubleCoord VertexValue(const T2DCoordinate* vertex)
{
    return vertex ? TDoubleCoord{vertex->GetX(), vertex->GetY()} : TDoubleCoord{0.0, 0.0};
}

/**
 * Reads a sequence of vertices a block at a time: walking it forwards or backwards costs one call of the source
 * per block, not one virtual look-up per vertex, and the block lives in the reader (no allocation). The count is
 * taken once, so the source must not change while it is read.
 */
class VertexReader
{
public:
    /// Copies up to `count` vertices from position `from` into `out`; answers how many.
    using Fill = int (*)(const void* source, int from, int count, T2DCoordinate** out);

    VertexReader(int count, Fill fill, const void* source);
    /// The chain's vertex numbering (GetCoordsCount, GetCoordElements).
    explicit VertexReader(const TPolyElement& chain);
    VertexReader(const VertexReader&) = delete;
    VertexReader& operator=(const VertexReader&) = delete;

    int Count() const { return m_count; }
    /// The vertex at `index`; null for a non-vertex and outside 0 .. Count − 1.
    T2DCoordinate* At(int index) const
    {
        if (index < m_base || index >= m_base + m_filled)
            Load(index);
        return index >= m_base && index < m_base + m_filled ? m_block[index - m_base] : nullptr;
    }

private:
    static constexpr int kBlock = 256;

    void Load(int index) const;

    int m_count;
    Fill m_fill;
    const void* m_source;
    mutable int m_base = 0;
    mutable int m_filled = 0;
    mutable T2DCoordinate* m_block[kBlock];
};

/**
 * A vertex chain read as a ring by the plane-geometry templates (graphics/AnalyticGeometry.h: InsideTest and
 * kin), in place: Count() is GetCoordsCount, At(i) the vertex i ((0, 0) for a non-vertex).
 */
class ChainRing
{
public:
    explicit ChainRing(const TPolyElement& chain) : m_reader(chain) {}

    int Count() const { return m_reader.Count(); }
    TDoubleCoord At(int index) const { return VertexValue(m_reader.At(index)); }

private:
    VertexReader m_reader;
};

} // namespace space
