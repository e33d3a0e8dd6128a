#pragma once

#include "device/Bitmap.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

namespace device {

/** The kind of picture file an image came from. */
enum class ImageFormat
{
    Jpeg,
    Gif,
    Other, ///< any other format Qt's image reader knows (PNG, BMP, ...)
};

/**
 * A picture read from a file (JPEG, GIF and whatever else Qt's image reader knows), as the image it holds (the
 * first frame of an animation), keeping which kind of file it came from: printers draw JPEG and GIF pictures
 * through a bitmap copy of them. Reading bounds the image's size by Qt's allocation limit, so a broken or hostile
 * file gives no picture rather than exhausting memory.
 */
class FileImage : public ImageGraphic
{
public:
    FileImage(QImage image, ImageFormat format);

    /// The picture in the file; null when the file is missing or is no picture Qt can read.
    static std::unique_ptr<FileImage> Read(const std::string& path);

    ImageFormat GetFormat() const { return m_format; }
    std::int32_t GetWidth() const override { return m_image.width(); }
    std::int32_t GetHeight() const override { return m_image.height(); }
    const QImage& GetImage() const override { return m_image; }

private:
    QImage m_image;
    ImageFormat m_format;
};

} // namespace device
