#include "kernel/CzechCollation.h"

#include "platform/TextCodec.h"

#include <array>
#include <cstdint>

namespace kernel {

namespace {

constexpr char32_t kTableEnd = 0x180;       // ASCII, Latin-1 and Latin Extended-A
constexpr char32_t kRawByteBase = 0x110000; // bytes that are not UTF-8, kept apart from every character
constexpr std::uint32_t kAfterLetters = 0x10000;

// The base letter of U+00C0..U+017F ('.' for none): the letter the character's canonical decomposition starts
// with, and by hand the letters with a stroke (đ ħ ł ŀ ø ŧ) and the dotless ı.
constexpr std::string_view kBases = "aaaaaa.ceeeeiiii.nooooo.ouuuuy.."  // C0
                                    "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y"  // E0
                                    "aaaaaaccccccccddddeeeeeeeeeegggg"  // 100
                                    "gggghhhhiiiiiiiiii..jjkk.lllllll"  // 120
                                    "lllnnnnnn...oooooo..rrrrrrssssss"  // 140
                                    "ssttttttuuuuuuuuuuuuwwyyyzzzzzz."; // 160

// The Czech alphabet; "ch" stands for the one letter after h.
constexpr std::array<char32_t, 31> kAlphabet = {U'a', U'b', U'c', U'č', U'd', U'e', U'f', U'g', U'h', 0,    U'i',
                                                U'j', U'k', U'l', U'm', U'n', U'o', U'p', U'q', U'r', U'ř', U's',
                                                U'š', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'ž'};
constexpr std::uint32_t kLetterWeight = 0x100; // above every symbol of Latin-1
constexpr std::uint32_t kChWeight = kLetterWeight + 9;

constexpr std::uint32_t AlphabetWeight(char32_t letter)
{
    for (std::size_t k = 0; k < kAlphabet.size(); ++k)
        if (kAlphabet[k] == letter)
            return kLetterWeight + static_cast<std::uint32_t>(k);
    return 0;
}

/** One row of the table: both cases, the base letter and the two sort weights of the lower-case letter. */
struct CharInfo
{
    char16_t lower = 0;
    char16_t upper = 0;
    char base = 0;
    std::uint32_t primary = 0;
    std::uint32_t secondary = 0;
};

constexpr char32_t RuleLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c == 0x178)
        return 0xFF;
    // Latin Extended-A pairs upper/lower as even/odd, except two runs where the upper letter is odd.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? c + 1 : c;
    if (c >= 0x100 && c <= 0x177 && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149)
        return (c % 2 == 0) ? c + 1 : c;
    return c;
}

constexpr char32_t RuleUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 0) ? c - 1 : c;
    if (c >= 0x100 && c <= 0x177 && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149)
        return (c % 2 == 1) ? c - 1 : c;
    return c;
}

constexpr bool IsLetterRow(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

constexpr std::array<CharInfo, kTableEnd> BuildTable()
{
    std::array<CharInfo, kTableEnd> table{};
    for (char32_t c = 0; c < kTableEnd; ++c)
    {
        CharInfo& info = table[c];
        const char32_t lower = RuleLower(c);
        info.lower = static_cast<char16_t>(lower);
        info.upper = static_cast<char16_t>(RuleUpper(c));
        info.base = c >= 0xC0 && kBases[c - 0xC0] != '.' ? kBases[c - 0xC0] : 0;
        const char32_t lowerBase = lower >= 0xC0 && kBases[lower - 0xC0] != '.' ? kBases[lower - 0xC0] : 0;
        if (!IsLetterRow(c))
            info.primary = c; // blanks, digits, punctuation and symbols: by code, before the letters
        else if (AlphabetWeight(lower) != 0)
            info.primary = AlphabetWeight(lower); // a-z and č ř š ž
        else if (lowerBase != 0)
        {
            info.primary = AlphabetWeight(lowerBase);
            info.secondary = lower; // unaccented (0) first, then the accents by code: á < ä, é < ě, ú < ů
        }
        else
            info.primary = kAfterLetters + lower; // æ, ð, ß, þ, ŋ, œ ...
    }
    return table;
}

constexpr std::array<CharInfo, kTableEnd> kTable = BuildTable();

// The character at `i`, with a byte that is not UTF-8 given a value of its own above every character.
char32_t Next(std::string_view s, std::size_t& i)
{
    const std::size_t at = i;
    const char32_t c = platform::DecodeUtf8(s, i);
    if (c == platform::kReplacementCharacter && i == at + 1)
        return kRawByteBase + static_cast<unsigned char>(s[at]);
    return c;
}

char32_t Fold(char32_t c)
{
    return c < kTableEnd ? kTable[c].lower : c;
}

/** One unit of the sort order: a letter (the two characters of "ch" make one) or another character. */
struct Element
{
    std::uint32_t primary;
    std::uint32_t secondary;
};

Element NextElement(std::string_view s, std::size_t& i)
{
    const char32_t c = Next(s, i);
    if (c >= kTableEnd)
        return {kAfterLetters + c, 0};
    const CharInfo& info = kTable[c];
    if (info.lower == U'c' && i < s.size() && (s[i] == 'h' || s[i] == 'H'))
    {
        ++i;
        return {kChWeight, 0};
    }
    return {info.primary, info.secondary};
}

template <typename Map> std::string MapCase(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t at = i;
        const char32_t c = Next(text, i);
        if (c >= kRawByteBase)
            out += text[at];
        else if (c < 0x80)
            out += static_cast<char>(map(c));
        else
            platform::AppendUtf8(out, map(c));
    }
    return out;
}

} // namespace

char32_t UpperChar(char32_t c)
{
    return c < kTableEnd ? kTable[c].upper : c;
}

char32_t LowerChar(char32_t c)
{
    return Fold(c);
}

char32_t BaseLetter(char32_t c)
{
    if (c >= kTableEnd || kTable[c].base == 0)
        return 0;
    const char32_t base = static_cast<unsigned char>(kTable[c].base);
    // İ has no lower-case partner in the table but is a capital all the same.
    const bool capital = kTable[c].lower != c || c == 0x130;
    return capital ? base - 32 : base;
}

std::string UpperCase(std::string_view text)
{
    return MapCase(text, UpperChar);
}

std::string LowerCase(std::string_view text)
{
    return MapCase(text, LowerChar);
}

bool SameText(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size())
    {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[j]);
        if (x < 0x80 && y < 0x80)
        {
            if (x != y && kTable[x].lower != kTable[y].lower)
                return false;
            ++i;
            ++j;
            continue;
        }
        if (Fold(Next(a, i)) != Fold(Next(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

int CompareText(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    int accents = 0;
    while (i < a.size() && j < b.size())
    {
        const Element x = NextElement(a, i);
        const Element y = NextElement(b, j);
        if (x.primary != y.primary)
            return x.primary < y.primary ? -1 : 1;
        if (accents == 0 && x.secondary != y.secondary)
            accents = x.secondary < y.secondary ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return accents;
}

std::size_t TextHash::operator()(std::string_view text) const
{
    // FNV-1a over the folded characters; ASCII takes one step a byte, so names hash without decoding.
    std::uint64_t hash = 14695981039346656037ull;
    constexpr std::uint64_t prime = 1099511628211ull;
    for (std::size_t i = 0; i < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80)
        {
            hash = (hash ^ kTable[byte].lower) * prime;
            ++i;
            continue;
        }
        char32_t c = Fold(Next(text, i));
        for (int k = 0; k < 4; ++k, c >>= 8)
            hash = (hash ^ (c & 0xFF)) * prime;
    }
    return static_cast<std::size_t>(hash);
}

} // namespace kernel
