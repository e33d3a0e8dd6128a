#include "platform/qt/ObjectHandles.h"

#include "kernel/ElementHandle.h"

namespace platform_qt {

std::int32_t HandleOf(QObject* object)
{
    if (!object)
        return 0;
    if (const std::int32_t handle = kernel::HandleOfPlatformObject(object))
        return handle;
    const std::int32_t handle = kernel::RegisterPlatformObject(object);
    // `destroyed` comes from QObject's own destructor: the address is all that is left to release.
    QObject::connect(object, &QObject::destroyed, [object] { kernel::ReleasePlatformObject(object); });
    return handle;
}

QObject* ObjectOfHandle(std::int64_t handle)
{
    return static_cast<QObject*>(kernel::PlatformObjectOfHandle(handle));
}

} // namespace platform_qt
