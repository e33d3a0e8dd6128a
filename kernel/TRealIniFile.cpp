#include "kernel/TRealIniFile.h"

#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "kernel/StringHelpers.h"
#include "platform/Paths.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr std::size_t kConverted = std::string_view::npos;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/**
 * The platform's numeric conversion of the old ini reals: blanks before the number, a sign, digits with at most one
 * decimal point, an exponent; nothing after it. Answers kConverted and the value, or the position of the first
 * character that could not be read (the text's length when it ends too early).
 */
std::size_t Convert(std::string_view text, double& value)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const std::size_t start = pos;
    std::size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.')
    {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos, ++digits;
    }
    if (digits == 0)
        return pos;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E'))
    {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        if (pos == text.size() || !IsDigit(text[pos]))
            return pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos;
    }
    if (pos < text.size())
        return pos;
    // The checked text is one from_chars reads the same way (it never looks at the locale). A number beyond the
    // range of doubles counts as unreadable.
    double result = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size())
        return start;
    value = negative ? -result : result;
    return kConverted;
}

} // namespace

double TRealIniFile::ReadDouble(std::string_view section, std::string_view key, double defaultValue) const
{
    std::string text = ReadString(section, key, "");
    if (text.empty())
        return defaultValue;
    double value = 0;
    const std::size_t failed = Convert(text, value);
    if (failed == kConverted)
        return value;
    if (failed < text.size() && text[failed] == ',')
    {
        text[failed] = '.';
        if (Convert(text, value) == kConverted)
            return value;
    }
    return defaultValue;
}

void TRealIniFile::WriteDouble(std::string_view section, std::string_view key, double value)
{
    WriteString(section, key, kernel::FloatToStr(value));
}

void TRealIniFile::WriteSection(std::string_view section, const std::vector<std::string>& lines)
{
    std::vector<platform::IniEntry> entries;
    entries.reserve(lines.size());
    for (const std::string& line : lines)
    {
        std::string name;
        std::string value;
        kernel::StringAsParameter(line, name, value);
        if (!name.empty())
            entries.emplace_back(std::move(name), std::move(value));
    }
    ReplaceSection(section, entries);
}

namespace kernel {

std::string GetModulIniFile()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.filename().empty())
        program = "quorda";
    const std::string path = GetAbsolutePath(program.filename().replace_extension(".INI").string());
    if (std::optional<std::string> existing = platform::FindCaseInsensitive(path))
        return *existing;
    return path;
}

} // namespace kernel
