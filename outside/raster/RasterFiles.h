#pragma once

#include "outside/raster/RasterWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace raster {

/// What a raster file is made from: size, depth, background and compression of its raster object.
struct RasterLayout
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t depth = 24;
    std::int32_t compression = rcNone;
    std::int32_t rowBytes = 0;
    std::uint8_t backgroundByte = 0xFF; ///< every byte of a background row
};

/// The Krovak georeference of a raster object (see RasterWriter).
struct Georeference
{
    double x1 = 0.0;
    double y1 = 0.0;
    double dX = 0.0;
    double dY = 0.0;
    bool set = false;
};

/** A raster object's file: the line access, the georeference and the finishing. */
class RasterFile : public ILineAccess
{
public:
    virtual void SetGeoreference(const Georeference& georeference) = 0;
    /// False with `error` set when the file could not be completed.
    virtual bool Finish(std::string& error) = 0;
    const std::string& LastError() const { return m_lastError; }

protected:
    int Fail(std::string text)
    {
        m_lastError = std::move(text);
        return kRasterIoError;
    }

private:
    std::string m_lastError;
};

/// The working file: rows at fixed places, read and written in any order. Null with `error` when it cannot be
/// created.
std::unique_ptr<RasterFile> CreateWorkingFile(const std::string& fileName, const RasterLayout& layout,
                                              std::string& error);
/// The GeoTIFF written row by row, with its world file. Null with `error` when it cannot be created.
std::unique_ptr<RasterFile> CreateGeoTiffFile(const std::string& fileName, const RasterLayout& layout,
                                              std::string& error);

} // namespace raster
