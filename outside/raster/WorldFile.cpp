/*
 * Finds, reads and writes the small text files that place a raster on the map. ReadWorldFileFor
 * takes the names from WorldFileCandidates in order, stops at the first regular file and passes
 * its text to ParseWorldFile. WorldFileText goes the other way, turning a placement back into six
 * lines. The sign of the row step is flipped in both directions: negative in the text, positive in
 * PixelPlacement.
 */
#include "outside/raster/WorldFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace raster {
namespace {

/// No world file is larger than this; a longer file is not one.
constexpr std::uintmax_t kLargestWorldFile = 4096;

bool ReadNumber(const std::string& token, double& value)
{
    // strtod alone would accept "0x1p3" and "inf": a world file holds plain decimal numbers.
    if (token.empty() || token.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    // Characters that pass the filter can still form no number: for "1.5-2" strtod stops at the
    // minus, so end falls short of the token's end.
    return end == token.c_str() + token.size() && std::isfinite(value);
}

std::string Upper(std::string text)
{
    // std::toupper is undefined for negative values other than EOF, hence the unsigned char
    // parameter for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

std::optional<PixelPlacement> ParseWorldFile(const std::string& text)
{
    std::istringstream stream(text);
    double numbers[6] = {};
    std::string token;
    for (double& number : numbers)
        if (!(stream >> token) || !ReadNumber(token, number))
            return std::nullopt;
    // The text "0.5 0 0 -0.25 100 200" gives pixels 0.5 wide and 0.25 high, the first centred at
    // (100, 200); tokens after the sixth are ignored.
    const auto [a, d, b, e, c, f] = numbers;
    if (a <= 0.0 || e >= 0.0 || d != 0.0 || b != 0.0)
        return std::nullopt;
    return PixelPlacement{a, -e, c, f};
}

std::vector<std::string> WorldFileCandidates(const std::string& rasterFile)
{
    const std::filesystem::path path(rasterFile);
    std::string extension = Lower(path.extension().string());
    std::vector<std::string> suffixes;
    if (extension.size() >= 3)
    {
        // ".tif" → ".tfw": the first and last letter of the extension and a "w".
        suffixes.push_back(std::string(".") + extension[1] + extension.back() + "w");
        suffixes.push_back(extension + "w");
    }
    if (extension == ".jpg" || extension == ".jpeg")
        suffixes.push_back(".jpw");
    if (extension == ".tiff")
        suffixes.push_back(".tfw");
    suffixes.push_back(".wld");
    std::vector<std::string> names;
    for (const std::string& suffix : suffixes)
    {
        std::filesystem::path lower = path;
        names.push_back(lower.replace_extension(suffix).string());
        std::filesystem::path upper = path;
        names.push_back(upper.replace_extension(Upper(suffix)).string());
    }
    return names;
}

std::optional<PixelPlacement> ReadWorldFileFor(const std::string& rasterFile, std::string& found)
{
    found.clear();
    for (const std::string& name : WorldFileCandidates(rasterFile))
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(name, error))
            continue;
        // Set before the checks, so a file that is then refused is still named to the caller.
        found = name;
        if (std::filesystem::file_size(name, error) > kLargestWorldFile || error)
            return std::nullopt;
        std::ifstream file(name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return ParseWorldFile(text.str());
    }
    return std::nullopt;
}

std::string WorldFileText(const PixelPlacement& placement)
{
    char text[256];
    // Seventeen significant digits bring a double back unchanged when the text is parsed.
    std::snprintf(text, sizeof text, "%.17g\n0\n0\n%.17g\n%.17g\n%.17g\n", placement.pixelWidth,
                  -placement.pixelHeight, placement.centerX, placement.centerY);
    return text;
}

} // namespace raster
