#pragma once

#include <cstdint>
#include <string>

/**
 * The field colours that tell where a value of a forest element came from, their small integer codes (the
 * "_br" columns of the data-source tables) and the three-valued change state of the owner transformations.
 *
 * Colours are the platform's fixed numeric values (0x00BBGGRR; system colours 0xFF0000nn), never a palette of the
 * running desktop: set files store them, so a file written here reads the same on every machine.
 */
namespace forest {

using Barva = std::int32_t;

/// The tool-tip background system colour: the colour of a new entry (code 0).
inline constexpr Barva clInfoBk = static_cast<Barva>(0xFF000018u);
/// The light 3-D system colour: no colour, the element has no list or no entry (code −1).
inline constexpr Barva cl3DLight = static_cast<Barva>(0xFF000016u);
inline constexpr Barva clWhite = 0xFFFFFF;  ///< code 1
inline constexpr Barva clYellow = 0x00FFFF; ///< code 2
/// Entered by hand: the grid sets it when the user changes a cell (code 5).
inline constexpr Barva clAqua = 0xFFFF00;

/// True for clAqua (a value entered by hand, which computations keep); false for the other known colours; any
/// other colour shows "To je ale divná barva políčka." and counts as false.
bool JeBarvaModra(Barva barva);
/// True for clYellow, clWhite and clInfoBk (a value that may be recomputed); false for clAqua and cl3DLight; any
/// other colour shows the message above and counts as false.
bool LzePrepocitat(Barva barva);
/// The code of a known colour; −1 for any other.
std::int32_t BarvaNaKod(Barva barva);
/// The colour of a code; 0 (black) for an unknown code.
Barva KodNaBarvu(std::int32_t kod);

/// "nezmenilse", "bylNoveZaveden" and "BudeSmazan" for 0, 1 and 2; empty for any other value.
std::string TypZmenyNaText(std::uint8_t typ);
/// The change state of one of the three texts in any case; any other text shows "Neznám typZmeny ="<text>"" and
/// reads as 0.
std::uint8_t TextNaTypZmeny(const std::string& text);

} // namespace forest
