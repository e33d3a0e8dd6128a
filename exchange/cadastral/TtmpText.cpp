/*
 * Publishes the text's fields as named properties, each bound to its getter and setter, and
 * registers the class under TRectEntity with that table.
 */
#include "exchange/cadastral/TtmpText.h"

#include "kernel/PropInfo.h"

namespace {

using T = TtmpText;

// Reading or writing by name goes through these accessors, so a new field needs its own entry
// here.
constexpr kernel::PropInfo kTmpTextProperties[] = {
    kernel::Property<&T::GetText, &T::SetText>("Text"),
    kernel::Property<&T::GetFontCode, &T::SetFontCode>("FontCode"),
    kernel::Property<&T::GetFontName, &T::SetFontName>("FontName"),
    kernel::Property<&T::GetFontStyle, &T::SetFontStyle>("FontStyle"),
    kernel::Property<&T::GetTextColor, &T::SetTextColor>("TextColor"),
    kernel::Property<&T::GetTextHeight, &T::SetTextHeight>("TextHeight"),
    kernel::Property<&T::GetTextSize, &T::SetTextSize>("TextSize"),
    kernel::Property<&T::GetTextAngle, &T::SetTextAngle>("TextAngle"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TtmpText, TRectEntity, kTmpTextProperties);
