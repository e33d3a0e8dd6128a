/*
 * Checks the conversion between single-byte code pages and UTF-8, using the C library's iconv as
 * an independent reference where it has a converter and written-out bytes where it has none.
 * Decoding turns an undefined byte into the replacement character; encoding turns a character
 * without a byte into a question mark or a substitute the caller names. CanEncode has to answer
 * false for the texts where such a loss occurs.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iconv.h>
#include <optional>
#include <string>

using platform::CodePage;

namespace {

// The C library's converter: what one byte of `charset` stands for, or nothing when it leaves it undefined.
std::optional<char32_t> IconvDecode(const char* charset, unsigned char byte)
{
    // Naming the byte order keeps iconv from putting a byte order mark in front, so one character
    // fills exactly the four bytes of out.
    iconv_t cd = iconv_open("UTF-32LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in = static_cast<char>(byte);
    std::uint32_t out = 0;
    char* inPtr = &in;
    std::size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(&out);
    std::size_t outLeft = sizeof(out);
    // Success alone is not enough: outLeft must be 0, which shows that one whole code point was
    // written.
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != std::size_t(-1) && outLeft == 0;
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return static_cast<char32_t>(out);
}

// IconvDecode answers nothing both for an undefined byte and for an unknown charset. Asking here
// first keeps a missing converter from looking like a table full of undefined bytes.
bool IconvKnows(const char* charset)
{
    iconv_t cd = iconv_open("UTF-32LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

std::string Utf8Of(char32_t c)
{
    std::string s;
    platform::AppendUtf8(s, c);
    return s;
}

} // namespace

TEST(TextCodec, TablesAgreeWithTheCLibrary)
{
    struct Row
    {
        CodePage codePage;
        const char* iconvName;
        // Bytes below this one are not compared: for Kamenický the comparison runs from 0xB0 to
        // 0xFF.
        int firstByte;
    };
    // Kamenický has no converter in the C library; its box-drawing half is code page 437's.
    const Row rows[] = {{CodePage::Windows1250, "CP1250", 0}, {CodePage::Iso8859_2, "ISO-8859-2", 0},
                        {CodePage::Cp852, "CP852", 0},        {CodePage::Kamenicky, "CP437", 0xB0},
                        {CodePage::Cp437, "CP437", 0},        {CodePage::Cp850, "CP850", 0},
                        {CodePage::Windows1252, "CP1252", 0}, {CodePage::Iso8859_1, "ISO-8859-1", 0},
                        {CodePage::Cp866, "CP866", 0},        {CodePage::Windows1251, "CP1251", 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.iconvName);
        ASSERT_TRUE(IconvKnows(row.iconvName));
        for (int b = row.firstByte; b < 256; ++b)
        {
            SCOPED_TRACE(b);
            const std::optional<char32_t> expected = IconvDecode(row.iconvName, static_cast<unsigned char>(b));
            const char32_t decoded = platform::DecodeByte(static_cast<unsigned char>(b), row.codePage);
            EXPECT_EQ(decoded, expected.value_or(platform::kReplacementCharacter));
            if (expected)
            {
                // Encoding back is checked for defined bytes alone, since the replacement
                // character has no byte to return to. The count constructor also keeps byte 0,
                // which a C string would lose.
                const std::string bytes(1, static_cast<char>(b));
                EXPECT_EQ(platform::ToUtf8(bytes, row.codePage), Utf8Of(*expected));
                EXPECT_EQ(platform::FromUtf8(Utf8Of(*expected), row.codePage), bytes);
            }
        }
    }
}

TEST(TextCodec, KamenickyLettersStandWhereTheCodePagePutsThem)
{
    // The Czech and Slovak letters of the Kamenický code page, byte by byte from 0x80.
    const std::string letters = "ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ";
    std::string bytes;
    // 0x80 to 0xAB are 44 bytes, one for each of the 44 letters above; a letter added or dropped
    // there shifts all that follow.
    for (int b = 0x80; b <= 0xAB; ++b)
        bytes += static_cast<char>(b);
    EXPECT_EQ(platform::ToUtf8(bytes, CodePage::Kamenicky), letters);
    EXPECT_EQ(platform::FromUtf8(letters, CodePage::Kamenicky), bytes);
    EXPECT_EQ(platform::ToUtf8("\xAD", CodePage::Kamenicky), "§");
    EXPECT_EQ(platform::FromUtf8("Žluťoučký kůň", CodePage::Kamenicky), "\x92lu\x9Fou\x87k\x98 k\x96\xA4");
}

TEST(TextCodec, RoundTripsEveryDefinedByte)
{
    for (CodePage codePage : {CodePage::Windows1250, CodePage::Iso8859_2, CodePage::Cp852, CodePage::Kamenicky})
    {
        SCOPED_TRACE(platform::CodePageName(codePage));
        std::string all;
        for (int b = 1; b < 256; ++b)
            if (platform::DecodeByte(static_cast<unsigned char>(b), codePage) != platform::kReplacementCharacter)
                all += static_cast<char>(b);
        const std::string utf8 = platform::ToUtf8(all, codePage);
        EXPECT_TRUE(platform::CanEncode(utf8, codePage));
        EXPECT_EQ(platform::FromUtf8(utf8, codePage), all);
    }
}

TEST(TextCodec, MissingCharactersAndBrokenUtf8BecomeTheReplacement)
{
    struct Row
    {
        const char* name;
        std::string utf8;
        CodePage to;
        std::string expected;
    };
    // A valid character that the code page lacks costs one question mark however long its UTF-8
    // form is, as the four-byte row shows. Malformed input costs one for each byte: the two-byte
    // overlong slash gives two and the three-byte surrogate three.
    const Row rows[] = {
        {"euro_not_in_852", "a€b", CodePage::Cp852, "a?b"},
        {"greek_not_in_1250", "αβ", CodePage::Windows1250, "??"},
        {"czech_not_in_ascii", "Příliš", CodePage::Ascii, "P??li?"},
        {"lone_continuation", "a\x80z", CodePage::Windows1250, "a?z"},
        {"truncated_sequence", "a\xC5", CodePage::Iso8859_2, "a?"},
        {"overlong_slash", "\xC0\xAF", CodePage::Cp852, "??"},
        {"surrogate", "\xED\xA0\x80", CodePage::Cp852, "???"},
        {"replacement_char_itself", "\xEF\xBF\xBD", CodePage::Windows1250, "?"},
        {"four_byte", "x😀", CodePage::Kamenicky, "x?"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::FromUtf8(row.utf8, row.to), row.expected);
        EXPECT_FALSE(platform::CanEncode(row.utf8, row.to));
    }
    EXPECT_EQ(platform::FromUtf8("a€", CodePage::Cp852, '_'), "a_");
    // The same euro sign that is lost in code page 852 has a byte in Windows-1250, 0x80.
    EXPECT_EQ(platform::FromUtf8("a€", CodePage::Windows1250), "a\x80");
    EXPECT_TRUE(platform::CanEncode("Žluťoučký kůň", CodePage::Cp852));
}

TEST(TextCodec, UndefinedBytesDecodeToTheReplacement)
{
    EXPECT_EQ(platform::ToUtf8("a\x81z", CodePage::Windows1250), "a\uFFFDz");
    EXPECT_EQ(platform::ToUtf8("\xE1", CodePage::Ascii), "\uFFFD");
    EXPECT_EQ(platform::ToUtf8("Dil\xE8", CodePage::Utf8), "Dil\xE8"); // UTF-8 in, UTF-8 out: untouched
}

TEST(TextCodec, DecodeUtf8ConsumesEveryByteOnce)
{
    // The literal is split because b is a hexadecimal digit: written in one piece, the escape
    // would read on past FF and swallow it.
    const std::string text = "a\xC5\xBE\xE2\x82\xAC\xF0\x9F\x98\x80\xFF"
                             "b";
    std::vector<char32_t> seen;
    // DecodeUtf8 moves i itself, and has to move it even for a broken byte, or this loop would not
    // end.
    for (std::size_t i = 0; i < text.size();)
        seen.push_back(platform::DecodeUtf8(text, i));
    EXPECT_EQ(seen, (std::vector<char32_t>{U'a', U'ž', U'€', U'\U0001F600', platform::kReplacementCharacter, U'b'}));
    std::string encoded;
    for (char32_t c : seen)
        platform::AppendUtf8(encoded, c);
    // The trip is not lossless for broken input: the lone FF comes back as the three bytes of the
    // replacement character.
    EXPECT_EQ(encoded, "a\xC5\xBE\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD"
                       "b");
}
