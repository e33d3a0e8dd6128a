/*
 * Copies the system's memory figures into m_status and hands them out narrowed to 32 bits.
 * Creation and Refresh fill the copy and the getters only calculate from it, so figures read
 * between two refreshes belong to the same moment.
 */
#include "kernel/TMemoryElement.h"

#include "kernel/PropInfo.h"
#include "kernel/UnsignedProperty.h"

#include <algorithm>

namespace {

std::uint32_t Capped(std::uint64_t bytes)
{
    // The minimum is taken in 64 bits before the cast. A bare cast would wrap: 5 GiB would read as
    // 1 GiB instead of the maximum.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
}

} // namespace

void TMemoryElement::Create()
{
    TOwnerElement::Create();
    SetName("Memory status");
    Refresh();
}

void TMemoryElement::Refresh()
{
    // The member is overwritten in place, so a reference obtained from GetStatus shows the new
    // figures too.
    m_status = platform::ReadMemoryStatus();
}

std::uint32_t TMemoryElement::GetAlocatedMemory() const
{
    const std::uint64_t total = m_status.totalVirtual;
    const std::uint64_t avail = m_status.availVirtual;
    // The difference is formed from the 64-bit figures and capped afterwards: 6 GiB total and 5
    // GiB available give 1 GiB, while two capped figures would give 0. The comparison keeps the
    // unsigned subtraction from wrapping to a huge number.
    return Capped(total > avail ? total - avail : 0);
}

std::uint32_t TMemoryElement::GetTotalPhys() const
{
    return Capped(m_status.totalPhys);
}

std::uint32_t TMemoryElement::GetAvailPhys() const
{
    return Capped(m_status.availPhys);
}

std::uint32_t TMemoryElement::GetTotalPageFile() const
{
    return Capped(m_status.totalPageFile);
}

std::uint32_t TMemoryElement::GetAvailPageFile() const
{
    return Capped(m_status.availPageFile);
}

std::uint32_t TMemoryElement::GetTotalVirtual() const
{
    return Capped(m_status.totalVirtual);
}

std::uint32_t TMemoryElement::GetAvailVirtual() const
{
    return Capped(m_status.availVirtual);
}

namespace {

constexpr kernel::PropInfo kMemoryElementProperties[] = {
    kernel::UnsignedReadOnly<&TMemoryElement::GetAlocatedMemory>("AlocatedMemory"),
    kernel::UnsignedReadOnly<&TMemoryElement::GetAvailMemory>("AvailMemory"),
    kernel::UnsignedReadOnly<&TMemoryElement::GetMemoryLoad>("MemoryLoad"),
    kernel::UnsignedReadOnly<&TMemoryElement::GetTotalPhys>("TotalPhys"),
    kernel::UnsignedReadOnly<&TMemoryElement::GetAvailPhys>("AvailPhys"),
    kernel::UnsignedReadOnly<&TMemoryElement::GetTotalPageFile>("TotalPageFile"),
    kernel::UnsignedReadOnly<&TMemoryElement::GetAvailPageFile>("AvailPageFile"),
    kernel::UnsignedReadOnly<&TMemoryElement::GetTotalVirtual>("TotalVirtual"),
    kernel::UnsignedReadOnly<&TMemoryElement::GetAvailVirtual>("AvailVirtual"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMemoryElement, TOwnerElement, kMemoryElementProperties);
