#include "platform/qt/CursorFile.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <cstdint>
#include <fstream>

namespace platform_qt {

namespace {

constexpr std::uint16_t kCursorDirectoryType = 2;
/// The directory header (6 bytes) and the first entry (16 bytes) that carries the hot spot.
constexpr std::size_t kHeaderBytes = 22;

std::uint16_t Word(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

} // namespace

std::optional<QCursor> LoadCursorFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    unsigned char header[kHeaderBytes];
    if (!in.read(reinterpret_cast<char*>(header), kHeaderBytes))
        return std::nullopt;
    if (Word(header) != 0 || Word(header + 2) != kCursorDirectoryType || Word(header + 4) == 0)
        return std::nullopt;
    // An icon entry's colour planes and bit count hold the hot spot's column and row in a cursor file.
    const int hotX = Word(header + 10);
    const int hotY = Word(header + 12);

    QImageReader reader(QString::fromStdString(fileName), "cur");
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QPixmap pixmap = QPixmap::fromImage(image);
    return QCursor(pixmap, std::min(hotX, pixmap.width() - 1), std::min(hotY, pixmap.height() - 1));
}

} // namespace platform_qt
