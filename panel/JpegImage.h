#pragma once

#include <QImage>

#include <string>
#include <string_view>

namespace panel {

/// The JPEG image of the bytes decoded with libjpeg (grey or colour, as RGB), or a null image when the bytes are
/// no JPEG image libjpeg can read whole. Never raises; a damaged image cannot end the program.
QImage DecodeJpeg(std::string_view bytes);

/// The JPEG file's image; a null image when the file is missing, unreadable, larger than `maxBytes` or no JPEG.
QImage ReadJpegFile(const std::string& path, std::size_t maxBytes = 16u << 20);

} // namespace panel
