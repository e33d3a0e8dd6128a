/*
 * Checks the reader and writer of a binary format in which every value begins with a tag byte,
 * against recorded bytes in a fixture file. An Item couples the write of one value with the check
 * of its read, and FixtureItems lists them in stream order, so one table drives the reading,
 * writing and truncation tests. The reader is tried on a seekable stream, on bytes in memory and
 * on a source of unknown size, which have to agree. Broken input must end in a StreamError that
 * names the byte where the failing value starts.
 */
#include "platform/ComponentStream.h"

#include "platform/StreamError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

using platform::ComponentReader;
using platform::ComponentWriter;
using platform::Extended80;
using platform::StreamError;
using platform::ValueType;

namespace {

// Comparing bit patterns tells -0.0 from 0.0, which == treats as equal.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

std::string FixtureBytes()
{
    // The path is joined from string literals at compile time, so the test does not depend on the
    // folder it runs in. Binary mode keeps the bytes unchanged.
    std::ifstream file(QUORDA_SOURCE_DIR "/platform/tests/fixtures/write_tpf0.bin", std::ios::binary);
    EXPECT_TRUE(file.good()) << "fixture missing";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

/** One value of the fixture: how to write it, and what reading it must give. */
struct Item
{
    std::string name;
    // The write puts out one value and the check must take exactly the same bytes, or every later
    // item would start reading at the wrong offset.
    std::function<void(ComponentWriter&)> write;
    std::function<void(ComponentReader&)> check;
};

Item ListBegin()
{
    return {"list_begin", [](ComponentWriter& w) { w.WriteListBegin(); },
            [](ComponentReader& r) { r.ReadListBegin(); }};
}

// There is no value to compare here: ReadListEnd itself raises an error when another tag comes
// next.
Item ListEnd()
{
    return {"list_end", [](ComponentWriter& w) { w.WriteListEnd(); }, [](ComponentReader& r) { r.ReadListEnd(); }};
}

// Reading as 64 bits works for every width the writer may pick. Whether it picked the right width
// shows in the byte comparison with the fixture.
Item Integer(std::int64_t value)
{
    return {"integer " + std::to_string(value), [=](ComponentWriter& w) { w.WriteInteger(value); },
            [=](ComponentReader& r) { EXPECT_EQ(r.ReadInt64(), value); }};
}

Item Float(double value)
{
    return {"float " + std::to_string(value), [=](ComponentWriter& w) { w.WriteFloat(value); },
            [=](ComponentReader& r) { EXPECT_EQ(Bits(r.ReadFloat()), Bits(value)); }};
}

// An extended that no double holds: written bit for bit, read back rounded.
Item Extended(std::uint16_t signExponent, std::uint64_t significand, double rounded)
{
    const Extended80 value = Extended80::FromParts(signExponent, significand);
    return {"extended " + std::to_string(rounded), [=](ComponentWriter& w) { w.WriteExtended(value); },
            [=](ComponentReader& r) {
                const Extended80 read = r.ReadExtended();
                EXPECT_EQ(read, value);
                // A double keeps 53 of the 64 significand bits, so the low 11 are rounded, with
                // ties going to even. 0x400 is exactly half of the last kept bit and falls back to
                // 1.0, while 0xC00 is one and a half and rises to two units, 1 + 2^-51. Values
                // outside a double's range become infinity or a zero with the same sign.
                EXPECT_EQ(Bits(platform::ToDouble(read)), Bits(rounded));
            }};
}

Item String(const std::string& utf8)
{
    // The label is cut to 20 bytes so that the texts of 255 and 256 characters do not fill the
    // failure messages.
    return {"string " + utf8.substr(0, 20), [=](ComponentWriter& w) { w.WriteString(utf8); },
            [=](ComponentReader& r) { EXPECT_EQ(r.ReadString(), utf8); }};
}

Item Char(char32_t c)
{
    // The label shows the code as a number, since character 0 could not be shown as itself.
    return {"char " + std::to_string(c), [=](ComponentWriter& w) { w.WriteChar(c); },
            [=](ComponentReader& r) { EXPECT_EQ(r.ReadChar(), c); }};
}

Item Ident(const std::string& name)
{
    return {"ident " + name, [=](ComponentWriter& w) { w.WriteIdent(name); },
            [=](ComponentReader& r) { EXPECT_EQ(r.ReadIdent(), name); }};
}

// The values of fixtures/write_tpf0.pas, in its order.
std::vector<Item> FixtureItems()
{
    const std::string wide = "\u017Dlu\u0165 \u20AC"; // "Žluť €"
    // The order and nesting must match the fixture. One outer list holds a list for each group,
    // and the last three ends close the collection, its group and the outer list. The integers sit
    // on both sides of each width limit, such as 127 and 128 or 32767 and 32768, so a wrong choice
    // of width changes the bytes. The texts of 255 and 256 characters do the same for the limit of
    // a one-byte length.
    return {
        {"signature", [](ComponentWriter& w) { w.WriteSignature(); }, [](ComponentReader& r) { r.ReadSignature(); }},
        ListBegin(),
        // WriteIntegers
        ListBegin(),
        Integer(0),
        Integer(1),
        Integer(-1),
        Integer(127),
        Integer(-128),
        Integer(128),
        Integer(-129),
        Integer(32767),
        Integer(-32768),
        Integer(32768),
        Integer(-32769),
        Integer(2147483647),
        Integer(-2147483647 - 1),
        Integer(5),
        Integer(2147483648),
        Integer(-2147483649),
        Integer(std::numeric_limits<std::int64_t>::max()),
        Integer(std::numeric_limits<std::int64_t>::min()),
        {"qword", [](ComponentWriter& w) { w.WriteUInt64(~0ull); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadUInt64(), ~0ull); }},
        ListEnd(),
        // WriteDoubles
        ListBegin(),
        Float(0.0),
        Float(-0.0),
        Float(1.0),
        Float(0.1),
        Float(-2.5),
        Float(1e300),
        Float(std::numeric_limits<double>::max()),
        Float(std::numeric_limits<double>::denorm_min()),
        Float(2.2250738585072014e-308),
        Float(INFINITY),
        Float(-INFINITY),
        ListEnd(),
        // WriteExtendedOnly
        ListBegin(),
        Extended(0x3FFD, 0xAAAAAAAAAAAAAAAB, 1.0 / 3.0),
        Extended(0x3FFF, 0x8000000000000400, 1.0),
        Extended(0x3FFF, 0x8000000000000C00, 1.0 + 0x1p-51),
        Extended(0x73E6, 0xD1BA8323FE558C61, INFINITY),
        Extended(0x8C17, 0x9C3D73864F3805C0, -0.0),
        Extended(0x0000, 0x0000200000000000, 0.0),
        ListEnd(),
        // WriteStrings
        ListBegin(),
        String(""),
        String("abc"),
        String("Žluťoučký kůň"),
        String(std::string(255, 'x')),
        String(std::string(256, 'y')),
        Char(U'A'),
        Char(0),
        ListEnd(),
        // WriteOthers
        ListBegin(),
        {"false", [](ComponentWriter& w) { w.WriteBoolean(false); },
         [](ComponentReader& r) { EXPECT_FALSE(r.ReadBoolean()); }},
        {"true", [](ComponentWriter& w) { w.WriteBoolean(true); },
         [](ComponentReader& r) { EXPECT_TRUE(r.ReadBoolean()); }},
        Ident("alClient"),
        Ident("nil"),
        Ident("False"),
        Ident("True"),
        Ident("Null"),
        {"single", [](ComponentWriter& w) { w.WriteSingle(1.5f); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadSingle(), 1.5f); }},
        {"negative_single", [](ComponentWriter& w) { w.WriteSingle(-0.1f); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadSingle(), -0.1f); }},
        {"currency", [](ComponentWriter& w) { w.WriteCurrency(123456); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadCurrency(), 123456); }},
        {"lowest_currency", [](ComponentWriter& w) { w.WriteCurrency(std::numeric_limits<std::int64_t>::min()); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadCurrency(), std::numeric_limits<std::int64_t>::min()); }},
        {"date", [](ComponentWriter& w) { w.WriteDate(45000.25); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadDate(), 45000.25); }},
        {"wide_string", [=](ComponentWriter& w) { w.WriteWideString(wide); },
         [=](ComponentReader& r) {
             // NextValue looks at the tag without taking it, so ReadString still reads the whole
             // value. Both Unicode kinds read back as the same text, and the tag alone tells them
             // apart.
             EXPECT_EQ(r.NextValue(), ValueType::vaWString);
             EXPECT_EQ(r.ReadString(), wide);
         }},
        {"unicode_string", [=](ComponentWriter& w) { w.WriteUnicodeString(wide); },
         [=](ComponentReader& r) {
             EXPECT_EQ(r.NextValue(), ValueType::vaUString);
             EXPECT_EQ(r.ReadString(), wide);
         }},
        {"set",
         [](ComponentWriter& w) {
             w.WriteSet({"frApple", "frPlum"});
         },
         [](ComponentReader& r) {
             EXPECT_EQ(r.ReadSet(), (std::vector<std::string>{"frApple", "frPlum"}));
         }},
        {"empty_set", [](ComponentWriter& w) { w.WriteSet({}); },
         [](ComponentReader& r) { EXPECT_TRUE(r.ReadSet().empty()); }},
        {"binary",
         [](ComponentWriter& w) {
             w.WriteBinary(std::vector<std::uint8_t>{0, 1, 2, 254, 255});
         },
         [](ComponentReader& r) {
             EXPECT_EQ(r.ReadBinary(), (std::vector<std::uint8_t>{0, 1, 2, 254, 255}));
         }},
        {"empty_binary", [](ComponentWriter& w) { w.WriteBinary({}); },
         [](ComponentReader& r) { EXPECT_TRUE(r.ReadBinary().empty()); }},
        {"collection", [](ComponentWriter& w) { w.WriteCollectionBegin(); },
         [](ComponentReader& r) { r.ReadCollectionBegin(); }},
        ListBegin(),
        Integer(7),
        ListEnd(),
        ListEnd(),
        ListEnd(),
        ListEnd(),
    };
}

// Reads whatever the stream holds, choosing the read by each value's tag, as a loader meeting unknown data
// would. Returns normally only when the whole stream was read.
void ReadEverything(ComponentReader& reader, std::istream& in)
{
    reader.ReadSignature();
    // Peeks at the source's own next byte, so this relies on the reader not taking bytes beyond
    // the value it has just read.
    while (in.rdbuf()->sgetc() != std::char_traits<char>::eof())
    {
        // There is no default. A tag that matched no case would take no bytes and the loop would
        // never end, so a new ValueType needs a case here.
        switch (reader.NextValue())
        {
        case ValueType::vaInt8:
        case ValueType::vaInt16:
        case ValueType::vaInt32:
        case ValueType::vaInt64:
            // One call reads all four signed widths.
            reader.ReadInt64();
            break;
        case ValueType::vaQWord:
            reader.ReadUInt64();
            break;
        case ValueType::vaExtended:
        case ValueType::vaSingle:
            reader.ReadFloat();
            break;
        case ValueType::vaString:
        case ValueType::vaLString:
        case ValueType::vaWString:
        case ValueType::vaUString:
        case ValueType::vaUTF8String:
            reader.ReadString();
            break;
        case ValueType::vaIdent:
        case ValueType::vaNil:
            reader.ReadIdent();
            break;
        case ValueType::vaFalse:
        case ValueType::vaTrue:
            reader.ReadBoolean();
            break;
        case ValueType::vaSet:
            reader.ReadSet();
            break;
        case ValueType::vaBinary:
            reader.ReadBinary();
            break;
        case ValueType::vaCurrency:
            reader.ReadCurrency();
            break;
        case ValueType::vaDate:
            reader.ReadDate();
            break;
        case ValueType::vaList:
        case ValueType::vaCollection:
        case ValueType::vaNull:
            // Takes just the tag. The members and the closing vaNull then come round the loop as
            // values of their own, so nesting needs no recursion here.
            reader.ReadValue();
            break;
        }
    }
}

/** A source that cannot seek, so the reader does not know how much is left. */
class UnseekableSource : public std::streambuf
{
public:
    explicit UnseekableSource(std::string bytes) : m_bytes(std::move(bytes))
    {
        // The read area points into the member, so m_bytes must not change afterwards. With no
        // overrides, the base class refuses to seek and reports the end once the area is used up.
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
    }

private:
    std::string m_bytes;
};

/** A sink that takes `limit` bytes and refuses the rest, like a full disk. */
class FullSink : public std::streambuf
{
public:
    explicit FullSink(std::size_t limit) : m_limit(limit) {}

protected:
    // No write area is set up, so each character arrives here one at a time and can be counted.
    int_type overflow(int_type c) override
    {
        // Answering eof tells the stream that the character was not taken, which puts the stream
        // into a failed state.
        if (c == traits_type::eof() || m_taken >= m_limit)
            return traits_type::eof();
        ++m_taken;
        return c;
    }

private:
    std::size_t m_limit;
    std::size_t m_taken = 0;
};

// Builds text that may hold zero bytes, which a string literal would end at. Values above 127 keep
// their bit pattern, so 0xFF becomes the byte FF.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (const int b : bytes)
        out += static_cast<char>(b);
    return out;
}

} // namespace

TEST(ComponentStream, ReadsWhatFreePascalWrote)
{
    std::istringstream in(FixtureBytes());
    ComponentReader reader(in);
    for (const Item& item : FixtureItems())
    {
        // The position is taken before the read, so a failure names the byte where the item
        // starts.
        SCOPED_TRACE(item.name + " at byte " + std::to_string(reader.Position()));
        item.check(reader);
    }
    EXPECT_EQ(in.rdbuf()->sgetc(), std::char_traits<char>::eof()) << "bytes left after the last value";

    // The same values from the bytes in memory, where tags and small integers are decoded inline.
    const std::string bytes = FixtureBytes();
    // The view needs a string that lives as long as the reader, hence the named one. With round
    // brackets this line would declare a function.
    ComponentReader memory{std::string_view(bytes)};
    for (const Item& item : FixtureItems())
    {
        SCOPED_TRACE(item.name + " in memory at byte " + std::to_string(memory.Position()));
        item.check(memory);
    }
    EXPECT_EQ(memory.Position(), bytes.size()) << "bytes left after the last value";
}

TEST(ComponentStream, WritesTheBytesFreePascalWrites)
{
    std::ostringstream out;
    ComponentWriter writer(out);
    for (const Item& item : FixtureItems())
        item.write(writer);
    const std::string expected = FixtureBytes();
    const std::string written = out.str();
    // Stops the test when the sizes differ, because the loop below indexes both strings with one
    // counter.
    ASSERT_EQ(written.size(), expected.size());
    // Compared byte by byte so that a failure names the first differing offset instead of printing
    // two binary strings. Going through unsigned char shows the bytes as 0 to 255.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(written[i])),
                  static_cast<int>(static_cast<unsigned char>(expected[i])))
            << "first difference at byte " << i;
    EXPECT_EQ(writer.Position(), expected.size());

    // Appending to a string puts out the same bytes, counting positions from what the string held.
    std::string text = "head";
    ComponentWriter appender(text);
    // Four bytes of "head" are already there, so the writer starts counting at 4 and not at 0.
    EXPECT_EQ(appender.Position(), 4u);
    for (const Item& item : FixtureItems())
        item.write(appender);
    EXPECT_EQ(text, "head" + expected);
    EXPECT_EQ(appender.Position(), 4 + expected.size());
}

TEST(ComponentStream, RoundTripsValuesTheFixtureLacks)
{
    // The first symbol lies above U+FFFF, so it takes two 16-bit units in a wide string and four
    // bytes in UTF-8.
    const std::string astral = "emoji \U0001F332 and \u017E";
    // Many rows read a value through another type than the one that wrote it, for instance an
    // integer -3 read as a real number. Others show what the writer changes on its own: a
    // character the code page lacks becomes '?', and the name "NIL" becomes the vaNil tag whatever
    // its case.
    const std::vector<Item> items = {
        {"utf8_string", [=](ComponentWriter& w) { w.WriteUtf8String(astral); },
         [=](ComponentReader& r) {
             EXPECT_EQ(r.NextValue(), ValueType::vaUTF8String);
             EXPECT_EQ(r.ReadString(), astral);
         }},
        {"surrogate_pair", [=](ComponentWriter& w) { w.WriteWideString(astral); },
         [=](ComponentReader& r) { EXPECT_EQ(r.ReadString(), astral); }},
        {"small_uint64_takes_int8", [](ComponentWriter& w) { w.WriteUInt64(5); },
         [](ComponentReader& r) {
             // 5 fits into one signed byte, so the unsigned write uses that short form and
             // ReadUInt64 has to accept it.
             EXPECT_EQ(r.NextValue(), ValueType::vaInt8);
             EXPECT_EQ(r.ReadUInt64(), 5u);
         }},
        {"int64_read_as_integer", [](ComponentWriter& w) { w.WriteInteger(-70000); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadInteger(), -70000); }},
        {"float_from_integer", [](ComponentWriter& w) { w.WriteInteger(-3); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadFloat(), -3.0); }},
        {"float_from_single", [](ComponentWriter& w) { w.WriteSingle(0.25f); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadFloat(), 0.25); }},
        {"nan", [](ComponentWriter& w) { w.WriteFloat(std::nan("")); },
         [](ComponentReader& r) { EXPECT_TRUE(std::isnan(r.ReadFloat())); }},
        {"char_outside_code_page_becomes_question_mark", [](ComponentWriter& w) { w.WriteString("a\u4E2Db"); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadString(), "a?b"); }},
        {"czech_char", [](ComponentWriter& w) { w.WriteChar(U'ř'); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadChar(), U'ř'); }},
        {"long_czech_text",
         [](ComponentWriter& w) { w.WriteString(std::string(200, 'a') + std::string(100, 'x') + "č"); },
         [](ComponentReader& r) {
             // The text has 301 characters, one byte each in the code page. That is more than a
             // one-byte length can count, so the long form is used.
             EXPECT_EQ(r.NextValue(), ValueType::vaLString);
             EXPECT_EQ(r.ReadString(), std::string(200, 'a') + std::string(100, 'x') + "č");
         }},
        {"identifier_of_255_bytes", [](ComponentWriter& w) { w.WriteIdent(std::string(255, 'i')); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadIdent(), std::string(255, 'i')); }},
        {"nil_any_case", [](ComponentWriter& w) { w.WriteIdent("NIL"); },
         [](ComponentReader& r) { EXPECT_EQ(r.ReadValue(), ValueType::vaNil); }},
    };
    // The stream keeps separate places for reading and writing, so the reader starts at the first
    // byte after everything has been written.
    std::stringstream stream;
    ComponentWriter writer(stream);
    for (const Item& item : items)
        item.write(writer);
    ComponentReader reader(stream);
    for (const Item& item : items)
    {
        SCOPED_TRACE(item.name);
        item.check(reader);
    }
}

TEST(ComponentStream, UnicodeTextsNeedNoCodePage)
{
    // Windows-1250 bytes come back as UTF-8; a UTF-8 writer passes texts through.
    std::stringstream stream;
    ComponentWriter writer(stream, platform::CodePage::Utf8);
    writer.WriteString("Žluť");
    // The first 6 is the tag and the second the length, counted in bytes: "Žluť" has four
    // characters, but Ž and ť take two bytes each in UTF-8.
    EXPECT_EQ(stream.str(), Bytes({6, 6}) + "Žluť");
    ComponentReader reader(stream, platform::CodePage::Utf8);
    EXPECT_EQ(reader.ReadString(), "Žluť");
}

TEST(ComponentStream, ShortTextsReadFromMemoryDecodeAsTheCodePageConversion)
{
    // Every byte, ASCII before and after the others, and a longest text of bytes that take the most in UTF-8.
    std::string everyByte;
    // The values 1 to 255 make exactly 255 bytes, the most a one-byte length can announce.
    for (int byte = 1; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    std::string upperHalf;
    // Runs through 0x80 to 0xFF and starts over after 128 bytes, so the text is full length
    // without a single ASCII byte.
    while (upperHalf.size() < 255)
        upperHalf += static_cast<char>(0x80 + upperHalf.size() % 128);
    const std::vector<std::string> texts = {everyByte, upperHalf, "abc\x8A\x9Adef", "\xE8", "plain ASCII"};
    using platform::CodePage;
    // The expected text comes from ToUtf8, so the reader must agree with it even for bytes that a
    // code page does not define, such as the upper half in Ascii.
    for (const CodePage codePage :
         {CodePage::Utf8, CodePage::Windows1250, CodePage::Iso8859_2, CodePage::Cp852, CodePage::Kamenicky,
          CodePage::Ascii, CodePage::Cp437, CodePage::Cp850, CodePage::Windows1252, CodePage::Iso8859_1,
          CodePage::Cp866, CodePage::Windows1251})
    {
        SCOPED_TRACE(platform::CodePageName(codePage));
        std::string bytes;
        // Each text is put together by hand as the tag 6, a length byte and the raw bytes, so that
        // no writer converts it first.
        for (const std::string& text : texts)
            bytes += Bytes({6, static_cast<int>(text.size())}) + text;
        ComponentReader reader(std::string_view(bytes), codePage);
        for (const std::string& text : texts)
            EXPECT_EQ(reader.ReadString(), platform::ToUtf8(text, codePage));
    }
}

TEST(ComponentStream, SkipValueSkipsWholeValues)
{
    std::stringstream stream;
    ComponentWriter writer(stream);
    writer.WriteListBegin();
    writer.WriteCollectionBegin();
    writer.WriteListBegin();
    writer.WriteInteger(1);
    writer.WriteSet({"a", "b"});
    writer.WriteListEnd();
    writer.WriteListEnd();
    writer.WriteString(std::string(300, 's'));
    writer.WriteUnicodeString("ü");
    writer.WriteBinary(std::vector<std::uint8_t>(10, 7));
    writer.WriteFloat(2.0);
    writer.WriteListEnd();
    writer.WriteInteger(42);

    ComponentReader reader(stream);
    // One call must pass over everything from the first list begin to its matching end, with the
    // collection, set, texts and binary block inside. Stopping at an inner list end would leave
    // something other than 42 next.
    reader.SkipValue();
    EXPECT_EQ(reader.ReadInteger(), 42);

    // A list end skips as one byte, so a loop that skips unknown values until EndOfList stops there.
    std::stringstream empty(Bytes({0, 2, 9}));
    ComponentReader emptyReader(empty);
    emptyReader.SkipValue();
    // The bytes are a list end (0) followed by the tag 2 and the value 9. Skipping more than the
    // one byte would lose the 9.
    EXPECT_EQ(emptyReader.ReadInteger(), 9);
}

TEST(ComponentStream, DeepNestingNeitherRecursesNorOverflows)
{
    const std::size_t depth = 1'000'000;
    // Byte 1 opens a list and byte 0 closes one, so this is a million lists inside each other,
    // followed by the integer 1. A skip that called itself for each level would run out of stack
    // here.
    std::stringstream closed(std::string(depth, '\x01') + std::string(depth, '\x00') + Bytes({2, 1}));
    ComponentReader reader(closed);
    reader.SkipValue();
    EXPECT_EQ(reader.ReadInteger(), 1);

    std::stringstream open(std::string(depth, '\x01'));
    ComponentReader openReader(open);
    // The stream ends with a million lists still open. That has to be an error, not a finished
    // skip.
    EXPECT_THROW(openReader.SkipValue(), StreamError);
}

TEST(ComponentStream, BrokenStreamsRaiseStreamErrorWithPosition)
{
    struct Row
    {
        const char* name;
        std::string bytes;
        std::function<void(ComponentReader&)> read;
        // The offset where the failing value starts, not the one where the bytes ran out.
        std::uint64_t position;
        // A part of the expected message, looked up with find, so a row holds just the words that
        // matter.
        const char* reason;
    };
    auto signature = [](ComponentReader& r) { r.ReadSignature(); };
    auto integer = [](ComponentReader& r) { r.ReadInteger(); };
    auto string = [](ComponentReader& r) { r.ReadString(); };
    // Lengths and numbers are little-endian. The bytes E8 03 00 00 announce 1000, and 00 00 00 40
    // announce 1073741824. A wide text counts characters, so a length of 3 asks for 6 bytes. In
    // skip_past_end the list opens at byte 0, but the error names byte 1, where the text inside it
    // starts.
    const Row kRows[] = {
        {"empty_stream", "", signature, 0, "ends before its 4-byte signature"},
        {"short_signature", "TP", signature, 0, "ends before its 4-byte signature"},
        {"wrong_signature", "MEV0", signature, 0, "Invalid stream signature \"MEV0\", expected \"TPF0\""},
        {"binary_signature", Bytes({0, 1, 0xFF, 'F'}), signature, 0, "\"\\x00\\x01\\xFFF\""},
        {"no_value_left", "", integer, 0, "Unexpected end of the stream where a value should begin"},
        {"unknown_tag", Bytes({2, 1, 23}),
         [](ComponentReader& r) {
             // Takes the tag 2 and its value at bytes 0 and 1, so the unknown tag 23 is met at
             // byte 2.
             r.ReadInteger();
             r.ReadValue();
         },
         2, "Unknown value tag 23"},
        {"tag_255", Bytes({255}), [](ComponentReader& r) { r.SkipValue(); }, 0, "Unknown value tag 255"},
        {"truncated_int32", Bytes({2, 0, 4, 1, 2}),
         [](ComponentReader& r) {
             // The first read takes bytes 0 and 1. The second finds the tag 4 at byte 2, which
             // needs four more bytes and gets two, so the error is placed at 2 while its text
             // names byte 5, where the stream ends.
             r.ReadInteger();
             r.ReadInteger();
         },
         2, "Unexpected end of the stream at byte 5 inside a value"},
        {"integer_where_text_is", Bytes({6, 1, 'a'}), integer, 0, "Expected an integer, found vaString"},
        {"int64_beyond_int32", Bytes({19, 0, 0, 0, 0, 1, 0, 0, 0}), integer, 0,
         "The integer 4294967296 does not fit in 32 bits"},
        {"qword_beyond_int64", Bytes({22, 0, 0, 0, 0, 0, 0, 0, 0x80}), [](ComponentReader& r) { r.ReadInt64(); }, 0,
         "does not fit in 64 signed bits"},
        {"negative_unsigned", Bytes({2, 0xFF}), [](ComponentReader& r) { r.ReadUInt64(); }, 0, "is negative"},
        {"short_text_past_end", Bytes({6, 200, 'a', 'b'}), string, 0,
         "A text of 200 bytes is longer than the 2 bytes left in the stream"},
        {"long_text_past_end", Bytes({12, 0xE8, 3, 0, 0, 'a', 'b', 'c'}), string, 0,
         "A long text of 1000 bytes is longer than the 3 bytes left"},
        {"negative_long_text", Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF}), string, 0, "A long text has a negative length"},
        {"wide_text_past_end", Bytes({18, 3, 0, 0, 0, 'a', 0, 'b', 0}), string, 0,
         "A Unicode text of 6 bytes is longer than the 4 bytes left"},
        {"binary_past_end", Bytes({10, 0, 0, 0, 0x40, 1}), [](ComponentReader& r) { r.ReadBinary(); }, 0,
         "A binary block of 1073741824 bytes is longer than the 1 bytes left"},
        {"set_member_past_end", Bytes({11, 1, 'a', 9, 'b'}), [](ComponentReader& r) { r.ReadSet(); }, 0,
         "A set member of 9 bytes is longer than the 1 bytes left"},
        {"unclosed_set", Bytes({11, 1, 'a'}), [](ComponentReader& r) { r.ReadSet(); }, 0,
         "Unexpected end of the stream at byte 3"},
        {"skip_past_end", Bytes({1, 12, 0, 0, 1, 0}), [](ComponentReader& r) { r.SkipValue(); }, 1,
         "vaLString of 65536 bytes is longer than the 0 bytes left"},
        {"two_characters", Bytes({6, 2, 'a', 'b'}), [](ComponentReader& r) { r.ReadChar(); }, 0,
         "Expected a text of one character, found one of 2 bytes"},
        {"list_where_end_is", Bytes({1}), [](ComponentReader& r) { r.ReadListEnd(); }, 0,
         "Expected the end of a list, found vaList"},
        {"end_of_list_at_end", "", [](ComponentReader& r) { r.EndOfList(); }, 0, "Unexpected end of the stream"},
        {"boolean_from_nil", Bytes({13}), [](ComponentReader& r) { r.ReadBoolean(); }, 0,
         "Expected a Boolean, found vaNil"},
        {"float_from_text", Bytes({6, 0}), [](ComponentReader& r) { r.ReadFloat(); }, 0,
         "Expected a real number, found vaString"},
        {"truncated_extended", Bytes({5, 0, 0, 0}), [](ComponentReader& r) { r.ReadFloat(); }, 0,
         "Unexpected end of the stream at byte 4"},
    };
    for (const Row& row : kRows)
    {
        // The bytes from a stream and from memory: both readers fail alike.
        std::istringstream in(row.bytes);
        // Both readers are made anew for each row, since a failed read leaves a reader somewhere
        // inside the broken value.
        ComponentReader fromStream(in);
        ComponentReader fromMemory{std::string_view(row.bytes)};
        for (ComponentReader* reader : {&fromStream, &fromMemory})
        {
            SCOPED_TRACE(std::string(row.name) + (reader == &fromMemory ? " in memory" : ""));
            try
            {
                row.read(*reader);
                // Reached only when the read raised nothing. It records the failure and goes on,
                // so the remaining rows are still tried.
                ADD_FAILURE() << "no error";
            }
            catch (const StreamError& error)
            {
                EXPECT_EQ(error.Position(), row.position);
                EXPECT_NE(error.Reason().find(row.reason), std::string::npos) << error.Reason();
                // The text of what() must carry the offset too, for callers that show the message
                // alone.
                EXPECT_NE(std::string(error.what()).find("(at byte " + std::to_string(row.position) + ")"),
                          std::string::npos)
                    << error.what();
            }
        }
    }
}

TEST(ComponentStream, PositionsCountFromTheStartOfTheStream)
{
    // A reader that starts inside a stream reports offsets of that stream, as a loader's messages need.
    std::istringstream in("MEV0" + Bytes({2, 7, 6, 9, 'x'}));
    in.seekg(4);
    ComponentReader reader(in);
    EXPECT_EQ(reader.Position(), 4u);
    EXPECT_EQ(reader.ReadInteger(), 7);
    // The integer took bytes 4 and 5, its tag and its value, so the text begins at 6.
    EXPECT_EQ(reader.Position(), 6u);
    try
    {
        // The text announces 9 bytes and one is left. The error must name byte 6 of the stream,
        // not byte 2 counted from where the reader began.
        reader.ReadString();
        FAIL() << "no error";
    }
    catch (const StreamError& error)
    {
        EXPECT_EQ(error.Position(), 6u);
    }
}

TEST(ComponentStream, SourceOfUnknownSizeIsReadInBoundedPieces)
{
    // The length claims almost 2 GiB; the source holds 3 bytes and cannot tell its size in advance.
    UnseekableSource source(Bytes({12, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'}));
    std::istream in(&source);
    ComponentReader reader(in);
    try
    {
        reader.ReadString();
        FAIL() << "no error";
    }
    catch (const StreamError& error)
    {
        EXPECT_EQ(error.Position(), 0u);
        // Byte 8 is the end of the source: one tag byte, four length bytes and three of text. The
        // error itself is still placed at 0, where the value starts.
        EXPECT_NE(error.Reason().find("Unexpected end of the stream at byte 8"), std::string::npos) << error.what();
    }

    // An unknown size must not make the reader refuse a complete text.
    UnseekableSource good(Bytes({6, 2, 'o', 'k'}));
    std::istream goodIn(&good);
    ComponentReader goodReader(goodIn);
    EXPECT_EQ(goodReader.ReadString(), "ok");
}

TEST(ComponentStream, EveryTruncationOfTheFixtureRaisesStreamError)
{
    const std::string bytes = FixtureBytes();
    const std::vector<Item> items = FixtureItems();
    // Stops short of the full size, because the complete fixture reads without an error. Any
    // shorter prefix lacks at least the last list end. Length 0 is included and fails at the
    // signature.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE("truncated to " + std::to_string(length) + " bytes");
        // The typed reads of the fixture's own values...
        std::istringstream in(bytes.substr(0, length));
        ComponentReader reader(in);
        // The items in front of the cut are still compared as usual; the throw comes from the
        // first one that is incomplete.
        EXPECT_THROW(
            {
                for (const Item& item : items)
                    item.check(reader);
            },
            StreamError);
        // ...and the same prefix from a source that cannot tell its size.
        UnseekableSource source(bytes.substr(0, length));
        std::istream unseekable(&source);
        ComponentReader blind(unseekable);
        EXPECT_THROW(
            {
                for (const Item& item : items)
                    item.check(blind);
            },
            StreamError);
        // ...and from memory holding exactly the prefix, so that a read past its end is caught by the sanitizer.
        const auto prefix = std::make_unique<char[]>(length);
        // The block has the exact size of the prefix with nothing behind it. A view into the full
        // fixture would have valid bytes after the cut and hide a read that goes too far.
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), prefix.get());
        ComponentReader memory{std::string_view(prefix.get(), length)};
        EXPECT_THROW(
            {
                for (const Item& item : items)
                    item.check(memory);
            },
            StreamError);
    }
}

TEST(ComponentStream, RandomBytesNeverCrashTheReader)
{
    const std::string fixture = FixtureBytes();
    // The fixed seed repeats the same inputs in each run, so the number in a failure message leads
    // back to its input.
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> anyByte(0, 255);
    // The range takes in the tags the reader knows and also 23, which it refuses as unknown.
    std::uniform_int_distribution<int> tag(0, 24);
    for (int i = 0; i < 4000; ++i)
    {
        std::string bytes;
        switch (i % 3)
        {
        case 0: // the fixture with a few bytes changed
            bytes = fixture;
            // Changes one to four bytes, depending on the input number.
            for (int k = 1 + i % 4; k > 0; --k)
                bytes[random() % bytes.size()] = static_cast<char>(anyByte(random));
            break;
        case 1: // tags and small numbers, which keep the reader going longer than noise does
            bytes = std::string(platform::kFilerSignature);
            // Up to 63 bytes, each by an even chance a tag or a number below 8. Small numbers make
            // short lengths, which the few bytes that follow can often satisfy.
            for (int k = random() % 64; k > 0; --k)
                bytes += static_cast<char>(random() % 2 == 0 ? tag(random) : anyByte(random) % 8);
            break;
        default: // noise behind the signature
            bytes = std::string(platform::kFilerSignature);
            for (int k = random() % 64; k > 0; --k)
                bytes += static_cast<char>(anyByte(random));
            break;
        }
        SCOPED_TRACE("input " + std::to_string(i));
        // Either the input happens to be valid or the reader raises StreamError; anything else fails the test.
        try
        {
            std::istringstream in(bytes);
            ComponentReader reader(in);
            // Gets the stream as well as the reader, because it looks there for the end of the
            // input.
            ReadEverything(reader, in);
        }
        catch (const StreamError&)
        {
        }
        try
        {
            // From memory holding exactly the input, so that a read past its end is caught by the sanitizer.
            const auto copy = std::make_unique<char[]>(bytes.size());
            std::copy(bytes.begin(), bytes.end(), copy.get());
            ComponentReader reader{std::string_view(copy.get(), bytes.size())};
            reader.ReadSignature();
            // Each skip that succeeds moves the position by at least the tag byte, so the loop
            // ends at the size of the input or with an error.
            while (reader.Position() < bytes.size())
                reader.SkipValue();
        }
        catch (const StreamError&)
        {
        }
        try
        {
            UnseekableSource source(bytes);
            std::istream in(&source);
            ComponentReader reader(in);
            reader.ReadSignature();
            // The size is unknown here, so the end is found by peeking at the source.
            while (in.rdbuf()->sgetc() != std::char_traits<char>::eof())
                reader.SkipValue();
        }
        catch (const StreamError&)
        {
        }
    }
}

TEST(ComponentStream, WriterRefusesWhatTheFormatCannotHold)
{
    struct Row
    {
        const char* name;
        std::function<void(ComponentWriter&)> write;
        const char* reason;
    };
    const Row kRows[] = {
        {"long_identifier", [](ComponentWriter& w) { w.WriteIdent(std::string(256, 'i')); }, "longer than 255 bytes"},
        {"long_set_member",
         [](ComponentWriter& w) {
             // A valid member stands in front of the bad one, so the writer has to check the whole
             // set before it puts out the first byte.
             w.WriteSet({"a", std::string(300, 'm')});
         },
         "longer than 255 bytes"},
        {"empty_set_member",
         [](ComponentWriter& w) {
             w.WriteSet({"a", ""});
         },
         "A set member needs a name"},
        {"short_signature", [](ComponentWriter& w) { w.WriteSignature("TPF"); }, "4 bytes, not 3"},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        std::ostringstream out;
        ComponentWriter writer(out);
        // Puts two good bytes first. A refused value must then report position 2 and leave just
        // these two in the output.
        writer.WriteInteger(1);
        try
        {
            row.write(writer);
            ADD_FAILURE() << "no error";
        }
        catch (const StreamError& error)
        {
            EXPECT_NE(error.Reason().find(row.reason), std::string::npos) << error.Reason();
            EXPECT_EQ(error.Position(), 2u);
        }
        // Nothing of the refused value reached the stream.
        EXPECT_EQ(out.str(), Bytes({2, 1}));
    }
}

TEST(ComponentStream, FullSinkRaisesStreamError)
{
    // The signature takes four bytes and the list begin one, so the sink is exactly full and the
    // text is the first thing refused.
    FullSink sink(5);
    std::ostream out(&sink);
    ComponentWriter writer(out);
    writer.WriteSignature();
    writer.WriteListBegin();
    try
    {
        writer.WriteString("abc");
        FAIL() << "no error";
    }
    catch (const StreamError& error)
    {
        // The position is where the refused text would have started, right after the five bytes
        // taken.
        EXPECT_EQ(error.Position(), 5u);
        EXPECT_NE(error.Reason().find("refused"), std::string::npos);
    }
}
