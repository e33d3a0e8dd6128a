/*
 * Checks the kernel's Czech text functions, from single characters up to whole containers. Case
 * mapping is compared with the C library, while equality, ordering and base letters are compared
 * with hand-written tables. The functions have to agree with one another: SameText is true just
 * where CompareText gives zero and where the lower-case forms match, and equal texts must hash
 * alike. TextLess, TextHash and TextEqual then carry the same rules into sorting, maps and hash
 * maps.
 */
#include "kernel/CzechCollation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

// Walks the characters from 0 to 0x17F and expects the kernel's result to match towupper_l and
// towlower_l, apart from four characters that must stay as they are.
TEST(CzechCollation, CaseTableAgreesWithTheCLibrary)
{
    // The C library's Unicode case mapping, asked through its own locale object; the process locale is untouched.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // newlocale returns null where the system lacks this locale. There is then nothing to compare
    // with, so the test is skipped rather than failed.
    if (utf8 == static_cast<locale_t>(nullptr))
        GTEST_SKIP() << "no C.UTF-8 locale";
    // Letters whose partner lies outside the table or is not one-to-one keep their case here.
    const std::u32string keep = U"µıİſ";
    // The range ends with U+017F, the end of Latin Extended-A. A partner inside it still counts: ÿ
    // (U+00FF) must become Ÿ (U+0178), whereas the capital of µ is a Greek letter beyond the end.
    for (char32_t c = 0; c < 0x180; ++c)
    {
        SCOPED_TRACE(static_cast<unsigned>(c));
        if (keep.find(c) != std::u32string::npos)
        {
            EXPECT_EQ(kernel::UpperChar(c), c);
            EXPECT_EQ(kernel::LowerChar(c), c);
            continue;
        }
        EXPECT_EQ(kernel::UpperChar(c), static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8)));
        EXPECT_EQ(kernel::LowerChar(c), static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8)));
    }
    freelocale(utf8);
}

// Case changes reach accented letters in UTF-8 text, and whatever has no partner in the table
// passes through unchanged, such as ß.
TEST(CzechCollation, UpperAndLowerCaseOfTexts)
{
    EXPECT_EQ(kernel::UpperCase("Příliš žluťoučký kůň úpěl ďábelské ódy"), "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY");
    EXPECT_EQ(kernel::LowerCase("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY"), "příliš žluťoučký kůň úpěl ďábelské ódy");
    EXPECT_EQ(kernel::UpperCase("ľahký ĺ ŕ ä ô ň ť"), "ĽAHKÝ Ĺ Ŕ Ä Ô Ň Ť");
    EXPECT_EQ(kernel::UpperCase("łódź ß αβ"), "ŁÓDŹ ß αβ"); // Greek lies outside the table
    // The literals are split because a hex escape takes every hex digit that follows: \xFFb would
    // be read as one number. The final \xC5 begins a two-byte sequence that never ends, so it must
    // survive as a lone byte.
    EXPECT_EQ(kernel::UpperCase("a\xFF"
                                "b\xC5"),
              "A\xFF"
              "B\xC5"); // bytes that are not UTF-8 stay
}

// Checks each pair through four routes, SameText, CompareText, LowerCase and TextHash, so that
// none of them can drift from the others unnoticed.
TEST(CzechCollation, SameTextIgnoresCaseOnly)
{
    struct Row
    {
        const char* a;
        const char* b;
        bool same;
    };
    // Accents count here, so Díl and Dil differ. The bytes EF BF BD are the valid encoding of
    // U+FFFD, the replacement character; a stray \xFF must not equal it, nor another stray byte
    // such as \xFE.
    const Row rows[] = {{"Název", "NÁZEV", true}, {"ProjectDirectory", "projectdirectory", true},
                        {"ŠŤÁVA", "šťáva", true}, {"Díl", "Dil", false},
                        {"abc", "abcd", false},   {"", "", true},
                        {"i", "İ", false},        {"\xFF", "\xFE", false},
                        {"\xFF", "\xFF", true},   {"\xFF", "\xEF\xBF\xBD", false},
                        {"ch", "CH", true},       {"a", "á", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.a) + " | " + row.b);
        EXPECT_EQ(kernel::SameText(row.a, row.b), row.same);
        EXPECT_EQ(kernel::SameText(row.b, row.a), row.same);
        EXPECT_EQ(kernel::CompareText(row.a, row.b) == 0, row.same);
        EXPECT_EQ(kernel::LowerCase(row.a) == kernel::LowerCase(row.b), row.same);
        // Hashes are compared for equal texts only, since different texts are allowed to collide.
        if (row.same)
        {
            EXPECT_EQ(kernel::TextHash()(row.a), kernel::TextHash()(row.b));
        }
    }
}

// No two entries of the expected list compare equal, so there is just one sorted result and the
// unstable std::sort must reproduce it exactly. The list shows which accents make a letter of
// their own: č, ř, š and ž follow all words with the plain letter (rz before ř), while ď sorts as
// d, which puts Ďas before Dil.
TEST(CzechCollation, SortsInCzechOrder)
{
    const std::vector<std::string> expected = {
        "",    " x",   "1",    "9",     "A",  "a b", "ab", "áb", "ac", "b",  "c",  "cz",    "čáp", "Čas",  "d", "Ďas",
        "Dil", "Díl",  "Dila", "Dílec", "dz", "e",   "é",  "ě",  "h",  "hz", "ch", "Chata", "chz", "i",    "r", "rz",
        "ř",   "Řeka", "s",    "š",     "t",  "ť",   "u",  "ú",  "ů",  "y",  "ý",  "z",     "ž",   "Žába", "æ", "α"};
    std::vector<std::string> shuffled = expected;
    // The fixed seed repeats the same shuffle on each run, so a failure can be reproduced.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::sort(shuffled.begin(), shuffled.end(), kernel::TextLess());
    EXPECT_EQ(shuffled, expected);

    // Everyday words, sorted from the reversed list. Here hrad precedes chata because ch is one
    // letter that comes after h.
    const std::vector<std::string> czech = {"cesta", "čas",  "hrad",  "chata", "ihned",
                                            "řeka",  "sova", "šachy", "zub",   "žába"};
    std::vector<std::string> words = czech;
    std::reverse(words.begin(), words.end());
    std::sort(words.begin(), words.end(), kernel::TextLess());
    EXPECT_EQ(words, czech);
}

// Letters decide first and accents only break a tie: áb against ac is settled by b before c,
// although á alone comes after a. Length also outranks accents, so Díl precedes Dila.
TEST(CzechCollation, CompareTextLevels)
{
    struct Row
    {
        const char* a;
        const char* b;
        int sign;
    };
    const Row rows[] = {
        {"a", "á", -1},      // accents only when the letters agree
        {"áb", "ac", -1},    // letters before accents
        {"Dil", "Díl", -1},  //
        {"Díl", "Dila", -1}, // a longer text after its beginning
        {"ABC", "abc", 0},   // case never counts
        {"c", "č", -1},      // č is a letter of its own
        {"cz", "č", -1},     //
        {"h", "ch", -1},     // ch after h
        {"hz", "ch", -1},    //
        {"ch", "i", -1},     //
        {"Ch", "cH", 0},     //
        {"z", "ž", -1},      //
        {"9", "a", -1},      // digits before letters
        {"a b", "ab", -1},   // blanks before letters
        {"ž", "æ", -1},      // letters outside the alphabet after it
        {"\xFF", "α", 1},    // stray bytes after every character
        {"e", "ě", -1},      //
        {"é", "ě", -1},      //
        {"u", "ů", -1},      //
        {"ú", "ů", -1},      //
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.a) + " | " + row.b);
        const int forward = kernel::CompareText(row.a, row.b);
        const int backward = kernel::CompareText(row.b, row.a);
        // Only the sign of CompareText matters, so any positive or negative result is reduced to 1
        // or -1. Swapping the arguments must flip it, which sorting depends on.
        EXPECT_EQ((forward > 0) - (forward < 0), row.sign);
        EXPECT_EQ((backward > 0) - (backward < 0), -row.sign);
    }
}

// The map and hash map take the kernel's functors as their comparison, hash and equality, so keys
// keep their spelling but are found in any case.
TEST(CzechCollation, ContainersFindNamesWithoutRegardToCase)
{
    std::unordered_map<std::string, int, kernel::TextHash, kernel::TextEqual> byName = {{"Name", 1}, {"Výška", 2}};
    EXPECT_EQ(byName.at("NAME"), 1);
    EXPECT_EQ(byName.at("VÝŠKA"), 2);
    // Looking up by string_view without building a std::string compiles only if both functors are
    // marked transparent.
    EXPECT_EQ(byName.find(std::string_view("výška"))->second, 2);
    EXPECT_EQ(byName.count("Vyska"), 0u);

    std::map<std::string, int, kernel::TextLess> sorted = {{"Šířka", 1}, {"Délka", 2}, {"chyba", 3}, {"Hloubka", 4}};
    EXPECT_EQ(sorted.find(std::string_view("ŠÍŘKA"))->second, 1);
    std::vector<std::string> keys;
    for (const auto& [key, value] : sorted)
        keys.push_back(key);
    // Iteration follows the Czech order, so chyba comes after Hloubka and not before Délka.
    EXPECT_EQ(keys, (std::vector<std::string>{"Délka", "Hloubka", "chyba", "Šířka"}));
}

// BaseLetter strips the mark and keeps the case. It gives 0 for a character without a base, be it
// a plain letter, a ligature or a symbol. Letters that sort on their own, such as ř, still have
// one.
TEST(CzechCollation, BaseLetters)
{
    struct Row
    {
        char32_t c;
        char32_t base;
    };
    const Row rows[] = {{U'Ř', U'R'}, {U'ř', U'r'}, {U'ł', U'l'}, {U'Ł', U'L'}, {U'ô', U'o'},
                        {U'Ä', U'A'}, {U'İ', U'I'}, {U'ı', U'i'}, {U'ÿ', U'y'}, {U'Ÿ', U'Y'},
                        {U'a', 0},    {U'€', 0},    {U'ß', 0},    {U'×', 0},    {U'æ', 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<unsigned>(row.c));
        EXPECT_EQ(kernel::BaseLetter(row.c), row.base);
    }
}
