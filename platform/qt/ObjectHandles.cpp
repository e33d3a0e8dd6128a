#include "platform/qt/ObjectHandles.h"

#include "kernel/ElementHandle.h"

#include <unordered_set>

namespace platform_qt {

namespace {

/// The objects this layer registered: other layers register objects of their own kinds in the same table. Never
/// freed: objects may still go while the program's statics are being destroyed.
std::unordered_set<const void*>& Registered()
{
    static auto* registered = new std::unordered_set<const void*>;
    return *registered;
}

} // namespace

std::int32_t HandleOf(QObject* object)
{
    if (!object)
        return 0;
    if (const std::int32_t handle = kernel::HandleOfPlatformObject(object))
        return handle;
    const std::int32_t handle = kernel::RegisterPlatformObject(object);
    Registered().insert(object);
    // `destroyed` comes from QObject's own destructor: the address is all that is left to release.
    QObject::connect(object, &QObject::destroyed, [object] {
        Registered().erase(object);
        kernel::ReleasePlatformObject(object);
    });
    return handle;
}

QObject* ObjectOfHandle(std::int64_t handle)
{
    void* object = kernel::PlatformObjectOfHandle(handle);
    return Registered().count(object) != 0 ? static_cast<QObject*>(object) : nullptr;
}

} // namespace platform_qt
