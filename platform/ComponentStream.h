#pragma once

#include "platform/Extended80.h"
#include "platform/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The signature that opens a component stream.
inline constexpr std::string_view kFilerSignature = "TPF0";

/** The tag byte in front of every value of a component stream. The numbers are the file format. */
enum class ValueType : std::uint8_t
{
    vaNull = 0,        // end of a list (also the identifier "Null")
    vaList = 1,        // begin of a list
    vaInt8 = 2,        // 1 byte, signed
    vaInt16 = 3,       // 2 bytes, signed
    vaInt32 = 4,       // 4 bytes, signed
    vaExtended = 5,    // 10 bytes, 80-bit extended real
    vaString = 6,      // 1 byte length, then the bytes
    vaIdent = 7,       // 1 byte length, then the identifier
    vaFalse = 8,       // no payload
    vaTrue = 9,        // no payload
    vaBinary = 10,     // 4 bytes length, then the bytes
    vaSet = 11,        // member identifiers (1 byte length each), closed by an empty one
    vaLString = 12,    // 4 bytes length, then the bytes
    vaNil = 13,        // no payload
    vaCollection = 14, // items (lists, each perhaps after an integer), closed by vaNull
    vaSingle = 15,     // 4 bytes, IEEE single
    vaCurrency = 16,   // 8 bytes, signed count of ten-thousandths
    vaDate = 17,       // 8 bytes, IEEE double (days since 30 December 1899)
    vaWString = 18,    // 4 bytes count of UTF-16 units, then the units
    vaInt64 = 19,      // 8 bytes, signed
    vaUTF8String = 20, // 4 bytes length, then UTF-8 bytes
    vaUString = 21,    // 4 bytes count of UTF-16 units, then the units
    vaQWord = 22,      // 8 bytes, unsigned
};

/// The tag's name as the format's description spells it ("vaInt8"); "?" for a byte that is no tag.
const char* ValueTypeName(ValueType type);

/**
 * Writes tagged values of the component stream to a byte sink (an ostream's buffer).
 *
 * Integers take the smallest tag that holds them; texts take the short tag up to 255 bytes and the long one
 * above. Texts are UTF-8 inside the program and go out in the writer's code page (Windows-1250 unless told
 * otherwise); a character the code page lacks becomes "?". Identifiers and set members go out as they are.
 * The writer does not own the stream and writes straight into its buffer, so the caller flushes the stream.
 * A sink that refuses bytes, or a value the format cannot hold (an identifier longer than 255 bytes, a text or
 * binary block of 2 GiB or more), raises StreamError; a refused value puts none of its bytes out.
 */
class ComponentWriter
{
public:
    explicit ComponentWriter(std::ostream& out, CodePage textCodePage = CodePage::Windows1250);
    /// Appends to a string, which must outlive the writer: no stream buffer between the values and the bytes.
    /// Positions count from the string's length when the writer starts.
    explicit ComponentWriter(std::string& out, CodePage textCodePage = CodePage::Windows1250);

    /// The four raw signature bytes (no tag): "TPF0", or the object-model stream's own.
    void WriteSignature(std::string_view signature = kFilerSignature);
    /// Untagged little-endian values, for records that embed raw memory layouts.
    void WriteRawInt32(std::int32_t value);
    void WriteRawDouble(double value);

    void WriteListBegin();
    void WriteListEnd();
    /// The tag of a collection; its items are lists, and WriteListEnd closes it.
    void WriteCollectionBegin();

    /// vaInt8, vaInt16, vaInt32 or vaInt64, the smallest that holds `value`.
    void WriteInteger(std::int64_t value);
    /// As WriteInteger, or vaQWord above the signed 64-bit range.
    void WriteUInt64(std::uint64_t value);
    void WriteBoolean(bool value);

    /// vaExtended: the double widened exactly.
    void WriteFloat(double value);
    void WriteExtended(const Extended80& value);
    void WriteSingle(float value);
    /// vaCurrency: the amount in ten-thousandths (12.3456 is 123456).
    void WriteCurrency(std::int64_t tenThousandths);
    void WriteDate(double days);

    /// vaString or vaLString in the writer's code page.
    void WriteString(std::string_view utf8);
    /// A text of one character (vaString, length 1), as the format writes characters; byte 0 included.
    void WriteChar(char32_t character);
    /// vaWString, vaUString or vaUTF8String: Unicode texts that need no code page.
    void WriteWideString(std::string_view utf8);
    void WriteUnicodeString(std::string_view utf8);
    void WriteUtf8String(std::string_view utf8);

    /// vaIdent, except that "False", "True", "nil" and "Null" (any case) take their own tags, as Pascal writers do.
    void WriteIdent(std::string_view identifier);
    /// vaSet: the names of the members (each 1 to 255 bytes).
    void WriteSet(const std::vector<std::string>& members);
    void WriteBinary(std::span<const std::uint8_t> data);

    /// Bytes written so far, counted from the stream position where the writer started.
    std::uint64_t Position() const { return m_position; }

private:
    void WriteValue(ValueType type);
    void WriteRaw(const void* data, std::size_t size);
    void WriteUInt(std::uint64_t value, int size);
    void CheckShortText(std::string_view text, const char* what) const;
    void WriteShortText(std::string_view text);
    void WriteUtf16(ValueType type, std::string_view utf8);

    std::streambuf* m_out = nullptr; ///< the stream sink, or null
    std::string* m_text = nullptr;   ///< the string sink, or null
    CodePage m_codePage;
    std::uint64_t m_start = 0;
    std::uint64_t m_position = 0;
};

/**
 * Reads tagged values of the component stream from a byte source (an istream's buffer).
 *
 * Each Read call reads one value and checks its tag; integer reads accept every integer tag whose value fits,
 * string reads every text tag (short and long code-page texts come back as UTF-8, Unicode texts as they are).
 * Every length and count is checked against what the source still holds before anything is allocated, and a
 * source whose size is unknown is read in bounded pieces; nothing in the bytes can make the reader allocate
 * much more than the source holds, recurse, or read past its end. Any fault raises StreamError with the
 * offset of the value's tag. After an error the reader stands somewhere inside the broken value: the caller
 * abandons the stream.
 * Positions are offsets in the underlying stream when it can tell its position, else counted from 0.
 */
class ComponentReader
{
public:
    explicit ComponentReader(std::istream& in, CodePage textCodePage = CodePage::Windows1250);
    /// Reads bytes in memory, which must outlive the reader. With no stream buffer between the values and the
    /// bytes, tags, list marks and the small integers that make up most of a file are decoded inline.
    explicit ComponentReader(std::string_view bytes, CodePage textCodePage = CodePage::Windows1250);

    /// Reads the four raw signature bytes; other bytes (or fewer) raise StreamError.
    void ReadSignature(std::string_view expected = kFilerSignature);
    /// The next four raw bytes, for a caller that decides by them.
    std::string ReadSignatureBytes();
    /// Untagged little-endian values, as WriteRawInt32 and WriteRawDouble put them.
    std::int32_t ReadRawInt32();
    double ReadRawDouble();

    /// The tag of the next value, not consumed. The end of the source raises StreamError.
    ValueType NextValue()
    {
        if (m_cursor != m_limit && static_cast<std::uint8_t>(*m_cursor) <= kLastTag)
        {
            m_valueStart = m_position;
            return static_cast<ValueType>(*m_cursor);
        }
        return NextValueSlowly();
    }
    /// Consumes the tag of the next value.
    ValueType ReadValue() { return ReadTag(); }
    /// True when the next byte is the list-end marker (not consumed).
    bool EndOfList() { return NextValue() == ValueType::vaNull; }

    void ReadListBegin()
    {
        if (const ValueType type = ReadTag(); type != ValueType::vaList)
            FailExpected("the begin of a list", type);
    }
    void ReadListEnd()
    {
        if (const ValueType type = ReadTag(); type != ValueType::vaNull)
            FailExpected("the end of a list", type);
    }
    void ReadCollectionBegin();

    /// vaInt8, vaInt16 or vaInt32 (or a 64-bit tag whose value fits).
    std::int32_t ReadInteger()
    {
        std::int32_t value = 0;
        return ReadSmallInteger(value) ? value : ReadIntegerSlowly();
    }
    /// Any integer tag whose value fits (vaQWord up to 2^63 - 1).
    std::int64_t ReadInt64()
    {
        std::int32_t value = 0;
        return ReadSmallInteger(value) ? value : ReadInt64Slowly();
    }
    /// Any integer tag whose value is not negative.
    std::uint64_t ReadUInt64();
    bool ReadBoolean();

    /// vaExtended rounded to the nearest double; vaSingle and integers are accepted too.
    double ReadFloat();
    /// vaExtended as stored, for a caller that must keep the value bit for bit.
    Extended80 ReadExtended();
    float ReadSingle();
    std::int64_t ReadCurrency();
    double ReadDate();

    /// Any text tag, as UTF-8 (a byte the code page leaves undefined becomes U+FFFD).
    std::string ReadString();
    /// The same into `text`, whose storage is reused: a reader of many texts allocates only for the longest.
    void ReadString(std::string& text);
    /// A text of exactly one character.
    char32_t ReadChar();
    /// vaIdent, or "False", "True", "nil", "Null" for their tags.
    std::string ReadIdent();
    std::vector<std::string> ReadSet();
    std::vector<std::uint8_t> ReadBinary();

    /// Skips one whole value, lists and collections with all they hold; a list-end marker skips as one byte.
    /// (The identifier "Null" is stored as that marker, so a walk that knows nothing of the record cannot tell
    /// it from a list end; callers skip values whose place in the record they know.)
    void SkipValue();

    /// Offset of the next byte to read.
    std::uint64_t Position() const { return m_position; }

private:
    static constexpr std::uint8_t kLastTag = static_cast<std::uint8_t>(ValueType::vaQWord);

    [[noreturn]] void Fail(const std::string& reason) const;
    [[noreturn]] void FailExpected(const char* expected, ValueType found) const;
    ValueType ReadTag()
    {
        if (m_cursor != m_limit && static_cast<std::uint8_t>(*m_cursor) <= kLastTag)
        {
            m_valueStart = m_position++;
            return static_cast<ValueType>(*m_cursor++);
        }
        return ReadTagSlowly();
    }
    /// From memory: a vaInt8, vaInt16 or vaInt32 value read whole, or false with nothing consumed.
    bool ReadSmallInteger(std::int32_t& value)
    {
        if (m_limit - m_cursor < 5)
            return false;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(m_cursor);
        std::ptrdiff_t size = 0;
        switch (static_cast<ValueType>(bytes[0]))
        {
        case ValueType::vaInt8:
            value = static_cast<std::int8_t>(bytes[1]);
            size = 2;
            break;
        case ValueType::vaInt16:
            value = static_cast<std::int16_t>(bytes[1] | bytes[2] << 8);
            size = 3;
            break;
        case ValueType::vaInt32:
            value = static_cast<std::int32_t>(bytes[1] | bytes[2] << 8 | bytes[3] << 16 |
                                              static_cast<std::uint32_t>(bytes[4]) << 24);
            size = 5;
            break;
        default:
            return false;
        }
        m_valueStart = m_position;
        m_position += static_cast<std::uint64_t>(size);
        m_cursor += size;
        return true;
    }
    ValueType NextValueSlowly();
    ValueType ReadTagSlowly();
    std::int32_t ReadIntegerSlowly();
    std::int64_t ReadInt64Slowly();
    /// Up to `size` bytes of the source; the number copied.
    std::size_t Take(char* data, std::size_t size);
    void ReadRaw(void* data, std::size_t size);
    void CheckLeft(std::uint64_t size, const char* what) const;
    std::string ReadBytes(std::uint64_t size, const char* what);
    void Discard(std::uint64_t size, const char* what);
    std::uint64_t ReadUInt(int size);
    std::uint64_t ReadLength(std::uint64_t unitSize, const char* what);
    std::string ReadShortText(const char* what);
    std::string ReadUtf16(std::uint64_t units);
    std::int64_t ReadIntegerPayload(ValueType type, std::uint64_t& unsignedValue, bool& aboveInt64);
    void SkipPayload(ValueType type);

    std::streambuf* m_in = nullptr; ///< the stream source, or null for bytes in memory
    const char* m_cursor = nullptr; ///< bytes in memory: the next one (null for a stream source)
    const char* m_limit = nullptr;  ///< bytes in memory: their end
    CodePage m_codePage;
    std::uint64_t m_position = 0;
    std::uint64_t m_valueStart = 0;
    bool m_sizeKnown = false;
    std::uint64_t m_end = 0;
};

} // namespace platform
