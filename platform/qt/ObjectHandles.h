#pragma once

#include <QObject>

#include <cstdint>

namespace platform_qt {

/**
 * Qt objects (the application object, windows, controls) as checked handles of the kernel's table: the number a
 * script or the property editor sees for a window. An object gets its number when first asked and loses it when
 * it is destroyed, so a number of a closed window resolves to nothing. Main thread only.
 */
std::int32_t HandleOf(QObject* object);

/// The live object with that handle; null for 0, elements' handles and destroyed objects.
QObject* ObjectOfHandle(std::int64_t handle);

/// The live object with that handle when it is a T (a QObject class); null otherwise.
template <class T> T* ObjectOfHandle(std::int64_t handle)
{
    return qobject_cast<T*>(ObjectOfHandle(handle));
}

} // namespace platform_qt
