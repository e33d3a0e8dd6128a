/*
 * Compares two texts either byte by byte or as a dictionary does. The dictionary order gives each
 * Windows-1250 byte three weights, kept in a table built once, and makes up to three passes over
 * the texts: letters first, then accents, then case. A later pass runs only when the earlier ones
 * found no difference.
 */
#include "platform/db/Collation.h"

#include "platform/TextCodec.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace platform::db {

namespace {

struct Weight
{
    std::uint16_t primary = 0;
    std::uint8_t secondary = 0;
    std::uint8_t tertiary = 0;
};

struct Accented
{
    char base;
    bool ownLetter;
    const char* upper;
    const char* lower;
};

// Accented Windows-1250 letters by their base letter; letters with a caron that Czech sorts as letters of their
// own are separate rows.
constexpr Accented kAccented[] = {
    {'A', false, "ÁÂĂÄĄ", "áâăäą"}, {'C', false, "ĆÇ", "ćç"}, {'C', true, "Č", "č"},        {'D', false, "ĎĐ", "ďđ"},
    {'E', false, "ÉĘËĚ", "éęëě"},   {'I', false, "ÍÎ", "íî"}, {'L', false, "ĹĽŁ", "ĺľł"},   {'N', false, "ŃŇ", "ńň"},
    {'O', false, "ÓÔŐÖ", "óôőö"},   {'R', false, "Ŕ", "ŕ"},   {'R', true, "Ř", "ř"},        {'S', false, "ŚŞ", "śş"},
    {'S', true, "Š", "š"},          {'T', false, "ŤŢ", "ťţ"}, {'U', false, "ÚŮŰÜ", "úůűü"}, {'Y', false, "Ý", "ý"},
    {'Z', false, "ŹŻ", "źż"},       {'Z', true, "Ž", "ž"},
};

// Steps of three leave room for a letter of its own behind its base: C is 306, Č 307 and D 309.
std::uint16_t LetterPrimary(char upperBase, bool ownLetter)
{
    return static_cast<std::uint16_t>(300 + 3 * (upperBase - 'A') + (ownLetter ? 1 : 0));
}

std::array<Weight, 256> BuildWeights()
{
    std::array<Weight, 256> weights{};
    // Bytes that are no letter or digit keep their own order: ASCII signs stay below the digits
    // (200 to 209) and the letters (from 300), the upper half lands above both.
    for (int b = 0; b < 256; ++b)
        weights[b].primary = static_cast<std::uint16_t>(b < 0x80 ? b : 1000 + b);
    for (int d = 0; d < 10; ++d)
        weights['0' + d].primary = static_cast<std::uint16_t>(200 + d);
    for (char c = 'A'; c <= 'Z'; ++c)
    {
        weights[static_cast<unsigned char>(c)] = {LetterPrimary(c, false), 0, 1};
        weights[static_cast<unsigned char>(c - 'A' + 'a')] = {LetterPrimary(c, false), 0, 0};
    }
    for (const Accented& row : kAccented)
    {
        const std::string upper = platform::FromUtf8(row.upper, platform::CodePage::Windows1250);
        const std::string lower = platform::FromUtf8(row.lower, platform::CodePage::Windows1250);
        for (std::size_t i = 0; i < upper.size(); ++i)
        {
            // The place in the row is the accent's rank, so Á and á share rank 1 and differ by
            // case alone. A letter of its own needs no rank, as its primary weight already sets it
            // apart.
            const auto secondary = static_cast<std::uint8_t>(row.ownLetter ? 0 : i + 1);
            weights[static_cast<unsigned char>(upper[i])] = {LetterPrimary(row.base, row.ownLetter), secondary, 1};
            if (i < lower.size())
                weights[static_cast<unsigned char>(lower[i])] = {LetterPrimary(row.base, row.ownLetter), secondary, 0};
        }
    }
    return weights;
}

const std::array<Weight, 256>& Weights()
{
    // Built on the first call; C++ makes other threads wait until it is finished.
    static const std::array<Weight, 256> weights = BuildWeights();
    return weights;
}

std::string_view UntilNul(std::string_view text)
{
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

} // namespace

int CompareText(std::string_view rawA, std::string_view rawB, Collation collation)
{
    const std::string_view a = UntilNul(rawA);
    const std::string_view b = UntilNul(rawB);
    if (collation == Collation::Binary)
    {
        // The bytes compare as unsigned, so accented letters come after ASCII.
        const int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const auto& weights = Weights();
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto pa = weights[static_cast<unsigned char>(a[i])].primary;
        const auto pb = weights[static_cast<unsigned char>(b[i])].primary;
        if (pa != pb)
            return pa < pb ? -1 : 1;
    }
    // Length decides before accents and case do: "rad" sorts before "řada" by its letter, "sal"
    // before "sála" by its length. Past this point both texts have n bytes.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto sa = weights[static_cast<unsigned char>(a[i])].secondary;
        const auto sb = weights[static_cast<unsigned char>(b[i])].secondary;
        if (sa != sb)
            return sa < sb ? -1 : 1;
    }
    // Lower case has the smaller weight, so "praha" comes before "Praha".
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto ta = weights[static_cast<unsigned char>(a[i])].tertiary;
        const auto tb = weights[static_cast<unsigned char>(b[i])].tertiary;
        if (ta != tb)
            return ta < tb ? -1 : 1;
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace platform::db
