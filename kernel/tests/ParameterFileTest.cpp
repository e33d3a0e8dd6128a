/*
 * Checks two line readers, one for parameter files and one for definition files, and the helpers
 * that split and decode text. The tests write exact bytes to a temporary folder, open a reader on
 * them and take one answer per call through Next, comparing it as a whole struct. Both readers
 * report the end of the file together with the last line and keep giving empty answers after it. A
 * file that is empty, missing or unnamed does not open, yet the reader can still be asked.
 */
#include "kernel/ParameterFile.h"
#include "kernel/TextFileLines.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

/** One `TCteniParametru::DejRadek` answer. */
struct ParameterLine
{
    bool isValue = false;
    bool isSection = false;
    // Set already with the last line, so a loop has to use the line before it stops.
    bool eof = false;
    std::string key;
    // The section's name on a section line, the value on a value line.
    std::string text;
    bool operator==(const ParameterLine&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints the fields when a comparison
// fails.
void PrintTo(const ParameterLine& line, std::ostream* out)
{
    *out << "{value " << line.isValue << ", section " << line.isSection << ", eof " << line.eof << ", key '" << line.key
         << "', text '" << line.text << "'}";
}

// Begins with a fresh struct on every call, so nothing from the line before can pass for part of
// this answer.
ParameterLine Next(TCteniParametru& reader)
{
    ParameterLine line;
    reader.DejRadek(line.isValue, line.isSection, line.eof, line.key, line.text);
    return line;
}

// The answer for a blank or comment line and, with eof set, for a reader that has nothing more to
// give.
ParameterLine Nothing(bool eof = false)
{
    return {false, false, eof, "", ""};
}
ParameterLine Section(const std::string& name, bool eof = false)
{
    return {false, true, eof, "", name};
}
ParameterLine Value(const std::string& key, const std::string& text, bool eof = false)
{
    return {true, false, eof, key, text};
}

/** One `TCtiDefInfa::DejRadek` answer. */
struct DefinitionLine
{
    bool isSection = false;
    bool eof = false;
    // Not filled by DejRadek itself; Next takes it from SectionKeyword.
    std::string keyword;
    std::string text;
    bool operator==(const DefinitionLine&) const = default;
};

void PrintTo(const DefinitionLine& line, std::ostream* out)
{
    *out << "{section " << line.isSection << ", eof " << line.eof << ", keyword '" << line.keyword << "', text '"
         << line.text << "'}";
}

DefinitionLine Next(TCtiDefInfa& reader)
{
    DefinitionLine line;
    reader.DejRadek(line.isSection, line.eof, line.text);
    // Asked after DejRadek because it tells of the line just read; it is empty again once a line
    // that is no section follows.
    line.keyword = reader.SectionKeyword();
    return line;
}

} // namespace

TEST(TCteniParametru, SectionsKeysAndCommentsCallByCall)
{
    TempFolder folder;
    WriteBytes(folder / "p.ini", ";note\r\n[Data]\r\nPath = C:\\x \r\nflag=ano\r\n");
    bool ok = false;
    TCteniParametru reader(folder / "p.ini", ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(reader.BylaChybaParametru());
    // A comment line is not skipped; it uses up one call and gives an empty answer.
    EXPECT_EQ(Next(reader), Nothing());
    EXPECT_EQ(Next(reader), Section("DATA"));
    EXPECT_EQ(Next(reader), Value("PATH", "C:\\x"));
    EXPECT_EQ(Next(reader), Value("FLAG", "ano", true));
    EXPECT_TRUE(reader.DejBooleanParametr());
    EXPECT_EQ(Next(reader), Nothing(true)) << "past the end nothing more is given";
}

TEST(TCteniParametru, LineShapes)
{
    struct Row
    {
        const char* name;
        std::string line;
        ParameterLine expected;
    };
    // The name runs to the last bracket, so inner ones stay. Section names and keys are put in
    // capitals, Czech letters included, while values keep their case. The first "=" divides the
    // line: "a=b=c" gives key "A" and text "b=c". A value is cut at 250 characters. The key of 260
    // characters gives no value, though its first 254 still come back.
    const Row rows[] = {
        {"nested_brackets_kept", "[A[1]B]", Section("A[1]B", true)},
        {"section_trimmed_upper", "  [ sekce ]  ", Section("SEKCE", true)},
        {"section_czech_upper", "[Šablona]", Section("ŠABLONA", true)},
        {"unclosed_section", "[open", Section("OPEN", true)},
        {"key_without_value", "Jenom klic", Value("JENOM KLIC", "", true)},
        {"value_not_upper", "k=Hodnota S Mezerou ", Value("K", "Hodnota S Mezerou", true)},
        {"repeated_equals", "a=b=c", Value("A", "b=c", true)},
        {"long_value_cut", "k=" + std::string(300, 'v'), Value("K", std::string(250, 'v'), true)},
        {"long_key_is_no_value", std::string(260, 'k') + "=v", {false, false, true, std::string(254, 'K'), ""}},
        {"blank_line", "   ", Nothing(true)},
        {"comment_after_blanks", "  ; comment", Nothing(true)},
    };
    TempFolder folder;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // One line per file, so every row expects eof with its first answer.
        WriteBytes(folder / "p.txt", row.line + "\r\n");
        bool ok = false;
        TCteniParametru reader(folder / "p.txt", ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(Next(reader), row.expected);
    }
}

TEST(TCteniParametru, TypedGettersOfTheLastValue)
{
    TempFolder folder;
    // The getters convert the value of the line read last, so each Next below moves them on to the
    // next row of this text.
    WriteBytes(folder / "p.txt", "n=12\nr=1.25\nbad=abc\nb=Yes\nempty=\n");
    bool ok = false;
    TCteniParametru reader(folder / "p.txt", ok);
    ASSERT_TRUE(ok);
    Next(reader);
    EXPECT_EQ(reader.DejLongIntParametr(), 12);
    EXPECT_FALSE(reader.BylaChybaParametru());
    Next(reader);
    EXPECT_DOUBLE_EQ(reader.DejRealParametr(), 1.25);
    EXPECT_DOUBLE_EQ(reader.DejExtendedParametr(), 1.25);
    EXPECT_TRUE(reader.DejBooleanParametr()) << "only the first character counts";
    Next(reader);
    EXPECT_EQ(reader.DejLongIntParametr(), 0);
    // The 0 alone could be a real value; the flag tells that the text was no number.
    EXPECT_TRUE(reader.BylaChybaParametru());
    Next(reader);
    EXPECT_TRUE(reader.DejBooleanParametr());
    EXPECT_EQ(reader.DejLongIntParametr(), 0);
    EXPECT_TRUE(reader.BylaChybaParametru());
    const ParameterLine last = Next(reader);
    EXPECT_TRUE(last.eof);
    EXPECT_FALSE(reader.DejBooleanParametr());
    EXPECT_EQ(reader.LastValue(), "");
}

TEST(TCteniParametru, FilesThatDoNotOpen)
{
    TempFolder folder;
    WriteBytes(folder / "empty.txt", "");
    struct Row
    {
        const char* name;
        std::string path;
        bool error;
    };
    // A missing or empty file just does not open, while an empty path also counts as a parameter
    // error.
    const Row rows[] = {
        {"no_name", "", true},
        {"missing", folder / "missing.txt", false},
        {"empty", folder / "empty.txt", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Starts as true, so the constructor has to write the false itself.
        bool ok = true;
        TCteniParametru reader(row.path, ok);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(reader.BylaChybaParametru(), row.error);
        EXPECT_EQ(Next(reader), Nothing(true));
    }
}

TEST(TCteniParametru, Windows1250FileIsDecoded)
{
    TempFolder folder;
    // A hexadecimal escape takes in every hexadecimal digit that follows, so the character after
    // each one here must not be such a digit.
    WriteBytes(folder / "p.txt", "[Sekce]\r\nN\xE1zev=\x8Elu\x9Dou\xE8k\xFD\r\n");
    bool ok = false;
    TCteniParametru reader(folder / "p.txt", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Next(reader), Section("SEKCE"));
    EXPECT_EQ(Next(reader), Value("NÁZEV", "Žluťoučký", true));
}

TEST(TCtiDefInfa, ReadsLinesByteByByte)
{
    TempFolder folder;
    // Lines end with "\n" or "\r\n" alike, so "line one\n\r\nlast" holds an empty line in the
    // middle.
    WriteBytes(folder / "d.def", "; c\r\n[LAYER  Roads ]\r\nline one\n\r\nlast");
    bool ok = false;
    TCtiDefInfa reader(folder / "d.def", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Next(reader), (DefinitionLine{false, false, "", ""}));
    // The first word in the brackets becomes the keyword and the rest, trimmed, the text.
    EXPECT_EQ(Next(reader), (DefinitionLine{true, false, "LAYER", "Roads"}));
    EXPECT_EQ(Next(reader), (DefinitionLine{false, false, "", "line one"}));
    EXPECT_EQ(Next(reader), (DefinitionLine{false, false, "", ""}));
    EXPECT_EQ(Next(reader), (DefinitionLine{false, true, "", "last"}));
    EXPECT_EQ(Next(reader), (DefinitionLine{false, true, "", ""}));
}

TEST(TCtiDefInfa, NastavPoziciGoesBackToANotedOffset)
{
    TempFolder folder;
    WriteBytes(folder / "d.def", "first\r\nsecond\r\nthird\r\n");
    bool ok = false;
    TCtiDefInfa reader(folder / "d.def", ok);
    ASSERT_TRUE(ok);
    // "first" and its line end take 7 bytes.
    EXPECT_EQ(reader.Pozice(), 7) << "the first line is read ahead";
    Next(reader);
    // Giving out "first" has read "second" ahead, so the position, 7 + 8 = 15, is where "third"
    // begins.
    const std::int64_t third = reader.Pozice();
    EXPECT_EQ(Next(reader).text, "second");
    EXPECT_EQ(Next(reader).text, "third");
    reader.NastavPozici(third);
    // NastavPozici moves the position, and NactiRadek then reads the line there ahead, which the
    // next DejRadek hands out.
    reader.NactiRadek();
    EXPECT_EQ(Next(reader), (DefinitionLine{false, true, "", "third"}));
    reader.NastavPozici(0);
    reader.NactiRadek();
    EXPECT_EQ(Next(reader).text, "first");
}

TEST(TCtiDefInfa, LineContentAndCodePages)
{
    struct Row
    {
        const char* name;
        std::string bytes;
        DefinitionLine expected;
    };
    // The same words come out of Windows-1250 and UTF-8 bytes. The byte order mark is dropped, so
    // the bracket after it still opens a section. The row with NUL bytes gives its length, 5,
    // because a plain literal would end at the first NUL.
    const Row rows[] = {
        {"cut_at_255", std::string(300, 'x'), {false, true, "", std::string(255, 'x')}},
        {"windows_1250", "\x8Elu\x9Dou\xE8k\xFD", {false, true, "", "Žluťoučký"}},
        {"utf8", "Žluťoučký", {false, true, "", "Žluťoučký"}},
        {"byte_order_mark", std::string(kernel::kUtf8ByteOrderMark) + "[sekce x]", {true, true, "SEKCE", "x"}},
        {"section_without_text", "[Body]", {true, true, "BODY", ""}},
        {"nul_bytes_trimmed", std::string("\0 a \0", 5), {false, true, "", "a"}},
    };
    TempFolder folder;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        WriteBytes(folder / "d.def", row.bytes);
        bool ok = false;
        TCtiDefInfa reader(folder / "d.def", ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(Next(reader), row.expected);
    }
}

TEST(TCtiDefInfa, EmptyOrMissingFileDoesNotOpen)
{
    TempFolder folder;
    WriteBytes(folder / "empty.def", "");
    for (const std::string& path : {folder / "empty.def", folder / "missing.def", std::string()})
    {
        SCOPED_TRACE(path);
        bool ok = true;
        TCtiDefInfa reader(path, ok);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(Next(reader), (DefinitionLine{false, true, "", ""}));
    }
}

TEST(TextFileLines, SplitAndDecode)
{
    using Lines = std::vector<std::string>;
    // An empty text has no lines, but a lone line end makes one empty line.
    EXPECT_EQ(kernel::SplitTextLines(""), Lines{});
    EXPECT_EQ(kernel::SplitTextLines("\r\n"), Lines{""});
    EXPECT_EQ(kernel::SplitTextLines("a\r\n\r\nb"), (Lines{"a", "", "b"}));
    // "\n\r" is two line ends, not one, hence the empty line; the "\r" at the end adds no further
    // line.
    EXPECT_EQ(kernel::SplitTextLines("a\n\rb\r"), (Lines{"a", "", "b"}));

    EXPECT_TRUE(kernel::IsValidUtf8("Žluť"));
    EXPECT_FALSE(kernel::IsValidUtf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(kernel::IsValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_FALSE(kernel::IsValidUtf8("\xE8k"));        // Windows-1250 "č"
    EXPECT_FALSE(kernel::IsValidUtf8("\xE2\x82"));     // cut short
    // 0xE8 would open a three-byte UTF-8 character, but one byte follows, so the text is read as
    // Windows-1250.
    EXPECT_EQ(kernel::DecodeTextFileBytes("\xE8\x9A"), "čš");
}
