// Cursor files named by the system register: the image and its hot spot, which must lie inside the image.
#include "fuzz/FuzzSupport.h"

#include "platform/qt/CursorFile.h"

#include <QCoreApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Image readers are plug-ins, which Qt finds through its application object.
    static int argc = 1;
    static char name[] = "fuzz_cursor_file";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto cursor = platform_qt::ReadCursorImage(bytes))
    {
        if (!cursor->image.rect().contains(cursor->hotSpot))
            std::abort();
    }
    return 0;
}
