/*
 * Checks the Dunel record codecs against a separate Python script, in both directions. In the
 * first test the script writes a block, which is decoded field by field and encoded again; in the
 * second the codecs write records and the script prints what it read. Agreement therefore does not
 * rest on an encoder and decoder that share the same mistake. Both tests work in a temporary
 * folder and are skipped when python3 cannot be run.
 */
#include "dunel/DunelFileNames.h"
#include "dunel/DunelInfoFile.h"
#include "dunel/DunelRecordFile.h"
#include "dunel/DunelTextFile.h"
#include "testsupport/dunel/DunelTestSupport.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using dunel::test::ReadBytes;
using dunel::test::RunCommand;

namespace {

const std::string kScript = std::string(QUORDA_SOURCE_DIR) + "/dunel/tests/dunel_block.py";

// Runs an empty Python program and looks at the exit status. A shell that finds no python3 gives a
// non-zero status, so the tests are skipped rather than failed.
bool HavePython()
{
    int status = -1;
    RunCommand("python3 -c pass 2>/dev/null", status);
    return status == 0;
}

/// Every record of the file decoded and encoded again gives the file's bytes.
template <class Record> std::vector<Record> DecodeAndCheckReencoding(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    const std::vector<Record> records = dunel::DecodeRecords<Record>(bytes);
    std::vector<std::uint8_t> again;
    for (const Record& record : records)
    {
        const auto encoded = dunel::RecordFormat<Record>::Encode(record);
        again.insert(again.end(), encoded.begin(), encoded.end());
    }
    // Whole files are compared, so bytes that decoding dropped at the end would show as a
    // difference too. The check does not stop the test, and the field checks after it still run on
    // the returned records.
    EXPECT_EQ(again, bytes) << path;
    return records;
}

} // namespace

TEST(DunelRecord, DecodesTheIndependentFixtureFieldByFieldAndWritesItBackByteForByte)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    testsupport::TempFolder folder;
    int status = -1;
    // The quotes keep a path with blanks in one argument, and 2>&1 brings Python's error messages
    // into the output that a failed check prints.
    const std::string output = RunCommand("python3 '" + kScript + "' write '" + folder.Path() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << output;

    const auto pairs = DecodeAndCheckReencoding<TSour>(folder / "TN.CRD");
    // Asserted rather than expected, because pairs[2] would read past the end of a shorter vector.
    // The same holds for the sizes checked before lines[1], areas[1], points[1] and texts[1].
    ASSERT_EQ(pairs.size(), 3u);
    // Halves, quarters and eighths are exact in binary, so the decoded coordinates can be compared
    // without a tolerance.
    EXPECT_EQ(pairs[2].Y, 600010.5);
    EXPECT_EQ(pairs[2].X, 1100020.25);

    const auto lines = DecodeAndCheckReencoding<TLin>(folder / "TN.LIN");
    ASSERT_EQ(lines.size(), 2u);
    const TLin& line = lines[1];
    EXPECT_EQ(line.Cislo, 1);
    EXPECT_EQ(line.Druh, 12);
    EXPECT_EQ(line.Presnost, 3);
    EXPECT_TRUE(line.Atrib.Contains(TLinAtribFlag::ZrusenaL));
    EXPECT_TRUE(line.Atrib.Contains(TLinAtribFlag::lnKrivka));
    EXPECT_FALSE(line.Atrib.Contains(TLinAtribFlag::Netopologicka));
    EXPECT_EQ(line.Vyber, 1);
    EXPECT_EQ(line.Barva, -7);
    EXPECT_EQ(line.Znacka, 1001);
    EXPECT_EQ(line.Symbol, 1002);
    // 0 and 2 are the indexes of the first and last of the three pairs read from TN.CRD; MaxY and
    // MaxX further down equal the pair at index 2.
    EXPECT_EQ(line.PrvniBod, 0);
    EXPECT_EQ(line.PosledniBod, 2);
    EXPECT_EQ(line.DrziSe.BeginRight, (TDrziSeLink{2, 1}));
    // The pair -1 and 0 is also what NedrziSe puts at an end, as the links printed in the second
    // test show.
    EXPECT_EQ(line.DrziSe.EndLeft, (TDrziSeLink{-1, 0}));
    EXPECT_EQ(line.DrziSe.BeginLeft, (TDrziSeLink{3, 0}));
    EXPECT_EQ(line.DrziSe.EndRight, (TDrziSeLink{-1, 0}));
    EXPECT_EQ(line.LeftArea, 1);
    EXPECT_EQ(line.RightArea, 0);
    EXPECT_EQ(line.Delka, 30.75);
    EXPECT_EQ(line.Obdelnik.MaxY, 600010.5);
    EXPECT_EQ(line.Obdelnik.MaxX, 1100020.25);
    EXPECT_EQ(line.Obdelnik.MinY, 600000.0);
    EXPECT_EQ(line.Obdelnik.MinX, 1100000.0);
    EXPECT_EQ(line.RefBod.Y, 600005.25);
    EXPECT_EQ(line.RefBod.X, 1100010.125);
    EXPECT_EQ(line.Angle, 1.5);

    const auto areas = DecodeAndCheckReencoding<TPlocha>(folder / "TN.ARE");
    ASSERT_EQ(areas.size(), 2u);
    const TPlocha& area = areas[1];
    EXPECT_EQ(area.Cislo, 1);
    EXPECT_EQ(area.Druh, 7);
    EXPECT_TRUE(area.Atrib.Contains(TPlochAtribFlag::PAtr4));
    EXPECT_EQ(area.Barva, 3);
    EXPECT_EQ(area.Znacka, -2);
    EXPECT_EQ(area.LineNo, 1);
    EXPECT_EQ(area.HasChildren, 1);
    EXPECT_EQ(area.PaterNo, 0);
    EXPECT_EQ(area.RefBod.Y, 600005.0);
    EXPECT_EQ(area.Obdelnik.MinX, 1100000.0);
    EXPECT_EQ(area.Plocha, 210.0);
    EXPECT_TRUE(dunel::RegulerniPlocha(area));

    const auto points = DecodeAndCheckReencoding<TBodRecord>(folder / "TN.PNT");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].Druh, 5);
    EXPECT_EQ(points[1].Presnost, 2);
    EXPECT_TRUE(points[1].Atrib.Contains(TBodAtribFlag::ZrusenB));
    EXPECT_EQ(points[1].Znacka, 1005);
    EXPECT_EQ(points[1].Poloha.Y, 2000000.0);
    EXPECT_EQ(points[1].Poloha.X, 0.5);
    EXPECT_EQ(points[1].Angle, -0.75);

    const auto texts = DecodeAndCheckReencoding<TTextRecord>(folder / "TN.TBX");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].TextAtrib.Contains(TTextAtribFlag::taZrusenT));
    const TTextRecord& text = texts[1];
    EXPECT_EQ(text.Druh, 9);
    // The attribute is compared as a whole byte, so an extra bit would fail here, which a Contains
    // check on one flag would not notice.
    EXPECT_EQ(symbol::TextAtribToByte(text.TextAtrib), 0x02);
    EXPECT_EQ(text.TextMode, 3);
    EXPECT_EQ(text.DunelFont, 4);
    EXPECT_EQ(text.StartPoint.Y, 600001.0);
    EXPECT_EQ(text.StartPoint.X, 1100002.0);
    EXPECT_EQ(text.Height, 2.5);
    EXPECT_EQ(text.WidthCoef, 1.0);
    EXPECT_EQ(text.Direction, 0.5);
    EXPECT_EQ(text.Slope, 30.0);
    EXPECT_EQ(text.Distance, 0.125);
    EXPECT_EQ(text.Barva, 6);
    EXPECT_EQ(text.Znacka, 7);

    std::ifstream infoFile(folder / "INFO.TXT", std::ios::binary);
    // INFO.TXT has to be read before TN.TTX, because its code page decides how the bytes of the
    // strings are decoded.
    const dunel::TDunelInfo info = dunel::ReadInfoFile(infoFile);
    EXPECT_EQ(info.SystemId, dunel::kSystemJTSK);
    EXPECT_EQ(info.CodePage, TCodePage::cpWin1250);
    std::ifstream textFile(folder / "TN.TTX", std::ios::binary);
    dunel::TextLineReader strings(textFile, info.CodePage);
    std::string string;
    ASSERT_TRUE(strings.Next(string));
    EXPECT_EQ(string, "MEVRA 2002");
    ASSERT_TRUE(strings.Next(string));
    // The accented letters lie outside ASCII, so a wrong code page would change this string, while
    // the first one would still read correctly.
    EXPECT_EQ(string, "Žluťoučký kůň");
    // Two strings and then the end, as many as there are records in TN.TBX.
    EXPECT_FALSE(strings.Next(string));
}

TEST(DunelRecord, TheIndependentDecoderReadsWhatTheCodecWrote)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not installed";
    testsupport::TempFolder folder;
    {
        // Each stream lives in its own block, so the file is flushed and closed before the script
        // opens it.
        std::ofstream out(dunel::BlockFilePath(folder.Path(), "tn.pnt"), std::ios::binary);
        // A default record goes first, so the checked one is at index 1 and a wrong record length
        // would shift its fields.
        dunel::WriteRecord(out, TBodRecord{});
        TBodRecord point;
        point.Cislo = 1;
        point.Druh = -3;
        point.Presnost = 1;
        point.Atrib = {TBodAtribFlag::ZrusenB};
        point.Barva = -5;
        point.Znacka = 2000;
        point.Poloha = {123456.5, 7890.25};
        point.Angle = 3.0;
        dunel::WriteRecord(out, point);
    }
    {
        std::ofstream out(dunel::BlockFilePath(folder.Path(), "TN.LIN"), std::ios::binary);
        TLin line;
        line.Cislo = 1;
        line.Druh = 12345;
        line.DrziSe = NedrziSe;
        // One end differs from the three that NedrziSe fills, which shows its place in the file:
        // 4/1 is printed second of the four links.
        line.DrziSe.EndLeft = {4, 1};
        // Four different values, so a swapped corner or axis would show in the printed rectangle.
        line.Obdelnik = {-1.0, -2.0, -3.0, -4.0};
        // 0.1 lies between 2^-4 and 2^-3, where neighbouring Real48 values are 2^-43 apart, about
        // 1.1e-13. Rounding may move it by half of that; here it moves by about 2.3e-14.
        line.Delka = 0.1;
        dunel::WriteRecord(out, TLin{});
        dunel::WriteRecord(out, line);
    }
    {
        std::ofstream out(dunel::BlockFilePath(folder.Path(), "TN.TBX"), std::ios::binary);
        TTextRecord text;
        text.Cislo = 1;
        text.TextAtrib = {TTextAtribFlag::taZrusenT};
        text.StartPoint = {-600000.0, -1100000.0};
        text.Slope = -45.0;
        dunel::WriteRecord(out, text);
    }
    int status = -1;
    const std::string output = RunCommand("python3 '" + kScript + "' read '" + folder.Path() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("PNT 1 Cislo=1 Druh=-3 Presnost=1 Atrib=1 Barva=-5 Znacka=2000 Poloha=123456.5,7890.25 "
                          "Angle=3.0"),
              std::string::npos)
        << output;
    // The blank at the end closes the number, so a longer one such as 123450 would not match.
    EXPECT_NE(output.find("LIN 1 Cislo=1 Druh=12345 "), std::string::npos) << output;
    EXPECT_NE(output.find("Links=-1/0 4/1 -1/0 -1/0 "), std::string::npos) << output;
    EXPECT_NE(output.find("Rect=[-1.0, -2.0, -3.0, -4.0]"), std::string::npos) << output;
    // 0.1 is not a Real48; the nearest one is read back.
    EXPECT_NE(output.find("Delka=0.10000000000002274"), std::string::npos) << output;
    EXPECT_NE(output.find("TBX 0 Cislo=1 Druh=0 TextAtrib=1 TextMode=0 Font=0 Start=-600000.0,-1100000.0 Height=0.0 "
                          "Slope=-45.0 Byte44=1"),
              std::string::npos)
        << output;
}
