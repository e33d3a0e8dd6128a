// The workstation's list of forest units, its raster folders and map rectangles.
#include "forest/model/UnitList.h"

#include "forest/codelists/TLesniStringListElement.h"
#include "forest/model/ForestPackage.h"
#include "kernel/PathHelpers.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Writes six texts to each of three switches on one item and reads them back. The two known words
// are matched without regard to case and read back in lower case; the other texts here, the empty
// one and one with a trailing blank included, become "podle dat". The item is reused between the
// cases, so a fallback must replace the earlier value and not merely leave it.
TEST(TpolozkaSeznamuCelku, PrintSwitchesReadAndWriteTheirTexts)
{
    struct Case
    {
        const char* written;
        const char* read;
    };
    const Case cases[] = {
        {"tisknout", "tisknout"}, {"NETISKNOUT", "netisknout"}, {"Tisknout", "tisknout"}, {"ano", "podle dat"},
        {"", "podle dat"},        {"netisknout ", "podle dat"},
    };
    auto item = kernel::MakeElement<TpolozkaSeznamuCelku>();
    for (const char* name : {"VychDo40Str_SC", "RamcSmerStr_SC", "AdresaNeniSoucastiJmenaStr_SC"})
        for (const Case& c : cases)
        {
            item->SetPropertyStringByName(name, c.written);
            EXPECT_EQ(item->GetPropertyStringByName(name), c.read) << name << " written '" << c.written << "'";
        }
    item->SetPropertyStringByName("VychDo40Str_SC", "netisknout");
    // One switch is seen in three forms: the text "netisknout", the enumerator Ne and the
    // published name "Ne".
    EXPECT_EQ(item->GetPrint<TpolozkaSeznamuCelku::VychDo40_SC>(), Ne);
    EXPECT_EQ(item->GetPropertyStringByName("VychDo40_SC"), "Ne");
    // The loop last wrote "netisknout " with its blank to this switch, so it is undecided, and the
    // enumerator behind "podle dat" is RozhodniSeSam.
    EXPECT_EQ(item->GetPropertyStringByName("RamcSmern_SC"), "RozhodniSeSam");
}

TEST(TpolozkaSeznamuCelku, ColourTextIsExactAndCaseSensitive)
{
    struct Case
    {
        const char* written;
        const char* read;
    };
    const Case cases[] = {
        {"zelená", "zelená"}, {"žlutá", "žlutá"}, {"šedá", "šedá"},    {"bílá", "bílá"},
        {"Zelená", "bílá"},   {"zelena", "bílá"}, {"červená", "bílá"}, {"", "bílá"},
    };
    auto item = kernel::MakeElement<TpolozkaSeznamuCelku>();
    EXPECT_EQ(item->GetColorStr_SC(), "neznam") << "a new item has no colour of the four";
    for (const Case& c : cases)
    {
        // Yellow is written first so that a white reading comes from the text under test and not
        // from the case before it.
        item->SetPropertyStringByName("ColorStr_SC", "žlutá");
        item->SetPropertyStringByName("ColorStr_SC", c.written);
        EXPECT_EQ(item->GetPropertyStringByName("ColorStr_SC"), c.read) << "written '" << c.written << "'";
    }
    item->SetColorStr_SC("zelená");
    // The colour is held as a number, and the text is only a way to write and read it.
    EXPECT_EQ(item->GetColor(), 0x008000);
}

TEST(TpolozkaSeznamuCelku, CodeOfTheMapTableWinsWhenSet)
{
    auto item = kernel::MakeElement<TpolozkaSeznamuCelku>();
    item->SetPropertyLongIntByName("LHC_KOD_Sc", 1234);
    EXPECT_EQ(item->GetPropertyLongIntByName("LHC_KOD_nebo_P0110_KOD_SC"), 1234);
    item->SetPropertyLongIntByName("LHC_KOD_P0110_SC", 77);
    // The first code is still 1234 here; a code from the map table takes precedence over it, and
    // the first one serves only while the other is unset.
    EXPECT_EQ(item->GetPropertyLongIntByName("LHC_KOD_nebo_P0110_KOD_SC"), 77);
}

TEST(TAdresarRastru, ColourGetsItsDollarOnceAndKeepsIt)
{
    auto folder = kernel::MakeElement<TAdresarRastru>();
    folder->SetBarvaRastru("255");
    EXPECT_EQ(folder->GetBarvaRastru(), "$255");
    // Asking twice shows that reading does not add a second dollar sign.
    EXPECT_EQ(folder->GetBarvaRastru(), "$255");
    folder->SetBarvaRastru("$FF00");
    EXPECT_EQ(folder->GetBarvaRastru(), "$FF00");
    // An empty colour stays empty and does not become a lone "$".
    folder->SetBarvaRastru("");
    EXPECT_EQ(folder->GetBarvaRastru(), "");
}

TEST(TObdelniky, RectangleIsFoundOrCreatedOnceAsAChild)
{
    auto withNone = kernel::MakeElement<TObdelniky>();
    // The first ask creates the rectangle and hangs it under the element, so a getter changes the
    // tree here. Later asks return the same child, and the owner keeps it.
    TRectEntity* created = withNone->GetRecEnti();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(withNone->GetRecEnti(), created);
    EXPECT_EQ(withNone->FindElementClass<TRectEntity>(), created);

    auto withOne = kernel::MakeElement<TObdelniky>();
    auto* existing = kernel::NewElement<TRectEntity>();
    withOne->AddElement(existing);
    // A rectangle that is already a child is used, so no second one is created.
    EXPECT_EQ(withOne->GetRecEnti(), existing);
}

TEST(ForestUnitListSets, ItemsAreCreatedByNameWithTheirPrefixes)
{
    // The classes are created by name below, so the package is initialised first.
    Forest_Initialize();
    struct Case
    {
        const char* set;
        const char* item;
        const char* prefix;
    };
    const Case cases[] = {
        {"TpolozkaSeznamuCelkuMN", "TpolozkaSeznamuCelku", "POL_LHC"},
        {"TAdresarRastruMN", "TAdresarRastru", "AdrRastr"},
        {"TObdelnikyMN", "TObdelniky", "OBDEL"},
    };
    for (const Case& c : cases)
    {
        // Creation by name returns a plain element that the caller must free, which the pointer
        // does at the end of each round.
        kernel::ElementPtr<TElement> created(CreateElementByName(c.set));
        auto* set = dynamic_cast<TLesniMnozina*>(created.get());
        ASSERT_NE(set, nullptr) << c.set;
        // Only a name is given: the set itself decides the class of the new item, checked below.
        set->SetNovyPrvek("1");
        TElement* item = set->GetAktualniPrvek();
        ASSERT_NE(item, nullptr) << c.set;
        EXPECT_EQ(item->ClassName(), c.item);
        EXPECT_EQ(set->GetPredponaName(), c.prefix);
    }
}

// Points XDG_CONFIG_HOME at a temporary folder during each test, so the tests write and read their
// own zoz.ini and not the user's. The notices shown meanwhile are recorded for the checks.
class ListsFromZozIni : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            m_previousConfig = previous;
        ::setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        // The variable must be set before the path is asked for, and the folder must exist because
        // an ofstream does not create folders.
        std::filesystem::create_directories(kernel::WinDirStr());
    }
    void TearDown() override
    {
        // A variable that was unset is removed again, not left as an empty text.
        if (m_previousConfig)
            ::setenv("XDG_CONFIG_HOME", m_previousConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // Opening the stream replaces the whole file, and the temporary closes it at the end of the
    // statement, so the text is written out before the test reads it.
    static void WriteZoz(const std::string& text) { std::ofstream(kernel::WinDirStr() + "/zoz.ini") << text; }

    // Members are destroyed after TearDown, so the folder goes only when the variable no longer
    // points to it.
    testsupport::TempFolder m_config;
    testsupport::ScopedRecordingNotifier m_notifier;

private:
    std::optional<std::string> m_previousConfig;
};

TEST_F(ListsFromZozIni, ReadOnceAndKept)
{
    WriteZoz("[NacitaneFormaty]\nRUR98=ANO\nXML=NE\n[ProhledavaneDisky]\nD=ANO\n");
    auto list = kernel::MakeElement<TpolozkaSeznamuCelkuMN>();
    TLesniStringListElement* formats = list->GetNacitaneFormaty();
    ASSERT_NE(formats, nullptr);
    ASSERT_NE(formats->GetStringListElement(), nullptr);
    // Both lines count, the one with NE as well: the list holds the section's entries, not only
    // the enabled ones.
    EXPECT_EQ(formats->GetStringListElement()->Count(), 2);
    // This section must be read before the file is rewritten, since the new text no longer has it;
    // the count of 1 below can then only come from the kept list.
    EXPECT_EQ(list->GetProhledavaneDisky()->GetStringListElement()->Count(), 1);

    // A changed file is not read again: the first read holds.
    WriteZoz("[NacitaneFormaty]\nRUR98=ANO\n");
    EXPECT_EQ(list->GetNacitaneFormaty(), formats);
    EXPECT_EQ(formats->GetStringListElement()->Count(), 2);
    EXPECT_EQ(list->GetProhledavaneDisky()->GetStringListElement()->Count(), 1);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(ListsFromZozIni, MissingSectionIsReportedOnceAndHoldsNoList)
{
    WriteZoz("[NacitaneFormaty]\nRUR98=ANO\n");
    auto list = kernel::MakeElement<TpolozkaSeznamuCelkuMN>();
    TLesniStringListElement* drives = list->GetProhledavaneDisky();
    ASSERT_NE(drives, nullptr);
    // The element exists but holds no inner list, so a caller must test both pointers before
    // counting.
    EXPECT_EQ(drives->GetStringListElement(), nullptr);
    // The second ask returns the same element and must not repeat the notice, which the single
    // expected text below confirms.
    EXPECT_EQ(list->GetProhledavaneDisky(), drives);
    const std::string expected =
        "Chybí soubor \"" + kernel::WinDirStr() + "/zoz.ini\" nebo v něm sekce \"ProhledavaneDisky\".";
    EXPECT_EQ(m_notifier->Texts(), std::vector<std::string>{expected});
}

} // namespace
