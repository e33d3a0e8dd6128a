/*
 * Exercises ini reading and writing on real files in a temporary folder. Results are checked
 * through the reader and, where layout matters, against the exact bytes on disk. Two scope guards
 * change kernel globals, the decimal separator and the root directory, and put the old values back
 * on exit so that one test does not affect the next.
 */
#include "kernel/TRealIniFile.h"

#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

// The member initialiser saves the old separator before the constructor body overwrites it.
// Restoring in the destructor also covers a test that is left early.
class DecimalSeparatorScope
{
public:
    explicit DecimalSeparatorScope(char separator) : m_previous(kernel::DecimalSeparator)
    {
        kernel::DecimalSeparator = separator;
    }
    ~DecimalSeparatorScope() { kernel::DecimalSeparator = m_previous; }

private:
    char m_previous;
};

// Declare it after the TempFolder it points into: destruction runs in reverse, so the global is
// restored before the folder object goes.
class RootDirectoryScope
{
public:
    explicit RootDirectoryScope(std::string root) : m_previous(kernel::RootDirectory)
    {
        kernel::RootDirectory = std::move(root);
    }
    ~RootDirectoryScope() { kernel::RootDirectory = m_previous; }

private:
    std::string m_previous;
};

} // namespace

TEST(TRealIniFile, ReadDoubleTakesAPointOrOneComma)
{
    TempFolder temp;
    const std::string path = temp / "real.ini";
    WriteBytes(path, "[S]\r\ncomma=2,5\r\npoint=2.5\r\ntwo_commas=2,5,1\r\nword=x\r\nempty=\r\nexponent=-1.5e3\r\n"
                     "comma_exponent=2,5E1\r\ntwo_points=1.5.2\r\nblank_inside=2, 5\r\nquoted=\" 7.25\"\r\n"
                     "integer=42\r\nonly_point=.\r\n");
    const TRealIniFile ini(path);
    struct Row
    {
        const char* key;
        double expected;
    };
    const double fallback = -99;
    // A single comma counts as the decimal point, also before an exponent: 2,5E1 is 25. A second
    // separator or an inner blank rejects the whole text, so 1.5.2 gives the fallback and not 1.5.
    // The blank after the opening quote in quoted is accepted.
    const Row rows[] = {
        {"comma", 2.5},           {"point", 2.5},
        {"two_commas", fallback}, {"word", fallback},
        {"empty", fallback},      {"missing", fallback},
        {"exponent", -1500},      {"comma_exponent", 25},
        {"two_points", fallback}, {"blank_inside", fallback},
        {"quoted", 7.25},         {"integer", 42},
        {"only_point", fallback},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ini.ReadDouble("S", row.key, fallback), row.expected);
    }
    EXPECT_EQ(ini.ReadDouble("Missing section", "comma", fallback), fallback);
    EXPECT_EQ(TRealIniFile(temp / "missing.ini").ReadDouble("S", "comma", fallback), fallback);
}

TEST(TRealIniFile, WriteDoubleReadsBackWithEitherSeparator)
{
    TempFolder temp;
    const std::string path = temp / "real.ini";
    // The comparison below is exact, so the written text must keep every digit; 123456789.125
    // needs twelve. None of the values equals the fallback of -1.
    const double values[] = {2.5, -0.125, 1e20, 123456789.125, 0};
    for (char separator : {',', '.'})
    {
        SCOPED_TRACE(separator);
        DecimalSeparatorScope scope(separator);
        TRealIniFile ini(path);
        for (double value : values)
        {
            ini.WriteDouble("Hodnoty", "x", value);
            // A new object opens the path, so the value has to come from the file and not from the
            // state of ini.
            EXPECT_EQ(TRealIniFile(path).ReadDouble("Hodnoty", "x", -1), value);
        }
    }
    DecimalSeparatorScope comma(',');
    TRealIniFile(path).WriteDouble("Hodnoty", "x", 2.5);
    EXPECT_EQ(ReadBytes(path), "[Hodnoty]\r\nx=2,5\r\n");
}

TEST(TRealIniFile, WriteSectionReplacesTheSectionInPlaceKeepingComments)
{
    TempFolder temp;
    const std::string path = temp / "sekce.ini";
    WriteBytes(path, "; nastavení programu\r\n[Prvni]\r\nold=1\r\nstale=2\r\n\r\n; druhá sekce\r\n[Druha]\r\nk=v\r\n");
    TRealIniFile ini(path);
    // Blanks around key and value are trimmed, and "b" without an equals sign is stored as "b=".
    // The empty entry and the one without a key are dropped. The second "a" overwrites the first
    // where it stands, giving a=2, b=, c=mezera.
    ini.WriteSection("Prvni", {"a=1", "b", "", " c = mezera ", "=bez klíče", "a=2"});
    EXPECT_EQ(ReadBytes(path), "; nastavení programu\r\n[Prvni]\r\na=2\r\nb=\r\nc=mezera\r\n\r\n; druhá sekce\r\n"
                               "[Druha]\r\nk=v\r\n");
    EXPECT_EQ(ini.ReadSection("Prvni"), (std::vector<std::string>{"a", "b", "c"}));
    // The key exists with an empty value, so the default is not used.
    EXPECT_EQ(ini.ReadString("Prvni", "b", "none"), "");

    ini.WriteSection("Nova", {"x=1"});
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Prvni", "Druha", "Nova"}));
    // An empty list removes the section itself, header included.
    ini.WriteSection("Prvni", {});
    EXPECT_FALSE(ini.SectionExists("Prvni"));
}

TEST(TRealIniFile, WriteToAReadOnlyFileRaises)
{
    TempFolder temp;
    const std::string path = temp / "locked.ini";
    WriteBytes(path, "[S]\r\nx=1\r\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    TRealIniFile ini(path);
    EXPECT_THROW(ini.WriteDouble("S", "x", 2), platform::IniFileError);
    // The failed write must not show through the same object: it still reads the stored 1.
    EXPECT_EQ(ini.ReadDouble("S", "x", 0), 1);
}

TEST(GetModulIniFile, ProgramNameWithIniInTheRootDirectory)
{
    TempFolder temp;
    RootDirectoryScope root(temp / "root");
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").stem().string();
    // Nothing has been created under root yet, so no existing file can match and the default name
    // with upper-case .INI is returned.
    EXPECT_EQ(kernel::GetModulIniFile(), temp / "root/" + program + ".INI");

    // An existing file in another letter case is the one.
    std::filesystem::create_directories(temp / "root");
    WriteBytes(temp / "root/" + program + ".ini", "");
    EXPECT_EQ(kernel::GetModulIniFile(), temp / "root/" + program + ".ini");
}
