/*
 * Collects the description of a raster in setters that check each value as it arrives, then turns
 * it into a layout from which the file is created. The file object does the row access,
 * georeferencing and finishing; this class guards the order of calls. Width and height must be set
 * before the file is created, and the georeference after it. Failures come back as a code with the
 * text kept for LastError, except in Finish, which throws.
 */
#include "outside/raster/RasterWriter.h"

#include "outside/raster/RasterFiles.h"
#include "platform/Exception.h"

namespace raster {

RasterWriter::RasterWriter(bool)
{
}

// Defined here because deleting the held RasterFile needs its full type, which the header only
// declares.
RasterWriter::~RasterWriter() = default;

// Returns the code it was given, so a caller can store the text and leave in one statement.
// Successful calls do not clear the text, so it is meaningful only right after a failure.
int RasterWriter::Fail(int code, std::string text)
{
    m_lastError = std::move(text);
    return code;
}

// Rounds a bilevel row up to whole bytes: a width of 10 gives 17 / 8 = 2 bytes, while the same
// width in colour gives 30.
std::int32_t RasterWriter::RowBytes() const
{
    return m_depth == 1 ? (m_width + 7) / 8 : m_width * 3;
}

int RasterWriter::SetHeight(std::int32_t height)
{
    if (m_file)
        return Fail(kRasterBadState, "Velikost rastru nelze měnit po vytvoření souboru");
    if (height <= 0)
        return Fail(kRasterBadValue, "Výška rastru musí být kladná (" + std::to_string(height) + ")");
    m_height = height;
    return kRasterOk;
}

int RasterWriter::SetWidth(std::int32_t width)
{
    if (m_file)
        return Fail(kRasterBadState, "Velikost rastru nelze měnit po vytvoření souboru");
    // A colour row must stay addressable in 32-bit byte counts.
    if (width <= 0 || width > 0x7FFFFFFF / 3)
        return Fail(kRasterBadValue, "Šířka rastru musí být kladná (" + std::to_string(width) + ")");
    m_width = width;
    return kRasterOk;
}

int RasterWriter::SetBitDepth(std::int32_t depth)
{
    if (m_file)
        return Fail(kRasterBadState, "Hloubku rastru nelze měnit po vytvoření souboru");
    if (depth != 1 && depth != 24)
        return Fail(kRasterBadValue, "Hloubka rastru " + std::to_string(depth) + " bitů není podporována");
    m_depth = depth;
    return kRasterOk;
}

// Checked against the depth set so far, which starts at 24, so a black-and-white raster needs
// SetBitDepth(1) first.
int RasterWriter::SetColorModel(std::int32_t model)
{
    if ((model == kModelBlackWhite && m_depth == 1) || (model == kModelRgb && m_depth == 24))
    {
        m_model = model;
        return kRasterOk;
    }
    return Fail(kRasterBadValue,
                "Barevný model " + std::to_string(model) + " neodpovídá hloubce " + std::to_string(m_depth) + " bitů");
}

int RasterWriter::SetBackground(std::uint32_t color)
{
    if (color != 0 && color != 0xFFFFFF)
        return Fail(kRasterBadValue, "Barva pozadí " + std::to_string(color) + " se pro tento rastr nehodí");
    m_background = color;
    return kRasterOk;
}

int RasterWriter::SetCompression(std::int32_t code)
{
    if (code < rcNone || code > rcJpeg)
        return Fail(kRasterBadValue, "Neznámý kód komprese " + std::to_string(code));
    if (code == rcCcittGroup4 && m_depth != 1)
        return Fail(kRasterBadValue, "Kompresi CCITT G4 (kód 4) lze použít jen pro černobílý rastr");
    if (code == rcJpeg && m_depth != 24)
        return Fail(kRasterBadValue, "Kompresi JPEG (kód 5) lze použít jen pro barevný rastr");
    m_compression = code;
    return kRasterOk;
}

int RasterWriter::CreateFile(const std::string& fileName, int mode, bool working)
{
    if (m_file)
        return Fail(kRasterBadState, "Soubor rastru je již vytvořen");
    if (mode != kCreateMode)
        return Fail(kRasterBadValue, "Neznámý režim souboru rastru " + std::to_string(mode));
    if (m_width <= 0 || m_height <= 0)
        return Fail(kRasterBadState, "Před vytvořením souboru chybí velikost rastru");
    // Checked again because the depth may have changed since SetCompression: JPEG accepted at
    // depth 24 no longer fits after SetBitDepth(1).
    if ((m_compression == rcCcittGroup4 && m_depth != 1) || (m_compression == rcJpeg && m_depth != 24))
        return Fail(kRasterBadValue, "Komprese " + std::to_string(m_compression) + " neodpovídá hloubce rastru");
    RasterLayout layout;
    layout.width = m_width;
    layout.height = m_height;
    layout.depth = m_depth;
    // A working file is laid out uncompressed; the chosen code counts for the final file alone,
    // though it must fit the depth in both cases.
    layout.compression = working ? rcNone : m_compression;
    layout.rowBytes = RowBytes();
    // White is every bit set, in both depths.
    layout.backgroundByte = m_background == 0 ? 0x00 : 0xFF;
    std::string error;
    m_file = working ? CreateWorkingFile(fileName, layout, error) : CreateGeoTiffFile(fileName, layout, error);
    if (!m_file)
        return Fail(kRasterIoError, error);
    return kRasterOk;
}

int RasterWriter::SetGeoreference(double x1, double y1, double dX, double dY)
{
    if (!m_file)
        return Fail(kRasterBadState, "Georeferenci lze nastavit až vytvořenému souboru");
    m_file->SetGeoreference({x1, y1, dX, dY, true});
    return kRasterOk;
}

ILineAccess* RasterWriter::GetLineAccess()
{
    return m_file.get();
}

// The file object is kept afterwards, so the size stays locked and a second CreateFile is refused:
// one writer makes one file.
void RasterWriter::Finish()
{
    if (!m_file)
        return;
    std::string error;
    if (!m_file->Finish(error))
    {
        Fail(kRasterIoError, error);
        throw platform::Exception(error);
    }
}

std::string ReplaceExtension(const std::string& fileName, const std::string& extension)
{
    std::size_t slash = fileName.find_last_of('/');
    std::size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/plan" with ".tfw" becomes
    // "v1.2/plan.tfw", while "v1.2/plan.tif" has its ending replaced.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return fileName + extension;
    return fileName.substr(0, dot) + extension;
}

} // namespace raster
