#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tiff;

namespace raster {

/// Result codes of the raster object's calls: 0 succeeds, a negative code fails (LastError says why).
inline constexpr int kRasterOk = 0;
inline constexpr int kRasterBadValue = -1;
inline constexpr int kRasterBadState = -2;
inline constexpr int kRasterIoError = -3;

/// The only file mode the package knows: create the file anew (an existing one is replaced).
inline constexpr int kCreateMode = 2;

/// The colour models: 0 for black and white (1 bit a pixel), 5 for RGB colour (24 bits a pixel).
inline constexpr int kModelBlackWhite = 0;
inline constexpr int kModelRgb = 5;

/**
 * The compression codes of the final file. Every depth takes 0 to 3; CCITT group 4 fits black and white only and
 * JPEG colour only.
 */
enum RasterCompression : int
{
    rcNone = 0,
    rcLzw = 1,
    rcDeflate = 2,
    rcPackBits = 3,
    rcCcittGroup4 = 4,
    rcJpeg = 5,
};

/**
 * Row access to a raster's pixels: colour rows hold red, green, blue a pixel, black-and-white rows 8 pixels a
 * byte with the first pixel in the highest bit (a set bit is white), ceil(width / 8) bytes a row.
 */
class ILineAccess
{
public:
    virtual ~ILineAccess() = default;
    /// Copies `count` rows from `firstRow` into `buffer` (count × row bytes).
    virtual int ReadRows(std::int32_t firstRow, std::int32_t count, void* buffer) = 0;
    /// Copies `count` rows from `buffer` to the raster from `firstRow`.
    virtual int WriteRows(std::int32_t firstRow, std::int32_t count, const void* buffer) = 0;
};

class RasterFile;

/**
 * A raster object of the raster package: size, depth, colour model, background and compression are set first,
 * then the file is created, georeferenced and written through its line access; freeing the object (or Finish)
 * finishes the file.
 *
 * A working file (the working flag) is a plain file of rows of our own that may be read and written in any row
 * order; rows never written read as the background. A final file is a GeoTIFF in S-JTSK / Krovak East North
 * (EPSG:5514) with a world file (".tfw") beside it; its rows are written in order from the first (each row once),
 * rows left out are filled with the background when it is finished, and it cannot be read back. Neither keeps
 * more than a row in memory.
 *
 * The georeference is that of the Krovak axes: X1 is the X (southing) of the top edge, Y1 the Y (westing) of the
 * east edge, dX the extent along X (the image's height) and dY along Y (its width); the GeoTIFF's east and north
 * are the negated Y and X.
 */
class RasterWriter
{
public:
    explicit RasterWriter(bool warmUp = true);
    /// Finishes the file; a failure here is lost (call Finish to learn of it).
    ~RasterWriter();
    RasterWriter(const RasterWriter&) = delete;
    RasterWriter& operator=(const RasterWriter&) = delete;

    int SetHeight(std::int32_t height);
    int SetWidth(std::int32_t width);
    /// 1 or 24.
    int SetBitDepth(std::int32_t depth);
    /// kModelBlackWhite with depth 1, kModelRgb with depth 24.
    int SetColorModel(std::int32_t model);
    /// 0 (black) or 16777215 (white).
    int SetBackground(std::uint32_t color);
    /// A RasterCompression the depth can use.
    int SetCompression(std::int32_t code);
    /// Creates the file once the size and depth are set. Only kCreateMode is known.
    int CreateFile(const std::string& fileName, int mode, bool working);
    int SetGeoreference(double x1, double y1, double dX, double dY);
    /// The line access of a created file; null before.
    ILineAccess* GetLineAccess();
    /// Finishes the file (rows left out get the background, the georeference is written); raises
    /// platform::Exception with LastError when that fails. Later calls do nothing.
    void Finish();

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetBitDepth() const { return m_depth; }
    /// The bytes of one pixel row.
    std::int32_t RowBytes() const;
    const std::string& LastError() const { return m_lastError; }

private:
    int Fail(int code, std::string text);

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_depth = 24;
    std::int32_t m_model = kModelRgb;
    std::uint32_t m_background = 0xFFFFFF;
    std::int32_t m_compression = rcNone;
    std::string m_lastError;
    std::unique_ptr<RasterFile> m_file;
};

/// The file name with its extension replaced by `extension` (with its dot).
std::string ReplaceExtension(const std::string& fileName, const std::string& extension);

} // namespace raster
