/*
 * Treats a pair of neighbouring vertices of a polyline as one segment that can be measured,
 * compared, snapped and divided. No coordinates are stored here: reads go to the line through the
 * index, and writes change the line itself. The snapping methods first test a vertex, then move it
 * through MoveVertex, and those that snap to another segment also set a fixed flag that later
 * tests respect. Dividing inserts a vertex into the line and creates a second segment for the
 * rest, so the indices of later segments must be shifted by the caller.
 */
#include "linenet/TTopLinAbscissa.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/RectangleRecords.h"
#include "kernel/PropInfo.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// X1 to Y2 write through to the vertices of the line, while the box, the length and the position
// tests are computed on each read and so have no setter.
constexpr kernel::PropInfo kTopLinAbscissaProperties[] = {
    kernel::Property<&TTopLinAbscissa::GetLine, &TTopLinAbscissa::SetLine>("Line"),
    kernel::Property<&TTopLinAbscissa::GetNewAbscissa, &TTopLinAbscissa::SetNewAbscissa>("NewAbscissa"),
    kernel::Property<&TTopLinAbscissa::GetIndex, &TTopLinAbscissa::SetIndex>("Index"),
    kernel::Property<&TTopLinAbscissa::GetSwap, &TTopLinAbscissa::SetSwap>("Swap"),
    kernel::Property<&TTopLinAbscissa::GetIsNewEnd, &TTopLinAbscissa::SetIsNewEnd>("IsNewEnd"),
    kernel::Property<&TTopLinAbscissa::GetFixedBegin, &TTopLinAbscissa::SetFixedBegin>("FixedBegin"),
    kernel::Property<&TTopLinAbscissa::GetFixedEnd, &TTopLinAbscissa::SetFixedEnd>("FixedEnd"),
    kernel::Property<&TTopLinAbscissa::GetIsNew, &TTopLinAbscissa::SetIsNew>("IsNew"),
    kernel::Property<&TTopLinAbscissa::GetIsDeleted, &TTopLinAbscissa::SetIsDeleted>("IsDeleted"),
    kernel::Property<&TTopLinAbscissa::GetX1, &TTopLinAbscissa::PutX1>("X1"),
    kernel::Property<&TTopLinAbscissa::GetY1, &TTopLinAbscissa::PutY1>("Y1"),
    kernel::Property<&TTopLinAbscissa::GetX2, &TTopLinAbscissa::PutX2>("X2"),
    kernel::Property<&TTopLinAbscissa::GetY2, &TTopLinAbscissa::PutY2>("Y2"),
    kernel::ReadOnly<&TTopLinAbscissa::GetXmin>("Xmin"),
    kernel::ReadOnly<&TTopLinAbscissa::GetYmin>("Ymin"),
    kernel::ReadOnly<&TTopLinAbscissa::GetXmax>("Xmax"),
    kernel::ReadOnly<&TTopLinAbscissa::GetYmax>("Ymax"),
    kernel::ReadOnly<&TTopLinAbscissa::GetLength>("Length"),
    kernel::ReadOnly<&TTopLinAbscissa::FIsMargin>("IsMargin"),
    kernel::ReadOnly<&TTopLinAbscissa::FIsLast>("IsLast"),
    kernel::ReadOnly<&TTopLinAbscissa::FIsFirst>("IsFirst"),
    kernel::ReadOnly<&TTopLinAbscissa::GetLineNo>("LineNo"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTopLinAbscissa, TOwnerElement, kTopLinAbscissaProperties);

void TTopLinAbscissa::Create(TPolyLineElement* line, std::int32_t index)
{
    TOwnerElement::Create();
    m_line = line;
    m_index = index;
}

// --- Vertices ---

double TTopLinAbscissa::GetX1() const
{
    return m_line ? m_line->GetX(m_index) : 0.0;
}

double TTopLinAbscissa::GetY1() const
{
    return m_line ? m_line->GetY(m_index) : 0.0;
}

double TTopLinAbscissa::GetX2() const
{
    return m_line ? m_line->GetX(m_index + 1) : 0.0;
}

double TTopLinAbscissa::GetY2() const
{
    return m_line ? m_line->GetY(m_index + 1) : 0.0;
}

void TTopLinAbscissa::PutX1(double x)
{
    if (m_line)
        m_line->SetX(m_index, x);
}

void TTopLinAbscissa::PutY1(double y)
{
    if (m_line)
        m_line->SetY(m_index, y);
}

void TTopLinAbscissa::PutX2(double x)
{
    if (m_line)
        m_line->SetX(m_index + 1, x);
}

void TTopLinAbscissa::PutY2(double y)
{
    if (m_line)
        m_line->SetY(m_index + 1, y);
}

TTopLinAbscissa::Ends TTopLinAbscissa::GetEnds() const
{
    // Both slots start as null, so without a line or with a vertex missing the value taken for
    // that end is 0.
    T2DCoordinate* vertices[2] = {nullptr, nullptr};
    if (m_line)
        m_line->GetCoordElements(m_index, 2, vertices);
    const TDoubleCoord a = space::VertexValue(vertices[0]);
    const TDoubleCoord b = space::VertexValue(vertices[1]);
    return {a.X, a.Y, b.X, b.Y};
}

double TTopLinAbscissa::GetXmin() const
{
    const Ends e = GetEnds();
    return std::min(e.x1, e.x2);
}

double TTopLinAbscissa::GetYmin() const
{
    const Ends e = GetEnds();
    return std::min(e.y1, e.y2);
}

double TTopLinAbscissa::GetXmax() const
{
    const Ends e = GetEnds();
    return std::max(e.x1, e.x2);
}

double TTopLinAbscissa::GetYmax() const
{
    const Ends e = GetEnds();
    return std::max(e.y1, e.y2);
}

double TTopLinAbscissa::GetLength() const
{
    const Ends e = GetEnds();
    return Distance(e.x1, e.y1, e.x2, e.y2);
}

bool TTopLinAbscissa::FIsLast() const
{
    // With 5 vertices the segments have indices 0 to 3, and 3 >= 5 - 2 marks the last one. Without
    // a line the limit is -2, so index 0 counts as both first and last.
    return m_index >= (m_line ? m_line->GetCoordsCount() : 0) - 2;
}

std::int32_t TTopLinAbscissa::GetLineNo() const
{
    return m_line ? m_line->GetPropertyLongIntByName("Cislo") : -1;
}

void TTopLinAbscissa::RemoveFromLine()
{
    // Neither m_index nor the index of any other segment is adjusted here, so a caller that goes
    // on using segments of this line has to account for the freed vertex.
    if (m_line)
        if (T2DCoordinate* vertex = m_line->GetCoordElement(m_index))
            m_line->FreeElement(vertex);
}

void TTopLinAbscissa::VertexOf(bool first, double& x, double& y) const
{
    const Ends e = GetEnds();
    x = first ? e.x1 : e.x2;
    y = first ? e.y1 : e.y2;
}

// The comparison is by bits, not by value, so 0.0 and -0.0 count as different and such a move is
// still written.
void TTopLinAbscissa::MoveVertex(bool first, double x, double y)
{
    // Snapping mostly finds the vertex already in place (lines that meet share their end exactly): a vertex equal
    // bit for bit stays, and the line's owners have no change to learn of.
    if (m_line)
        if (const T2DCoordinate* vertex = m_line->GetCoordElement(first ? m_index : m_index + 1);
            vertex && std::bit_cast<std::uint64_t>(vertex->GetX()) == std::bit_cast<std::uint64_t>(x) &&
            std::bit_cast<std::uint64_t>(vertex->GetY()) == std::bit_cast<std::uint64_t>(y))
            return;
    if (first)
    {
        PutX1(x);
        PutY1(y);
    }
    else
    {
        PutX2(x);
        PutY2(y);
    }
}

// --- Tests ---

bool TTopLinAbscissa::IsOverRectangle(double xMin, double yMin, double xMax, double yMax, double tolerance) const
{
    const auto [x1, y1, x2, y2] = GetEnds();
    // The comparisons are inclusive: a segment ending at x = 8 with tolerance 2 still reaches a
    // rectangle that starts at x = 10.
    return std::max(x1, x2) + tolerance >= xMin && std::min(x1, x2) - tolerance <= xMax &&
           std::max(y1, y2) + tolerance >= yMin && std::min(y1, y2) - tolerance <= yMax;
}

// No tolerance is applied. Vertices joined earlier still compare equal, because snapping to a
// vertex copies its coordinates exactly.
void TTopLinAbscissa::IdentTest(const TTopLinAbscissa& other, bool& b11, bool& b22, bool& b12, bool& b21) const
{
    const auto [x1, y1, x2, y2] = GetEnds();
    const auto [ox1, oy1, ox2, oy2] = other.GetEnds();
    b11 = x1 == ox1 && y1 == oy1;
    b22 = x2 == ox2 && y2 == oy2;
    b12 = x1 == ox2 && y1 == oy2;
    b21 = x2 == ox1 && y2 == oy1;
}

bool TTopLinAbscissa::IsIdenticalTo(const TTopLinAbscissa& other) const
{
    bool b11 = false, b22 = false, b12 = false, b21 = false;
    IdentTest(other, b11, b22, b12, b21);
    // One matching pair is not enough, since consecutive segments of a line already share a
    // vertex.
    return (b11 && b22) || (b12 && b21);
}

// --- Snapping ---

bool TTopLinAbscissa::JoinToPoint(bool first, double x, double y, double tolerance)
{
    double ox = 0, oy = 0;
    VertexOf(first, ox, oy);
    // Unlike the snaps to another segment, this one neither looks at the fixed flags nor sets
    // them, so it can also move an end that is already fixed.
    if (!InTolerance(ox, oy, x, y, tolerance))
        return false;
    MoveVertex(first, x, y);
    return true;
}

bool TTopLinAbscissa::IsJoinedPoint(bool first, const TTopLinAbscissa& other, bool otherFirst, double tolerance,
                                    double& dist, double& x, double& y) const
{
    // The other's vertex is handed out before any test, so x and y are filled even when the answer
    // is false; dist is written only on success.
    other.VertexOf(otherFirst, x, y);
    if (first ? m_fixedBegin : m_fixedEnd)
        return false;
    double ox = 0, oy = 0;
    VertexOf(first, ox, oy);
    if (!InTolerance(ox, oy, x, y, tolerance))
        return false;
    dist = Distance(ox, oy, x, y);
    return true;
}

bool TTopLinAbscissa::JoinToAbscPoint(bool first, const TTopLinAbscissa& other, bool otherFirst, double tolerance)
{
    double dist = 0, x = 0, y = 0;
    if (!IsJoinedPoint(first, other, otherFirst, tolerance, dist, x, y))
        return false;
    // Fixing the end after the move keeps a later candidate from pulling the vertex away from the
    // place it was joined to.
    MoveVertex(first, x, y);
    (first ? m_fixedBegin : m_fixedEnd) = true;
    return true;
}

int TTopLinAbscissa::TestJoinToAbsc(bool first, const TTopLinAbscissa& other, double tolerance, double& dist,
                                    double& footX, double& footY) const
{
    const auto [x1, y1, x2, y2] = GetEnds();
    const auto [ox1, oy1, ox2, oy2] = other.GetEnds();
    // A cheap box test that drops distant segments before the foot is computed.
    if (!RectanglesOverlay(x1, y1, x2, y2, ox1, oy1, ox2, oy2, tolerance))
        return -1;
    // A fixed first vertex hands the test to the second one.
    int chosen = 0;
    // The fallback works one way only: a request for the first vertex can end up testing the
    // second, but a request for the second never tries the first.
    if (!first || m_fixedBegin)
    {
        if (m_fixedEnd)
            return -1;
        chosen = 1;
    }
    const double x = chosen == 0 ? x1 : x2;
    const double y = chosen == 0 ? y1 : y2;
    // A vertex already on one of the other's ends stays where it is.
    if ((x == ox1 && y == oy1) || (x == ox2 && y == oy2))
        return -1;
    bool between = false;
    DejVztahyBod_Usecka(x, y, ox1, oy1, ox2, oy2, between, footX, footY, dist);
    // For the segment (0,0)-(10,0) and a vertex at (4,3) the foot is (4,0) and the distance 3.
    // Tolerance 5 accepts it, tolerance 3 does not, because the limit itself is excluded.
    return between && dist < tolerance ? chosen : -1;
}

bool TTopLinAbscissa::IsJoinToAbsc(bool first, const TTopLinAbscissa& other, double tolerance, double& dist,
                                   double& footX, double& footY) const
{
    return TestJoinToAbsc(first, other, tolerance, dist, footX, footY) >= 0;
}

bool TTopLinAbscissa::JoinToAbsc(bool first, const TTopLinAbscissa& other, double tolerance, double& footX,
                                 double& footY)
{
    double dist = 0;
    const int chosen = TestJoinToAbsc(first, other, tolerance, dist, footX, footY);
    if (chosen < 0)
        return false;
    // The vertex to move comes from the test, not from the argument, as the two differ when the
    // first vertex was requested but is fixed.
    MoveVertex(chosen == 0, footX, footY);
    (chosen == 0 ? m_fixedBegin : m_fixedEnd) = true;
    return true;
}

void TTopLinAbscissa::RelationToPoint(const TTopLinAbscissa& other, bool first, double tolerance, bool& nearPoint,
                                      bool& nearEnd, double& x, double& y, double& footX, double& footY) const
{
    // Both answers are cleared first because every early return below means that there is no
    // relation; the coordinates may then be left unset.
    nearPoint = false;
    nearEnd = false;
    bool b11 = false, b22 = false, b12 = false, b21 = false;
    IdentTest(other, b11, b22, b12, b21);
    if ((b11 && b22) || (b12 && b21))
        return;
    // The tested vertex already coincides with one of this segment's ends, so there is nothing to
    // divide there.
    if (first ? (b11 || b21) : (b12 || b22))
        return;
    // The next segment of the same line touches this one at their shared vertex, and its far end
    // is not taken as a point lying on this segment.
    if ((b11 || b22 || b12 || b21) && other.m_line == m_line && other.m_index == m_index + 1)
        return;
    other.VertexOf(first, x, y);
    // The matching exclusion for the previous segment, made by position: any vertex equal to the
    // start of that segment is refused, whichever line it belongs to. The check of m_index keeps
    // the lookup from using index -1.
    if (m_index > 0 && m_line && x == m_line->GetX(m_index - 1) && y == m_line->GetY(m_index - 1))
        return;
    const auto [x1, y1, x2, y2] = GetEnds();
    bool between = false;
    double dist = 0;
    DejVztahyBod_Usecka(x, y, x1, y1, x2, y2, between, footX, footY, dist);
    if (!between || dist >= tolerance)
        return;
    nearPoint = true;
    // For the segment (0,0)-(10,0) a vertex at (1,2) has its foot at (1,0); the foot is 1 from the
    // first end and the vertex is 2 from the foot, so it is near the end. A vertex at (4,2) is
    // not, with 4 and 6 against 2.
    nearEnd = Distance(x1, y1, footX, footY) < dist || Distance(x2, y2, footX, footY) < dist;
}

void TTopLinAbscissa::CreateDividedWith(double x, double y, TTopLinAbscissa*& newAbsc)
{
    newAbsc = nullptr;
    if (!m_line)
        return;
    // Dividing segment 3 puts the new vertex at index 4 and moves the old second vertex to 5. This
    // segment then runs 3-4 without a change of its index, and the new one runs 4-5.
    m_line->InsertXY(m_index + 1, x, y);
    newAbsc = kernel::NewElement<TTopLinAbscissa>(m_line, m_index + 1);
    newAbsc->m_isNew = true;
    // The new part stays in the same line group. The fixed flags and the coinciding segment are
    // not carried over and start at their defaults.
    newAbsc->m_groupRank = m_groupRank;
}
