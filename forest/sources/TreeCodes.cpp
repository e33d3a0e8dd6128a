/*
 * Looks up tree codes in a fixed table. A code from a caller is first brought to the table's own
 * form, in which a two-character code is padded with a blank, and then compared row by row; the
 * two lookups answer the row's position or its group. A code that matches no row ends the search
 * at the table's size, which each of them turns into its own out-of-table answer.
 */
#include "forest/sources/TreeCodes.h"

#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <array>

namespace forest_sources {

namespace {

// ThinningPercentage.cpp picks its adjustment by ranges of row positions, so a row added or moved
// shifts what those ranges cover. BKS, the 17th row, falls between the ranges 1 to 16 and 18 to 21
// and is left unadjusted.
struct TreeRow
{
    std::string_view code;
    int group;
};

// In position order; the position of a row is its index plus one.
constexpr std::array<TreeRow, kTreeCodeCount> kTreeCodes = {{
    {"SM ", 0},  {"SMP", 0},  {"SMC", 0}, {"SMS", 0},  {"SMO", 0},  {"SME", 0},  {"SMX", 0}, {"JD ", 3},  {"JDO", 3},
    {"JDJ", 3},  {"JDK", 3},  {"JDV", 3}, {"JDX", 3},  {"DG ", 12}, {"BO ", 1},  {"BOC", 1}, {"BKS", 1},  {"VJ ", 1},
    {"LMB", 1},  {"BOP", 1},  {"BOX", 1}, {"KOS", 13}, {"BL ", 1},  {"MD ", 2},  {"MDX", 2}, {"TS ", 13}, {"JAL", 13},
    {"JX ", 13}, {"DB ", 4},  {"DBS", 4}, {"DBZ", 4},  {"DBC", 4},  {"DBP", 4},  {"DBB", 4}, {"DBX", 4},  {"CER", 4},
    {"BK ", 5},  {"HB ", 10}, {"JV ", 5}, {"KL ", 5},  {"BB ", 5},  {"JVJ", 5},  {"JVX", 5}, {"JS ", 6},  {"JSA", 6},
    {"JSU", 6},  {"JL ", 4},  {"JLH", 4}, {"JLV", 4},  {"AK ", 11}, {"BR ", 7},  {"BRP", 7}, {"JR ", 7},  {"BRK", 7},
    {"MK ", 7},  {"OR ", 4},  {"ORC", 4}, {"PL ", 4},  {"TR ", 5},  {"STR", 5},  {"HR ", 5}, {"JB ", 5},  {"LTX", 5},
    {"LP ", 5},  {"LPV", 5},  {"LPS", 5}, {"OL ", 8},  {"OLS", 8},  {"OLZ", 8},  {"OS ", 9}, {"TP ", 9},  {"TPC", 9},
    {"TPX", 9},  {"TPS", 9},  {"JIV", 9}, {"VR ", 9},  {"KS ", 5},  {"KJ ", 13}, {"PJ ", 9}, {"LMX", 9},  {"KR ", 13},
    {"SOU", 0},
}};

/// The length of the UTF-8 character that starts with `lead` (1 for stray continuation bytes).
std::size_t CharacterLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

/// The index of the normalised code in the table, or the table's size.
std::size_t FindTree(std::string_view code)
{
    // The view cannot be changed in place, so a copy is normalised; a code that comes out too
    // short shows the user message on each lookup.
    std::string normalised(code);
    NormalizujZkratkuDreviny(normalised);
    std::size_t index = 0;
    while (index < kTreeCodes.size() && kTreeCodes[index].code != normalised)
        ++index;
    return index;
}

} // namespace

void NormalizujZkratkuDreviny(std::string& code)
{
    std::string result;
    int characters = 0;
    for (std::size_t i = 0; i < code.size() && characters < 3;)
    {
        // A multi-byte character cut off at the end of the text is clamped to the bytes that
        // remain, so the index never passes the end.
        const std::size_t length = std::min(CharacterLength(static_cast<unsigned char>(code[i])), code.size() - i);
        if (code[i] != ' ')
        {
            std::string character = code.substr(i, length);
            if (length == 1 && character[0] >= 'a' && character[0] <= 'z')
                character[0] = static_cast<char>(character[0] - 'a' + 'A');
            result += character;
            ++characters;
        }
        i += length;
    }
    // An input of "bo" becomes "BO " and matches its row, while "b" becomes "B", shows the message
    // and matches none.
    if (characters == 2)
        result += ' ';
    else if (characters < 2)
        platform::Notify().ShowInformation("Chybné zadání dřeviny");
    code = result;
}

int PoradiDreviny(std::string_view code)
{
    return static_cast<int>(FindTree(code)) + 1;
}

int SkupinaDreviny(std::string_view code)
{
    const std::size_t index = FindTree(code);
    return index < kTreeCodes.size() ? kTreeCodes[index].group : kUnknownTreeGroup;
}

} // namespace forest_sources
