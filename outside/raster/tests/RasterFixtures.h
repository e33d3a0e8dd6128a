/*
 * Makes the small input files the raster tests load: a picture with known colours, a TIFF encoder
 * that stores it in several layouts, and the text file that places it on the map. The functions
 * share no state and write wherever the caller's path points. A test writes the image, then a
 * world file with the same stem beside it, and only then loads the raster.
 */
#pragma once

#include "outside/raster/WorldFile.h"

#include <QImage>

#include <tiffio.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace rasterfixtures {

/// Writes `image` as a TIFF: bilevel (black where the image is dark) or RGB, in strips or in 16 × 16 tiles.
inline bool WriteTiff(const std::string& fileName, const QImage& image, bool bilevel, bool tiled = false,
                      std::uint16_t compression = COMPRESSION_NONE)
{
    TIFF* tiff = TIFFOpen(fileName.c_str(), "w");
    if (!tiff)
        return false;
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, bilevel ? 1 : 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // Packs `count` pixels of row y, starting at column x0, into `out`. Positions beyond the image
    // read as white, which pads the edge tiles: with a width of 40 the third tile column spans
    // 32..47, so columns 40..47 are padding.
    auto pixelRow = [&](std::uint32_t y, std::uint32_t x0, std::uint32_t count, std::uint8_t* out) {
        for (std::uint32_t x = x0; x < x0 + count; ++x)
        {
            const QRgb colour = x < width && y < height ? image.pixel(int(x), int(y)) : qRgb(255, 255, 255);
            if (bilevel)
            {
                // Bits are only set here, never cleared, so the caller must zero the buffer first.
                // The leftmost pixel takes the highest bit: x - x0 = 10 sets 0x20 in byte 1. Under
                // MINISWHITE a set bit means black.
                if (qGray(colour) < 128)
                    out[(x - x0) / 8] |= std::uint8_t(0x80 >> ((x - x0) % 8));
            }
            else
            {
                out[(x - x0) * 3] = std::uint8_t(qRed(colour));
                out[(x - x0) * 3 + 1] = std::uint8_t(qGreen(colour));
                out[(x - x0) * 3 + 2] = std::uint8_t(qBlue(colour));
            }
        }
    };
    bool good = true;
    if (tiled)
    {
        // The tile dimensions must be set before TIFFTileSize and TIFFTileRowSize, which compute
        // the buffer and row sizes from them.
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16u);
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
        const std::size_t rowBytes = static_cast<std::size_t>(TIFFTileRowSize(tiff));
        for (std::uint32_t ty = 0; ty < height; ty += 16)
            for (std::uint32_t tx = 0; tx < width; tx += 16)
            {
                std::fill(tile.begin(), tile.end(), 0);
                for (std::uint32_t y = 0; y < 16; ++y)
                    pixelRow(ty + y, tx, 16, tile.data() + y * rowBytes);
                // After one failed write the remaining ones are skipped, but the loop still runs
                // out to the close, so the handle is released and the caller gets false.
                good = good && TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0) >= 0;
            }
    }
    else
    {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4u);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
        for (std::uint32_t y = 0; y < height; ++y)
        {
            std::fill(row.begin(), row.end(), 0);
            pixelRow(y, 0, width, row.data());
            good = good && TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
        }
    }
    TIFFClose(tiff);
    return good;
}

inline void WriteText(const std::string& fileName, const std::string& text)
{
    std::ofstream(fileName, std::ios::binary) << text;
}

/// A world file placing the raster's top-left corner at (left, top) with square pixels of `size`.
inline void WriteWorld(const std::string& fileName, double left, double top, double size)
{
    // A world file names the centre of the top-left pixel, not its corner, hence the half-pixel
    // shift: left -700000 with size 0.5 gives -699999.75.
    WriteText(fileName, raster::WorldFileText({size, size, left + size / 2, top - size / 2}));
}

/// 40 × 30 pixels: white, with a black square over pixels 10..19 × 5..14 and a red right half in colour.
inline QImage TestImage()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Red counts as dark in a bilevel TIFF: its qGray is 87, below the threshold of 128.
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 20; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

} // namespace rasterfixtures
