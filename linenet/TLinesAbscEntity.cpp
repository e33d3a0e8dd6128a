/*
 * Keeps the working list of a joining step, where segments of one line stand side by side and
 * their indexes follow the line's vertices, and a second list that orders old vertices along a new
 * segment. Inserting or deleting a segment renumbers the rest of its group, and this stops at the
 * first segment of another line, so the grouping must hold before each edit. The queries read the
 * same order to tell where a group or a piece ends.
 */
#include "linenet/TLinesAbscEntity.h"

#include "graphics/PlaneGeometry.h"
#include "linenet/TTopLinAbscissa.h"

#include <typeinfo>

QUORDA_DEFINE_ELEMENT_CLASS(TLinesAbscEntity, TEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TAbscPoint, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TPointsLine, TEntity);

// ---------------------------------------------------------------------------------------------------------------
// TLinesAbscEntity

TTopLinAbscissa* TLinesAbscEntity::GetAbsc(int i) const
{
    // The list's own slot (the list reads its children as they stand) and the element's type record settle the
    // usual segment without a virtual call; the class record's ancestry answers otherwise.
    auto* element = const_cast<TElement*>(ListedChild(i));
    if (!element)
        return nullptr;
    if (&typeid(*element) == &typeid(TTopLinAbscissa) || element->Is<TTopLinAbscissa>())
        return static_cast<TTopLinAbscissa*>(element);
    return nullptr;
}

TPolyLineElement* TLinesAbscEntity::GetLine(int i) const
{
    const TTopLinAbscissa* absc = GetAbsc(i);
    return absc ? absc->GetLine() : nullptr;
}

std::int32_t TLinesAbscEntity::GetIndex(int i) const
{
    const TTopLinAbscissa* absc = GetAbsc(i);
    // -1 stands for no segment at this position, since 0 is a valid first vertex.
    return absc ? absc->GetIndex() : -1;
}

int TLinesAbscEntity::GetLastAbscIndexForSameLine(int i) const
{
    const TPolyLineElement* line = GetLine(i);
    const int count = ElementsCount();
    int j = i;
    // With lines A A A B B, position 1 gives 2 and position 3 gives 4.
    while (j + 1 < count && GetLine(j + 1) == line)
        ++j;
    return j;
}

void TLinesAbscEntity::ShiftIndexes(int from, const TPolyLineElement* line, int delta)
{
    const int count = ElementsCount();
    for (int j = from; j < count; ++j)
    {
        TTopLinAbscissa* absc = GetAbsc(j);
        if (!absc || absc->GetLine() != line)
            break;
        absc->SetIndex(absc->GetIndex() + delta);
    }
}

void TLinesAbscEntity::InsertAbsc(int i, TTopLinAbscissa* absc)
{
    if (!absc)
        return;
    // Nothing follows an appended segment, so no index has to move.
    if (i >= ElementsCount())
    {
        AddElement(absc);
        return;
    }
    InsertElement(i < 0 ? 0 : i, absc);
    // The new segment must arrive with its own Index set. Inserting a segment of Index 1 at
    // position 1 of 0, 1, 2 gives 0, 1, 2, 3.
    ShiftIndexes((i < 0 ? 0 : i) + 1, absc->GetLine(), 1);
}

void TLinesAbscEntity::DeleteAbsc(int i)
{
    TTopLinAbscissa* absc = GetAbsc(i);
    if (!absc)
        return;
    // The vertex goes and the followers are renumbered while the segment still exists, because its
    // line is read from it; it is freed last. Deleting position 1 of 0, 1, 2 leaves 0, 1.
    absc->RemoveFromLine();
    ShiftIndexes(i + 1, absc->GetLine(), -1);
    FreeElementIndex(i);
}

void TLinesAbscEntity::GiveEndProps(int i, bool& endOfGroup, bool& lastOfLine, bool& nextIsCut) const
{
    endOfGroup = false;
    lastOfLine = false;
    nextIsCut = false;
    const TTopLinAbscissa* absc = GetAbsc(i);
    if (!absc)
        return;
    endOfGroup = i == ElementsCount() - 1;
    lastOfLine = absc->FIsLast();
    // For a line's last segment the next one is not looked at, so endOfGroup is then true only at
    // the end of the list; a caller has to test both flags.
    if (endOfGroup || lastOfLine)
        return;
    const TTopLinAbscissa* next = GetAbsc(i + 1);
    if (!next || next->GetLine() != absc->GetLine())
        endOfGroup = true;
    else
        nextIsCut = next->GetIsNewEnd() || next->GetIsDeleted();
}

bool TLinesAbscEntity::ContainLine(const TPolyLineElement* line) const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (GetLine(i) == line)
            return true;
    return false;
}

bool TLinesAbscEntity::IsChanged() const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (const TTopLinAbscissa* absc = GetAbsc(i); absc && (absc->GetIsNew() || absc->GetIsDeleted()))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// TPointsLine

TAbscPoint* TPointsLine::GetPoint(int i) const
{
    TElement* element = Get(i);
    return element && element->Is<TAbscPoint>() ? static_cast<TAbscPoint*>(element) : nullptr;
}

double TPointsLine::StartDist(int i) const
{
    const TAbscPoint* point = GetPoint(i);
    return point ? Distance(m_x, m_y, point->FootX, point->FootY) : 0.0;
}

void TPointsLine::AddPoint(const TTopLinAbscissa* absc, bool first, double footX, double footY)
{
    if (!absc)
        return;
    auto* point = kernel::NewElement<TAbscPoint>();
    point->X = first ? absc->GetX1() : absc->GetX2();
    point->Y = first ? absc->GetY1() : absc->GetY2();
    point->FootX = footX;
    point->FootY = footY;
    point->Line = absc->GetLine();
    // Feet are compared by distance from the start point, so SetStart has to come before the first
    // point. With feet at 2, 5 and 5, a new one at 3 goes to position 1 and a new one at 5 to the
    // end.
    const double dist = Distance(m_x, m_y, footX, footY);
    for (int i = 0; i < ElementsCount(); ++i)
        if (StartDist(i) > dist)
        {
            InsertElement(i, point);
            return;
        }
    AddElement(point);
}
