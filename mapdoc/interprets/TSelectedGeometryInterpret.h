#pragma once

#include "graphics/DrawingTools.h"
#include "outside/interpret/TRectInterpret.h"

class TDevice;

/**
 * The highlight of the geometry a graphic editor picks or edits: polylines with their vertices marked, areas
 * hatched, points as a cross with two squares, texts framed with their corners marked. Everything is drawn with
 * the pen in exclusive-or mode, so drawing the same geometry again takes the highlight away and restores the
 * picture under it. `Color` 0 means not chosen and becomes silver when drawing begins.
 *
 * The marker sizes are fixed in pixels and turned into model lengths at each Reset, so they keep their size on
 * the screen at any scale.
 */
class TSelectedGeometryInterpret : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TSelectedGeometryInterpret)

    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color color) { m_color = color; }

    /// The base reset, then the marker sizes from the device's projection.
    void Reset(TDevice* device) override;
    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;
    bool CanUniGoInside(TElement* element) override;

    double GetSmallMarker() const { return m_small; }
    double GetLargeMarker() const { return m_large; }

private:
    graphics::Color m_color = 0;
    double m_small = 0.0; ///< half the side of a vertex marker, in model units
    double m_large = 0.0; ///< the same for the marker of a line's start and of points
};
