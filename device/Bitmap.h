#pragma once

#include "device/Canvas.h"
#include "device/DrawingTools.h"

#include <QImage>

#include <cstdint>

namespace device {

/** A picture that is an image in memory: what the canvas can draw (Draw, StretchDraw). */
class ImageGraphic : public Graphic
{
public:
    /// The pixels as they stand; valid until the picture changes.
    virtual const QImage& GetImage() const = 0;
};

/**
 * The platform bitmap: an opaque image in memory (32-bit RGB) with a canvas of its own, the surface of the bitmap
 * devices. A new bitmap of some size is white; a bitmap of no size has nothing to paint on. The bitmap owns its
 * image and canvas; whoever holds the bitmap owns it (a bitmap device only when told to, see TBitmapDevice).
 */
class Bitmap : public ImageGraphic
{
public:
    Bitmap();
    Bitmap(std::int32_t width, std::int32_t height);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    std::int32_t GetWidth() const override;
    std::int32_t GetHeight() const override;
    /// A new white image of that size (what was drawn is lost); the canvas keeps its tools. A size of 0 (or
    /// less) either way leaves nothing to paint on.
    void SetSize(std::int32_t width, std::int32_t height);

    Canvas& GetCanvas() { return m_canvas; }
    /// Ends painting first, so the image is complete and a copy taken now stays as it is.
    const QImage& GetImage() const override;

private:
    QImage m_image;
    mutable Canvas m_canvas; ///< paints on m_image; declared after it, so it ends painting before the image goes
};

} // namespace device
