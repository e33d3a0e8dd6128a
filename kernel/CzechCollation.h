#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kernel {

/**
 * Letter case and ordering of texts, from one explicit table instead of the process locale, so that the
 * program sorts and matches the same on every machine.
 *
 * Case: the letters of ASCII, Latin-1 and Latin Extended-A (every letter of the old Central European code
 * pages) have their upper and lower case; other characters, and the few letters without a one-to-one partner
 * there (ß, ı, İ, ĸ, ŉ, ſ, µ), stay as they are.
 *
 * Order (Czech, as a Czech user expects it from a list): blanks, punctuation and digits come first, by code;
 * then the letters in the Czech alphabet order
 * a b c č d e f g h ch i j k l m n o p q r ř s š t u v w x y z ž, where "ch" is one letter after h and č, ř, š, ž
 * are letters of their own; other accented letters (á, ď, é, ě, í, ĺ, ľ, ň, ó, ô, ö, ŕ, ť, ú, ů, ü, ý, ä, and
 * the other Latin letters with diacritics) sort as their base letter, and only when two texts agree letter by
 * letter does the first accent difference decide (unaccented first). Other characters come last, by code point.
 * Case never counts. Bytes that are not UTF-8 compare by their value, each distinct from every character.
 *
 * `SameText(a, b)` is exactly `CompareText(a, b) == 0` and `LowerCase(a) == LowerCase(b)`.
 */

/// The upper or lower case of one character.
char32_t UpperChar(char32_t c);
char32_t LowerChar(char32_t c);

/// The ASCII letter a Latin letter with diacritics is built on, in the letter's case ('Ř' gives 'R', 'ł' gives
/// 'l'); 0 for any other character, ASCII letters included.
char32_t BaseLetter(char32_t c);

/// The text with every letter in upper (lower) case. Bytes that are not UTF-8 are kept.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

/// Equality without regard to case. Cheap on ASCII texts, which is what property and class names are.
bool SameText(std::string_view a, std::string_view b);

/// Negative, zero or positive as `a` sorts before, with or after `b` in the order above, without regard to case.
int CompareText(std::string_view a, std::string_view b);

/** Ordering for sorted containers keyed by text without regard to case (`std::map<std::string, T, TextLess>`). */
struct TextLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

/** Hash and equality for unordered containers keyed by text without regard to case. */
struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};

struct TextEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

} // namespace kernel
