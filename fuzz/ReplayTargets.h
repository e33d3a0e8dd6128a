#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

/// One fuzz target as the replay program runs it: its name and its entry (the target's LLVMFuzzerTestOneInput).
struct ReplayTarget
{
    const char* name;
    int (*entry)(const std::uint8_t* data, std::size_t size);
};

/// Every target of fuzz/, in the order of fuzz/CMakeLists.txt.
const std::vector<ReplayTarget>& ReplayTargets();

} // namespace fuzz
