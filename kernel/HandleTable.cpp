/*
 * Splits a handle into a page index (its upper bits) and a slot (its lower twelve bits), so a
 * look-up needs no search. Allocate fills a slot and Release clears it; both keep the page's held
 * count and m_liveCount in step, and Release frees a page by that count.
 */
#include "kernel/HandleTable.h"

namespace kernel {

HandleTarget& HandleTable::SlotForWriting(std::int32_t handle)
{
    const std::size_t pageIndex = static_cast<std::size_t>(handle) >> kPageBits;
    if (pageIndex >= m_pages.size())
        m_pages.resize(pageIndex + 1);
    std::unique_ptr<Page>& page = m_pages[pageIndex];
    if (!page)
        page = std::make_unique<Page>();
    // Handle 5000 lands in page 1, slot 904, as 5000 - 4096 = 904.
    return page->slots[handle & (kPageSize - 1)];
}

std::int32_t HandleTable::Allocate(HandleTarget target)
{
    std::int32_t handle = m_next;
    for (;;)
    {
        HandleTarget& slot = SlotForWriting(handle);
        if (slot.Empty())
        {
            slot = target;
            ++m_pages[static_cast<std::size_t>(handle) >> kPageBits]->held;
            break;
        }
        // The counter wraps to 1, because Find and Release take 0 and below as no handle.
        handle = handle == m_last ? 1 : handle + 1;
    }
    m_next = handle == m_last ? 1 : handle + 1;
    ++m_liveCount;
    return handle;
}

const HandleTarget* HandleTable::Find(std::int64_t handle) const
{
    if (handle <= 0 || handle > m_last)
        return nullptr;
    const std::size_t pageIndex = static_cast<std::size_t>(handle) >> kPageBits;
    if (pageIndex >= m_pages.size() || !m_pages[pageIndex])
        return nullptr;
    const HandleTarget& slot = m_pages[pageIndex]->slots[handle & (kPageSize - 1)];
    // Points into the page itself, which stays put when m_pages grows, so the pointer holds until
    // this handle is released.
    return slot.Empty() ? nullptr : &slot;
}

void HandleTable::Release(std::int32_t handle) noexcept
{
    if (handle <= 0 || handle > m_last)
        return;
    const std::size_t pageIndex = static_cast<std::size_t>(handle) >> kPageBits;
    if (pageIndex >= m_pages.size() || !m_pages[pageIndex])
        return;
    Page& page = *m_pages[pageIndex];
    HandleTarget& slot = page.slots[handle & (kPageSize - 1)];
    if (slot.Empty())
        return;
    slot = {};
    --m_liveCount;
    // The page the counter is in stays: a loop taking and giving back one handle would otherwise make and free it
    // each time.
    if (--page.held == 0 && pageIndex != static_cast<std::size_t>(m_next) >> kPageBits)
        m_pages[pageIndex].reset();
}

} // namespace kernel
