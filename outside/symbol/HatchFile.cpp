/*
 * Turns the text of a hatch library into a list of hatches with their line families, in file
 * order. ParseHatchFile cuts the text into lines and words; a line of one all-digit word opens a
 * hatch, and any other line that is neither blank nor a comment is checked and added to the hatch
 * opened last. The first broken rule throws through Fail, so a caller gets the whole list or an
 * EHatchFileError, not a part of the library.
 */
#include "outside/symbol/HatchFile.h"

#include <charconv>
#include <cmath>
#include <set>

namespace symbol {

namespace {

/// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size())
    {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

[[noreturn]] void Fail(int lineNo, const std::string& what)
{
    throw EHatchFileError("Srafy: řádek " + std::to_string(lineNo) + ": " + what);
}

// The number must fill the whole word: from_chars stops at the first foreign character, so "2.5mm"
// fails the end test. It also reads "inf" and "nan", hence the finite test. With `lowOpen` the
// lower bound itself is refused, as for a dash of length 0.
double Number(std::string_view word, int lineNo, double low, double high, bool lowOpen)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        Fail(lineNo, "chybné číslo");
    if (value > high || value < low || (lowOpen && value == low))
        Fail(lineNo, "číslo mimo meze");
    return value;
}

// Digits only, so a lone "-5" or "1000.5" is no code; it goes on to the family checks and fails
// there.
bool IsCodeLine(const std::vector<std::string_view>& words)
{
    return words.size() == 1 && words[0].find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::vector<HatchPattern> ParseHatchFile(std::string_view text)
{
    std::vector<HatchPattern> patterns;
    std::set<int> codes;
    int lineNo = 0;
    std::size_t at = 0;
    // Runs before each new code and once after the last line, since missing families show only
    // when the next hatch starts or the text ends.
    const auto closeLast = [&] {
        if (!patterns.empty() && patterns.back().families.empty())
            Fail(lineNo, "šrafa bez čar");
    };
    while (at < text.size())
    {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0].front() == '#')
            continue;
        if (IsCodeLine(words))
        {
            closeLast();
            int code = 0;
            // Digits alone can still overflow an int: 99999999999 sets `error` and is refused like
            // a code out of bounds.
            const auto [last, error] = std::from_chars(words[0].data(), words[0].data() + words[0].size(), code);
            if (error != std::errc() || last != words[0].data() + words[0].size() || code < kMinHatchCode ||
                code > kMaxHatchCode)
                Fail(lineNo, "kód šrafy mimo meze");
            if (!codes.insert(code).second)
                Fail(lineNo, "kód šrafy podruhé");
            if (patterns.size() == kMaxHatches)
                Fail(lineNo, "příliš mnoho šraf");
            patterns.push_back({code, {}});
            continue;
        }
        if (patterns.empty())
            Fail(lineNo, "čáry před kódem šrafy");
        if (words.size() < 2 || words.size() > 2 + kMaxDashes)
            Fail(lineNo, "chybný počet čísel");
        if (patterns.back().families.size() == kMaxFamilies)
            Fail(lineNo, "příliš mnoho čar šrafy");
        HatchFamily family;
        family.angle = Number(words[0], lineNo, -360.0, 360.0, false);
        family.spacing = Number(words[1], lineNo, kMinSpacing, kMaxLength, false);
        for (std::size_t i = 2; i < words.size(); ++i)
            family.dashes.push_back(Number(words[i], lineNo, 0.0, kMaxLength, true));
        // Lengths 3 1 2 become 3 1 2 2, so each dash has its gap; kMaxDashes is even, so the added
        // one stays within it.
        if (family.dashes.size() % 2 == 1)
            family.dashes.push_back(family.dashes.back());
        patterns.back().families.push_back(std::move(family));
    }
    closeLast();
    return patterns;
}

} // namespace symbol
