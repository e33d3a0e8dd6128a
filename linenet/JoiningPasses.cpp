#include "linenet/JoiningPasses.h"

#include "graphics/PlaneGeometry.h"
#include "kernel/MessagePump.h"
#include "linenet/SegmentCandidates.h"
#include "linenet/TLinesAbscEntity.h"
#include "linenet/TTopLinAbscissa.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr kernel::PropInfo kPoinPointProperties[] = {
    kernel::Property<&TPoinPointJoiner::GetSnapDistance, &TPoinPointJoiner::SetSnapDistance>("SnapDistance"),
    kernel::Property<&TPoinPointJoiner::GetOnlyEnds, &TPoinPointJoiner::SetOnlyEnds>("OnlyEnds"),
    kernel::Property<&TPoinPointJoiner::GetSelfTest, &TPoinPointJoiner::SetSelfTest>("SelfTest"),
};

constexpr kernel::PropInfo kNewPointOldAbscProperties[] = {
    kernel::Property<&TNewPointOldAbscJoiner::GetSnapDistance, &TNewPointOldAbscJoiner::SetSnapDistance>(
        "SnapDistance"),
    kernel::Property<&TNewPointOldAbscJoiner::GetDivideOldLine, &TNewPointOldAbscJoiner::SetDivideOldLine>(
        "DivideOldLine"),
    kernel::Property<&TNewPointOldAbscJoiner::GetOnlyEnds, &TNewPointOldAbscJoiner::SetOnlyEnds>("OnlyEnds"),
    kernel::Property<&TNewPointOldAbscJoiner::GetSelfTest, &TNewPointOldAbscJoiner::SetSelfTest>("SelfTest"),
};

constexpr kernel::PropInfo kNewAbscOldPointProperties[] = {
    kernel::Property<&TNewAbscOldPointJoiner::GetSnapDistance, &TNewAbscOldPointJoiner::SetSnapDistance>(
        "SnapDistance"),
    kernel::Property<&TNewAbscOldPointJoiner::GetSelfTest, &TNewAbscOldPointJoiner::SetSelfTest>("SelfTest"),
};

/// Lists above this many segments show progress.
constexpr int kProgressAbove = 1000;
/// The queue is pumped once per so many new segments.
constexpr int kPumpEvery = 256;

TLinesAbscEntity* AsList(TElement* element)
{
    return element && element->Is<TLinesAbscEntity>() ? static_cast<TLinesAbscEntity*>(element) : nullptr;
}

using Ends = TTopLinAbscissa::Ends;

/// Whether the box of segment ends C grown by the tolerance touches the box of D, with the comparisons of
/// TTopLinAbscissa::IsOverRectangle; for ends read once and compared with many.
bool NearEnds(const Ends& c, const Ends& d, double tolerance)
{
    const double xMin = std::min(d.x1, d.x2), yMin = std::min(d.y1, d.y2);
    const double xMax = std::max(d.x1, d.x2), yMax = std::max(d.y1, d.y2);
    return std::max(c.x1, c.x2) + tolerance >= xMin && std::min(c.x1, c.x2) - tolerance <= xMax &&
           std::max(c.y1, c.y2) + tolerance >= yMin && std::min(c.y1, c.y2) - tolerance <= yMax;
}

/// Whether C's box grown by the tolerance touches D's box.
bool NearBoxes(const TTopLinAbscissa& c, const TTopLinAbscissa& d, double tolerance)
{
    return NearEnds(c.GetEnds(), d.GetEnds(), tolerance);
}

/**
 * The frame of every pass: the new line's segments in turn, while position q holds one (the list grows as the
 * passes insert), `compare` answering the next q. Progress for long lists, the queue pumped at a bounded rate.
 */
template <class Compare>
void ForEachNewSegment(TTool& tool, TLinesAbscEntity& list, const char* processName, const char* prefix,
                       Compare compare)
{
    if (list.ElementsCount() > kProgressAbove)
        tool.StartProgress(processName, 0, list.ElementsCount());
    const TPolyLineElement* newLine = list.GetLine(0);
    int sincePump = 0;
    for (int q = 0; q < list.ElementsCount() && list.GetLine(q) == newLine;)
    {
        if (q % 10 == 0 && tool.GetInProgress())
        {
            tool.SetProgress(q);
            tool.SetProgressText(prefix + std::to_string(q));
        }
        if (++sincePump == kPumpEvery)
        {
            sincePump = 0;
            kernel::PumpMessages();
        }
        q = compare(q);
    }
    tool.SetProgressText("OK.");
}

/// The nearest vertex offered so far to one vertex of C.
struct Best
{
    double distance = 1e30;
    double x = 0;
    double y = 0;
    bool found = false;

    /// TTopLinAbscissa::IsJoinedPoint on the ends of C and D read once for all their offers (neither moves while
    /// the candidates are compared).
    void Offer(const TTopLinAbscissa& c, const Ends& ce, bool first, const Ends& de, bool otherFirst, double tolerance)
    {
        if (first ? c.GetFixedBegin() : c.GetFixedEnd())
            return;
        const double px = otherFirst ? de.x1 : de.x2, py = otherFirst ? de.y1 : de.y2;
        const double ox = first ? ce.x1 : ce.x2, oy = first ? ce.y1 : ce.y2;
        if (!InTolerance(ox, oy, px, py, tolerance))
            return;
        if (const double dist = Distance(ox, oy, px, py); dist < distance)
        {
            distance = dist;
            x = px;
            y = py;
            found = true;
        }
    }
};

/// Point to point for C against the candidates; the moves are made afterwards, fixing the ends when asked.
void JoinToNearestPoints(TTopLinAbscissa& c, const std::vector<TTopLinAbscissa*>& candidates, bool testFirst,
                         double snap, bool fix)
{
    if (candidates.empty())
        return;
    const bool testSecond = c.FIsLast();
    Best first, second;
    const Ends ce = c.GetEnds();
    for (const TTopLinAbscissa* d : candidates)
    {
        const Ends de = d->GetEnds();
        if (!NearEnds(ce, de, snap))
            continue;
        if (testFirst)
        {
            if (d->FIsFirst())
                first.Offer(c, ce, true, de, true, snap);
            first.Offer(c, ce, true, de, false, snap);
        }
        if (testSecond)
        {
            if (d->FIsFirst())
                second.Offer(c, ce, false, de, true, snap);
            second.Offer(c, ce, false, de, false, snap);
        }
    }
    if (first.found && c.JoinToPoint(true, first.x, first.y, snap) && fix)
        c.SetFixedBegin(true);
    if (second.found && c.JoinToPoint(false, second.x, second.y, snap) && fix)
        c.SetFixedEnd(true);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPoinPointJoiner, TProtocolTool, kPoinPointProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TNewPointOldAbscJoiner, TProtocolTool, kNewPointOldAbscProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TNewAbscOldPointJoiner, TProtocolTool, kNewAbscOldPointProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TAbscAbscJoiner, TProtocolTool);

// ---------------------------------------------------------------------------------------------------------------
// Point to point

void TPoinPointJoiner::DoIt()
{
    TLinesAbscEntity* list = AsList(GetInput());
    if (!list || list->ElementsCount() == 0)
        return;
    linenet::SegmentCandidates candidates(*list);
    std::vector<TTopLinAbscissa*> found;
    ForEachNewSegment(*this, *list, "Porovnání bodů", "Porovnávání nových bodů s body: ", [&](int q) {
        TTopLinAbscissa& c = *list->GetAbsc(q);
        const bool testFirst = !m_onlyEnds || c.GetIndex() == 0;
        if (m_selfTest)
        {
            found.clear();
            candidates.GatherNew(q, found);
            JoinToNearestPoints(c, found, testFirst, m_snapDistance, false);
        }
        found.clear();
        candidates.GatherOld(q, m_snapDistance, found);
        JoinToNearestPoints(c, found, testFirst, m_snapDistance, true);
        return q + 1;
    });
}

// ---------------------------------------------------------------------------------------------------------------
// New point to old segment

namespace {

struct PointOnSegmentRun
{
    linenet::SegmentCandidates& candidates;
    double snap;
    bool divide;
    bool onlyEnds;

    /// C against one candidate D. A part cut off D for C's first vertex is the next candidate and is examined
    /// here; one cut off for C's last vertex is not examined for this C.
    void Examine(TTopLinAbscissa& c, TTopLinAbscissa& d)
    {
        if (!NearBoxes(c, d, snap))
            return;
        TTopLinAbscissa* firstPart = nullptr;
        double fx = 0, fy = 0;
        if (!c.GetFixedBegin() && (!onlyEnds || c.GetIndex() == 0) && c.JoinToAbsc(true, d, snap, fx, fy) && divide)
            firstPart = Divide(d, fx, fy);
        if (c.FIsLast() && !c.GetFixedEnd() && c.JoinToAbsc(false, d, snap, fx, fy) && divide)
            Divide(d, fx, fy);
        if (firstPart)
            Examine(c, *firstPart);
    }

    TTopLinAbscissa* Divide(TTopLinAbscissa& d, double x, double y)
    {
        TTopLinAbscissa* part = nullptr;
        d.CreateDividedWith(x, y, part);
        if (part)
            candidates.InsertAfter(&d, part);
        return part;
    }
};

} // namespace

void TNewPointOldAbscJoiner::DoIt()
{
    TLinesAbscEntity* list = AsList(GetInput());
    if (!list || list->ElementsCount() == 0)
        return;
    linenet::SegmentCandidates candidates(*list);
    PointOnSegmentRun run{candidates, m_snapDistance, m_divideOldLine, m_onlyEnds};
    std::vector<TTopLinAbscissa*> found;
    ForEachNewSegment(*this, *list, "Nové body a staré úsečky", "Porovnávání nových bodů s úsečkami: ", [&](int q) {
        TTopLinAbscissa& c = *list->GetAbsc(q);
        if (m_onlyEnds && !c.FIsMargin())
            return q + 1;
        found.clear();
        if (m_selfTest)
            candidates.GatherNew(q, found);
        // C's vertices move by less than the snap distance while it is compared: the look-up reaches that far
        // beyond the box test.
        candidates.GatherOld(q, 2 * m_snapDistance, found);
        for (TTopLinAbscissa* d : found)
            run.Examine(c, *d);
        return q + 1;
    });
}

// ---------------------------------------------------------------------------------------------------------------
// New segment to old point

void TNewAbscOldPointJoiner::DoIt()
{
    TLinesAbscEntity* list = AsList(GetInput());
    if (!list || list->ElementsCount() == 0)
        return;
    linenet::SegmentCandidates candidates(*list);
    std::vector<TTopLinAbscissa*> found;
    auto points = kernel::MakeElement<TPointsLine>();
    ForEachNewSegment(*this, *list, "Nové úsečky - staré body", "Porovnávání nových úseček s body: ", [&](int q) {
        TTopLinAbscissa* c = list->GetAbsc(q);
        points->FreeAll();
        points->SetStart(c->GetX1(), c->GetY1());
        found.clear();
        if (m_selfTest)
            candidates.GatherNew(q, found);
        candidates.GatherOld(q, m_snapDistance, found);
        for (const TTopLinAbscissa* d : found)
        {
            const bool follows = d->GetLine() == c->GetLine() && d->GetIndex() == c->GetIndex() + 1;
            if (follows || !NearBoxes(*c, *d, m_snapDistance))
                continue;
            bool nearPoint = false, nearEnd = false;
            double x = 0, y = 0, fx = 0, fy = 0;
            c->RelationToPoint(*d, true, m_snapDistance, nearPoint, nearEnd, x, y, fx, fy);
            if (nearPoint && !nearEnd)
                points->AddPoint(d, true, fx, fy);
            if (d->FIsLast())
            {
                c->RelationToPoint(*d, false, m_snapDistance, nearPoint, nearEnd, x, y, fx, fy);
                if (nearPoint && !nearEnd)
                    points->AddPoint(d, false, fx, fy);
            }
        }
        const int added = points->ElementsCount();
        TTopLinAbscissa* current = c;
        for (int i = 0; i < added; ++i)
        {
            const TAbscPoint* point = points->GetPoint(i);
            TTopLinAbscissa* part = nullptr;
            current->CreateDividedWith(point->X, point->Y, part);
            part->SetIsNewEnd(true);
            candidates.InsertAfter(current, part);
            current = part;
        }
        return q + 1 + added;
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Segment to segment

namespace {

/// Marks the cuts of a run of new segments lying on old ones; C coincides with D.
void MarkCoincidence(const linenet::SegmentCandidates& candidates, TTopLinAbscissa& c, TTopLinAbscissa& d, bool sameWay)
{
    c.SetIsDeleted(true);
    c.SetSwap(!sameWay);
    c.SetNewAbscissa(&d);
    // Where the run meets the new line's first vertex the old line is cut at D's vertex there, where it meets
    // the last vertex at D's other vertex (the first vertex of the segment after D).
    const bool cutAtDFirst = sameWay ? c.FIsFirst() : c.FIsLast();
    const bool cutAfterD = sameWay ? c.FIsLast() : c.FIsFirst();
    if (cutAtDFirst)
        d.SetIsNewEnd(!d.FIsFirst());
    if (cutAfterD && !d.FIsLast())
        if (TTopLinAbscissa* next = candidates.NextOfSameLine(&d))
            next->SetIsNewEnd(true);
}

} // namespace

void TAbscAbscJoiner::DoIt()
{
    TLinesAbscEntity* list = AsList(GetInput());
    if (!list || list->ElementsCount() == 0)
        return;
    {
        linenet::SegmentCandidates candidates(*list);
        std::vector<TTopLinAbscissa*> found;
        ForEachNewSegment(*this, *list, "Nové a staré úsečky", "Porovnávání nových úseček s úsečkami: ", [&](int q) {
            TTopLinAbscissa* c = list->GetAbsc(q);
            found.clear();
            if (m_selfTest)
                candidates.GatherNew(q, found);
            candidates.GatherOld(q, 0.0, found);
            for (TTopLinAbscissa* d : found)
            {
                // The ends are read once per pair: only a cut below changes them, and the next pair reads again.
                const Ends de = d->GetEnds();
                const Ends ce = c->GetEnds();
                if (!NearEnds(ce, de, 0.0))
                    continue;
                const bool b11 = ce.x1 == de.x1 && ce.y1 == de.y1;
                const bool b22 = ce.x2 == de.x2 && ce.y2 == de.y2;
                const bool b12 = ce.x1 == de.x2 && ce.y1 == de.y2;
                const bool b21 = ce.x2 == de.x1 && ce.y2 == de.y1;
                if ((b11 && b22) || (b12 && b21))
                {
                    MarkCoincidence(candidates, *c, *d, b11);
                    break;
                }
                if (b11)
                {
                    c->SetIsNewEnd(!c->FIsFirst());
                    d->SetIsNewEnd(!d->FIsFirst());
                }
                else if (b12)
                    c->SetIsNewEnd(!c->FIsFirst());
                else if (b21)
                {
                    if (!(d->GetLine() == c->GetLine() && d->GetIndex() == c->GetIndex() + 1))
                        d->SetIsNewEnd(!d->FIsFirst());
                }
                else if (!b22)
                {
                    double x = 0, y = 0;
                    bool parallel = false, onC = false, onD = false;
                    PrusecikUsecek(ce.x1, ce.y1, ce.x2, ce.y2, de.x1, de.y1, de.x2, de.y2, x, y, parallel, onC, onD);
                    if (parallel || !onC || !onD)
                        continue;
                    TTopLinAbscissa* cPart = nullptr;
                    c->CreateDividedWith(x, y, cPart);
                    cPart->SetIsNewEnd(true);
                    candidates.InsertAfter(c, cPart);
                    TTopLinAbscissa* dPart = nullptr;
                    d->CreateDividedWith(x, y, dPart);
                    dPart->SetIsNewEnd(true);
                    candidates.InsertAfter(d, dPart);
                }
            }
            return q + 1;
        });
    }
    // Coincidences with vertices that are taken back below are forgotten.
    const TPolyLineElement* newLine = list->GetLine(0);
    for (int i = 0; i < list->ElementsCount() && list->GetLine(i) == newLine; ++i)
        if (TTopLinAbscissa* absc = list->GetAbsc(i))
            if (const TTopLinAbscissa* on = absc->GetNewAbscissa(); on && on->GetIsNew() && !on->GetIsNewEnd())
                absc->SetNewAbscissa(nullptr);
    // Inserted vertices that did not become cut points leave the lines again.
    for (int i = 1; i < list->ElementsCount();)
    {
        const TTopLinAbscissa* absc = list->GetAbsc(i);
        if (absc && absc->GetIsNew() && !absc->GetIsNewEnd())
            list->DeleteAbsc(i);
        else
            ++i;
    }
}
