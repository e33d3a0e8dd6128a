/*
 * Writes and reads a binary stream of tagged values: a one-byte type tag, then a payload with its
 * numbers in little-endian order. Signatures and raw numbers go without a tag. Writer methods end
 * in WriteRaw, which feeds a string or a stream buffer and advances m_position. The reader takes
 * bytes from a stream buffer or from memory, notes in m_valueStart where a value begins, lets the
 * tag choose the payload, and reports failures through Fail with that offset. Calls must follow
 * the order of the values in the stream, because reading and writing move forward.
 */
#include "platform/ComponentStream.h"

#include "platform/ErrorKind.h"
#include "platform/StreamError.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <istream>
#include <limits>
#include <ostream>

namespace platform {

namespace {

// Must name the highest tag: it sizes the name table below and is the bound against which
// NextValueSlowly rejects unknown tags.
constexpr std::uint8_t kLastTag = static_cast<std::uint8_t>(ValueType::vaQWord);

// Long texts and binary blocks carry a signed 32-bit length in the format.
constexpr std::uint64_t kMaxLongLength = std::numeric_limits<std::int32_t>::max();

// Pieces in which a source of unknown size is read, so a forged length cannot make the reader allocate more
// than one piece beyond the bytes that are really there.
constexpr std::size_t kReadPiece = 64 * 1024;

// Indexed by the numeric tag, so the order must match the values of ValueType. A list shorter than
// the declared size would still compile and leave null pointers at its end.
const std::array<const char*, kLastTag + 1> kValueTypeNames = {
    "vaNull",     "vaList", "vaInt8",    "vaInt16", "vaInt32",      "vaExtended", "vaString",     "vaIdent",
    "vaFalse",    "vaTrue", "vaBinary",  "vaSet",   "vaLString",    "vaNil",      "vaCollection", "vaSingle",
    "vaCurrency", "vaDate", "vaWString", "vaInt64", "vaUTF8String", "vaUString",  "vaQWord"};

// A signature or other raw bytes for a message: printable ASCII as it stands, the rest as \xNN.
std::string Printable(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes)
    {
        // A plain char may be signed; without this cast, bytes from 0x80 up could compare as
        // negative and print with extra hex digits.
        const auto byte = static_cast<unsigned char>(c);
        // The quote and the backslash are escaped too, because messages put the result between
        // quotes and use the backslash to begin an escape.
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\')
        {
            out += c;
        }
        else
        {
            // Backslash, x, two hex digits and the terminating zero make exactly 5 characters;
            // byte 0x0A comes out as \x0A.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

// Broken UTF-8 from a file becomes U+FFFD, so that every text inside the program is valid UTF-8.
std::string ValidUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // The loop has no increment of its own: DecodeUtf8 moves i past the bytes it has consumed.
    for (std::size_t i = 0; i < bytes.size();)
        AppendUtf8(out, DecodeUtf8(bytes, i));
    return out;
}

// A short text (at most 255 bytes) in a single-byte code page, decoded in one pass into a buffer on the stack and
// copied once into `out` (whose storage is reused): no character of such a code page takes more than 3 bytes in
// UTF-8. The same text as ToUtf8 gives.
void ShortTextToUtf8(std::string_view text, CodePage codePage, std::string& out)
{
    // Finds the first byte with the high bit set. Everything before it is ASCII and can be copied
    // without a table lookup.
    const auto high = std::find_if(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    if (high == text.end())
    {
        out.assign(text);
        return;
    }
    // UTF-8 cannot be decoded byte by byte as the loop below does, and a text over 255 bytes could
    // overrun the stack buffer, so both take the general conversion.
    if (codePage == CodePage::Utf8 || text.size() > 255)
    {
        out = ToUtf8(text, codePage);
        return;
    }
    // 255 bytes at 3 bytes of UTF-8 each is the worst case, 765 bytes, so the loop needs no bounds
    // check.
    char buffer[255 * 3];
    const auto ascii = static_cast<std::size_t>(high - text.begin());
    std::copy(text.begin(), high, buffer);
    char* at = buffer + ascii;
    for (auto byte = high; byte != text.end(); ++byte)
    {
        const auto code = static_cast<unsigned char>(*byte);
        if (code < 0x80)
        {
            *at++ = static_cast<char>(code);
            continue;
        }
        const char32_t c = DecodeByte(code, codePage);
        // Encodes by hand in one, two or three bytes. For example, 0x20AC takes the three-byte
        // branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC. Surrogates and values from
        // 0x10000 up go to the last branch, which drops the partly filled buffer and converts the
        // whole text again.
        if (c < 0x80)
        {
            *at++ = static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            *at++ = static_cast<char>(0xC0 | (c >> 6));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF))
        {
            *at++ = static_cast<char>(0xE0 | (c >> 12));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            // Not a character a code page table holds: the general conversion decides.
            out = ToUtf8(text, codePage);
            return;
        }
    }
    out.assign(buffer, static_cast<std::size_t>(at - buffer));
}

} // namespace

// Also accepts values outside the table and answers "?" for them, so an error message can be built
// from any tag.
const char* ValueTypeName(ValueType type)
{
    const auto tag = static_cast<std::uint8_t>(type);
    return tag <= kLastTag ? kValueTypeNames[tag] : "?";
}

// ---------------------------------------------------------------------------------------------------------------
// ComponentWriter

ComponentWriter::ComponentWriter(std::ostream& out, CodePage textCodePage)
    : m_out(out.rdbuf()), m_codePage(textCodePage)
{
    // The writer works on the stream buffer directly, so a stream without one is refused here and
    // not at the first write.
    if (m_out == nullptr)
        throw StreamError("The stream has no buffer to write to", 0);
    // Starts counting at the stream's current write position, so offsets in errors refer to the
    // whole stream. A buffer that cannot tell its position leaves m_position at its initial value.
    const auto here = m_out->pubseekoff(0, std::ios::cur, std::ios::out);
    if (here != std::streampos(-1))
        m_position = static_cast<std::uint64_t>(here);
}

// Appends to what the string already holds, and counts positions from its present size. The writer
// keeps a pointer, so the string must outlive it.
ComponentWriter::ComponentWriter(std::string& out, CodePage textCodePage)
    : m_text(&out), m_codePage(textCodePage), m_position(out.size())
{
}

// Common exit for the bytes of both kinds of target. m_position moves after the whole block has
// been accepted; if a stream refuses a piece, the error gives the offset where that piece began,
// while m_position still stands at the start of the block.
void ComponentWriter::WriteRaw(const void* data, std::size_t size)
{
    if (m_text)
    {
        m_text->append(static_cast<const char*>(data), size);
        m_position += size;
        return;
    }
    std::size_t done = 0;
    while (done < size)
    {
        // Sending at most kReadPiece at a time also keeps the size well within std::streamsize.
        const auto piece = static_cast<std::streamsize>(std::min<std::size_t>(size - done, kReadPiece));
        const std::streamsize written = m_out->sputn(static_cast<const char*>(data) + done, piece);
        if (written != piece)
            throw StreamError("The stream refused the bytes written to it", m_position + done);
        done += static_cast<std::size_t>(piece);
    }
    m_position += size;
}

// Writes the low `size` bytes, least significant first; size must be from 0 to 8, the length of
// the array. 0x1234 with size 2 goes out as 34 12. Higher bytes of the value are dropped without
// an error, so callers check the range beforehand.
void ComponentWriter::WriteUInt(std::uint64_t value, int size)
{
    std::array<std::uint8_t, 8> bytes{};
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    WriteRaw(bytes.data(), static_cast<std::size_t>(size));
}

void ComponentWriter::WriteValue(ValueType type)
{
    const auto tag = static_cast<std::uint8_t>(type);
    WriteRaw(&tag, 1);
}

void ComponentWriter::WriteSignature(std::string_view signature)
{
    // Checked before anything is written, because ReadSignatureBytes takes exactly 4 bytes and a
    // different length would shift all that follows.
    if (signature.size() != 4)
        throw StreamError("A stream signature has 4 bytes, not " + std::to_string(signature.size()), m_position);
    WriteRaw(signature.data(), signature.size());
}

// Has no tag, so the reader must know from context that a raw integer comes here and call
// ReadRawInt32.
void ComponentWriter::WriteRawInt32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                            static_cast<std::uint8_t>(bits >> 16),
                                            static_cast<std::uint8_t>(bits >> 24)};
    WriteRaw(bytes.data(), bytes.size());
}

// Writes the bit pattern of the double, low byte first and without a tag; ReadRawDouble is its
// counterpart.
void ComponentWriter::WriteRawDouble(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    WriteRaw(bytes.data(), bytes.size());
}

void ComponentWriter::WriteListBegin()
{
    WriteValue(ValueType::vaList);
}

// The end of a list is the same tag as a null value, which is why SkipValue can close one level at
// each vaNull it meets.
void ComponentWriter::WriteListEnd()
{
    WriteValue(ValueType::vaNull);
}

void ComponentWriter::WriteCollectionBegin()
{
    WriteValue(ValueType::vaCollection);
}

// Picks the narrowest signed type that holds the value, testing from 8 bits upwards. 127 takes
// vaInt8 and two bytes in all; 200 does not fit there and becomes vaInt16 with payload C8 00; -1
// is vaInt8 with FF.
void ComponentWriter::WriteInteger(std::int64_t value)
{
    // The tag and its payload go out as one piece.
    const auto bits = static_cast<std::uint64_t>(value);
    // One byte for the tag and up to 8 for the payload. The size of 8 set below stands for the
    // last case, vaInt64.
    std::array<std::uint8_t, 9> bytes{};
    int size = 8;
    if (value >= std::numeric_limits<std::int8_t>::min() && value <= std::numeric_limits<std::int8_t>::max())
    {
        bytes[0] = static_cast<std::uint8_t>(ValueType::vaInt8);
        size = 1;
    }
    else if (value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max())
    {
        bytes[0] = static_cast<std::uint8_t>(ValueType::vaInt16);
        size = 2;
    }
    else if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
    {
        bytes[0] = static_cast<std::uint8_t>(ValueType::vaInt32);
        size = 4;
    }
    else
    {
        bytes[0] = static_cast<std::uint8_t>(ValueType::vaInt64);
    }
    for (int i = 0; i < size; ++i)
        bytes[static_cast<std::size_t>(i) + 1] = static_cast<std::uint8_t>(bits >> (8 * i));
    WriteRaw(bytes.data(), static_cast<std::size_t>(size) + 1);
}

// Values up to 2^63 - 1 use the signed forms and so get the short encodings; vaQWord is kept for
// the upper half of the range. ReadUInt64 accepts both.
void ComponentWriter::WriteUInt64(std::uint64_t value)
{
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    {
        WriteInteger(static_cast<std::int64_t>(value));
        return;
    }
    WriteValue(ValueType::vaQWord);
    WriteUInt(value, 8);
}

void ComponentWriter::WriteBoolean(bool value)
{
    WriteValue(value ? ValueType::vaTrue : ValueType::vaFalse);
}

// A double is widened to the 80-bit form and written as vaExtended; WriteSingle is the call that
// gives the 4-byte form.
void ComponentWriter::WriteFloat(double value)
{
    WriteExtended(ToExtended80(value));
}

void ComponentWriter::WriteExtended(const Extended80& value)
{
    std::array<std::uint8_t, 11> bytes{};
    bytes[0] = static_cast<std::uint8_t>(ValueType::vaExtended);
    std::copy(value.bytes.begin(), value.bytes.end(), bytes.begin() + 1);
    WriteRaw(bytes.data(), bytes.size());
}

void ComponentWriter::WriteSingle(float value)
{
    WriteValue(ValueType::vaSingle);
    WriteUInt(std::bit_cast<std::uint32_t>(value), 4);
}

// Takes the amount already scaled to an integer and stores it unchanged, so 12.5 has to be passed
// as 125000.
void ComponentWriter::WriteCurrency(std::int64_t tenThousandths)
{
    WriteValue(ValueType::vaCurrency);
    WriteUInt(static_cast<std::uint64_t>(tenThousandths), 8);
}

void ComponentWriter::WriteDate(double days)
{
    WriteValue(ValueType::vaDate);
    WriteUInt(std::bit_cast<std::uint64_t>(days), 8);
}

// Takes the shortest of the code page forms: vaString with a one-byte length up to 255 bytes,
// vaLString with a four-byte length beyond that. The text is converted to m_codePage first, so
// what that code page cannot hold is up to FromUtf8; WriteUtf8String and the UTF-16 calls do not
// depend on the code page.
void ComponentWriter::WriteString(std::string_view utf8)
{
    // ASCII is the same in every code page: a short ASCII text goes out as it stands, without a converted copy.
    if (utf8.size() <= 255 && std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; }))
    {
        // Tag, length byte and at most 255 characters: 257 bytes. The array is left uninitialised,
        // and only the part filled here is written.
        std::array<char, 257> bytes;
        bytes[0] = static_cast<char>(ValueType::vaString);
        bytes[1] = static_cast<char>(utf8.size());
        std::copy(utf8.begin(), utf8.end(), bytes.begin() + 2);
        WriteRaw(bytes.data(), utf8.size() + 2);
        return;
    }
    const std::string bytes = FromUtf8(utf8, m_codePage);
    if (bytes.size() > kMaxLongLength)
        throw StreamError("A text of " + std::to_string(bytes.size()) + " bytes is too long for the stream",
                          m_position);
    // The converted length decides, not the UTF-8 length. 200 characters of two UTF-8 bytes each
    // are 400 bytes on entry, yet in a code page with one byte per character they fit the short
    // form.
    if (bytes.size() <= 255)
    {
        WriteValue(ValueType::vaString);
        WriteUInt(bytes.size(), 1);
    }
    else
    {
        WriteValue(ValueType::vaLString);
        WriteUInt(bytes.size(), 4);
    }
    WriteRaw(bytes.data(), bytes.size());
}

// There is no separate form for a character: it is written as a text holding just that one, which
// is what ReadChar expects.
void ComponentWriter::WriteChar(char32_t character)
{
    std::string utf8;
    AppendUtf8(utf8, character);
    WriteString(utf8);
}

// Shared by the two UTF-16 types, which differ in their tag alone. The units are collected first
// because their count must precede them and is not known until the text has been decoded.
void ComponentWriter::WriteUtf16(ValueType type, std::string_view utf8)
{
    std::vector<std::uint8_t> units;
    // Enough for the whole text: one UTF-8 byte yields at most one unit of two bytes, and a
    // four-byte sequence yields two units.
    units.reserve(utf8.size() * 2);
    auto add = [&units](char32_t unit) {
        units.push_back(static_cast<std::uint8_t>(unit));
        units.push_back(static_cast<std::uint8_t>(unit >> 8));
    };
    for (std::size_t i = 0; i < utf8.size();)
    {
        const char32_t c = DecodeUtf8(utf8, i);
        // Characters beyond 16 bits become a surrogate pair. For U+1F600 the offset is 0xF600: its
        // upper bits, 0x3D, give D83D and its lower ten, 0x200, give DE00, stored as 3D D8 00 DE.
        if (c >= 0x10000)
        {
            add(0xD800 + ((c - 0x10000) >> 10));
            add(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
        {
            add(c);
        }
    }
    // The limit and the length field count 16-bit units, not bytes. The check comes before the
    // tag, so a text that is refused leaves nothing in the stream.
    if (units.size() / 2 > kMaxLongLength)
        throw StreamError("A text of " + std::to_string(units.size() / 2) + " units is too long for the stream",
                          m_position);
    WriteValue(type);
    WriteUInt(units.size() / 2, 4);
    WriteRaw(units.data(), units.size());
}

void ComponentWriter::WriteWideString(std::string_view utf8)
{
    WriteUtf16(ValueType::vaWString, utf8);
}

void ComponentWriter::WriteUnicodeString(std::string_view utf8)
{
    WriteUtf16(ValueType::vaUString, utf8);
}

// The bytes go out as they were passed, without validation; ReadString replaces broken sequences
// when it reads this type.
void ComponentWriter::WriteUtf8String(std::string_view utf8)
{
    if (utf8.size() > kMaxLongLength)
        throw StreamError("A text of " + std::to_string(utf8.size()) + " bytes is too long for the stream", m_position);
    WriteValue(ValueType::vaUTF8String);
    WriteUInt(utf8.size(), 4);
    WriteRaw(utf8.data(), utf8.size());
}

// Guards the one-byte length of WriteShortText and must run before the tag is written. The message
// quotes no more than the first 40 bytes, escaped by Printable.
void ComponentWriter::CheckShortText(std::string_view text, const char* what) const
{
    if (text.size() > 255)
        throw StreamError(std::string(what) + " \"" + Printable(text.substr(0, 40)) + "...\" is longer than 255 bytes",
                          m_position);
}

// Requires a text of at most 255 bytes: the length is cut to one byte, so 256 would be written as
// 0 while its 256 bytes still followed.
void ComponentWriter::WriteShortText(std::string_view text)
{
    WriteUInt(text.size(), 1);
    WriteRaw(text.data(), text.size());
}

// Four reserved names are written as a bare tag, and ReadIdent turns these tags back into names.
// Any other identifier is vaIdent with a one-byte length: "clRed" takes 1 + 1 + 5 = 7 bytes. Its
// bytes are not converted to the code page.
void ComponentWriter::WriteIdent(std::string_view identifier)
{
    struct Special
    {
        std::string_view name;
        ValueType type;
    };
    static constexpr std::array<Special, 4> kSpecial = {{{"False", ValueType::vaFalse},
                                                         {"True", ValueType::vaTrue},
                                                         {"nil", ValueType::vaNil},
                                                         {"Null", ValueType::vaNull}}};
    for (const Special& special : kSpecial)
    {
        if (SameAsciiText(identifier, special.name))
        {
            WriteValue(special.type);
            return;
        }
    }
    CheckShortText(identifier, "The identifier");
    WriteValue(ValueType::vaIdent);
    WriteShortText(identifier);
}

// The first pass checks all members before the second writes any, so a bad name cannot leave half
// a set in the stream. The members "a" and "bc" become the tag, 01 61, 02 62 63 and a closing 00.
// An empty set is the tag and the 00.
void ComponentWriter::WriteSet(const std::vector<std::string>& members)
{
    for (const std::string& member : members)
    {
        // An empty name would close the set early.
        if (member.empty())
            throw StreamError("A set member needs a name", m_position);
        CheckShortText(member, "The set member");
    }
    WriteValue(ValueType::vaSet);
    for (const std::string& member : members)
        WriteShortText(member);
    WriteUInt(0, 1);
}

// The length is four bytes even for a small block; an empty span gives the tag and a zero length.
void ComponentWriter::WriteBinary(std::span<const std::uint8_t> data)
{
    if (data.size() > kMaxLongLength)
        throw StreamError("A binary block of " + std::to_string(data.size()) + " bytes is too long for the stream",
                          m_position);
    WriteValue(ValueType::vaBinary);
    WriteUInt(data.size(), 4);
    WriteRaw(data.data(), data.size());
}

// ---------------------------------------------------------------------------------------------------------------
// ComponentReader

ComponentReader::ComponentReader(std::istream& in, CodePage textCodePage) : m_in(in.rdbuf()), m_codePage(textCodePage)
{
    // As in the writer, the stream buffer is used directly, so the state flags of the istream are
    // not updated by reading.
    if (m_in == nullptr)
        throw StreamError("The stream has no buffer to read from", 0);
    // Where the source can seek, its size bounds every length up front; elsewhere reading in pieces does.
    const std::streampos here = m_in->pubseekoff(0, std::ios::cur, std::ios::in);
    // The source cannot tell its position, so m_sizeKnown is not set here and CheckLeft lets
    // lengths pass; ReadRaw then finds a missing end when the bytes run out.
    if (here == std::streampos(-1))
        return;
    m_position = static_cast<std::uint64_t>(here);
    const std::streampos end = m_in->pubseekoff(0, std::ios::end, std::ios::in);
    // Measuring the size has moved the read position to the end. If it cannot be restored, reading
    // would begin in the wrong place, so this is an error and not just an unknown size.
    if (m_in->pubseekpos(here, std::ios::in) != here)
        throw StreamError("The stream cannot return to where reading starts", m_position);
    if (end != std::streampos(-1) && end >= here)
    {
        m_sizeKnown = true;
        m_end = static_cast<std::uint64_t>(end);
    }
}

// Keeps pointers into the caller's bytes and copies nothing, so that memory must stay in place and
// unchanged as long as the reader is used.
ComponentReader::ComponentReader(std::string_view bytes, CodePage textCodePage)
    : m_cursor(bytes.data()), m_limit(bytes.data() + bytes.size()), m_codePage(textCodePage), m_sizeKnown(true),
      m_end(bytes.size())
{
}

// Always throws; readers whose switch ends in a failing default rely on that and return nothing
// there. The kind of error is chosen from the wording: "nexpected end" (which matches either case
// of the U) or "stream ends" means Truncated, anything else Damaged. Rewording a message can
// therefore change its kind. The offset given is the start of the value, not the byte reached.
void ComponentReader::Fail(const std::string& reason) const
{
    // The stream knows no file; the reader that opened it names it where the error is said.
    throw Named<StreamError>(reason.find("nexpected end") != std::string::npos ||
                                     reason.find("stream ends") != std::string::npos
                                 ? ErrorKind::Truncated
                                 : ErrorKind::Damaged,
                             std::string(), reason, m_valueStart);
}

void ComponentReader::FailExpected(const char* expected, ValueType found) const
{
    Fail(std::string("Expected ") + expected + ", found " + ValueTypeName(found));
}

// May return fewer bytes than asked for and does not fail itself; callers compare the count.
// m_position advances by what was really taken, so ReadRaw can name the byte at which the source
// ended.
std::size_t ComponentReader::Take(char* data, std::size_t size)
{
    std::size_t got = 0;
    if (m_in)
    {
        got = static_cast<std::size_t>(
            std::max<std::streamsize>(m_in->sgetn(data, static_cast<std::streamsize>(size)), 0));
    }
    else
    {
        got = std::min(size, static_cast<std::size_t>(m_limit - m_cursor));
        std::copy(m_cursor, m_cursor + got, data);
        m_cursor += got;
    }
    m_position += got;
    return got;
}

void ComponentReader::ReadRaw(void* data, std::size_t size)
{
    if (Take(static_cast<char*>(data), size) != size)
        Fail("Unexpected end of the stream at byte " + std::to_string(m_position) + " inside a value");
}

// Reads little-endian, putting the bytes together from the last to the first: 34 12 gives 0x12 and
// then 0x1234. size must be at most 8. The result is unsigned; callers that need a sign cast it to
// the matching width.
std::uint64_t ComponentReader::ReadUInt(int size)
{
    std::array<std::uint8_t, 8> bytes{};
    ReadRaw(bytes.data(), static_cast<std::size_t>(size));
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Stops a length that exceeds the rest of the source before memory is allocated for it. It does
// nothing if the size is unknown.
void ComponentReader::CheckLeft(std::uint64_t size, const char* what) const
{
    if (!m_sizeKnown)
        return;
    // The smaller of the two is subtracted, so a position past the recorded end gives 0 bytes left
    // and not a wrapped, enormous number.
    const std::uint64_t left = m_end - std::min(m_end, m_position);
    if (size > left)
        Fail(std::string(what) + " of " + std::to_string(size) + " bytes is longer than the " + std::to_string(left) +
             " bytes left in the stream");
}

std::string ComponentReader::ReadBytes(std::uint64_t size, const char* what)
{
    CheckLeft(size, what);
    if (!m_in)
    {
        // The size has been checked against the bytes left.
        std::string bytes(m_cursor, static_cast<std::size_t>(size));
        m_cursor += size;
        m_position += size;
        return bytes;
    }
    std::string bytes;
    // Reserving the full size is acceptable only because CheckLeft has compared it with the bytes
    // left. With an unknown size the string grows piece by piece, and a missing end fails in
    // ReadRaw.
    if (m_sizeKnown)
        bytes.reserve(size);
    while (bytes.size() < size)
    {
        const std::size_t old = bytes.size();
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size - old, kReadPiece));
        bytes.resize(old + piece);
        ReadRaw(bytes.data() + old, piece);
    }
    return bytes;
}

// Passes over bytes without keeping them. In memory it moves the cursor; from a stream it reads
// into a small buffer, so it also works where the source cannot seek.
void ComponentReader::Discard(std::uint64_t size, const char* what)
{
    CheckLeft(size, what);
    if (!m_in)
    {
        m_cursor += size;
        m_position += size;
        return;
    }
    std::array<char, 4096> buffer;
    while (size > 0)
    {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, buffer.size()));
        ReadRaw(buffer.data(), piece);
        size -= piece;
    }
}

// Returns the number of units, not bytes; unitSize is used for the check against the bytes left.
// For UTF-16, a count of 10 is checked as 20 bytes, and the caller multiplies again when it reads
// or skips.
std::uint64_t ComponentReader::ReadLength(std::uint64_t unitSize, const char* what)
{
    const std::uint64_t count = ReadUInt(4);
    // The field is signed in the format but read as unsigned, so a negative length shows as a
    // value above the limit: FF FF FF FF is 4294967295. The limit also keeps the multiplication
    // below from overflowing 64 bits.
    if (count > kMaxLongLength)
        Fail(std::string(what) + " has a negative length");
    CheckLeft(count * unitSize, what);
    return count;
}

std::string ComponentReader::ReadShortText(const char* what)
{
    return ReadBytes(ReadUInt(1), what);
}

std::string ComponentReader::ReadUtf16(std::uint64_t units)
{
    const std::string bytes = ReadBytes(units * 2, "A Unicode text");
    std::string utf8;
    utf8.reserve(bytes.size());
    // Puts one little-endian unit together. The casts to unsigned bytes prevent sign extension
    // from spilling into the upper half.
    auto unitAt = [&bytes](std::size_t i) {
        return static_cast<char32_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                     (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i)
    {
        const char32_t unit = unitAt(i);
        // A high surrogate is joined with the next unit only if that is a low one. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra step of i passes over the second
        // unit. Testing i + 1 first keeps unitAt within the text.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) < 0xE000)
        {
            AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        }
        else if (unit >= 0xD800 && unit < 0xE000)
        {
            AppendUtf8(utf8, kReplacementCharacter); // a surrogate without its partner
        }
        else
        {
            AppendUtf8(utf8, unit);
        }
    }
    return utf8;
}

// Looks at the next tag without consuming it, and sets m_valueStart so that later errors point to
// this value. The range check comes before the cast, so a tag returned from here has an entry in
// the name table.
ValueType ComponentReader::NextValueSlowly()
{
    m_valueStart = m_position;
    const auto next =
        m_in ? m_in->sgetc()
             : (m_cursor == m_limit ? std::char_traits<char>::eof() : static_cast<std::uint8_t>(*m_cursor));
    if (next == std::char_traits<char>::eof())
        Fail("Unexpected end of the stream where a value should begin");
    if (next > kLastTag)
        Fail("Unknown value tag " + std::to_string(next));
    return static_cast<ValueType>(next);
}

ValueType ComponentReader::ReadTagSlowly()
{
    const ValueType type = NextValueSlowly();
    // The peek has already proved that a byte is there, so it can be consumed without another
    // check for the end.
    if (m_in)
        m_in->sbumpc();
    else
        ++m_cursor;
    ++m_position;
    return type;
}

std::string ComponentReader::ReadSignatureBytes()
{
    m_valueStart = m_position;
    std::string signature(4, '\0');
    // Uses Take and not ReadRaw so that a short source gets its own message, whose words "stream
    // ends" make Fail report it as truncated.
    if (Take(signature.data(), 4) != 4)
        Fail("The stream ends before its 4-byte signature");
    return signature;
}

std::int32_t ComponentReader::ReadRawInt32()
{
    // There is no tag to record the start of the value, so the raw readers set it themselves;
    // otherwise an error would carry the offset of an earlier value.
    m_valueStart = m_position;
    const std::string bytes = ReadBytes(4, "A 4-byte raw integer");
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(bits);
}

double ComponentReader::ReadRawDouble()
{
    m_valueStart = m_position;
    const std::string bytes = ReadBytes(8, "An 8-byte raw double");
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    return std::bit_cast<double>(bits);
}

// The four bytes are consumed even when they do not match. Both signatures are escaped for the
// message, since the one found may hold arbitrary bytes.
void ComponentReader::ReadSignature(std::string_view expected)
{
    const std::string signature = ReadSignatureBytes();
    if (signature != expected)
        Fail("Invalid stream signature \"" + Printable(signature) + "\", expected \"" + Printable(expected) + "\"");
}

void ComponentReader::ReadCollectionBegin()
{
    const ValueType type = ReadTag();
    if (type != ValueType::vaCollection)
        FailExpected("a collection", type);
}

// Reads an integer whose tag has already been consumed. For vaQWord the full value goes to
// unsignedValue, and aboveInt64 tells whether it exceeds the signed range; if so, the returned
// value is just the low 63 bits and must not be used. For 2^63 that would be 0. unsignedValue
// stays untouched for the other types.
std::int64_t ComponentReader::ReadIntegerPayload(ValueType type, std::uint64_t& unsignedValue, bool& aboveInt64)
{
    aboveInt64 = false;
    switch (type)
    {
    case ValueType::vaInt8:
        // The cast to the signed type of the same width restores the sign before widening: FF
        // becomes -1, not 255. The next cases do the same for their widths.
        return static_cast<std::int8_t>(ReadUInt(1));
    case ValueType::vaInt16:
        return static_cast<std::int16_t>(ReadUInt(2));
    case ValueType::vaInt32:
        return static_cast<std::int32_t>(ReadUInt(4));
    case ValueType::vaInt64:
        return static_cast<std::int64_t>(ReadUInt(8));
    case ValueType::vaQWord:
        unsignedValue = ReadUInt(8);
        aboveInt64 = unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return static_cast<std::int64_t>(unsignedValue &
                                         static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    default:
        FailExpected("an integer", type);
    }
}

// The value is judged, not the width of its tag: 5 stored as vaInt64 is accepted, while 3000000000
// is refused.
std::int32_t ComponentReader::ReadIntegerSlowly()
{
    std::uint64_t unsignedValue = 0;
    bool aboveInt64 = false;
    const std::int64_t value = ReadIntegerPayload(ReadTag(), unsignedValue, aboveInt64);
    if (aboveInt64 || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        Fail("The integer " + (aboveInt64 ? std::to_string(unsignedValue) : std::to_string(value)) +
             " does not fit in 32 bits");
    return static_cast<std::int32_t>(value);
}

std::int64_t ComponentReader::ReadInt64Slowly()
{
    std::uint64_t unsignedValue = 0;
    bool aboveInt64 = false;
    const std::int64_t value = ReadIntegerPayload(ReadTag(), unsignedValue, aboveInt64);
    if (aboveInt64)
        Fail("The integer " + std::to_string(unsignedValue) + " does not fit in 64 signed bits");
    return value;
}

std::uint64_t ComponentReader::ReadUInt64()
{
    std::uint64_t unsignedValue = 0;
    bool aboveInt64 = false;
    const std::int64_t value = ReadIntegerPayload(ReadTag(), unsignedValue, aboveInt64);
    // Below this line the value fits the signed range, whichever tag it had, so a small vaQWord
    // passes through the same negative check without harm.
    if (aboveInt64)
        return unsignedValue;
    if (value < 0)
        Fail("The integer " + std::to_string(value) + " is negative where an unsigned one should be");
    return static_cast<std::uint64_t>(value);
}

bool ComponentReader::ReadBoolean()
{
    const ValueType type = ReadTag();
    if (type == ValueType::vaTrue)
        return true;
    if (type != ValueType::vaFalse)
        FailExpected("a Boolean", type);
    return false;
}

Extended80 ComponentReader::ReadExtended()
{
    const ValueType type = ReadTag();
    if (type != ValueType::vaExtended)
        FailExpected("an extended real", type);
    Extended80 value;
    ReadRaw(value.bytes.data(), value.bytes.size());
    return value;
}

double ComponentReader::ReadFloat()
{
    // Only peeks, because the readers called below consume the tag themselves. Taking it here
    // would make them read payload bytes as a tag.
    const ValueType type = NextValue();
    switch (type)
    {
    case ValueType::vaExtended:
        return ToDouble(ReadExtended());
    case ValueType::vaSingle:
        return ReadSingle();
    // Whole numbers are accepted as reals. Beyond 2^53 a 64-bit integer may be rounded in the
    // conversion; vaQWord is not accepted.
    case ValueType::vaInt8:
    case ValueType::vaInt16:
    case ValueType::vaInt32:
    case ValueType::vaInt64:
        return static_cast<double>(ReadInt64());
    default:
        FailExpected("a real number", type);
    }
}

float ComponentReader::ReadSingle()
{
    const ValueType type = ReadTag();
    if (type != ValueType::vaSingle)
        FailExpected("a single real", type);
    return std::bit_cast<float>(static_cast<std::uint32_t>(ReadUInt(4)));
}

std::int64_t ComponentReader::ReadCurrency()
{
    const ValueType type = ReadTag();
    if (type != ValueType::vaCurrency)
        FailExpected("a currency amount", type);
    return static_cast<std::int64_t>(ReadUInt(8));
}

double ComponentReader::ReadDate()
{
    const ValueType type = ReadTag();
    if (type != ValueType::vaDate)
        FailExpected("a date", type);
    return std::bit_cast<double>(ReadUInt(8));
}

std::string ComponentReader::ReadString()
{
    std::string text;
    ReadString(text);
    return text;
}

// Accepts five text types and delivers UTF-8 for all of them: code page texts are converted, UTF-8
// is repaired and UTF-16 is decoded. The caller's string is passed in so that its storage can
// serve again for many short texts.
void ComponentReader::ReadString(std::string& text)
{
    // From memory, a short text is decoded from where it lies, without a copy of its bytes first.
    if (m_limit - m_cursor >= 2 && static_cast<ValueType>(m_cursor[0]) == ValueType::vaString)
    {
        const auto size = static_cast<std::uint8_t>(m_cursor[1]);
        const char* bytes = m_cursor + 2;
        // If the text is cut off, nothing has been consumed yet, and the general path below reads
        // the tag again and reports the error.
        if (m_limit - bytes >= size)
        {
            // This path bypasses ReadTag, so it must keep the value start, position and cursor in
            // step itself: the tag and length byte are 2, plus the text.
            m_valueStart = m_position;
            m_position += 2u + size;
            m_cursor = bytes + size;
            ShortTextToUtf8(std::string_view(bytes, size), m_codePage, text);
            return;
        }
    }
    const ValueType type = ReadTag();
    switch (type)
    {
    case ValueType::vaString:
        text = ToUtf8(ReadShortText("A text"), m_codePage);
        return;
    case ValueType::vaLString:
        text = ToUtf8(ReadBytes(ReadLength(1, "A long text"), "A long text"), m_codePage);
        return;
    case ValueType::vaUTF8String:
        text = ValidUtf8(ReadBytes(ReadLength(1, "A UTF-8 text"), "A UTF-8 text"));
        return;
    case ValueType::vaWString:
    case ValueType::vaUString:
        text = ReadUtf16(ReadLength(2, "A Unicode text"));
        return;
    default:
        FailExpected("a text", type);
    }
}

char32_t ComponentReader::ReadChar()
{
    const std::string text = ReadString();
    std::size_t i = 0;
    const char32_t character = text.empty() ? 0 : DecodeUtf8(text, i);
    // DecodeUtf8 has moved i past the first character, so i short of the size means that more
    // follow. An empty text is refused as well.
    if (text.empty() || i != text.size())
        Fail("Expected a text of one character, found one of " + std::to_string(text.size()) + " bytes");
    return character;
}

// Turns the four bare tags back into the names for which WriteIdent writes them; the spelling is
// the one given here, whatever the writer was passed.
std::string ComponentReader::ReadIdent()
{
    const ValueType type = ReadTag();
    switch (type)
    {
    case ValueType::vaIdent:
        return ReadShortText("An identifier");
    case ValueType::vaFalse:
        return "False";
    case ValueType::vaTrue:
        return "True";
    case ValueType::vaNil:
        return "nil";
    case ValueType::vaNull:
        return "Null";
    default:
        FailExpected("an identifier", type);
    }
}

std::vector<std::string> ComponentReader::ReadSet()
{
    const ValueType type = ReadTag();
    if (type != ValueType::vaSet)
        FailExpected("a set", type);
    // Each member takes at least two bytes of the source, so the list stays in proportion to it.
    std::vector<std::string> members;
    // The zero length that closes the set arrives as an empty member. A set without that end runs
    // into the end of the source and fails in ReadRaw.
    for (std::string member = ReadShortText("A set member"); !member.empty(); member = ReadShortText("A set member"))
        members.push_back(std::move(member));
    return members;
}

std::vector<std::uint8_t> ComponentReader::ReadBinary()
{
    const ValueType type = ReadTag();
    if (type != ValueType::vaBinary)
        FailExpected("a binary block", type);
    const std::string bytes = ReadBytes(ReadLength(1, "A binary block"), "A binary block");
    return {bytes.begin(), bytes.end()};
}

// Passes over what follows a tag that has been consumed already. The tags in the first group have
// no payload; for vaList and vaCollection, SkipValue follows the contents by counting depth.
void ComponentReader::SkipPayload(ValueType type)
{
    switch (type)
    {
    case ValueType::vaNull:
    case ValueType::vaList:
    case ValueType::vaFalse:
    case ValueType::vaTrue:
    case ValueType::vaNil:
    case ValueType::vaCollection:
        return;
    case ValueType::vaInt8:
        ReadUInt(1);
        return;
    case ValueType::vaInt16:
        ReadUInt(2);
        return;
    case ValueType::vaInt32:
    case ValueType::vaSingle:
        ReadUInt(4);
        return;
    case ValueType::vaInt64:
    case ValueType::vaQWord:
    case ValueType::vaCurrency:
    case ValueType::vaDate:
        ReadUInt(8);
        return;
    case ValueType::vaExtended:
        Discard(10, "An extended real");
        return;
    case ValueType::vaString:
    case ValueType::vaIdent:
        Discard(ReadUInt(1), "A text");
        return;
    case ValueType::vaLString:
    case ValueType::vaUTF8String:
    case ValueType::vaBinary:
        Discard(ReadLength(1, ValueTypeName(type)), ValueTypeName(type));
        return;
    case ValueType::vaWString:
    case ValueType::vaUString:
        // ReadLength gives units, so the count is doubled to skip bytes.
        Discard(ReadLength(2, ValueTypeName(type)) * 2, ValueTypeName(type));
        return;
    case ValueType::vaSet:
        for (std::uint64_t size = ReadUInt(1); size > 0; size = ReadUInt(1))
            Discard(size, "A set member");
        return;
    }
}

void ComponentReader::SkipValue()
{
    // Nesting is counted, not recursed into, so a stream of a million list tags cannot exhaust the stack.
    std::uint64_t depth = 0;
    // Runs at least once, so a plain value is skipped in one pass with depth at 0. For vaList,
    // vaInt8 5, vaNull the depth goes to 1, stays there over the integer and returns to 0, which
    // ends the loop.
    do
    {
        const ValueType type = ReadTag();
        if (type == ValueType::vaList || type == ValueType::vaCollection)
            ++depth;
        else if (type == ValueType::vaNull)
            depth -= depth > 0 ? 1 : 0;
        else
            SkipPayload(type);
    } while (depth > 0);
}

} // namespace platform
