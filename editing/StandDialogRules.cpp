/*
 * Turns the texts of a stand dialog into numbers, age classes, colour and hatch choices, and
 * edited category lists. The functions keep no state and change none of their arguments; each
 * result depends on the arguments alone. Both age-class functions start from the number at the
 * head of the group name and compare it with a threshold, while the category functions share one
 * splitter that trims codes and skips empty ones. Unusable input leads to a default, an empty
 * result or the unchanged text, not to an error.
 */
#include "editing/StandDialogRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace editing::stand {

namespace {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::int32_t LeadingNumber(const std::string& name)
{
    std::size_t at = 0;
    while (at < name.size() && name[at] == ' ')
        ++at;
    // Summed in 64 bits and capped after each digit, so the next multiplication cannot overflow. A
    // name starting with 99999999999 gives 2147483647.
    std::int64_t number = 0;
    for (; at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])); ++at)
        number = std::min<std::int64_t>(number * 10 + (name[at] - '0'), INT32_MAX);
    return static_cast<std::int32_t>(number);
}

std::optional<std::int32_t> WholeNumber(const std::string& text)
{
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return std::nullopt;
    std::int32_t value = 0;
    const char* begin = trimmed.data();
    // from_chars does not accept a plus sign, so it is skipped by hand; a minus sign is read by
    // from_chars itself.
    if (*begin == '+')
        ++begin;
    const char* end = trimmed.data() + trimmed.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The number must reach the end of the text, so "12a" gives nothing. A value too large for 32
    // bits gives nothing either.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::int32_t ThresholdOf(const std::string& text)
{
    return WholeNumber(text).value_or(100);
}

AgeClass AgeClassOf(const std::string& groupName, std::int32_t threshold)
{
    const std::int32_t number = LeadingNumber(groupName);
    // The threshold itself still belongs to the forest: with 100, "100a" gives age class 100,
    // while "101" gives class 0 and non-forest.
    if (number > threshold)
        return {0, true};
    return {number, false};
}

std::int32_t EntryAt(const std::vector<std::int32_t>& list, std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(list.size()) ? list[index] : 0;
}

IferLook IferLookOf(const std::string& groupName, std::int32_t threshold, const std::string& stand,
                    const std::string& porostList, const std::vector<std::int32_t>& colors,
                    const std::vector<std::int32_t>& hatches)
{
    IferLook look;
    const std::int32_t number = LeadingNumber(groupName);
    if (number > threshold)
        return look;
    const std::string digits = std::to_string(number);
    // Only the first digit counts, so group 12 is class 1 and group 45 is class 4. Group 75 or 0
    // falls outside 1 to 5 and keeps the default look.
    const std::int32_t ageClass = digits[0] - '0';
    if (ageClass < 1 || ageClass > 5)
        return look;
    look.ageClass = ageClass;
    // An empty stand has to be excluded, because find would report it at position 0. The index
    // into the colours is the character offset plus one: "B" in "ABC" is at 1 and reads entry 2.
    const std::size_t position = stand.empty() ? std::string::npos : porostList.find(stand);
    look.color = position == std::string::npos ? 13 : EntryAt(colors, static_cast<std::int32_t>(position) + 1);
    static constexpr IferBrush kBrushes[] = {IferBrush::diagonalCross, IferBrush::forwardDiagonal,
                                             IferBrush::backwardDiagonal, IferBrush::cross};
    // Class 1 keeps the default hatch and no brush. The lists start at class 2, so class 2 reads
    // entry 0 and class 5 entry 3.
    if (ageClass >= 2)
    {
        look.brush = kBrushes[ageClass - 2];
        look.hatch = EntryAt(hatches, ageClass - 2);
    }
    return look;
}

std::vector<std::string> CategoryCodes(const std::string& kats)
{
    std::vector<std::string> codes;
    std::size_t start = 0;
    // The equal sign covers a text that ends with a comma: the start then equals the size, substr
    // gives an empty piece, and the loop ends.
    while (start <= kats.size())
    {
        const std::size_t comma = kats.find(',', start);
        const std::string code = Trimmed(kats.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!code.empty())
            codes.push_back(code);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return codes;
}

std::string WithCategory(const std::string& kats, const std::string& code)
{
    if (code.empty() || kats.find(code) != std::string::npos)
        return kats;
    return Trimmed(kats).empty() ? code : kats + "," + code;
}

std::string WithCategoryFirst(const std::string& kats, const std::string& code)
{
    std::vector<std::string> codes = CategoryCodes(kats);
    const auto found = std::find(codes.begin(), codes.end(), code);
    // Returning the text itself keeps its blanks as they were. Only a real move builds the list
    // anew: "1, 2, 3" with code 3 becomes "3,1,2".
    if (codes.size() < 2 || found == codes.end() || found == codes.begin())
        return kats;
    codes.erase(found);
    std::string text = code;
    for (const std::string& each : codes)
        text += "," + each;
    return text;
}

bool AllCategoriesKnown(const std::string& kats, const std::vector<std::string>& known)
{
    // A list without codes passes, since there is nothing to look up.
    for (const std::string& code : CategoryCodes(kats))
        if (std::find(known.begin(), known.end(), code) == known.end())
            return false;
    return true;
}

std::string NextInList(const std::vector<std::string>& list, const std::string& current)
{
    if (list.empty())
        return {};
    const auto found = std::find(list.begin(), list.end(), current);
    // The end test comes first, so found + 1 is formed only from a valid position.
    if (found == list.end() || found + 1 == list.end())
        return list.front();
    return *(found + 1);
}

} // namespace editing::stand
