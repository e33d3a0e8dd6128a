/*
 * Converts text between UTF-8 and single-byte code pages, with a Unicode code point as the step in
 * between. On the way in, a byte indexes the upper half of its code page and the character found
 * is written as UTF-8. On the way out, DecodeUtf8 reads one character at a time and EncodeChar
 * looks it up in a sorted reverse of the same table. U+FFFD marks failure throughout: undefined
 * bytes and broken sequences decode to it, and EncodeChar refuses it. The forward tables are
 * constants; the reverse ones are built once, on first use, and then only read.
 */
#include "platform/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform
{

namespace
{

// The upper halves (bytes 0x80-0xFF) of the single-byte code pages; the lower halves are ASCII. Written out
// rather than asked of the C library at run time: a missing converter module would otherwise turn every
// letter into U+FFFD without a word. The tests compare each table with the C library's converter.
using UpperHalf = std::array<char16_t, 128>;

// Equal to kReplacementCharacter, so DecodeByte can return an undefined entry straight from the
// table without testing for it.
constexpr char16_t U = 0xFFFD; // undefined byte

constexpr UpperHalf kWindows1250 = {
    0x20AC, U,      0x201A, U,      0x201E, 0x2026, 0x2020, 0x2021, // 80
    U,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    U,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    U,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// The first 32 entries map to themselves, so bytes 0x80 to 0x9F count as defined here and survive
// a round trip as control characters.
constexpr UpperHalf kIso8859_2 = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087, // 80: C1 controls
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F, // 88
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097, // 90
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F, // 98
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, // A0
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B, // A8
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7, // B0
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// All 128 entries are defined, so no byte decodes to U+FFFD from this page.
constexpr UpperHalf kCp852 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106, // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E, // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A, // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580, // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8, // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0, // F8
};

// Kamenický: code page 437 with 0x80-0xAB (and 0xAD) given to Czech and Slovak letters, chosen to look like
// the letters of 437 they replace; the box-drawing and mathematical half from 0xB0 is 437's own.
constexpr UpperHalf kKamenicky = {
    0x010C, 0x00FC, 0x00E9, 0x010F, 0x00E4, 0x010E, 0x0164, 0x010D, // 80
    0x011B, 0x011A, 0x0139, 0x00CD, 0x013E, 0x013A, 0x00C4, 0x00C1, // 88
    0x00C9, 0x017E, 0x017D, 0x00F4, 0x00F6, 0x00D3, 0x016F, 0x00DA, // 90
    0x00FD, 0x00D6, 0x00DC, 0x0160, 0x013D, 0x00DD, 0x0158, 0x0165, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0148, 0x0147, 0x016E, 0x00D4, // A0
    0x0161, 0x0159, 0x0155, 0x0154, 0x00BC, 0x00A7, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

constexpr UpperHalf MakeUndefinedHalf()
{
    // The braces fill the array with U+0000, which would count as a defined character, so each
    // entry has to be overwritten with U.
    UpperHalf half{};
    for (char16_t& c : half)
        c = U;
    return half;
}

constexpr UpperHalf kAscii = MakeUndefinedHalf();

// Picks the table for bytes from 0x80 up. Utf8 and Ascii share the all-undefined one: a lone high
// byte stands for no character in either.
const UpperHalf& UpperHalfOf(CodePage codePage)
{
    switch (codePage)
    {
    case CodePage::Windows1250:
        return kWindows1250;
    case CodePage::Iso8859_2:
        return kIso8859_2;
    case CodePage::Cp852:
        return kCp852;
    case CodePage::Kamenicky:
        return kKamenicky;
    case CodePage::Utf8:
    case CodePage::Ascii:
        break;
    }
    return kAscii;
}

/** The reverse of an upper half: its defined characters sorted by code point, for a binary search. */
class ReverseTable
{
public:
    explicit ReverseTable(const UpperHalf& half)
    {
        // Undefined entries are left out, so U+FFFD can never be found as if it were a real
        // character. For kAscii this leaves the list empty and each search fails.
        for (int k = 0; k < 128; ++k)
            if (half[k] != U)
                m_entries.emplace_back(half[k], static_cast<unsigned char>(0x80 + k));
        // A stable sort keeps the lowest byte first should a character ever stand at two places.
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Gives the byte as 0x80 to 0xFF, or -1 when the page lacks the character. U+0160 gives 0x8A
    // from the Windows-1250 table and 0xA9 from the ISO 8859-2 one; U+2026 is missing from the
    // latter and gives -1.
    int Find(char32_t c) const
    {
        const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), c,
                                         [](const auto& entry, char32_t wanted) { return entry.first < wanted; });
        // The search stops at the first entry not below the wanted character, which may be a
        // larger one or the end, so both are checked before the byte is taken.
        return (it != m_entries.end() && it->first == c) ? it->second : -1;
    }

private:
    std::vector<std::pair<char32_t, unsigned char>> m_entries;
};

const ReverseTable& ReverseOf(CodePage codePage)
{
    // The first call builds all five tables, whichever page it asks for. Initialisation of local
    // statics is thread-safe, and the returned references stay valid until the statics are
    // destroyed at program exit.
    static const ReverseTable windows1250(kWindows1250);
    static const ReverseTable iso8859_2(kIso8859_2);
    static const ReverseTable cp852(kCp852);
    static const ReverseTable kamenicky(kKamenicky);
    static const ReverseTable ascii(kAscii);
    switch (codePage)
    {
    case CodePage::Windows1250:
        return windows1250;
    case CodePage::Iso8859_2:
        return iso8859_2;
    case CodePage::Cp852:
        return cp852;
    case CodePage::Kamenicky:
        return kamenicky;
    case CodePage::Utf8:
    case CodePage::Ascii:
        break;
    }
    return ascii;
}

bool IsContinuation(std::string_view s, std::size_t at)
{
    // The bounds test makes a sequence cut off by the end of the text fail like any other broken
    // one, and it must precede the read.
    return at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80;
}

// The low six bits of a continuation byte. It does no bounds check, so IsContinuation must have
// accepted the position first.
char32_t ContinuationBits(std::string_view s, std::size_t at)
{
    return static_cast<char32_t>(static_cast<unsigned char>(s[at]) & 0x3F);
}

} // namespace

char32_t DecodeByte(unsigned char byte, CodePage from)
{
    if (byte < 0x80)
        return byte;
    // The tables start at byte 0x80, hence the offset: 0x8A in Windows-1250 reads entry 10 and
    // gives U+0160.
    return UpperHalfOf(from)[byte - 0x80];
}

int EncodeChar(char32_t c, CodePage to)
{
    // Refusing U+FFFD here makes broken UTF-8 input, which decodes to it, count as unencodable; a
    // U+FFFD properly written in the text is treated the same way.
    if (to == CodePage::Utf8 || c == kReplacementCharacter)
        return -1;
    // ASCII is the same in each single-byte page here, so it skips the reverse tables, which hold
    // only bytes from 0x80 up.
    if (c < 0x80)
        return static_cast<int>(c);
    return ReverseOf(to).Find(c);
}

// The lead byte's high bits choose the length, the continuation bytes add six bits each, and the
// result is accepted only if it needed that length. For example, C5 A0 gives 5 << 6 | 0x20 =
// U+0160, and E2 82 AC gives U+20AC.
char32_t DecodeUtf8(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
    {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0 && IsContinuation(s, i + 1))
    {
        const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | ContinuationBits(s, i + 1);
        // Smaller values are overlong: C1 81 would give 0x41, which has to be written as one byte.
        // A refused value falls through to the replacement at the end.
        if (c >= 0x80)
        {
            i += 2;
            return c;
        }
    }
    else if ((b0 & 0xF0) == 0xE0 && IsContinuation(s, i + 1) && IsContinuation(s, i + 2))
    {
        const char32_t c =
            (static_cast<char32_t>(b0 & 0x0F) << 12) | (ContinuationBits(s, i + 1) << 6) | ContinuationBits(s, i + 2);
        // Refuses overlong forms and the surrogates: ED A0 80 works out to 0xD800 and is rejected.
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
        {
            i += 3;
            return c;
        }
    }
    else if ((b0 & 0xF8) == 0xF0 && IsContinuation(s, i + 1) && IsContinuation(s, i + 2) && IsContinuation(s, i + 3))
    {
        const char32_t c = (static_cast<char32_t>(b0 & 0x07) << 18) | (ContinuationBits(s, i + 1) << 12) |
                           (ContinuationBits(s, i + 2) << 6) | ContinuationBits(s, i + 3);
        // The upper limit matters because three lead bits allow more than Unicode has: F4 90 80 80
        // would give 0x110000.
        if (c >= 0x10000 && c <= 0x10FFFF)
        {
            i += 4;
            return c;
        }
    }
    // Only the lead byte is skipped, so decoding resumes at the very next byte and a good
    // character after a broken start is not swallowed. The two bytes C0 80 therefore yield two
    // replacements. Advancing by at least one also keeps the callers' loops finite.
    ++i;
    return kReplacementCharacter;
}

namespace {

/// A character as AppendUtf8 writes it: what cannot be encoded becomes U+FFFD.
char32_t Encodable(char32_t c)
{
    return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? kReplacementCharacter : c;
}

// Must agree with PutUtf8 for every character, including the replacement step, because ToUtf8
// sizes its buffer with this and then writes without checking bounds.
std::size_t Utf8Length(char32_t c)
{
    c = Encodable(c);
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

/// Writes the character's UTF-8 bytes at `at`; the position after them.
char* PutUtf8(char32_t c, char* at)
{
    // The caller must provide room for up to four bytes. After this step the value is at most
    // 0x10FFFF, so the four-byte form is enough.
    c = Encodable(c);
    if (c < 0x80)
    {
        *at++ = static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        *at++ = static_cast<char>(0xC0 | (c >> 6));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        *at++ = static_cast<char>(0xE0 | (c >> 12));
        *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        *at++ = static_cast<char>(0xF0 | (c >> 18));
        *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return at;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(PutUtf8(c, bytes) - bytes));
}

std::string ToUtf8(std::string_view bytes, CodePage from)
{
    // UTF-8 input is copied unchecked, so broken sequences stay as they are.
    if (from == CodePage::Utf8)
        return std::string(bytes);
    // Measured first, so the text gets exactly its size; ASCII, most of any text, is copied as it stands.
    std::size_t size = 0;
    // The letter a followed by byte 0x80 from Windows-1250 measures 1 + 3 = 4, as 0x80 is U+20AC.
    for (const char byte : bytes)
        size += (byte & 0x80) == 0 ? 1 : Utf8Length(DecodeByte(static_cast<unsigned char>(byte), from));
    std::string out(size, '\0');
    char* at = out.data();
    for (const char byte : bytes)
    {
        if ((byte & 0x80) == 0)
            *at++ = byte;
        else
            at = PutUtf8(DecodeByte(static_cast<unsigned char>(byte), from), at);
    }
    return out;
}

std::string FromUtf8(std::string_view utf8, CodePage to, char replacement)
{
    if (to == CodePage::Utf8)
        return std::string(utf8);
    std::string out;
    // Each character takes at least one byte of input and gives exactly one byte of output, so the
    // result never outgrows this reservation.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
    {
        // DecodeUtf8 moves the index itself, which is why the loop header has no step. A broken
        // sequence gives one replacement per byte skipped: a lone E2 82 at the end becomes two.
        const int byte = EncodeChar(DecodeUtf8(utf8, i), to);
        out += byte >= 0 ? static_cast<char>(byte) : replacement;
    }
    return out;
}

// Runs the same decode and lookup as FromUtf8 and stops at the first character that would need the
// replacement. An empty text encodes in any page.
bool CanEncode(std::string_view utf8, CodePage to)
{
    if (to == CodePage::Utf8)
        return true;
    for (std::size_t i = 0; i < utf8.size();)
        if (EncodeChar(DecodeUtf8(utf8, i), to) < 0)
            return false;
    return true;
}

const char* CodePageName(CodePage codePage)
{
    switch (codePage)
    {
    case CodePage::Utf8:
        return "UTF-8";
    case CodePage::Windows1250:
        return "Windows-1250";
    case CodePage::Iso8859_2:
        return "ISO-8859-2";
    case CodePage::Cp852:
        return "CP852";
    case CodePage::Kamenicky:
        return "Kamenicky";
    case CodePage::Ascii:
        return "ASCII";
    }
    // Reached for a value without a case above, so the caller still gets a printable text and not
    // null.
    return "?";
}

} // namespace platform
