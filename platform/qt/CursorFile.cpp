#include "platform/qt/CursorFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <cstdint>

namespace platform_qt {

namespace {

constexpr std::uint16_t kCursorDirectoryType = 2;
/// The directory header (6 bytes) and the first entry (16 bytes) that carries the hot spot.
constexpr qsizetype kHeaderBytes = 22;
/// Cursor files are small; anything larger is no cursor.
constexpr qint64 kMaxCursorFileSize = 1 << 20;

std::uint16_t Word(const QByteArray& bytes, qsizetype at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

} // namespace

std::optional<CursorImage> ReadCursorImage(const QByteArray& bytes)
{
    if (bytes.size() < kHeaderBytes || Word(bytes, 0) != 0 || Word(bytes, 2) != kCursorDirectoryType ||
        Word(bytes, 4) == 0)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "cur");
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // An icon entry's colour planes and bit count hold the hot spot's column and row in a cursor file.
    const QPoint hotSpot(std::min<int>(Word(bytes, 10), image.width() - 1),
                         std::min<int>(Word(bytes, 12), image.height() - 1));
    return CursorImage{std::move(image), hotSpot};
}

std::optional<QCursor> LoadCursorFile(const std::string& fileName)
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCursorFileSize)
        return std::nullopt;
    const std::optional<CursorImage> cursor = ReadCursorImage(file.readAll());
    if (!cursor)
        return std::nullopt;
    return QCursor(QPixmap::fromImage(cursor->image), cursor->hotSpot.x(), cursor->hotSpot.y());
}

} // namespace platform_qt
