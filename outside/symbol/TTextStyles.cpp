#include "outside/symbol/TTextStyles.h"

#include "outside/symbol/TBGIFont.h"

QUORDA_DEFINE_ELEMENT_CLASS(TTextStyle, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TTextStyles, TOwnerEntity);

void TTextStyle::ApplyTo(TBGIText& text) const
{
    text.dunelFont = font;
    text.height = height;
    text.widthCoef = widthCoef;
    text.slope = slope;
    text.distance = distance;
    text.textMode = textMode;
    text.barva = colour;
}

TTextStyle* TTextStyles::GetStyleOfCode(std::int32_t code) const
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* style = dynamic_cast<TTextStyle*>(Get(i)); style && style->code == code)
            return style;
    return nullptr;
}
