#pragma once

#include "platform/TextCodec.h"

#include <array>
#include <string>
#include <string_view>

/**
 * Czech and Slovak text in the code pages of exchange files, fonts and older data.
 *
 * The program's own texts are UTF-8 (the Windows-1250 texts of old): `WinTo852` and its kin encode a UTF-8 text
 * into the bytes of a code page, `cp852ToWin` and `_8859_2ToWin` decode such bytes into UTF-8. The 38 letters
 * of `kCodePageLetters` go by that table; every other character goes by the code page's standard table where
 * it has the character, and becomes "?" where it has not (the plain-ASCII "IBM" form drops the diacritics of
 * every Latin letter). The table keeps three codes that differ from the published code pages, because texts
 * and fonts made by this system use them: Ö is E2 in code page 852 (standard: 99; E2 is Ô there) and A7 in
 * Kamenický (standard: 99; A7 is Ô), and Ĺ is the plain "L" in Kamenický. Decoding reads E2 (852) and A7
 * (Kamenický) back as Ö; the standard 99 reads as Ö too.
 *
 * The detectors (`cp_Is...`, `cp_GetCodePage`) look at raw bytes whose code page is unknown, never at UTF-8.
 */
namespace kernel {

/** One of the 38 Czech and Slovak letters and its code in each code page. */
struct CodePageLetter
{
    char32_t letter;
    unsigned char win;   // Windows-1250
    unsigned char iso;   // ISO 8859-2
    unsigned char cp852; // code page 852
    unsigned char kam;   // Kamenický
    char ibm;            // the letter without its diacritic
};

inline constexpr std::array<CodePageLetter, 38> kCodePageLetters = {{
    {U'Á', 0xC1, 0xC1, 0xB5, 0x8F, 'A'}, {U'É', 0xC9, 0xC9, 0x90, 0x90, 'E'}, {U'Í', 0xCD, 0xCD, 0xD6, 0x8B, 'I'},
    {U'Ĺ', 0xC5, 0xC5, 0x91, 0x4C, 'L'}, {U'Ó', 0xD3, 0xD3, 0xE0, 0x95, 'O'}, {U'Ŕ', 0xC0, 0xC0, 0xE8, 0xAB, 'R'},
    {U'Ú', 0xDA, 0xDA, 0xE9, 0x97, 'U'}, {U'Ý', 0xDD, 0xDD, 0xED, 0x9D, 'Y'}, {U'á', 0xE1, 0xE1, 0xA0, 0xA0, 'a'},
    {U'é', 0xE9, 0xE9, 0x82, 0x82, 'e'}, {U'í', 0xED, 0xED, 0xA1, 0xA1, 'i'}, {U'ĺ', 0xE5, 0xE5, 0x92, 0x8D, 'l'},
    {U'ó', 0xF3, 0xF3, 0xA2, 0xA2, 'o'}, {U'ŕ', 0xE0, 0xE0, 0xEA, 0xAA, 'r'}, {U'ú', 0xFA, 0xFA, 0xA3, 0xA3, 'u'},
    {U'ý', 0xFD, 0xFD, 0xEC, 0x98, 'y'}, {U'Č', 0xC8, 0xC8, 0xAC, 0x80, 'C'}, {U'Ď', 0xCF, 0xCF, 0xD2, 0x85, 'D'},
    {U'Ě', 0xCC, 0xCC, 0xB7, 0x89, 'E'}, {U'Ľ', 0xBC, 0xA5, 0x95, 0x9C, 'L'}, {U'Ň', 0xD2, 0xD2, 0xD5, 0xA5, 'N'},
    {U'Ö', 0xD6, 0xD6, 0xE2, 0xA7, 'O'}, {U'Ř', 0xD8, 0xD8, 0xFC, 0x9E, 'R'}, {U'Š', 0x8A, 0xA9, 0xE6, 0x9B, 'S'},
    {U'Ť', 0x8D, 0xAB, 0x9B, 0x86, 'T'}, {U'Ů', 0xD9, 0xD9, 0xDE, 0xA6, 'U'}, {U'Ž', 0x8E, 0xAE, 0xA6, 0x92, 'Z'},
    {U'č', 0xE8, 0xE8, 0x9F, 0x87, 'c'}, {U'ď', 0xEF, 0xEF, 0xD4, 0x83, 'd'}, {U'ě', 0xEC, 0xEC, 0xD8, 0x88, 'e'},
    {U'ň', 0xF2, 0xF2, 0xE5, 0xA4, 'n'}, {U'ö', 0xF6, 0xF6, 0x94, 0x94, 'o'}, {U'ř', 0xF8, 0xF8, 0xFD, 0xA9, 'r'},
    {U'š', 0x9A, 0xB9, 0xE7, 0xA8, 's'}, {U'ť', 0x9D, 0xBB, 0x9C, 0x9F, 't'}, {U'ů', 0xF9, 0xF9, 0x85, 0x96, 'u'},
    {U'ž', 0x9E, 0xBE, 0xA7, 0x91, 'z'}, {U'ľ', 0xBE, 0xB5, 0x96, 0x8C, 'l'},
}};

/// Converts a text between two encodings (either may be `platform::CodePage::Utf8`) by the rules above.
std::string ConvertCodePage(std::string_view text, platform::CodePage from, platform::CodePage to);

/// UTF-8 text to ISO 8859-2 bytes, and back.
std::string WinTo_8859_2(std::string_view text);
std::string _8859_2ToWin(std::string_view bytes);

/// UTF-8 text to code page 852 bytes, and back.
std::string WinTo852(std::string_view text);
std::string cp852ToWin(std::string_view bytes);

/// UTF-8 text to Kamenický bytes.
std::string WinToKAM(std::string_view text);

/// UTF-8 text to plain ASCII without diacritics ("Příliš" gives "Prilis").
std::string WinToIBM(std::string_view text);

/// No byte above 128 (128 itself is allowed).
bool cp_IsIBM(std::string_view bytes);

/// Every byte from 129 up is one of the 38 letters in Windows-1250, 852 or Kamenický; true for the empty text.
bool cp_IsWin(std::string_view bytes);
bool cp_Is852(std::string_view bytes);
bool cp_IsKam(std::string_view bytes);

/// Guesses the code page of raw bytes from the bytes from 129 up, taken in order until the letters decide:
/// 1250 Windows-1250, 852 code page 852, 1 Kamenický; 2 when there is no such byte, 3 when the letters do not
/// decide.
int cp_GetCodePage(std::string_view bytes);

} // namespace kernel
