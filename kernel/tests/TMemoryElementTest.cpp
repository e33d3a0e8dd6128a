/*
 * Compares the memory figures an element publishes as text properties with the status structure
 * the same element holds, after capping each expected value to 32 bits.
 */
#include "kernel/TMemoryElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using kernel::MakeElement;

namespace {

// For example, 5368709120 bytes become "4294967295", while a smaller figure such as 100 passes
// unchanged.
std::string Capped(std::uint64_t bytes)
{
    return std::to_string(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
}

} // namespace

TEST(TMemoryElement, PropertiesReadTheSnapshotCappedTo32Bits)
{
    auto memory = MakeElement<TMemoryElement>();
    EXPECT_EQ(memory->GetName(), "Memory status");
    // Expected values come from the element's own status, because a separate system reading could
    // differ by the time it is compared.
    const platform::MemoryStatus& status = memory->GetStatus();
    ASSERT_GT(status.totalPhys, 0u); // /proc is readable where the tests run
    EXPECT_LE(status.memoryLoad, 100u);

    struct Row
    {
        const char* name;
        std::uint64_t bytes;
    };
    // The first row is the one derived figure: total minus available virtual memory.
    const Row rows[] = {
        {"AlocatedMemory", status.totalVirtual - status.availVirtual},
        {"AvailMemory", status.availVirtual},
        {"MemoryLoad", status.memoryLoad},
        {"TotalPhys", status.totalPhys},
        {"AvailPhys", status.availPhys},
        {"TotalPageFile", status.totalPageFile},
        {"AvailPageFile", status.availPageFile},
        {"TotalVirtual", status.totalVirtual},
        {"AvailVirtual", status.availVirtual},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Unsigned: a figure of 4 GiB or more reads as 4294967295, never as a negative number.
        EXPECT_EQ(memory->GetPropertyStringByName(row.name), Capped(row.bytes));
    }
}
