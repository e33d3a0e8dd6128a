#pragma once

#include "graphics/DrawingTools.h"
#include "outside/interpret/TRectInterpret.h"

/**
 * Draws plain area geometries for checking and editing: each filled in Color (a multi-area's parts in MultiColor)
 * with a black outline, and a red cross of 10 model units over its reference point, so even a sliver shows where it
 * lies. Areas under three pixels across, or off the visible rectangle, are left out. It draws what it is handed and
 * never walks into it.
 */
class TAreaElementInterpret : public TRectInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TAreaElementInterpret)

    graphics::Color GetColor() const { return m_color; }
    void SetColor(graphics::Color color) { m_color = color; }
    graphics::Color GetMultiColor() const { return m_multiColor; }
    void SetMultiColor(graphics::Color color) { m_multiColor = color; }

    bool IsItsClass(const kernel::ElementClass& cls) override;
    bool QGoInside(TElement* element) override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;
    bool CanUniGoInside(TElement* element) override;

private:
    graphics::Color m_color = 0xFFFF00;      ///< aqua
    graphics::Color m_multiColor = 0x0000FF; ///< red
};

/** Draws plain area geometries as outlines only, in Color, one pixel wide; a part that fails is left with a beep. */
class TAreaAsLineInterpret : public TAreaElementInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TAreaAsLineInterpret)

    void Process(TElement* element) override;
};
