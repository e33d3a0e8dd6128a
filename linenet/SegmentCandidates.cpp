/*
 * Picks, for one segment of the new line, the segments it is to be compared with. The constructor
 * takes the first segment's line as the new one, ranks the runs of lines behind it and, for a long
 * list, files the old segments in a tree. The gather calls append to the caller's vector.
 * Insertions have to go through InsertAfter, which keeps ranks, the new line's end and the tree in
 * step with the list.
 */
#include "linenet/SegmentCandidates.h"

#include "linenet/TLinesAbscEntity.h"
#include "linenet/TQTreeTopLin.h"
#include "linenet/TTopLinAbscissa.h"

#include <algorithm>

namespace linenet {

SegmentCandidates::SegmentCandidates(TLinesAbscEntity& list) : m_list(list)
{
    const int count = list.ElementsCount();
    m_newLine = list.GetLine(0);
    int rank = 0;
    const TPolyLineElement* previous = m_newLine;
    m_newEnd = 0;
    // Starts inside out, so the first old segment sets all four sides.
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    for (int i = 0; i < count; ++i)
    {
        TTopLinAbscissa* absc = list.GetAbsc(i);
        if (absc->GetLine() != previous)
        {
            // Lines A A B B C give ranks 0 0 1 1 2 and leave m_newEnd at 2.
            ++rank;
            previous = absc->GetLine();
        }
        absc->SetGroupRank(rank);
        if (rank == 0)
        {
            m_newEnd = i + 1;
            continue;
        }
        const auto e = absc->GetEnds();
        x1 = std::min({x1, e.x1, e.x2});
        y1 = std::min({y1, e.y1, e.y2});
        x2 = std::max({x2, e.x1, e.x2});
        y2 = std::max({y2, e.y1, e.y2});
    }
    // With 64 old segments m_index stays null, which later calls take as the sign to read the
    // list; 65 build the tree.
    if (count - m_newEnd <= kIndexAbove)
        return;
    m_index = kernel::MakeElement<TQTreeTopLinAbsc>();
    m_index->SetForRectangle(x1, y1, x2, y2);
    for (int i = m_newEnd; i < count; ++i)
        m_index->Add(list.GetAbsc(i));
}

SegmentCandidates::~SegmentCandidates() = default;

void SegmentCandidates::GatherNew(int q, std::vector<TTopLinAbscissa*>& out) const
{
    for (int p = q + 1; p < m_newEnd; ++p)
        out.push_back(m_list.GetAbsc(p));
}

void SegmentCandidates::GatherOld(int q, double reach, std::vector<TTopLinAbscissa*>& out)
{
    const int count = m_list.ElementsCount();
    if (!m_index)
    {
        for (int p = m_newEnd; p < count; ++p)
            out.push_back(m_list.GetAbsc(p));
        return;
    }
    const auto [cx1, cy1, cx2, cy2] = m_list.GetAbsc(q)->GetEnds();
    m_hits.clear();
    // Ends may run either way, hence min and max: x from 10 to 4 with reach 0.5 searches 3.5 to
    // 10.5.
    m_index->ForEachOverRectangle(std::min(cx1, cx2) - reach, std::min(cy1, cy2) - reach, std::max(cx1, cx2) + reach,
                                  std::max(cy1, cy2) + reach, [&](TElement* element) {
                                      m_hits.push_back(static_cast<TTopLinAbscissa*>(element));
                                      return true;
                                  });
    std::sort(m_hits.begin(), m_hits.end(), [](const TTopLinAbscissa* a, const TTopLinAbscissa* b) {
        // Index repeats from line to line, so rank has to decide first.
        if (a->GroupRank() != b->GroupRank())
            return a->GroupRank() < b->GroupRank();
        return a->GetIndex() < b->GetIndex();
    });
    // A segment filed in several leaves comes once per leaf; its copies are neighbours now.
    m_hits.erase(std::unique(m_hits.begin(), m_hits.end()), m_hits.end());
    out.insert(out.end(), m_hits.begin(), m_hits.end());
}

// Tries the segment's Index as a shortcut, confirmed against the list, before searching.
int SegmentCandidates::PositionOf(const TTopLinAbscissa* absc) const
{
    // The new line's segments stand at their Index.
    if (absc->GetLine() == m_newLine)
        if (const int p = absc->GetIndex(); p >= 0 && p < m_list.ElementsCount() && m_list.Get(p) == absc)
            return p;
    return m_list.IndexOf(absc);
}

void SegmentCandidates::InsertAfter(TTopLinAbscissa* after, TTopLinAbscissa* part)
{
    const int position = PositionOf(after);
    part->SetGroupRank(after->GroupRank());
    m_list.InsertAbsc(position + 1, part);
    // A part put after position 2 with m_newEnd 3 lands at 3, so the end becomes 4.
    if (part->GetLine() == m_newLine && position < m_newEnd)
        ++m_newEnd;
    else if (m_index)
        m_index->Add(part);
}

TTopLinAbscissa* SegmentCandidates::NextOfSameLine(const TTopLinAbscissa* absc) const
{
    TTopLinAbscissa* next = m_list.GetAbsc(PositionOf(absc) + 1);
    // A gap in Index also gives null, even on the same line.
    return next && next->GetLine() == absc->GetLine() && next->GetIndex() == absc->GetIndex() + 1 ? next : nullptr;
}

} // namespace linenet
