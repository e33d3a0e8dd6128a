#pragma once

#include "graphics/DrawingTools.h"
#include "outside/interpret/TRectInterpret.h"

/**
 * Draws plain polylines, the default script's interpret for them: a solid line one pixel wide in `Color` through
 * the vertices in order. With `LinePoints` every vertex gets a red square frame 3 pixels from its centre to its
 * side, the first one half as large again, so the direction of the line shows. Polylines off the visible
 * rectangle are left out; it never walks into what it draws.
 */
class TPolyLineElementInterpret : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineElementInterpret)

    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color color) { m_color = color; }
    bool GetLinePoints() const { return m_linePoints; }
    void SetLinePoints(bool value) { m_linePoints = value; }

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;
    bool CanUniGoInside(TElement* element) override;

private:
    graphics::Color m_color = graphics::clBlack;
    bool m_linePoints = false;
};
