/*
 * Hands out numbers for elements and platform objects from one shared table and resolves them
 * back. An element carries its number in m_handle, while a platform object's number is kept in a
 * map by address. Releasing must clear the table entry and that back reference together, or a
 * later request would return a dead number.
 */
#include "kernel/ElementHandle.h"

#include "kernel/HandleTable.h"
#include "kernel/TElement.h"

#include <unordered_map>

namespace {

/// Platform objects are found by address too; elements keep their number themselves.
struct Handles
{
    kernel::HandleTable live;
    std::unordered_map<const void*, std::int32_t> platformObjects;
};

Handles& Table()
{
    // Built on the first call, so the table exists whenever a handle is first asked for.
    static Handles table;
    return table;
}

} // namespace

namespace kernel {

std::int32_t HandleOf(TElement* element)
{
    if (!element)
        return 0;
    if (element->m_handle != 0)
        return element->m_handle;
    // Only one side of the target is set, so PlatformObjectOfHandle answers null for this number.
    element->m_handle = Table().live.Allocate({element, nullptr});
    return element->m_handle;
}

TElement* ElementOfHandle(std::int64_t handle)
{
    const kernel::HandleTarget* target = Table().live.Find(handle);
    return target ? target->element : nullptr;
}

TElement* ElementOfHandle(std::int64_t handle, const ElementClass& cls)
{
    TElement* element = ElementOfHandle(handle);
    return element && element->InheritsFrom(cls) ? element : nullptr;
}

void ReleaseHandle(TElement& element) noexcept
{
    if (element.m_handle == 0)
        return;
    Table().live.Release(element.m_handle);
    // Zero means no handle: a second release does nothing, and a later HandleOf would allocate
    // afresh.
    element.m_handle = 0;
}

std::size_t LiveHandleCount()
{
    return Table().live.LiveCount();
}

std::int32_t RegisterPlatformObject(void* object)
{
    if (!object)
        return 0;
    Handles& table = Table();
    // An address already registered keeps its number. An object must therefore be released when it
    // goes, or a new one at the same address would inherit its handle.
    if (const auto found = table.platformObjects.find(object); found != table.platformObjects.end())
        return found->second;
    const std::int32_t handle = table.live.Allocate({nullptr, object});
    table.platformObjects.emplace(object, handle);
    return handle;
}

std::int32_t HandleOfPlatformObject(const void* object)
{
    const Handles& table = Table();
    const auto found = table.platformObjects.find(object);
    return found == table.platformObjects.end() ? 0 : found->second;
}

void* PlatformObjectOfHandle(std::int64_t handle)
{
    const kernel::HandleTarget* target = Table().live.Find(handle);
    return target ? target->platformObject : nullptr;
}

void ReleasePlatformObject(const void* object) noexcept
{
    Handles& table = Table();
    const auto found = table.platformObjects.find(object);
    if (found == table.platformObjects.end())
        return;
    // The number is read from the map entry, so the table is released before the entry is erased.
    table.live.Release(found->second);
    table.platformObjects.erase(found);
}

} // namespace kernel
