#pragma once

#include "platform/Exception.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/**
 * The byte images of an ESRI shapefile: the 100-byte main header, record headers, index records, the fixed part
 * of polyline and polygon records, and points. Each class holds its structure's bytes in file order, so one read
 * or write moves it whole, and answers its fields by their property names (case ignored) as text.
 *
 * Big-endian fields are converted by their accessors, little-endian ones are taken as they are. `FileLength` and
 * `RecLength` are asymmetric on purpose: they are written in 16-bit words and read back in bytes (twice the value
 * stored), because the import compares them with byte positions while the export writes word counts.
 */

/// The four bytes of a 32-bit integer in reverse order (big-endian to host and back on a little-endian host).
std::int32_t GetLongIntFromBigEnd(std::int32_t value);
std::int32_t GetBigEndFromLongInt(std::int32_t value);
/// The eight bytes of a double in reverse order.
double GetDoubleFromDoubleBigEnd(double value);

/// A shapefile that contradicts itself: too short for what its header or a record declares.
class EShapeFileError : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

namespace lumaro {

/// The shape type codes the system handles.
enum ShapeTypeCode : std::int32_t
{
    shpNull = 0,
    shpPoint = 1,
    shpPolyLine = 3,
    shpPolygon = 5,
    shpMultiPoint = 8,
    shpPointZ = 11,
    shpPolyLineZ = 13,
    shpPolygonZ = 15,
    shpMultiPointZ = 18,
    shpPointM = 21,
    shpPolyLineM = 23,
    shpPolygonM = 25,
    shpMultiPointM = 28,
    shpMultiPatch = 31,
};

inline constexpr std::int32_t kShpFileCode = 9994;
inline constexpr std::int32_t kShpVersion = 1000;

/**
 * A fixed-size byte image with field access by offset. Fields are read byte by byte, so the images work on any
 * host byte order and at any alignment.
 */
template <std::size_t Size> class ShpByteImage
{
public:
    static constexpr std::size_t kSize = Size;

    std::span<const std::uint8_t, Size> Bytes() const { return m_bytes; }
    std::span<std::uint8_t, Size> Bytes() { return m_bytes; }

    /// Copies the structure from `data` at `offset`; raises EShapeFileError when fewer bytes remain there.
    void ReadFrom(std::span<const std::uint8_t> data, std::size_t offset);

protected:
    std::int32_t Big(std::size_t at) const;
    void SetBig(std::size_t at, std::int32_t value);
    std::int32_t Little(std::size_t at) const;
    void SetLittle(std::size_t at, std::int32_t value);
    double Double(std::size_t at) const;
    void SetDouble(std::size_t at, double value);

    std::array<std::uint8_t, Size> m_bytes{};
};

} // namespace lumaro

/** The 100-byte main header of the main file and of the index file. */
class TShpFileHeader : public lumaro::ShpByteImage<100>
{
public:
    std::int32_t GetFileCode() const { return Big(0); }
    void SetFileCode(std::int32_t code) { SetBig(0, code); }
    /// Bytes: twice the stored word count.
    std::int32_t GetFileLength() const;
    /// Words.
    void SetFileLength(std::int32_t words) { SetBig(24, words); }
    std::int32_t GetVersion() const { return Little(28); }
    void SetVersion(std::int32_t version) { SetLittle(28, version); }
    std::int32_t GetShapeType() const { return Little(32); }
    void SetShapeType(std::int32_t type) { SetLittle(32, type); }
    double GetXMin() const { return Double(36); }
    void SetXMin(double x) { SetDouble(36, x); }
    double GetYMin() const { return Double(44); }
    void SetYMin(double y) { SetDouble(44, y); }
    double GetXMax() const { return Double(52); }
    void SetXMax(double x) { SetDouble(52, x); }
    double GetYMax() const { return Double(60); }
    void SetYMax(double y) { SetDouble(60, y); }
    /// The two halves of the standard's Z minimum, kept as big-endian integers and never interpreted.
    std::int32_t GetDivne1() const { return Big(68); }
    void SetDivne1(std::int32_t value) { SetBig(68, value); }
    std::int32_t GetDivne2() const { return Big(72); }
    void SetDivne2(std::int32_t value) { SetBig(72, value); }

    std::optional<std::string> GetPropertyStringByName(std::string_view name) const;
    bool SetPropertyStringByName(std::string_view name, std::string_view text);
};

/** A record header with the record's shape type: 12 bytes. */
class TShpFileRecHeader : public lumaro::ShpByteImage<12>
{
public:
    std::int32_t GetRecNo() const { return Big(0); }
    void SetRecNo(std::int32_t number) { SetBig(0, number); }
    /// The content length in bytes: twice the stored word count.
    std::int32_t GetRecLength() const;
    /// Words, the 8 bytes of the record number and length excluded.
    void SetRecLength(std::int32_t words) { SetBig(4, words); }
    std::int32_t GetShapeType() const { return Little(8); }
    void SetShapeType(std::int32_t type) { SetLittle(8, type); }

    std::optional<std::string> GetPropertyStringByName(std::string_view name) const;
    bool SetPropertyStringByName(std::string_view name, std::string_view text);
};

/** One record of the index file: 8 bytes, both fields big-endian words. */
class TShpIndexRec : public lumaro::ShpByteImage<8>
{
public:
    std::int32_t GetOffset() const { return Big(0); }
    void SetOffset(std::int32_t words) { SetBig(0, words); }
    std::int32_t GetContentLength() const { return Big(4); }
    void SetContentLength(std::int32_t words) { SetBig(4, words); }

    std::optional<std::string> GetPropertyStringByName(std::string_view name) const;
    bool SetPropertyStringByName(std::string_view name, std::string_view text);
};

/** The fixed part of a polyline record after its shape type: box, part count, point count (40 bytes). */
class TShpArcRec : public lumaro::ShpByteImage<40>
{
public:
    double GetXmin() const { return Double(0); }
    void SetXmin(double x) { SetDouble(0, x); }
    double GetYmin() const { return Double(8); }
    void SetYmin(double y) { SetDouble(8, y); }
    double GetXmax() const { return Double(16); }
    void SetXmax(double x) { SetDouble(16, x); }
    double GetYmax() const { return Double(24); }
    void SetYmax(double y) { SetDouble(24, y); }
    std::int32_t GetNumParts() const { return Little(32); }
    void SetNumParts(std::int32_t count) { SetLittle(32, count); }
    std::int32_t GetNumPoints() const { return Little(36); }
    void SetNumPoints(std::int32_t count) { SetLittle(36, count); }

    std::optional<std::string> GetPropertyStringByName(std::string_view name) const;
    bool SetPropertyStringByName(std::string_view name, std::string_view text);
};

/** The fixed part of a polygon record: laid out as a polyline's. */
class TShpPolygonRec : public TShpArcRec
{
};

/** One point: X and Y (16 bytes). */
class TShpPointRec : public lumaro::ShpByteImage<16>
{
public:
    double GetX() const { return Double(0); }
    void SetX(double x) { SetDouble(0, x); }
    double GetY() const { return Double(8); }
    void SetY(double y) { SetDouble(8, y); }

    std::optional<std::string> GetPropertyStringByName(std::string_view name) const;
    bool SetPropertyStringByName(std::string_view name, std::string_view text);
};
