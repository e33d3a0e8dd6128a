#pragma once

#include "outside/interpret/TInterpret.h"

#include <string>

/**
 * Draws temporary texts (`TtmpText`, exactly that class) on the interpret's device in model coordinates: a red
 * cross on the reference point, the text's rectangle in lime, and the text in its font, colour and angle with its
 * lines stacked upwards so that the baseline of the last line passes through the reference point. A text whose
 * font would be smaller than 2 points at the view's scale shows a 5-pixel stroke in its colour instead.
 */
class TTMPTextInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TTMPTextInterpret)

    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QGoInside(TElement*) override { return false; }
};

namespace cadastral {

/// The share of a line's height that lies below the baseline in the font of that face and size (the program's font
/// metrics; a typical 0.2 without a running application).
double DescentRatio(const std::string& fontName, int size);

} // namespace cadastral
