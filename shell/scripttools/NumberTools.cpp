/*
 * Rounds a number, gives today's date as text, or turns a colour number into a decimal code, and
 * leaves the answer in `Result`. Each DoIt runs TTool::DoIt first, then works from the input or
 * the published properties. The property tables are handed to the class definitions, and
 * NumberToPropertyName gives the same names by position.
 */
#include "shell/scripttools/NumberTools.h"

#include "graphics/ColorNumbers.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/Rounding.h"
#include "kernel/TTypeElement.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "shell/scripttools/ScriptToolText.h"

using scripttools::NameAtNumber;

namespace {

constexpr kernel::PropInfo kRoundToProperties[] = {
    kernel::Property<&TRoundTo::GetAValue, &TRoundTo::SetAValue>("aValue"),
    kernel::Property<&TRoundTo::GetADigit, &TRoundTo::SetADigit>("aDigit"),
};

constexpr kernel::PropInfo kPaletteColorToRGBProperties[] = {
    kernel::Property<&TPaletteColorToRGB::GetAColor, &TPaletteColorToRGB::SetAColor>("aColor"),
    kernel::Property<&TPaletteColorToRGB::GetWinDunel, &TPaletteColorToRGB::SetWinDunel>("WinDunel"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRoundTo, TResultTool, kRoundToProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TNow, TResultTool);
QUORDA_DEFINE_ELEMENT_CLASS(TPaletteColorToRGB, TResultTool, kPaletteColorToRGBProperties);

void TRoundTo::DoIt()
{
    TTool::DoIt();
    // A float element wins over a set `aValue`, which is overwritten and afterwards holds the
    // unrounded input.
    auto* element = dynamic_cast<TFloatElement*>(GetInput());
    if (element)
        m_aValue = element->GetValue();
    // The cast keeps only the low 8 bits: 254 becomes -2, so 12.347 gives 12.35.
    const double rounded = kernel::Simple_RoundTo(m_aValue, static_cast<std::int8_t>(m_aDigit));
    if (element)
        element->SetValue(rounded);
    SetResult(scripttools::RealText(rounded));
}

std::string TRoundTo::NumberToPropertyName(int number)
{
    // The numbering depends on the input at the time of the call, so the input must be set before
    // a number is turned into a name.
    if (dynamic_cast<TFloatElement*>(GetInput()))
        return NameAtNumber(number, {"aDigit"});
    return NameAtNumber(number, {"aValue", "aDigit"});
}

void TNow::DoIt()
{
    TTool::DoIt();
    // One reading of the clock serves day, month and year, so the parts cannot come from different
    // days around midnight.
    const platform::LocalDateTime today = platform::CurrentClock().LocalNow();
    SetResult(std::to_string(today.day) + "." + std::to_string(today.month) + "." +
              kernel::IntToStrZ(today.year, 4, true));
}

void TPaletteColorToRGB::DoIt()
{
    TTool::DoIt();
    try
    {
        // Both lookups stay inside the try, so an ERangeError from either one ends as an empty
        // `Result`.
        SetResult(m_winDunel ? std::to_string(DejBarvickuDunelW(m_aColor)) : std::to_string(DejBarvicku(m_aColor)));
    }
    catch (const ERangeError&)
    {
        // Scripts pass colour numbers they read from data; a number out of range must not stop the script.
        SetResult({});
    }
}

std::string TPaletteColorToRGB::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"aColor", "WinDunel"});
}
