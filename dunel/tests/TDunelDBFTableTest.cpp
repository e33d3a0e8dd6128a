/*
 * Exercises the lookup of dBase records by CISLO through an index file beside the table, and the
 * creating, writing and copying of such tables, on real files in a temporary folder. Shell tools
 * make the tables and read them back, so the results are compared with an independent reader. The
 * fixture gives every test its own folder, a notifier that replays scripted answers and keeps what
 * was shown, and one read-only table. A typical test makes a table, attaches to it, then compares
 * field values, raw index entries and messages. Tests that change a file behind an attached table
 * close the table first.
 */
#include "dunel/TDunelDBFTable.h"
#include "testsupport/DbfCells.h"
#include "dunel/DunelIndexFile.h"
#include "dunel/DunelPackage.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelElement.h"
#include "dunel/TMovedItemContainer.h"
#include "testsupport/dunel/DunelTestSupport.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TTypeElement.h"
#include "platform/db/Table.h"
#include "space/TDynamicProperties.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using dunel::test::ReadBytes;
using dunel::test::RunCommand;
using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// Runs a shell command of the test's own making (fixed names and values) and expects it to succeed.
std::string Shell(const std::string& command)
{
    int status = 0;
    std::string output = RunCommand(command + " 2>&1", status);
    // Error output is folded into the text, so a failing tool explains itself here. ASSERT_EQ
    // cannot be used because it needs a function returning void; the caller therefore goes on with
    // whatever output there was.
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

/**
 * A kind table made by shapelib's dbfcreate and dbfadd: CISLO N(8), NAZEV C(20) in Windows-1250, PLOCHA N(10,2).
 * dbfcreate names the file ".dbf" and marks it Latin-1; the table is renamed to `path` and marked Windows-1250,
 * as the block writers mark theirs.
 */
void MakeKindTable(const std::string& path, const std::vector<std::pair<std::string, std::string>>& rows)
{
    // The tools work on a name ending in ".dbf". L0012.DBF is made as L0012.dbf and renamed at the
    // end, while l0012.dbf already has that form and is left where it is.
    const std::string made = fs::path(path).replace_extension(".dbf").string();
    Shell("dbfcreate '" + made + "' -n CISLO 8 0 -s NAZEV 20 -n PLOCHA 10 2");
    // Each name passes through iconv, so the cell receives one CP1250 byte per letter. Values
    // stand inside single quotes in the command, so a row must not contain an apostrophe. PLOCHA
    // is 1.25 in every row, which later tests rely on.
    for (const auto& [cislo, name] : rows)
        Shell("dbfadd '" + made + "' " + cislo + " \"$(printf '%s' '" + name + "' | iconv -f UTF-8 -t CP1250)\" 1.25");
    {
        // Opening for both reading and writing keeps the file's content, where writing alone would
        // truncate it. Byte 29 of a dBase header holds the code page mark. The inner block closes
        // the stream, so the byte is written out before the rename.
        std::fstream file(made, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(29);
        file.put('\xC8');
    }
    if (made != path)
        fs::rename(made, path);
}

/// The record number (from 1) that dbfdump lists for each CISLO, the last one of a repeated number.
std::map<std::int32_t, std::int32_t> DumpedRecordNumbers(const std::string& path)
{
    std::istringstream lines(Shell("dbfdump -m '" + path + "'"));
    std::map<std::int32_t, std::int32_t> numbers;
    std::int32_t record = 0;
    for (std::string line; std::getline(lines, line);)
    {
        // With -m dbfdump prints one field per line under a "Record: n" heading counted from 0,
        // hence the + 1. The heading comes before its fields, so `record` is already right when
        // the CISLO line is read; std::stoi skips the padding blanks.
        if (line.rfind("Record: ", 0) == 0)
            record = std::stoi(line.substr(8)) + 1;
        else if (line.rfind("CISLO:", 0) == 0)
            numbers[std::stoi(line.substr(6))] = record;
    }
    return numbers;
}

// Decodes the index as little-endian signed 32-bit numbers, the entry for number n at byte 4 × n.
// A rest shorter than four bytes is dropped. The top byte is widened to unsigned before the shift
// because 0xFF << 24 does not fit an int; FF FF FF FF comes out as −1.
std::vector<std::int32_t> IndexEntries(const std::string& path)
{
    const auto bytes = ReadBytes(path);
    std::vector<std::int32_t> entries;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        entries.push_back(static_cast<std::int32_t>(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                                    (static_cast<std::uint32_t>(bytes[i + 3]) << 24)));
    return entries;
}

/// Marks record n (from 1) of a dBase file deleted, as dBase does: "*" in the record's first byte.
void MarkDeleted(const std::string& path, int recNo)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    unsigned char header[12] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    // Bytes 8–9 hold the header's length and 10–11 the length of one record, low byte first. For a
    // kind table a record is 1 + 8 + 20 + 10 = 39 bytes with its deletion flag, so record 2 starts
    // 39 bytes after the header's end.
    const int headerLength = header[8] | (header[9] << 8);
    const int recordLength = header[10] | (header[11] << 8);
    file.seekp(headerLength + (recNo - 1) * recordLength);
    file.put('*');
}

// Members are destroyed in reverse order, so the table goes first, while the notifier and the
// folder with its file still exist. Keep the table declared last.
class TDunelDBFTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dunel_Initialize();
        // Lookup tests run read-only. A test that writes through this table turns the flag off
        // while no file is open.
        table->SetReadOnly(true);
    }

    std::string KindTable(const std::string& name = "L0012.DBF") const { return folder / name; }
    std::string IndexOf(const std::string& name = "L0012.IND") const { return folder / name; }

    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TDunelDBFTable> table = MakeElement<TDunelDBFTable>();
};

} // namespace

// Number 5 sits in record 1 and number 2 in record 2, so an index that merely followed the record
// order or the sorted order would fail here.
TEST_F(TDunelDBFTableTest, IndexOfNumbersOutOfOrderMatchesTheRecordsDbfdumpLists)
{
    MakeKindTable(KindTable(), {{"5", "Žluťoučký kůň"}, {"2", "Buk"}, {"9", "Jedle"}});
    ASSERT_TRUE(table->SetForNameCislo(KindTable(), 5));
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "Žluťoučký kůň");
    EXPECT_EQ(table->GetCislo(), 5);

    // 4 × (9 + 1) bytes: entries 2, 5 and 9 hold records 2, 1 and 3, the others −1.
    const std::vector<std::int32_t> expected = {-1, -1, 2, -1, -1, 1, -1, -1, -1, 3};
    EXPECT_EQ(IndexEntries(IndexOf()), expected);
    for (const auto& [cislo, recNo] : DumpedRecordNumbers(KindTable()))
        EXPECT_EQ(IndexEntries(IndexOf())[static_cast<std::size_t>(cislo)], recNo) << cislo;

    for (std::int32_t cislo : {2, 9, 5})
    {
        ASSERT_TRUE(table->SetRecordForCislo(cislo));
        EXPECT_EQ(table->GetCislo(), cislo);
    }
    // Making an index where there was none does not count as a rebuild, and it shows no message.
    EXPECT_FALSE(table->GetRebuilt());
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST_F(TDunelDBFTableTest, ARepeatedNumberFindsTheLaterRecord)
{
    // Number 4 stands in records 1 and 3. There is one entry per number, and the later record
    // takes it, so the lookup gives "druhý".
    MakeKindTable(KindTable(), {{"4", "první"}, {"7", "jiný"}, {"4", "druhý"}});
    ASSERT_TRUE(table->SetForNameCislo(KindTable(), 4));
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "druhý");
    EXPECT_EQ(IndexEntries(IndexOf())[4], 3);
    EXPECT_EQ(DumpedRecordNumbers(KindTable())[4], 3);
}

TEST_F(TDunelDBFTableTest, AMissAfterAppendingRebuildsOnceThenAsksUntilNo)
{
    MakeKindTable(KindTable(), {{"1", "a"}, {"3", "b"}});
    ASSERT_TRUE(table->SetForNameCislo(KindTable(), 3));
    const auto built = IndexEntries(IndexOf());
    // The highest number is 3, so the index has entries 0 to 3. Number 8 therefore has no entry at
    // all until the rebuild stretches the index to 8 + 1 = 9.
    ASSERT_EQ(built.size(), 4u);

    // A record appended since: its number lies past the index's end, one rebuild finds it, silently.
    table->GetTable()->Close();
    // The tool appends while the table is closed; the next lookup opens the file again by itself.
    Shell("dbfadd '" + KindTable() + "' 8 c 1");
    EXPECT_TRUE(table->SetRecordForCislo(8));
    EXPECT_TRUE(table->GetRebuilt());
    EXPECT_EQ(IndexEntries(IndexOf()).size(), 9u);
    EXPECT_TRUE(notifier->GetShown().empty());

    // Later misses ask, until the answer No silences this table object.
    notifier->ScriptAnswer(platform::Answer::Yes);
    // Two answers serve three misses: 6 asks and gets Yes, 400 asks and gets No, and 7 is no
    // longer asked about. Two shown boxes and no pending answer prove that order. 6 is a gap
    // inside the index, 400 lies far past its end.
    notifier->ScriptAnswer(platform::Answer::No);
    EXPECT_FALSE(table->SetRecordForCislo(6));
    EXPECT_FALSE(table->SetRecordForCislo(400));
    EXPECT_FALSE(table->SetRecordForCislo(7));
    ASSERT_EQ(notifier->GetShown().size(), 2u);
    EXPECT_EQ(notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::YesNo);
    EXPECT_EQ(notifier->GetShown()[0].text, "Pro objekt č. 6 nenalezen odpovídající záznam v\r(" + KindTable() +
                                                ")\r\rVypisovat další nesrovnalosti?");
    EXPECT_EQ(notifier->PendingAnswers(), 0u);
    // The answer No silences only the question; numbers that exist are still found.
    EXPECT_TRUE(table->SetRecordForCislo(1));
}

TEST_F(TDunelDBFTableTest, AStaleOrBrokenIndexIsRebuiltOnTheFirstWrongHit)
{
    // Entries are little-endian, so the first case sends number 1 to record 2 and number 2 to
    // record 1, the reverse of the table. In the last case both numbers point at records 9 and 127
    // of a table with two. The lengths are given explicitly because the bytes contain zeros, at
    // which a plain C string would end.
    const struct
    {
        const char* name;
        std::string bytes; // the index left beside the table
    } cases[] = {
        {"from a table in another order", std::string("\xFF\xFF\xFF\xFF\x02\x00\x00\x00\x01\x00\x00\x00", 12)},
        {"truncated inside an entry", std::string("\xFF\xFF\xFF\xFF\x01\x00", 6)},
        {"shorter than one entry", std::string("\x01\x00", 2)},
        {"pointing past the table", std::string("\xFF\xFF\xFF\xFF\x09\x00\x00\x00\x7F\x00\x00\x00", 12)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case has its own folder and its own table object, so neither a repaired index nor
        // the memory of an earlier rebuild carries over to the next one.
        testsupport::TempFolder scratch;
        const std::string path = scratch / "P0003.DBF";
        MakeKindTable(path, {{"1", "jedna"}, {"2", "dva"}});
        // The temporary stream is closed at the end of this statement, so the bad index is
        // complete on disk before the table is attached.
        std::ofstream(scratch / "P0003.IND", std::ios::binary) << c.bytes;
        auto fresh = MakeElement<TDunelDBFTable>();
        ASSERT_TRUE(fresh->SetForNameCislo(path, 2));
        EXPECT_EQ(fresh->GetFieldAsString("NAZEV"), "dva");
        // A second lookup shows that the whole index was put right, not just the entry for number
        // 2 that led to the rebuild.
        ASSERT_TRUE(fresh->SetRecordForCislo(1));
        EXPECT_EQ(fresh->GetFieldAsString("NAZEV"), "jedna");
        const std::vector<std::int32_t> rebuilt = {-1, 1, 2};
        EXPECT_EQ(IndexEntries(scratch / "P0003.IND"), rebuilt);
    }
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST_F(TDunelDBFTableTest, ADeletedRecordIsAMiss)
{
    MakeKindTable(KindTable(), {{"1", "a"}, {"2", "smazaný"}, {"3", "c"}});
    ASSERT_TRUE(table->SetForNameCislo(KindTable(), 2));
    table->GetTable()->Close();
    // Only the flag byte changes, so the index still points at record 2. The lookup must notice
    // the flag on arrival; the rebuild then leaves −1 for number 2, and since that does not help,
    // the question is shown once.
    MarkDeleted(KindTable(), 2);

    notifier->ScriptAnswer(platform::Answer::No);
    EXPECT_FALSE(table->SetRecordForCislo(2));
    EXPECT_TRUE(table->GetRebuilt());
    EXPECT_EQ(IndexEntries(IndexOf())[2], -1);
    EXPECT_EQ(notifier->GetShown().size(), 1u);
    ASSERT_TRUE(table->SetRecordForCislo(3));
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "c");
}

// A record whose CISLO is no number belongs to no object: the index leaves it out, saying so once for the table with
// the record and its value, where it used to be filed as object 0. The table keeps CISLO as text, as some programs
// write it.
TEST_F(TDunelDBFTableTest, ARecordWhoseNumberIsNoNumberIsNoObjects)
{
    const std::string made = folder / "L0012.dbf";
    Shell("dbfcreate '" + made + "' -s CISLO 8 -s NAZEV 20");
    // The unquoted row splits into two arguments, CISLO and NAZEV. "4a" begins with a digit but is
    // no number, so record 4 is left out along with record 2. The highest number left is 3, and
    // the index ends after entry 3.
    for (const char* row : {"1 a", "x b", "3 c", "4a d"})
        Shell("dbfadd '" + made + "' " + row);
    fs::rename(made, KindTable());
    ASSERT_TRUE(table->SetForNameCislo(KindTable(), 3));
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "c");
    EXPECT_EQ(IndexEntries(IndexOf()), (std::vector<std::int32_t>{-1, 1, -1, 3})) << "neither is object 0";
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    // One message covers the whole table: it counts both bad records but quotes only the first of
    // them, record 2.
    EXPECT_EQ(notifier->GetShown()[0].text, "V DBF " + KindTable() +
                                                " není CISLO číslem u 2 záznamů (záznam 2 má hodnotu \"x\"); k žádnému "
                                                "objektu se nepřiřadí.");
    ASSERT_TRUE(table->SetRecordForCislo(1));
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "a");
}

// Another program can leave text in a number column CISLO; read as blank it would be object 0.
TEST_F(TDunelDBFTableTest, ANumberColumnCisloHoldingNoNumberIsNoObjects)
{
    MakeKindTable(KindTable(), {{"1", "a"}, {"2", "b"}, {"3", "c"}});
    // The cell is spoiled before the table is first attached, so the index is built straight from
    // the damaged column.
    testsupport::OverwriteDbfCell(KindTable(), 2, "CISLO", "x");
    ASSERT_TRUE(table->SetForNameCislo(KindTable(), 3));
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "c");
    EXPECT_EQ(IndexEntries(IndexOf()), (std::vector<std::int32_t>{-1, 1, -1, 3})) << "record 2 is not object 0";
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    // A single record takes the form "záznamu", where two took "záznamů" in the test above.
    EXPECT_EQ(notifier->GetShown()[0].text, "V DBF " + KindTable() +
                                                " není CISLO číslem u 1 záznamu (záznam 2 má hodnotu \"x\"); k žádnému "
                                                "objektu se nepřiřadí.");
}

TEST_F(TDunelDBFTableTest, NumbersOutsideTheRegisterRangeAreFoundByScan)
{
    MakeKindTable(KindTable(), {{"600000", "velké"}, {"-3", "záporné"}, {"4", "malé"}});
    // Neither 600000 nor −3 has an index entry, yet both are found, and reaching them does not
    // count as a rebuild. Only number 4 shapes the index, which therefore ends at entry 4.
    ASSERT_TRUE(table->SetForNameCislo(KindTable(), 600000));
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "velké");
    ASSERT_TRUE(table->SetRecordForCislo(-3));
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "záporné");
    // The index holds only the register's range: 4 × (4 + 1) bytes, not 2.4 MB.
    EXPECT_EQ(fs::file_size(IndexOf()), 20u);
    EXPECT_FALSE(table->GetRebuilt());
}

TEST_F(TDunelDBFTableTest, AttachingAndShortName)
{
    MakeKindTable(KindTable(), {{"1", "a"}});
    EXPECT_FALSE(table->SetForName(folder / "L0099.DBF"));
    EXPECT_EQ(table->GetShortTableName(), "");
    // The file name is made of the letter and the kind padded to four digits: 'L' and 12 give
    // L0012.
    EXPECT_TRUE(table->SetForDunelObject(folder.Path(), 'L', 12, 1));
    EXPECT_EQ(table->GetShortTableName(), "L0012");
    EXPECT_EQ(table->GetPropertyStringByName("ShortTableName"), "L0012");
    // A missing file changes nothing.
    EXPECT_FALSE(table->SetForDunelObject(folder.Path(), 'L', 13, 1));
    EXPECT_EQ(table->GetShortTableName(), "L0012");
    // A kind whose file is missing answers false, but 40000 is refused with an exception.
    EXPECT_THROW(table->SetForDunelObject(folder.Path(), 'L', 40000, 1), std::exception);
    EXPECT_FALSE(table->SetForDunelEntity(table.get()));
}

TEST_F(TDunelDBFTableTest, LongFieldNamesApplyToTheirTableOnly)
{
    MakeKindTable(KindTable(), {{"1", "a"}});
    MakeKindTable(KindTable("L0013.DBF"), {{"1", "a"}});
    ASSERT_TRUE(table->SetForNameCislo(KindTable(), 1));
    // FieldExists takes the name by reference and cuts off a prefix that matches the attached
    // table, ignoring case. The rest keeps its spelling, so "l0012.plocha" becomes "plocha".
    std::string name = "l0012.plocha";
    EXPECT_TRUE(table->FieldExists(name));
    EXPECT_EQ(name, "plocha");
    EXPECT_EQ(table->GetFieldAsString("L0012.PLOCHA"), "1,25");
    ASSERT_TRUE(table->SetForNameCislo(KindTable("L0013.DBF"), 1));
    name = "L0012.PLOCHA";
    // The prefix is judged against the table attached now. L0013 has a PLOCHA too, but a name that
    // asks for L0012 must not fall through to it.
    EXPECT_FALSE(table->FieldExists(name));
    EXPECT_EQ(table->GetFieldAsString("L0012.PLOCHA"), "");
    name = "NEZNAME";
    EXPECT_FALSE(table->FieldExists(name));

    std::string text;
    std::int32_t value = -1;
    bool ok = true;
    table->FieldAsStringAndInteger("CISLO", text, value, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, 1);
    // `value` still holds 1 from the call before, so the 0 shows that a text field overwrites the
    // number instead of leaving an old one behind. An unknown field throws, unlike one that is
    // merely not numeric.
    table->FieldAsStringAndInteger("NAZEV", text, value, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(value, 0);
    EXPECT_ANY_THROW(table->FieldAsStringAndInteger("NEZNAME", text, value, ok));
}

TEST_F(TDunelDBFTableTest, AppendingCreatesAMissingTableFromItsTemplate)
{
    // A dBase template whose name Linux keeps in lower case.
    MakeKindTable(folder / "l0012.dbf", {});
    table->SetCreateFileName(folder / "l0012.dbf");
    const std::string block = folder / "BLOK";
    fs::create_directory(block);
    table->SetReadOnly(false);
    // The block folder has no L0012.DBF yet, so the table is first made from the template and then
    // left on a new record, which the calls below fill in and post.
    ASSERT_TRUE(table->AddForDunelObject(block, 'L', 12, 7));
    table->SetObjectNo(7);
    table->SetFieldAsString("NAZEV", "Šípek");
    table->GetTable()->Post();
    table->GetTable()->Close();
    // CISLO is right-aligned in eight columns, so 7 is printed as seven blanks and the digit.
    EXPECT_NE(Shell("dbfdump '" + block + "/L0012.DBF'").find("       7 "), std::string::npos);

    // A .CRT template; none at all refuses.
    std::ofstream(folder / "P0001.CRT") << "NAZEV C 30 0\nVYMERA N 12 2\n";
    table->SetCreateFileName(folder / "P0001.CRT");
    ASSERT_TRUE(table->AddForDunelObject(block, 'P', 1, 3));
    // Cancelling drops the unposted record but not the table: the file was created before the
    // record was begun.
    table->GetTable()->Cancel();
    EXPECT_TRUE(fs::exists(block + "/P0001.DBF"));
    table->SetCreateFileName("");
    EXPECT_FALSE(table->AddForDunelObject(block, 'P', 2, 3));
    EXPECT_FALSE(table->OKCreateTableFromCreateFile(block + "/P0002.DBF"));
}

TEST_F(TDunelDBFTableTest, TransfersBetweenTables)
{
    MakeKindTable(folder / "SRC.DBF", {{"55", "Dub letní"}});
    MakeKindTable(KindTable(), {{"3", "cíl"}});
    auto source = MakeElement<TDunelDBFTable>();
    ASSERT_TRUE(source->SetForNameCislo(folder / "SRC.DBF", 55));
    // Attaching makes a table read-only; it is opened writable again on the same file.
    ASSERT_TRUE(table->SetForName(KindTable()));
    table->GetTable()->Close();
    table->SetReadOnly(false);
    ASSERT_TRUE(table->SetForNameCislo(KindTable(), 3));

    // Without a script: equal names, but never CISLO.
    table->TransferFieldsFromDBF(source.get());
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "Dub letní");
    EXPECT_EQ(table->GetCislo(), 3);

    // With one: table pairs copy, "*" pairs take properties, ";" pairs never move anything.
    std::ofstream(folder / "L0012.TDS") << "  plocha   nazev  \r\n*Name plocha\n;CISLO NAZEV\nosamocene\n";
    table->SetTransferScript(folder / "L0012.TDS");
    ASSERT_NE(table->GetTransferScript(), nullptr);
    table->TransferFieldsFromDBF(source.get());
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "1,25");
    auto named = MakeElement<TOwnerEntity>();
    named->SetName("12");
    // The pair "*Name plocha" takes the entity's Name, so the text "12" ends up in the number
    // column PLOCHA.
    table->TransferFieldsFromProperties(named.get());
    EXPECT_EQ(table->GetFieldAsString("PLOCHA"), "12");

    auto values = MakeElement<TDynamicProperties>();
    values->SetPropertyStringByName("nazev", "z vlastnosti");
    table->TransferFieldsFromDynamicProperties(named.get(), values.get());
    EXPECT_EQ(table->GetFieldAsString("NAZEV"), "z vlastnosti");

    table->SetTransferScript("");
    EXPECT_EQ(table->GetTransferScript(), nullptr);
    table->TransferFieldsFromProperties(named.get());
    EXPECT_EQ(table->GetFieldAsString("PLOCHA"), "12");
}

TEST(TMovedItemContainer, PairsOfATransferScript)
{
    // Windows-1250 bytes, every line end, blanks around, names upper-cased; one-word and empty lines left out.
    const std::string bytes = "  plocha  v\xFDm\xECra  \r\n*\xE8\xEDslo\tCISLO\rjedin\xE9\n\n;komentar POPIS\na b";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"PLOCHA", "VÝMĚRA"}, {"*ČÍSLO", "CISLO"}, {";KOMENTAR", "POPIS"}, {"A", "B"}};
    EXPECT_EQ(dunel::ParseTransferScript(bytes), expected);

    // A target is cut at 255 characters.
    const auto longPair = dunel::ParseTransferScript("S " + std::string(300, 'x'));
    ASSERT_EQ(longPair.size(), 1u);
    EXPECT_EQ(longPair[0].second.size(), 255u);
}

TEST(TMovedItemContainer, ReadsAFileAndKeepsItsPairsWhenAnotherCannotBeOpened)
{
    Dunel_Initialize();
    testsupport::TempFolder folder;
    std::ofstream(folder / "A.TDS") << "druh DRUH\nbarva BARVA\n";
    auto items = MakeElement<TMovedItemContainer>();
    // Assigning the property reads the file at once; no separate ReadItems call is needed.
    items->SetPropertyStringByName("FileName", folder / "A.TDS");
    EXPECT_EQ(items->ElementsCount(), 2);
    EXPECT_EQ(items->GetSourceItem(1), "BARVA");
    EXPECT_EQ(items->GetTargetItem(0), "DRUH");
    EXPECT_EQ(items->GetSourceItem(2), "");
    EXPECT_EQ(items->GetTargetItem(-1), "");
    // A file that cannot be opened leaves both the pairs and the file name as they were, so the
    // two keep matching each other.
    items->ReadItems(folder / "CHYBI.TDS");
    EXPECT_EQ(items->ElementsCount(), 2);
    EXPECT_EQ(items->GetFileName(), folder / "A.TDS");
}

TEST(TDunelIndexFile, EntriesAreCheckedAgainstTheFile)
{
    EXPECT_EQ(dunel::BuildIndexBytes({}), "");
    // When no number lies in the register's range the index is empty, not a row of −1 entries.
    EXPECT_EQ(dunel::BuildIndexBytes({{-3, 1}, {600000, 2}}), "");
    // Number 1 needs an unused entry 0 before it, filled with −1. The record number's four
    // different bytes pin down the low-byte-first order.
    EXPECT_EQ(dunel::BuildIndexBytes({{1, 0x01020304}}), std::string("\xFF\xFF\xFF\xFF\x04\x03\x02\x01", 8));
    // Ten bytes hold two whole entries and half of a third, so the count is 10 / 4 = 2.
    std::istringstream stream(std::string("\x05\x00\x00\x00\xFF\xFF\xFF\xFF\x07\x00", 10), std::ios::binary);
    dunel::IndexReader reader(stream);
    EXPECT_EQ(reader.EntryCount(), 2);
    EXPECT_EQ(reader.Entry(0), 5);
    EXPECT_EQ(reader.Entry(1), -1);
    EXPECT_EQ(reader.Entry(2), -1); // two bytes only
    EXPECT_EQ(reader.Entry(-1), -1);
    // Cut to 32 bits, 2^40 would be 0 and wrongly answer 5 from entry 0, so the position has to be
    // worked out in 64 bits.
    EXPECT_EQ(reader.Entry(1LL << 40), -1);
}

namespace {

// Builds a line with geometry, number and kind in place before it is registered with the block.
// The caller gets a plain pointer, does not free it, and uses it only while the block is alive.
TDunelLineElement* NewRegisteredLine(TDunelBlockRegister& block, std::int32_t cislo, std::int32_t druh)
{
    auto* line = NewElement<TDunelLineElement>();
    auto* chain = NewElement<TPolyLineElement>();
    chain->AddXY(0, 0);
    chain->AddXY(10, 0);
    chain->RecalculateRect();
    line->SetGeometry(chain);
    line->SetCislo(cislo);
    line->SetDruh(druh);
    block.RegisterObject(line);
    return line;
}

} // namespace

TEST_F(TDunelDBFTableTest, AnElementReadsAndWritesItsRecordByName)
{
    MakeKindTable(KindTable(), {{"4", "jiný"}, {"3", "Smrk ztepilý"}});
    auto block = MakeElement<TDunelBlockRegister>();
    // The block's name is the folder in which its elements look for tables; with letter L and kind
    // 12 the line arrives at L0012.DBF there. Number 3 is in the second record, so finding it
    // takes a real lookup.
    block->SetName(folder.Path());
    TDunelLineElement* line = NewRegisteredLine(*block, 3, 12);

    EXPECT_TRUE(line->HasPropertyByName("nazev"));
    EXPECT_FALSE(line->HasPropertyByName("NEZNAME"));
    EXPECT_EQ(line->GetPropertyStringByName("NAZEV"), "Smrk ztepilý");
    EXPECT_EQ(line->GetPropertyStringByName("L0012.NAZEV"), "Smrk ztepilý");
    EXPECT_EQ(line->GetPropertyStringByName("Druh"), "12");

    line->SetPropertyStringByName("NAZEV", "Borovice lesní");
    // A name that is neither a property nor a field is dropped without a message. Barva, in
    // contrast, belongs to the element itself and is set there.
    line->SetPropertyStringByName("NEZNAME", "nic");
    line->SetPropertyStringByName("Barva", "5");
    EXPECT_EQ(line->GetBarva(), 5);
    // Writing a field needs a writable table, but afterwards the shared table is read-only again.
    EXPECT_TRUE(line->GetDBFTable()->GetReadOnly());
    EXPECT_EQ(line->GetPropertyStringByName("NAZEV"), "Borovice lesní");

    // The independent reader sees the new text in the table's code page, the other record untouched.
    const std::string dump = Shell("dbfdump '" + KindTable() + "' | iconv -f CP1250 -t UTF-8");
    EXPECT_NE(dump.find("       3 Borovice lesní"), std::string::npos) << dump;
    EXPECT_NE(dump.find("       4 jiný"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("nic"), std::string::npos);
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST_F(TDunelDBFTableTest, AnUnregisteredElementHasNoRecord)
{
    MakeKindTable(KindTable(), {{"3", "a"}});
    auto line = kernel::ElementPtr<TDunelLineElement>(NewElement<TDunelLineElement>());
    line->SetCislo(3);
    line->SetDruh(12);
    EXPECT_EQ(line->GetDBFName(), "");
    EXPECT_EQ(line->GetDBFTable(), nullptr);
    EXPECT_FALSE(line->SetDBFRecord());
    // The file for kind 12 and number 3 does exist, but without a register the element has no way
    // to it, so the write must leave the file alone.
    line->SetPropertyStringByName("NAZEV", "b");
    EXPECT_EQ(line->GetPropertyStringByName("NAZEV"), "");
    EXPECT_EQ(Shell("dbfdump '" + KindTable() + "'").find(" b "), std::string::npos);
}

TEST_F(TDunelDBFTableTest, ATableReadOnlyOnDiskRefusesTheWriteWithABox)
{
    // Permission bits do not stop root, so the write would succeed and the refusal could not be
    // seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only files";
    MakeKindTable(KindTable(), {{"3", "původní"}});
    fs::permissions(KindTable(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto block = MakeElement<TDunelBlockRegister>();
    block->SetName(folder.Path());
    TDunelLineElement* line = NewRegisteredLine(*block, 3, 12);
    line->SetPropertyStringByName("NAZEV", "nový");
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Error);
    // After the refusal the old text is still readable and the table is back in its read-only
    // state, so a failed write does not leave it half switched.
    EXPECT_EQ(line->GetPropertyStringByName("NAZEV"), "původní");
    EXPECT_TRUE(line->GetDBFTable()->GetReadOnly());
}
