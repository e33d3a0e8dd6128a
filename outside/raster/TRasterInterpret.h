#pragma once

#include "outside/interpret/TInterpret.h"

/**
 * Draws raster elements: only the part of a raster inside the device's page (its clip rectangle when it clips),
 * read at the page's scale, so a large background never loads whole. Inactive, refused and unplaced rasters draw
 * nothing. The raster is drawn upright; a turned page is not followed.
 */
class TRasterInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TRasterInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    /// A raster is drawn as the walk enters it; it holds nothing to walk into.
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;
};
