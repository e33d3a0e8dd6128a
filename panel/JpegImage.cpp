#include "panel/JpegImage.h"
#include "platform/RegularFile.h"

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace panel {

namespace {

/// The largest picture decoded: far beyond a window's background, small enough that no input can exhaust memory.
constexpr JDIMENSION kMaxSide = 8192;

/// libjpeg's error manager, leaving through a jump instead of ending the process.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf exit;
};

[[noreturn]] void LeaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->exit, 1);
}

void IgnoreMessage(j_common_ptr)
{
}

/// Decodes into `image`. The jump back from libjpeg lands here, in a frame that holds no object with a
/// destructor, so leaving through it skips none; the image lives in the caller's frame.
bool DecodeInto(std::string_view bytes, QImage* image)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = LeaveOnError;
    errors.base.output_message = IgnoreMessage;
    if (setjmp(errors.exit) != 0)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width > kMaxSide ||
        info.image_height > kMaxSide)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    if (image->isNull() || info.output_components != 3)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpeg(std::string_view bytes)
{
    QImage image;
    if (bytes.empty() || !DecodeInto(bytes, &image))
        return {};
    return image;
}

QImage ReadJpegFile(const std::string& path, std::size_t maxBytes)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes || !platform::IsRegularFile(path))
        return {};
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.bad() ? QImage() : DecodeJpeg(bytes);
}

} // namespace panel
