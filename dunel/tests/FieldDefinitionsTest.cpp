/*
 * Checks how field definitions are read from CRT templates and dBase headers and turned into dBase
 * tables. A template passes through NactiDefiniciZCRT or NactiDefiniciZDBF into a list of
 * TFieldDefElement, and CreateTable writes such a list as a table; VytvorDBFDle covers the whole
 * way from template to table. The tests compare lists and finished tables in one text form, and
 * read user messages from the recording notifier. Failures are expected to leave an older table
 * untouched and no half-written file behind.
 */
#include "dunel/FieldDefinitions.h"
#include "dunel/DunelPackage.h"
#include "platform/db/Table.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps the line ends exactly as the test wrote them. The temporary stream is
    // closed at the end of the statement, so the file is complete when the next call reads it.
    std::ofstream(path, std::ios::binary) << text;
}

/// "NAME:C:30:0" for each field of the dBase table at `path`.
std::vector<std::string> TableLayout(const std::string& path)
{
    platform::db::Table table;
    table.SetTableName(path);
    table.SetReadOnly(true);
    table.Open();
    std::vector<std::string> layout;
    bool ok = false;
    // The fields come from the project's own header reader, which adds no CISLO of its own. A null
    // result gives an empty layout.
    FieldDefinitions header = NactiDefiniciZDBF(path, ok);
    for (int i = 0; header && i < header->ElementsCount(); ++i)
    {
        auto* field = static_cast<TFieldDefElement*>(header->Get(i));
        // The type is a char32_t, so it needs the cast to be appended as a letter.
        layout.push_back(field->GetName() + ":" + static_cast<char>(field->GetDbType()) + ":" +
                         std::to_string(field->GetDbSize()) + ":" + std::to_string(field->GetDbDecimal()));
    }
    // The table engine opened the same file separately, so this catches a header reader that loses
    // or invents a field.
    EXPECT_EQ(table.FieldCount(), static_cast<int>(layout.size()));
    return layout;
}

// Puts a list in memory into the same form as TableLayout, so that both can be compared with the
// same strings. Null gives an empty result; each element must be a TFieldDefElement, because the
// cast is not checked.
std::vector<std::string> Listed(TEntity* list)
{
    std::vector<std::string> texts;
    for (int i = 0; list && i < list->ElementsCount(); ++i)
    {
        auto* field = static_cast<TFieldDefElement*>(list->Get(i));
        texts.push_back(field->GetName() + ":" + static_cast<char>(field->GetDbType()) + ":" +
                        std::to_string(field->GetDbSize()) + ":" + std::to_string(field->GetDbDecimal()));
    }
    return texts;
}

// Each test gets a new folder and notifier, so files and messages cannot leak from one test to the
// next. The notifier is a member and is therefore already in place when SetUp runs.
class FieldDefinitionsTest : public ::testing::Test
{
protected:
    void SetUp() override { Dunel_Initialize(); }

    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
};

using CreateTableTest = FieldDefinitionsTest;
using CrtTemplateBadLines = FieldDefinitionsTest;

} // namespace

TEST(TFieldDefElement, SQLTypeByLetter)
{
    auto field = kernel::MakeElement<TFieldDefElement>();
    // The width matters for C and N and the decimals for N alone; L and D ignore both, and M has
    // no SQL type, which gives an empty string. One element serves all rows, so SetField must
    // replace the earlier values completely.
    const struct
    {
        char32_t type;
        const char* sql;
    } rows[] = {{U'C', "char(30)"}, {U'N', "decimal(30,2)"}, {U'L', "boolean"}, {U'D', "date"}, {U'M', ""}};
    for (const auto& row : rows)
    {
        field->SetField("NAZEV", row.type, 30, 2);
        EXPECT_EQ(field->GetSQLType(), row.sql);
    }
    EXPECT_EQ(field->GetName(), "NAZEV");
}

TEST_F(FieldDefinitionsTest, CrtTemplateCreatesItsFieldsAndCisloOfWidthSix)
{
    WriteText(folder / "kind.CRT", "; druh plochy\r\nNAZEV C 30\r\nPLOCHA N (12, 2)\r\nPLATNY l\r\nOD D\r\n");
    bool ok = false;
    VytvorDBFDle(folder / "kind.CRT", folder / "KIND.DBF", ok);
    EXPECT_TRUE(ok);
    // Brackets and the comma in "(12, 2)" act as separators, and a type letter may be in lower
    // case. L and D name no width in the template and get 1 and 8 in the table. CISLO is added
    // because the template does not name it.
    EXPECT_EQ(TableLayout(folder / "KIND.DBF"),
              (std::vector<std::string>{"NAZEV:C:30:0", "PLOCHA:N:12:2", "PLATNY:L:1:0", "OD:D:8:0", "CISLO:N:6:0"}));
    FieldDefinitions read = NactiDefiniciZeSouboru(folder / "kind.CRT", ok);
    EXPECT_TRUE(ok);
    // The added CISLO is 8 wide in a list read through NactiDefiniciZeSouboru but 6 wide in the
    // table made by VytvorDBFDle.
    EXPECT_EQ(Listed(read.get()).back(), "CISLO:N:8:0");
    // The date keeps width 0 in the list; the 8 appears only in the table.
    EXPECT_EQ(Listed(read.get())[3], "OD:D:0:0");
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST_F(CrtTemplateBadLines, EachIsSaidAndSkippedAndTheRestMakesTheTable)
{
    WriteText(folder / "bad.CRT", "(komentar\n\n   \nJEN_JMENO\ncislo X 5\n{ dalsi\nVYSKA n 5 1\nB N 70000\n"
                                  "D N 5 -1\nNAZEV C 20\n");
    const std::vector<std::string> said{"bad.CRT: Spatne jmeno polozky, radek c.3",
                                        "bad.CRT: Spatny typ polozky, radek c.4",
                                        "bad.CRT: Spatny typ polozky, radek c.5",
                                        "bad.CRT: Spatna sirka nebo pocet desetinnych mist polozky B, radek c.8",
                                        "bad.CRT: Spatna sirka nebo pocet desetinnych mist polozky D, radek c.9"};
    bool ok = false;
    FieldDefinitions read = NactiDefiniciZCRT(folder / "bad.CRT", ok);
    EXPECT_TRUE(ok);
    // CISLO counts as named even though its line was refused: none is added.
    EXPECT_EQ(Listed(read.get()), (std::vector<std::string>{"VYSKA:N:5:1", "NAZEV:C:20:0"}));
    EXPECT_EQ(notifier->Texts(), said);

    // The template is read again inside VytvorDBFDle, which repeats the same five messages, so the
    // earlier ones must be cleared first.
    notifier->Clear();
    VytvorDBFDle(folder / "bad.CRT", folder / "BAD.DBF", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TableLayout(folder / "BAD.DBF"), (std::vector<std::string>{"VYSKA:N:5:1", "NAZEV:C:20:0"}));
    EXPECT_EQ(notifier->Texts(), said);
}

TEST_F(CrtTemplateBadLines, ATemplateLeftWithoutAFieldIsRefusedAndKeepsTheOldTable)
{
    WriteText(folder / "none.CRT", "; jen spatne radky\nJEN_JMENO\nA N 99999\n");
    WriteText(folder / "OLD.DBF", "old table");
    // Starting from true shows that the call itself sets the flag to false.
    bool ok = true;
    FieldDefinitions read = NactiDefiniciZCRT(folder / "none.CRT", ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Listed(read.get()).empty()) << "no CISLO is added to a template that gave no field";
    EXPECT_EQ(notifier->Texts(),
              (std::vector<std::string>{"none.CRT: Spatny typ polozky, radek c.2",
                                        "none.CRT: Spatna sirka nebo pocet desetinnych mist polozky A, radek c.3"}));
    VytvorDBFDle(folder / "none.CRT", folder / "OLD.DBF", ok);
    EXPECT_FALSE(ok);
    std::ifstream in(folder / "OLD.DBF");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old table");
}

TEST_F(FieldDefinitionsTest, CrtWithoutFieldsReadsEmptyAndCreatesNothing)
{
    WriteText(folder / "empty.CRT", "; nic\r\n\r\n{ nic }\r\n");
    bool ok = true;
    FieldDefinitions read = NactiDefiniciZCRT(folder / "empty.CRT", ok);
    // A readable template without fields gives an empty list, while a missing file or an empty
    // path gives null. The flag is false for the empty template, so callers cannot rely on the
    // pointer alone.
    ASSERT_TRUE(read);
    EXPECT_FALSE(ok);
    EXPECT_EQ(read->ElementsCount(), 0);
    VytvorDBFDle(folder / "empty.CRT", folder / "E.DBF", ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(fs::exists(folder / "E.DBF"));
    EXPECT_FALSE(NactiDefiniciZCRT(folder / "missing.CRT", ok));
    EXPECT_FALSE(NactiDefiniciZCRT("", ok));
}

TEST_F(FieldDefinitionsTest, DbfTemplateGivesItsHeaderAndLowerCaseExtensionCreatesNothing)
{
    WriteText(folder / "src.CRT", "KOD C 4\nVYMERA N 10 2\n");
    bool ok = false;
    VytvorDBFDle(folder / "src.CRT", folder / "TEMPLATE.DBF", ok);
    ASSERT_TRUE(ok);
    // The same table under a lower-case extension: VytvorDBFDle refuses it as a template, but
    // NactiDefiniciZeSouboru reads it.
    fs::copy_file(folder / "TEMPLATE.DBF", folder / "lower.dbf");
    VytvorDBFDle(folder / "TEMPLATE.DBF", folder / "COPY.DBF", ok);
    EXPECT_TRUE(ok);
    // The template already holds CISLO from its own creation, and the copy must not get a second
    // one.
    EXPECT_EQ(TableLayout(folder / "COPY.DBF"), TableLayout(folder / "TEMPLATE.DBF"));
    VytvorDBFDle(folder / "lower.dbf", folder / "NONE.DBF", ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(fs::exists(folder / "NONE.DBF"));
    FieldDefinitions read = NactiDefiniciZeSouboru(folder / "lower.dbf", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Listed(read.get()), (std::vector<std::string>{"KOD:C:4:0", "VYMERA:N:10:2", "CISLO:N:6:0"}));
}

TEST_F(FieldDefinitionsTest, MissingTemplateLeavesTheTargetInPlace)
{
    WriteText(folder / "T.DBF", "old table");
    bool ok = true;
    VytvorDBFDle(folder / "missing.DBF", folder / "T.DBF", ok);
    EXPECT_FALSE(ok);
    VytvorDBFDle(folder / "missing.CRT", folder / "T.DBF", ok);
    EXPECT_FALSE(ok);
    std::ifstream in(folder / "T.DBF");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old table");
}

TEST_F(CreateTableTest, RefusesFieldsADbaseHeaderCannotHoldAndKeepsTheOldTable)
{
    WriteText(folder / "OLD.DBF", "old table");
    // Each row breaks one rule: no name, a name longer than the 10 characters of a dBase header, a
    // control character in the name, a character field wider than 254, an unsupported type, zero
    // width, and as many decimals as the whole width.
    const struct
    {
        const char* name;
        char32_t type;
        int size;
        int decimals;
    } rows[] = {{"", U'C', 10, 0},     {"JMENO_DLOUHE", U'C', 10, 0}, {"A\tB", U'C', 10, 0}, {"SIROKA", U'C', 255, 0},
                {"MEMO", U'M', 10, 0}, {"NULA", U'C', 0, 0},          {"DES", U'N', 4, 4}};
    for (const auto& row : rows)
    {
        notifier->Clear();
        FieldDefinitions list(kernel::NewElement<TOwnerEntity>());
        auto* field = kernel::NewElement<TFieldDefElement>();
        field->SetField(row.name, row.type, static_cast<std::uint16_t>(row.size),
                        static_cast<std::uint16_t>(row.decimals));
        list->AddElement(field);
        EXPECT_FALSE(CreateTable(folder / "OLD.DBF", list.get())) << row.name;
        ASSERT_EQ(notifier->Texts().size(), 1u) << row.name;
        // rfind with position 0 tests only the beginning of the message, so the reason that
        // follows may differ from row to row.
        EXPECT_EQ(notifier->Texts()[0].rfind(
                      "Nemohu vytvořit tabulku " + (folder / "OLD.DBF") + "\r\nChybové hlášení: \r\n", 0),
                  0u)
            << notifier->Texts()[0];
    }
    FieldDefinitions empty(kernel::NewElement<TOwnerEntity>());
    EXPECT_FALSE(CreateTable(folder / "OLD.DBF", empty.get()));
    std::ifstream in(folder / "OLD.DBF");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old table");
    // OLD.DBF must be the only entry in the folder, which shows that the refused attempts left no
    // draft behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST_F(CreateTableTest, ReplacesAnExistingTableAndAddsTheExtension)
{
    WriteText(folder / "NEW.DBF", "old table");
    FieldDefinitions list(kernel::NewElement<TOwnerEntity>());
    auto* field = kernel::NewElement<TFieldDefElement>();
    field->SetField("Název", U'C', 20, 0);
    list->AddElement(field);
    list->AddElement(kernel::NewElement<TOwnerEntity>()); // not a definition: adds no field
    // The path has no extension, so ".DBF" must be added before the old file is looked for and
    // replaced.
    EXPECT_TRUE(CreateTable(folder / "NEW", list.get()));
    EXPECT_EQ(TableLayout(folder / "NEW.DBF"), std::vector<std::string>{"Název:C:20:0"});
}

namespace {

/// The number of a process that has ended: a child that exits at once, reaped.
pid_t GoneProcess()
{
    // _exit ends the child without running the exit handlers or flushing the buffers it inherited
    // from the test program.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Until waitpid collects the child, its number still belongs to a zombie and would look like
    // an existing process.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace

TEST_F(CreateTableTest, DraftsOfKilledWritersGoAtTheNextWriteAndThoseOfLiveOnesStay)
{
    const std::string gone = std::to_string(GoneProcess());
    // The parent outlives this test and is not the process calling CreateTable, so its number
    // stands for another writer still at work.
    const std::string live = std::to_string(::getppid());
    // Drafts of both namings a killed writer leaves, of this table and of another one, a live writer's, and a file
    // that only looks like a draft.
    const std::vector<std::string> stale = {".L0000.DBF." + gone + ".new.DBF", ".L0000.DBF.~" + gone + "-3"};
    // Each name is kept for its own reason: the first two belong to a live process, the third to
    // another table, and the last has no process number where one is expected.
    const std::vector<std::string> kept = {".L0000.DBF." + live + ".new.DBF", ".L0000.DBF.~" + live + "-1",
                                           ".P0000.DBF." + gone + ".new.DBF", ".L0000.DBF.abc.new.DBF"};
    for (const auto* names : {&stale, &kept})
        for (const std::string& name : *names)
            WriteText(folder / name, "draft");
    FieldDefinitions list(kernel::NewElement<TOwnerEntity>());
    auto* field = kernel::NewElement<TFieldDefElement>();
    field->SetField("CISLO", U'N', 6, 0);
    list->AddElement(field);

    EXPECT_TRUE(CreateTable(folder / "L0000.DBF", list.get()));
    EXPECT_EQ(TableLayout(folder / "L0000.DBF"), std::vector<std::string>{"CISLO:N:6:0"});
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    // Four kept files and the new table make five.
    EXPECT_EQ(files, kept.size() + 1) << "the table's own draft is gone once it is in place";
}
