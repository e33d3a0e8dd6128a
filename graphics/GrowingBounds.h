#pragma once

#include "graphics/TRectangle.h"

#include <utility>

/**
 * An extent's bounds grown as TRectangle::UpdateByRectangle grows them, held in plain values while many
 * rectangles are read, and written back once: the same comparisons in the same order give the same bounds, down
 * to the sign of a zero.
 */
class GrowingBounds
{
public:
    explicit GrowingBounds(const TRectangle& rect)
        : m_minX(rect.GetMinX()), m_minY(rect.GetMinY()), m_maxX(rect.GetMaxX()), m_maxY(rect.GetMaxY())
    {
    }

    /// By both corners of a valid rectangle; an invalid one is ignored.
    void GrowBy(const TRectangle& other)
    {
        if (other.IsValid())
            GrowByValid(other.GetMinX(), other.GetMinY(), other.GetMaxX(), other.GetMaxY());
    }

    /// By the corners of a rectangle already known to be valid.
    void GrowByValid(double minX, double minY, double maxX, double maxY)
    {
        Grow(minX, minY);
        Grow(maxX, maxY);
        m_grown = true;
    }

    /// Writes the bounds when a rectangle grew them (UpdateByRectangle writes only then).
    void StoreInto(TRectangle& rect)
    {
        if (!std::exchange(m_grown, false))
            return;
        rect.SetMinX(m_minX);
        rect.SetMinY(m_minY);
        rect.SetMaxX(m_maxX);
        rect.SetMaxY(m_maxY);
    }

private:
    /// TRectangle::UpdateByXY's comparisons, in its order.
    void Grow(double x, double y)
    {
        if (m_minX > x)
            m_minX = x;
        if (x > m_maxX)
            m_maxX = x;
        if (m_minY > y)
            m_minY = y;
        if (y > m_maxY)
            m_maxY = y;
    }

    double m_minX, m_minY, m_maxX, m_maxY;
    bool m_grown = false;
};
