#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dunel {

// The files of a block, named in upper case as the block writers write them.
inline constexpr std::string_view kCrdFile = "TN.CRD";
inline constexpr std::string_view kLinFile = "TN.LIN";
inline constexpr std::string_view kAreFile = "TN.ARE";
inline constexpr std::string_view kPntFile = "TN.PNT";
inline constexpr std::string_view kTbxFile = "TN.TBX";
inline constexpr std::string_view kTtxFile = "TN.TTX";
inline constexpr std::string_view kInfoFile = "INFO.TXT";

/// The path a writer gives a block file: the directory, "/" unless it ends in one, and the name in upper case.
std::string BlockFilePath(std::string_view directory, std::string_view name);

/// The existing block file of that name, found without regard to case (blocks copied from Windows are often in
/// lower case); nothing when the block has no such file.
std::optional<std::string> FindBlockFile(std::string_view directory, std::string_view name);

} // namespace dunel
