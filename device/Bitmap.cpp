/*
 * Keeps an image and its canvas in step, ending any open painter before the image is replaced or
 * handed out.
 */
#include "device/Bitmap.h"

#include <algorithm>

namespace device {

namespace {

QImage WhiteImage(std::int32_t width, std::int32_t height)
{
    // The null image has width 0, so Canvas::Begin returns null and drawing does nothing.
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

Bitmap::Bitmap() : m_canvas(&m_image)
{
}

Bitmap::Bitmap(std::int32_t width, std::int32_t height) : m_image(WhiteImage(width, height)), m_canvas(&m_image)
{
}

std::int32_t Bitmap::GetWidth() const
{
    return m_image.width();
}

std::int32_t Bitmap::GetHeight() const
{
    return m_image.height();
}

void Bitmap::SetSize(std::int32_t width, std::int32_t height)
{
    // Assignment keeps m_image's address, so the canvas's surface pointer stays valid.
    m_canvas.Release();
    m_image = WhiteImage(width, height);
}

const QImage& Bitmap::GetImage() const
{
    m_canvas.Release();
    return m_image;
}

} // namespace device
