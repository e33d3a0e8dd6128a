#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/**
 * What every fuzz target shares: the program's packages registered once, a silent notifier and a headless queue
 * (message boxes and protocol lines of bad input go nowhere), and a scratch folder of the process for the readers
 * that take a file name.
 */
namespace fuzz {

/// Registers the packages and installs the quiet services; once per process.
void PrepareOnce();

/// Writes the input to the process's scratch file with that extension (".mev", ".xml") and answers its path.
std::string WriteScratch(const std::uint8_t* data, std::size_t size, std::string_view extension);

/// The scratch folder of the process (also the root directory relative paths are taken from).
const std::string& ScratchFolder();

/// Hands pending messages to their receivers and drops the rest, so nothing piles up between inputs.
void Settle();

} // namespace fuzz
