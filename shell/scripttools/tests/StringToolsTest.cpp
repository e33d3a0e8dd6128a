/*
 * Tests the text tools one by one: a tool is created, its properties are set by setter or by
 * number, DoIt() runs and the result text is compared. Most cases sit in tables of rows with an
 * expected text beside each input. For code pages and digests the expected values come from iconv,
 * md5sum and sha1sum through RunTool(), so those programs must be installed. Several tests preset
 * a result or run a tool twice to show what is kept and what is overwritten.
 */
#include "OutsideTools.h"
#include "ScriptToolScene.h"

#include "kernel/ElementHandle.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "shell/scripttools/StringTools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scripttools_test::MakeElement;
using scripttools_test::RunTool;
using scripttools_test::ScriptToolScene;

namespace {

TEST(TCat, AppendsWhatWasWrittenToTheInputsValueOnEveryRun)
{
    ScriptToolScene scene;
    auto element = MakeElement<TStringElement>();
    element->SetValue("a");
    auto tool = MakeElement<TCat>();
    tool->SetInput(element.get());
    // Writing this property adds to the text collected so far instead of replacing it.
    tool->SetPropertyNumber(3, "x");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "ax");
    EXPECT_EQ(element->GetValue(), "ax");
    // The first run wrote "ax" back into the element, so this one starts from there. The collected
    // "x" is not used up by a run and is appended again, giving "axx".
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "axx");
    EXPECT_EQ(element->GetValue(), "axx");

    // Added to the "x" still held, which makes "xů". With the input gone, the earlier "axx" plays
    // no part in the new result.
    tool->SetNextString("ů");
    tool->SetInput(nullptr);
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "xů") << "without a string input only the collected text";
}

TEST(TUpperCase, UsesTheCzechCaseTableAndKeepsTheResultForAnEmptyText)
{
    ScriptToolScene scene;
    auto tool = MakeElement<TUpperCase>();
    tool->SetPropertyNumber(1, "příliš žluťoučký kůň, ľúbostný ôsmy");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ, ĽÚBOSTNÝ ÔSMY");
    // An empty text doesn't clear the result: a script that runs the tool again reads the
    // upper-case text of the run before.
    tool->SetText("");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ, ĽÚBOSTNÝ ÔSMY");
}

TEST(TStringCopy, CountsCharactersNotBytes)
{
    ScriptToolScene scene;
    struct Row
    {
        const char* name;
        const char* text;
        std::int32_t start;
        std::int32_t count;
        const char* expected;
    };
    // Positions count from 1 in a text of 9 characters, several of them two bytes long. Start 4
    // with count 2 gives "ťo", and start 8 with count 100 stops at the end. A start below 1 gives
    // an empty text and is not moved up to 1. The byte FF is never valid in UTF-8 and counts as
    // one character; its literal is split because the b after it would be read as another hex
    // digit.
    const Row rows[] = {
        {"from_the_start", "Žluťoučký", 1, 3, "Žlu"},
        {"inside", "Žluťoučký", 4, 2, "ťo"},
        {"count_past_the_end", "Žluťoučký", 8, 100, "ký"},
        {"start_past_the_end", "Žluťoučký", 10, 1, ""},
        {"start_zero", "Žluťoučký", 0, 5, ""},
        {"start_negative", "Žluťoučký", -3, 5, ""},
        {"count_zero", "Žluťoučký", 2, 0, ""},
        {"count_negative", "Žluťoučký", 2, -1, ""},
        {"broken_byte_is_one_character",
         "a\xFF"
         "b",
         2, 1, "\xFF"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto tool = MakeElement<TStringCopy>();
        // An old result makes the rows that expect an empty text meaningful: the tool must
        // overwrite it even when nothing is copied.
        tool->SetResult("stará");
        tool->SetPropertyNumber(0, row.text);
        // Properties set by number are given as text, so the numbers are converted here and parsed
        // by the tool.
        tool->SetPropertyNumber(1, std::to_string(row.start));
        tool->SetPropertyNumber(2, std::to_string(row.count));
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), row.expected);
    }
}

TEST(TStringToDelimiter, SplitsAtTheFirstCharacterOfTheDelimiter)
{
    ScriptToolScene scene;
    struct Row
    {
        const char* name;
        const char* text;
        const char* delimiter;
        std::int32_t part;
        const char* expected;
    };
    // Part 0 is the text before the first separator and part 1 all that follows it, both without
    // outer blanks; other parts are empty. An empty delimiter stands for `=`. Of ";," just the
    // semicolon splits, so "a;b,c" leaves "b,c", and č counts as one character although it has two
    // bytes.
    const Row rows[] = {
        {"key", "klíč = hodnota", "", 0, "klíč"},
        {"value", "klíč = hodnota", "", 1, "hodnota"},
        {"other_part", "klíč = hodnota", "", 2, ""},
        {"negative_part", "klíč = hodnota", "", -1, ""},
        {"no_separator_whole_text", "  celé  ", "", 0, "celé"},
        {"no_separator_no_rest", "  celé  ", "", 1, ""},
        {"separator_at_the_end", "a=", "", 1, ""},
        {"first_character_only", "a;b,c", ";,", 1, "b,c"},
        {"letter_beyond_ascii", "vlevo č vpravo", "čx", 0, "vlevo"},
        {"letter_beyond_ascii_rest", "vlevo č vpravo č", "č", 1, "vpravo č"},
        {"rest_keeps_further_separators", "a = b = c", "", 1, "b = c"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new tool for each row keeps the delimiter of one row from reaching the next.
        auto tool = MakeElement<TStringToDelimiter>();
        tool->SetPropertyNumber(0, row.text);
        tool->SetPropertyNumber(1, row.delimiter);
        tool->SetPropertyNumber(2, std::to_string(row.part));
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), row.expected);
    }
}

TEST(TStringToInteger, TakesTheFirstRunOfDigitsOfTheInputOrTheText)
{
    ScriptToolScene scene;
    auto tool = MakeElement<TStringToInteger>();
    // The first run of digits counts, so "ab007cd12" gives 7, and a minus sign before it is
    // ignored. 2147483647 is the largest 32-bit value and still passes; a longer number gives 0,
    // the same answer as a text without digits.
    const std::pair<const char*, const char*> rows[] = {
        {"ab007cd12", "7"}, {"bez čísla", "0"}, {"x99999999999", "0"}, {"-15", "15"}, {"2147483647", "2147483647"},
    };
    for (const auto& [text, expected] : rows)
    {
        tool->SetPropertyNumber(4, text);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), expected) << text;
    }
    // The text property still holds 2147483647 from the last row, so 42 can come from the element
    // alone.
    auto element = MakeElement<TStringElement>();
    element->SetValue("porost 42a");
    tool->SetInput(element.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "42") << "a string input wins over the text";
}

TEST(TStringReplace, ReplacesEveryOccurrenceWithoutRegardToCase)
{
    ScriptToolScene scene;
    struct Row
    {
        const char* text;
        const char* oldPattern;
        const char* newPattern;
        const char* expected;
    };
    // Matching goes from left to right and resumes after the inserted text. "aaa" with "aa" to "b"
    // therefore gives "ba", and "a" to "aa" doubles each letter without running on forever. An
    // empty pattern changes nothing. Bytes that are not UTF-8 are compared by value: FF is
    // replaced while FE stays.
    const Row rows[] = {
        {"Řeka ŘEKA řeka", "řEKA", "potok", "potok potok potok"},
        {"aA", "a", "aa", "aaaa"},
        {"aaa", "aa", "b", "ba"},
        {"bez shody", "x", "y", "bez shody"},
        {"beze změny", "", "y", "beze změny"},
        {"Šťáva", "ŤÁ", "", "Šva"},
        {"a\xFF"
         "b\xFE",
         "\xFF", "-", "a-b\xFE"},
    };
    for (const Row& row : rows)
    {
        auto tool = MakeElement<TStringReplace>();
        tool->SetPropertyNumber(0, row.text);
        tool->SetPropertyNumber(1, row.oldPattern);
        tool->SetPropertyNumber(2, row.newPattern);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), row.expected) << row.text;
    }
}

TEST(TStringTranslate, ReplacesItemByItemFromTheTableItWasGiven)
{
    ScriptToolScene scene;
    auto tool = MakeElement<TStringTranslate>();
    auto* table = kernel::NewElement<TStringListElement>();
    // The order of the items matters: "Chata Chalupa" first becomes "xata xalupa", and the second
    // item then turns each x into y, although it is written as a capital X. In the reverse order
    // the x would remain.
    table->AddNameString("ch", "x");
    table->AddNameString("X", "y");
    // Set by number, the table is passed as its element handle in decimal text, which the tool
    // resolves back to the element.
    tool->SetPropertyNumber(1, std::to_string(kernel::HandleOf(table)));
    EXPECT_EQ(tool->GetTranslateTable(), table);
    EXPECT_EQ(tool->IndexOf(table), 0) << "the tool holds the table as a child";
    tool->SetPropertyNumber(0, "Chata Chalupa");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "yata yalupa") << "each item works on the result of the one before";
}

TEST(TStringTranslate, UsesAChildTableOrMakesAnEmptyOne)
{
    ScriptToolScene scene;
    auto withChild = MakeElement<TStringTranslate>();
    auto* child = kernel::NewElement<TStringListElement>();
    child->AddNameString("dub", "buk");
    // The table is just added as a child, with no call of SetTranslateTable; the tool has to find
    // it among its children by itself.
    withChild->AddElement(child);
    withChild->SetAString("Dub a DUB");
    withChild->DoIt();
    EXPECT_EQ(withChild->GetResult(), "buk a buk");

    auto without = MakeElement<TStringTranslate>();
    without->SetAString("beze změny");
    without->DoIt();
    EXPECT_EQ(without->GetResult(), "beze změny");
    ASSERT_NE(without->GetTranslateTable(), nullptr);
    EXPECT_EQ(without->GetTranslateTable()->Count(), 0);
    // The first run made an empty table and kept it as a child. Another run must find that one, or
    // the children would grow with each DoIt().
    without->DoIt();
    EXPECT_EQ(without->ElementsCount(), 1) << "the empty table is made once";
}

TEST(TStringTranslate, ReplacingTheTableFreesTheOldOneOnceOrLetsGoOfAShared)
{
    ScriptToolScene scene;
    auto tool = MakeElement<TStringTranslate>();
    auto* first = kernel::NewElement<TStringListElement>();
    // Taken while the table is alive: after it has been freed the pointer may no longer be used,
    // but its handle can still be looked up and must give null.
    const std::int32_t firstHandle = kernel::HandleOf(first);
    tool->SetTranslateTable(first);
    auto* second = kernel::NewElement<TStringListElement>();
    tool->SetTranslateTable(second);
    EXPECT_EQ(kernel::ElementOfHandle(firstHandle), nullptr) << "the old table is freed";
    EXPECT_EQ(tool->ElementsCount(), 1);
    // Letting go of the old table before taking the new one would free the very table being set,
    // so the same pointer has to be recognised first.
    tool->SetTranslateTable(second);
    EXPECT_EQ(tool->ElementsCount(), 1) << "the same table again changes nothing";

    auto keeper = MakeElement<TOwnerEntity>();
    auto* shared = kernel::NewElement<TStringListElement>();
    // With the keeper as a second owner, dropping the table from the tool must end just the tool's
    // hold on it. The checks below read the table through the keeper afterwards.
    keeper->AddElement(shared);
    tool->SetTranslateTable(shared);
    tool->SetTranslateTable(nullptr);
    EXPECT_EQ(keeper->Get(0), shared) << "a table another entity holds is only let go";
    EXPECT_FALSE(shared->IsMyOwner(tool.get()));
    EXPECT_EQ(tool->ElementsCount(), 0);
}

TEST(TConvertCodePage, ConvertsEveryPairOfItsTableLikeIconv)
{
    ScriptToolScene scene;
    const std::string text = "Příliš žluťoučký kůň úpěl ďábelské ódy; Ľúbostná ťava, ôsmy Ĺ, ŕ, ä.";
    // One text in three encodings, made by iconv, serves both as input and as expected output of
    // the rows below.
    const std::string win = RunTool("iconv -f UTF-8 -t CP1250", text);
    const std::string cp852 = RunTool("iconv -f UTF-8 -t CP852", text);
    const std::string iso = RunTool("iconv -f UTF-8 -t ISO-8859-2", text);
    // RunTool() gives an empty text when iconv can't run. Going on would compare empty texts with
    // each other and prove nothing.
    ASSERT_FALSE(win.empty() || cp852.empty() || iso.empty()) << "iconv is needed";
    // What the target "ibm" gives: plain letters without accents. It is written out by hand
    // because no iconv output stands for it here.
    const std::string ascii = "Prilis zlutoucky kun upel dabelske ody; Lubostna tava, osmy L, r, a.";
    struct Row
    {
        const char* from;
        const char* to;
        // References to the strings above, which outlive the table, so the encoded texts are not
        // copied for each row.
        const std::string& input;
        const std::string& expected;
    };
    const Row rows[] = {
        {"win", "ibm", win, ascii}, {"1250", "852", win, cp852},  {"win", "8859-2", win, iso},
        {"Win", "utf", win, text},  {"852", "IBM", cp852, ascii}, {"lat", "win", cp852, win},
        {"852", "885", cp852, iso}, {"852", "utf8", cp852, text}, {"utf", "ibm", text, ascii},
        {"utf", "win", text, win},  {"utf", "852", text, cp852},  {"UTF-8", "8859-2", text, iso},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.from) + " to " + row.to);
        auto tool = MakeElement<TConvertCodePage>();
        tool->SetPropertyNumber(0, row.input);
        tool->SetPropertyNumber(1, row.from);
        tool->SetPropertyNumber(2, row.to);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), row.expected);
    }
    // Converts straight between the encodings as a cross-check: the three expected texts must
    // agree with each other and not just with the UTF-8 source.
    EXPECT_EQ(RunTool("iconv -f CP1250 -t CP852", win), cp852);
    EXPECT_EQ(RunTool("iconv -f CP1250 -t ISO-8859-2", win), iso);
    EXPECT_EQ(RunTool("iconv -f CP852 -t UTF-8", cp852), text);
}

TEST(TConvertCodePage, KeepsTheSystemsOwnCodeForOUmlautIn852)
{
    ScriptToolScene scene;
    auto tool = MakeElement<TConvertCodePage>();
    tool->SetText("Öl");
    tool->SetCP1("utf");
    tool->SetCP2("852");
    tool->DoIt();
    // The sample text of the iconv comparison has no Ö, so this one difference from iconv is
    // pinned here and doesn't disturb that test.
    EXPECT_EQ(tool->GetResult(), "\xE2l") << "iconv gives 99; fonts and texts of this system use E2";
    // Reading is wider than writing: 99 from other programs and E2 from this system both become Ö,
    // so a text written by the tool comes back unchanged.
    tool->SetText("\x99\xE2");
    tool->SetCP1("852");
    tool->SetCP2("utf");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "ÖÖ") << "both codes read back as Ö";
}

TEST(TConvertCodePage, NamesGoByTheirFirstThreeLettersLowerCased)
{
    ScriptToolScene scene;
    auto tool = MakeElement<TConvertCodePage>();
    tool->SetText("č");
    tool->SetCP1("WIN");
    tool->SetCP2("Latin2");
    // The whole name is stored in lower case; shortening to three letters happens when the pair is
    // chosen, where "latin2" counts as "lat", a name for code page 852.
    EXPECT_EQ(tool->GetCP1(), "win");
    EXPECT_EQ(tool->GetCP2(), "latin2");
    // The input has to be in the source encoding, so the UTF-8 letter set above is replaced by the
    // single byte E8.
    tool->SetText("\xE8");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "\x9F") << "č of Windows-1250 becomes č of code page 852";
}

TEST(TConvertCodePage, OtherPairsAndNamesLeaveTheTextAsItWas)
{
    ScriptToolScene scene;
    // Bytes above 7F that a conversion by mistake would be likely to alter, followed by plain
    // characters.
    const std::string bytes = "\x8A\xE8\x9F\xA7 a";
    // Direction matters: "ibm" works as a target but not as a source. Names shorter than three
    // letters match nothing, and "iso-8859-2" is judged by "iso", so it is not taken for "8859-2".
    // Equal encodings on both sides also leave the bytes alone.
    const std::pair<const char*, const char*> pairs[] = {
        {"ibm", "win"},        {"ansi", "utf"}, {"8859-2", "win"}, {"885", "852"}, {"kam", "utf"},
        {"kamenicky", "win"},  {"win", "kam"},  {"utf", "kam"},    {"852", "kam"}, {"win", "1250"},
        {"utf-8", "utf8"},     {"wi", "852"},   {"win", "85"},     {"xyz", "win"}, {"win", "ebcdic"},
        {"win", "iso-8859-2"}, {"win", "win"},  {"", ""},
    };
    for (const auto& [from, to] : pairs)
    {
        auto tool = MakeElement<TConvertCodePage>();
        tool->SetText(bytes);
        tool->SetCP1(from);
        tool->SetCP2(to);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), bytes) << from << " to " << to;
    }
}

TEST(THashString, DigestsEqualMd5sumAndSha1sum)
{
    ScriptToolScene scene;
    // The empty text is included because it has digests of its own and must not be treated as
    // nothing to do.
    for (const std::string text : {"", "abc", "Příliš žluťoučký kůň úpěl ďábelské ódy"})
    {
        SCOPED_TRACE(text);
        // The tools print a file name after the digest; `cut` drops it and substr the line break.
        // The size checks below stop the test when a tool could not run.
        const std::string md5 = RunTool("md5sum | cut -c1-32", text).substr(0, 32);
        const std::string sha1 = RunTool("sha1sum | cut -c1-40", text).substr(0, 40);
        ASSERT_EQ(md5.size(), 32u);
        ASSERT_EQ(sha1.size(), 40u);
        auto tool = MakeElement<THashString>();
        tool->SetPropertyNumber(0, text);
        tool->SetPropertyNumber(1, "md5");
        // The type is stored in capitals, so "sha1" and "Sha1" mean the same.
        EXPECT_EQ(tool->GetHashType(), "MD5");
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), md5);
        // An empty type stands for SHA-1. The same tool computed MD5 just before, so this also
        // shows that clearing the type doesn't keep the old choice.
        for (const char* type : {"", "sha1", "Sha1"})
        {
            // Number 9 reaches the hash type just as number 1 does above.
            tool->SetPropertyNumber(9, type);
            tool->DoIt();
            EXPECT_EQ(tool->GetResult(), sha1) << type;
        }
    }
}

TEST(THashString, OtherDigestTypesGiveZero)
{
    ScriptToolScene scene;
    auto tool = MakeElement<THashString>();
    tool->SetAString("abc");
    // The name must match exactly apart from case: "sha-1" with a hyphen is refused like an
    // unsupported digest.
    for (const char* type : {"sha256", "md4", "sha-1"})
    {
        // The old result must give way to "0", so a script can't take a previous digest for the
        // answer.
        tool->SetResult("stará");
        tool->SetHashType(type);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), "0") << type;
    }
}

} // namespace
