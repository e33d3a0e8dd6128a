/*
 * Pins down the kernel's text helpers: trimming, padding, replacing characters, names that end in
 * numbers, and splitting at separators. Most tests run a table of inputs and expected results
 * through one helper, with SCOPED_TRACE naming the row that fails. The reading helpers return
 * their token, the delimiter found and the next position through reference parameters, and a
 * caller walks a text by passing that position back in. Positions there start at 1 and count
 * bytes, whereas padding and character replacement work on whole UTF-8 characters. The tests share
 * no state, so they can run in any order.
 */
#include "kernel/StringHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

TEST(StringHelpers, TrimmingRemovesBlanksAndNulButKeepsTabs)
{
    // The s suffix keeps the length of the literal, so the NUL reaches the helper. Passed as a
    // plain C string, the text would end before it and the case would test nothing.
    EXPECT_EQ(kernel::BezVnejsichMezer("  a b \0"s), "a b");
    EXPECT_EQ(kernel::BezVnejsichMezer("\0 x\0"s), "x");
    EXPECT_EQ(kernel::BezVnejsichMezer("\ta\t"), "\ta\t");
    EXPECT_EQ(kernel::BezVnejsichMezer("   "), "");
    // Unlike trimming, this also removes blanks and NULs between the letters; the tab stays here
    // too.
    EXPECT_EQ(kernel::RemoveAllSpaces(" a b\0c \t"s), "abc\t");
}

// The length counts characters, not bytes: "žluť" cut to 2 gives "žl", which is 3 bytes, and "kůň"
// widened to 4 gets one blank although it already has 5 bytes. Zero and negative lengths give an
// empty text.
TEST(StringHelpers, StrToStrSpPadsOrCutsByCharacters)
{
    struct Row
    {
        const char* text;
        int n;
        const char* expected;
    };
    const Row rows[] = {{"abc", 5, "abc  "}, {"abcdef", 3, "abc"}, {"žluť", 2, "žl"}, {"kůň", 4, "kůň "},
                        {"x", 0, ""},        {"x", -2, ""},        {"", 2, "  "}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(kernel::StrToStrSp(row.text, row.n), row.expected);
    }
}

// Only the outermost pair goes, so "''x''" keeps its inner apostrophes, and a text with just the
// opening one is left alone. A lone apostrophe is both the first and the last character and gives
// an empty text.
TEST(StringHelpers, TakeFromAposRemovesOnePairOfApostrophes)
{
    EXPECT_EQ(kernel::TakeFromApos("'abc'"), "abc");
    EXPECT_EQ(kernel::TakeFromApos("''x''"), "'x'");
    EXPECT_EQ(kernel::TakeFromApos("'abc"), "'abc");
    EXPECT_EQ(kernel::TakeFromApos("''"), "");
    EXPECT_EQ(kernel::TakeFromApos("'"), "");
    EXPECT_EQ(kernel::TakeFromApos("abc"), "abc");
}

// The result tells whether anything was replaced; when nothing matches, the text stays as it was.
TEST(StringHelpers, ChangeCharInStringReplacesFirstOrAll)
{
    std::string text = "a,b,c";
    EXPECT_TRUE(kernel::ChangeCharInString(text, ',', '.', false));
    EXPECT_EQ(text, "a.b,c");
    EXPECT_TRUE(kernel::ChangeCharInString(text, ',', '.', true));
    EXPECT_EQ(text, "a.b.c");
    EXPECT_FALSE(kernel::ChangeCharInString(text, 'x', 'y', true));
    EXPECT_FALSE(kernel::ChangeCharInString(text, U'\0', 'y', true));
    EXPECT_EQ(text, "a.b.c");
    std::string empty;
    EXPECT_FALSE(kernel::ChangeCharInString(empty, 'a', 'b', true));

    std::string czech = "Dílčí číslo";
    // The characters are passed as code points, so a two-byte letter may give way to a one-byte
    // one and the text shrinks: replacing both "č" takes it from 16 to 14 bytes.
    EXPECT_TRUE(kernel::ChangeCharInString(czech, U'č', U'c', true));
    EXPECT_EQ(czech, "Dílcí císlo");
    EXPECT_TRUE(kernel::ChangeCharInString(czech, U'í', U'i', false));
    EXPECT_EQ(czech, "Dilcí císlo");
}

// One call changes a single character, and the exchange works in both directions: a dot becomes a
// comma and a comma becomes a dot. In "1.000,5" the dot changes and the later comma stays, which
// leaves two commas.
TEST(StringHelpers, SwapCharsSwapsOnlyTheFirst)
{
    std::string text = "1.000,5";
    kernel::SwapChars(text, '.', ',');
    EXPECT_EQ(text, "1,000,5");
    text = "1,5";
    kernel::SwapChars(text, '.', ',');
    EXPECT_EQ(text, "1.5");
    text = "abc";
    kernel::SwapChars(text, '.', ',');
    EXPECT_EQ(text, "abc");
}

TEST(StringHelpers, CheckClassNamePutsTInFront)
{
    for (auto [given, expected] : {std::pair{"Element", "TElement"}, std::pair{"tool", "tool"},
                                   std::pair{"TWorld", "TWorld"}, std::pair{"", ""}, std::pair{"Žeton", "TŽeton"}})
    {
        // CheckClassName changes its argument and also returns the result, so it needs a variable
        // of its own and both outcomes are checked. A name beginning with "T" or "t" stays, and so
        // does an empty one.
        std::string name = given;
        EXPECT_EQ(kernel::CheckClassName(name), expected);
        EXPECT_EQ(name, expected);
    }
}

// A null holder stands for the empty text: reading it gives "", and storing "" releases the
// string. Code that looks at the pointer can therefore take non-null to mean non-empty.
TEST(StringHelpers, PStringHoldsOnlyNonEmptyTexts)
{
    std::unique_ptr<std::string> holder;
    EXPECT_EQ(kernel::GetPString(holder), "");
    kernel::SetPString(holder, "Dílec");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(kernel::GetPString(holder), "Dílec");
    kernel::SetPString(holder, "");
    EXPECT_EQ(holder, nullptr);
}

// Both helpers need a name followed by digits at the very end; otherwise the name is empty and the
// number 0, as for "ABC", "123" and "Porost 3a". Leading zeros are lost in the number, so "A007"
// cannot be rebuilt from "A" and 7. A number too large for int gives 0, but the name is still
// returned.
TEST(StringHelpers, NamesEndingInNumbers)
{
    struct Row
    {
        const char* text;
        const char* name;
        int number;
    };
    const Row rows[] = {{"Dil12", "Dil", 12}, {"ABC", "", 0},       {"123", "", 0},       {"A007", "A", 7},
                        {"", "", 0},          {"Porost 3a", "", 0}, {"Díl 4", "Díl ", 4}, {"X99999999999", "X", 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(kernel::GetNameWithoutNumber(row.text), row.name);
        EXPECT_EQ(kernel::GetNameEndNumber(row.text), row.number);
    }
}

TEST(StringHelpers, SplittingAtTheFirstSeparator)
{
    enum Kind
    {
        Parameter,
        ParameterWS,
        TwoParams,
        TwoParamsWS
    };
    struct Row
    {
        const char* name;
        Kind kind;
        // A std::string and not a C string, because one row has NULs inside its text.
        std::string text;
        const char* first;
        const char* rest;
        bool found;
    };
    const Row rows[] = {
        {"blanks_around_both", Parameter, " a = b ", "a", "b", true},
        {"no_separator", Parameter, "abc", "abc", "", false},
        {"second_equals_kept", Parameter, "a=b=c", "a", "b=c", true},
        {"empty_name", Parameter, "=x", "", "x", true},
        {"nul_trimmed", Parameter, "k\0=\0v"s, "k", "v", true},
        {"untrimmed", ParameterWS, " a = b ", " a ", " b ", true},
        {"untrimmed_without", ParameterWS, " abc ", " abc ", "", false},
        {"comma_last", TwoParams, "a,", "a", "", true},
        {"other_separator_only", TwoParams, "a;b", "a;b", "", false},
        {"trimmed_parts", TwoParams, " x , y , z ", "x", "y , z", true},
        {"untrimmed_parts", TwoParamsWS, " x , y ", " x ", " y ", true},
        {"separator_beyond_255", Parameter, std::string(300, 'x') + "=v", "", "v", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The outputs start with old contents, so a helper that leaves one unset when there is no
        // separator fails the comparison.
        std::string first = "old";
        std::string rest = "old";
        bool found = false;
        switch (row.kind)
        {
        case Parameter:
            found = kernel::StringAsParameter(row.text, first, rest);
            break;
        case ParameterWS:
            found = kernel::StringAsParameterWS(row.text, first, rest);
            break;
        case TwoParams:
            found = kernel::StringAsTwoParams(row.text, ',', first, rest);
            break;
        case TwoParamsWS:
            found = kernel::StringAsTwoParamsWS(row.text, ',', first, rest);
            break;
        }
        EXPECT_EQ(found, row.found);
        // The expected name of the long row is 300 letters and is built here, its entry in the
        // table being only a blank. The row shows that a separator beyond the 255th character is
        // still found.
        if (row.kind == Parameter && row.text.size() > 255)
            EXPECT_EQ(first, std::string(300, 'x'));
        else
            EXPECT_EQ(first, row.first);
        EXPECT_EQ(rest, row.rest);
    }
}

// The same variable is given as input and as output. The helper must take both parts out before it
// writes either, or storing "Jmeno" in line would destroy the text from which "Hodnota" is still
// to be read.
TEST(StringHelpers, SplittingMayWriteIntoItsOwnText)
{
    std::string line = "Jmeno = Hodnota";
    std::string value;
    EXPECT_TRUE(kernel::StringAsParameter(line, line, value));
    EXPECT_EQ(line, "Jmeno");
    EXPECT_EQ(value, "Hodnota");

    std::string text = "x'a=b'=c";
    std::string name;
    EXPECT_TRUE(kernel::StringAsParameterIgnoreBlock(text, name, text, kernel::DelimiterSet("'")));
    EXPECT_EQ(name, "x'a=b'");
    EXPECT_EQ(text, "c");
}

// Accepted are the characters from the blank to the tilde; control characters, 0x7F and bytes
// above it are dropped without an error. Bytes of multi-byte UTF-8 letters can therefore never act
// as delimiters.
TEST(StringHelpers, DelimiterSetHoldsOnlyPrintableCharacters)
{
    const kernel::DelimiterSet set("\t;~ \x7F\xC3");
    EXPECT_TRUE(set.Contains(';'));
    EXPECT_TRUE(set.Contains('~'));
    EXPECT_TRUE(set.Contains(' '));
    EXPECT_FALSE(set.Contains('\t'));
    EXPECT_FALSE(set.Contains('\x7F'));
    EXPECT_FALSE(set.Contains('\xC3'));
    EXPECT_FALSE(set.Contains('\0'));
}

TEST(StringHelpers, ReadToDelimiterWalksThroughATextToken)
{
    // Each read starts where the previous one left off.
    const std::string text = "a;b;;c";
    const kernel::DelimiterSet delimiters(";");
    struct Step
    {
        const char* token;
        char found;
        std::size_t pos;
    };
    // The position returned is one past the delimiter: in "a;b;;c" the first one stands at 2, so
    // the next read starts at 3. Two delimiters in a row give an empty token. The end of the text
    // acts like a delimiter just behind the last character, so the last read returns 6 + 2 = 8 and
    // reports NUL.
    const Step steps[] = {{"a", ';', 3}, {"b", ';', 5}, {"", ';', 6}, {"c", '\0', 8}};
    std::size_t pos = 1;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.token);
        std::string token = "old";
        char found = 'x';
        kernel::ReadToDelimiter(text, delimiters, pos, token, pos, found);
        EXPECT_EQ(token, step.token);
        EXPECT_EQ(found, step.found);
        EXPECT_EQ(pos, step.pos);
    }
}

TEST(StringHelpers, ReadToDelimiterEdges)
{
    std::string token = "old";
    std::size_t pos = 0;
    char found = 'x';
    // For an empty text the start position comes back unchanged, while a start beyond the end of a
    // non-empty text comes back raised by one, here from 9 to 10.
    kernel::ReadToDelimiter("", kernel::DelimiterSet(";"), 4, token, pos, found);
    EXPECT_EQ(token, "");
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(found, '\0');

    kernel::ReadToDelimiter("abc", kernel::DelimiterSet(";"), 9, token, pos, found);
    EXPECT_EQ(token, "");
    EXPECT_EQ(pos, 10u);

    kernel::ReadToDelimiter(" a ; b", kernel::DelimiterSet(";"), 1, token, pos, found);
    EXPECT_EQ(token, " a ");
    kernel::ReadToDelimiterWithoutWS(" a ; b", kernel::DelimiterSet(";"), 1, token, pos, found);
    EXPECT_EQ(token, "a");
    EXPECT_EQ(pos, 5u);
    kernel::ReadToDelimiterWithoutWS(" a ; b", kernel::DelimiterSet(";"), pos, token, pos, found);
    EXPECT_EQ(token, "b");
    EXPECT_EQ(found, '\0');

    // UTF-8 letters never match an ASCII delimiter; positions count bytes.
    kernel::ReadToDelimiter("kůň=1", kernel::DelimiterSet("="), 1, token, pos, found);
    EXPECT_EQ(token, "kůň");
    // "kůň" takes 5 bytes, the equals sign is the 6th, and the next read starts at 7.
    EXPECT_EQ(pos, 7u);
}

TEST(StringHelpers, ReadToDelimiterIgnoresOneBlock)
{
    struct Row
    {
        const char* name;
        const char* text;
        const char* token;
        char found;
        std::size_t pos;
    };
    // Delimiters inside a quoted block are passed over, but for one block per read: in
    // "'a=b'c'd=e'=f" the second block no longer protects its equals sign, so the read stops at
    // byte 9 and returns 10. A block that is not closed runs to the end, so "x'a=b" gives no
    // delimiter and position 5 + 2 = 7.
    const Row rows[] = {
        {"delimiter_inside_block", "x'a=b'=c", "x'a=b'", '=', 8},
        {"no_block", "ab=c", "ab", '=', 4},
        {"unclosed_block", "x'a=b", "x'a=b", '\0', 7},
        {"only_one_block_skipped", "'a=b'c'd=e'=f", "'a=b'c'd", '=', 10},
        {"token_trimmed", "  'a = b'  = c", "'a = b'", '=', 13},
        {"other_block_character", "\"k=1\"=2", "\"k=1\"", '=', 7},
        {"block_then_end", "'a=b'", "'a=b'", '\0', 7},
    };
    const kernel::DelimiterSet delimiters("=");
    const kernel::DelimiterSet blocks("'\"");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string token;
        std::size_t pos = 0;
        char found = 'x';
        kernel::ReadToDelimiterWithoutWSIgnoreBlock(row.text, delimiters, blocks, token, pos, found, 1);
        EXPECT_EQ(token, row.token);
        EXPECT_EQ(found, row.found);
        EXPECT_EQ(pos, row.pos);
    }
}

TEST(StringHelpers, StringAsParameterIgnoreBlock)
{
    const kernel::DelimiterSet blocks("'");
    std::string name;
    std::string value;
    EXPECT_TRUE(kernel::StringAsParameterIgnoreBlock("'k=1' = 'v=2' ", name, value, blocks));
    EXPECT_EQ(name, "'k=1'");
    EXPECT_EQ(value, "'v=2'");
    EXPECT_FALSE(kernel::StringAsParameterIgnoreBlock(" abc ", name, value, blocks));
    EXPECT_EQ(name, "abc");
    EXPECT_EQ(value, "");
    EXPECT_FALSE(kernel::StringAsParameterIgnoreBlock("'a=b", name, value, blocks));
    EXPECT_EQ(name, "'a=b");
    EXPECT_EQ(value, "");
    // An empty value after a separator still gives true, so only the result tells "a=" from a
    // plain "a".
    EXPECT_TRUE(kernel::StringAsParameterIgnoreBlock("a=", name, value, blocks));
    EXPECT_EQ(name, "a");
    EXPECT_EQ(value, "");
}

// Blanks separate items just as commas do, and a run of them counts once: "N  10,2" gives three
// items. An empty item arises between two commas but not after a trailing one. Within quotes a
// doubled quote stands for one, and an unclosed quote takes the rest of the line.
TEST(StringHelpers, SplitCommaText)
{
    using Items = std::vector<std::string>;
    const struct
    {
        const char* text;
        Items items;
    } rows[] = {
        {"NAZEV,C,30", {"NAZEV", "C", "30"}},
        {"  PLOCHA , N  10,2 ", {"PLOCHA", "N", "10", "2"}},
        {"\"Název lesa\",C,\"3\"\"0\"", {"Název lesa", "C", "3\"0"}},
        {"a,,b,", {"a", "", "b"}},
        {"\"open, quote", {"open, quote"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(kernel::SplitCommaText(row.text), row.items) << row.text;
}
