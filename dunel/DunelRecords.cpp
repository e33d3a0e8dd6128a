/*
 * Converts the five block record types between structs and fixed-size byte arrays, and judges an
 * area by its flags and size. A Decode function wraps the bytes in a FieldReader and picks fields
 * at fixed offsets; its Encode partner puts the same fields at the same offsets through a
 * FieldWriter, so an offset must be changed in both. Many fields lie at odd offsets, and they are
 * therefore assembled byte by byte. Bytes that no field covers are lost in decoding and are not
 * restored by encoding.
 */
#include "dunel/DunelRecords.h"

#include "dunel/DunelReal48.h"

namespace {

/// Fields of one record read at their offsets, little-endian.
class FieldReader
{
public:
    // Holds only a view, so the bytes must outlive the reader. Offsets are not checked against the
    // length; each must leave room for its whole field.
    explicit FieldReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint8_t Byte(std::size_t offset) const { return m_bytes[offset]; }
    std::int16_t Int16(std::size_t offset) const
    {
        // The bytes FE FF combine to FFFE, which the signed cast turns into −2.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8)));
    }
    std::int32_t Int32(std::size_t offset) const
    {
        std::uint32_t value = 0;
        // Each byte is widened to unsigned 32 bits before its shift, so a top byte of 80 hex or
        // more never shifts into the sign bit of an int.
        for (std::size_t i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(m_bytes[offset + i]) << (8 * i);
        return static_cast<std::int32_t>(value);
    }
    double Real(std::size_t offset) const { return dunel::DecodeReal48(m_bytes.subspan(offset).first<6>()); }
    // The braces fill TSour by position, so the declared order of its members has to agree with
    // the writer's Pair, which stores Y first and X six bytes later.
    TSour Pair(std::size_t offset) const { return {Real(offset), Real(offset + 6)}; }
    TObdelnik Rect(std::size_t offset) const
    {
        // Filled by position too; the writer's order is MaxY, MaxX, MinY, MinX, four reals in 24
        // bytes.
        return {Real(offset), Real(offset + 6), Real(offset + 12), Real(offset + 18)};
    }
    // A link takes five bytes: a 32-bit number and one flag byte.
    TDrziSeLink Link(std::size_t offset) const { return {Int32(offset), Byte(offset + 4)}; }

private:
    std::span<const std::uint8_t> m_bytes;
};

/// Fields of one record written at their offsets, little-endian; what is not written stays zero.
template <std::size_t N> class FieldWriter
{
public:
    void Byte(std::size_t offset, std::uint8_t value) { m_bytes[offset] = value; }
    void Int16(std::size_t offset, std::int16_t value)
    {
        // Going through the unsigned type keeps the bit pattern: −2 becomes FFFE and is stored as
        // FE, then FF.
        const auto bits = static_cast<std::uint16_t>(value);
        m_bytes[offset] = static_cast<std::uint8_t>(bits & 0xFF);
        m_bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
    void Int32(std::size_t offset, std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i)
            m_bytes[offset + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
    }
    void Real(std::size_t offset, double value)
    {
        // Throws EDunelFile for a value Real48 cannot hold; the Encode function is then left
        // before it returns, so its caller gets no half-filled record.
        const std::array<std::uint8_t, 6> real = dunel::EncodeReal48(value);
        for (std::size_t i = 0; i < real.size(); ++i)
            m_bytes[offset + i] = real[i];
    }
    void Pair(std::size_t offset, const TSour& pair)
    {
        Real(offset, pair.Y);
        Real(offset + 6, pair.X);
    }
    void Rect(std::size_t offset, const TObdelnik& rect)
    {
        Real(offset, rect.MaxY);
        Real(offset + 6, rect.MaxX);
        Real(offset + 12, rect.MinY);
        Real(offset + 18, rect.MinX);
    }
    void Link(std::size_t offset, const TDrziSeLink& link)
    {
        Int32(offset, link.Cislo);
        Byte(offset + 4, link.Flag);
    }

    // A reference into the writer. The Encode functions return the array by value, so the copy is
    // made before their local writer is destroyed.
    const std::array<std::uint8_t, N>& Bytes() const { return m_bytes; }

private:
    // The braces zero the array, which is what gives the gaps between fields a defined content.
    std::array<std::uint8_t, N> m_bytes{};
};

// A record has one byte for the flags, so only bits 0 to 7 are kept: 1FF hex is stored as FF.
std::uint8_t FlagByte(std::uint32_t bits)
{
    return static_cast<std::uint8_t>(bits & 0xFF);
}

} // namespace

bool dunel::RegulerniPlocha(const TPlocha& area)
{
    const bool flagged = area.Atrib.Contains(TPlochAtribFlag::NeosetrenaP) ||
                         area.Atrib.Contains(TPlochAtribFlag::PlochaBezVazby) ||
                         area.Atrib.Contains(TPlochAtribFlag::ZrusenaP);
    // The limit is strict: a Plocha of exactly 0.001 does not pass, and neither does a negative
    // value or NaN. One flag of the three is enough to refuse the area.
    return !flagged && area.Plocha > 0.001;
}

TSour dunel::DecodeSour(std::span<const std::uint8_t, kCrdRecordSize> bytes)
{
    // The whole record is one pair of two six-byte reals, 12 bytes.
    return FieldReader(bytes).Pair(0);
}

std::array<std::uint8_t, dunel::kCrdRecordSize> dunel::EncodeSour(const TSour& pair)
{
    FieldWriter<kCrdRecordSize> out;
    out.Pair(0, pair);
    return out.Bytes();
}

TLin dunel::DecodeLin(std::span<const std::uint8_t, kLinRecordSize> bytes)
{
    const FieldReader in(bytes);
    TLin line;
    line.Cislo = in.Int32(0);
    line.Druh = in.Int16(4);
    line.Presnost = in.Byte(6);
    line.Atrib = TLinAtrib::FromBits(in.Byte(7));
    line.Vyber = in.Byte(8);
    line.Barva = in.Int16(9);
    line.Znacka = in.Int16(11);
    line.Symbol = in.Int16(13);
    // Symbol ends at byte 14, so bytes 15 to 18 are skipped here and stay zero in EncodeLin.
    line.PrvniBod = in.Int32(19);
    line.PosledniBod = in.Int32(23);
    // Filled by position, so the members must be declared in the order EncodeLin writes them:
    // BeginRight, EndLeft, BeginLeft, EndRight. The links follow without gaps, 27 + 4 × 5 = 47,
    // where LeftArea starts.
    line.DrziSe = {in.Link(27), in.Link(32), in.Link(37), in.Link(42)};
    line.LeftArea = in.Int32(47);
    line.RightArea = in.Int32(51);
    line.Delka = in.Real(55);
    // The rectangle covers bytes 61 to 84, RefBod 85 to 96 and Angle 97 to 102.
    line.Obdelnik = in.Rect(61);
    line.RefBod = in.Pair(85);
    line.Angle = in.Real(97);
    return line;
}

std::array<std::uint8_t, dunel::kLinRecordSize> dunel::EncodeLin(const TLin& line)
{
    FieldWriter<kLinRecordSize> out;
    out.Int32(0, line.Cislo);
    out.Int16(4, line.Druh);
    out.Byte(6, line.Presnost);
    out.Byte(7, FlagByte(line.Atrib.Bits()));
    out.Byte(8, line.Vyber);
    out.Int16(9, line.Barva);
    out.Int16(11, line.Znacka);
    out.Int16(13, line.Symbol);
    out.Int32(19, line.PrvniBod);
    out.Int32(23, line.PosledniBod);
    // The right and left sides alternate, so these four lines must not be sorted by begin and end
    // without changing the offsets' meaning.
    out.Link(27, line.DrziSe.BeginRight);
    out.Link(32, line.DrziSe.EndLeft);
    out.Link(37, line.DrziSe.BeginLeft);
    out.Link(42, line.DrziSe.EndRight);
    out.Int32(47, line.LeftArea);
    out.Int32(51, line.RightArea);
    out.Real(55, line.Delka);
    out.Rect(61, line.Obdelnik);
    out.Pair(85, line.RefBod);
    out.Real(97, line.Angle);
    return out.Bytes();
}

TPlocha dunel::DecodePlocha(std::span<const std::uint8_t, kAreRecordSize> bytes)
{
    const FieldReader in(bytes);
    TPlocha area;
    area.Cislo = in.Int32(0);
    area.Druh = in.Int16(4);
    area.Atrib = TPlochAtrib::FromBits(in.Byte(6));
    area.Vyber = in.Byte(7);
    area.Barva = in.Int16(8);
    area.Znacka = in.Int16(10);
    // Bytes 12 to 15 before this field and 20 to 23 after it are not read; EncodePlocha leaves
    // them zero.
    area.LineNo = in.Int32(16);
    area.HasChildren = in.Byte(24);
    area.PaterNo = in.Int32(25);
    area.RefBod = in.Pair(29);
    area.Obdelnik = in.Rect(41);
    area.Plocha = in.Real(65);
    return area;
}

std::array<std::uint8_t, dunel::kAreRecordSize> dunel::EncodePlocha(const TPlocha& area)
{
    FieldWriter<kAreRecordSize> out;
    out.Int32(0, area.Cislo);
    out.Int16(4, area.Druh);
    out.Byte(6, FlagByte(area.Atrib.Bits()));
    out.Byte(7, area.Vyber);
    out.Int16(8, area.Barva);
    out.Int16(10, area.Znacka);
    out.Int32(16, area.LineNo);
    out.Byte(24, area.HasChildren);
    out.Int32(25, area.PaterNo);
    out.Pair(29, area.RefBod);
    out.Rect(41, area.Obdelnik);
    out.Real(65, area.Plocha);
    return out.Bytes();
}

TBodRecord dunel::DecodeBod(std::span<const std::uint8_t, kPntRecordSize> bytes)
{
    const FieldReader in(bytes);
    TBodRecord point;
    point.Cislo = in.Int32(0);
    point.Druh = in.Int16(4);
    point.Presnost = in.Byte(6);
    point.Atrib = TBodAtrib::FromBits(in.Byte(7));
    point.Vyber = in.Byte(8);
    point.Barva = in.Int16(9);
    point.Znacka = in.Int16(11);
    // Znacka ends at byte 12, so bytes 13 to 16 are passed over and come out of EncodeBod as zero.
    point.Poloha = in.Pair(17);
    point.Angle = in.Real(29);
    return point;
}

std::array<std::uint8_t, dunel::kPntRecordSize> dunel::EncodeBod(const TBodRecord& point)
{
    FieldWriter<kPntRecordSize> out;
    out.Int32(0, point.Cislo);
    out.Int16(4, point.Druh);
    out.Byte(6, point.Presnost);
    out.Byte(7, FlagByte(point.Atrib.Bits()));
    out.Byte(8, point.Vyber);
    out.Int16(9, point.Barva);
    out.Int16(11, point.Znacka);
    out.Pair(17, point.Poloha);
    out.Real(29, point.Angle);
    return out.Bytes();
}

TTextRecord dunel::DecodeText(std::span<const std::uint8_t, kTbxRecordSize> bytes)
{
    const FieldReader in(bytes);
    TTextRecord text;
    text.Cislo = in.Int32(0);
    text.Druh = in.Int16(4);
    text.Vyber = in.Byte(6);
    // Bytes 7 to 10 are skipped. The attribute byte goes through the symbol library's own
    // conversion, and EncodeText uses its counterpart.
    text.TextAtrib = symbol::TextAtribFromByte(in.Byte(11));
    text.TextMode = in.Byte(12);
    text.DunelFont = in.Byte(13);
    text.StartPoint = in.Pair(14);
    text.Height = in.Real(26);
    text.WidthCoef = in.Real(32);
    text.Direction = in.Real(38);
    // Direction ends at byte 43 and Slope starts at 45; byte 44 between them is not kept, and
    // EncodeText writes 1 there whatever the source record held.
    text.Slope = in.Real(45);
    text.Distance = in.Real(51);
    text.Barva = in.Int16(57);
    text.Znacka = in.Int16(59);
    return text;
}

std::array<std::uint8_t, dunel::kTbxRecordSize> dunel::EncodeText(const TTextRecord& text)
{
    FieldWriter<kTbxRecordSize> out;
    out.Int32(0, text.Cislo);
    out.Int16(4, text.Druh);
    out.Byte(6, text.Vyber);
    out.Byte(11, symbol::TextAtribToByte(text.TextAtrib));
    out.Byte(12, text.TextMode);
    out.Byte(13, text.DunelFont);
    out.Pair(14, text.StartPoint);
    out.Real(26, text.Height);
    out.Real(32, text.WidthCoef);
    out.Real(38, text.Direction);
    out.Byte(44, 1); // readers of other programs expect it
    out.Real(45, text.Slope);
    out.Real(51, text.Distance);
    out.Int16(57, text.Barva);
    out.Int16(59, text.Znacka);
    return out.Bytes();
}
