/*
 * Checks a scanner that reads numbers, strings and booleans from one line of text. Each read
 * starts where the previous one stopped, so the order of calls within a test is part of what is
 * tested. Positions start at 1 and count characters, not bytes. A failed read sets an error flag
 * that stays until NovyString loads a new line.
 */
#include "kernel/TCtiRadekClass.h"
#include "kernel/ValueText.h"

#include <gtest/gtest.h>

#include <string>

TEST(TCtiRadekClass, DejLongIntReadsSignedRunsAndFailsAtTheEnd)
{
    TCtiRadekClass scanner("  -12abc");
    EXPECT_EQ(scanner.DejLongInt(), -12);
    EXPECT_EQ(scanner.AktualniZnak(), U'a');
    EXPECT_EQ(scanner.Pozice(), 6);
    EXPECT_FALSE(scanner.DosloKChybe());
    // The search for a number passes over characters that cannot begin one. There is no digit
    // after the "a", so it runs to the end of the line and fails.
    EXPECT_EQ(scanner.DejLongInt(), 0);
    EXPECT_TRUE(scanner.DosloKChybe());
    EXPECT_EQ(scanner.DejLongInt(), 0) << "a set flag answers 0 at once";

    scanner.NovyString("5-3");
    EXPECT_FALSE(scanner.DosloKChybe());
    // A minus sign after a digit ends the number instead of joining it, and the next read takes it
    // as a sign: "5-3" gives 5 and then -3.
    EXPECT_EQ(scanner.DejInteger(), 5);
    EXPECT_EQ(scanner.AktualniZnak(), U'-');
    EXPECT_EQ(scanner.DejLongInt(), -3);
}

TEST(TCtiRadekClass, NumberRunsThatAreNoNumbers)
{
    struct Row
    {
        const char* line;
        bool integerError;
        std::int32_t integer;
        bool realError;
        double real;
    };
    // The two reads take runs of different extent: from "1.5.2" the integer read stops at the
    // first dot with 1, while the real read takes in both dots and fails. 2147483648 is one above
    // the 32-bit maximum, so it fails as an integer and still reads as a real.
    const Row rows[] = {
        {"+7", false, 7, false, 7.0},
        {"x -0.25;", false, 0, false, -0.25},
        {"1.5.2", false, 1, true, 0.0},
        {"--5", true, 0, true, 0.0},
        {"2147483648", true, 0, false, 2147483648.0},
        {"-2147483648", false, -2147483647 - 1, false, -2147483648.0},
        {"abc", true, 0, true, 0.0},
        {"", true, 0, true, 0.0},
        {".", true, 0, true, 0.0},
        {"1.", false, 1, false, 1.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        TCtiRadekClass integer(row.line);
        EXPECT_EQ(integer.DejLongInt(), row.integer);
        EXPECT_EQ(integer.DosloKChybe(), row.integerError);
        // A second scanner is needed because the first has already moved on and may have its error
        // flag set.
        TCtiRadekClass real(row.line);
        EXPECT_EQ(real.DejExtended(), row.real);
        EXPECT_EQ(real.DosloKChybe(), row.realError);
    }
}

TEST(TCtiRadekClass, DejRealHoldsTheSixByteRealsPrecision)
{
    TCtiRadekClass extended("3.14159265358979 3.14159265358979");
    const double full = extended.DejExtended();
    const double real = extended.DejReal();
    EXPECT_EQ(full, 3.14159265358979);
    EXPECT_NE(real, full);
    // The six-byte real has a 40-bit significand, so between 2 and 4 its neighbours lie about
    // 3.6e-12 apart. The rounding loss thus stays below 1e-11 but still shows in a double.
    EXPECT_NEAR(real, full, 1e-11);
    EXPECT_EQ(real, kernel::RoundToReal48(full));
    EXPECT_EQ(kernel::RoundToReal48(0.5), 0.5);
}

TEST(TCtiRadekClass, DejParametrStrQuotedAndPlain)
{
    TCtiRadekClass scanner("'it''s' x");
    bool quoted = false;
    EXPECT_EQ(scanner.DejParametrStr(quoted), "it's");
    EXPECT_TRUE(quoted);
    // The quoted part "'it''s'" is 7 characters long, and the scanner stops right behind its
    // closing apostrophe.
    EXPECT_EQ(scanner.Pozice(), 8);
    EXPECT_EQ(scanner.AktualniZnak(), U' ');

    scanner.NovyString("abc def");
    EXPECT_EQ(scanner.DejParametrStr(quoted), "abc");
    EXPECT_FALSE(quoted);
    EXPECT_EQ(scanner.AktualniZnak(), U' ');

    scanner.NovyString(" lead");
    EXPECT_EQ(scanner.DejParametrStr(quoted), "") << "leading blanks are not skipped";
}

TEST(TCtiRadekClass, QuotedStrings)
{
    TCtiRadekClass scanner("x = 'a''b' y");
    EXPECT_EQ(scanner.DejStringMeziApostrofy(), "a'b");
    EXPECT_EQ(scanner.AktualniZnak(), U' ');

    // This read expects the opening apostrophe to be behind it already. Without a closing one it
    // takes the rest of the line and sets no error.
    scanner.NovyString("unclosed''q rest");
    EXPECT_EQ(scanner.DejStringPoApostrof(), "unclosed'q rest");
    EXPECT_TRUE(scanner.KonecRadku());
}

TEST(TCtiRadekClass, DejDekodovanyReal)
{
    struct Row
    {
        const char* line;
        double value;
        bool error;
    };
    const Row rows[] = {
        {"???@", 0.1, false},
        {"~~~~", 1677721.5, false},
        {"????", 0.0, false},
        {"?"
         "?>@",
         0.0, true},        // ">" is 62, below the range
        {"???", 0.0, true}, // fewer than four characters left
        {"??\x7F?", 0.0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        TCtiRadekClass scanner(row.line);
        EXPECT_DOUBLE_EQ(scanner.DejDekodovanyReal(), row.value);
        EXPECT_EQ(scanner.DosloKChybe(), row.error);
        if (!row.error)
        {
            EXPECT_EQ(scanner.Pozice(), 5);
        }
    }
}

TEST(TCtiRadekClass, DejBoolean)
{
    struct Row
    {
        const char* line;
        bool value;
        bool error;
    };
    // Characters that mean neither value are passed over, so "xyzF" finds its "F". Full words are
    // not required: "nic" counts as false without an error. If the line ends before a value is
    // found, the answer is false with the flag set.
    const Row rows[] = {
        {"  ano", true, false}, {"xyzF", false, false}, {"nic", false, false}, {"1", true, false},
        {"true", true, false},  {"0", false, false},    {"xyz", false, true},  {"", false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        TCtiRadekClass scanner(row.line);
        EXPECT_EQ(scanner.DejBoolean(), row.value);
        EXPECT_EQ(scanner.DosloKChybe(), row.error);
    }
}

TEST(TCtiRadekClass, StepsStopAt254AndSetTheFlag)
{
    const std::string longLine(300, 'a');
    TCtiRadekClass scanner(longLine);
    // The position cannot pass 254, so a search in a longer line ends there with the flag set
    // instead of going on to the 300th character.
    EXPECT_EQ(scanner.DejStringPoZnak(U'='), std::string(254, 'a'));
    EXPECT_TRUE(scanner.DosloKChybe());
    EXPECT_EQ(scanner.Pozice(), 254);

    scanner.NovyString(longLine);
    scanner.JdiNa(254);
    EXPECT_EQ(scanner.DejChar(), U'a') << "the 254th character is still given";
    EXPECT_TRUE(scanner.DosloKChybe());
    EXPECT_EQ(scanner.DejChar(), U'\0');

    scanner.NovyString("ab");
    scanner.StepVp();
    scanner.StepVp();
    EXPECT_TRUE(scanner.KonecRadku());
    EXPECT_FALSE(scanner.DosloKChybe()) << "past the end is no error until something is read";
    EXPECT_EQ(scanner.AktualniZnak(), U'\0');
    EXPECT_EQ(scanner.DejChar(), U'\0');
    EXPECT_TRUE(scanner.DosloKChybe());
    scanner.ZnovuOdZacatkuRadku();
    EXPECT_EQ(scanner.Pozice(), 1);
    EXPECT_TRUE(scanner.DosloKChybe()) << "going back keeps the flag";

    scanner.NovyString("ab");
    // One step back from the first character, to position 0, is allowed; the error comes with the
    // second step.
    scanner.StepVl();
    EXPECT_EQ(scanner.Pozice(), 0);
    EXPECT_FALSE(scanner.DosloKChybe());
    scanner.StepVl();
    EXPECT_TRUE(scanner.DosloKChybe());
}

TEST(TCtiRadekClass, MovesAndPartialReads)
{
    TCtiRadekClass scanner("  ;;key: value");
    scanner.PreskocMezery();
    EXPECT_EQ(scanner.AktualniZnak(), U';');
    scanner.PreskocMnozinu(kernel::ScanCharSet(";"));
    EXPECT_EQ(scanner.DejStringPoMnozinu(kernel::ScanCharSet(":=")), "key");
    scanner.JdiZaZnak(U':');
    scanner.PreskocMezery();
    EXPECT_EQ(scanner.DejString(3), "val");
    EXPECT_EQ(scanner.DejString(10), "ue");
    // DejString moves on by the count asked for, not by what it returned: the read of 10 starts at
    // 13, finds only "ue" and ends at 23.
    EXPECT_EQ(scanner.Pozice(), 23);
    EXPECT_FALSE(scanner.DosloKChybe());

    scanner.NovyString("abc");
    // A search for a character that is not there stops at the end of the line and sets no error,
    // so callers have to ask KonecRadku.
    scanner.JdiNaMnozinu(kernel::ScanCharSet("xyz"));
    EXPECT_TRUE(scanner.KonecRadku());
    scanner.ZnovuOdZacatkuRadku();
    scanner.JdiZaZnak(U'q');
    EXPECT_TRUE(scanner.KonecRadku());
    EXPECT_FALSE(scanner.DosloKChybe());
}

TEST(TCtiRadekClass, PositionsCountCharactersNotBytes)
{
    TCtiRadekClass scanner("Žluť=kůň");
    EXPECT_EQ(scanner.DejStringPoZnak(U'='), "Žluť");
    EXPECT_EQ(scanner.Pozice(), 5);
    scanner.StepVp();
    EXPECT_EQ(scanner.DejChar(), U'k');
    EXPECT_EQ(scanner.DejString(1), "ů");
    EXPECT_EQ(scanner.AktualniZnak(), U'ň');
}
