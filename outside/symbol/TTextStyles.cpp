/*
 * Looks up a text style by code and copies its values into a text record; the style's code and
 * name are not copied.
 */
#include "outside/symbol/TTextStyles.h"

#include "outside/symbol/TBGIFont.h"

QUORDA_DEFINE_ELEMENT_CLASS(TFontTextStyle, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TTextStyles, TOwnerEntity);

void TFontTextStyle::ApplyTo(TBGIText& text) const
{
    text.dunelFont = font;
    text.height = height;
    text.widthCoef = widthCoef;
    text.slope = slope;
    text.distance = distance;
    text.textMode = textMode;
    text.barva = colour;
}

TFontTextStyle* TTextStyles::GetStyleOfCode(std::int32_t code) const
{
    // Children of another type fail the cast and are skipped.
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* style = dynamic_cast<TFontTextStyle*>(Get(i)); style && style->code == code)
            return style;
    return nullptr;
}
