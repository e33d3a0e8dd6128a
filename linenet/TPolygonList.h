#pragma once

#include "graphics/GeometryTypes.h"
#include "kernel/TEntity.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/// One ring of an area in page pixels: the point buffer of TCanvasDevice::FillBuffer, owned.
class TIntegerPolygon : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TIntegerPolygon)
public:
    std::int32_t GetPointsCount() const { return m_pointsCount; }
    /// The buffer's size in bytes (8 a point).
    std::size_t GetBufferSize() const { return m_bufferSize; }
    const TPoint* GetPoints() const { return m_points.get(); }
    const TPoint& GetPoint(std::int32_t index) const { return m_points[static_cast<std::size_t>(index)]; }

    /// Takes the buffer over.
    void SetPoints(std::unique_ptr<TPoint[]> points, std::size_t bufferSize, std::int32_t pointsCount);

private:
    std::unique_ptr<TPoint[]> m_points;
    std::size_t m_bufferSize = 0;
    std::int32_t m_pointsCount = 0;
};

/// The rings of an area in page pixels: its children are TIntegerPolygon, the outer ring first, then the holes.
class TPolygonList : public TEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPolygonList)
public:
    /// The polygon at `index`; null for a child of another class.
    TIntegerPolygon* GetPolygon(int index) const;
    /// The sum of the polygons' point counts.
    std::int32_t GetPointsCount() const;
};
