// The ini-file tool and the item lists read from ini sections.
#include "forest/codelists/TIniFileTool.h"

#include "forest/codelists/TLesniStringListElement.h"
#include "kernel/CzechCollation.h"
#include "kernel/PathHelpers.h"
#include "kernel/TStringListElement.h"
#include "platform/FileSystem.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using kernel::MakeElement;

namespace {

// The values are chosen for their equals signs: k1 and k3 hold a second one, k2 holds none, and
// Prazdna has no keys at all. The list tests of both element classes rely on these differences.
constexpr const char* kSeznam = "[Export]\r\nk1=ODD=ANO\r\nk2=DIL\r\nk3=POR=NE\r\n[Prazdna]\r\n";

} // namespace

TEST(TIniFileTool, ValuesAndListsOfASection)
{
    testsupport::TempFolder folder;
    const std::string file = folder / "zoz.ini";
    testsupport::WriteBytes(file, kSeznam);
    auto tool = MakeElement<TIniFileTool>();
    tool->SetFileName(file);
    tool->SetSection("Export");
    tool->SetIdent("k1");
    // Only the first equals sign of a line separates key from value, so "k1=ODD=ANO" gives
    // "ODD=ANO" whole.
    EXPECT_EQ(tool->GetPropertyStringByName("Value"), "ODD=ANO");
    tool->SetIdent("chybi");
    // The default answers for a key the section lacks, as long as the file exists. Once SetValue
    // has written the key, the stored text wins over the default.
    tool->SetDefaultValue("výchozí");
    EXPECT_EQ(tool->GetValue(), "výchozí");
    tool->SetValue("nová");
    EXPECT_EQ(tool->GetValue(), "nová");

    // Each value of the section is split once more at its own equals sign: "ODD=ANO" becomes the
    // name ODD with the string ANO, while "DIL" becomes a name with an empty string. The keys k1
    // and k2 do not appear. The list is new, so the ElementPtr takes it over.
    kernel::ElementPtr<TStringListElement> values(tool->GetValuesElement());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetNameAtIndex(0), "ODD");
    EXPECT_EQ(values->GetString(0), "ANO");
    EXPECT_EQ(values->GetNameAtIndex(1), "DIL");
    EXPECT_EQ(values->GetString(1), "");
    // Here the key is the name and the value stays whole, so k3 answers "POR=NE" and not just
    // "NE".
    kernel::ElementPtr<TStringListElement> idents(tool->GetIdentsElement());
    ASSERT_NE(idents, nullptr);
    EXPECT_EQ(idents->GetStringByName("k3"), "POR=NE");

    auto preset = MakeElement<TStringListElement>();
    // With a preset list the tool returns that same object, which the test's own pointer still
    // holds. The result must therefore not be put into a second ElementPtr.
    tool->SetPreSetStringListElement(preset.get());
    EXPECT_EQ(tool->GetValuesElement(), preset.get()) << "a preset list is filled instead of a new one";

    tool->SetSection("Prazdna");
    // A section without keys gives null even though a preset list is still set.
    EXPECT_EQ(tool->GetValuesElement(), nullptr);
    tool->SetSection("Nova");
    auto written = MakeElement<TStringListElement>();
    written->AddNameString("a", "1");
    // Writing works the other way round from GetValuesElement: the item's name becomes the key and
    // its string the value, here "a=1" in a section that did not exist before.
    tool->SetValuesElement(written.get());
    tool->SetIdent("a");
    EXPECT_EQ(tool->GetValue(), "1");
}

TEST(TIniFileTool, MissingFileReadsEmptyAndIsNotCreated)
{
    testsupport::TempFolder folder;
    auto tool = MakeElement<TIniFileTool>();
    tool->SetFileName(folder / "chybi.ini");
    tool->SetSection("S");
    tool->SetIdent("K");
    tool->SetDefaultValue("d");
    // The default "d" is not used when the file itself is missing, unlike a missing key in an
    // existing file.
    EXPECT_EQ(tool->GetValue(), "");
    tool->SetValue("x");
    EXPECT_FALSE(platform::FileExists(folder / "chybi.ini"));
    EXPECT_EQ(tool->GetIdentsElement(), nullptr);
    EXPECT_EQ(tool->GetValuesElement(), nullptr);
}

TEST(TIniFileTool, BareNameFallsBackToTheConfigurationFolder)
{
    testsupport::TempFolder folder;
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string kept = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    std::filesystem::create_directories(folder / "quorda");
    testsupport::WriteBytes(folder / "quorda/zoz-test-59.ini", "[S]\r\nK=sdileny\r\n");
    auto tool = MakeElement<TIniFileTool>();
    tool->SetFileName("zoz-test-59.ini");
    // The bare name is already resolved when the file name is read back, so the file has to exist
    // in the folder before SetFileName is called.
    EXPECT_EQ(tool->GetFileName(), kernel::WinDirStr() + "/zoz-test-59.ini");
    tool->SetSection("S");
    tool->SetIdent("K");
    EXPECT_EQ(tool->GetValue(), "sdileny");
    // The environment belongs to the whole process, so later tests would see the temporary folder.
    // A variable that was not set is removed again, since an empty one is not the same as none.
    if (previous)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(TLesniStringListElement, ItemsListedAndSwitchedOn)
{
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder folder;
    const std::string file = folder / "standard.ini";
    testsupport::WriteBytes(file, kSeznam);
    kernel::ElementPtr<TLesniStringListElement> list(forest::NactiSeznamZIni(file, "Export"));
    ASSERT_NE(list->GetStringListElement(), nullptr);
    EXPECT_EQ(list->IndexOf(list->GetStringListElement()), 0) << "the wrapped list is a child";
    // Being listed and being switched on are separate answers: POR stands in the list with NE and
    // DIL with no value, so both are listed but off. PSK is in no line of the section.
    struct Case
    {
        const char* item;
        bool listed;
        bool on;
    };
    for (const Case c : {Case{"ODD", true, true}, Case{"odd", true, true}, Case{"DIL", true, false},
                         Case{"POR", true, false}, Case{"PSK", false, false}})
    {
        list->SetPropertyStringByName("AktualniPolozka", c.item);
        EXPECT_EQ(list->GetPropertyBooleanByName("AktualniJeVSeznamu"), c.listed) << c.item;
        EXPECT_EQ(list->GetAktualniJeVSeznamuAMaAno(), c.on) << c.item;
        EXPECT_EQ(list->GetAktualniPolozka(), kernel::UpperCase(c.item)) << "kept upper-cased";
    }
    EXPECT_TRUE(notifier->GetShown().empty());

    // A missing section still yields an element, only without a wrapped list, and one message is
    // shown. Questions about an item then answer false instead of failing.
    kernel::ElementPtr<TLesniStringListElement> missing(forest::NactiSeznamZIni(file, "Chybi"));
    EXPECT_EQ(missing->GetStringListElement(), nullptr);
    EXPECT_EQ(notifier->Texts(),
              (std::vector<std::string>{"Chybí soubor \"" + file + "\" nebo v něm sekce \"Chybi\"."}));
    missing->SetAktualniPolozka("ODD");
    EXPECT_FALSE(missing->GetAktualniJeVSeznamu());
}
