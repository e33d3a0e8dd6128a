#pragma once

#include "kernel/TElement.h"

#include <vector>

class TLinesAbscEntity;
class TPolyLineElement;
class TQTreeTopLinAbsc;
class TTopLinAbscissa;

namespace linenet {

/**
 * The candidates of the joining passes: for a segment of the new line, the segments after it in the list that it
 * is compared with, always in list order, so that ties keep the segment met first.
 *
 * A short list is simply read in order. When the old lines bring more segments than that is worth, their
 * segments are filed in a segment tree and a look-up takes only those whose box comes near; the hits are put back
 * in list order by the rank of their line's group and their Index (a group holds one line in ascending Index, and
 * inserting or deleting renumbers a whole tail, so that order is the list order at any time). Segments inserted
 * through InsertAfter are filed too. The new line's own segments are always read in order: they move.
 */
class SegmentCandidates
{
public:
    explicit SegmentCandidates(TLinesAbscEntity& list);
    ~SegmentCandidates();
    SegmentCandidates(const SegmentCandidates&) = delete;
    SegmentCandidates& operator=(const SegmentCandidates&) = delete;

    TPolyLineElement* NewLine() const { return m_newLine; }
    /// The position after the new line's last segment.
    int NewEnd() const { return m_newEnd; }
    /// The new line's segments after position q, in order.
    void GatherNew(int q, std::vector<TTopLinAbscissa*>& out) const;
    /// Appends the old segments whose boxes may come within `reach` of the box of segment q, in list order (a
    /// superset of those that do: the caller tests the boxes).
    void GatherOld(int q, double reach, std::vector<TTopLinAbscissa*>& out);
    /// Inserts `part` right after `after` (InsertAbsc, so the tail of its line is renumbered) and files it.
    void InsertAfter(TTopLinAbscissa* after, TTopLinAbscissa* part);
    /// The segment after `absc` in the list when it is the next segment of the same line, else null.
    TTopLinAbscissa* NextOfSameLine(const TTopLinAbscissa* absc) const;

    /// Lists with more old segments than this get the segment tree.
    static constexpr int kIndexAbove = 64;

private:
    int PositionOf(const TTopLinAbscissa* absc) const;

    TLinesAbscEntity& m_list;
    TPolyLineElement* m_newLine = nullptr;
    int m_newEnd = 0;
    kernel::ElementPtr<TQTreeTopLinAbsc> m_index;
    std::vector<TTopLinAbscissa*> m_hits;
};

} // namespace linenet
