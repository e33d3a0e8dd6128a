// Reading old LHP160 plan files: fixed columns, description records, the end of the file and the DBF form.
#include "forest/sources/TUnivStareLHP.h"

#include "forest/codelists/ForestText.h"
#include "kernel/PublishedProperties.h"
#include "platform/Text.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/DbfCells.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/Lhp160Writer.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare environ. RunTool passes it to the child process, which
// thus gets the same environment as the tests.
extern char** environ;

namespace {

using testsupport::Lhp160Zaznam;

/// "Dobrý stav, šťovík" in Windows-1250.
const std::string kCesky1250 = "Dobr\xFD stav, \x9A\x9Dov\xEDk";
// SlotPopisu has to turn the bytes above into this UTF-8 text: \xFD to ý, \x9A to š, \x9D to ť and
// \xED to í.
const std::string kCesky = "Dobrý stav, šťovík";

// Members are destroyed in reverse order, so the reader goes first, while the notifier still
// records and the folder still exists. Keep m_reader last and m_folder first.
class TUnivStareLHPTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }

    // The name must be set before Open(). The reader is the fixture's single one, so opening a
    // second file in a test moves it there, and references returned earlier refer to the same
    // object.
    TUnivStareLHP& Open(const std::string& name)
    {
        m_reader->SetJmenoSouboru(Path(name));
        m_reader->Open();
        return *m_reader;
    }

    // The number is right-aligned in the three columns of D7, so compartment 1 is read back as "
    // 1". Fields not set stay blank.
    static Lhp160Zaznam Zaznam(int odd, const std::string& dil)
    {
        Lhp160Zaznam z;
        z.Cislo(7, odd).Text(8, dil);
        return z;
    }

    testsupport::TempFolder m_folder;
    testsupport::ScopedRecordingNotifier m_notes;
    kernel::ElementPtr<TUnivStareLHP> m_reader = kernel::MakeElement<TUnivStareLHP>();
};

TEST_F(TUnivStareLHPTest, EveryFieldComesFromItsOwnColumns)
{
    // Each field holds characters no neighbour has, so a column table off by one shows at once.
    Lhp160Zaznam z;
    // There are 66 places for 65 fields, so a field's number is its index and place 0 stays
    // unused.
    std::vector<std::string> expected(66);
    for (int field = 1; field <= 65; ++field)
    {
        std::string text;
        // The codes run from '!' to 89 above it, which keeps them printable ASCII without a blank.
        // Neither trimming nor the conversion to UTF-8 can then alter a value. D7, for example,
        // gets "()*".
        for (int i = 0; i < Lhp160Zaznam::Sirka(field); ++i)
            text += static_cast<char>('!' + (field + i) % 90);
        z.Text(field, text);
        expected[field] = text;
    }
    testsupport::ZapisLhp160(Path("1.01V"), {z});
    TUnivStareLHP& reader = Open("1.01V");
    for (int field = 1; field <= 65; ++field)
    {
        EXPECT_EQ(reader.D(field), expected[field]) << "D" << field;
        // The published property D1 to D65 must agree with D(), since a caller may reach a field
        // by its name.
        EXPECT_EQ(GetPropStringByName(&reader, "D" + std::to_string(field)), expected[field]) << "D" << field;
    }
    // D65 is the last of the record's 160 characters. Numbers outside 1 to 65 give an empty text
    // and no error.
    EXPECT_EQ(reader.D(65), z.Radek().substr(159, 1));
    EXPECT_EQ(reader.D(0), "");
    EXPECT_EQ(reader.D(66), "");
}

TEST_F(TUnivStareLHPTest, ShortAndLongLines)
{
    // A line cut inside D8 gives D7 whole, nothing further; a longer line is read by the same columns.
    const std::string full = Zaznam(101, "a").Radek();
    // The three lines end in \r\n, in \n and in nothing. The first stops after 15 characters, two
    // of them in D7, so D7 gives "10" and later fields are empty. The second has three characters
    // too many, which no field may pick up.
    testsupport::WriteBytes(Path("1.01V"), full.substr(0, 15) + "\r\n" + full + "XYZ\n" + full.substr(0, 160));
    TUnivStareLHP& reader = Open("1.01V");
    EXPECT_EQ(reader.D(7), "10");
    EXPECT_EQ(reader.D(8), "");
    EXPECT_EQ(reader.D(65), "");
    reader.Next();
    EXPECT_EQ(reader.D(7), "101");
    EXPECT_EQ(reader.D(8), "a");
    // The blank in column 160 is a real character of the line, so D65 is " " here, not the empty
    // text of the cut line.
    EXPECT_EQ(reader.D(65), " ");
    reader.Next();
    EXPECT_EQ(reader.D(7), "101") << "a last line without its line end";
    EXPECT_FALSE(reader.Eof());
    reader.Next();
    EXPECT_TRUE(reader.Eof());
    EXPECT_TRUE(m_notes->Texts().empty());
}

// A field read as a whole number is the number it states, blanks around it and a sign allowed; a blank field and a
// line too short for it are 0. A field holding anything else is refused with the file, the line, the field and the
// value (in UTF-8), where its digits alone would read "1a2b3" as 123 and a word as 0. The fields that are a text as
// well keep the digits before a mark.
TEST_F(TUnivStareLHPTest, WholeNumbersAreRefusedUnlessTheFieldStatesOne)
{
    // The first number is what Cele() must return and the second what Cislice() must return; a
    // missing one means that NeciselnePole is expected. Cislice() drops the sign, so "-42" gives
    // 42, and joins split digits, so "12 3" gives 123. A blank field is 0 in both. The literal
    // with \x8E is split because a hex escape would otherwise take in the digits that follow it.
    const struct
    {
        int field;
        const char* text;
        std::optional<std::int32_t> cele;
        std::optional<std::int32_t> cislice;
    } pripady[] = {
        {15, "  123", 123, 123},
        {20, "-42  ", -42, 42},
        {32, "1a2b3", std::nullopt, 123},
        {17,
         "\x8E"
         "12"
         "\x9A",
         std::nullopt, 12},
        {40, "     ", 0, 0},
        {1, "00007", 7, 7},
        {25, "12 3", std::nullopt, 123},
        {24, "\xB9\xE8\xF8", std::nullopt, std::nullopt},
        {26, "+9", 9, 9},
        {30, "9999", 9999, 9999},
        {31, "2 a", std::nullopt, 2},
        {29, "x", std::nullopt, std::nullopt},
        {13, "-", std::nullopt, std::nullopt},
    };
    Lhp160Zaznam z;
    for (const auto& pripad : pripady)
        z.Text(pripad.field, pripad.text);
    // The cases are put in the second record so that the line number in the message is tested with
    // something other than 1.
    testsupport::ZapisLhp160(Path("1.01V"), {Zaznam(1, "a"), z});
    TUnivStareLHP& reader = Open("1.01V");
    reader.Next();
    for (const auto& pripad : pripady)
    {
        const int field = pripad.field;
        SCOPED_TRACE("D" + std::to_string(field) + " \"" + reader.D(field) + "\"");
        if (pripad.cele)
            EXPECT_EQ(reader.Cele(field), *pripad.cele);
        else
        {
            try
            {
                reader.Cele(field);
                ADD_FAILURE() << "refused";
            }
            catch (const NeciselnePole& chyba)
            {
                // The message quotes the value without its outer blanks, while D() returns it with
                // them.
                EXPECT_EQ(chyba.what(), "V souboru " + Path("1.01V") + " na řádku 2 v položce D" +
                                            std::to_string(field) + " není číslo: \"" +
                                            std::string(platform::Trim(reader.D(field), " ")) + "\"");
            }
        }
        if (pripad.cislice)
            EXPECT_EQ(reader.Cislice(field), *pripad.cislice);
        else
            EXPECT_THROW(reader.Cislice(field), NeciselnePole);
    }
    // A field number outside 1 to 65 counts as a blank field and gives 0, not an exception.
    EXPECT_EQ(reader.Cele(0), 0);
    EXPECT_EQ(reader.Cele(66), 0);

    // The fields past a short line are blank.
    testsupport::WriteBytes(Path("2.01V"), z.Radek().substr(0, 40) + "\r\n");
    TUnivStareLHP& kratky = Open("2.01V");
    EXPECT_EQ(kratky.Cele(47), 0);
    EXPECT_EQ(kratky.Cislice(64), 0);
}

TEST_F(TUnivStareLHPTest, EndComesOnlyAfterOneMoreMoveAndFirstRewinds)
{
    testsupport::ZapisLhp160(Path("1.01V"), {Zaznam(1, "a"), Zaznam(2, "a")});
    TUnivStareLHP& reader = Open("1.01V");
    EXPECT_EQ(reader.D(7), "  1");
    reader.Next();
    EXPECT_EQ(reader.D(7), "  2");
    EXPECT_FALSE(reader.Eof()) << "the last line is read before the end shows";
    // With two records the end shows after the second Next(), not on reaching the last record. A
    // loop that tests Eof() before each record therefore handles the last one too.
    reader.Next();
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.D(7), "  2") << "the last line stays current";
    reader.First();
    EXPECT_FALSE(reader.Eof());
    EXPECT_EQ(reader.D(7), "  1");
}

TEST_F(TUnivStareLHPTest, DescriptionRecordAdvancesPerSubCompartment)
{
    // The dot before the extension is dropped, the final V goes and .tlh is added: 123.01V becomes
    // 12301.tlh.
    EXPECT_EQ(TUnivStareLHP::JmenoPopisu("/data/123.01V"), "/data/12301.tlh");
    EXPECT_EQ(TUnivStareLHP::JmenoPopisu("/data.old/LHC/123.01V"), "/data.old/LHC/12301.tlh")
        << "a dot in a folder name does not count";

    // Four records share three descriptions. The description moves on when D7 or D8 differs from
    // the record before: 101 A twice keeps the first, 101 B takes the second, and 102 B takes the
    // third although its D8 is unchanged.
    testsupport::ZapisLhp160(Path("123.01V"), {Zaznam(101, "A"), Zaznam(101, "A"), Zaznam(101, "B"), Zaznam(102, "B")});
    testsupport::WriteBytes(Path("12301.tlh"), testsupport::Lhp160Popis({"", "prvni"}) +
                                                   testsupport::Lhp160Popis({"", "druhy", kCesky1250}) +
                                                   testsupport::Lhp160Popis({"", "treti"}));
    TUnivStareLHP& reader = Open("123.01V");
    ASSERT_TRUE(reader.MaPopis());
    std::vector<std::string> seen;
    for (; !reader.Eof(); reader.Next())
        seen.push_back(reader.SlotPopisu(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"prvni", "prvni", "druhy", "treti"}));
    // First() must rewind the descriptions along with the records. Two moves then lead to 101 B
    // and the second description again.
    reader.First();
    reader.Next();
    reader.Next();
    EXPECT_EQ(reader.SlotPopisu(3), kCesky) << "Windows-1250 letters come out as UTF-8";
    EXPECT_TRUE(m_notes->Texts().empty());
}

TEST_F(TUnivStareLHPTest, WithoutDescriptionFile)
{
    testsupport::ZapisLhp160(Path("123.01V"), {Zaznam(1, "a")});
    TUnivStareLHP& reader = Open("123.01V");
    EXPECT_FALSE(reader.MaPopis());
    EXPECT_EQ(reader.SlotPopisu(2), "");
    // A plan without descriptions is a normal case, so nothing is reported.
    EXPECT_TRUE(m_notes->Texts().empty());
}

TEST_F(TUnivStareLHPTest, BrokenDescriptionRecords)
{
    // A length byte of 200 gives the slot's 88 characters, never the next slot's bytes; a file cut inside its
    // second record keeps the first record current and says so once.
    testsupport::ZapisLhp160(Path("123.01V"), {Zaznam(1, "a"), Zaznam(1, "b"), Zaznam(1, "c")});
    // The last argument overrides the length byte of slot 2 with 200, more than the 88 characters
    // the slot holds.
    std::string first = testsupport::Lhp160Popis({"", std::string(88, 'x'), "dalsi"}, {{2, 200}});
    testsupport::WriteBytes(Path("12301.tlh"), first + first.substr(0, 300));
    TUnivStareLHP& reader = Open("123.01V");
    EXPECT_EQ(reader.SlotPopisu(2), std::string(88, 'x'));
    EXPECT_EQ(reader.SlotPopisu(3), "dalsi");
    reader.Next();
    // This move asks for a third description after reading the second has already failed. The
    // notice must still be a single one.
    reader.Next();
    EXPECT_EQ(reader.SlotPopisu(3), "dalsi");
    EXPECT_EQ(m_notes->Texts(), std::vector<std::string>{"Nešel načíst popis file"});
}

TEST_F(TUnivStareLHPTest, MissingFileIsReportedAndEndsTheReading)
{
    // Open() does not throw for a missing file. It leaves the reader at its end, so a reading loop
    // does nothing, and gives two notices: one for the file and one for the move to the first
    // record.
    TUnivStareLHP& reader = Open("999.01V");
    EXPECT_TRUE(reader.Eof());
    EXPECT_EQ(reader.D(7), "");
    const std::vector<std::string> texts = m_notes->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Nemohu otevřít soubor LHP160 \"" + Path("999.01V") + "\"");
    EXPECT_EQ(texts[1], "chyba TUnivStareLHP.Next 4");
}

TEST(ZkratkaDrevinyDleKodu, OldSpeciesTable)
{
    // Abbreviations are padded to three characters, and a code that is not in the table gives
    // three blanks rather than an empty text. That holds for 0, negative codes and gaps such as 7.
    const std::pair<int, const char*> cases[] = {{1, "SM "},  {99, "SOU"}, {7, "   "},   {0, "   "},
                                                 {-5, "   "}, {63, "AK "}, {100, "   "}, {35, "JAL"}};
    for (const auto& [kod, zkratka] : cases)
        EXPECT_EQ(forest_sources::ZkratkaDrevinyDleKodu(kod), zkratka) << kod;
    EXPECT_EQ(forest_sources::KodDrevinyDlePoradi(1), 1);
    EXPECT_EQ(forest_sources::KodDrevinyDlePoradi(82), 99);
    EXPECT_EQ(forest_sources::KodDrevinyDlePoradi(0), 0);
    EXPECT_EQ(forest_sources::KodDrevinyDlePoradi(83), 0);
    EXPECT_EQ(forest_sources::PoradiDrevinyDleKodu(0), 0);
    EXPECT_EQ(forest_sources::PoradiDrevinyDleKodu(10), 8);
    EXPECT_EQ(forest_sources::PoradiDrevinyDleKodu(99), 82);
    // An unknown code gets 83, one past the last position, whereas code 0 gets position 0. The two
    // must be kept apart by callers.
    EXPECT_EQ(forest_sources::PoradiDrevinyDleKodu(7), 83);
    // Going from position to code and back must return the same position, which also proves that
    // no code stands in the table twice.
    for (int poradi = 1; poradi <= 82; ++poradi)
        EXPECT_EQ(forest_sources::PoradiDrevinyDleKodu(forest_sources::KodDrevinyDlePoradi(poradi)), poradi);
}

// True means that the program started and ended by itself with exit code 0. A failed start or an
// end by a signal gives false.
bool RunTool(std::vector<std::string> arguments)
{
    // The pointers lead into the strings of arguments, which is a copy owned by this function and
    // must not change until the child has been started. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH and returns an error number directly, so anything
    // but 0 means that no child exists to wait for.
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(TUnivStareLHPTest, DbfFormWrittenByShapelib)
{
    if (testsupport::CommandOutput("command -v dbfcreate").find("dbfcreate") == std::string::npos)
        GTEST_SKIP() << "shapelib's dbf tools are not installed";
    // shapelib writes the table; the reader takes its rows as records, with no description file.
    const std::string made = Path("stare.dbf");
    std::vector<std::string> create = {"dbfcreate", made};
    // Each column takes three arguments: -s for text, its name and its width of 5.
    for (int field = 1; field <= 65; ++field)
        for (const std::string& argument : {std::string("-s"), "D" + std::to_string(field), std::string("5")})
            create.push_back(argument);
    ASSERT_TRUE(RunTool(create));
    for (const char* odd : {"1", "2"})
    {
        std::vector<std::string> add = {"dbfadd", made};
        // dbfadd assigns values by position, so all 65 must be given, with an empty text for the
        // columns the test does not use.
        for (int field = 1; field <= 65; ++field)
            add.push_back(field == 7 ? odd : field == 8 ? "a" : field == 23 ? "SM" : "");
        ASSERT_TRUE(RunTool(add));
    }
    std::filesystem::rename(made, Path("123.DBF"));
    testsupport::WriteBytes(Path("123tlh"), "not read");

    TUnivStareLHP& reader = Open("123.DBF");
    EXPECT_FALSE(reader.MaPopis());
    ASSERT_FALSE(reader.Eof());
    EXPECT_EQ(reader.D(7), "1");
    EXPECT_EQ(reader.D(23), "SM");
    EXPECT_EQ(reader.Cele(7), 1);
    reader.Next();
    EXPECT_EQ(reader.D(7), "2");
    reader.Next();
    EXPECT_TRUE(reader.Eof());
    // Rewinding has to work for the table form as well, after its end has been reached.
    reader.First();
    EXPECT_EQ(reader.D(7), "1");
    EXPECT_TRUE(m_notes->Texts().empty());
}

TEST_F(TUnivStareLHPTest, DbfNumberColumnHoldingNoNumberIsRefusedAsText)
{
    if (testsupport::CommandOutput("command -v dbfcreate").find("dbfcreate") == std::string::npos)
        GTEST_SKIP() << "shapelib's dbf tools are not installed";
    const std::string made = Path("stare.dbf");
    std::vector<std::string> create = {"dbfcreate", made};
    // D7, the compartment, is a number column here.
    for (int field = 1; field <= 65; ++field)
    {
        // A number column needs a fourth argument, its count of decimals, which is added for D7
        // alone. Leaving it out would shift the arguments that follow.
        create.insert(create.end(), {field == 7 ? "-n" : "-s", "D" + std::to_string(field), "5"});
        if (field == 7)
            create.push_back("0");
    }
    ASSERT_TRUE(RunTool(create));
    for (const char* odd : {"1", "2"})
    {
        std::vector<std::string> add = {"dbfadd", made};
        for (int field = 1; field <= 65; ++field)
            add.push_back(field == 7 ? odd : "");
        ASSERT_TRUE(RunTool(add));
    }
    std::filesystem::rename(made, Path("123.DBF"));
    // Read as blank, the compartment would be 0 without a word.
    testsupport::OverwriteDbfCell(Path("123.DBF"), 2, "D7", "x1");

    TUnivStareLHP& reader = Open("123.DBF");
    // The untouched first row still reads as 1, so the refusal concerns the one damaged cell and
    // not the whole column.
    EXPECT_EQ(reader.Cele(7), 1);
    reader.Next();
    EXPECT_EQ(reader.D(7), "x1");
    try
    {
        reader.Cele(7);
        ADD_FAILURE() << "refused";
    }
    catch (const NeciselnePole& chyba)
    {
        // For a table the line number is the number of the record, counted from 1, and the damaged
        // text is quoted as it stands.
        EXPECT_EQ(chyba.what(), "V souboru " + Path("123.DBF") + " na řádku 2 v položce D7 není číslo: \"x1\"");
    }
}

} // namespace
