#pragma once

#include "kernel/TOwnerElement.h"
#include "platform/Memory.h"

#include <cstdint>

/**
 * A snapshot of the system's memory figures for scripts and status displays, named "Memory status". It is taken
 * when the element is created and again on `Refresh`; the properties read the snapshot, never the system.
 *
 * The figures are bytes (percent for `MemoryLoad`) as platform/Memory.h takes them from Linux. They are published
 * as unsigned 32-bit numbers, so a figure of 4 GiB or more reads as 4294967295 (the old status query capped them
 * the same way); the 64-bit figures are at hand through `GetStatus`.
 */
class TMemoryElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TMemoryElement)

    using TOwnerElement::Create;
    void Create() override;
    /// Takes a new snapshot.
    void Refresh();
    const platform::MemoryStatus& GetStatus() const { return m_status; }

    /// Total minus available virtual address space.
    std::uint32_t GetAlocatedMemory() const;
    std::uint32_t GetAvailMemory() const { return GetAvailVirtual(); }
    std::uint32_t GetMemoryLoad() const { return m_status.memoryLoad; }
    std::uint32_t GetTotalPhys() const;
    std::uint32_t GetAvailPhys() const;
    std::uint32_t GetTotalPageFile() const;
    std::uint32_t GetAvailPageFile() const;
    std::uint32_t GetTotalVirtual() const;
    std::uint32_t GetAvailVirtual() const;

private:
    platform::MemoryStatus m_status;
};
