#pragma once

#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPoint>

#include <optional>
#include <string>

namespace platform_qt {

/** The first image of a cursor file and the point of it that is the cursor's position. */
struct CursorImage
{
    QImage image;
    QPoint hotSpot;
};

/**
 * The bytes of a cursor file of the Windows kind (".cur", an icon directory of type 2) read as its first image
 * with the hot spot its directory names, kept inside the image. None when the bytes hold no cursor image.
 */
std::optional<CursorImage> ReadCursorImage(const QByteArray& bytes);

/// The cursor file read as a cursor; none when it cannot be read or holds no cursor image. Needs the GUI
/// application.
std::optional<QCursor> LoadCursorFile(const std::string& fileName);

} // namespace platform_qt
