/*
 * Turns the raw bytes of shapefile records into numbers and back, and gives access to the same
 * fields as text by their names. A record is kept as a byte image: `ReadFrom` copies a checked
 * stretch of data into it, and the big-endian, little-endian and double accessors assemble values
 * from those bytes on request. For access by name, each record class has a table pairing names
 * with its own getters and setters, and two shared templates look the name up and convert the
 * text. Reading a record therefore has to come before asking for its values, while the tables are
 * constant and shared by all records of a class.
 */
#include "layers/ShpRecords.h"

#include "kernel/NumberText.h"
#include "kernel/ValueText.h"

#include <bit>
#include <cstring>

namespace {

std::uint32_t ReverseBytes(std::uint32_t value)
{
    // The value must be unsigned, as a signed right shift would drag the sign bit into the low
    // byte. 0x11223344 gives 0x11 | 0x2200 | 0x330000 | 0x44000000 = 0x44332211.
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

/**
 * Field access by property name: a table of a class's fields, each with an integer or a real accessor pair.
 */
template <class Record> struct ShpField
{
    const char* name;
    // One pair of accessors is set and the other stays null; the null test on the integer accessor
    // is how the templates below tell the two kinds apart.
    std::int32_t (Record::*getInteger)() const = nullptr;
    void (Record::*setInteger)(std::int32_t) = nullptr;
    double (Record::*getDouble)() const = nullptr;
    void (Record::*setDouble)(double) = nullptr;
};

template <class Record>
constexpr ShpField<Record> IntegerField(const char* name, std::int32_t (Record::*get)() const,
                                        void (Record::*set)(std::int32_t))
{
    return {name, get, set, nullptr, nullptr};
}

template <class Record>
constexpr ShpField<Record> DoubleField(const char* name, double (Record::*get)() const, void (Record::*set)(double))
{
    return {name, nullptr, nullptr, get, set};
}

template <class Record, std::size_t N>
const ShpField<Record>* FindField(const ShpField<Record> (&fields)[N], std::string_view name)
{
    // The first match wins, so names within a table have to be distinct. The pointer returned
    // leads into a table that lives as long as the program.
    for (const ShpField<Record>& field : fields)
        if (kernel::SameAsciiText(field.name, name))
            return &field;
    return nullptr;
}

template <class Record, std::size_t N>
std::optional<std::string> FieldText(const Record& record, const ShpField<Record> (&fields)[N], std::string_view name)
{
    const ShpField<Record>* field = FindField(fields, name);
    if (!field)
        return std::nullopt;
    // A real field has a null integer getter and falls through to the double one.
    if (field->getInteger)
        return std::to_string((record.*field->getInteger)());
    return kernel::FloatToStr((record.*field->getDouble)());
}

template <class Record, std::size_t N>
bool SetFieldText(Record& record, const ShpField<Record> (&fields)[N], std::string_view name, std::string_view text)
{
    const ShpField<Record>* field = FindField(fields, name);
    // An unknown name and text that does not parse both answer false, so a caller cannot tell them
    // apart from the result.
    if (!field)
        return false;
    if (field->setInteger)
    {
        // Parsed into a local first, so refused text leaves the record as it was.
        std::int32_t value = 0;
        if (!kernel::TryStrToLongInt(text, value))
            return false;
        (record.*field->setInteger)(value);
        return true;
    }
    // Tested before the conversion for the same reason: the setter is reached only with text
    // accepted as a number.
    if (!kernel::StringIsFloat(text))
        return false;
    (record.*field->setDouble)(kernel::StrToExtended(text));
    return true;
}

// The order of entries does not matter, since byte positions are known to the accessors alone.
// FileLength goes through `GetFileLength`, so its text is in bytes, not in the 16-bit words stored
// in the file.
const ShpField<TShpFileHeader> kFileHeaderFields[] = {
    IntegerField("FileCode", &TShpFileHeader::GetFileCode, &TShpFileHeader::SetFileCode),
    IntegerField("FileLength", &TShpFileHeader::GetFileLength, &TShpFileHeader::SetFileLength),
    IntegerField("Version", &TShpFileHeader::GetVersion, &TShpFileHeader::SetVersion),
    IntegerField("ShapeType", &TShpFileHeader::GetShapeType, &TShpFileHeader::SetShapeType),
    DoubleField("XMin", &TShpFileHeader::GetXMin, &TShpFileHeader::SetXMin),
    DoubleField("YMin", &TShpFileHeader::GetYMin, &TShpFileHeader::SetYMin),
    DoubleField("XMax", &TShpFileHeader::GetXMax, &TShpFileHeader::SetXMax),
    DoubleField("YMax", &TShpFileHeader::GetYMax, &TShpFileHeader::SetYMax),
    IntegerField("Divne1", &TShpFileHeader::GetDivne1, &TShpFileHeader::SetDivne1),
    IntegerField("Divne2", &TShpFileHeader::GetDivne2, &TShpFileHeader::SetDivne2),
};

const ShpField<TShpFileRecHeader> kRecHeaderFields[] = {
    IntegerField("RecNo", &TShpFileRecHeader::GetRecNo, &TShpFileRecHeader::SetRecNo),
    IntegerField("RecLength", &TShpFileRecHeader::GetRecLength, &TShpFileRecHeader::SetRecLength),
    IntegerField("ShapeType", &TShpFileRecHeader::GetShapeType, &TShpFileRecHeader::SetShapeType),
};

const ShpField<TShpIndexRec> kIndexRecFields[] = {
    IntegerField("Offset", &TShpIndexRec::GetOffset, &TShpIndexRec::SetOffset),
    IntegerField("ContentLength", &TShpIndexRec::GetContentLength, &TShpIndexRec::SetContentLength),
};

const ShpField<TShpArcRec> kArcRecFields[] = {
    DoubleField("Xmin", &TShpArcRec::GetXmin, &TShpArcRec::SetXmin),
    DoubleField("Ymin", &TShpArcRec::GetYmin, &TShpArcRec::SetYmin),
    DoubleField("Xmax", &TShpArcRec::GetXmax, &TShpArcRec::SetXmax),
    DoubleField("Ymax", &TShpArcRec::GetYmax, &TShpArcRec::SetYmax),
    IntegerField("NumParts", &TShpArcRec::GetNumParts, &TShpArcRec::SetNumParts),
    IntegerField("NumPoints", &TShpArcRec::GetNumPoints, &TShpArcRec::SetNumPoints),
};

const ShpField<TShpPointRec> kPointRecFields[] = {
    DoubleField("X", &TShpPointRec::GetX, &TShpPointRec::SetX),
    DoubleField("Y", &TShpPointRec::GetY, &TShpPointRec::SetY),
};

} // namespace

std::int32_t GetLongIntFromBigEnd(std::int32_t value)
{
    return static_cast<std::int32_t>(ReverseBytes(static_cast<std::uint32_t>(value)));
}

std::int32_t GetBigEndFromLongInt(std::int32_t value)
{
    // Reversing four bytes is its own inverse, so one swap serves both directions.
    return GetLongIntFromBigEnd(value);
}

double GetDoubleFromDoubleBigEnd(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // The halves change places as well as being reversed: 1.0 is 0x3FF0000000000000, its high half
    // becomes 0x0000F03F and lands in the low half.
    const std::uint64_t reversed = (static_cast<std::uint64_t>(ReverseBytes(static_cast<std::uint32_t>(bits))) << 32) |
                                   ReverseBytes(static_cast<std::uint32_t>(bits >> 32));
    return std::bit_cast<double>(reversed);
}

namespace lumaro {

template <std::size_t Size> void ShpByteImage<Size>::ReadFrom(std::span<const std::uint8_t> data, std::size_t offset)
{
    // The offset is compared first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. With 100 bytes of data and a Size of 16, offset 84 passes and 85 throws.
    // `ReadPolyContent` and `ReadPointContent` rely on this throw for contents too short for their
    // fixed part.
    if (offset > data.size() || data.size() - offset < Size)
        throw EShapeFileError("Soubor SHP je kratší, než udává jeho obsah (pozice " + std::to_string(offset) + ")");
    std::memcpy(m_bytes.data(), data.data() + offset, Size);
}

template <std::size_t Size> std::int32_t ShpByteImage<Size>::Big(std::size_t at) const
{
    // Each byte is widened to unsigned before shifting, because a plain byte promotes to int and
    // 0x80 shifted by 24 would reach the sign bit. Bytes 00 00 27 0A read as 9994 whatever the
    // byte order of the machine.
    const std::uint32_t value = (std::uint32_t(m_bytes[at]) << 24) | (std::uint32_t(m_bytes[at + 1]) << 16) |
                                (std::uint32_t(m_bytes[at + 2]) << 8) | std::uint32_t(m_bytes[at + 3]);
    return static_cast<std::int32_t>(value);
}

template <std::size_t Size> void ShpByteImage<Size>::SetBig(std::size_t at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    // The shifts run 24, 16, 8, 0, so the most significant byte is stored first.
    for (int i = 0; i < 4; ++i)
        m_bytes[at + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
}

template <std::size_t Size> std::int32_t ShpByteImage<Size>::Little(std::size_t at) const
{
    const std::uint32_t value = std::uint32_t(m_bytes[at]) | (std::uint32_t(m_bytes[at + 1]) << 8) |
                                (std::uint32_t(m_bytes[at + 2]) << 16) | (std::uint32_t(m_bytes[at + 3]) << 24);
    return static_cast<std::int32_t>(value);
}

template <std::size_t Size> void ShpByteImage<Size>::SetLittle(std::size_t at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

template <std::size_t Size> double ShpByteImage<Size>::Double(std::size_t at) const
{
    std::uint64_t bits = 0;
    // Starts at the last byte, which is the most significant one. For 1.0, stored as 00 00 00 00
    // 00 00 F0 3F, two rounds give 0x3FF0 and the other six shift it to the top.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | m_bytes[at + i];
    return std::bit_cast<double>(bits);
}

template <std::size_t Size> void ShpByteImage<Size>::SetDouble(std::size_t at, double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        m_bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The member definitions are in this source file, so other sources can link only to the sizes
// instantiated here; a record of a new size needs its own line.
template class ShpByteImage<100>;
template class ShpByteImage<12>;
template class ShpByteImage<8>;
template class ShpByteImage<40>;
template class ShpByteImage<16>;

} // namespace lumaro

// Word counts can reach 2^31 - 1; doubling them in 64 bits and clamping keeps a hostile length from wrapping into
// a small or negative byte count.
std::int32_t TShpFileHeader::GetFileLength() const
{
    // 50 words give 100 bytes, a file of the header alone; 0x40000000 words would give 2^31 and
    // are held at INT32_MAX.
    const std::int64_t bytes = std::int64_t(Big(24)) * 2;
    return static_cast<std::int32_t>(bytes > INT32_MAX ? INT32_MAX : bytes < INT32_MIN ? INT32_MIN : bytes);
}

std::int32_t TShpFileRecHeader::GetRecLength() const
{
    // A negative count stays negative, which lets `ShpReader::Next` reject the record as too
    // short.
    const std::int64_t bytes = std::int64_t(Big(4)) * 2;
    return static_cast<std::int32_t>(bytes > INT32_MAX ? INT32_MAX : bytes < INT32_MIN ? INT32_MIN : bytes);
}

std::optional<std::string> TShpFileHeader::GetPropertyStringByName(std::string_view name) const
{
    return FieldText(*this, kFileHeaderFields, name);
}

bool TShpFileHeader::SetPropertyStringByName(std::string_view name, std::string_view text)
{
    return SetFieldText(*this, kFileHeaderFields, name, text);
}

std::optional<std::string> TShpFileRecHeader::GetPropertyStringByName(std::string_view name) const
{
    return FieldText(*this, kRecHeaderFields, name);
}

bool TShpFileRecHeader::SetPropertyStringByName(std::string_view name, std::string_view text)
{
    return SetFieldText(*this, kRecHeaderFields, name, text);
}

std::optional<std::string> TShpIndexRec::GetPropertyStringByName(std::string_view name) const
{
    return FieldText(*this, kIndexRecFields, name);
}

bool TShpIndexRec::SetPropertyStringByName(std::string_view name, std::string_view text)
{
    // Both fields of this record are integers, so only the integer branch is taken.
    return SetFieldText(*this, kIndexRecFields, name, text);
}

std::optional<std::string> TShpArcRec::GetPropertyStringByName(std::string_view name) const
{
    return FieldText(*this, kArcRecFields, name);
}

bool TShpArcRec::SetPropertyStringByName(std::string_view name, std::string_view text)
{
    return SetFieldText(*this, kArcRecFields, name, text);
}

std::optional<std::string> TShpPointRec::GetPropertyStringByName(std::string_view name) const
{
    return FieldText(*this, kPointRecFields, name);
}

bool TShpPointRec::SetPropertyStringByName(std::string_view name, std::string_view text)
{
    // Both coordinates are reals, so the text has to pass the `StringIsFloat` test.
    return SetFieldText(*this, kPointRecFields, name, text);
}
