#pragma once

#include <cstddef>
#include <cstdint>

class TElement;

namespace kernel {

struct ElementClass;

/**
 * Checked handles: the numbers by which elements travel as text (element-valued properties, scripts, the property
 * editor). A handle is a positive 32-bit number given to an element the first time it is asked for and kept until
 * the element is freed; handles are drawn from a running counter and never handed out again while the counter has
 * not gone round all 2^31−1 numbers, so the handle of a freed element resolves to nothing instead of to whatever
 * lives at its old address. Elements never asked for (most vertices) cost nothing beyond their handle field.
 *
 * Main thread only, as the whole element model.
 */

/// The element's handle, assigned on first request; 0 for null.
std::int32_t HandleOf(TElement* element);

/// The live element with that handle; null for 0, negative numbers and handles of freed elements.
TElement* ElementOfHandle(std::int64_t handle);

/// The same, and null unless the element is of `cls` or descends from it.
TElement* ElementOfHandle(std::int64_t handle, const ElementClass& cls);

/// Forgets the element's handle; kernel::Free calls it before the memory goes.
void ReleaseHandle(TElement& element) noexcept;

/// The number of elements and platform objects that hold a handle.
std::size_t LiveHandleCount();

/**
 * Platform objects (the application object, windows, controls) travel as handles beside elements, in the same
 * number space, so a number never names an element and a window at once. The kernel knows them only as opaque
 * addresses: the layer that owns such objects registers each one and releases it when the object goes (the Qt
 * layer on the object's destruction), which is how a handle of a dead window comes to resolve to nothing.
 */
/// The object's handle, registered on first request; 0 for null.
std::int32_t RegisterPlatformObject(void* object);
/// The handle of a registered object; 0 when it is not registered (or null).
std::int32_t HandleOfPlatformObject(const void* object);
/// The registered object with that handle; null for elements' handles, unknown numbers and released objects.
void* PlatformObjectOfHandle(std::int64_t handle);
/// Forgets the object's handle.
void ReleasePlatformObject(const void* object) noexcept;

} // namespace kernel
