#pragma once

#include <QCursor>

#include <optional>
#include <string>

namespace platform_qt {

/**
 * A cursor file of the Windows kind (".cur", an icon directory of type 2) read as a cursor with the hot spot its
 * first image names. Answers none when the file cannot be read or holds no cursor image.
 */
std::optional<QCursor> LoadCursorFile(const std::string& fileName);

} // namespace platform_qt
