#pragma once

#include "graphics/DrawingTools.h"
#include "graphics/TRectEntity.h"
#include "outside/interpret/TInterpret.h"

class TInterpretScript;

/** A square of a test map: a rectangle entity whose coordinate children are its ring. */
class TProbePolygon : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TProbePolygon)
};

/** Fills each probe polygon it is handed with its colour through the device, outlined with the device's pen. */
class TPolygonInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TPolygonInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement*) override { return false; }
    void Process(TElement* element) override;

    graphics::Color fill = 0x0000FF; ///< red
};

namespace testsupport {

/// A universal interpret's script for polygon maps: rectangle entities are entered, probe polygons filled.
TInterpretScript* NewPolygonScript();

/// A map of `columns` × `rows` squares of side `cell` × 0.8 (the rest is gap), lower left corner at (x, y).
kernel::ElementPtr<TRectEntity> NewPolygonMap(int columns, int rows, double cell, double x = 0.0, double y = 0.0);

} // namespace testsupport
