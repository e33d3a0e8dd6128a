/*
 * Reads a transfer script into child elements and hands out their names by index. ReadItems loads
 * the whole file, lets ParseTransferScript cut it into pairs, and stores each pair as one child.
 * The getters go through Pair, which turns a bad index into null and so into an empty string.
 * Setting the FileName property also runs ReadItems.
 */
#include "dunel/TMovedItemContainer.h"

#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "platform/Text.h"
#include "platform/TextCodec.h"
#include "platform/RegularFile.h"

#include <fstream>
#include <iterator>

namespace {

constexpr kernel::PropInfo kMovedItemContainerProperties[] = {
    kernel::Property<&TMovedItemContainer::GetFileName, &TMovedItemContainer::SetFileName>("FileName"),
};

constexpr std::size_t kMaxTargetLength = 255;
constexpr std::string_view kBlanks = " \t";

/// One pair of a line, or nothing; the line is still in Windows-1250.
bool ParseLine(std::string_view line, std::string& source, std::string& target)
{
    // For "  abc  def " the source becomes "ABC" and the target "DEF". A lone word followed by
    // blanks has a blank to split at but an empty rest, so it is rejected below.
    line = platform::TrimLeft(line, kBlanks);
    const std::size_t blank = line.find_first_of(kBlanks);
    if (blank == std::string_view::npos)
        return false;
    std::string_view rest = line.substr(blank + 1);
    // The cut comes before trimming, so extra blanks ahead of the target count towards the limit.
    // It also comes before the conversion to UTF-8, while one byte is still one character, so no
    // character is split.
    rest = rest.substr(0, kMaxTargetLength);
    rest = platform::Trim(rest, kBlanks);
    if (rest.empty())
        return false;
    source = kernel::UpperCase(platform::ToUtf8(line.substr(0, blank), platform::CodePage::Windows1250));
    target = kernel::UpperCase(platform::ToUtf8(rest, platform::CodePage::Windows1250));
    return true;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSourTarNames, TElement);
QUORDA_DEFINE_ELEMENT_CLASS(TMovedItemContainer, TOwnerEntity, kMovedItemContainerProperties);

std::vector<std::pair<std::string, std::string>> dunel::ParseTransferScript(std::string_view bytes)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    while (start < bytes.size())
    {
        // In "A B\r\nC D" the first line ends at 3 and the next starts at 5. The last has no line
        // end, so its end is the size, 8, and start becomes 9, which stops the loop.
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string source;
        std::string target;
        if (ParseLine(bytes.substr(start, end - start), source, target))
            pairs.emplace_back(std::move(source), std::move(target));
        // CR LF is one line end.
        start = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return pairs;
}

void TSourTarNames::SetNames(const std::string& source, const std::string& target)
{
    m_source = source;
    m_target = target;
}

void TMovedItemContainer::ReadItems(const std::string& path)
{
    if (!platform::IsRegularFile(path))
        return;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The old pairs go only once the new bytes are in memory. A readable file without a valid line
    // therefore leaves the container empty, yet its path is still kept.
    FreeAll();
    for (const auto& [source, target] : dunel::ParseTransferScript(bytes))
    {
        auto* pair = kernel::NewElement<TSourTarNames>();
        pair->SetNames(source, target);
        AddElement(pair);
    }
    m_fileName = path;
}

const TSourTarNames* TMovedItemContainer::Pair(int index) const
{
    if (index < 0 || index >= ElementsCount())
        return nullptr;
    const TElement* child = Get(index);
    // The index counts all children, so one of another class gives null instead of shifting the
    // pairs after it.
    return child && child->Is<TSourTarNames>() ? static_cast<const TSourTarNames*>(child) : nullptr;
}

std::string TMovedItemContainer::GetSourceItem(int index) const
{
    const TSourTarNames* pair = Pair(index);
    return pair ? pair->GetSource() : std::string();
}

std::string TMovedItemContainer::GetTargetItem(int index) const
{
    const TSourTarNames* pair = Pair(index);
    return pair ? pair->GetTarget() : std::string();
}
