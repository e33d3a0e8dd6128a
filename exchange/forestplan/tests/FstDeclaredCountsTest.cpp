// The row counts that the exchange standard's files declare are claims only: the rows end with the file, and a
// huge count costs nothing that the file does not hold.
#include "exchange/forestplan/FstCodeListReader.h"
#include "exchange/forestplan/FstDataReader.h"
#include "exchange/forestplan/ForestPlanDatabaseTools.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/FstServices.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TLesniMnozina.h"
#include "forest/model/TOddeleni.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/FstFiles.h"
#include "testsupport/forest/FstFromRur98.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Nine digits still fit a 32-bit int (999,999,999 is below 2,147,483,647), so the declared count
// is a valid number and the tests reach the handling of rows instead of failing on the header.
constexpr const char* kHugeCount = "999999999";

/// Every row a reader gives in the usual loop, bounded so that a reader that never ends fails instead of hanging.
int RowsRead(forest::StandardFileReader& reader)
{
    int rows = 0;
    // The expected results here are 0 to 3 rows, so a reader that runs on to the bound of 1000
    // shows up as a plain mismatch.
    while (!reader.Konec() && rows < 1000)
        if (reader.NactiRadek())
            ++rows;
    return rows;
}

/// The bytes of a data file with its count line replaced.
std::string WithCount(const std::string& bytes, const std::string& count)
{
    // Separator, multi-value separator, column count, the columns, then the count line.
    std::size_t at = 0;
    // After three passes the position is the start of the fourth line. For ";\r\n,\r\n2\r\nODD" it
    // moves 3, 6, 9. The input must have a whole header, as a failed search is not checked.
    for (int line = 0; line < 3; ++line)
        at = bytes.find("\r\n", at) + 2;
    // Searching back from at - 3 skips the line end that closes the count line itself. With at = 9
    // the search starts at 6 and finds the break at 4, so the number is read from position 6, and
    // stoi stops at the CR.
    const int columns = std::stoi(bytes.substr(bytes.rfind("\r\n", at - 3) + 2));
    // With no columns this loop does not run, since the position is already on the row count.
    for (int line = 0; line < columns; ++line)
        at = bytes.find("\r\n", at) + 2;
    const std::size_t end = bytes.find("\r\n", at);
    // The tail starts at the old CR LF, so the rows and their line ends stay byte for byte as they
    // were.
    return bytes.substr(0, at) + count + bytes.substr(end);
}

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps CR LF as stored, which WithCount searches for. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Files of the test's own; an FST folder opened as the program opens one, with the services of the standard's
/// readers.
class FstDeclaredCounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForestPlan_Initialize();
        // Both variables are saved before they are overwritten, as TearDown needs the old values
        // to put them back.
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        // The services are built on the program folder of source, a fixture member that outlives
        // them: TearDown swaps them out before the members are destroyed.
        m_previousServices = forest::InstallZdroje(std::make_unique<forestplan::SluzbyStandardu>(source.Program()));
        forest::ObnovPrepinace();
    }
    void TearDown() override
    {
        // The installed objects are put back in the reverse of the order in SetUp, then the
        // environment, and the switches are refreshed last so that they follow the restored
        // variables.
        forest::InstallZdroje(std::move(m_previousServices));
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        forest::ObnovPrepinace();
        // The flag is reached through a reference and lasts beyond a test, so it is reset here to
        // keep one test from affecting the next.
        forestplan::RozvinoutMZD() = false;
    }

    /// A generated unit's FST folder under "fst".
    void WriteFolder()
    {
        testsupport::GenerateRur98Unit(source);
        source.Write();
        testsupport::WriteFstFolder(source, folder / "fst");
    }

    // A null output, or one that is not a forest unit, comes back as a null pointer, so callers
    // assert the result before they use it.
    kernel::ElementPtr<TLesniCelek> Open()
    {
        auto tool = kernel::MakeElement<TCreateLesniCelek>();
        tool->SetDirectory(folder / "fst");
        tool->DoIt();
        return kernel::ElementPtr<TLesniCelek>(dynamic_cast<TLesniCelek*>(tool->GetOutput()));
    }

    /// The compartments of a whole walk.
    static std::vector<int> Walk(TLesniCelek& unit)
    {
        // Opening the unit has already loaded its first compartment, so that one is noted before
        // the loop asks for another.
        std::vector<int> seen{unit.GetLHC()->GetOddeleni()->GetODD()};
        // The bound of 100 makes a unit that never reports its end fail the comparison instead of
        // hanging.
        while (!unit.JeKonecZdroje() && seen.size() < 100)
        {
            unit.NactiDalsiOddeleni(false);
            seen.push_back(unit.GetLHC()->GetOddeleni()->GetODD());
        }
        return seen;
    }

    // The folder is declared first because source takes its path from it. Members are destroyed in
    // reverse order, so the folder also goes last.
    testsupport::TempFolder folder;
    testsupport::Rur98SetBuilder source{folder / "zdroj"};
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;

private:
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
};

TEST_F(FstDeclaredCounts, ACodeListEndsWithItsFileWhateverItDeclares)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        int rows;
    };
    // A code list holds its name, the column count, the column names, the separator and the row
    // count, and then the rows. Without columns the separator follows the 0 directly, and the line
    // "x" has no column to go to.
    const std::vector<Case> cases = {
        // A list of no columns and 100,000,000 rows, with a line after its header.
        {"no columns", "Katastry\r\n0\r\n;\r\n100000000\r\nx\r\n", 0},
        {"no columns, nothing after the header", "Katastry\r\n0\r\n;\r\n100000000\r\n", 0},
        {"two rows of far more declared", "Katastry\r\n2\r\nKU_KOD\r\nKU_NAZ\r\n;\r\n100000000\r\n1;A\r\n2;B\r\n", 2},
        {"the last row without its line end", "Katastry\r\n2\r\nKU_KOD\r\nKU_NAZ\r\n;\r\n100000000\r\n1;A\r\n2;B", 2},
    };
    for (const Case& c : cases)
    {
        testsupport::WriteBytes(folder / "Cis_055.FST", c.bytes);
        TPrenasecZeStandarduCiselnik reader(folder / "Cis_055.FST");
        EXPECT_EQ(RowsRead(reader), c.rows) << c.what;
        // RowsRead can also stop at its bound, so the end of the reader is checked on its own.
        EXPECT_TRUE(reader.Konec()) << c.what;
    }
}

TEST_F(FstDeclaredCounts, ADataFileEndsWithItsFileWhateverItDeclares)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        int rows;
    };
    // WithCount changes only the declared number. In the last case the added "2" fills ODD but
    // never reaches DIL, so the file ends inside the row and one row remains.
    const std::vector<Case> cases = {
        {"three rows of a billion", WithCount(testsupport::FstDataBytes({"ODD", "DIL"}, {{"1", "A"}, {"2", "A"}, {"2", "B"}}), kHugeCount), 3},
        {"no columns", WithCount(testsupport::FstDataBytes({}, {}), kHugeCount) + "x\r\ny\r\n", 0},
        {"a row cut by the end of the file", WithCount(testsupport::FstDataBytes({"ODD", "DIL"}, {{"1", "A"}}), kHugeCount) + "2", 1},
    };
    for (const Case& c : cases)
    {
        testsupport::WriteBytes(folder / "PP.FST", c.bytes);
        TPrenasecZeStandarduData reader(folder / "PP.FST");
        EXPECT_EQ(RowsRead(reader), c.rows) << c.what;
        EXPECT_TRUE(reader.Konec()) << c.what;
        // Past its last row a reader gives 32000 as its compartment number, and an overstated
        // count must not delay that.
        EXPECT_EQ(reader.CisloOddeleni(), 32000) << c.what;
    }
}

TEST_F(FstDeclaredCounts, AStandFileClaimingABillionRowsOpensAndWalksAsItsRowsAre)
{
    WriteFolder();
    // The walk over the untouched folder sets the expectation. The inner scope lets go of that
    // unit before PP.FST is rewritten.
    std::vector<int> expected;
    {
        auto plain = Open();
        ASSERT_TRUE(plain);
        expected = Walk(*plain);
    }
    const std::string pp = folder / "fst/PP.FST";
    testsupport::WriteBytes(pp, WithCount(ReadBytes(pp), kHugeCount));
    auto unit = Open();
    ASSERT_TRUE(unit);
    // The list of compartments is ready once the unit is open, while Walk loads them one after
    // another, so both ways of going through the rows are checked.
    EXPECT_EQ(unit->GetSeznamOddeleni().size(), expected.size());
    EXPECT_EQ(Walk(*unit), expected);
}

TEST_F(FstDeclaredCounts, ACodeListOfNoColumnsAndAHundredMillionRowsAddsNothing)
{
    WriteFolder();
    testsupport::WriteBytes(folder / "fst/Cis_055.FST", "Katastry\r\n0\r\n;\r\n100000000\r\nx\r\n");
    auto unit = Open();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetCiselMevra()->GetKatastry()->ElementsCount(), 0);
    // The empty code list must not stop the opening: the first compartment is loaded all the same.
    EXPECT_NE(unit->GetLHC()->GetOddeleni(), nullptr);
}

} // namespace
