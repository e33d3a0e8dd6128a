#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::db {

/**
 * A delimited text table as the engine's ODBC text driver read it: the first line names the fields, each further
 * line is one row, fields are separated by commas, and a field in double quotes may hold commas, line breaks and
 * doubled quotes (""). Line ends are CR LF or LF. A row with fewer fields than the header is filled with empty texts;
 * fields beyond the header are dropped. Blank lines are skipped.
 *
 * Texts come out as UTF-8: a file that is valid UTF-8 is taken as it is, any other as Windows-1250, the code page of
 * the older data. A file that is not a table (no header, more than kMaxFields fields, an unterminated quote) raises
 * DbError with `name` in the message.
 */
struct TextTable
{
    static constexpr std::size_t kMaxFields = 4096;

    std::vector<std::string> fieldNames;
    std::vector<std::vector<std::string>> rows;
};

TextTable ParseTextTable(std::string_view bytes, const std::string& name);

} // namespace platform::db
