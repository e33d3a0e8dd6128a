#pragma once

// The input of the LHP160 target: the plan file's bytes, then the separator, then the bytes of its description
// file. An input without the separator is a plan file without a description file.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fuzz {

inline constexpr std::string_view kLhp160Oddelovac = "\n#TLH#\n";

inline std::string PackLhp160(const std::string& lhp, const std::string& tlh)
{
    return lhp + std::string(kLhp160Oddelovac) + tlh;
}

/// The plan file and the description file; the second is null when the input holds none.
inline std::pair<std::string_view, std::optional<std::string_view>> UnpackLhp160(std::string_view input)
{
    const std::size_t at = input.find(kLhp160Oddelovac);
    if (at == std::string_view::npos)
        return {input, std::nullopt};
    return {input.substr(0, at), input.substr(at + kLhp160Oddelovac.size())};
}

} // namespace fuzz
