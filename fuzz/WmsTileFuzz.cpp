// A WMS tile as a server sends it: stored as the tile file, read as a picture and, when one came, drawn into a
// bitmap as the layer's interpret draws it on a screen.
#include "fuzz/FuzzSupport.h"

#include "device/Bitmap.h"
#include "device/FileImage.h"

#include <QPainter>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".jpg");
    if (std::unique_ptr<device::FileImage> picture = device::FileImage::Read(path))
    {
        QImage page(64, 64, QImage::Format_RGB32);
        QPainter painter(&page);
        painter.drawImage(0, 0, picture->GetImage());
    }
    return 0;
}
