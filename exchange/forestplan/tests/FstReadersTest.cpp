// The readers of the exchange standard's text files on files the tests write in code page 852.
#include "exchange/forestplan/FstCodeListReader.h"
#include "exchange/forestplan/FstDataReader.h"
#include "platform/Exception.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/FstFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace fst_tests {
namespace {

using testsupport::FstDataBytes;
using testsupport::WriteBytes;

/// The values of the reader's current row.
std::vector<std::string> Values(const forest::StandardFileReader& reader)
{
    // The values keep the column order of the file, and the names are left out so that tests can
    // compare a row with a plain list.
    std::vector<std::string> values;
    for (const auto& [name, value] : reader.Radek())
        values.push_back(value);
    return values;
}

/// Every row of the usual read loop: rows read while the reader is not at its end.
std::vector<std::vector<std::string>> ReadAll(forest::StandardFileReader& reader)
{
    std::vector<std::vector<std::string>> rows;
    // A row is kept only if the read succeeded and did not bring the reader to its end. The end
    // shows on the read after the last row, so that extra read must add nothing.
    while (!reader.Konec())
        if (reader.NactiRadek() && !reader.Konec())
            rows.push_back(Values(reader));
    return rows;
}

class FstReader : public ::testing::Test
{
protected:
    // The file is replaced on each call, and the returned path goes straight into a reader's
    // constructor. The default name also appears in the messages that some tests check.
    std::string Write(const std::string& bytes, const std::string& name = "PP.FST")
    {
        WriteBytes(folder / name, bytes);
        return folder / name;
    }

    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
};

} // namespace

// The suites bear the readers' names.
using TPrenasecZeStandarduData = FstReader;
using TPrenasecZeStandarduCiselnik = FstReader;

// Inside this namespace the reader's name is an alias of the fixture, which hides the class. The
// tests therefore write :: before it to reach the reader itself.
TEST_F(TPrenasecZeStandarduData, ReadsTheDeclaredRowsAndEndsOnTheReadAfterTheLast)
{
    const std::string path =
        Write(FstDataBytes({"odd", "DIL", "LHC_NAZ"}, {{"1", "A", "Lesní správa Žďár"}, {"2", "B", "Třeboň"}}));
    EXPECT_NE(testsupport::ReadWithIconv852(path).find("Lesní správa Žďár"), std::string::npos) << "code page 852";
    ::TPrenasecZeStandarduData reader(path);
    EXPECT_EQ(reader.PocetHodnotHlavicky(), 3);
    EXPECT_EQ(reader.PocetDatovychRadku(), 2);
    EXPECT_EQ(reader.OddelovacMeziNasobnymiHodnotami(), ",");
    // The column names are available before the first row is read, as the constructor takes in the
    // header.
    EXPECT_EQ(reader.Radek()[0].first, "ODD") << "column names are upper-cased";
    ASSERT_TRUE(reader.NactiRadek());
    EXPECT_EQ(Values(reader), (std::vector<std::string>{"1", "A", "Lesní správa Žďár"})) << "values are UTF-8";
    ASSERT_TRUE(reader.NactiRadek());
    // The second and last row has been read, yet the reader is not at its end: that takes one
    // more, failing read.
    EXPECT_FALSE(reader.Konec());
    // The argument is an index into the table of known columns, not a position in the file.
    // Position 1 here is DIL with the value "B", while known column 1 is LHC_NAZ.
    EXPECT_EQ(reader.HodnotaSloupce(1), "Třeboň");
    EXPECT_FALSE(reader.NactiRadek());
    EXPECT_TRUE(reader.Konec());
    EXPECT_EQ(reader.CisloOddeleni(), 32000);
}

TEST_F(TPrenasecZeStandarduData, KnownAndUnknownColumns)
{
    ::TPrenasecZeStandarduData reader(Write(FstDataBytes({"ODD", "VLASTNI"}, {{"12", "x"}})));
    ASSERT_TRUE(reader.NactiRadek());
    // ODD is known column 7 although it stands first in this file.
    EXPECT_EQ(reader.HodnotaSloupce(7), "12");
    EXPECT_EQ(reader.HodnotaSloupce(8), "") << "DIL is not in the file";
    // A column outside the known table has no index there, so it is reached through the row itself
    // by its place in the file.
    EXPECT_EQ(reader.Radek()[1], (std::pair<std::string, std::string>{"VLASTNI", "x"}));
    // Pins a late entry of the table: a name added or removed before it would shift the indexes
    // that callers use.
    EXPECT_EQ(::TPrenasecZeStandarduData::kZnameSloupce[118], std::string("DR_ZAS_TAB"));
}

TEST_F(TPrenasecZeStandarduData, RowsFromBytes)
{
    const std::string header = ";\r\n,\r\n3\r\nODD\r\nDIL\r\nPOR\r\n";
    // One character above the limit of 2,000, so the cut has to fall exactly before the last one.
    const std::string longValue(2001, 'a');
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<std::vector<std::string>> rows;
    };
    // The last column decides where a row ends: a line break before it is dropped, so
    // "1\r\nx;A\r\nB;1" is one row of 1x, AB and 1. At the end of the file "1;A;2" has begun its
    // last value and is kept, while "1;A" has not and is dropped.
    const std::vector<Case> cases = {
        {"line breaks inside an earlier value are dropped", header + "1\r\n1\r\nx;A\r\nB;1\r\n", {{"1x", "AB", "1"}}},
        {"a last row without its CR LF is kept", header + "2\r\n1;A;1\r\n1;A;2", {{"1", "A", "1"}, {"1", "A", "2"}}},
        {"a row cut before its last value is dropped", header + "2\r\n1;A;1\r\n1;A", {{"1", "A", "1"}}},
        {"a value over 2,000 characters is cut and its rest skipped",
         header + "1\r\n" + longValue + ";A;1\r\n",
         {{std::string(2000, 'a'), "A", "1"}}},
        {"values beyond the last column are dropped with their line",
         header + "2\r\n1;A;1;9\r\n2;B;2\r\n",
         {{"1", "A", "1"}, {"2", "B", "2"}}},
        {"fewer rows than declared end with the file", header + "5\r\n1;A;1\r\n", {{"1", "A", "1"}}},
    };
    for (const Case& test : cases)
    {
        ::TPrenasecZeStandarduData reader(Write(test.bytes));
        EXPECT_EQ(ReadAll(reader), test.rows) << test.what;
    }
}

TEST_F(TPrenasecZeStandarduData, FilesThatGiveNoRows)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"one byte", ";"},
        {"an empty first line", "\r\n,\r\n1\r\nODD\r\n1\r\n1\r\n"},
        {"an empty second line", ";\r\n\r\n1\r\nODD\r\n1\r\n1\r\n"},
    };
    for (const auto& [what, bytes] : cases)
    {
        ::TPrenasecZeStandarduData reader(Write(bytes));
        // The constructor finds the fault in the header, so the reader is at its end before any
        // read.
        EXPECT_TRUE(reader.Konec()) << what;
        EXPECT_FALSE(reader.NactiRadek()) << what;
    }
    // Counted over all three files, since the notifier is not cleared between them.
    EXPECT_EQ(notifier->Texts().size(), 3U) << "each file without its separators is named in a message";
    EXPECT_NE(notifier->Texts().back().find("PP.FST"), std::string::npos);

    // Counts that are no number were once read as their digits: "1x" one column, "x" none, and the names and values
    // that followed were taken for each other.
    const std::vector<std::pair<std::string, std::string>> counts = {
        {";\r\n,\r\n1x\r\nODD\r\n1\r\n1\r\n", "nemá na třetím řádku počet sloupců, ale \"1x\""},
        {";\r\n,\r\n-1\r\nODD\r\n1\r\n1\r\n", "nemá na třetím řádku počet sloupců, ale \"-1\""},
        {";\r\n,\r\n1\r\nODD\r\njeden\r\n1\r\n", "nemá za názvy sloupců počet datových řádků, ale \"jeden\""},
    };
    for (const auto& [bytes, said] : counts)
    {
        SCOPED_TRACE(said);
        // Cleared in each pass, so the size of 1 below means one message for this file alone.
        notifier->Clear();
        ::TPrenasecZeStandarduData reader(Write(bytes));
        EXPECT_TRUE(reader.Konec());
        EXPECT_FALSE(reader.NactiRadek());
        // A row count of -1 marks a header that was not accepted, which keeps it apart from a file
        // that declares 0 rows.
        EXPECT_EQ(reader.PocetDatovychRadku(), -1);
        ASSERT_EQ(notifier->Texts().size(), 1U);
        EXPECT_NE(notifier->Texts()[0].find(said), std::string::npos) << notifier->Texts()[0];
        EXPECT_NE(notifier->Texts()[0].find("PP.FST"), std::string::npos) << notifier->Texts()[0];
    }

    ::TPrenasecZeStandarduData missing(folder / "CHYBI.FST");
    // A missing file gives the same -1 and an ended reader. The constructor does not throw.
    EXPECT_EQ(missing.PocetDatovychRadku(), -1);
    EXPECT_EQ(missing.PocetHodnotHlavicky(), 0);
    EXPECT_TRUE(missing.Konec());
}

TEST_F(TPrenasecZeStandarduData, CompartmentNumbers)
{
    ::TPrenasecZeStandarduData reader(Write(FstDataBytes({"ODD"}, {{"12"}, {"x"}})));
    reader.NactiRadek();
    EXPECT_EQ(reader.CisloOddeleni(), 12);
    reader.NactiRadek();
    // A compartment that is not a number gives 0, which differs from the 32000 given after the
    // last row.
    EXPECT_EQ(reader.CisloOddeleni(), 0);
    reader.NactiRadek();
    EXPECT_EQ(reader.CisloOddeleni(), 32000);
}

TEST_F(TPrenasecZeStandarduData, ReadingOnlyUpToOddKeepsTheRestOfThePreviousRow)
{
    ::TPrenasecZeStandarduData reader(
        Write(FstDataBytes({"LHC_KOD", "ODD", "DIL"}, {{"5", "6", "B"}, {"1", "7", "A"}, {"1", "8", "C"}})));
    // The first row is read in full so that DIL holds "B" before the short reading is turned on.
    reader.NactiRadek();
    reader.NastavCistJenPoODD(true);
    reader.NactiRadek();
    // The columns up to ODD are new, while DIL still holds "B" from the first row, although the
    // file has "A" in this one. In this mode the columns after ODD must not be relied on.
    EXPECT_EQ(Values(reader), (std::vector<std::string>{"1", "7", "B"}));
    reader.NastavCistJenPoODD(false);
    reader.NactiRadek();
    EXPECT_EQ(Values(reader), (std::vector<std::string>{"1", "8", "C"})) << "the next row starts where it should";
}

TEST_F(TPrenasecZeStandarduData, RepositioningAcrossBlockBoundaries)
{
    // Rows long enough that block boundaries fall inside rows and, for some row, between its CR and LF.
    std::vector<testsupport::FstRow> rows;
    // A hundred rows share a compartment, and the text grows from 0 to 36 characters and starts
    // again, so the row length keeps changing and the length expected of a row follows from its
    // index.
    for (int i = 0; i < 4000; ++i)
        rows.push_back({std::to_string(i / 100 + 1), std::string(static_cast<std::size_t>(i % 37), 'x'), "A"});
    ::TPrenasecZeStandarduData reader(Write(FstDataBytes({"ODD", "PSK_TEXT", "DIL"}, rows)));
    std::vector<std::int64_t> starts;
    int count = 0;
    while (reader.NactiRadek() && !reader.Konec())
    {
        ASSERT_EQ(reader.Radek()[1].second.size(), static_cast<std::size_t>(count % 37)) << "row " << count;
        ASSERT_EQ(reader.Radek()[2].second, "A") << "row " << count;
        // Noted at the first row of each compartment, so starts[25] belongs to row 2500, where
        // 2500 / 100 + 1 gives compartment 26.
        if (count % 100 == 0)
            starts.push_back(reader.SeekRadku());
        ++count;
    }
    EXPECT_EQ(count, 4000);
    // The order matters: move first, then set the row number, then load the block at the new
    // place. Without the new block the next read would still work on the old one.
    reader.Posun(starts[25]);
    reader.NastavCisloNactenehoRadku(0);
    reader.NactiBlok();
    ASSERT_TRUE(reader.NactiRadek());
    // The number counts on from the value set above and not from the place in the file, so this is
    // 1 and not 2501.
    EXPECT_EQ(reader.CisloNactenehoRadku(), 1);
    EXPECT_EQ(reader.CisloOddeleni(), 26);
    // Moving to the end also needs a new block, after which the read finds nothing and ends the
    // reader.
    reader.PosunNaKonec();
    reader.NactiBlok();
    EXPECT_FALSE(reader.NactiRadek());
    EXPECT_TRUE(reader.Konec());
}

TEST_F(TPrenasecZeStandarduCiselnik, ReadsRowsAndReportsARowWithAValueTooMany)
{
    const std::string path =
        Write(testsupport::FstCodeListBytes("Katastry", {"KU_KOD", "nazev"},
                                            {{"600001", "Žďár"}, {"600002", "Brno;x"}, {"3", "Ú"}}),
              "Cis_055.FST");
    EXPECT_NE(testsupport::ReadWithIconv852(path).find("Žďár"), std::string::npos);
    ::TPrenasecZeStandarduCiselnik reader(path);
    EXPECT_EQ(reader.JmenoCiselniku(), "Katastry");
    EXPECT_EQ(reader.Radek()[1].first, "NAZEV");
    EXPECT_EQ(ReadAll(reader),
              (std::vector<std::vector<std::string>>{{"600001", "Žďár"}, {"600002", "Brno"}, {"3", "Ú"}}));
    // "Brno;x" has three values for two columns. The row is kept with its first two, the third is
    // dropped, and the message quotes the last value kept.
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Chybná délka řádku \"Brno\""});
}

TEST_F(TPrenasecZeStandarduCiselnik, BadHeaders)
{
    // A column count that is no number throws here, whereas the data file reader reports it in a
    // message and ends.
    EXPECT_THROW(::TPrenasecZeStandarduCiselnik(Write("Seznam\r\ndva\r\n", "C.FST")), platform::Exception);
    ::TPrenasecZeStandarduCiselnik noSeparator(Write("Seznam\r\n1\r\nKOD\r\n\r\n1\r\n1\r\n", "C.FST"));
    // An empty separator line does not throw: the reader is simply at its end, although a row
    // follows.
    EXPECT_TRUE(noSeparator.Konec());
    ::TPrenasecZeStandarduCiselnik missing(folder / "CHYBI.FST");
    // A missing code list also gives -1 rows and an ended reader, without an exception.
    EXPECT_EQ(missing.PocetRadku(), -1);
    EXPECT_TRUE(missing.Konec());
}

} // namespace fst_tests
