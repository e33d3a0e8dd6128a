#pragma once

#include <string_view>

namespace platform::db {

/**
 * The order of texts in keys and indexes. Tables whose sort order is "ascii" compare the stored bytes; the others
 * (the international and national orders the old tables use) compare Windows-1250 texts as a dictionary does:
 * letter case and accents count only when the texts are otherwise equal, and Č, Ř, Š, Ž follow C, R, S, Z as
 * letters of their own. Texts end at their first NUL byte (stored fields are NUL-padded).
 */
enum class Collation
{
    Binary,
    Dictionary
};

/// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareText(std::string_view a, std::string_view b, Collation collation);

} // namespace platform::db
