#include "device/TileBitmap.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace device {

namespace {

QImage WhitePixels(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage pixels(width, height, QImage::Format_RGB888);
    if (!pixels.isNull())
        pixels.fill(Qt::white);
    return pixels;
}

bool SameSize(const QImage& a, const QImage& b)
{
    return !a.isNull() && a.size() == b.size() && a.format() == b.format();
}

} // namespace

TileBitmap::TileBitmap(std::int32_t width, std::int32_t height) : m_pixels(WhitePixels(width, height))
{
    GetCanvas().SetSurface(&m_pixels);
}

TileBitmap::~TileBitmap()
{
    // The base's canvas outlives these pixels; it must not hold a painter on them when they go.
    GetCanvas().SetSurface(nullptr);
}

const QImage& TileBitmap::GetImage() const
{
    // The base's canvas is mutable for the same reason: reading the picture ends painting on it.
    const_cast<TileBitmap*>(this)->GetCanvas().Release();
    return m_pixels;
}

QImage& TileBitmap::Pixels()
{
    GetCanvas().Release();
    return m_pixels;
}

void TileBitmap::SetHeight(std::int32_t height)
{
    const std::int32_t width = m_pixels.width();
    Pixels() = QImage(); // the old pixels go before the new ones are asked for
    m_pixels = WhitePixels(width, height);
}

void TileBitmap::CopyFrom(const TileBitmap& source)
{
    const QImage& from = source.GetImage();
    QImage& to = Pixels();
    if (!SameSize(to, from))
        return;
    // Both rows have the same padded length, so the pixels are one block.
    std::memcpy(to.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
}

void TileBitmap::Blend(const TileBitmap& layer, std::int32_t transparency)
{
    const QImage& above = layer.GetImage();
    QImage& below = Pixels();
    if (!SameSize(below, above))
        return;
    const std::int32_t t = std::clamp(transparency, 0, 100);
    // The two terms of the blend depend on one byte each: tables make each differing byte two look-ups.
    std::array<std::uint8_t, 256> fromLayer{};
    std::array<std::uint8_t, 256> fromBelow{};
    for (int value = 0; value < 256; ++value)
    {
        fromLayer[value] = static_cast<std::uint8_t>((100 - t) * value / 100);
        fromBelow[value] = static_cast<std::uint8_t>(t * value / 100);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(below.width()) * 3; // the padding is no pixel
    for (int row = 0; row < below.height(); ++row)
    {
        const std::uint8_t* d = above.constScanLine(row);
        std::uint8_t* b = below.scanLine(row);
        std::size_t i = 0;
        // Most of a layer is what lay below it: runs of eight equal bytes are skipped at once.
        while (i < rowBytes)
        {
            if (i + 8 <= rowBytes)
            {
                std::uint64_t dWord = 0;
                std::uint64_t bWord = 0;
                std::memcpy(&dWord, d + i, 8);
                std::memcpy(&bWord, b + i, 8);
                if (dWord == bWord)
                {
                    i += 8;
                    continue;
                }
            }
            const std::size_t end = std::min(i + 8, rowBytes);
            for (; i < end; ++i)
                if (d[i] != b[i])
                    b[i] = static_cast<std::uint8_t>(fromLayer[d[i]] + fromBelow[b[i]]);
        }
    }
}

} // namespace device
