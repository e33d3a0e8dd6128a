/*
 * Tests that a kind catalogue loads its kinds from a DBF table, sorts them into lists by type and
 * finds them again by code or name. The tables are built by running the dbfcreate and dbfadd
 * programs and then stored under the name the catalogue looks for. Writing the DBFPath property
 * starts a load, so a test puts its table in place first. The shared fixture holds the folder, a
 * notifier that records messages and the catalogue; the tests then compare the lists, the current
 * kind and the recorded messages.
 */
#include "editing/EditingPackage.h"
#include "editing/TDunelDruhy.h"
#include "kernel/TElement.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/Ref.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/DbfCells.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable; Run passes it on so that a started tool
// gets the same environment as the test.
extern char** environ;

namespace {

using Row = std::vector<std::string>;

/// "Žlutá čára" in Windows-1250, the code page a table without a language byte is read in.
const std::string kCzechNameCp1250 = "\x8Elut\xE1 \xE8\xE1ra";
const std::string kCzechName = "Žlutá čára";

// Starts a program without a shell, so a cell with spaces or Windows-1250 bytes arrives as one
// unchanged argument. The result is true only if the program started, ended by itself and returned
// 0. The arguments are taken by value because argv needs writable character pointers.
bool Run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    // The pointers lead into the strings' own buffers, so the vector must not change until the
    // program has been started.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // The argument array must end with a null pointer, as no count is passed.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The variant with "p" looks the program up in PATH, which is why bare names such as
    // "dbfcreate" work. It returns an error number, or 0 on success.
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit status has a meaning only after a normal exit, so that is asked first; a program
    // ended by a signal counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HasDbfTools()
{
    // The shell's "command -v" prints where a program was found and nothing on its output when it
    // was not, so both names appear only if both tools can be run.
    const std::string found = testsupport::CommandOutput("command -v dbfcreate; command -v dbfadd");
    return found.find("dbfcreate") != std::string::npos && found.find("dbfadd") != std::string::npos;
}

// Field definitions in the form dbfcreate takes them: "-s", name and width for text, "-n", name,
// width and decimals for a number. A text field thus takes three entries and a numeric one four.
// The order is also the order of the cells in the rows of kKinds.
const std::vector<std::string> kAllFields = {"-s", "NAZEV",     "30", "-n", "KOD_OBJEKT", "6", "0", "-n",
                                             "DISP_BARVA", "4",  "0",  "-n", "DISP_ZNAC",  "6", "0", "-s",
                                             "TYP_OBJEKT", "1",  "-s", "TRIDA", "10", "-n", "REZERVA", "4", "0"};

/// Points, lines (two with code 20), an area and a text kind, in that table order.
const std::vector<Row> kKinds = {
    {"Bod", "10", "3", "101", "B", "pevne", "0"},
    {kCzechNameCp1250, "20", "14", "202", "L", "linie", "7"},
    {"Hranice", "21", "4", "203", "L", "linie", "0"},
    {"Dvojnik", "20", "5", "204", "L", "linie", "0"},
    {"Les", "30", "2", "301", "P", "plochy", "0"},
    {"Popis", "40", "1", "0", "T", "texty", "0"},
};

/// dbfcreate names its file with a lower-case ".dbf"; the table is made so and then given the name asked for.
std::string MakeTable(const std::string& path, const std::vector<std::string>& fields, const std::vector<Row>& rows)
{
    const std::string made = path + ".new.dbf";
    std::vector<std::string> create = {"dbfcreate", made};
    create.insert(create.end(), fields.begin(), fields.end());
    EXPECT_TRUE(Run(create));
    for (const Row& row : rows)
    {
        // One run appends one record, with a value for each field in order, so the records stand
        // in the table in the order of the rows.
        std::vector<std::string> add = {"dbfadd", made};
        add.insert(add.end(), row.begin(), row.end());
        EXPECT_TRUE(Run(add));
    }
    // dbfcreate marks its tables Latin-1; the kinds' tables are Windows-1250, and say so by their language byte.
    std::string bytes = testsupport::ReadBytes(made);
    // Only the table under the requested name may stay in the folder; the bytes were read before,
    // so nothing is lost.
    std::filesystem::remove(made);
    EXPECT_GT(bytes.size(), 32u) << path;
    // The expectation above does not stop the function, so this condition keeps a short or empty
    // file from being written past its end. Byte 29 lies in the 32-byte fixed part of a DBF
    // header.
    if (bytes.size() > 32)
        bytes[29] = static_cast<char>(0xC8);
    testsupport::WriteBytes(path, bytes);
    return path;
}

// Common ground of both suites: a new folder, notifier and catalogue for each test, with nothing
// loaded yet.
class KindCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once and the test body does not run, so a machine without
        // the tools reports skipped tests instead of failed ones.
        if (!HasDbfTools())
            GTEST_SKIP() << "dbfcreate and dbfadd are not installed";
        Editing_Initialize();
    }

    /// Writes the path as a script does, by name.
    void SetPath(const std::string& path) { catalogue->SetPropertyStringByName("DBFPath", path); }

    // Gives the names of the direct children in list order, so comparing the result checks order
    // and count as well as names. The list must not be null.
    std::vector<std::string> Names(TEntity* list)
    {
        std::vector<std::string> names;
        for (int i = 0; i < list->ElementsCount(); ++i)
            names.push_back(list->Get(i)->GetName());
        return names;
    }

    // Fields are destroyed in reverse order: the catalogue goes first, while the notifier and the
    // folder still exist.
    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<::TDunelDruhy> catalogue = kernel::MakeElement<::TDunelDruhy>();
};

// The suites are named after the classes they test.
class TDunelDruhy : public KindCatalogueTest
{
};
// Within this namespace the two fixture names hide the global classes of the same name, so the
// tested classes need the leading "::".
class TDunelDruhCollection : public KindCatalogueTest
{
};

TEST_F(TDunelDruhy, LoadsTheTableWhateverTheDirectoryAndFileNameLookLike)
{
    struct Case
    {
        const char* fileName;
        bool trailingSeparator;
    };
    // The same table must load with or without a separator at the end of the directory, and with
    // its file name in capitals.
    for (const Case& c : {Case{"znacky.dbf", false}, Case{"znacky.dbf", true}, Case{"ZNACKY.DBF", false}})
    {
        SCOPED_TRACE(std::string(c.fileName) + (c.trailingSeparator ? " with /" : ""));
        // A new folder for each case makes sure that the table of an earlier case cannot be the
        // one found.
        testsupport::TempFolder directory;
        MakeTable(directory / c.fileName, kAllFields, kKinds);
        SetPath(directory.Path() + (c.trailingSeparator ? "/" : ""));
        EXPECT_TRUE(notifier->GetShown().empty());
        // The path reads back just as it was written, with its trailing separator if it had one.
        EXPECT_EQ(catalogue->GetPropertyStringByName("DBFPath"), directory.Path() + (c.trailingSeparator ? "/" : ""));
        EXPECT_EQ(Names(catalogue->GetB()), std::vector<std::string>{"Bod"});
        // The expected name is in UTF-8 while the table holds Windows-1250 bytes, so this also
        // checks the conversion. Codes 20, 21 and 20 stay in table order, unsorted.
        EXPECT_EQ(Names(catalogue->GetL()), (std::vector<std::string>{kCzechName, "Hranice", "Dvojnik"}));
        EXPECT_EQ(Names(catalogue->GetP()), std::vector<std::string>{"Les"});
        // The text kind stays directly below the catalogue, beside the three lists.
        EXPECT_EQ(Names(catalogue.get()), (std::vector<std::string>{"B", "L", "P", "Popis"}));
        // Children 0 to 2 are the lists B, L and P, so the text kind is child 3.
        auto* text = dynamic_cast<::TDunelDruh*>(catalogue->Get(3));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetTyp(), U'T');
        EXPECT_EQ(text->GetKOD(), 40);
    }
}

TEST_F(TDunelDruhy, KindsCarryTheTableValuesAsDbfdumpListsThem)
{
    const std::string path = MakeTable(folder / "znacky.dbf", kAllFields, kKinds);
    SetPath(folder.Path());
    ::TDunelDruh* kind = static_cast<::TDunelDruh*>(catalogue->GetL()->Get(0));
    // The first line kind comes from the second row of kKinds: code 20, colour 14, symbol 202,
    // class "linie" and reserve 7.
    EXPECT_EQ(kind->GetPropertyStringByName("KOD"), "20");
    EXPECT_EQ(kind->GetPropertyStringByName("Barva"), "14");
    EXPECT_EQ(kind->GetPropertyStringByName("Znacka"), "202");
    EXPECT_EQ(kind->GetPropertyStringByName("Trida"), "linie");
    EXPECT_EQ(kind->GetPropertyStringByName("Zaloha"), "7");
    EXPECT_EQ(kind->GetTyp(), U'L');

    // dbfdump is the independent reader: each kind's name (in UTF-8 after iconv), code, colour and symbol appear
    // on the record line it prints for it.
    const std::string dump = testsupport::CommandOutput("dbfdump '" + path + "' | iconv -f WINDOWS-1250 -t UTF-8");
    for (TEntity* list : {static_cast<TEntity*>(catalogue->GetB()), static_cast<TEntity*>(catalogue->GetL()),
                          static_cast<TEntity*>(catalogue->GetP())})
        for (int i = 0; i < list->ElementsCount(); ++i)
        {
            auto* druh = static_cast<::TDunelDruh*>(list->Get(i));
            bool found = false;
            std::size_t start = 0;
            // Goes through the dump line by line until one line holds the name and the three
            // numbers together; values spread over different records do not count.
            while (start < dump.size() && !found)
            {
                // The last line may lack a newline; it then ends with the text, and the step to
                // end + 1 finishes the loop.
                std::size_t end = dump.find('\n', start);
                if (end == std::string::npos)
                    end = dump.size();
                const std::string line = dump.substr(start, end - start);
                // The spaces around each number prevent a match inside a longer one: " 20 " is not
                // found in " 202 ".
                found = line.find(druh->GetName()) != std::string::npos &&
                        line.find(" " + std::to_string(druh->GetKOD()) + " ") != std::string::npos &&
                        line.find(" " + std::to_string(druh->GetBarva()) + " ") != std::string::npos &&
                        line.find(" " + std::to_string(druh->GetZnacka()) + " ") != std::string::npos;
                start = end + 1;
            }
            EXPECT_TRUE(found) << druh->GetName() << " not in\n" << dump;
        }
}

TEST_F(TDunelDruhCollection, LookupsByCodeAndNameMakeTheFirstMatchCurrentOrNone)
{
    MakeTable(folder / "znacky.dbf", kAllFields, kKinds);
    SetPath(folder.Path());
    ::TDunelDruhCollection* lines = catalogue->GetL();

    lines->SetPropertyStringByName("FindDruhKod", "20");
    ASSERT_NE(lines->GetActualDruh(), nullptr);
    EXPECT_EQ(lines->GetActualDruhName(), kCzechName) << "two kinds share code 20: the first in the table wins";
    EXPECT_EQ(lines->GetPropertyStringByName("ActualDruhKod"), "20");

    // A search that finds nothing clears the match of the search before it; the code then reads as
    // 0 and the name as a single space.
    lines->SetPropertyStringByName("FindDruhKod", "999");
    EXPECT_EQ(lines->GetActualDruh(), nullptr);
    EXPECT_EQ(lines->GetActualDruhKod(), 0);
    EXPECT_EQ(lines->GetActualDruhName(), " ");

    // The search by name ignores case, whichever way the letters differ from the table's.
    for (const char* name : {"HRANICE", "hranice", "Hranice"})
    {
        lines->SetPropertyStringByName("FindDruhName", name);
        EXPECT_EQ(lines->GetActualDruhKod(), 21) << name;
    }
    // Case is ignored for accented letters too: "žlutá ČÁRA" finds "Žlutá čára", which a
    // comparison of ASCII letters alone would miss.
    lines->SetPropertyStringByName("FindDruhName", "žlutá ČÁRA");
    EXPECT_EQ(lines->GetActualDruhKod(), 20);
    lines->SetPropertyStringByName("FindDruhName", "Bod");
    EXPECT_EQ(lines->GetActualDruh(), nullptr) << "a point kind is not in the line list";
}

TEST_F(TDunelDruhy, CatalogueLookupsGoThroughTheTypeLists)
{
    MakeTable(folder / "znacky.dbf", kAllFields, kKinds);
    SetPath(folder.Path());

    // The search runs in the line list, and the catalogue then reports the very same object as its
    // current kind.
    catalogue->SetPropertyStringByName("FindLDruhKod", "21");
    ASSERT_NE(catalogue->GetActualDruh(), nullptr);
    EXPECT_EQ(catalogue->GetActualDruh(), catalogue->GetL()->GetActualDruh());
    EXPECT_EQ(catalogue->GetActualDruhName(), "Hranice");

    // The catalogue's own search does nothing: its children are lists and kinds of other types.
    catalogue->SetPropertyStringByName("FindDruhKod", "40");
    EXPECT_EQ(catalogue->GetActualDruhName(), "Hranice");
    catalogue->SetPropertyStringByName("FindDruhName", "Popis");
    EXPECT_EQ(catalogue->GetActualDruhName(), "Hranice");

    catalogue->SetPropertyStringByName("FindBDruhName", "bod");
    EXPECT_EQ(catalogue->GetActualDruhKod(), 10);
    // A failed search among the lines also clears the current kind found among the points just
    // before, so the catalogue shows the outcome of the latest search in a type list.
    catalogue->SetPropertyStringByName("FindLDruhName", "nic");
    EXPECT_EQ(catalogue->GetActualDruh(), nullptr);
    catalogue->SetPropertyStringByName("FindBDruhKod", "10");
    EXPECT_EQ(catalogue->GetActualDruhKod(), 10);
}

TEST_F(TDunelDruhy, ATableWithoutLineKindsHasNoLineListUntilItIsRead)
{
    // The table has just "Bod" and "Les", a point and an area kind, so loading makes the lists B
    // and P alone.
    MakeTable(folder / "znacky.dbf", kAllFields, {kKinds[0], kKinds[4]});
    SetPath(folder.Path());
    EXPECT_EQ(Names(catalogue.get()), (std::vector<std::string>{"B", "P"}));
    // Reading the property makes the missing list, empty and added behind the others, which is why
    // the order becomes B, P, L.
    TElement* lines = GetObjectPropByName(catalogue.get(), "L");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(static_cast<TEntity*>(lines)->ElementsCount(), 0);
    EXPECT_EQ(Names(catalogue.get()), (std::vector<std::string>{"B", "P", "L"}));
    EXPECT_EQ(catalogue->GetL(), lines) << "a second read finds the list made by the first";
}

TEST_F(TDunelDruhy, EveryLoadMakesNewListsAndForgetsTheCurrentKind)
{
    MakeTable(folder / "znacky.dbf", kAllFields, kKinds);
    SetPath(folder.Path());
    catalogue->SetFindLDruhKod(21);
    // The reference turns null when its element is freed, so it can be asked after the second
    // load, where a plain pointer would dangle.
    kernel::Ref<::TDunelDruhCollection> oldLines = catalogue->GetL();
    // Writing the same path again is not skipped as unchanged; it reads the table anew. Three line
    // kinds afterwards, not six, show that the old ones were replaced.
    SetPath(folder.Path());
    EXPECT_EQ(oldLines.Get(), nullptr) << "the old list was freed";
    EXPECT_EQ(catalogue->GetActualDruh(), nullptr);
    EXPECT_EQ(catalogue->GetL()->ElementsCount(), 3);
}

TEST_F(TDunelDruhy, AFailingTableKeepsTheKindsLoadedBeforeAndSaysWhyOnce)
{
    MakeTable(folder / "znacky.dbf", kAllFields, kKinds);
    SetPath(folder.Path());
    // Starts the cases with an empty record, as each of them expects exactly one message.
    notifier->Clear();

    struct Case
    {
        const char* what;
        // Puts the case's table into the given directory, or leaves it empty for the missing file.
        std::function<void(const std::string& directory)> make;
        std::string expectedInMessage;
    };
    const std::vector<Case> cases = {
        {"missing file", [](const std::string&) {}, "asi neexistuje"},
        {"no DISP_ZNAC",
         [](const std::string& directory) {
             std::vector<std::string> fields = kAllFields;
             const auto at = std::find(fields.begin(), fields.end(), "DISP_ZNAC");
             // The iterator stands on the field's name; the range runs from the "-n" before it to
             // the decimals behind it, four entries in all.
             fields.erase(at - 1, at + 3);
             std::vector<Row> rows;
             for (Row row : kKinds)
             {
                 // The cell at index 3 is the symbol, after name, code and colour; it must go too,
                 // so that the rows still fit the fields.
                 row.erase(row.begin() + 3);
                 rows.push_back(row);
             }
             MakeTable(directory + "/znacky.dbf", fields, rows);
         },
         "DISP_ZNAC"},
        {"truncated",
         [](const std::string& directory) {
             const std::string path = MakeTable(directory + "/znacky.dbf", kAllFields, kKinds);
             const std::string bytes = testsupport::ReadBytes(path);
             // A record takes 62 bytes, one for the deletion mark and 61 for the fields, so
             // cutting off 40 leaves the last record incomplete.
             testsupport::WriteBytes(path, bytes.substr(0, bytes.size() - 40));
         },
         "znacky.dbf"},
        {"a code that is no number",
         [](const std::string& directory) {
             const std::string path = MakeTable(directory + "/znacky.dbf", kAllFields, kKinds);
             testsupport::OverwriteDbfCell(path, 3, "KOD_OBJEKT", "2l");
         },
         "na řádku 3 není v číselné položce KOD_OBJEKT číslo: \"2l\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder directory;
        // The table must be ready before the path is written, since that write loads it.
        c.make(directory.Path());
        SetPath(directory.Path());
        // Stops the test on a wrong count, because the checks below read the first message.
        ASSERT_EQ(notifier->GetShown().size(), 1u);
        EXPECT_NE(notifier->GetShown()[0].text.find(c.expectedInMessage), std::string::npos)
            << notifier->GetShown()[0].text;
        EXPECT_NE(notifier->GetShown()[0].text.find(directory.Path()), std::string::npos)
            << "the message names the file";
        EXPECT_EQ(catalogue->GetDBFPath(), directory.Path()) << "the path is kept although the load failed";
        // These are the kinds of the first load; a failed load must leave the lists as they were.
        EXPECT_EQ(Names(catalogue->GetL()), (std::vector<std::string>{kCzechName, "Hranice", "Dvojnik"}));
        notifier->Clear();
    }
}

TEST_F(TDunelDruhy, ARelativeOrEmptyDirectoryLiesUnderTheProgramRoot)
{
    std::filesystem::create_directories(folder / "ciselniky");
    MakeTable(folder / "ciselniky/znacky.dbf", kAllFields, {kKinds[2]});
    MakeTable(folder / "znacky.dbf", kAllFields, {kKinds[0]});
    // The root directory is a global value, so it is put back before the test ends and later tests
    // do not see this folder.
    const std::string savedRoot = kernel::RootDirectory;
    kernel::RootDirectory = folder.Path();
    SetPath("ciselniky");
    EXPECT_EQ(Names(catalogue->GetL()), std::vector<std::string>{"Hranice"});
    // An empty path means the root itself, where the table holds "Bod"; the one in the subfolder
    // holds "Hranice", so the result tells which was read.
    SetPath("");
    EXPECT_EQ(Names(catalogue->GetB()), std::vector<std::string>{"Bod"});
    kernel::RootDirectory = savedRoot;
    EXPECT_TRUE(notifier->GetShown().empty());
}

} // namespace
