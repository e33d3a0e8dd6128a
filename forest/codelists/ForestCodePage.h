#pragma once

#include <string>
#include <string_view>

/**
 * The code-page functions of the forest code. Each replaces, character by character, the characters of a source
 * row by the letter at the same position of the row of 38 Czech and Slovak letters
 * "ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěľňöřšťůž"; other characters stay. When a character stands twice in a source
 * row, its first position counts.
 *
 * Z852Na1250 and ZDbfNa1250 read the raw bytes of their code page and answer UTF-8; a byte outside the source row
 * stays the Windows-1250 character it was (a byte Windows-1250 leaves undefined becomes U+FFFD).
 */
namespace forest {

/// The UTF-8 text with the 38 letters replaced by their letters without diacritics ("Žluťoučký" → "Zlutoucky").
std::string BezDiakritiky(std::string_view text);

/**
 * Bytes of code page 852 to UTF-8 for the 38 letters. The source row keeps the letters of the exchange files as
 * they were written: positions 22 and 33 hold the code-852 bytes of Ô and ô (E2 and 93), which therefore become Ö
 * and ö.
 */
std::string Z852Na1250(std::string_view bytes);

/**
 * Bytes of owner names in dBase tables to UTF-8. Their row is no published code page but the look-alike bytes a
 * dBase tool wrote (č as ç, ň as ñ); C5, E0 and E5 stand twice in it, so Ĺ, Ď and Ť never come out (the first
 * positions give Á, ŕ and ĺ).
 */
std::string ZDbfNa1250(std::string_view bytes);

} // namespace forest
