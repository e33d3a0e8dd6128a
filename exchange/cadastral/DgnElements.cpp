/*
 * Decodes the binary layer of a design file. The walker cuts the file into element views by their
 * stated length, and an element then reads its fields through one bounds check. The views do not
 * own their bytes, so the file's buffer must outlive them. The free functions convert VAX reals
 * both ways and unpack Radix-50 names.
 */
#include "exchange/cadastral/DgnElements.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace cadastral {

void DgnElement::Need(std::size_t at, std::size_t count) const
{
    // Compares by subtraction, because `at + count` could wrap around for a huge offset and pass.
    if (at > m_bytes.size() || count > m_bytes.size() - at)
        throw DgnElementError("field at byte " + std::to_string(at) + " beyond the element's " +
                              std::to_string(m_bytes.size()) + " bytes");
}

std::uint8_t DgnElement::Byte(std::size_t at) const
{
    Need(at, 1);
    return static_cast<std::uint8_t>(m_bytes[at]);
}

std::uint16_t DgnElement::Word(std::size_t at) const
{
    Need(at, 2);
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_bytes[at]) |
                                      static_cast<std::uint8_t>(m_bytes[at + 1]) << 8);
}

std::int32_t DgnElement::Int32(std::size_t at) const
{
    // Words 0x0001 and 0x0002 in file order give 0x00010002, that is 65538.
    const std::uint32_t high = Word(at);
    const std::uint32_t low = Word(at + 2);
    return static_cast<std::int32_t>(high << 16 | low);
}

double DgnElement::Double(std::size_t at) const
{
    Need(at, 8);
    return VaxToIeee(reinterpret_cast<const unsigned char*>(m_bytes.data() + at));
}

std::string_view DgnElement::Bytes(std::size_t at, std::size_t count) const
{
    Need(at, count);
    return m_bytes.substr(at, count);
}

double DgnElement::Range(int index) const
{
    // The six values start at byte 4, right after the first word and words-to-follow. A stored
    // 2147483748 reads as 100, while a stored 0 stays 0 instead of becoming −2^31.
    const auto raw = static_cast<std::uint32_t>(Int32(4 + 4 * static_cast<std::size_t>(index)));
    return raw == 0 ? 0.0 : static_cast<double>(raw) - 2147483648.0;
}

bool DgnElementWalker::Next(DgnElement& element)
{
    // Tested before the header size, since the marker may be the last two bytes of the file.
    if (m_position + 2 <= m_file.size() && static_cast<std::uint8_t>(m_file[m_position]) == 0xFF &&
        static_cast<std::uint8_t>(m_file[m_position + 1]) == 0xFF)
        return false;
    if (m_position + kDgnHeaderSize > m_file.size())
        return false;
    const std::size_t wordsToFollow = static_cast<std::uint8_t>(m_file[m_position + 2]) |
                                      static_cast<std::uint8_t>(m_file[m_position + 3]) << 8;
    // The view is cut at the file's end, but the position moves on by the full stated length.
    // After a cut element the next call therefore finds no header and stops. Each step is at least
    // 4 bytes, so the walk cannot stand still.
    const std::size_t size = std::min(4 + 2 * wordsToFollow, m_file.size() - m_position);
    element = DgnElement(m_file.substr(m_position, size), m_position);
    m_position += 4 + 2 * wordsToFollow;
    return true;
}

double VaxToIeee(const unsigned char* bytes)
{
    auto word = [&](int i) { return static_cast<std::uint64_t>(bytes[2 * i] | bytes[2 * i + 1] << 8); };
    const std::uint64_t first = word(0);
    // An exponent field of 0 means zero here, whatever the sign and fraction bits hold.
    const int exponent = static_cast<int>((first >> 7) & 0xFF);
    if (exponent == 0)
        return 0.0;
    const std::uint64_t fraction = (first & 0x7F) << 48 | word(1) << 32 | word(2) << 16 | word(3);
    // 0.1fff… × 2^(e − 128), the leading 1 hidden.
    const double mantissa = 1.0 + static_cast<double>(fraction) / 36028797018963968.0; // 2^55
    // The first word 0x4080 with the rest zero has exponent 129 and fraction 0, which gives 1.0 ×
    // 2^0 = 1.
    const double value = std::ldexp(mantissa, exponent - 129);
    return (first & 0x8000) ? -value : value;
}

void IeeeToVax(double value, unsigned char* bytes)
{
    std::uint16_t words[4] = {0, 0, 0, 0};
    // Zero, infinities and values that are not a number leave all four words 0, which `VaxToIeee`
    // reads back as 0.
    if (value != 0 && std::isfinite(value))
    {
        int exponent = 0;
        double mantissa = std::frexp(std::fabs(value), &exponent); // 0.5 ≤ mantissa < 1
        int vaxExponent = exponent + 128;
        if (vaxExponent > 255)
        {
            vaxExponent = 255;
            // Just below 1, so the fraction bits come out almost all ones. A mantissa of exactly 1
            // would overflow the 55 bits and leave them zero.
            mantissa = 1 - 1e-16;
        }
        // Values too small for the exponent field are written as 0.
        if (vaxExponent >= 1)
        {
            // Doubling the mantissa and taking 1 away drops the hidden leading bit. For 1.0,
            // `frexp` gives 0.5 and exponent 1, so the field is 129, the fraction 0 and the first
            // word 0x4080.
            const auto fraction = static_cast<std::uint64_t>((mantissa * 2 - 1) * 36028797018963968.0);
            words[0] = static_cast<std::uint16_t>((value < 0 ? 0x8000 : 0) | vaxExponent << 7 | (fraction >> 48 & 0x7F));
            words[1] = static_cast<std::uint16_t>(fraction >> 32);
            words[2] = static_cast<std::uint16_t>(fraction >> 16);
            words[3] = static_cast<std::uint16_t>(fraction);
        }
    }
    for (int i = 0; i < 4; ++i)
    {
        bytes[2 * i] = static_cast<unsigned char>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
    }
}

std::string Radix50(std::uint16_t first, std::uint16_t second)
{
    auto character = [](unsigned code) -> char {
        if (code >= 1 && code <= 26)
            return static_cast<char>('A' + code - 1);
        if (code == 27)
            return '$';
        if (code == 28)
            return '.';
        if (code >= 30 && code <= 39)
            return static_cast<char>('0' + code - 30);
        return ' ';
    };
    std::string name;
    for (unsigned word : {static_cast<unsigned>(first), static_cast<unsigned>(second)})
    {
        // Each word packs three codes in base 40: 1683 = 1·1600 + 2·40 + 3 reads "ABC". Codes
        // without a character, such as 0 and 29, become blanks.
        name += character(word / 1600 % 40);
        name += character(word / 40 % 40);
        name += character(word % 40);
    }
    return name;
}

} // namespace cadastral
