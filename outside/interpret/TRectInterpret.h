#pragma once

#include "graphics/GeometryTypes.h"
#include "outside/interpret/TInterpret.h"

class TRectEntity;

/**
 * An interpret that knows the part of the model its device shows: Reset takes the visible model rectangle from the
 * device's projection (its clip model view, so a window clipped to a view sees only the view's part). Interprets
 * that skip what lies outside test against it, unless NoRect asks them to draw everything.
 */
class TRectInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TRectInterpret)

    /// The base reset, then the visible rectangle from the device (all 0 without a device).
    void Reset(TDevice* device) override;

    double GetMinX() const { return m_visible.MinX; }
    double GetMinY() const { return m_visible.MinY; }
    double GetMaxX() const { return m_visible.MaxX; }
    double GetMaxY() const { return m_visible.MaxY; }
    const TDoubleRect& GetVisibleRect() const { return m_visible; }

    /// True with NoRect, or when the rectangle overlaps or touches the visible one.
    bool IsInView(const TDoubleRect& rect) const;
    /// The same for a rectangle entity's extent.
    bool IsInView(const TRectEntity& entity) const;

protected:
    /// Whether entering `element` is left to the interpret that handed it over: a universal interpret enters the
    /// containers an interpret lets it (CanUniGoInside) and hands their children back one by one, so entering them
    /// here as well would draw everything in them twice.
    bool EnteredByCaller(TElement* element);

private:
    TDoubleRect m_visible{};
};
