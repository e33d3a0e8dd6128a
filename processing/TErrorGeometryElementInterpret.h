#pragma once

#include "graphics/DrawingTools.h"
#include "outside/interpret/TRectInterpret.h"

class TDevice;

/**
 * Draws error elements (TErrorGeometryElement) over the map, so the user sees which object failed and where: the
 * faulty geometry in `Color` (a line with a large square at its first vertex and small squares at the others, an
 * area hatched, a point crossed within two squares), the fault position as a red square when both its coordinates
 * are non-zero, and the error element's extent as a dotted red box. `Color` 0 means not chosen and becomes grey
 * ($808080) when drawing begins. Colours are the platform's values ($0000FF is red).
 *
 * The marks are sized in pixels (small 4, big 6) and turned into model lengths at every Reset, so they keep their
 * size on the screen at every scale. Elements outside the visible rectangle are skipped.
 *
 * Interpret scripts map TErrorGeometryElement to it (the default script does), and the universal interpret hands
 * it the error elements of the collections it walks. Alone, it walks the collections and layers of its Input
 * itself; it never enters an error element or any other map object.
 */
class TErrorGeometryElementInterpret : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TErrorGeometryElementInterpret)

    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color color) { m_color = color; }

    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    bool IsItsClass(const kernel::ElementClass& cls) override;
    /// The base reset, then both mark sizes from the device's projection.
    void Reset(TDevice* device) override;
    bool CanUniGoInside(TElement* element) override;

    /// Half the side of the small and of the big square, in model units (as the last Reset set them).
    double GetSmallMark() const { return m_small; }
    double GetBigMark() const { return m_big; }

private:
    graphics::Color m_color = 0;
    double m_small = 0.0;
    double m_big = 0.0;
};
