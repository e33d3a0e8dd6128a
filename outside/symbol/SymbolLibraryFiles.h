#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/**
 * The two text libraries of map symbols, line-based like the hatch library: a line holding only a code of 1000 or
 * more starts a symbol, the lines after it describe it in millimetres of paper (x to the right, y up, the symbol's
 * point at 0 0). Blank lines and lines starting with ";" are comments. Every number is bounded; a line that breaks
 * a rule is skipped and reported once, the rest of the file is used.
 *
 * Point symbols (Fonty.txt):
 *   LINE x1 y1 x2 y2 ...   a stroke through 2 to 64 points
 *   FILL x1 y1 x2 y2 ...   a filled polygon of 3 to 64 points
 *   CIRCLE x y r           a circle outline
 *   DISC x y r             a filled circle
 *   RECT x1 y1 x2 y2       the rectangle the symbol covers (else the extent of its items)
 * Line symbols (linzn.txt):
 *   WIDTH w                the pen width
 *   DASH on off ...        2 to 16 lengths, drawn and left alternately
 *   MARK step x1 y1 x2 y2  a stroke repeated every `step` along the line (x along it, y to its left)
 */
namespace symbol {

/// The bounds of the numbers in the libraries, in millimetres of paper.
inline constexpr double kMaxOffset = 50.0;
inline constexpr double kMaxPenWidth = 5.0;
inline constexpr double kMinDash = 0.1;
inline constexpr double kMaxDash = 100.0;
inline constexpr double kMinMarkStep = 0.5;
inline constexpr double kMaxMarkStep = 500.0;
inline constexpr int kMinCode = 1000;
inline constexpr int kMaxCode = 32767;
inline constexpr std::size_t kMaxPoints = 64;
inline constexpr std::size_t kMaxItems = 256;

struct MmPoint
{
    double x = 0.0;
    double y = 0.0;
};

struct PointSymbolItem
{
    enum class Kind
    {
        Line,
        Fill,
        Circle,
        Disc
    };
    Kind kind = Kind::Line;
    std::vector<MmPoint> points; ///< the centre for circles and discs
    double radius = 0.0;
};

struct PointSymbol
{
    std::vector<PointSymbolItem> items;
    MmPoint rectMin;
    MmPoint rectMax;
    bool hasRect = false;

    /// The RECT when given, else the extent of the items (a circle by its radius); 0 0 0 0 without items.
    void Extent(MmPoint& min, MmPoint& max) const;
};

struct LineMark
{
    double step = 0.0;
    MmPoint from;
    MmPoint to;
};

struct LineSymbol
{
    double width = 0.0; ///< 0: a pen of one pixel
    std::vector<double> dashes;
    std::vector<LineMark> marks;
};

/// A report of a skipped line: its number (from 1) and text.
using LineReport = std::function<void(int lineNumber, std::string_view line)>;

std::map<int, PointSymbol> ParsePointSymbols(std::string_view text, const LineReport& report);
std::map<int, LineSymbol> ParseLineSymbols(std::string_view text, const LineReport& report);

/**
 * The parsed copy of a library file, shared while the file keeps its modification time and size; a changed file
 * is parsed again at the next request. Null for a file that cannot be read. Skipped lines are reported when the
 * file is parsed, not at every request.
 */
std::shared_ptr<const std::map<int, PointSymbol>> LoadPointSymbols(const std::string& path, const LineReport& report);
std::shared_ptr<const std::map<int, LineSymbol>> LoadLineSymbols(const std::string& path, const LineReport& report);

} // namespace symbol
