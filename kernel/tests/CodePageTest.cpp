/*
 * Checks the conversions between UTF-8, Windows-1250, code page 852, ISO 8859-2, Kamenický and
 * plain ASCII, and the guessing of a code page from raw bytes. Where the C library has a
 * converter, its iconv serves as an independent reference; the Kamenický and ASCII results and the
 * intended deviations are pinned as literals. Further tests send whole texts there and back, and
 * characters the target lacks must become "?".
 */
#include "kernel/CodePage.h"

#include "testsupport/kernel/IconvCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::CodePage;
using probes::Iconv;

namespace {

std::string Utf8Of(char32_t c)
{
    std::string s;
    platform::AppendUtf8(s, c);
    return s;
}

// The pinned strings below match these 38 letters position by position, so a change of order or
// number here must be made there too.
const char* kAllLetters = "ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěňöřšťůžľ";

} // namespace

TEST(CodePage, LetterTableAgreesWithTheCLibrary)
{
    for (const kernel::CodePageLetter& row : kernel::kCodePageLetters)
    {
        const std::string letter = Utf8Of(row.letter);
        SCOPED_TRACE(letter);
        const std::optional<std::string> win = Iconv("UTF-8", "CP1250", letter);
        const std::optional<std::string> iso = Iconv("UTF-8", "ISO-8859-2", letter);
        const std::optional<std::string> cp852 = Iconv("UTF-8", "CP852", letter);
        // The three results are dereferenced below, so a letter that iconv cannot convert has to
        // end the test here.
        ASSERT_TRUE(win && iso && cp852);

        EXPECT_EQ(std::string(1, static_cast<char>(row.win)), *win);
        EXPECT_EQ(kernel::WinTo_8859_2(letter), *iso);
        EXPECT_EQ(kernel::_8859_2ToWin(*iso), letter);
        EXPECT_EQ(kernel::cp852ToWin(*cp852), letter);
        // Code page 852 keeps one deviation on purpose: Ö is E2 (the standard 99 is read too).
        EXPECT_EQ(kernel::WinTo852(letter), row.letter == U'Ö' ? std::string("\xE2") : *cp852);
        // Holds for Ö as well, because E2 is read back as Ö.
        EXPECT_EQ(kernel::cp852ToWin(kernel::WinTo852(letter)), letter);
        // The byte-to-byte forms go the same way from Windows-1250 bytes.
        EXPECT_EQ(kernel::ConvertCodePage(*win, CodePage::Windows1250, CodePage::Cp852), kernel::WinTo852(letter));
        EXPECT_EQ(kernel::ConvertCodePage(*win, CodePage::Windows1250, CodePage::Iso8859_2), *iso);
    }
}

TEST(CodePage, KamenickyAndPlainLettersArePinned)
{
    // Kamenický has no converter in the C library. Ĺ is the plain L and Ö is A7, as the system's fonts have them.
    const std::string kamenicky = "\x8F\x90\x8B\x4C\x95\xAB\x97\x9D\xA0\x82\xA1\x8D\xA2\xAA\xA3\x98\x80\x85\x89"
                                  "\x9C\xA5\xA7\x9E\x9B\x86\xA6\x92\x87\x83\x88\xA4\x94\xA9\xA8\x9F\x96\x91\x8C";
    EXPECT_EQ(kernel::WinToKAM(kAllLetters), kamenicky);
    EXPECT_EQ(kernel::WinToIBM(kAllLetters), "AEILORUYaeiloruyCDELNORSTUZcdenorstuzl");
    // Each of the 38 letters takes two bytes in UTF-8, so this shows that each one became a single
    // byte.
    EXPECT_EQ(kernel::WinToIBM(kAllLetters).size(), 38u);
}

TEST(CodePage, DeviationsFromTheStandardCodePages)
{
    struct Row
    {
        const char* name;
        std::string actual;
        std::string expected;
    };
    // Ö and Ô are both written as E2, and E2 reads as Ö, so a capital Ô does not survive a round
    // trip through 852. Likewise Ĺ turns into a plain L in Kamenický and stays one when read back.
    const Row rows[] = {
        {"852_O_umlaut_is_E2", kernel::WinTo852("Ö"), "\xE2"},
        {"852_E2_reads_as_O_umlaut", kernel::cp852ToWin("\xE2"), "Ö"},
        {"852_standard_99_reads_as_O_umlaut", kernel::cp852ToWin("\x99"), "Ö"},
        {"852_O_circumflex_shares_E2", kernel::WinTo852("Ô"), "\xE2"},
        {"kam_L_acute_is_plain_L", kernel::WinToKAM("Ĺ"), "L"},
        {"kam_O_umlaut_is_A7", kernel::WinToKAM("Ö"), "\xA7"},
        {"kam_L_stays_L", kernel::ConvertCodePage("L", CodePage::Kamenicky, CodePage::Utf8), "L"},
        {"kam_A7_reads_as_O_umlaut", kernel::ConvertCodePage("\xA7", CodePage::Kamenicky, CodePage::Utf8), "Ö"},
        // ISO 8859-2 follows the standard: Ľ and ľ keep their own codes and survive a round trip.
        {"iso_L_caron_standard", kernel::WinTo_8859_2("Ľľž"), "\xA5\xB5\xBE"},
        {"iso_round_trip_keeps_l_caron", kernel::_8859_2ToWin(kernel::WinTo_8859_2("ľ")), "ľ"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.actual, row.expected);
    }
}

TEST(CodePage, RoundTripsThroughTheCodePages)
{
    // These texts hold a small ô but no capital Ô, which would come back from 852 as Ö.
    for (const char* text : {"Žluťoučký kůň úpěl ďábelské ódy", "Ľúbostná báseň o ôsmich ďatľoch", kAllLetters,
                             "Lesní úsek 12/3a: smrk 45 %, buk 30 % - výměra 1,25 ha"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(kernel::cp852ToWin(kernel::WinTo852(text)), text);
        EXPECT_EQ(kernel::_8859_2ToWin(kernel::WinTo_8859_2(text)), text);
        EXPECT_EQ(kernel::ConvertCodePage(kernel::ConvertCodePage(text, CodePage::Utf8, CodePage::Windows1250),
                                          CodePage::Windows1250, CodePage::Utf8),
                  text);
    }
    // kAllLetters would fail here, since its Ĺ comes back as L; this text has only letters with a
    // Kamenický code of their own.
    EXPECT_EQ(kernel::ConvertCodePage(kernel::WinToKAM("Žluťoučký kůň"), CodePage::Kamenicky, CodePage::Utf8),
              "Žluťoučký kůň");
}

TEST(CodePage, OtherCharactersPassWhereTheTargetHasThem)
{
    // Box drawing and signs exist in 852; the euro sign and the dash do not.
    const std::string text = "─│┼ § ° ÷ € —";
    // The reference leaves out the euro sign and the dash, since 852 has no code for them. The
    // expected text adds them as "? ?", with the blank between them kept.
    const std::optional<std::string> known = Iconv("UTF-8", "CP852", "─│┼ § ° ÷ ");
    ASSERT_TRUE(known);
    EXPECT_EQ(kernel::WinTo852(text), *known + "? ?");
    EXPECT_EQ(kernel::cp852ToWin(*known), "─│┼ § ° ÷ ");
    EXPECT_EQ(kernel::WinTo_8859_2("Łódź €"), *Iconv("UTF-8", "ISO-8859-2", "Łódź ") + "?");
    // ½ is AB in code page 437, but the pinned table above gives AB to Ŕ, so the sign has no code
    // left and becomes "?".
    EXPECT_EQ(kernel::WinToKAM("¼ ∞ ½ ą"), "\xAC \xEC ? ?"); // 437's signs where Kamenický kept them
}

TEST(CodePage, WinToIbmDropsDiacritics)
{
    EXPECT_EQ(kernel::WinToIBM("Příliš žluťoučký kůň"), "Prilis zlutoucky kun");
    // Ł, Ä and Ô are not in kAllLetters, yet they are reduced to their base letters too.
    EXPECT_EQ(kernel::WinToIBM("Łódź, Ärger, Ôsmy"), "Lodz, Arger, Osmy");
    // The euro sign and ß have no single base letter to fall back on.
    EXPECT_EQ(kernel::WinToIBM("5 € a ß"), "5 ? a ?");
}

TEST(CodePage, ByteToByteConversions)
{
    // The same words as Windows-1250 bytes; converting them directly must give what the functions
    // that start from UTF-8 give.
    const std::string win = *Iconv("UTF-8", "CP1250", "Příliš žluťoučký kůň");
    EXPECT_EQ(kernel::ConvertCodePage(win, CodePage::Windows1250, CodePage::Cp852),
              kernel::WinTo852("Příliš žluťoučký kůň"));
    EXPECT_EQ(kernel::ConvertCodePage(win, CodePage::Windows1250, CodePage::Kamenicky),
              kernel::WinToKAM("Příliš žluťoučký kůň"));
    EXPECT_EQ(kernel::ConvertCodePage(win, CodePage::Windows1250, CodePage::Ascii), "Prilis zlutoucky kun");
    const std::string cp852 = kernel::WinTo852("Ďábel");
    EXPECT_EQ(kernel::ConvertCodePage(cp852, CodePage::Cp852, CodePage::Iso8859_2), kernel::WinTo_8859_2("Ďábel"));
    // The same page on both sides must leave the bytes unchanged.
    EXPECT_EQ(kernel::ConvertCodePage(win, CodePage::Windows1250, CodePage::Windows1250), win);
}

TEST(CodePage, DetectionOfRawBytes)
{
    const std::string win = *Iconv("UTF-8", "CP1250", "Žluťoučký kůň");
    const std::string cp852 = kernel::WinTo852("Žluťoučký kůň");
    const std::string kam = kernel::WinToKAM("Žluťoučký kůň");
    // Ř is D8 in Windows-1250, and D8 is ě in 852. The "x" beside it is plain ASCII, so nothing
    // decides between the two pages.
    const std::string winR = *Iconv("UTF-8", "CP1250", "Řx");
    struct Row
    {
        const char* name;
        std::string bytes;
        bool ibm;
        bool isWin;
        bool is852;
        bool isKam;
        // In these rows 2 stands for text that passes all four tests, 1 for Kamenický, and 3 for
        // text that fits both Windows-1250 and 852 or no page at all.
        int codePage;
    };
    // The last row starts with the same ambiguous D8, but 8A after it is Š in Windows-1250 and is
    // not accepted as 852, so the answer changes from 3 to 1250. One deciding byte is enough.
    const Row rows[] = {
        {"empty", "", true, true, true, true, 2},
        {"ascii", "Hello, world", true, true, true, true, 2},
        {"byte_128_counts_as_plain", "a\x80z", true, true, true, true, 2},
        {"windows", win, false, true, false, false, 1250},
        {"cp852", cp852, false, false, true, false, 852},
        {"kamenicky", kam, false, false, false, true, 1},
        {"win_R_caron_is_also_852_e_caron", winR, false, true, true, false, 3},
        {"byte_in_no_list", "\xFF", false, false, false, false, 3},
        {"undecided_then_deciding", "\xD8\x8A", false, true, false, false, 1250},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kernel::cp_IsIBM(row.bytes), row.ibm);
        EXPECT_EQ(kernel::cp_IsWin(row.bytes), row.isWin);
        EXPECT_EQ(kernel::cp_Is852(row.bytes), row.is852);
        EXPECT_EQ(kernel::cp_IsKam(row.bytes), row.isKam);
        EXPECT_EQ(kernel::cp_GetCodePage(row.bytes), row.codePage);
    }
}
