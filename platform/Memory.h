#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

/**
 * The memory figures the old memory-status query gave, in bytes, taken from Linux:
 * physical memory from MemTotal and MemAvailable; the page file is the commit room of physical memory and swap
 * together; the virtual address space is the process's limit (its address-space limit when one is set, else the
 * user address space of the machine) of which the process's mapped size (VmSize) is taken.
 */
struct MemoryStatus
{
    std::uint32_t memoryLoad = 0; ///< percent of physical memory in use, 0-100
    std::uint64_t totalPhys = 0;
    std::uint64_t availPhys = 0;
    std::uint64_t totalPageFile = 0;
    std::uint64_t availPageFile = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availVirtual = 0;
};

/// The figures now (all zero where /proc cannot be read).
MemoryStatus ReadMemoryStatus();

/// The figures from the texts of /proc/meminfo and /proc/self/status and the size of the address space.
MemoryStatus MemoryStatusFrom(std::string_view memInfo, std::string_view processStatus, std::uint64_t addressSpace);

} // namespace platform
