/*
 * Turns stored paths with drive letters and backslashes into Linux paths, and finds files whose
 * names differ from the stored ones in letter case. Conversion works on the text alone; only
 * FindCaseInsensitive and its helper MatchComponent look at the disk. Names are compared after
 * folding both sides with FoldFileNameCase, but the spelling found on disk is what goes into the
 * result.
 */
#include "platform/Paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool HasDriveLetter(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Lower case of one code point of Latin-1 Supplement or Latin Extended-A; other code points stay.
char32_t FoldCodePoint(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // 0xC9 becomes 0xE9; 0xD7 is the multiplication sign, which sits among the letters and has no
    // lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    // Latin Extended-A pairs upper/lower as even/odd, except two runs where the upper letter is odd.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? c + 1 : c;
    // 0x10C becomes 0x10D. The excluded code points have no lower-case partner one step up.
    if (c >= 0x100 && c <= 0x177 && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149)
        return (c % 2 == 0) ? c + 1 : c;
    // The lower case of this letter lies outside the block, in Latin-1.
    if (c == 0x178)
        return 0xFF;
    return c;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        // Two bytes carry 5 and 6 bits: 0x10D becomes 0xC4 0x8D.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<std::string> MatchComponent(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    // A relative path starts with an empty folder, which has to be listed as the current one.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    if (error)
        return std::nullopt;
    const std::string wanted = FoldFileNameCase(name);
    std::vector<std::string> matches;
    for (const fs::directory_entry& entry : it)
    {
        std::string candidate = entry.path().filename().string();
        if (FoldFileNameCase(candidate) == wanted)
            matches.push_back(std::move(candidate));
    }
    if (matches.empty())
        return std::nullopt;
    // Directory order is unspecified, so the smallest name by bytes is taken to make the choice
    // repeatable: "README" wins over "Readme".
    return *std::min_element(matches.begin(), matches.end());
}

} // namespace

// With the drive root "/mnt/c/", the path "C:\data\a.txt" becomes "/mnt/c/data/a.txt". One slash
// joins the two parts, whether or not the root ends in one and however many separators follow the
// colon. An empty root gives "/data/a.txt".
std::string ToLinuxPath(std::string_view storedPath, std::string_view driveRoot)
{
    std::string_view rest = storedPath;
    std::string result;
    if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1]))
    {
        result = "//";
        rest.remove_prefix(2);
    }
    else if (HasDriveLetter(rest))
    {
        rest.remove_prefix(2);
        result = std::string(driveRoot);
        if (!result.empty() && result.back() == '/')
            result.pop_back();
        result += '/';
        while (!rest.empty() && IsSeparator(rest.front()))
            rest.remove_prefix(1);
    }
    for (char c : rest)
        result += (c == '\\') ? '/' : c;
    return result;
}

bool IsAbsoluteStoredPath(std::string_view storedPath)
{
    // The drive letter alone is enough, so "C:name" counts as absolute, in line with ToLinuxPath,
    // which puts it under the drive root.
    return HasDriveLetter(storedPath) || (!storedPath.empty() && IsSeparator(storedPath.front()));
}

std::string FoldFileNameCase(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
    {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        char32_t c;
        std::size_t length;
        if (byte < 0x80)
        {
            c = byte;
            length = 1;
        }
        else if ((byte & 0xE0) == 0xC0 && i + 1 < utf8.size())
        {
            c = ((byte & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            length = 2;
        }
        else
        {
            // Three- and four-byte sequences (and broken bytes) are kept as they are: no letters to fold there.
            out += utf8[i++];
            continue;
        }
        AppendUtf8(out, FoldCodePoint(c));
        i += length;
    }
    return out;
}

std::optional<std::string> FindCaseInsensitive(const std::string& path)
{
    std::error_code error;
    if (path.empty())
        return std::nullopt;
    if (fs::exists(path, error))
        return path;
    const fs::path wanted(path);
    fs::path resolved = wanted.root_path();
    for (const fs::path& component : wanted.relative_path())
    {
        const std::string name = component.string();
        // A directory listing does not contain "." and "..", so a search for them would fail; they
        // are appended unchanged.
        if (name.empty() || name == "." || name == "..")
        {
            resolved /= component;
            continue;
        }
        // An exact name wins over one in other case, and the folder is listed only when there is
        // none.
        if (fs::exists(resolved / component, error))
        {
            resolved /= component;
            continue;
        }
        // One match is taken per level and the walk does not come back to try another, so a file
        // under a second folder that differs only in case is not found.
        std::optional<std::string> match = MatchComponent(resolved, name);
        if (!match)
            return std::nullopt;
        resolved /= *match;
    }
    return resolved.string();
}

} // namespace platform
