#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace layerstest {

/**
 * Runs a program from an argument vector (never through a shell) and answers what it wrote on its standard output;
 * nothing when it cannot be started or exits with a failure. `input`, when given, is written to its standard input.
 */
std::optional<std::string> RunProgram(const std::vector<std::string>& args, const std::string& input = {});

/// Whether a program of that name is on the search path.
bool HasProgram(const std::string& name);

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

/// The shared test data folder: QUORDA_TESTDATA_DIR from the environment when set, else the build's.
std::string TestDataFolder();

} // namespace layerstest
