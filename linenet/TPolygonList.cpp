/*
 * Stores point buffers handed over as polygons and sums their points over a list, where children
 * of another class add nothing.
 */
#include "linenet/TPolygonList.h"

#include <utility>

QUORDA_DEFINE_ELEMENT_CLASS(TIntegerPolygon, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TPolygonList, TEntity);

void TIntegerPolygon::SetPoints(std::unique_ptr<TPoint[]> points, std::size_t bufferSize, std::int32_t pointsCount)
{
    m_points = std::move(points);
    m_bufferSize = bufferSize;
    // Without a buffer the count becomes 0 whatever was passed, so a positive count has points
    // behind it.
    m_pointsCount = m_points ? pointsCount : 0;
}

TIntegerPolygon* TPolygonList::GetPolygon(int index) const
{
    TElement* child = index >= 0 && index < ElementsCount() ? Get(index) : nullptr;
    return child && child->Is<TIntegerPolygon>() ? static_cast<TIntegerPolygon*>(child) : nullptr;
}

std::int32_t TPolygonList::GetPointsCount() const
{
    std::int32_t count = 0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (const TIntegerPolygon* polygon = GetPolygon(i))
            count += polygon->GetPointsCount();
    return count;
}
