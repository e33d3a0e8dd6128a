#pragma once

#include "device/Bitmap.h"

#include <QImage>

#include <cstdint>

namespace device {

/**
 * The 24-bit bitmap of the tile devices: three bytes a pixel (red, green, blue), so the memory budget of the
 * tiles, which counts three bytes a pixel, is the memory the tiles take, and a row of pixels is the row of bytes
 * that the transparency blend walks.
 *
 * It is a platform bitmap whose canvas paints on the 24-bit pixels of this class instead of the 32-bit image of
 * the base; GetWidth, GetHeight and GetImage answer those pixels. Resize it with SetHeight, never with the base's
 * SetSize (which would give the unused 32-bit image a size). A bitmap whose memory the platform refused IsNull and
 * has nothing to paint on.
 */
class TileBitmap : public Bitmap
{
public:
    /// White pixels of that size; null when the memory is refused or a side is not positive.
    TileBitmap(std::int32_t width, std::int32_t height);
    ~TileBitmap() override;

    bool IsNull() const { return m_pixels.isNull(); }
    std::int32_t GetWidth() const override { return m_pixels.width(); }
    std::int32_t GetHeight() const override { return m_pixels.height(); }
    /// Ends painting first, as the base does.
    const QImage& GetImage() const override;
    /// The size in bytes of the pixels (rows padded to four bytes by the platform).
    std::int64_t GetByteCount() const { return m_pixels.sizeInBytes(); }

    /// New white pixels of the same width and the new height: what was drawn is lost.
    void SetHeight(std::int32_t height);
    /// The pixels of `source`, a bitmap of the same size, copied over these (nothing for another size).
    void CopyFrom(const TileBitmap& source);
    /**
     * Blends `layer`, a bitmap of the same size, into these pixels channel by channel: where the layer's byte d
     * differs from this bitmap's byte b, b becomes ((100 − transparency) × d) div 100 + (transparency × b) div 100;
     * equal bytes stay. `transparency` is the percentage of what lies below that shows through, 0 to 100 (other
     * values are clamped). Nothing for a layer of another size.
     */
    void Blend(const TileBitmap& layer, std::int32_t transparency);

private:
    /// The pixels for writing: painting ends first, so the painter holds nothing of them.
    QImage& Pixels();

    QImage m_pixels;
};

} // namespace device
