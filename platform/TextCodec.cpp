#include "platform/TextCodec.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <unordered_map>

namespace platform
{

namespace
{

constexpr char32_t kUndefined = 0xFFFD;

/** A single-byte code page: the code point of each byte and the reverse look-up. */
struct SingleByteTable
{
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;
};

// Builds a table through the C library's converter, which knows the standard code pages exactly.
SingleByteTable BuildWithIconv(const char* name)
{
    SingleByteTable table;
    iconv_t cd = iconv_open("UTF-32LE", name);
    for (int b = 0; b < 256; ++b)
    {
        char in = static_cast<char>(b);
        std::uint32_t out = kUndefined;
        char* inPtr = &in;
        std::size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(&out);
        std::size_t outLeft = sizeof(out);
        if (cd == reinterpret_cast<iconv_t>(-1) || iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1))
            out = b < 0x80 ? static_cast<std::uint32_t>(b) : kUndefined;
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        table.toUnicode[b] = out;
    }
    if (cd != reinterpret_cast<iconv_t>(-1))
        iconv_close(cd);
    for (int b = 255; b >= 0; --b)
        if (table.toUnicode[b] != kUndefined)
            table.fromUnicode[table.toUnicode[b]] = static_cast<unsigned char>(b);
    return table;
}

SingleByteTable BuildAscii()
{
    SingleByteTable table;
    for (int b = 0; b < 256; ++b)
        table.toUnicode[b] = b < 0x80 ? static_cast<char32_t>(b) : kUndefined;
    for (int b = 0; b < 0x80; ++b)
        table.fromUnicode[static_cast<char32_t>(b)] = static_cast<unsigned char>(b);
    return table;
}

const SingleByteTable& TableOf(CodePage codePage)
{
    static const SingleByteTable windows1250 = BuildWithIconv("CP1250");
    static const SingleByteTable iso8859_2 = BuildWithIconv("ISO-8859-2");
    static const SingleByteTable cp852 = BuildWithIconv("CP852");
    static const SingleByteTable ascii = BuildAscii();
    switch (codePage)
    {
    case CodePage::Windows1250:
        return windows1250;
    case CodePage::Iso8859_2:
        return iso8859_2;
    case CodePage::Cp852:
        return cp852;
    default:
        return ascii;
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads one code point at `i`; a broken sequence yields kUndefined and advances one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto continuation = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto cont = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if (b0 < 0x80)
    {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0 && continuation(1))
    {
        const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | cont(1);
        i += 2;
        return c >= 0x80 ? c : kUndefined;
    }
    if ((b0 & 0xF0) == 0xE0 && continuation(1) && continuation(2))
    {
        const char32_t c = (static_cast<char32_t>(b0 & 0x0F) << 12) | (cont(1) << 6) | cont(2);
        i += 3;
        return c >= 0x800 ? c : kUndefined;
    }
    if ((b0 & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3))
    {
        const char32_t c = (static_cast<char32_t>(b0 & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
        i += 4;
        return (c >= 0x10000 && c <= 0x10FFFF) ? c : kUndefined;
    }
    ++i;
    return kUndefined;
}

} // namespace

std::string ToUtf8(std::string_view bytes, CodePage from)
{
    if (from == CodePage::Utf8)
        return std::string(bytes);
    const SingleByteTable& table = TableOf(from);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char byte : bytes)
        AppendUtf8(out, table.toUnicode[static_cast<unsigned char>(byte)]);
    return out;
}

std::string FromUtf8(std::string_view utf8, CodePage to, char replacement)
{
    if (to == CodePage::Utf8)
        return std::string(utf8);
    const SingleByteTable& table = TableOf(to);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
    {
        const char32_t c = NextCodePoint(utf8, i);
        const auto found = table.fromUnicode.find(c);
        out += (c != kUndefined && found != table.fromUnicode.end()) ? static_cast<char>(found->second) : replacement;
    }
    return out;
}

bool CanEncode(std::string_view utf8, CodePage to)
{
    if (to == CodePage::Utf8)
        return true;
    const SingleByteTable& table = TableOf(to);
    for (std::size_t i = 0; i < utf8.size();)
    {
        const char32_t c = NextCodePoint(utf8, i);
        if (c == kUndefined || !table.fromUnicode.contains(c))
            return false;
    }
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
    return "?";
}

} // namespace platform
