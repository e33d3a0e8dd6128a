/*
 * Feeds fixed texts in the layout of the Linux proc files to MemoryStatusFrom and compares the
 * computed figures, then reads the real machine once. The fixed texts allow exact numbers; for the
 * real machine only relations between the figures can be checked. The texts count in kB while the
 * figures are in bytes, hence the factor 1024.
 */
#include "platform/Memory.h"

#include <gtest/gtest.h>

using platform::MemoryStatus;
using platform::MemoryStatusFrom;

TEST(MemoryStatus, FiguresComeFromTheProcTexts)
{
    const char* const memInfo = "MemTotal:        8000000 kB\n"
                                "MemFree:          100000 kB\n"
                                "MemAvailable:    2000000 kB\n"
                                "Buffers:           50000 kB\n"
                                "Cached:          1000000 kB\n"
                                "SwapCached:            0 kB\n"
                                "SwapTotal:       1000000 kB\n"
                                "SwapFree:         600000 kB\n";
    const char* const processStatus = "Name:\tquorda\nVmPeak:\t  300000 kB\nVmSize:\t  250000 kB\nVmRSS:\t 100000 kB\n";
    const MemoryStatus status = MemoryStatusFrom(memInfo, processStatus, std::uint64_t{4} << 30);
    EXPECT_EQ(status.totalPhys, 8000000ull * 1024);
    EXPECT_EQ(status.availPhys, 2000000ull * 1024);
    // Percentage in use: (8000000 - 2000000) / 8000000 = 75. MemAvailable counts here, not the
    // much smaller MemFree.
    EXPECT_EQ(status.memoryLoad, 75u);
    // Memory and swap together: 8000000 + 1000000 kB in total, 2000000 + 600000 kB available.
    EXPECT_EQ(status.totalPageFile, 9000000ull * 1024);
    EXPECT_EQ(status.availPageFile, 2600000ull * 1024);
    EXPECT_EQ(status.totalVirtual, std::uint64_t{4} << 30);
    // The third argument is the address space limit; VmSize is taken off it, not VmPeak or VmRSS.
    EXPECT_EQ(status.availVirtual, (std::uint64_t{4} << 30) - 250000ull * 1024);
}

TEST(MemoryStatus, OldKernelsAndOddTextsGiveSaneFigures)
{
    // Before MemAvailable existed free memory and caches were what could be had.
    const MemoryStatus old = MemoryStatusFrom("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 183 kB\n",
                                              "VmSize: 5000 kB\n", 1024 * 1024);
    // 100 + 50 + 183 = 333 kB, the sum of MemFree, Buffers and Cached.
    EXPECT_EQ(old.availPhys, 333u * 1024);
    // 667 of 1000 kB are in use, 66.7 percent.
    EXPECT_EQ(old.memoryLoad, 67u);  // rounded
    EXPECT_EQ(old.availVirtual, 0u); // more mapped than the limit: none left, no wrap-around

    // A total of zero must not lead to a division by zero.
    const MemoryStatus empty = MemoryStatusFrom("", "", 0);
    EXPECT_EQ(empty.totalPhys, 0u);
    EXPECT_EQ(empty.memoryLoad, 0u);
    // A key has to match whole, so MemTotalX is not MemTotal, and a value without digits counts as
    // 0. With VmSize at 0 the full limit of 10 stays available.
    const MemoryStatus garbage = MemoryStatusFrom("MemTotalX: 5 kB\nMemTotal: abc\n", "VmSize:\n", 10);
    EXPECT_EQ(garbage.totalPhys, 0u);
    EXPECT_EQ(garbage.availVirtual, 10u);
}

TEST(MemoryStatus, ReadsThisMachine)
{
    const MemoryStatus status = platform::ReadMemoryStatus();
    EXPECT_GT(status.totalPhys, 0u);
    EXPECT_LE(status.availPhys, status.totalPhys);
    EXPECT_LE(status.memoryLoad, 100u);
    EXPECT_GE(status.totalPageFile, status.totalPhys);
    EXPECT_GT(status.totalVirtual, 0u);
    EXPECT_LE(status.availVirtual, status.totalVirtual);
}
