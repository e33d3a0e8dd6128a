#pragma once

#include "outside/interpret/TFileInterpret.h"
#include "outside/interpret/TRectInterpret.h"

/**
 * Draws a drawn rectangle (a frame, a desktop's sheet, a view's border) with its own pen and brush, from its
 * minimum to its maximum corner. It never walks into what the rectangle holds.
 */
class TDrawRectInterpret : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TDrawRectInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;
};

/**
 * Marks a selected element with eight square handles on the device's canvas: its four corners and the middles of
 * its four sides, grey frames filled black, 10 pixels across whatever the scale. Devices without a canvas get none.
 */
class TSelectedElementInterpret : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TSelectedElementInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;
};

/**
 * Draws a picture element from its file, on canvas devices only: stretched into the element's extent when that
 * has a positive width and height, else at the picture's own size with its top left at the extent's top left. A
 * file that is not there is reported as a protocol line at each drawing and nothing is drawn. Only the two plain
 * picture classes are served: classes derived from them draw themselves.
 */
class TBMPFileInterpret : public TFileInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TBMPFileInterpret)

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
};
