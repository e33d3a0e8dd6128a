#include "kernel/ElementHandle.h"

#include "kernel/TElement.h"

#include <limits>
#include <unordered_map>

namespace {

constexpr std::int32_t kLastHandle = std::numeric_limits<std::int32_t>::max();

/// What a handle names: an element, or a platform object that the kernel sees only as an address.
struct HandleTarget
{
    TElement* element = nullptr;
    void* platformObject = nullptr;
};

struct HandleTable
{
    std::unordered_map<std::int32_t, HandleTarget> live;
    std::unordered_map<const void*, std::int32_t> platformObjects;
    std::int32_t next = 1;

    std::int32_t Allocate(HandleTarget target)
    {
        // After the counter has gone round, numbers still held by live elements are skipped. The number is
        // looked up once: the insertion answers whether it was free.
        std::int32_t handle = next;
        while (!live.try_emplace(handle, target).second)
            handle = handle == kLastHandle ? 1 : handle + 1;
        next = handle == kLastHandle ? 1 : handle + 1;
        return handle;
    }

    const HandleTarget* Find(std::int64_t handle) const
    {
        if (handle <= 0 || handle > kLastHandle)
            return nullptr;
        const auto found = live.find(static_cast<std::int32_t>(handle));
        return found == live.end() ? nullptr : &found->second;
    }
};

HandleTable& Table()
{
    static HandleTable table;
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
    element->m_handle = Table().Allocate({element, nullptr});
    return element->m_handle;
}

TElement* ElementOfHandle(std::int64_t handle)
{
    const HandleTarget* target = Table().Find(handle);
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
    Table().live.erase(element.m_handle);
    element.m_handle = 0;
}

std::size_t LiveHandleCount()
{
    return Table().live.size();
}

std::int32_t RegisterPlatformObject(void* object)
{
    if (!object)
        return 0;
    HandleTable& table = Table();
    if (const auto found = table.platformObjects.find(object); found != table.platformObjects.end())
        return found->second;
    const std::int32_t handle = table.Allocate({nullptr, object});
    table.platformObjects.emplace(object, handle);
    return handle;
}

std::int32_t HandleOfPlatformObject(const void* object)
{
    const HandleTable& table = Table();
    const auto found = table.platformObjects.find(object);
    return found == table.platformObjects.end() ? 0 : found->second;
}

void* PlatformObjectOfHandle(std::int64_t handle)
{
    const HandleTarget* target = Table().Find(handle);
    return target ? target->platformObject : nullptr;
}

void ReleasePlatformObject(const void* object) noexcept
{
    HandleTable& table = Table();
    const auto found = table.platformObjects.find(object);
    if (found == table.platformObjects.end())
        return;
    table.live.erase(found->second);
    table.platformObjects.erase(found);
}

} // namespace kernel
