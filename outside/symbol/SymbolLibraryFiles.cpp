/*
 * Reads libraries of point and line symbols from text files and keeps the parsed result for later
 * callers. A load goes through a LibraryCache, which reads the file when its time or size has
 * changed and hands the text to ParseLibrary; that opens a symbol at each code line and passes the
 * other lines to PointItem or LineItem. A refused line is reported and skipped, and the rest of
 * the library is still read. Callers share one constant map per file, and a null pointer means
 * that the file could not be had.
 */
#include "outside/symbol/SymbolLibraryFiles.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<double> Number(std::string_view word)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The numbers after the keyword, each within ±limit; nothing when one is not.
std::optional<std::vector<double>> Numbers(const std::vector<std::string_view>& words, double limit)
{
    std::vector<double> values;
    // Word 0 is the keyword. A line with nothing after it gives an empty list, not a failure; the
    // callers' count tests refuse it.
    for (std::size_t i = 1; i < words.size(); ++i)
    {
        const auto value = Number(words[i]);
        if (!value || std::fabs(*value) > limit)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// Takes any lone integer without a range check: the caller must still see a code out of range, so
// that it closes the symbol before it.
std::optional<int> SymbolCode(const std::vector<std::string_view>& words)
{
    if (words.size() != 1)
        return std::nullopt;
    int code = 0;
    const auto [end, error] = std::from_chars(words[0].data(), words[0].data() + words[0].size(), code);
    if (error != std::errc() || end != words[0].data() + words[0].size())
        return std::nullopt;
    return code;
}

std::string Upper(std::string_view word)
{
    std::string upper(word);
    // toupper is undefined for negative values, which a plain char may hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::vector<symbol::MmPoint> Points(const std::vector<double>& values)
{
    std::vector<symbol::MmPoint> points;
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        points.push_back({values[i], values[i + 1]});
    return points;
}

/**
 * Walks the lines of a library: a code line starts a symbol of the map, any other line is handed to `item` with
 * the current symbol; a line that `item` refuses, an item before any symbol and a code out of range are reported.
 */
template <class Symbol, class Item>
std::map<int, Symbol> ParseLibrary(std::string_view text, const symbol::LineReport& report, Item item)
{
    std::map<int, Symbol> symbols;
    // Points into `symbols`; a std::map does not move its elements on insertion, so it stays valid
    // while symbols are added. It is null before the first code and after a refused one, so items
    // there are reported instead of landing in the wrong symbol.
    Symbol* current = nullptr;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Steps over "\r\n" as one line end, so that line numbers count it once: in "100\r\nLINE"
        // `end` is 3 and the next line starts at 5. Without a final line end `start` passes the
        // text's size and the loop stops.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        ++lineNumber;
        const auto words = Words(line);
        if (words.empty() || words[0][0] == ';')
            continue;
        bool ok = false;
        if (const auto code = SymbolCode(words))
        {
            ok = *code >= symbol::kMinCode && *code <= symbol::kMaxCode;
            // A repeated code starts its symbol afresh.
            current = ok ? &(symbols[*code] = Symbol()) : nullptr;
        }
        else if (current)
            ok = item(*current, Upper(words[0]), words);
        if (!ok && report)
            report(lineNumber, line);
    }
    return symbols;
}

// True when the line was taken. Each branch tests count and values before it changes the symbol,
// so a refused line leaves it as it was.
bool PointItem(symbol::PointSymbol& symbol, const std::string& keyword, const std::vector<std::string_view>& words)
{
    using Kind = symbol::PointSymbolItem::Kind;
    const auto values = Numbers(words, symbol::kMaxOffset);
    if (!values || symbol.items.size() >= symbol::kMaxItems)
        return false;
    const std::size_t count = values->size();
    if (keyword == "RECT" && count == 4)
    {
        // The two corners may come in any order: RECT 5 2 1 8 gives (1, 2) to (5, 8). A later RECT
        // replaces an earlier one.
        symbol.rectMin = {std::min((*values)[0], (*values)[2]), std::min((*values)[1], (*values)[3])};
        symbol.rectMax = {std::max((*values)[0], (*values)[2]), std::max((*values)[1], (*values)[3])};
        symbol.hasRect = true;
        return true;
    }
    // Coordinates come in pairs; a line needs two points (4 numbers), a fill three (6).
    if ((keyword == "LINE" || keyword == "FILL") && count % 2 == 0 && count <= 2 * symbol::kMaxPoints &&
        count >= (keyword == "LINE" ? 4u : 6u))
    {
        symbol.items.push_back({keyword == "LINE" ? Kind::Line : Kind::Fill, Points(*values), 0.0});
        return true;
    }
    if ((keyword == "CIRCLE" || keyword == "DISC") && count == 3 && (*values)[2] > 0.0)
    {
        // The centre is the item's only point and the third number its radius.
        symbol.items.push_back(
            {keyword == "CIRCLE" ? Kind::Circle : Kind::Disc, {{(*values)[0], (*values)[1]}}, (*values)[2]});
        return true;
    }
    return false;
}

bool LineItem(symbol::LineSymbol& symbol, const std::string& keyword, const std::vector<std::string_view>& words)
{
    // This limit holds for every keyword; the branches below then apply their own bounds.
    const auto values = Numbers(words, symbol::kMaxMarkStep);
    if (!values)
        return false;
    const std::size_t count = values->size();
    if (keyword == "WIDTH" && count == 1 && (*values)[0] >= 0.0 && (*values)[0] <= symbol::kMaxPenWidth)
    {
        symbol.width = (*values)[0];
        return true;
    }
    if (keyword == "DASH" && count >= 2 && count <= 16 && count % 2 == 0 &&
        std::all_of(values->begin(), values->end(),
                    [](double v) { return v >= symbol::kMinDash && v <= symbol::kMaxDash; }))
    {
        // A later DASH replaces the pattern, whereas MARK lines add up, to at most 16.
        symbol.dashes = *values;
        return true;
    }
    // Only the first number, the step, may exceed kMaxOffset; the four after it form two points.
    if (keyword == "MARK" && count == 5 && symbol.marks.size() < 16 && (*values)[0] >= symbol::kMinMarkStep &&
        std::all_of(values->begin() + 1, values->end(), [](double v) { return std::fabs(v) <= symbol::kMaxOffset; }))
    {
        symbol.marks.push_back({(*values)[0], {(*values)[1], (*values)[2]}, {(*values)[3], (*values)[4]}});
        return true;
    }
    return false;
}

/// One parsed copy per file, kept while the file's time and size stay.
template <class Library> class LibraryCache
{
public:
    using Parse = Library (*)(std::string_view, const symbol::LineReport&);

    std::shared_ptr<const Library> Load(const std::string& path, const symbol::LineReport& report, Parse parse)
    {
        std::error_code error;
        // Time and size are taken before the text is read: if the file changes in between, the
        // entry holds the old stamp and the next Load reads it again.
        const auto time = fs::last_write_time(path, error);
        if (error)
            return nullptr;
        const auto size = fs::file_size(path, error);
        if (error)
            return nullptr;
        // Held through reading and parsing, so threads asking for the same file at once parse it
        // once; loads of other files in this cache wait too.
        std::lock_guard lock(m_mutex);
        Entry& entry = m_entries[path];
        // On a hit `report` is not called: refused lines are reported only when the file is
        // parsed.
        if (entry.library && entry.time == time && entry.size == size)
            return entry.library;
        if (!platform::IsRegularFile(path))
            return nullptr;
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return nullptr;
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Replacing the entry drops just the cache's own reference; callers still holding the
        // former library keep it alive.
        entry = {std::make_shared<const Library>(parse(text, report)), time, size};
        return entry.library;
    }

private:
    struct Entry
    {
        // Null until the file has been parsed once, so a failed first load is tried again by the
        // next call.
        std::shared_ptr<const Library> library;
        fs::file_time_type time;
        std::uintmax_t size = 0;
    };
    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
};

} // namespace

// A RECT of the symbol takes precedence over its items; a symbol with neither gives a box of zero
// size at the origin.
void symbol::PointSymbol::Extent(MmPoint& min, MmPoint& max) const
{
    if (hasRect)
    {
        min = rectMin;
        max = rectMax;
        return;
    }
    min = max = {};
    bool first = true;
    auto grow = [&](double x, double y) {
        // The first point sets the box. Growing from the zero box would pull in the origin: points
        // (2, 2) and (4, 4) would give a box from (0, 0).
        if (first)
        {
            min = max = {x, y};
            first = false;
        }
        min = {std::min(min.x, x), std::min(min.y, y)};
        max = {std::max(max.x, x), std::max(max.y, y)};
    };
    for (const auto& item : items)
        for (const auto& point : item.points)
        {
            // Lines and fills have radius 0, so both calls add the point itself; a circle at (2,
            // 3) with radius 1 gives (1, 2) to (3, 4).
            grow(point.x - item.radius, point.y - item.radius);
            grow(point.x + item.radius, point.y + item.radius);
        }
}

std::map<int, symbol::PointSymbol> symbol::ParsePointSymbols(std::string_view text, const LineReport& report)
{
    return ParseLibrary<PointSymbol>(text, report, &PointItem);
}

std::map<int, symbol::LineSymbol> symbol::ParseLineSymbols(std::string_view text, const LineReport& report)
{
    return ParseLibrary<LineSymbol>(text, report, &LineItem);
}

std::shared_ptr<const std::map<int, symbol::PointSymbol>> symbol::LoadPointSymbols(const std::string& path,
                                                                                   const LineReport& report)
{
    // One cache for all calls, made on the first; the line symbols have their own, so the two
    // kinds do not share entries or a lock.
    static LibraryCache<std::map<int, PointSymbol>> cache;
    return cache.Load(path, report, &ParsePointSymbols);
}

std::shared_ptr<const std::map<int, symbol::LineSymbol>> symbol::LoadLineSymbols(const std::string& path,
                                                                                 const LineReport& report)
{
    static LibraryCache<std::map<int, LineSymbol>> cache;
    return cache.Load(path, report, &ParseLineSymbols);
}
