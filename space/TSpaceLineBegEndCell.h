#pragma once

#include "graphics/TRectEntity.h"

#include <cstdint>

class TPolyElement;
class TPolyLineString;

/// The leaf capacity of every end-point cell (readable and writable by any caller; read at each filing).
extern std::int32_t MaxCountInCell;

/**
 * A rectangle cell split at its midpoint into four named sub-cells ("LEVY DOLNI", "LEVY HORNI", "PRAVY DOLNI",
 * "PRAVY HORNI", children in that order). The creator of a root sets its extent before use; a point on a midline
 * belongs to the right or upper side, and points outside the root land in the nearest quadrant. Cells no larger
 * than kMinSide on both axes never split, so coincident points cannot split without end.
 */
class TSpaceRect : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TSpaceRect)

    /// Side under which a cell no longer splits: coincident points stay together in one cell.
    static constexpr double kMinSide = 1e-3;

    void Create() override;
    void Destroy() override;

    bool GetLast() const { return m_last; }
    /// Splits the cell into four sub-cells of its own class.
    void PrepareQTree();
    /// Whether splitting would make the cell smaller (false at the minimum size).
    bool CanSplit() const;
    double GetMidX() const { return m_midX; }
    double GetMidY() const { return m_midY; }
    /// Sub-cell 0..3 in the named order; null for a leaf.
    TSpaceRect* SubCell(int i) const { return (i >= 0 && i < 4) ? m_sub[i] : nullptr; }
    /// The quadrant (0..3 in the named order) of a point.
    int QuadrantOf(double x, double y) const;

protected:
    double m_midX = 0;
    double m_midY = 0;
    TSpaceRect* m_sub[4] = {nullptr, nullptr, nullptr, nullptr};
    bool m_last = true;
};

/**
 * The end-point cell: each leaf keeps the polylines beginning in it (child list "BEGINS") and those ending in it
 * (child list "ENDS"), each a TPolyLineString created on first need. A polyline is filed once per end point; a
 * full leaf (Count ≥ MaxCountInCell) splits and passes its lines down, unless it is at the minimum size, where it
 * keeps any number of points.
 */
class TSpaceLineBegEndCell : public TSpaceRect
{
public:
    QUORDA_ELEMENT_CLASS(TSpaceLineBegEndCell)

    /// Lines in BEGINS plus ENDS for a leaf, the sub-cells' sum for an inner cell.
    virtual std::int32_t GetCount() const;

    void Destroy() override;

    /// Files the line under its first (forward) or last vertex; a failure reaches the caller.
    void AddLine(TPolyElement* line, bool forward);
    void AddLineXY(TPolyElement* line, double x, double y, bool forward);
    void AddToQTree(TPolyElement* line, double x, double y, bool forward);
    void AddToQTreeDirectly(TPolyElement* line, double x, double y, bool forward);
    void AddBegEnd(TPolyElement* line, bool forward);
    void MoveLineToQTree(TPolyElement* line, bool forward);
    void MoveToQTree();

    TPolyLineString* GetBegins() const { return m_begins; }
    TPolyLineString* GetEnds() const { return m_ends; }
    /// Frees this cell's "BEGINS" and "ENDS" lists (the lines stay with their other owners) and forgets them, so
    /// a network that reaches its lines through nodes no longer keeps them here.
    void FreeBegEndLists();
    /// The leaf whose cell the point falls in.
    TSpaceLineBegEndCell* FindLeaf(double x, double y);

private:
    TSpaceLineBegEndCell* Sub(int i) const { return static_cast<TSpaceLineBegEndCell*>(m_sub[i]); }

    TPolyLineString* m_begins = nullptr;
    TPolyLineString* m_ends = nullptr;
};
