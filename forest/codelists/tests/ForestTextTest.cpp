/*
 * Exercises the text helpers on literal inputs and compares the results with literal expected
 * values. Helpers that share one signature run through a table of function pointers, while those
 * with output parameters or extra arguments have rows or direct calls of their own. The tests
 * share no state and can run in any order. The inputs lean on edges: empty and blank text, numbers
 * at the limits of 32 bits, marks that do not occur, and Czech letters that take several bytes in
 * UTF-8.
 */
#include "forest/codelists/ForestText.h"

#include "kernel/NumberText.h"

#include <gtest/gtest.h>
#include <cstdint>

#include <string>
#include <vector>

using namespace forest;

namespace {

struct TextRow
{
    const char* name;
    // A plain function pointer, so a helper with a further parameter does not fit here and needs
    // its own test.
    std::string (*function)(std::string_view);
    std::string text;
    std::string expected;
};

} // namespace

TEST(ForestText, BlanksAndDigits)
{
    // The blank that BezMezer drops is the space; a tab stays. JenCislice1az9 loses zeros wherever
    // they stand, so "105" becomes "15" and "0" becomes empty, where the two "nebo nula" helpers
    // put "0" in place of an empty result.
    const TextRow rows[] = {
        {"bez_mezer", BezMezer, " 1 2 a ", "12a"},
        {"bez_mezer_keeps_tab", BezMezer, "a\tb", "a\tb"},
        {"bez_mezer_nebo_nula_empty", BezMezerNeboNula, "   ", "0"},
        {"bez_mezer_nebo_nula_text", BezMezerNeboNula, " 7 ", "7"},
        {"jen_cislice_nebo_nula_mixed", JenCisliceNeboNula, "a1b0c2", "102"},
        {"jen_cislice_nebo_nula_none", JenCisliceNeboNula, "abc", "0"},
        {"jen_cislice_1az9_zero", JenCislice1az9, "0", ""},
        {"jen_cislice_1az9_105", JenCislice1az9, "105", "15"},
        {"jen_cislice_1az9_empty", JenCislice1az9, "", ""},
        {"jen_cislice_1az9_letters", JenCislice1az9, " 1a2 ", "12"},
        {"carka_na_tecku", CarkaNaTecku, "1,5,2", "1.5.2"},
    };
    for (const TextRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.function(row.text), row.expected);
    }
}

TEST(ForestText, TextToNumbers)
{
    // The digits are joined across whatever stands between them, so three separate digits read as
    // one number, 123.
    EXPECT_EQ(TextNaCele(" 1 2 3 "), 123);
    EXPECT_EQ(TextNaCele("odd 12a"), 12);
    EXPECT_EQ(TextNaCele("abc"), 0);
    EXPECT_EQ(TextNaCele("99999999999"), 0) << "a number too large gives 0";
    // The largest 32-bit value still reads; it marks the last number before the overflow answer 0.
    EXPECT_EQ(TextNaCele("2147483647"), 2147483647);

    EXPECT_DOUBLE_EQ(TextNaRealne(" 1 2,5 "), 12.5);
    EXPECT_DOUBLE_EQ(TextNaRealne("3.25"), 3.25) << "a point reads as well as a comma";
    EXPECT_DOUBLE_EQ(TextNaRealne(""), 0.0);
    // Letters are not skipped here: the text gives 0, not 1, unlike in TextNaCele, which finds 12
    // in "odd 12a".
    EXPECT_DOUBLE_EQ(TextNaRealne("x1"), 0.0);
}

TEST(ForestText, WholeNumberAsAFileStatesIt)
{
    // Where TextNaCele keeps the digits alone, a file's number is read whole or refused.
    struct Row
    {
        const char* text;
        bool read;
        std::int32_t value;
    };
    // Blanks, tabs and line ends around the number are ignored, and text with nothing else is a
    // successful 0. One sign is accepted; a second sign, an inner blank, a fraction or a
    // hexadecimal form is refused. Both ends of the 32-bit range are read, and 2147483648, one
    // above it, is refused.
    const Row rows[] = {
        {"", true, 0},           {" \t ", true, 0},      {"42", true, 42},           {" -7 \r\n", true, -7},
        {"+5", true, 5},         {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"12a", false, 0},    {"x", false, 0},            {"1 2", false, 0},
        {"1.5", false, 0},       {"-", false, 0},       {"+-3", false, 0},          {"0x1F", false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        // No row expects -1, so the comparison below also proves that the function writes its
        // output, with 0 on refusal.
        std::int32_t value = -1;
        EXPECT_EQ(CeleZTextu(row.text, value), row.read);
        EXPECT_EQ(value, row.value);
    }
}

TEST(ForestText, DigitsOfAValueWithAMark)
{
    struct Row
    {
        const char* text;
        bool read;
        std::int32_t value;
    };
    // Other characters around the digits are tolerated, so "60 %" gives 60. Blank text is a
    // successful 0, but text that has characters and no digit is refused, as is a number too large
    // for 32 bits.
    const Row rows[] = {{"", true, 0},     {"  ", true, 0}, {"60 %", true, 60},          {"2 a", true, 2}, {"x10", true, 10},
                        {"x", false, 0},   {"%", false, 0}, {"99999999999", false, 0}, {"0", true, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        std::int32_t value = -1;
        EXPECT_EQ(CisliceZTextu(row.text, value), row.read);
        EXPECT_EQ(value, row.value);
    }
}

TEST(ForestText, CharacterClassTests)
{
    struct Row
    {
        const char* text;
        bool digits;
        bool digitsAndSlashes;
        bool lettersAndDashes;
    };
    // Blank text fails both digit tests yet passes the letter test, so a caller cannot take that
    // answer as proof of content. Outer blanks are accepted around digits, inner ones are not,
    // while the letter test accepts a blank between words. Accented letters fail it, and a lone
    // slash passes the slash test without a digit.
    const Row rows[] = {
        {"", false, false, true},          {"   ", false, false, true},   {" 123 ", true, true, false},
        {"1 2", false, false, false},      {"12/3", false, true, false},  {"/", false, true, false},
        {"Abc-def x", false, false, true}, {"Žluť", false, false, false}, {"a1", false, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string("'") + row.text + "'");
        EXPECT_EQ(JenCislice(row.text), row.digits);
        EXPECT_EQ(JenCisliceALomitka(row.text), row.digitsAndSlashes);
        EXPECT_EQ(JenPismenaAPomlcky(row.text), row.lettersAndDashes);
    }
}

TEST(ForestText, PaddingCountsCharacters)
{
    // The second argument is the width of the whole result, not the number of characters added:
    // "7" at width 3 gets two zeros.
    EXPECT_EQ(DoplnZleva("7", 3, U'0'), "007");
    EXPECT_EQ(DoplnZprava("7", 3, U' '), "7  ");
    EXPECT_EQ(DoplnZleva("1234", 3, U'0'), "1234") << "a longer text stays";
    EXPECT_EQ(DoplnZprava("", 0, U'x'), "");
    EXPECT_EQ(DoplnZprava("a", -2, U'x'), "a");
    // Czech letters are one character each, however many bytes they take.
    EXPECT_EQ(DoplnZprava("čš", 3, U' '), "čš ");
    // The fill may be a multi-byte character too; this result has two characters in four bytes.
    EXPECT_EQ(DoplnZleva("ř", 2, U'ž'), "žř");
    EXPECT_EQ(CharacterCount("Žluťoučký"), 9u);
    EXPECT_EQ(WithoutFirstCharacters("Žluť", 2), "uť");
    // A count beyond the end empties the text instead of raising an error.
    EXPECT_EQ(WithoutFirstCharacters("ab", 5), "");
}

TEST(ForestText, TrailingCharacters)
{
    // The literal holds two backslashes after escaping, and one of them goes. The plural helper
    // below removes the whole run.
    EXPECT_EQ(OdeberKoncovyZnak("a\\\\", U'\\'), "a\\");
    EXPECT_EQ(OdeberKoncovyZnak("ab", U'x'), "ab");
    EXPECT_EQ(OdeberKoncovyZnak("", U'x'), "");
    EXPECT_EQ(OdeberKoncoveZnaky("a\\\\\\", U'\\'), "a");
    EXPECT_EQ(OdeberKoncoveZnaky("///", U'/'), "");
    // Each í is two bytes in UTF-8, so cutting byte by byte would leave a broken letter.
    EXPECT_EQ(OdeberKoncoveZnaky("lesíí", U'í'), "les");
}

TEST(ForestText, SplittingAtFirstAndLast)
{
    std::string before;
    std::string after;
    RozdelNaPrvnim("a=>b=>c", "=>", before, after);
    EXPECT_EQ(before, "a");
    EXPECT_EQ(after, "b=>c");
    // Without the separator the whole text goes to the first part and the second is cleared; it
    // still held "b=>c" from the call above.
    RozdelNaPrvnim("abc", "=>", before, after);
    EXPECT_EQ(before, "abc");
    EXPECT_EQ(after, "");

    EXPECT_EQ(ZaPrvnimVyskytem("a=>b=>c", "=>"), "b=>c");
    // A missing separator returns the whole text, while a separator at the very end returns an
    // empty one, so the two cases can be told apart.
    EXPECT_EQ(ZaPrvnimVyskytem("abc", "=>"), "abc");
    EXPECT_EQ(ZaPrvnimVyskytem("abc=>", "=>"), "");
    EXPECT_EQ(ZaPrvnimZnakem("x.y.z", U'.'), "y.z");
    EXPECT_EQ(ZaPrvnimZnakem("xyz", U'.'), "xyz");
    EXPECT_EQ(ZaPrvnimZnakem("", U'.'), "");
    EXPECT_EQ(ZaPrvnimZnakem("dílčí", U'č'), "í");
    EXPECT_EQ(PredPrvnimZnakem("x.y.z", U'.'), "x");
    EXPECT_EQ(PredPrvnimZnakem("xyz", U'.'), "xyz");
    EXPECT_EQ(PredPoslednimZnakem("C:\\data\\lhc\\zoz.ini", U'\\'), "C:\\data\\lhc");
    EXPECT_EQ(PredPoslednimZnakem("zoz.ini", U'\\'), "zoz.ini");
    EXPECT_EQ(ZaPoslednimZnakem("C:\\data\\lhc\\zoz.ini", U'\\'), "zoz.ini");
    EXPECT_EQ(ZaPoslednimZnakem("zoz.ini", U'\\'), "zoz.ini");
    EXPECT_EQ(VlozPredPosledniZnak("mapa.dbf", U'.', "_1"), "mapa_1.dbf");
    EXPECT_EQ(VlozPredPosledniZnak("a.b.c", U'.', "X"), "a.bX.c");
    // With no mark to insert before, the addition goes to the end of the text.
    EXPECT_EQ(VlozPredPosledniZnak("mapa", U'.', "_1"), "mapa_1");
}

TEST(ForestText, ListsFromText)
{
    // The old entry shows that the call replaces the list's contents and does not append to them.
    std::vector<std::string> list = {"old"};
    RozdelDoSeznamu(list, "a@$&b@$&@$&");
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "", ""}));
    RozdelDoSeznamu(list, "");
    EXPECT_EQ(list, (std::vector<std::string>{""})) << "the last piece always, even when empty";
    // Part of the separator does not split; the text stays one piece.
    RozdelDoSeznamu(list, "a@$b");
    EXPECT_EQ(list, (std::vector<std::string>{"a@$b"}));

    struct Row
    {
        const char* name;
        char32_t separator;
        const char* text;
        const char* expected;
    };
    // Blanks are removed before pieces are compared, so "1 2" and "12" are duplicates and the
    // first place is kept. Empty pieces are dropped, and the result ends without a separator even
    // if the input had one.
    const Row rows[] = {
        {"duplicates_and_blanks", U',', "a, b,,a,c,", "a,b,c"},
        {"empty", U',', "", ""},
        {"only_separator", U',', ",", ""},
        {"blanks_inside_pieces", U';', "1 2;12; 3", "12;3"},
        {"two_trailing_separators", U',', "a,,", "a"},
        {"czech_separator", U'č', "ačbča", "ačb"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BezOpakovaniVSeznamu(row.separator, row.text), row.expected);
    }
}
