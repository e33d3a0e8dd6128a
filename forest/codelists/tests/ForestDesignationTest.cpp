#include "forest/codelists/ForestDesignation.h"

#include <gtest/gtest.h>

#include <string>

using namespace forest;

namespace {

struct Row
{
    const char* name;
    std::string text;
    std::string expected;
};

// Runs an in-place normalisation over every row.
template <std::size_t N> void ExpectInPlace(void (*normalise)(std::string&), const Row (&rows)[N])
{
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string text = row.text;
        normalise(text);
        EXPECT_EQ(text, row.expected);
    }
}

} // namespace

TEST(ForestDesignation, UpravOznaceni3)
{
    const Row rows[] = {
        {"one_digit", "1", " 1 "},
        {"two_digits", "12", "12 "},
        {"digit_letter", "1A", " 1a"},
        {"one_letter", "a", " a "},
        {"blanks_inside_three", "1 2 3", "1 2 3"},
        {"blanks_around_one", "  7 ", " 7 "},
        {"blanks_around_two", " 1 2 ", "12 "},
        {"letter_digit", "A1", "a1 "},
        {"three_kept", "12A", "12a"},
        {"czech_letter_two", "1Č", " 1č"},
        {"czech_letter_one", "Ř", " ř "},
        {"empty", "", ""},
        {"only_blanks", "   ", "   "},
    };
    ExpectInPlace(UpravOznaceni3, rows);
    for (const Row& row : rows)
        EXPECT_EQ(UpravOznaceni(row.text), row.expected) << row.name;
}

TEST(ForestDesignation, UpravOznaceniBezNulyAndCesty)
{
    EXPECT_EQ(UpravOznaceniBezNuly("01"), " 1 ");
    EXPECT_EQ(UpravOznaceniBezNuly("0"), " 0 ") << "a single zero is centred first, so it is not leading";
    EXPECT_EQ(UpravOznaceniBezNuly("0A"), " 0a");
    EXPECT_EQ(UpravOznaceniBezNuly("012"), " 12");
    EXPECT_EQ(UpravOznaceniBezNuly(""), " ");

    EXPECT_EQ(UpravOznaceniCesty("1\\a/2"), " 1 / a / 2 ");
    EXPECT_EQ(UpravOznaceniCesty("12/1A"), "12 / 1a");
    EXPECT_EQ(UpravOznaceniCesty("5"), " 5 ");
    EXPECT_EQ(UpravOznaceniCesty("1//2"), " 1 // 2 ");
}

TEST(ForestDesignation, UpravKodOblasti)
{
    const Row rows[] = {
        {"xxx_lower", "xxx", "xxx"},
        {"XXX_stays", "XXX", "XXX"},
        {"digit_letter", "1a", " 1a"},
        {"two_digits_stay", "12", "12"},
        {"one_character", "7", " 7"},
        {"blanks_kept_when_not_changed", " 12", " 12"},
        {"upper_lowered", "1A", " 1a"},
        {"three_lowered", "ABC", "abc"},
        {"XXX_with_blank_lowered", "XXX ", "xxx "},
    };
    ExpectInPlace(UpravKodOblasti, rows);
}

TEST(ForestDesignation, StoreyAndSpeciesCodes)
{
    const Row storeys[] = {
        {"one_digit", "1", " 1 "},
        {"digit_letter", "1a", " 1a"},
        {"two_digits", "12", "12 "},
        {"empty", "", "   "},
    };
    ExpectInPlace(UpravOznaceniEtazeXML, storeys);
    const Row species[] = {
        {"two_letters", "sm", "SM "}, {"blanks", " b k ", "BK "}, {"empty", "", "   "},
        {"czech", "bř", "BŘ "},       {"long", "dbze", "DBZE"},
    };
    ExpectInPlace(UpravZkratkuDreviny, species);
}

TEST(ForestDesignation, CodeTests)
{
    struct TestRow
    {
        const char* text;
        bool forestType;
        bool storey;
        bool group;
    };
    const TestRow rows[] = {
        {"5K1", true, false, false},   {"5 K 1", true, false, false}, {"5k1", false, false, false},
        {"AK1", false, false, false},  {" 1 ", false, true, true},    {"12a", false, true, true},
        {" 1a", false, true, true},    {"1 a", false, false, false},  {"12A", false, false, false},
        {"12", false, false, false},   {"", false, false, false},     {" 1 /12a", false, false, true},
        {" 1 /", false, false, false}, {"/ 1 ", false, false, false}, {" 1 / 2 / 3a", false, false, true},
        {"12č", false, false, false},
    };
    for (const TestRow& row : rows)
    {
        SCOPED_TRACE(std::string("'") + row.text + "'");
        EXPECT_EQ(JeKodLesnihoTypu(row.text), row.forestType);
        EXPECT_EQ(JeOznaceniEtaze(row.text), row.storey);
        EXPECT_EQ(JeOznaceniSkupiny(row.text), row.group);
    }
}
