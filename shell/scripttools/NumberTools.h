#pragma once

#include "kernel/TTool.h"

#include <cstdint>
#include <string>

/**
 * The script tools for numbers, dates and colours. Reals in `Result` use the kernel's float text and decimal
 * separator; no tool raises for bad settings.
 */

/**
 * Rounds `aValue`, or the value of a `TFloatElement` input (which then receives the rounded value), to a multiple
 * of 10^`aDigit` (kernel::Simple_RoundTo; `aDigit` taken as a signed 8-bit number, so 254 rounds to hundredths);
 * `Result` becomes the rounded value. With such an input, number 0 is `aDigit`; otherwise 0 `aValue`, 1 `aDigit`.
 */
class TRoundTo : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TRoundTo)

    double GetAValue() const { return m_aValue; }
    void SetAValue(double value) { m_aValue = value; }
    std::int32_t GetADigit() const { return m_aDigit; }
    void SetADigit(std::int32_t digit) { m_aDigit = digit; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    double m_aValue = 0;
    std::int32_t m_aDigit = 0;
};

/// `Result` becomes today's date by the program's clock (platform::CurrentClock) as "d.m.yyyy": 5.3.2024.
class TNow : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TNow)

    void DoIt() override;
};

/**
 * `Result` becomes the Windows colour (0x00BBGGRR, in decimal) of the colour number `aColor`, or with `WinDunel`
 * its packed Dunel code taken as a signed 16-bit number (a code with its top bit set reads as a negative number).
 * A number outside the colour numbers' range gives the empty text instead of an error.
 */
class TPaletteColorToRGB : public TResultTool
{
public:
    QUORDA_ELEMENT_CLASS(TPaletteColorToRGB)

    std::int32_t GetAColor() const { return m_aColor; }
    void SetAColor(std::int32_t color) { m_aColor = color; }
    bool GetWinDunel() const { return m_winDunel; }
    void SetWinDunel(bool dunel) { m_winDunel = dunel; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

private:
    std::int32_t m_aColor = 0;
    bool m_winDunel = false;
};
