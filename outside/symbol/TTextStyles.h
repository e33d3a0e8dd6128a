#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

class TBGIText;

/**
 * One text style of the vector font: the values a text of that style number takes (Dunel font number, height in
 * model metres, width coefficient, slope in radians, distance after each letter, text mode and colour).
 */
class TFontTextStyle : public TElement
{
public:
    QUORDA_ELEMENT_CLASS(TFontTextStyle)

    std::int32_t code = 0;
    std::int32_t font = 0;
    double height = 0.0;
    double widthCoef = 0.0;
    double slope = 0.0;
    double distance = 0.0;
    std::int32_t textMode = 0;
    std::int32_t colour = 0;
    /// What style lists show beside the code.
    std::string name;

    /// Writes the style's values into the text record.
    void ApplyTo(TBGIText& text) const;
};

/** The renderer's list of text styles, its children in order. */
class TTextStyles : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TTextStyles)

    /// The first style of that code; none when the list has none.
    TFontTextStyle* GetStyleOfCode(std::int32_t code) const;
};
