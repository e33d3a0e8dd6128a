/*
 * Runs the tools that create DBF tables and read field templates inside a temporary root folder,
 * and checks their answers, the boxes shown and the files left on disk. A test fills a tool's
 * properties, calls DoIt and then reads the result code, or the output element for the template
 * reader. A created table is read back with NactiDefiniciZDBF and, where they are installed, with
 * command line programs that share no code with the writer. Result "0" means the table was made;
 * "1", "2" and "3" tell apart missing input, a failed creation and a refused definition.
 */
#include "ScriptToolScene.h"

#include "dunel/FieldDefinitions.h"
#include "kernel/PathHelpers.h"
#include "shell/scripttools/TableTools.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using scripttools_test::MakeElement;

namespace {

using TableScene = scripttools_test::RootFolderScene;

/// The output of a command, or nothing when it cannot run.
std::string Shell(const std::string& command)
{
    std::string output;
    // Error output is merged in, so a reader's complaint shows up in the failure message of the
    // check that uses this text.
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r"))
    {
        std::array<char, 4096> buffer{};
        // fread returns 0 at the end of the output, which ends the loop. Appending by count keeps
        // zero bytes and a last, partly filled block.
        while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
            output.append(buffer.data(), read);
        ::pclose(pipe);
    }
    return output;
}

bool HasTool(const std::string& name)
{
    // The shell's "command -v" prints where a program is found and nothing when it is not, so
    // empty output means absent.
    return !Shell("command -v " + name).empty();
}

// Property 0 takes the table's name. Property 1 is set once per definition and the values add up,
// so the order of the vector is the order of the fields.
scripttools_test::ElementPtr<TCreateTable> TableTool(const std::string& table,
                                                     const std::vector<std::string>& definitions)
{
    auto tool = MakeElement<TCreateTable>();
    tool->SetPropertyNumber(0, table);
    for (const std::string& definition : definitions)
        tool->SetPropertyNumber(1, definition);
    return tool;
}

} // namespace

TEST(TCreateTable, CreatesTheFieldsOfTheDefinitionsAsIndependentReadersSeeThem)
{
    TableScene scene;
    const std::string table = scene.folder / "LESY.DBF";
    // The definitions vary in form on purpose: commas, blanks, and quoted parts with both. "PLOCHA
    // N 10 2" has to come out as decimal(10,2), just as a comma form would.
    auto tool = TableTool(table, {"NAZEV,C,30", "PLOCHA N 10 2", "\"PLATNY\", \"L\", 1", "OD,D,8", "KOD,N,x"});
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0");
    EXPECT_TRUE(scene.Shown().empty());

    bool ok = false;
    FieldDefinitions header = NactiDefiniciZDBF(table, ok);
    ASSERT_TRUE(ok);
    std::vector<std::string> layout;
    for (int i = 0; i < header->ElementsCount(); ++i)
    {
        auto* field = static_cast<TFieldDefElement*>(header->Get(i));
        layout.push_back(field->GetName() + " " + field->GetSQLType());
    }
    // A width that is no number becomes 3.
    EXPECT_EQ(layout, (std::vector<std::string>{"NAZEV char(30)", "PLOCHA decimal(10,2)", "PLATNY boolean", "OD date",
                                                "KOD decimal(3,0)"}));

    // The outside readers are optional: on a machine without them these checks are passed over and
    // the test rests on the layout above.
    if (HasTool("dbfdump"))
    {
        const std::string dump = Shell("dbfdump -h '" + table + "'");
        for (const char* expected : {"NAZEV", "PLOCHA", "PLATNY", "KOD"})
            EXPECT_NE(dump.find(expected), std::string::npos) << dump;
    }
    if (HasTool("ogrinfo"))
    {
        const std::string info = Shell("ogrinfo -so -ro -al '" + table + "'");
        for (const char* expected :
             {"NAZEV: String (30.0)", "PLOCHA: Real (10.2)", "PLATNY:", "OD: Date", "KOD: Integer (3.0)"})
            EXPECT_NE(info.find(expected), std::string::npos) << expected << "\n" << info;
    }
}

TEST(TCreateTable, ARefusedDefinitionAnswersThreeOnEveryRun)
{
    TableScene scene;
    // "PLOCHA,N" has no width at all and is refused, unlike "KOD,N,x" above, whose unreadable
    // width is replaced. One refused definition stops the whole table, although NAZEV is valid.
    // The second run on the same tool shows that the first leaves nothing behind that changes the
    // answer.
    auto tool = TableTool(scene.folder / "T.DBF", {"NAZEV,C,30", "PLOCHA,N"});
    for (int run = 0; run < 2; ++run)
    {
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), "3");
    }
    EXPECT_FALSE(fs::exists(scene.folder / "T.DBF"));
}

TEST(TCreateTable, AnswersOneWithoutTableNameOrDefinitions)
{
    TableScene scene;
    // Each input is left out on its own: first the name with a definition present, then the
    // definitions with a name present.
    auto unnamed = TableTool("", {"NAZEV,C,30"});
    unnamed->DoIt();
    EXPECT_EQ(unnamed->GetResult(), "1");
    auto empty = TableTool(scene.folder / "T.DBF", {});
    empty->DoIt();
    EXPECT_EQ(empty->GetResult(), "1");
}

TEST(TCreateTable, AnswersTwoWhenTheTableCannotBeMade)
{
    TableScene scene;
    // The definition itself is well formed, so the answer is not "3". The name has 19 characters,
    // while a DBF field name holds at most 10, so the failure comes when the table is made.
    auto tool = TableTool(scene.folder / "T.DBF", {"PRILIS_DLOUHE_JMENO,C,30"});
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "2");
    ASSERT_EQ(scene.Shown().size(), 1u);
    EXPECT_EQ(scene.Shown()[0].rfind("Nemohu vytvořit tabulku ", 0), 0u);
}

TEST(TCreateTable, TakesATemplateFromTheRootDirectoryWhateverTheCaseOfItsName)
{
    TableScene scene;
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the tool reads it.
    std::ofstream(scene.folder / "druhy.crt") << "NAZEV C 20\nVYMERA N 12 2\n";
    // The name is upper-cased when written; the file is still found.
    auto tool = TableTool(scene.folder / "DRUHY.DBF", {"druhy.crt"});
    EXPECT_EQ(tool->GetCRTFileName(), "DRUHY.CRT");
    tool->DoIt();
    // Upper-cased, the extension reads ".CRT": the table is made with CISLO of width 6.
    EXPECT_EQ(tool->GetResult(), "0");
    bool ok = false;
    FieldDefinitions header = NactiDefiniciZDBF(scene.folder / "DRUHY.DBF", ok);
    ASSERT_TRUE(header);
    // Two template lines give three fields, because CISLO is added to those the template lists.
    EXPECT_EQ(header->ElementsCount(), 3);

    // The same template named through SetCRTFileName, in lower case, gives "2" and no table,
    // whereas through property 1 it was accepted.
    auto lower = MakeElement<TCreateTable>();
    lower->SetTableName(scene.folder / "NIC.DBF");
    lower->SetCRTFileName("druhy.crt");
    lower->DoIt();
    EXPECT_EQ(lower->GetResult(), "2");
    EXPECT_FALSE(fs::exists(scene.folder / "NIC.DBF"));
}

TEST(TDBTableDefinitionFromFile, OutputsTheDefinitionsOfATemplate)
{
    TableScene scene;
    std::ofstream(scene.folder / "a.CRT") << "NAZEV C 20\n";
    auto tool = MakeElement<TDBTableDefinitionFromFile>();
    tool->SetPropertyNumber(3, "a.CRT");
    tool->DoIt();
    // The element is held here from now on, so the tool's own pointer is cleared below before the
    // tool runs again.
    scripttools_test::ElementPtr<TElement> output(tool->GetOutput());
    auto* list = dynamic_cast<TEntity*>(output.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ElementsCount(), 2);
    EXPECT_EQ(list->Get(1)->GetName(), "CISLO");
    tool->SetOutput(nullptr);

    tool->SetFileName("a.txt");
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

TEST(TDBTableDefinitionFromFile, ABadTemplateLineIsSkippedAndAFileWithoutFieldsGivesNoOutput)
{
    TableScene scene;
    // In the first template the bad second line is dropped and NAZEV stays, with CISLO added. The
    // second has no usable line, so CISLO is not added either and there is no output.
    std::ofstream(scene.folder / "spatna.CRT") << "NAZEV C 20\nVYSKA X 5\n";
    std::ofstream(scene.folder / "prazdna.CRT") << "VYSKA X 5\n";
    const struct
    {
        const char* file;
        std::vector<std::string> fields;
        std::vector<std::string> boxes;
    } cases[] = {
        {"spatna.CRT", {"NAZEV", "CISLO"}, {"spatna.CRT: Spatny typ polozky, radek c.2"}},
        {"prazdna.CRT",
         {},
         {"prazdna.CRT: Spatny typ polozky, radek c.1",
          "Ze souboru " + scene.folder / "prazdna.CRT" + " nelze načíst definici polí tabulky."}},
        {"chybi.CRT", {}, {"Ze souboru " + scene.folder / "chybi.CRT" + " nelze načíst definici polí tabulky."}},
        {"a.txt", {}, {"Ze souboru " + scene.folder / "a.txt" + " nelze načíst definici polí tabulky."}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The boxes pile up in the scene's notifier, so each case starts from an empty list.
        scene.notifier->Clear();
        auto tool = MakeElement<TDBTableDefinitionFromFile>();
        tool->SetFileName(c.file);
        tool->DoIt();
        scripttools_test::ElementPtr<TElement> output(tool->GetOutput());
        tool->SetOutput(nullptr);
        std::vector<std::string> fields;
        // Without an output the cast gives null and the list stays empty, which is what the cases
        // without fields expect.
        if (auto* list = dynamic_cast<TEntity*>(output.get()))
            for (int i = 0; i < list->ElementsCount(); ++i)
                fields.push_back(list->Get(i)->GetName());
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(tool->GetError(), c.fields.empty() ? 1 : 0);
        EXPECT_EQ(scene.Shown(), c.boxes);
    }
}
