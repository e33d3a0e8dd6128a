/*
 * Takes the visible model rectangle from the device at Reset and tests rectangles and entities
 * against it, so an answer holds for the drawing that Reset prepared.
 */
#include "outside/interpret/TRectInterpret.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "outside/interpret/TUniversalInterpret.h"

QUORDA_DEFINE_ELEMENT_CLASS(TRectInterpret, TInterpret);

void TRectInterpret::Reset(TDevice* device)
{
    TInterpret::Reset(device);
    m_visible = {};
    if (device && device->GetProjection())
        m_visible = device->GetProjection()->GetCLipModelView();
}

bool TRectInterpret::IsInView(const TDoubleRect& rect) const
{
    if (GetNoRect())
        return true;
    // Edges count as inside: a rectangle from X 0 to 10 is in view of one from 10 to 20, since 10
    // >= 10.
    return rect.MinX <= m_visible.MaxX && rect.MaxX >= m_visible.MinX && rect.MinY <= m_visible.MaxY &&
           rect.MaxY >= m_visible.MinY;
}

bool TRectInterpret::IsInView(const TRectEntity& entity) const
{
    return GetNoRect() || entity.IsOverRegion(m_visible.MinX, m_visible.MinY, m_visible.MaxX, m_visible.MaxY);
}

bool TRectInterpret::EnteredByCaller(TElement* element)
{
    return dynamic_cast<const TUniversalInterpret*>(GetCaller()) && CanUniGoInside(element);
}
