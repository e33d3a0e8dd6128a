/*
 * Judges whether a text can be an ini file by looking at the shape of each line, and renames a
 * file that fails. The file check reads everything into memory and passes it to the text check;
 * moving the file aside is a separate step left to the caller.
 */
#include "shell/OptionsFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace shell {

namespace {

std::string Trimmed(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // For "  a=b " the first kept index is 2 and the last 4, giving length 3.
    return line.substr(first, line.find_last_not_of(" \t") + 1 - first);
}

} // namespace

std::optional<std::string> IniTextDamage(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Checked ahead of the lines, since a NUL within a comment or a value would pass the line
    // test.
    if (text.find('\0') != std::string_view::npos)
        return std::string("obsahuje nulové bajty");
    std::size_t start = 0;
    int number = 0;
    while (start < text.size())
    {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = Trimmed(std::string(text.substr(start, end - start)));
        ++number;
        // The empty test comes first because front and back need a character.
        const bool sound = line.empty() || line.front() == ';' || line.front() == '#' ||
                           (line.front() == '[' && line.back() == ']') ||
                           (line.find('=') != std::string::npos && line.front() != '=');
        if (!sound)
            return "řádek " + std::to_string(number) + " není klíč ani sekce";
        start = end + 1;
        // CR LF counts as one line end: in "a=1\r\nfoo" the bad line is number 2, not 3.
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return std::nullopt;
}

std::optional<std::string> IniFileDamage(const std::string& path)
{
    std::error_code error;
    // No answer here means only that no damage was found, not that the file exists.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return IniTextDamage(text);
}

std::string SetDamagedFileAside(const std::string& path)
{
    const std::string aside = path + ".poskozeny";
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    return error ? std::string() : aside;
}

} // namespace shell
