#pragma once

#include <string>
#include <string_view>

/**
 * The built-in table of the 82 tree codes with their groups. The position of a code in the table orders
 * the thinning adjustments of secondary trees; two-letter codes are held with a trailing blank, as normalised
 * codes are.
 */
namespace forest_sources {

constexpr int kTreeCodeCount = 82;
/// The position answered for a code that is not in the table.
constexpr int kUnknownTreePosition = kTreeCodeCount + 1;
/// The group answered for a code that is not in the table.
constexpr int kUnknownTreeGroup = 14;

/**
 * Normalises a tree code in place: blanks dropped, a to z upper-cased (other characters kept), at most three
 * characters, a two-character code followed by a blank. A code left shorter than three characters shows
 * "Chybné zadání dřeviny" through the notifier and is kept as it came out.
 */
void NormalizujZkratkuDreviny(std::string& code);

/// The position 1 to 82 of the normalised code in the table; 83 when it is not there.
int PoradiDreviny(std::string_view code);

/// The tree group 0 to 13 of the normalised code; 14 when it is not in the table.
int SkupinaDreviny(std::string_view code);

} // namespace forest_sources
