#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/**
 * The text functions the forest code cleans table and file texts with. They hold no state and never raise.
 *
 * Texts are UTF-8. A blank is the space character only, a digit '0' to '9'. Lengths and positions count
 * characters, not bytes, so a Czech letter is one character wherever a text is padded, cut or split; separators
 * given as characters may be any character.
 */
namespace forest {

// --- Characters of UTF-8 texts (our helpers) ---

/// The number of characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);
/// The text without its first `count` characters; empty when it has no more.
std::string WithoutFirstCharacters(std::string_view text, std::size_t count);

// --- Blanks and digits ---

/// The text with every blank removed.
std::string BezMezer(std::string_view text);
/// BezMezer, or "0" when nothing remains.
std::string BezMezerNeboNula(std::string_view text);
/// Only the digits of the text, in order; "0" when there are none.
std::string JenCisliceNeboNula(std::string_view text);
/// The trimmed text reduced to its characters '1' to '9' (the digit 0 is dropped as well).
std::string JenCislice1az9(std::string_view text);
/// The integer value of JenCisliceNeboNula; 0 when it does not fit a 32-bit integer.
std::int32_t TextNaCele(std::string_view text);
/// A whole number as a file states it: blanks around it, an optional sign, decimal digits, within 32 bits; a blank
/// text is 0. False (and `value` 0) for anything else, where TextNaCele would keep the digits alone ("12a" 12, "x" 0).
bool CeleZTextu(std::string_view text, std::int32_t& value);
/// The digits of a text as one whole number, for the values files write with a mark after the number ("60 %",
/// "2 a"): a blank text is 0. False (and `value` 0) when a text that is not blank has no digit or its digits exceed
/// 32 bits, where TextNaCele would give 0.
bool CisliceZTextu(std::string_view text, std::int32_t& value);
/// The real value of BezMezer read with a decimal point or comma; 0 for an empty text or one that is no number.
double TextNaRealne(std::string_view text);
/// True when the trimmed text is not empty and holds only digits.
bool JenCislice(std::string_view text);
/// True when the trimmed text is not empty and holds only digits and '/'.
bool JenCisliceALomitka(std::string_view text);
/// True when the trimmed text holds only 'A'-'Z', 'a'-'z', blanks and '-' (true for an empty text).
bool JenPismenaAPomlcky(std::string_view text);

// --- Padding and cutting ---

/// The text with `character` prepended until it has `length` characters; a longer text unchanged.
std::string DoplnZleva(std::string_view text, int length, char32_t character);
/// The same, appended on the right.
std::string DoplnZprava(std::string_view text, int length, char32_t character);
/// The text without its last character when that is `character`.
std::string OdeberKoncovyZnak(std::string_view text, char32_t character);
/// The text without all trailing occurrences of `character`.
std::string OdeberKoncoveZnaky(std::string_view text, char32_t character);

// --- Splitting ---

/// Splits at the first occurrence of `separator`; without it `before` is the whole text and `after` empty.
void RozdelNaPrvnim(std::string_view text, std::string_view separator, std::string& before, std::string& after);
/// The part after the first occurrence of `separator`; the whole text when it is absent.
std::string ZaPrvnimVyskytem(std::string_view text, std::string_view separator);
/// The part after the first occurrence of `character`; the whole text when it is absent.
std::string ZaPrvnimZnakem(std::string_view text, char32_t character);
/// The part before the first occurrence of `character`; the whole text when it is absent.
std::string PredPrvnimZnakem(std::string_view text, char32_t character);
/// The part before the last occurrence of `character` (with '\' the folder of a path); the whole text when absent.
std::string PredPoslednimZnakem(std::string_view text, char32_t character);
/// The part after the last occurrence of `character` (with '\' the file name of a path); the whole text when
/// absent.
std::string ZaPoslednimZnakem(std::string_view text, char32_t character);
/// The text before the last `character`, then `insert`, the character and the rest; text + insert without it.
std::string VlozPredPosledniZnak(std::string_view text, char32_t character, std::string_view insert);
/// Clears the list and adds the pieces of the text split at every "@$&" (the last piece always, even empty).
void RozdelDoSeznamu(std::vector<std::string>& list, std::string_view text);
/**
 * Drops one trailing separator, splits at the separator, removes the blanks of every piece, drops empty pieces and
 * later duplicates and joins the rest with the separator: ',' and "a, b,,a,c," give "a,b,c".
 */
std::string BezOpakovaniVSeznamu(char32_t separator, std::string_view text);
/// Every ',' replaced by '.'.
std::string CarkaNaTecku(std::string_view text);

} // namespace forest
