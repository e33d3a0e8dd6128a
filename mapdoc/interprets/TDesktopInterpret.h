#pragma once

#include "outside/interpret/TInterpret.h"

/**
 * Draws a desktop: the sheet itself with the desktop's pen and brush, then what the sheet holds through its chain
 * of sub-interprets (selection handles, frames, views, pictures), each element to every interpret of the chain
 * that accepts it, so a view is framed first and filled with its model after. It walks into the entities of the
 * sheet (groups) but not into views and texts, which their interprets draw whole.
 */
class TDesktopInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TDesktopInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    bool QProcessAfter(TElement* element) override;
    /// The sheet of a desktop; anything else goes to the chain.
    void Process(TElement* element) override;
    void SetSubInterprets() override;
    /// Lets the window handle what waits first (a long drawing starts from a fresh window), then walks.
    void DoIt() override;
};

/// A new interpret of the class registered under `name`; null, without a message, when no interpret class is
/// registered under it (its package has not joined the program).
TInterpret* NewRegisteredInterpret(const char* name);

/**
 * The raster interpret when the raster package is there and rasters are on; null otherwise. A raster interpret
 * that cannot be created turns rasters off for the rest of the run.
 */
TInterpret* NewRasterInterpret();
