#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerElement.h"

#include <cstdint>

class TPolyLineElement;

/**
 * One segment of a polyline for the line joining: the line and the index of its first vertex, so the segment runs
 * from vertex Index to vertex Index + 1 and reads and writes the line's own vertices (consecutive segments of a
 * line share a vertex, so moving the second vertex of one moves the first of the next). The flags are what the
 * joining passes leave for the saving step.
 *
 * The line is held as a plain pointer, not a checked reference: segments live only while one line is joined,
 * every test of the passes reads it several times, and whoever frees a line of a segment list first takes its
 * segments off it (TSaveChangedLines does). The coinciding segment (NewAbscissa) is a checked reference.
 *
 * Tolerances: a vertex is within a tolerance of a point when their distance is at most the tolerance
 * (inclusive); a vertex snaps onto a segment body only when its foot lies strictly closer than the tolerance.
 */
class TTopLinAbscissa : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TTopLinAbscissa)
public:
    using TOwnerElement::Create;
    /// A segment of `line` from vertex `index` (kernel::NewElement<TTopLinAbscissa>(line, index)).
    void Create(TPolyLineElement* line, std::int32_t index);

    // --- Fields ---
    TPolyLineElement* GetLine() const { return m_line; }
    void SetLine(TPolyLineElement* line) { m_line = line; }
    TTopLinAbscissa* GetNewAbscissa() const { return m_newAbscissa.Get(); }
    void SetNewAbscissa(TTopLinAbscissa* absc) { m_newAbscissa = absc; }
    std::int32_t GetIndex() const { return m_index; }
    void SetIndex(std::int32_t index) { m_index = index; }
    bool GetSwap() const { return m_swap; }
    void SetSwap(bool value) { m_swap = value; }
    bool GetIsNewEnd() const { return m_isNewEnd; }
    void SetIsNewEnd(bool value) { m_isNewEnd = value; }
    bool GetIsNew() const { return m_isNew; }
    void SetIsNew(bool value) { m_isNew = value; }
    bool GetIsDeleted() const { return m_isDeleted; }
    void SetIsDeleted(bool value) { m_isDeleted = value; }
    bool GetFixedBegin() const { return m_fixedBegin; }
    void SetFixedBegin(bool value) { m_fixedBegin = value; }
    bool GetFixedEnd() const { return m_fixedEnd; }
    void SetFixedEnd(bool value) { m_fixedEnd = value; }

    // --- Vertices (0 and ignored writes outside the line) ---
    double GetX1() const;
    double GetY1() const;
    double GetX2() const;
    double GetY2() const;
    void PutX1(double x);
    void PutY1(double y);
    void PutX2(double x);
    void PutY2(double y);
    double GetXmin() const;
    double GetYmin() const;
    double GetXmax() const;
    double GetYmax() const;
    double GetLength() const;
    bool FIsFirst() const { return m_index == 0; }
    bool FIsLast() const;
    bool FIsMargin() const { return FIsFirst() || FIsLast(); }
    /// The line's integer property "Cislo"; −1 without a line.
    std::int32_t GetLineNo() const;
    /// Frees the segment's first vertex from the line.
    void RemoveFromLine();

    // --- Tests ---
    /// The segment's box grown by the tolerance touches or overlaps the rectangle.
    bool IsOverRectangle(double xMin, double yMin, double xMax, double yMax, double tolerance) const;
    /// Both vertices exactly equal to the other's, in the same or the reverse direction.
    bool IsIdenticalTo(const TTopLinAbscissa& other) const;
    /// Exact equality of the vertex pairs: own first/other first, own second/other second, own first/other second,
    /// own second/other first.
    void IdentTest(const TTopLinAbscissa& other, bool& b11, bool& b22, bool& b12, bool& b21) const;

    // --- Snapping (First picks the first vertex, else the second) ---
    /// Moves the vertex onto (x, y) when it lies within the tolerance; answers whether it did.
    bool JoinToPoint(bool first, double x, double y, double tolerance);
    /// (x, y) := the other's vertex; true with their distance when the own vertex is not fixed and within the
    /// tolerance of it.
    bool IsJoinedPoint(bool first, const TTopLinAbscissa& other, bool otherFirst, double tolerance, double& dist,
                       double& x, double& y) const;
    /// IsJoinedPoint, and on success the vertex moves onto the other's vertex and that end is fixed.
    bool JoinToAbscPoint(bool first, const TTopLinAbscissa& other, bool otherFirst, double tolerance);
    /// Whether the vertex snaps onto the body of the other segment (see the source for the order of the tests).
    bool IsJoinToAbsc(bool first, const TTopLinAbscissa& other, double tolerance, double& dist, double& footX,
                      double& footY) const;
    /// IsJoinToAbsc, and on success the tested vertex moves onto the foot and its end is fixed.
    bool JoinToAbsc(bool first, const TTopLinAbscissa& other, double tolerance, double& footX, double& footY);
    /// Whether the other's vertex lies on this segment within the tolerance: Near, and NearEnd when the foot is
    /// closer to one of this segment's vertices than the vertex is to the foot.
    void RelationToPoint(const TTopLinAbscissa& other, bool first, double tolerance, bool& nearPoint, bool& nearEnd,
                         double& x, double& y, double& footX, double& footY) const;
    /// Inserts a vertex (x, y) into the line after the segment's first vertex: this segment now ends there and
    /// `newAbsc` (new, owned by the caller, IsNew) runs on to the old second vertex. Later segments of the line
    /// keep their Index; the segment list shifts them.
    void CreateDividedWith(double x, double y, TTopLinAbscissa*& newAbsc);

    /// Both vertices at once (0 for a missing one): one read of the line instead of four.
    struct Ends
    {
        double x1, y1, x2, y2;
    };
    Ends GetEnds() const;

    /// The rank of the segment's line group in its segment list, kept by the passes' candidate index.
    std::int32_t GroupRank() const { return m_groupRank; }
    void SetGroupRank(std::int32_t rank) { m_groupRank = rank; }

private:
    /// The tested vertex of IsJoinToAbsc: 0 first, 1 second, −1 none (both refused), with the test's results.
    int TestJoinToAbsc(bool first, const TTopLinAbscissa& other, double tolerance, double& dist, double& footX,
                       double& footY) const;
    void MoveVertex(bool first, double x, double y);
    void VertexOf(bool first, double& x, double& y) const;

    TPolyLineElement* m_line = nullptr;
    kernel::Ref<TTopLinAbscissa> m_newAbscissa;
    std::int32_t m_index = 0;
    bool m_swap = false;
    bool m_isNewEnd = false;
    bool m_isNew = false;
    bool m_isDeleted = false;
    bool m_fixedBegin = false;
    bool m_fixedEnd = false;
    std::int32_t m_groupRank = 0;
};
