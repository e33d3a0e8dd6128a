/*
 * Drives the program options through a main tool whose options file is a temporary one, and
 * follows values from the options object into the [Options] section and back. Several options hold
 * no value of their own: setting or loading them changes globals of the raster, kernel, symbol and
 * database packages, which the tests read directly. Those globals outlive a test, so the fixture
 * takes a snapshot first and restores it last. A file has to be written before LoadOptions is
 * called, and SaveOptions before the text is inspected.
 */
#include "shell/TOptions.h"
#include "shell/TMainTool.h"
#include "testsupport/shell/StartScene.h"

#include "kernel/KernelSwitches.h"
#include "kernel/PublishedProperties.h"
#include "kernel/StringHelpers.h"
#include "kernel/TextFileLines.h"
#include "outside/raster/RasterSwitches.h"
#include "outside/symbol/SymbolSettings.h"
#include "platform/db/Session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace options_tests {

namespace {

/// The globals the options write, put back after each test.
class SavedGlobals
{
public:
    ~SavedGlobals()
    {
        raster::UseRasters = m_useRasters;
        kernel::NoBDE = m_noBde;
        kernel::SHPasDunel = m_shpAsDunel;
        kernel::DBTransLiterate = m_transliterate;
        symbol::SetStrictRects(m_strictRects);
        symbol::SetPathOfLibraries(m_libraries);
        symbol::SetDefaultCodePage(m_codePage);
        platform::db::SetSettings(m_dataSettings);
    }

private:
    // These initialisers are the snapshot: they run when the object is constructed, so it has to
    // exist before a test changes a global. A global added to the options needs both an
    // initialiser here and a line in the destructor.
    bool m_useRasters = raster::UseRasters;
    bool m_noBde = kernel::NoBDE;
    bool m_shpAsDunel = kernel::SHPasDunel;
    bool m_transliterate = kernel::DBTransLiterate;
    bool m_strictRects = symbol::StrictRects();
    std::string m_libraries = symbol::PathOfLibraries();
    TCodePage m_codePage = symbol::DefaultCodePage();
    platform::db::DataSettings m_dataSettings = platform::db::Settings();
};

// The fixture has the same name as the tested class. Inside this namespace a bare TOptions means
// the fixture, so the tests write ::TOptions for the real one.
class TOptions : public ::testing::Test
{
protected:
    /// A main tool (without a start) whose options file is the ".INI" argument.
    TMainTool* NewMainTool()
    {
        auto* tool = TOldMainTool::CreateMainTool<TMainTool>();
        // The path is the only argument; LoadOptions and SaveOptions then work on that file.
        tool->SetArguments({iniFile});
        return tool;
    }

    // Member order matters. The snapshot is built before the scene and destroyed after it, so
    // nothing the scene sets up can leak into the saved values. iniFile uses scene.temp and must
    // stay below scene.
    SavedGlobals globals;
    starttest::StartScene scene;
    const std::string iniFile = scene.temp / "moje.ini";
};

/// The keys of the [Options] section in file order.
std::vector<std::string> OptionKeys(const std::string& file)
{
    std::vector<std::string> keys;
    const auto lines = kernel::ReadTextFileLines(file);
    // A file that gives no lines yields an empty list of keys, not a failure here. value_or
    // returns a vector by value, which the loop keeps alive.
    for (const std::string& line : lines.value_or(std::vector<std::string>{}))
    {
        // The first equals sign ends the key, so "AutoSave=True" gives "AutoSave". The "[Options]"
        // header has none and is skipped. Section names are not checked, so keys of another
        // section would be listed too.
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            keys.push_back(line.substr(0, equals));
    }
    return keys;
}

} // namespace

TEST_F(TOptions, ANewOptionsElementIsEmptyAndItsOptionsFollowLastIndex)
{
    TMainTool* tool = NewMainTool();
    ::TOptions* options = tool->GetProgramOptions();
    EXPECT_EQ(options->Get(::TOptions::StartScript), "");
    EXPECT_FALSE(options->Get(::TOptions::AutoSave));
    EXPECT_EQ(options->GetAutoSaveInterval(), 0);
    EXPECT_EQ(options->GetCodePage(), TCodePage::cpNone);
    // LastIndex is the property just before the options' own ones, so one past it is the first
    // option. Indexes count from zero, which makes GetPropCount - 1 the last.
    const int first = GetPropIndex(options, "LastIndex") + 1;
    EXPECT_EQ(GetPropName(options, first), "StartScript");
    EXPECT_EQ(GetPropName(options, GetPropCount(options) - 1), "ServerStatementTimeout");
    EXPECT_EQ(GetObjectPropByName(tool, "Options"), options) << "scripts reach the options by name";
}

TEST_F(TOptions, AreSavedInDeclarationOrderWithIdentifiersAndReadBack)
{
    // Starting from an empty file means that each key found later was written by SaveOptions.
    testsupport::WriteBytes(iniFile, "");
    TMainTool* tool = NewMainTool();
    ::TOptions* options = tool->GetProgramOptions();
    options->Set(::TOptions::StartScript, "$SCRIPT\\Start.zarvo");
    options->Set(::TOptions::ScriptDirectory, "Skripty");
    options->SetFlag<::TOptions::AutoSave>(true);
    options->SetAutoSaveInterval(15);
    options->SetCodePage(TCodePage::cpKamenicky);
    options->SetRaster(true);
    tool->SaveOptions();

    // Both lists are compared whole, so an option that is missing from the file, is written twice
    // or is out of declaration order fails the test.
    const std::vector<std::string> keys = OptionKeys(iniFile);
    std::vector<std::string> declared;
    for (int index = GetPropIndex(options, "LastIndex") + 1; index < GetPropCount(options); ++index)
        declared.push_back(GetPropName(options, index));
    EXPECT_EQ(keys, declared);
    const std::string text = testsupport::ReadBytes(iniFile);
    EXPECT_NE(text.find("CodePage=cpKamenicky"), std::string::npos) << text;
    EXPECT_NE(text.find("AutoSave=True"), std::string::npos) << text;
    EXPECT_NE(text.find("RASTER=True"), std::string::npos) << text;
    EXPECT_NE(text.find("AutoSaveInterval=15"), std::string::npos) << text;

    // A fresh program reads the same options back.
    kernel::Free(World);
    // This option lives in a global that survives the first program. Left at true, it would let
    // the last check pass even if RASTER=True were never read.
    raster::UseRasters = false;
    TMainTool* again = NewMainTool();
    again->LoadOptions();
    ::TOptions* read = again->GetProgramOptions();
    EXPECT_EQ(read->Get(::TOptions::StartScript), "$SCRIPT\\Start.zarvo");
    EXPECT_EQ(read->Get(::TOptions::ScriptDirectory), "Skripty");
    EXPECT_TRUE(read->Get(::TOptions::AutoSave));
    EXPECT_EQ(read->GetAutoSaveInterval(), 15);
    EXPECT_EQ(read->GetCodePage(), TCodePage::cpKamenicky);
    EXPECT_TRUE(raster::UseRasters);
}

TEST_F(TOptions, AFileWithoutAKeyKeepsTheCurrentValue)
{
    // Only two keys are present. AutoSaveInterval is left out, so it must still have the 0 a new
    // options element starts with.
    testsupport::WriteBytes(iniFile, "[Options]\r\nAutoSave=True\r\nCodePage=3\r\n");
    TMainTool* tool = NewMainTool();
    tool->LoadOptions();
    EXPECT_EQ(tool->GetProgramOptions()->GetAutoSaveInterval(), 0);
    EXPECT_TRUE(tool->GetProgramOptions()->Get(::TOptions::AutoSave));
    EXPECT_EQ(tool->GetProgramOptions()->GetCodePage(), TCodePage::cpWin1250) << "a number reads as the ordinal";
}

TEST_F(TOptions, GlobalOptionsReadAndWriteTheOtherPackagesGlobals)
{
    TMainTool* tool = NewMainTool();
    TElement* options = tool->GetProgramOptions();
    struct Case
    {
        const char* option;
        bool* global;
    };
    for (const Case& c :
         {Case{"RASTER", &raster::UseRasters}, Case{"No_BDE", &kernel::NoBDE}, Case{"SHP_AsDunel", &kernel::SHPasDunel},
          Case{"BDETransLiterate", &kernel::DBTransLiterate}})
    {
        // The value goes in through the property and is checked in the global; then the global is
        // changed behind the options' back. Reading "False" afterwards shows that the property
        // keeps no copy of its own.
        SetPropStringByName(options, c.option, "True");
        EXPECT_TRUE(*c.global) << c.option;
        *c.global = false;
        EXPECT_EQ(GetPropStringByName(options, c.option), "False") << c.option << " reads the global";
    }
    // The symbol package offers functions here instead of a plain variable, so this option cannot
    // join the table of pointers above.
    SetPropStringByName(options, "StrictRect", "True");
    EXPECT_TRUE(symbol::StrictRects());
    symbol::SetStrictRects(false);
    EXPECT_EQ(GetPropStringByName(options, "StrictRect"), "False") << "StrictRect reads the global";
    // The two sides differ in the final slash: the symbol package holds "/srv/znacky" while the
    // property gives "/srv/znacky/".
    SetPropStringByName(options, "ServiceDirectory", "/srv/znacky/");
    EXPECT_EQ(symbol::PathOfLibraries(), "/srv/znacky");
    EXPECT_EQ(GetPropStringByName(options, "ServiceDirectory"), "/srv/znacky/");
    SetPropStringByName(options, "CodePage", "cp852");
    EXPECT_EQ(symbol::DefaultCodePage(), TCodePage::cp852);
}

TEST_F(TOptions, TheServerStatementTimeoutIsTheDataLayersAndNoneBelowASecond)
{
    // This holds only if no earlier test left another timeout behind, which is why SavedGlobals
    // also restores the data settings.
    EXPECT_EQ(platform::db::Settings().statementTimeoutSeconds, 120) << "the default without the key";
    struct Case
    {
        const char* written;
        int seconds;
    };
    TMainTool* tool = NewMainTool();
    // The order of cases matters: "0" comes after "1", so the expected 120 shows that a value
    // below one second brings back the default and does not keep the previous timeout.
    for (const Case& c : {Case{"45", 45}, Case{"1", 1}, Case{"0", 120}, Case{"-5", 120}, Case{"3600", 3600}})
    {
        SCOPED_TRACE(c.written);
        testsupport::WriteBytes(iniFile, std::string("[Options]\r\nServerStatementTimeout=") + c.written + "\r\n");
        tool->LoadOptions();
        EXPECT_EQ(platform::db::Settings().statementTimeoutSeconds, c.seconds);
        EXPECT_EQ(tool->GetProgramOptions()->GetServerStatementTimeout(), c.seconds);
    }
    // The last case left 3600 in the data layer, and that is the value the saved file must
    // contain.
    tool->SaveOptions();
    EXPECT_NE(testsupport::ReadBytes(iniFile).find("ServerStatementTimeout=3600"), std::string::npos);
}

TEST_F(TOptions, TheProjectFolderIsKeptAbsoluteAndAnEmptyOneStaysEmpty)
{
    TMainTool* tool = NewMainTool();
    ::TOptions* options = tool->GetProgramOptions();
    // A relative folder comes back joined to the scene's root. The empty text must not be joined
    // as well, or "no folder" would turn into the root itself.
    options->Set(::TOptions::ProjectDirectory, "Projekty");
    EXPECT_EQ(options->Get(::TOptions::ProjectDirectory), scene.root + "Projekty");
    options->Set(::TOptions::ProjectDirectory, "");
    EXPECT_EQ(options->Get(::TOptions::ProjectDirectory), "");
}

} // namespace options_tests
