/*
 * Checks the delimited-text parser on byte strings held in memory. One table of cases pairs input
 * with the expected field names and rows; the other test feeds input that must be refused with an
 * error naming the source.
 */
#include "platform/db/TextTable.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

using platform::db::ParseTextTable;

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(TextTable, ReadsFieldNamesAndRows)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> fields;
        Rows rows;
    };
    // The byte-order mark stands in a literal of its own because a hex escape would swallow the
    // following A as another digit. In the last case the bytes are not valid UTF-8 and must be
    // read as windows-1250.
    const Case cases[] = {
        {"plain_crlf", "A,B\r\n1,2\r\n3,4\r\n", {"A", "B"}, {{"1", "2"}, {"3", "4"}}},
        {"lf_without_last_end", "A,B\n1,2", {"A", "B"}, {{"1", "2"}}},
        {"quoted_comma_and_quote", "A,B\n\"x, y\",\"say \"\"hi\"\"\"\n", {"A", "B"}, {{"x, y", "say \"hi\""}}},
        {"line_break_in_quotes", "A\n\"one\r\ntwo\"\n", {"A"}, {{"one\r\ntwo"}}},
        {"short_row_filled_long_row_cut", "A,B\n1\n1,2,3\n", {"A", "B"}, {{"1", ""}, {"1", "2"}}},
        {"blank_lines_skipped", "\nA\n\n1\n\n", {"A"}, {{"1"}}},
        {"empty_fields", "A,B,C\n,,\n", {"A", "B", "C"}, {{"", "", ""}}},
        {"utf8_bom",
         "\xEF\xBB\xBF"
         "A\nž\n",
         {"A"},
         {{"ž"}}},
        {"windows_1250", "N\n\x9Elu\x9Dou\xE8k\xFD\n", {"N"}, {{"žluťoučký"}}},
    };
    for (const Case& row : cases)
    {
        // Adds the case's name to a failure message, since all cases share the same two checks.
        SCOPED_TRACE(row.name);
        const platform::db::TextTable table = ParseTextTable(row.bytes, "t.txt");
        EXPECT_EQ(table.fieldNames, row.fields);
        EXPECT_EQ(table.rows, row.rows);
    }
}

TEST(TextTable, RefusesWhatIsNoTable)
{
    // One field plus kMaxFields more makes the header exactly one field too wide.
    std::string wide = "A";
    for (std::size_t i = 0; i < platform::db::TextTable::kMaxFields; ++i)
        wide += ",A";
    for (const std::string& bytes : {std::string(), std::string("\r\n\n"), std::string("A\n\"open"), wide})
    {
        try
        {
            ParseTextTable(bytes, "bad.txt");
            ADD_FAILURE() << "no error for: " << bytes.substr(0, 20);
        }
        catch (const platform::db::DbError& error)
        {
            EXPECT_NE(std::string(error.what()).find("bad.txt"), std::string::npos);
        }
    }
}

} // namespace
