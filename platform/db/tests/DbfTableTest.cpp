/*
 * Exercises dBase tables through Table: what is written must read back, and files changed byte by
 * byte or made by other programs must open with the right texts or fail with a clear error. Most
 * cases start from the fixture's sample table, patch its header or cells on disk, and open it
 * again under a new name. Others compare with the shapelib and GDAL command line tools, and are
 * skipped where those are not installed.
 */
#include "TestFolder.h"
#include "testsupport/DbfCells.h"

#include "platform/TextCodec.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform::db;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder and session. Tables are made closed, so a test can still change
// settings or restructure the file before it calls Open.
class DbfTable : public ::testing::Test
{
protected:
    std::unique_ptr<Table> MakeTable(const std::string& name)
    {
        auto table = std::make_unique<Table>(m_session);
        table->SetDatabaseName(m_folder.Path());
        table->SetTableName(name);
        table->SetTableType(TableType::ttDBase);
        return table;
    }

    /// The attribute table of the tests: every dBase type, Czech texts, an empty record and a deleted one.
    void WriteSample(const std::string& name)
    {
        // Leaves four records: 1 has all fields filled, 2 is blank, 3 is deleted and 4 holds only
        // NAZEV and CISLO. Many tests rely on these numbers and on NAZEV being the first field, 20
        // bytes wide. The table is closed when it goes out of scope, before a test touches the
        // file.
        auto table = MakeTable(name);
        table->CreateTable({{"NAZEV", FieldType::ftString, 20},
                            {"CISLO", FieldType::ftInteger, 8},
                            {"PLOCHA", FieldType::ftFloat, 10, 2},
                            {"DATUM", FieldType::ftDate},
                            {"LES", FieldType::ftBoolean},
                            {"POZN", FieldType::ftMemo}});
        table->Open();
        table->Append();
        table->FieldByName("NAZEV").SetAsString("Žluťoučký kůň");
        table->FieldByName("CISLO").SetAsInteger(-1234567);
        // Set as text with a decimal comma; the tests expect the number 3.5 back.
        table->FieldByName("PLOCHA").SetAsString("3,5");
        table->FieldByName("DATUM").SetAsString("29.2.2000");
        table->FieldByName("LES").SetAsBoolean(true);
        // 606 characters, more than one 512-byte memo block holds, so the memo has to be read
        // across a block boundary.
        table->FieldByName("POZN").SetAsString(std::string(600, 'x') + " řádek");
        table->Post();
        table->Append();
        table->Post();
        table->Append();
        table->FieldByName("NAZEV").SetAsString("smazaný");
        table->Post();
        table->Delete();
        table->Append();
        table->FieldByName("NAZEV").SetAsString("Buk");
        table->FieldByName("CISLO").SetAsInteger(7);
        table->Post();
    }

    std::string Quoted(const std::string& name) const { return "'" + m_folder.File(name) + "'"; }

    // Members are destroyed in reverse order, so the session goes before the folder its tables lie
    // in. Keep the folder first.
    dbtest::TestFolder m_folder;
    Session m_session;
};

TEST_F(DbfTable, EveryTypeReadsBackWithEmptyAndDeletedRecords)
{
    WriteSample("ATRIBUTY.DBF");
    // Opened in lower case and without its extension: the file ATRIBUTY.DBF must be found all the
    // same.
    auto table = MakeTable("atributy");
    table->Open();
    EXPECT_EQ(table->PhysicalRecordCount(), 4);
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "Žluťoučký kůň");
    EXPECT_EQ(table->FieldByName("CISLO").AsInteger(), -1234567);
    EXPECT_EQ(table->FieldByName("CISLO").DataType(), FieldType::ftInteger);
    EXPECT_EQ(table->FieldByName("PLOCHA").AsFloat(), 3.5);
    EXPECT_EQ(table->FieldByName("DATUM").DisplayText(), "29.2.2000");
    EXPECT_TRUE(table->FieldByName("LES").AsBoolean());
    EXPECT_EQ(table->FieldByName("POZN").AsString(), std::string(600, 'x') + " řádek");
    table->Next();
    // Record 2 was posted with nothing set: each type must come back as null, not as zero, false
    // or an empty date.
    for (int i = 0; i < table->FieldCount(); ++i)
        EXPECT_TRUE(table->Fields(i).IsNull()) << table->Fields(i).FieldName();
    table->Next();
    EXPECT_EQ(table->RecNo(), 4); // record 3 is deleted and hidden
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "Buk");

    // Showing deleted records makes record 3 reachable by its number, with its contents intact.
    // Once undeleted it counts as an ordinary record, even after deleted ones are hidden again.
    table->SetShowDeleted(true);
    table->SetRecNo(3);
    EXPECT_TRUE(table->IsDeleted());
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "smazaný");
    table->Undelete();
    table->SetShowDeleted(false);
    EXPECT_EQ(table->RecordCount(), 4);
    // The header takes 32 bytes, 32 for each of six fields and a terminator, 225 in all. A record
    // takes 58: the deletion flag, then 20, 8, 10, 8, 1 and 10 bytes for the fields. With four
    // records and the end-of-file mark the file has 225 + 232 + 1 = 458 bytes, so undeleting has
    // added nothing.
    EXPECT_EQ(fs::file_size(m_folder.File("ATRIBUTY.DBF")), 32u + 6 * 32 + 1 + 4 * (1 + 20 + 8 + 10 + 8 + 1 + 10) + 1);
}

TEST_F(DbfTable, RecordNumbersLandOnTheirRecordOrTheNextShownOne)
{
    // Record 3 of the sample is deleted: hidden, its number gives way to the next shown record; shown, it is
    // reached like the others. Numbers outside the file land on its first or last record.
    WriteSample("CISLA.DBF");
    auto table = MakeTable("CISLA");
    table->Open();
    struct Case
    {
        bool showDeleted;
        int recNo;
        int landsOn;
    };
    const Case cases[] = {{false, 1, 1}, {false, 2, 2}, {false, 3, 4}, {false, 4, 4}, {false, 0, 1}, {false, 9, 4},
                          {true, 1, 1},  {true, 2, 2},  {true, 3, 3},  {true, 4, 4},  {true, -5, 1}, {true, 5, 4}};
    for (const Case& c : cases)
    {
        // Set before moving, because it decides where a number lands: 3 leads to record 4 while
        // deleted records are hidden and to record 3 when they are shown. The same table serves
        // all the cases, so each one sets it anew.
        table->SetShowDeleted(c.showDeleted);
        table->SetRecNo(c.recNo);
        EXPECT_EQ(table->RecNo(), c.landsOn) << "shown deleted " << c.showDeleted << ", record " << c.recNo;
    }
}

TEST_F(DbfTable, DbfdumpReadsTheWrittenTable)
{
    if (!dbtest::HasTool("dbfdump"))
        GTEST_SKIP() << "dbfdump (shapelib) is not installed";
    WriteSample("DUMP.DBF");
    int status = -1;
    const std::string output = dbtest::RunTool("dbfdump " + Quoted("DUMP.DBF"), &status);
    ASSERT_EQ(status, 0) << output;
    // The tool prints the bytes of the file as they are, so the expected name is turned into
    // Windows-1250 before the search.
    const std::string czech = platform::FromUtf8("Žluťoučký kůň", platform::CodePage::Windows1250);
    EXPECT_NE(output.find(czech), std::string::npos) << output;
    EXPECT_NE(output.find("-1234567"), std::string::npos);
    // The value 3.5 is stored with the two decimals the field was created with.
    EXPECT_NE(output.find("3.50"), std::string::npos);
    EXPECT_NE(output.find("(DELETED)"), std::string::npos) << output;
    EXPECT_NE(output.find("Buk"), std::string::npos);
}

TEST_F(DbfTable, OgrinfoReadsTheCodePageAndSkipsDeletedRecords)
{
    if (!dbtest::HasTool("ogrinfo"))
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    WriteSample("OGR.DBF");
    int status = -1;
    const std::string output = dbtest::RunTool("ogrinfo -ro -al " + Quoted("OGR.DBF"), &status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("NAZEV (String) = Žluťoučký kůň"), std::string::npos) << output;
    // The count is the file's; the deleted third record is not listed.
    EXPECT_NE(output.find("Feature Count: 4"), std::string::npos) << output;
    // GDAL numbers features from 0, so feature 2 is the deleted record 3 and feature 3 is record
    // 4.
    EXPECT_EQ(output.find("OGRFeature(OGR):2"), std::string::npos) << output;
    EXPECT_NE(output.find("OGRFeature(OGR):3"), std::string::npos) << output;
    EXPECT_NE(output.find("CISLO (Integer) = 7"), std::string::npos) << output;
    EXPECT_NE(output.find("DATUM (Date) = 2000/02/29"), std::string::npos) << output;
    EXPECT_EQ(output.find("smazan"), std::string::npos) << output;
}

TEST_F(DbfTable, ReadsATableMadeByShapelibTools)
{
    if (!dbtest::HasTool("dbfcreate") || !dbtest::HasTool("dbfadd"))
        GTEST_SKIP() << "dbfcreate and dbfadd (shapelib) are not installed";
    const std::string file = Quoted("SHAPELIB.DBF");
    int status = -1;
    // Makes a text field of 20 characters, a whole number of 8 digits and a number of width 10
    // with 2 decimals.
    dbtest::RunTool("dbfcreate " + file + " -s NAZEV 20 -n CISLO 8 0 -n PLOCHA 10 2", &status);
    ASSERT_EQ(status, 0);
    dbtest::RunTool("dbfadd " + file + " 'Smrk ztepily' 12 3.25", &status);
    dbtest::RunTool("dbfadd " + file + " '' '' ''", &status);
    ASSERT_EQ(status, 0);
    auto table = MakeTable("shapelib.dbf");
    table->Open();
    ASSERT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "Smrk ztepily");
    EXPECT_EQ(table->FieldByName("CISLO").AsInteger(), 12);
    EXPECT_EQ(table->FieldByName("PLOCHA").AsFloat(), 3.25);
    table->Next();
    // The second record was added with empty arguments; blank cells from another writer must read
    // as null too.
    EXPECT_TRUE(table->FieldByName("NAZEV").IsNull());
    EXPECT_TRUE(table->FieldByName("CISLO").IsNull());
    // A record added here is read by the tools' library again.
    table->Append();
    table->FieldByName("NAZEV").SetAsString("Jedle");
    table->FieldByName("PLOCHA").SetAsFloat(0.5);
    table->Post();
    // Closed first, so that dbfdump reads the file as this layer leaves it.
    table->Close();
    const std::string output = dbtest::RunTool("dbfdump " + file, &status);
    EXPECT_NE(output.find("Jedle"), std::string::npos) << output;
    EXPECT_NE(output.find("0.50"), std::string::npos) << output;
}

TEST_F(DbfTable, ReadsTheSampleShapefileTables)
{
    const fs::path folder = fs::path(QUORDA_TESTDATA_DIR) / "shapefiles";
    if (!fs::exists(folder))
        GTEST_SKIP() << "no sample shapefiles";
    int tables = 0;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        if (entry.path().extension() != ".dbf")
            continue;
        SCOPED_TRACE(entry.path().string());
        Table table(m_session);
        // A full path as the table name, with neither a database folder nor a table type set.
        table.SetTableName(entry.path().string());
        // The samples are shared test data, so they are opened without the right to change them.
        table.SetReadOnly(true);
        table.Open();
        const std::vector<unsigned char> bytes = dbtest::ReadBytes(entry.path().string());
        // The record count is a little-endian number in header bytes 4 to 7. It includes deleted
        // records, hence the comparison with the physical count.
        const int count = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24);
        EXPECT_EQ(table.PhysicalRecordCount(), count);
        // Formats each field of each shown record. Nothing is compared: a cell that cannot be read
        // would throw and fail the test.
        for (table.First(); !table.Eof(); table.Next())
            for (int i = 0; i < table.FieldCount(); ++i)
                table.Fields(i).DisplayText();
        ++tables;
    }
    // Without this, a folder holding no .dbf files would pass with nothing tested.
    EXPECT_GT(tables, 0);
}

TEST_F(DbfTable, LanguageDriverByteChoosesTheCodePage)
{
    WriteSample("CP.DBF");
    std::vector<unsigned char> bytes = dbtest::ReadBytes(m_folder.File("CP.DBF"));
    EXPECT_EQ(bytes[29], 0xC8); // Windows-1250
    // The same record in code page 852, marked by its driver byte.
    const std::string text852 = platform::FromUtf8("Žluťoučký kůň", platform::CodePage::Cp852);
    // Bytes 8 and 9 hold the header size, which is where the first record starts. The 1 added
    // below steps over its deletion flag to NAZEV. Both code pages use one byte for a character,
    // so the 13 new bytes cover the old name exactly.
    const std::size_t headerSize = bytes[8] | (bytes[9] << 8);
    std::copy(text852.begin(), text852.end(), bytes.begin() + static_cast<std::ptrdiff_t>(headerSize) + 1);
    bytes[29] = 0x64;
    dbtest::WriteBytes(m_folder.File("CP852.DBF"), bytes);
    auto table = MakeTable("CP852");
    table->Open();
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "Žluťoučký kůň");
}

TEST_F(DbfTable, BrokenFilesGiveAClearErrorNamingTheFile)
{
    WriteSample("DOBRA.DBF");
    const std::vector<unsigned char> good = dbtest::ReadBytes(m_folder.File("DOBRA.DBF"));
    using Bytes = std::vector<unsigned char>;
    struct Row
    {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // Offsets refer to the sample's 458 bytes. Cutting at 40 ends inside the first field
    // description, and dropping 30 bytes ends inside the last record. Setting byte 6 to 0x7F
    // raises the count from 4 to 8,323,076. A header size of 65535 lies past the end, a record
    // size of 5 is less than the 58 its fields need, and 0x0D at byte 32 ends the field list
    // before its first entry.
    const Row rows[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"truncated_header", [](Bytes& b) { b.resize(40); }},
        {"truncated_records", [](Bytes& b) { b.resize(b.size() - 30); }},
        {"count_larger_than_the_file", [](Bytes& b) { b[6] = 0x7F; }},
        {"header_size_past_the_end",
         [](Bytes& b) {
             b[8] = 0xFF;
             b[9] = 0xFF;
         }},
        {"fields_longer_than_the_record",
         [](Bytes& b) {
             b[10] = 5;
             b[11] = 0;
         }},
        {"no_fields", [](Bytes& b) { b[32] = 0x0D; }},
        {"unknown_version", [](Bytes& b) { b[0] = 0x00; }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each case starts from the good bytes, so damages do not add up.
        Bytes damaged = good;
        row.damage(damaged);
        const std::string name = std::string("VADNA_") + row.name + ".DBF";
        dbtest::WriteBytes(m_folder.File(name), damaged);
        auto table = MakeTable(name);
        try
        {
            // Only DbError is caught below; an exception of another type leaves the loop and fails
            // the test.
            table->Open();
            ADD_FAILURE() << "opened";
        }
        catch (const DbError& error)
        {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
}

TEST_F(DbfTable, AddingAndWideningFieldsKeepsRecordsAndNumbers)
{
    WriteSample("ZMENA.DBF");
    auto table = MakeTable("ZMENA");
    // Both changes are made before the table is opened, and each must carry over the records, the
    // memo and the deleted record 3. If that one were dropped, Buk would move from number 4 to 3
    // and the checks below would miss it.
    table->AddFields({{"KOD", FieldType::ftInteger, 6}});
    table->WidenField("NAZEV", 60);
    table->Open();
    EXPECT_EQ(table->FieldByName("NAZEV").Size(), 60);
    EXPECT_EQ(table->PhysicalRecordCount(), 4);
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "Žluťoučký kůň");
    EXPECT_EQ(table->FieldByName("POZN").AsString(), std::string(600, 'x') + " řádek");
    EXPECT_TRUE(table->FieldByName("KOD").IsNull());
    table->SetRecNo(4);
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "Buk");
    table->Edit();
    table->FieldByName("KOD").SetAsInteger(1234567);
    EXPECT_THROW(table->Post(), DbError); // seven digits do not fit six characters
    table->Cancel();
}

} // namespace

TEST_F(DbfTable, TablesWrittenByOgrReadInTheCodePageTheyName)
{
    if (!dbtest::HasTool("ogr2ogr"))
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    const auto writeCsv = [this](const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed when the statement ends,
        // before ogr2ogr reads it.
        std::ofstream(m_folder.File(name)) << "NAZEV,CISLO\n" << text << ",1\n";
    };
    writeCsv("sever.csv", "Åker");
    writeCsv("cesky.csv", "Český les");
    struct Case
    {
        const char* table;
        const char* csv;
        const char* options; ///< of ogr2ogr's shapefile driver
        int driverByte;
        const char* text;
    };
    // ENCODING=LDID/100 asks for the driver byte by its decimal number, and 100 is 0x64. The two
    // cases with byte 0x00 can be told apart only by the .cpg file that GDAL writes beside the
    // table.
    const Case cases[] = {
        {"latin1.dbf", "sever.csv", "", 0x57, "Åker"},                     // GDAL's default: ISO-8859-1
        {"cp1252.dbf", "sever.csv", "-lco ENCODING=CP1252", 0x00, "Åker"}, // byte 0 and a .cpg
        {"dos852.dbf", "cesky.csv", "-lco ENCODING=LDID/100", 0x64, "Český les"},
        {"utf8.dbf", "cesky.csv", "-lco ENCODING=UTF-8", 0x00, "Český les"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        int status = -1;
        const std::string output = dbtest::RunTool("ogr2ogr -f 'ESRI Shapefile' " + std::string(c.options) + " " +
                                                       Quoted(c.table) + " " + Quoted(c.csv),
                                                   &status);
        ASSERT_EQ(status, 0) << output;
        // Checks first what GDAL wrote: if its choice of byte differs, the failure shows here and
        // not as a wrongly read text.
        EXPECT_EQ(dbtest::ReadBytes(m_folder.File(c.table))[29], c.driverByte);
        auto table = MakeTable(c.table);
        table->Open();
        ASSERT_EQ(table->RecordCount(), 1);
        EXPECT_EQ(table->FieldByName("NAZEV").AsString(), c.text);
    }
}

TEST_F(DbfTable, EveryKnownLanguageDriverByteAndCpgNameChoosesItsCodePage)
{
    WriteSample("DRIVER.DBF");
    const std::vector<unsigned char> sample = dbtest::ReadBytes(m_folder.File("DRIVER.DBF"));
    // Where NAZEV of the first record starts: a header of 225 bytes and the deletion flag give
    // offset 226.
    const std::size_t text = (sample[8] | (sample[9] << 8)) + 1;
    struct Case
    {
        int driverByte;
        const char* cpg; ///< nullptr: no .cpg file
        platform::CodePage codePage;
        const char* word; ///< a word the code page holds and Windows-1250 reads otherwise
    };
    // Cases that name no code page must also hold bytes that are not UTF-8, or the texts
    // themselves would decide. In Windows-1250 "Řeka" starts with 0xD8 followed by a plain "e",
    // which no UTF-8 sequence allows, so the default applies.
    const Case cases[] = {
        {0x01, nullptr, platform::CodePage::Cp437, "Åker"},
        {0x02, nullptr, platform::CodePage::Cp850, "Åker"},
        {0x03, nullptr, platform::CodePage::Windows1252, "Åker"},
        {0x57, nullptr, platform::CodePage::Iso8859_1, "Åker"},
        {0x64, nullptr, platform::CodePage::Cp852, "Řeka"},
        {0x26, nullptr, platform::CodePage::Cp866, "Жук"},
        {0x65, nullptr, platform::CodePage::Cp866, "Жук"},
        {0xC8, nullptr, platform::CodePage::Windows1250, "Řeka"},
        {0xC9, nullptr, platform::CodePage::Windows1251, "Жук"},
        {0x00, nullptr, platform::CodePage::Windows1250, "Řeka"},
        {0x4D, nullptr, platform::CodePage::Windows1250, "Řeka"}, // a driver this layer does not know
        {0x57, "1250", platform::CodePage::Windows1250, "Řeka"},  // the .cpg wins over the byte
        {0x00, " ansi 1251\r\n", platform::CodePage::Windows1251, "Жук"},
        {0xC8, "ISO-8859-2", platform::CodePage::Iso8859_2, "Řeka"},
        {0x00, "UTF-8", platform::CodePage::Utf8, "Řeka"},
        {0x64, "gibberish", platform::CodePage::Cp852, "Řeka"}, // a .cpg naming nothing known is no answer
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // A name of its own for each case keeps one case's .CPG from being found beside another's
        // table.
        const std::string name = "CP" + std::to_string(n++);
        SCOPED_TRACE(name + " " + c.word);
        const std::string bytes = platform::FromUtf8(c.word, c.codePage);
        std::vector<unsigned char> file = sample;
        // Blanks the whole 20 bytes first, as the new word is shorter than the sample's and would
        // leave its tail behind.
        std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(text), 20, ' ');
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(text));
        file[29] = static_cast<unsigned char>(c.driverByte);
        dbtest::WriteBytes(m_folder.File(name + ".DBF"), file);
        if (c.cpg)
            std::ofstream(m_folder.File(name + ".CPG")) << c.cpg;
        auto table = MakeTable(name);
        table->SetReadOnly(true);
        table->Open();
        EXPECT_EQ(table->FieldByName("NAZEV").AsString(), c.word);
    }
}

// A UTF-8 table whose .cpg was deleted says nothing of its code page (byte 0, or "ANSI" 0x57): its texts decide,
// as they do when GDAL reads the bytes through unchanged. One text that is no UTF-8 makes the whole table the
// old default, so a Windows-1250 table never reads half in one code page and half in another.
TEST_F(DbfTable, ATableThatNamesNoCodePageIsReadAsUtf8WhenAllItsTextsAre)
{
    WriteSample("UNDECLARED.DBF");
    const std::vector<unsigned char> sample = dbtest::ReadBytes(m_folder.File("UNDECLARED.DBF"));
    const std::size_t headerSize = sample[8] | (sample[9] << 8);
    const std::size_t recordSize = sample[10] | (sample[11] << 8);
    // 13 characters, six of them two bytes long: 19 bytes, which still fit the 20 of NAZEV.
    const std::string utf8Word = "Žluťoučký kůň";
    struct Case
    {
        const char* name;
        int driverByte;
        std::vector<std::string> rows; ///< NAZEV of the four records, as bytes
        std::string first;             ///< what the first record reads as
    };
    // 4 + 15 + 1 bytes fill the field exactly, and 0xC5 begins a two-byte character whose second
    // byte found no room. Such a cut at the end of a field must not count against UTF-8, so the
    // UCUT case still reads its first record as UTF-8.
    const std::string cut = std::string("Buk ") + std::string(15, 'x') + "\xC5"; // "Ž" cut at the width
    const Case cases[] = {
        {"U0", 0x00, {utf8Word, "", "smazaný", "Buk"}, "Žluťoučký kůň"},
        {"U57", 0x57, {utf8Word, "", "smazaný", "Buk"}, "Žluťoučký kůň"},
        {"U4D", 0x4D, {utf8Word, "", "smazaný", "Buk"}, "Žluťoučký kůň"},
        {"UCUT", 0x00, {utf8Word, "", "smazaný", cut}, "Žluťoučký kůň"},
        // Declared pages keep their reading whatever the bytes look like.
        {"DECL", 0xC8, {utf8Word, "", "", ""}, platform::ToUtf8(utf8Word, platform::CodePage::Windows1250)},
        // A single text of the table that is no UTF-8 (Windows-1250 "ý") keeps the default for all of them.
        {"MIXED", 0x00, {platform::FromUtf8("Řeka", platform::CodePage::Windows1250), "", "", utf8Word}, "Řeka"},
        {"LATIN", 0x57, {platform::FromUtf8("Åker", platform::CodePage::Iso8859_1), "", "", ""}, "Åker"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> file = sample;
        file[29] = static_cast<unsigned char>(c.driverByte);
        for (std::size_t row = 0; row < c.rows.size(); ++row)
        {
            // Skips the header, the earlier records and the deletion flag: row 3 starts at 225 + 3
            // * 58 + 1 = 400. The flags stay as they were, so the third record remains deleted.
            const auto at = file.begin() + static_cast<std::ptrdiff_t>(headerSize + row * recordSize + 1);
            std::fill_n(at, 20, ' ');
            std::copy(c.rows[row].begin(), c.rows[row].end(), at);
        }
        dbtest::WriteBytes(m_folder.File(std::string(c.name) + ".DBF"), file);
        auto table = MakeTable(c.name);
        table->Open();
        EXPECT_EQ(table->FieldByName("NAZEV").AsString(), c.first);
        if (std::string(c.name) == "U0")
        {
            // What is written into such a table goes in UTF-8 too, and reads back.
            table->Append();
            table->FieldByName("NAZEV").SetAsString("Dub ěšč");
            table->Post();
            table->Close();
            const std::vector<unsigned char> written = dbtest::ReadBytes(m_folder.File("U0.DBF"));
            // The new record follows the four old ones. Its name takes 10 bytes in UTF-8, four
            // plain ones and three letters of two bytes; in Windows-1250 it would take 7.
            const std::size_t last = headerSize + 4 * recordSize + 1;
            EXPECT_EQ(std::string(written.begin() + static_cast<std::ptrdiff_t>(last),
                                  written.begin() + static_cast<std::ptrdiff_t>(last + 10)),
                      "Dub ěšč");
        }
    }
}

TEST_F(DbfTable, GdalsUtf8TableWithoutItsCpgKeepsItsTexts)
{
    if (!dbtest::HasTool("ogr2ogr"))
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    // The first field name has 10 characters but 12 bytes in UTF-8, more than the 11-byte name
    // slot of a dBase field. The table must open and give its texts all the same.
    std::ofstream(m_folder.File("porosty.csv")) << "VÝMĚRA_POR,NAZEV\n1.5,Český les\n2,Buk\n";
    int status = -1;
    const std::string output = dbtest::RunTool("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=UTF-8 " +
                                                   Quoted("porosty.dbf") + " " + Quoted("porosty.csv"),
                                               &status);
    ASSERT_EQ(status, 0) << output;
    // With the .cpg gone, only the texts can still show that the table is UTF-8.
    fs::remove(m_folder.File("porosty.cpg"));
    // GDAL reads the same bytes through unchanged: its reading is the measure.
    const std::string gdal = dbtest::RunTool("ogrinfo -ro -al -q " + Quoted("porosty.dbf"), &status);
    ASSERT_NE(gdal.find("Český les"), std::string::npos) << gdal;
    auto table = MakeTable("porosty");
    table->Open();
    ASSERT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "Český les");
}

TEST_F(DbfTable, ATextTheCodePageCannotHoldIsRefusedAndTheTableStaysAsItWas)
{
    WriteSample("OMEGA.DBF");
    const std::vector<unsigned char> before = dbtest::ReadBytes(m_folder.File("OMEGA.DBF"));
    const std::vector<unsigned char> memoBefore = dbtest::ReadBytes(m_folder.File("OMEGA.DBT"));
    auto table = MakeTable("OMEGA");
    table->Open();
    table->Append();
    // The memo is valid and set first, while the name is the text that cannot be stored. Post
    // therefore has to check all texts before it writes a memo block, or the .DBT would grow for a
    // record that is then refused.
    table->FieldByName("POZN").SetAsString("poznámka, která se nezapíše");
    table->FieldByName("NAZEV").SetAsString("Odpor 5 Ω");
    try
    {
        table->Post();
        ADD_FAILURE() << "Ω went into a Windows-1250 table";
    }
    catch (const UnencodableText& error)
    {
        // The message must let a user find the text: the character, its code point, the field, the
        // file and the code page.
        const std::string message = error.what();
        EXPECT_NE(message.find("\"Ω\""), std::string::npos) << message;
        EXPECT_NE(message.find("U+03A9"), std::string::npos) << message;
        EXPECT_NE(message.find("\"NAZEV\""), std::string::npos) << message;
        EXPECT_NE(message.find("OMEGA.DBF"), std::string::npos) << message;
        EXPECT_NE(message.find("Windows-1250"), std::string::npos) << message;
    }
    EXPECT_EQ(table->State(), DataSetState::dsInsert) << "the record stays being edited";
    // The refused record is still being edited, so it is dropped before the files are compared
    // with their earlier bytes.
    table->Cancel();
    EXPECT_EQ(dbtest::ReadBytes(m_folder.File("OMEGA.DBF")), before);
    EXPECT_EQ(dbtest::ReadBytes(m_folder.File("OMEGA.DBT")), memoBefore) << "no memo block was written either";

    // Editing a record is refused the same way; a memo is checked like a field.
    table->First();
    table->Edit();
    // Only the memo changes here, so the refusal can come from nothing but the memo's own check.
    table->FieldByName("POZN").SetAsString("∑");
    EXPECT_THROW(table->Post(), UnencodableText);
    table->Cancel();
    EXPECT_EQ(dbtest::ReadBytes(m_folder.File("OMEGA.DBF")), before);

    // Asked for, lossy writing puts "?" in place of what the code page lacks.
    table->SetLossyText(true);
    table->Append();
    table->FieldByName("NAZEV").SetAsString("Odpor 5 Ω");
    table->Post();
    // Only the character without a place in Windows-1250 is replaced; the rest of the text stays.
    EXPECT_EQ(table->FieldByName("NAZEV").AsString(), "Odpor 5 ?");
}

TEST_F(DbfTable, NumberCellsThatHoldNoNumberReadBlankAndAreListed)
{
    {
        // Builds six good records and deletes the last. The block ends the table's life, so the
        // cells are overwritten in a closed file.
        auto table = MakeTable("CIZI.DBF");
        table->CreateTable({{"CISLO", FieldType::ftInteger, 8}, {"PLOCHA", FieldType::ftFloat, 10, 2}});
        table->Open();
        for (int i = 0; i < 6; ++i)
        {
            table->Append();
            table->FieldByName("CISLO").SetAsInteger(i + 1);
            table->FieldByName("PLOCHA").SetAsFloat(1.5);
            table->Post();
        }
        table->Last();
        table->Delete();
    }
    struct Cell
    {
        int recNo;
        const char* field;
        const char* text;
        bool listed;
    };
    // What other programs leave in number columns: blanks and the stars of a value that did not fit are blank
    // cells; anything else that is no number is a value the reading loses.
    const Cell cells[] = {
        {1, "CISLO", "abc", true},         {2, "PLOCHA", "12x", true},  {3, "CISLO", "", false},
        {4, "PLOCHA", "**********", false}, {5, "CISLO", "1-2", true}, {6, "CISLO", "zzz", false}, // deleted
    };
    for (const Cell& cell : cells)
        testsupport::OverwriteDbfCell(m_folder.File("CIZI.DBF"), cell.recNo, cell.field, cell.text);

    auto table = MakeTable("CIZI.DBF");
    table->Open();
    for (const Cell& cell : cells)
    {
        // Record 6 is deleted and hidden: moving to it would land on another record and check the
        // wrong cell.
        if (cell.recNo == 6)
            continue;
        table->SetRecNo(cell.recNo);
        EXPECT_TRUE(table->FieldByName(cell.field).IsNull()) << cell.recNo << " " << cell.field;
    }
    table->SetRecNo(2);
    EXPECT_EQ(table->FieldByName("CISLO").AsInteger(), 2) << "the other cells of the row read as ever";

    const NumbersNotRead all = table->FindNumbersNotRead();
    // Rows 1, 2 and 5 count. The blank cell, the stars and the bad cell of the deleted record do
    // not.
    EXPECT_EQ(all.count, 3u);
    ASSERT_EQ(all.first.size(), 3u);
    const auto shown = [](const NumberNotRead& n) {
        return std::to_string(n.recNo) + " " + n.field + " " + n.text;
    };
    EXPECT_EQ(shown(all.first[0]), "1 CISLO abc");
    EXPECT_EQ(shown(all.first[1]), "2 PLOCHA 12x");
    EXPECT_EQ(shown(all.first[2]), "5 CISLO 1-2");

    // The argument limits the cells listed, not those counted. The sentence below depends on that:
    // it shows one cell and gets its "2 further ones" from 3 - 1.
    const NumbersNotRead few = table->FindNumbersNotRead(1);
    EXPECT_EQ(few.count, 3u) << "counted beyond those listed";
    ASSERT_EQ(few.first.size(), 1u);
    EXPECT_EQ(DescribeNumbersNotRead("CIZI.DBF", few),
              "V souboru CIZI.DBF na řádku 1 není v číselné položce CISLO číslo: \"abc\" a v dalších 2 položkách");
    // With nothing found the description is empty.
    EXPECT_EQ(DescribeNumbersNotRead("CIZI.DBF", {}), "");
}

TEST_F(DbfTable, ATableThisProgramWroteHasNoNumberCellsToList)
{
    WriteSample("ATRIBUTY.DBF");
    auto table = MakeTable("ATRIBUTY.DBF");
    table->Open();
    // The sample has number cells that were never filled, in records 2 and 4, so this also shows
    // that blanks of the layer's own making are not reported.
    EXPECT_EQ(table->FindNumbersNotRead().count, 0u);
}
