/*
 * Converts Czech and Slovak letters through parallel rows in which a position stands for one
 * letter. The two byte rows are turned into 256-entry tables at compile time, and DecodeByRow
 * reads either of them; BezDiakritiky instead searches the letter row for each decoded character.
 */
#include "forest/codelists/ForestCodePage.h"

#include "platform/TextCodec.h"

#include <array>
#include <cstddef>

namespace forest {

namespace {

constexpr std::size_t kLetterCount = 38;

// Both rows and the byte rows below must keep the same order, as only the position links them; the
// extra element holds the terminator.
constexpr char32_t kLetters[kLetterCount + 1] = U"ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěľňöřšťůž";
constexpr char kPlainLetters[kLetterCount + 1] = "AEILORUYaeiloruyCDELNORSTUZcdelnorstuz";

using ByteRow = std::array<unsigned char, kLetterCount>;

constexpr ByteRow kRow852 = {0xB5, 0x90, 0xD6, 0x91, 0xE0, 0xE8, 0xE9, 0xED, 0xA0, 0x82, 0xA1, 0x92, 0xA2,
                             0xEA, 0xA3, 0xEC, 0xAC, 0xD2, 0xB7, 0x95, 0xD5, 0xE2, 0xFC, 0xE6, 0x9B, 0xDE,
                             0xA6, 0x9F, 0xD4, 0xD8, 0x96, 0xE5, 0x93, 0xFD, 0xE7, 0x9C, 0x85, 0xA7};

constexpr ByteRow kRowDbf = {0xC5, 0xC9, 0xEF, 0xC5, 0xD3, 0xC0, 0xF9, 0xA5, 0xE1, 0xE9, 0xED, 0xE5, 0xF3,
                             0xE0, 0xFA, 0xFF, 0xC7, 0xE0, 0xEB, 0xBC, 0xD1, 0xD6, 0xD8, 0xA2, 0xE5, 0xAA,
                             0xC6, 0xE7, 0xE2, 0xEA, 0xBE, 0xF1, 0xF6, 0x80, 0xBF, 0x9D, 0xFB, 0xE6};

/// Byte → letter, the first position of a byte that stands twice winning; 0 for bytes outside the row.
using ByteTable = std::array<char32_t, 256>;

constexpr ByteTable TableOf(const ByteRow& row)
{
    ByteTable table{};
    // Runs from the last position down so that the first one is written last and wins: 0xC5 in
    // kRowDbf gets Ĺ at index 3, then Á at index 0.
    for (std::size_t i = kLetterCount; i-- > 0;)
        table[row[i]] = kLetters[i];
    return table;
}

constexpr ByteTable kTable852 = TableOf(kRow852);
constexpr ByteTable kTableDbf = TableOf(kRowDbf);

std::string DecodeByRow(std::string_view bytes, const ByteTable& table)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t letter = table[byte];
        // ASCII takes the Windows-1250 path too, since neither row holds a byte below 0x80.
        platform::AppendUtf8(text, letter ? letter : platform::DecodeByte(byte, platform::CodePage::Windows1250));
    }
    return text;
}

} // namespace

std::string BezDiakritiky(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t start = i;
        // Moves i past the character; the loop has no other step, and start to i is the span
        // copied when no letter matches.
        const char32_t c = platform::DecodeUtf8(text, i);
        std::size_t at = 0;
        // Ž stops at index 26, where the plain row has Z; ô is not in the row, so it ends at
        // kLetterCount and stays.
        while (at < kLetterCount && kLetters[at] != c)
            ++at;
        if (at < kLetterCount)
            plain += kPlainLetters[at];
        else
            plain.append(text.substr(start, i - start)); // also keeps bytes that are not UTF-8 as they were
    }
    return plain;
}

std::string Z852Na1250(std::string_view bytes)
{
    return DecodeByRow(bytes, kTable852);
}

std::string ZDbfNa1250(std::string_view bytes)
{
    return DecodeByRow(bytes, kTableDbf);
}

} // namespace forest
