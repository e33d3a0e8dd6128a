#include "device/FileImage.h"

#include <QByteArray>
#include <QImageReader>
#include <QString>

namespace device {

FileImage::FileImage(QImage image, ImageFormat format) : m_image(std::move(image)), m_format(format)
{
}

std::unique_ptr<FileImage> FileImage::Read(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    // The format comes from the content, not from the file's extension.
    reader.setDecideFormatFromContent(true);
    // Asked before reading: once the image is read, the reader no longer tells.
    const QByteArray format = reader.format().toLower();
    QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    ImageFormat kind = ImageFormat::Other;
    if (format == "jpeg" || format == "jpg")
        kind = ImageFormat::Jpeg;
    else if (format == "gif")
        kind = ImageFormat::Gif;
    return std::make_unique<FileImage>(std::move(image), kind);
}

} // namespace device
