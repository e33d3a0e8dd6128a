// The info panel's background picture: any bytes are decoded as a JPEG image.
#include "panel/JpegImage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QImage image = panel::DecodeJpeg(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)image.sizeInBytes();
    return 0;
}
