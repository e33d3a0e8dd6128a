#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/**
 * Small text routines the whole system uses: trimming, name=value splitting, reading a token up to a delimiter
 * (optionally skipping one quoted block), names with a number at their end.
 *
 * Texts are UTF-8. Separators and delimiters are ASCII characters, which never occur inside the bytes of another
 * character, so the routines work byte by byte; positions are 1-based byte positions. "Trimmed" always means:
 * blanks and NUL characters removed at both ends, tabs kept. Nothing here raises for odd input.
 */
namespace kernel {

/// A switch for the database layers (transliterate text fields from a table's character set); kept here with
/// the Kernel's other global setting, `RootDirectory`.
extern bool DBTransLiterate;

/** A set of delimiter characters from the printable range 32-126; other characters never belong to it. */
class DelimiterSet
{
public:
    constexpr DelimiterSet() = default;
    constexpr DelimiterSet(std::string_view characters)
    {
        for (char c : characters)
            Add(c);
    }

    constexpr void Add(char c)
    {
        if (c >= 32 && c <= 126)
            m_bits[(c - 32) / 64] |= std::uint64_t(1) << ((c - 32) % 64);
    }

    constexpr bool Contains(char c) const
    {
        return c >= 32 && c <= 126 && (m_bits[(c - 32) / 64] & (std::uint64_t(1) << ((c - 32) % 64))) != 0;
    }

private:
    std::uint64_t m_bits[2] = {0, 0};
};

/// The trimmed text.
std::string BezVnejsichMezer(std::string_view text);

/// The text without any blank or NUL.
std::string RemoveAllSpaces(std::string_view text);

/// The text padded with blanks to `n` characters, or cut to its first `n` characters (never inside a letter).
std::string StrToStrSp(std::string_view text, int n);

/// The text between a leading and a trailing apostrophe ("'abc'" gives "abc"); otherwise the text unchanged.
std::string TakeFromApos(std::string_view text);

/// Replaces the first `oldChar` (every one when `all`) by `newChar`; true when something was replaced. Nothing
/// happens for an empty text or a NUL `oldChar`.
bool ChangeCharInString(std::string& text, char32_t oldChar, char32_t newChar, bool all);

/// The first character of the text that is `a` or `b` becomes the other one.
void SwapChars(std::string& text, char32_t a, char32_t b);

/// Puts "T" before a non-empty class name that does not begin with "T" or "t", and answers it.
std::string CheckClassName(std::string& text);

/// A text held on the heap only when it is not empty (names of many small elements).
std::string GetPString(const std::unique_ptr<std::string>& holder);
void SetPString(std::unique_ptr<std::string>& holder, std::string_view text);

/// "Dil12" gives "Dil": the text before its trailing digits, when it has some and is not digits only; else "".
std::string GetNameWithoutNumber(std::string_view text);

/// "Dil12" gives 12: the trailing digits under the same condition; else 0 (also when they exceed 32 bits).
int GetNameEndNumber(std::string_view text);

/// Splits at the first "=": name and value trimmed; without "=" the trimmed text is the name and the value is
/// empty. True when "=" was found. The WS form trims nothing.
bool StringAsParameter(std::string_view text, std::string& name, std::string& value);
bool StringAsParameterWS(std::string_view text, std::string& name, std::string& value);

/// Splits at the first `separator` (ASCII): both parts trimmed, the rest empty when the separator ends the text;
/// without it the trimmed text is `first`. True when the separator was found. The WS form trims nothing.
bool StringAsTwoParams(std::string_view text, char separator, std::string& first, std::string& rest);
bool StringAsTwoParamsWS(std::string_view text, char separator, std::string& first, std::string& rest);

/// Splits at the first "=" outside a block: `name` is the token `ReadToDelimiterWithoutWSIgnoreBlock` reads up to
/// "=", `value` the trimmed rest behind it. True when "=" was found.
bool StringAsParameterIgnoreBlock(std::string_view text, std::string& name, std::string& value,
                                  const DelimiterSet& blocks);

/**
 * Reads from the 1-based position `start` up to the first character of `delimiters`. `token` is the text read,
 * `found` the delimiter that ended it (NUL at the end of the text), `pos` the position behind the delimiter
 * (two behind the end when none was found), ready to be the next `start`.
 */
void ReadToDelimiter(std::string_view text, const DelimiterSet& delimiters, std::size_t start, std::string& token,
                     std::size_t& pos, char& found);

/// The same with the token trimmed.
void ReadToDelimiterWithoutWS(std::string_view text, const DelimiterSet& delimiters, std::size_t start,
                              std::string& token, std::size_t& pos, char& found);

/**
 * The same as `ReadToDelimiterWithoutWS`, but the first character of `blocks` met opens a block that runs to the
 * next occurrence of the same character, and delimiters inside it do not count: "x'a=b'=c" read to "=" with the
 * block "'" gives "x'a=b'". Only one block a token is skipped; an unclosed block runs to the end of the text.
 */
void ReadToDelimiterWithoutWSIgnoreBlock(std::string_view text, const DelimiterSet& delimiters,
                                         const DelimiterSet& blocks, std::string& token, std::size_t& pos, char& found,
                                         std::size_t start);

/**
 * The items of a comma text, as lists take them from one line: items are separated by commas or blanks (control
 * characters count as blanks), blanks around them are dropped, and a double quote groups an item that holds
 * commas or blanks, two double quotes inside standing for one. Two commas in a row give an empty item; a comma at
 * the end gives none.
 */
std::vector<std::string> SplitCommaText(std::string_view text);

} // namespace kernel
