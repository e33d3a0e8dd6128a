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

/// The number of elements that hold a handle.
std::size_t LiveHandleCount();

} // namespace kernel
