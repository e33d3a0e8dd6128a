#include "kernel/ElementHandle.h"

#include "kernel/TElement.h"

#include <limits>
#include <unordered_map>

namespace {

constexpr std::int32_t kLastHandle = std::numeric_limits<std::int32_t>::max();

struct HandleTable
{
    std::unordered_map<std::int32_t, TElement*> live;
    std::int32_t next = 1;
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
    HandleTable& table = Table();
    // After the counter has gone round, numbers still held by live elements are skipped.
    std::int32_t handle = table.next;
    while (table.live.contains(handle))
        handle = handle == kLastHandle ? 1 : handle + 1;
    table.next = handle == kLastHandle ? 1 : handle + 1;
    table.live.emplace(handle, element);
    element->m_handle = handle;
    return handle;
}

TElement* ElementOfHandle(std::int64_t handle)
{
    if (handle <= 0 || handle > kLastHandle)
        return nullptr;
    const HandleTable& table = Table();
    const auto found = table.live.find(static_cast<std::int32_t>(handle));
    return found == table.live.end() ? nullptr : found->second;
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

} // namespace kernel
