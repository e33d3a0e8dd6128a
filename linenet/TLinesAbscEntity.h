#pragma once

#include "kernel/TEntity.h"

#include <cstdint>

class TPolyLineElement;
class TTopLinAbscissa;

/**
 * The segment list of one joining step: TTopLinAbscissa children grouped by line, each group in ascending Index.
 * The first group is the new line (the line of child 0); the groups after it are the old lines near it. Inserting
 * and deleting keep every segment's Index equal to its first vertex's index in the line: the following segments
 * of the same line are renumbered, the others untouched.
 */
class TLinesAbscEntity : public TEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLinesAbscEntity)
public:
    TTopLinAbscissa* GetAbsc(int i) const;
    TPolyLineElement* GetLine(int i) const;
    std::int32_t GetIndex(int i) const;
    /// The last position j ≥ i such that the segments i … j all belong to the line of segment i.
    int GetLastAbscIndexForSameLine(int i) const;
    /// Inserts at i (appends when i is past the end); the later segments of its line get Index + 1.
    void InsertAbsc(int i, TTopLinAbscissa* absc);
    /// Frees the segment's first vertex from its line, renumbers the later segments of the line (Index − 1) and
    /// frees the segment; the segment before it then ends where it ended. Ignored past the end.
    void DeleteAbsc(int i);
    /// The piece-end flags of position i: the group ends after it, it is its line's last segment, or the next
    /// segment begins a cut (IsNewEnd) or lies on an old segment (IsDeleted).
    void GiveEndProps(int i, bool& endOfGroup, bool& lastOfLine, bool& nextIsCut) const;
    bool ContainLine(const TPolyLineElement* line) const;
    /// Some segment is new (IsNew) or lies on an old one (IsDeleted).
    bool IsChanged() const;

private:
    /// Adds `delta` to the Index of the segments from position `from` on that belong to `line`, up to the first
    /// segment of another line.
    void ShiftIndexes(int from, const TPolyLineElement* line, int delta);
};

/**
 * An old vertex found on a new segment: the vertex (X, Y), its foot on the segment and its line.
 */
class TAbscPoint : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TAbscPoint)
public:
    double X = 0, Y = 0;
    double FootX = 0, FootY = 0;
    TPolyLineElement* Line = nullptr;
};

/**
 * The old vertices found on one new segment, kept in ascending order of the distance from the start point to
 * their feet; equal distances keep the order of arrival.
 */
class TPointsLine : public TEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPointsLine)
public:
    void SetStart(double x, double y)
    {
        m_x = x;
        m_y = y;
    }
    double GetStartX() const { return m_x; }
    double GetStartY() const { return m_y; }
    TAbscPoint* GetPoint(int i) const;
    /// The distance from the start point to the foot of point i.
    double StartDist(int i) const;
    /// A new point with the segment's first (or second) vertex, the foot and the segment's line; null adds nothing.
    void AddPoint(const TTopLinAbscissa* absc, bool first, double footX, double footY);

private:
    double m_x = 0;
    double m_y = 0;
};
