#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace symbol {

/// One family of parallel hatch lines: their angle, their spacing and an optional dash pattern (dash, gap, ...).
struct HatchFamily
{
    double angle = 0.0;         ///< degrees, counter-clockwise from the X axis
    double spacing = 1.0;       ///< millimetres of paper between neighbouring lines
    std::vector<double> dashes; ///< millimetres of paper, dash and gap in turn; empty for solid lines
};

/// One hatch of the library: its code and its line families.
struct HatchPattern
{
    int code = 0;
    std::vector<HatchFamily> families;
};

/// A line of a hatch file that breaks its format; the message names the line.
class EHatchFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Bounds of a hatch file, so that a broken or hostile file cannot make the library or a fill unbounded.
inline constexpr int kMinHatchCode = 1000;
inline constexpr int kMaxHatchCode = 999999;
inline constexpr std::size_t kMaxHatches = 10000;
inline constexpr std::size_t kMaxFamilies = 16;
inline constexpr std::size_t kMaxDashes = 8;
inline constexpr double kMinSpacing = 0.1; ///< millimetres: denser hatches only blacken the area
inline constexpr double kMaxLength = 1000.0;

/**
 * Reads the text of a hatch library ("Srafy.txt"). Each line holds numbers separated by blanks; empty lines and
 * lines starting with '#' are skipped. A line of one integer of at least 1000 starts a hatch with that code; each
 * following line of two or more numbers adds a family of lines to it: angle in degrees (−360 to 360), spacing in
 * millimetres of paper (0.1 to 1000), then up to 8 dash and gap lengths in millimetres (each above 0 and at most
 * 1000; an odd count repeats the last as the gap). A hatch needs at least one family. Any other line, a number
 * out of its bounds, a code given twice or a file beyond the bounds raises EHatchFileError naming the line.
 */
std::vector<HatchPattern> ParseHatchFile(std::string_view text);

} // namespace symbol
