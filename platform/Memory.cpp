/*
 * Builds the memory figures from two proc texts and the size of the address space.
 * ReadMemoryStatus gathers these inputs, and MemoryStatusFrom computes from its arguments alone,
 * so the same texts give the same figures. A file that cannot be opened yields an empty text, and
 * a field that is not found ends up as zero, so failures show in the figures and not as errors.
 */
#include "platform/Memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace platform {

namespace {

// The figure of a "Name:   1234 kB" line, in bytes.
std::optional<std::uint64_t> Field(std::string_view text, std::string_view name)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The size test comes before the index, which keeps line[name.size()] in range. The colon
        // must follow at once, so a longer field name with the same beginning does not match.
        if (!line.starts_with(name) || line.size() == name.size() || line[name.size()] != ':')
            continue;
        line.remove_prefix(name.size() + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        std::uint64_t value = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc())
            return std::nullopt;
        // The number ends at the first non-digit, so "16 kB" leaves " kB" here and gives 16384.
        const std::string_view unit(rest, static_cast<std::size_t>(line.data() + line.size() - rest));
        return unit.find("kB") != std::string_view::npos ? value * 1024 : value;
    }
    return std::nullopt;
}

std::string ReadProcFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[4096];
    // The last, short block sets the fail state but still has bytes, which gcount() reports.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > (1u << 20))
            break;
    }
    return text;
}

std::uint64_t AddressSpace()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return static_cast<std::uint64_t>(limit.rlim_cur);
    // The user half of a 48-bit address space, what x86-64 and AArch64 Linux give a process.
    return sizeof(void*) == 8 ? (std::uint64_t{1} << 47) : (std::uint64_t{3} << 30);
}

} // namespace

MemoryStatus MemoryStatusFrom(std::string_view memInfo, std::string_view processStatus, std::uint64_t addressSpace)
{
    MemoryStatus status;
    status.totalPhys = Field(memInfo, "MemTotal").value_or(0);
    std::optional<std::uint64_t> available = Field(memInfo, "MemAvailable");
    if (!available) // kernels before 3.14 have no estimate: free memory and caches are what can be had
        available = Field(memInfo, "MemFree").value_or(0) + Field(memInfo, "Buffers").value_or(0) +
                    Field(memInfo, "Cached").value_or(0);
    // The cap keeps the unsigned subtraction below from wrapping.
    status.availPhys = std::min(*available, status.totalPhys);
    status.totalPageFile = status.totalPhys + Field(memInfo, "SwapTotal").value_or(0);
    status.availPageFile = status.availPhys + Field(memInfo, "SwapFree").value_or(0);
    // Adding half the total rounds to the nearest percent: 665 used of 1000 gives 67000 / 1000 =
    // 67.
    if (status.totalPhys > 0)
        status.memoryLoad = static_cast<std::uint32_t>(
            ((status.totalPhys - status.availPhys) * 100 + status.totalPhys / 2) / status.totalPhys);
    status.totalVirtual = addressSpace;
    const std::uint64_t used = Field(processStatus, "VmSize").value_or(0);
    status.availVirtual = used < addressSpace ? addressSpace - used : 0;
    return status;
}

MemoryStatus ReadMemoryStatus()
{
    return MemoryStatusFrom(ReadProcFile("/proc/meminfo"), ReadProcFile("/proc/self/status"), AddressSpace());
}

} // namespace platform
