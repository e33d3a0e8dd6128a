/*
 * Edits category lists kept as plain comma-separated text. Both editing functions compare whole
 * items with spaces and tabs trimmed, and leave the text alone when there is nothing to change.
 */
#include "mapmodels/StandCategories.h"

#include "platform/Text.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kBlanks = " \t";

std::vector<std::string> Items(const std::string& list)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // Empty parts are kept: "a,,b" gives three items and an empty text gives one empty item, so
    // Joined restores the same text.
    while (true)
    {
        const std::size_t comma = list.find(',', start);
        items.emplace_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i)
        list += (i ? "," : "") + items[i];
    return list;
}

// The index of the item that matches, blanks around both ignored; −1 when none does.
int IndexOf(const std::vector<std::string>& items, std::string_view item)
{
    const std::string_view wanted = platform::Trim(item, kBlanks);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (platform::Trim(items[i], kBlanks) == wanted)
            return static_cast<int>(i);
    return -1;
}

bool IsBlank(const std::string& item)
{
    return platform::Trim(item, kBlanks).empty();
}

} // namespace

namespace mapmodels {

std::string MainCategory(const std::string& list)
{
    return list.substr(0, list.find(','));
}

void PutCategoryInFront(std::string& list, const std::string& item)
{
    if (IsBlank(item))
        return;
    // Splitting an empty list would give one empty item, and the result would be "1," instead of
    // "1".
    if (list.empty())
    {
        list = item;
        return;
    }
    std::vector<std::string> items = Items(list);
    const int index = IndexOf(items, item);
    if (index == 0)
        return;
    if (index > 0)
        items.erase(items.begin() + index);
    // The item goes in as passed, not as stored: "10, 1" with "1" finds index 1, drops " 1" and
    // becomes "1,10".
    items.insert(items.begin(), item);
    list = Joined(items);
}

void AppendCategory(std::string& list, const std::string& item)
{
    if (IsBlank(item))
        return;
    if (list.empty())
    {
        list = item;
        return;
    }
    if (IndexOf(Items(list), item) < 0)
        list += "," + item;
}

} // namespace mapmodels
