/*
 * Converts text between UTF-8 and single-byte code pages, and guesses the code page of raw bytes.
 * UTF-8 is the middle form: Decode turns bytes into it through a table of 256 entries, and Encode
 * turns it into bytes one character at a time. In both directions the program's own letter table
 * goes before the platform's conversion. The functions with Win in their names take or return
 * UTF-8 on that side. The cp_ tests look only at raw bytes, and those for a page with accented
 * letters check them against that page's column of the letter table.
 */
#include "kernel/CodePage.h"

#include "kernel/CzechCollation.h"

#include <array>
#include <bitset>

namespace kernel {

using platform::CodePage;

namespace {

// Answers 0 for a code page that has no column in the letter table; EncodeOne reads 0 as "no code
// here" and goes on to the platform.
unsigned char LetterCode(const CodePageLetter& row, CodePage codePage)
{
    switch (codePage)
    {
    case CodePage::Windows1250:
        return row.win;
    case CodePage::Iso8859_2:
        return row.iso;
    case CodePage::Cp852:
        return row.cp852;
    case CodePage::Kamenicky:
        return row.kam;
    case CodePage::Ascii:
        return static_cast<unsigned char>(row.ibm);
    default:
        break;
    }
    return 0;
}

/** What each byte of a code page decodes to: the letter table first, the standard code page for the rest. */
class DecodeTable
{
public:
    explicit DecodeTable(CodePage codePage)
    {
        for (int b = 0; b < 256; ++b)
            m_chars[b] = platform::DecodeByte(static_cast<unsigned char>(b), codePage);
        // The `ibm` column serves encoding only, so ASCII bytes keep the platform's decoding.
        if (codePage == CodePage::Ascii)
            return;
        // Backwards, so that the first row holding a code wins, as the letter lists are read. Codes below 128
        // (the plain "L" that Kamenický gives Ĺ) stay ASCII.
        for (auto row = kCodePageLetters.rbegin(); row != kCodePageLetters.rend(); ++row)
        {
            const unsigned char code = LetterCode(*row, codePage);
            if (code >= 0x80)
                m_chars[code] = row->letter;
        }
    }

    char32_t operator[](unsigned char byte) const { return m_chars[byte]; }

private:
    std::array<char32_t, 256> m_chars{};
};

/// The tables of the code pages other programs write (no letter column of their own), made on first use.
const DecodeTable& Others(CodePage codePage)
{
    // The order must follow the enum, since the index is the distance from Cp437: Cp437 is 0,
    // Cp850 is 1 and Windows1251 is 5. A page put between them in the enum needs its table at the
    // same place here.
    static const std::array<DecodeTable, 6> tables{
        DecodeTable(CodePage::Cp437),     DecodeTable(CodePage::Cp850), DecodeTable(CodePage::Windows1252),
        DecodeTable(CodePage::Iso8859_1), DecodeTable(CodePage::Cp866), DecodeTable(CodePage::Windows1251)};
    return tables[static_cast<std::size_t>(codePage) - static_cast<std::size_t>(CodePage::Cp437)];
}

const DecodeTable& DecodeTableOf(CodePage codePage)
{
    // All five tables are built on the first call, whichever page it asks for, and are only read
    // after that.
    static const DecodeTable windows1250(CodePage::Windows1250);
    static const DecodeTable iso8859_2(CodePage::Iso8859_2);
    static const DecodeTable cp852(CodePage::Cp852);
    static const DecodeTable kamenicky(CodePage::Kamenicky);
    static const DecodeTable ascii(CodePage::Ascii);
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
    case CodePage::Ascii:
    case CodePage::Utf8:
        break;
    default:
        return Others(codePage);
    }
    return ascii;
}

// Tries the letter table, then the platform and, for ASCII alone, the letter without its accent;
// what is left becomes '?'. Each character gives exactly one byte, so nothing is dropped without a
// trace.
char EncodeOne(char32_t c, CodePage to)
{
    for (const CodePageLetter& row : kCodePageLetters)
        if (row.letter == c && LetterCode(row, to) != 0)
            return static_cast<char>(LetterCode(row, to));
    // A negative answer means that the code page has no byte for the character.
    const int byte = platform::EncodeChar(c, to);
    if (byte >= 0)
        return static_cast<char>(byte);
    if (to == CodePage::Ascii)
        if (const char32_t base = BaseLetter(c); base != 0)
            return static_cast<char>(base);
    return '?';
}

std::string Encode(std::string_view utf8, CodePage to)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
    {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80)
        {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        // DecodeUtf8 moves `i` past the character it reads; the loop has no other step for bytes
        // from 0x80 up.
        out += EncodeOne(platform::DecodeUtf8(utf8, i), to);
    }
    return out;
}

std::string Decode(std::string_view bytes, CodePage from)
{
    const DecodeTable& table = DecodeTableOf(from);
    std::string out;
    // Room for a quarter more than the input, so 400 bytes reserve 500. This is only an estimate:
    // accented letters take two or more bytes in UTF-8, and the string grows when there are many.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char byte : bytes)
        platform::AppendUtf8(out, table[static_cast<unsigned char>(byte)]);
    return out;
}

using ByteSet = std::bitset<256>;

ByteSet LetterCodes(CodePage codePage)
{
    ByteSet set;
    // A row without a code in this page sets bit 0, which does no harm because the callers test
    // bytes from 129 up.
    for (const CodePageLetter& row : kCodePageLetters)
        set.set(LetterCode(row, codePage));
    return set;
}

const ByteSet& WinCodes()
{
    static const ByteSet set = LetterCodes(CodePage::Windows1250);
    return set;
}

const ByteSet& Cp852Codes()
{
    static const ByteSet set = LetterCodes(CodePage::Cp852);
    return set;
}

const ByteSet& KamCodes()
{
    static const ByteSet set = LetterCodes(CodePage::Kamenicky);
    return set;
}

// Whether every byte from 129 up belongs to the set.
bool HighBytesIn(std::string_view bytes, const ByteSet& set)
{
    for (char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Lower bytes are passed over, so plain ASCII and empty text belong to every code page
        // tested this way.
        if (byte >= 129 && !set.test(byte))
            return false;
    }
    return true;
}

} // namespace

// Equal code pages give an unchanged copy, with no check of its bytes. Between two single-byte
// pages the text goes through UTF-8: Cp852 to Iso8859_2 is a Decode followed by an Encode.
// Characters the target lacks end up as '?', so the way back may not restore the text.
std::string ConvertCodePage(std::string_view text, CodePage from, CodePage to)
{
    if (from == to)
        return std::string(text);
    if (from == CodePage::Utf8)
        return Encode(text, to);
    const std::string utf8 = Decode(text, from);
    return to == CodePage::Utf8 ? utf8 : Encode(utf8, to);
}

std::string WinTo_8859_2(std::string_view text)
{
    return Encode(text, CodePage::Iso8859_2);
}

std::string _8859_2ToWin(std::string_view bytes)
{
    return Decode(bytes, CodePage::Iso8859_2);
}

std::string WinTo852(std::string_view text)
{
    return Encode(text, CodePage::Cp852);
}

std::string cp852ToWin(std::string_view bytes)
{
    return Decode(bytes, CodePage::Cp852);
}

std::string WinToKAM(std::string_view text)
{
    return Encode(text, CodePage::Kamenicky);
}

std::string WinToIBM(std::string_view text)
{
    return Encode(text, CodePage::Ascii);
}

bool cp_IsIBM(std::string_view bytes)
{
    // Byte 128 still passes, in line with the other tests, which start at 129.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) > 128)
            return false;
    return true;
}

bool cp_IsWin(std::string_view bytes)
{
    return HighBytesIn(bytes, WinCodes());
}

bool cp_Is852(std::string_view bytes)
{
    return HighBytesIn(bytes, Cp852Codes());
}

bool cp_IsKam(std::string_view bytes)
{
    return HighBytesIn(bytes, KamCodes());
}

// Rules out code pages byte by byte and answers as soon as one is left: 1250, 852, or 1 for
// Kamenický. The answer is 2 when no byte is above 128, and 3 when such bytes occur but never
// leave a single candidate. If the first high byte fits 1250 and 852 and the next fits only 1250,
// the result is 1250 and the rest is not read.
int cp_GetCodePage(std::string_view bytes)
{
    bool win = true;
    bool cp852 = true;
    bool kam = true;
    int answer = 2;
    for (char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 128)
            continue;
        win = win && WinCodes().test(byte);
        cp852 = cp852 && Cp852Codes().test(byte);
        kam = kam && KamCodes().test(byte);
        if (win && !cp852 && !kam)
            return 1250;
        if (kam && !win && !cp852)
            return 1;
        if (cp852 && !win && !kam)
            return 852;
        // Reached while several pages still fit, or once none does; a page ruled out never comes
        // back, so in the second case the answer stays 3.
        answer = 3;
    }
    return answer;
}

} // namespace kernel
