/*
 * Files polylines by their end points in a quadtree that splits as it fills. A filing enters at
 * AddLine, which looks up the end point, and descends by QuadrantOf until a leaf takes the line
 * into its begin or end list. A full leaf first makes its four sub-cells, hands its lines down and
 * only then files the new one. The midlines, the sub-cell order and QuadrantOf must agree, since
 * FindLeaf repeats the same descent to find what was filed.
 */
#include "space/TSpaceLineBegEndCell.h"

#include "kernel/PropInfo.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <utility>

// Begins and ends count together towards this limit. Lowering it does not split existing leaves at
// once; a leaf notices at its next filing.
std::int32_t MaxCountInCell = 256;

namespace {

constexpr kernel::PropInfo kSpaceRectProperties[] = {
    kernel::ReadOnly<&TSpaceRect::GetLast>("Last"),
};

constexpr kernel::PropInfo kBegEndProperties[] = {
    kernel::ReadOnly<&TSpaceLineBegEndCell::GetCount>("Count"),
};

const char* const kCellNames[4] = {"LEVY DOLNI", "LEVY HORNI", "PRAVY DOLNI", "PRAVY HORNI"};

std::int32_t CountOf(const TPolyLineString* list)
{
    return list ? list->ElementsCount() : 0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSpaceRect, TRectEntity, kSpaceRectProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSpaceLineBegEndCell, TSpaceRect, kBegEndProperties);

// ---------------------------------------------------------------------------------------------------------------
// TSpaceRect

void TSpaceRect::Create()
{
    TRectEntity::Create();
    m_last = true;
}

void TSpaceRect::Destroy()
{
    // The sub-cells are held as children through AddElement; these pointers only give quick access
    // by quadrant, so they are cleared, not freed, before the base class tears down.
    for (TSpaceRect*& sub : m_sub)
        sub = nullptr;
    TRectEntity::Destroy();
}

bool TSpaceRect::CanSplit() const
{
    const double minX = GetMinX(), maxX = GetMaxX(), minY = GetMinY(), maxY = GetMaxY();
    // Both sides must be small to stop the split: a cell of 0.0005 by 2 may still split, one of
    // 0.001 by 0.001 may not.
    if (maxX - minX <= kMinSide && maxY - minY <= kMinSide)
        return false;
    // At the limit of double resolution a midpoint equals a bound and the halves would not shrink.
    const double midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
    return (midX > minX && midX < maxX) || (midY > minY && midY < maxY);
}

void TSpaceRect::PrepareQTree()
{
    const double minX = GetMinX(), maxX = GetMaxX(), minY = GetMinY(), maxY = GetMaxY();
    m_midX = (minX + maxX) / 2;
    m_midY = (minY + maxY) / 2;
    // The order is left lower, left upper, right lower, right upper, and must match kCellNames and
    // QuadrantOf. A cell from 0 to 10 on both axes gives sub-cell 1 the extent x 0 to 5, y 5 to
    // 10.
    const TDoubleRect extents[4] = {{minX, minY, m_midX, m_midY},
                                    {minX, m_midY, m_midX, maxY},
                                    {m_midX, minY, maxX, m_midY},
                                    {m_midX, m_midY, maxX, maxY}};
    TSpaceRect* made[4];
    for (int i = 0; i < 4; ++i)
    {
        // Sub-cells take the class of the cell being split, which is what makes the cast in
        // TSpaceLineBegEndCell::Sub valid.
        made[i] = static_cast<TSpaceRect*>(ClassType().CreateInstance());
        made[i]->m_last = true;
        made[i]->SetByDoubleRect(extents[i]);
    }
    m_last = false;
    for (int i = 0; i < 4; ++i)
    {
        made[i]->SetName(kCellNames[i]);
        AddElement(made[i]);
        m_sub[i] = made[i];
    }
}

int TSpaceRect::QuadrantOf(double x, double y) const
{
    const bool right = !(x < m_midX);
    const bool up = !(y < m_midY);
    // Right adds 2 and upper adds 1. With midlines at 5, the point (5, 4) gives 2 + 0 = 2, the
    // right lower cell.
    return (right ? 2 : 0) + (up ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------------------------
// TSpaceLineBegEndCell

void TSpaceLineBegEndCell::Destroy()
{
    m_begins = nullptr;
    m_ends = nullptr;
    TSpaceRect::Destroy();
}

std::int32_t TSpaceLineBegEndCell::GetCount() const
{
    // End points are counted, not lines: a polyline that begins and ends in the same leaf adds 2.
    // An inner cell has no lists of its own after a split, so it sums its sub-cells.
    if (m_last)
        return CountOf(m_begins) + CountOf(m_ends);
    std::int32_t sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += Sub(i)->GetCount();
    return sum;
}

void TSpaceLineBegEndCell::AddLine(TPolyElement* line, bool forward)
{
    // A line the tree cannot file is no warning to go on from: every search of its nodes would miss it, so the
    // failure reaches the tool that files the lines.
    double x = 0, y = 0;
    line->GetOrientedCoord(0, forward, x, y);
    AddLineXY(line, x, y, forward);
}

void TSpaceLineBegEndCell::AddLineXY(TPolyElement* line, double x, double y, bool forward)
{
    if (!m_last)
    {
        AddToQTree(line, x, y, forward);
        return;
    }
    // With a limit of 256, the filing that finds 256 end points already there splits the leaf. A
    // leaf that cannot split takes the line anyway, so the limit is not a hard one.
    if (GetCount() < ::MaxCountInCell || !CanSplit())
    {
        AddBegEnd(line, forward);
        return;
    }
    // PrepareQTree must come first, since it sets the midlines and sub-cells that MoveToQTree
    // needs. The new line goes last through the normal path, so its sub-cell can split in turn if
    // it is full.
    PrepareQTree();
    MoveToQTree();
    AddToQTree(line, x, y, forward);
}

void TSpaceLineBegEndCell::AddToQTree(TPolyElement* line, double x, double y, bool forward)
{
    Sub(QuadrantOf(x, y))->AddLineXY(line, x, y, forward);
}

void TSpaceLineBegEndCell::AddToQTreeDirectly(TPolyElement* line, double x, double y, bool forward)
{
    const int q = QuadrantOf(x, y);
    // The left quadrants file straight into the lists, which relies on the sub-cell being a leaf,
    // as it is while MoveToQTree runs. GetCount would not see lines put into the lists of an inner
    // cell.
    if (q < 2)
        Sub(q)->AddBegEnd(line, forward);
    else
        Sub(q)->AddLineXY(line, x, y, forward);
}

void TSpaceLineBegEndCell::AddBegEnd(TPolyElement* line, bool forward)
{
    // A reference to the member pointer, so that a list created below is remembered by the cell.
    TPolyLineString*& list = forward ? m_begins : m_ends;
    if (!list)
    {
        list = kernel::NewElement<TPolyLineString>();
        list->SetName(forward ? "BEGINS" : "ENDS");
        AddElement(list);
    }
    list->AddAndUpdateRect(line);
}

void TSpaceLineBegEndCell::MoveLineToQTree(TPolyElement* line, bool forward)
{
    double x = 0, y = 0;
    line->GetOrientedCoord(0, forward, x, y);
    AddToQTreeDirectly(line, x, y, forward);
}

void TSpaceLineBegEndCell::MoveToQTree()
{
    for (bool forward : {true, false})
    {
        TPolyLineString*& list = forward ? m_begins : m_ends;
        if (!list)
            continue;
        const int n = list->ElementsCount();
        for (int i = 0; i < n; ++i)
            if (TElement* e = list->Get(i); e && e->Is<TPolyElement>())
                MoveLineToQTree(static_cast<TPolyElement*>(e), forward);
        // The lines are already in the sub-cells' lists when the old list is freed. The member is
        // cleared before that, so it never points at a freed list.
        TPolyLineString* old = list;
        list = nullptr;
        FreeElement(old);
    }
}

void TSpaceLineBegEndCell::FreeBegEndLists()
{
    for (TPolyLineString** list : {&m_begins, &m_ends})
        if (TPolyLineString* old = std::exchange(*list, nullptr))
            FreeElement(old);
}

TSpaceLineBegEndCell* TSpaceLineBegEndCell::FindLeaf(double x, double y)
{
    TSpaceLineBegEndCell* cell = this;
    // Uses the same midline rule as filing, so a point equal to a filed end point reaches the leaf
    // that holds it. A leaf root is returned at once.
    while (!cell->m_last)
        cell = cell->Sub(cell->QuadrantOf(x, y));
    return cell;
}
