/*
 * Runs an ini file element against small files in a temporary folder. FileName, Section and Ident
 * together address one text, which Value reads or writes; the element also treats unknown property
 * names as keys of the section. Whole sections travel through string lists, either new ones or a
 * preset list. Section is checked against the file when it is set, so the file name has to come
 * first. Value changes existing files only, whereas writing ValuesElement can create one.
 */
#include "kernel/TIniFileElement.h"

#include "kernel/ElementHandle.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using kernel::ElementPtr;
using kernel::MakeElement;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies names and texts in list order and keeps duplicates, so the tests can see exactly what was
// appended and where.
Pairs Items(const TStringListElement& list)
{
    Pairs items;
    for (int i = 0; i < list.Count(); ++i)
        items.emplace_back(list.GetNameAtIndex(i), list.GetString(i));
    return items;
}

// Windows-1250, as the old program wrote its ini files: "; barvy porostů" and "klíč".
const std::string kComment = "; barvy porost\xF9\r\n";
// Holds the special cases used below: spaces around "=", an empty text, a text that contains "="
// itself and one that has none.
const std::string kIniText = kComment + "[Barvy]\r\nSM=12\r\nBO = 7 \r\nprazdny=\r\n\r\n[Texty]\r\n"
                                        "radek=kl\xED\xE8=hodnota\r\nslovo=jen\r\nnic=\r\n";

/** The ini text above in a temporary folder, and an element on it. */
struct IniFixture
{
    // Has to stay ahead of path, which is built from it.
    TempFolder temp;
    std::string path = temp / "barvy.ini";
    ElementPtr<TIniFileElement> ini = MakeElement<TIniFileElement>();

    IniFixture()
    {
        WriteBytes(path, kIniText);
        ini->SetFileName(path);
    }
};

// Sets an environment variable for the length of a scope, then restores the old value or removes
// the variable. The name is kept as a pointer, so it must outlive the object; a literal does.
class EnvironmentScope
{
public:
    EnvironmentScope(const char* name, const std::string& value) : m_name(name)
    {
        // Copied into a string at once, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            m_previous = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentScope()
    {
        if (m_previous)
            ::setenv(m_name, m_previous->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

} // namespace

TEST(TIniFileElement, ValueReadsTheKeyOrTheDefault)
{
    IniFixture f;
    f.ini->SetSection("Barvy");
    f.ini->SetDefaultValue("?");
    struct Row
    {
        const char* ident;
        const char* value;
    };
    // Keys match in any case and texts lose their outer spaces, so "bo" finds "BO = 7 " as "7". A
    // key with an empty text gives "", and just the absent key gives the default "?".
    const Row rows[] = {{"SM", "12"}, {"bo", "7"}, {"prazdny", ""}, {"chybi", "?"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.ident);
        f.ini->SetIdent(row.ident);
        EXPECT_EQ(f.ini->GetValue(), row.value);
    }

    f.ini->SetFileName(f.temp / "missing.ini");
    f.ini->SetIdent("SM");
    // Without a file even the default "?" is not used.
    EXPECT_EQ(f.ini->GetValue(), "");
}

TEST(TIniFileElement, SectionThatTheFileLacksBecomesEmpty)
{
    IniFixture f;
    f.ini->SetSection("texty");
    // Found regardless of case, but kept in the spelling that was given.
    EXPECT_EQ(f.ini->GetSection(), "texty");
    f.ini->SetSection("Chybí");
    EXPECT_EQ(f.ini->GetSection(), "");

    auto unnamed = MakeElement<TIniFileElement>();
    unnamed->SetSection("Barvy");
    EXPECT_EQ(unnamed->GetSection(), "");
}

TEST(TIniFileElement, ValueWritesOnlyAnExistingFileAndKeepsItsComments)
{
    IniFixture f;
    f.ini->SetSection("Barvy");
    f.ini->SetIdent("SM");
    f.ini->SetValue("13");
    // Only the SM line differs. The comment bytes, the blank line and the spaces around BO
    // survive, so the file is edited in place rather than rebuilt.
    EXPECT_EQ(ReadBytes(f.path), kComment + "[Barvy]\r\nSM=13\r\nBO = 7 \r\nprazdny=\r\n\r\n[Texty]\r\n"
                                            "radek=kl\xED\xE8=hodnota\r\nslovo=jen\r\nnic=\r\n");

    const std::string missing = f.temp / "new.ini";
    f.ini->SetFileName(missing);
    f.ini->SetValue("1");
    EXPECT_FALSE(platform::FileExists(missing));
}

TEST(TIniFileElement, ValueWriteToAReadOnlyFileRaises)
{
    IniFixture f;
    std::filesystem::permissions(f.path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    f.ini->SetSection("Barvy");
    f.ini->SetIdent("SM");
    // Here a failed write throws, in contrast to the missing file, which is skipped silently.
    EXPECT_THROW(f.ini->SetValue("13"), platform::IniFileError);
    EXPECT_EQ(f.ini->GetValue(), "12");
}

TEST(TIniFileElement, OtherNamesByPropertyAreKeysOfTheSection)
{
    IniFixture f;
    f.ini->SetPropertyStringByName("Section", "Barvy");
    EXPECT_EQ(f.ini->GetSection(), "Barvy");
    EXPECT_EQ(f.ini->GetPropertyStringByName("SM"), "12");
    // Reading a key by property name also moves Ident to it, so a later Value refers to that key.
    EXPECT_EQ(f.ini->GetIdent(), "SM");
    EXPECT_EQ(f.ini->GetPropertyLongIntByName("BO"), 7);

    f.ini->SetPropertyStringByName("JD", "3");
    EXPECT_EQ(f.ini->GetIdent(), "JD");
    EXPECT_EQ(platform::IniFile(f.path).ReadString("Barvy", "JD", ""), "3");

    // The element's own properties keep their names.
    EXPECT_EQ(f.ini->GetPropertyStringByName("FileName"), f.path);
    f.ini->SetIdent("SM");
    EXPECT_EQ(f.ini->GetPropertyStringByName("Value"), "12");
}

TEST(TIniFileElement, IdentsElementListsTheKeysWithTheirTexts)
{
    IniFixture f;
    f.ini->SetSection("Barvy");
    // Without a preset list the caller receives a new list and must free it, hence the owning
    // pointer.
    ElementPtr<TStringListElement> list(f.ini->GetIdentsElement());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Items(*list), (Pairs{{"SM", "12"}, {"BO", "7"}, {"prazdny", ""}}));

    // A preset list receives the keys after its own items, whose texts are read too.
    auto preset = MakeElement<TStringListElement>();
    preset->AddNameString("BO", "old");
    preset->AddNameString("cizi", "old");
    f.ini->SetPreSetStringListElement(preset.get());
    // The returned pointer is the preset list itself, still owned by preset, so it must not be
    // wrapped in a second owner.
    EXPECT_EQ(f.ini->GetIdentsElement(), preset.get());
    // The keys SM, BO and prazdny are appended without a check for duplicates, so BO appears
    // twice. The old items are refreshed as well: BO becomes "7", and cizi, which the section
    // lacks, becomes empty.
    EXPECT_EQ(Items(*preset), (Pairs{{"BO", "7"}, {"cizi", ""}, {"SM", "12"}, {"BO", "7"}, {"prazdny", ""}}));

    f.ini->SetSection("Chybí");
    EXPECT_EQ(f.ini->GetIdentsElement(), nullptr);
    f.ini->SetFileName(f.temp / "missing.ini");
    EXPECT_EQ(f.ini->GetIdentsElement(), nullptr);
}

TEST(TIniFileElement, ValuesElementAddsTheTextsAsLines)
{
    IniFixture f;
    f.ini->SetSection("Texty");
    ElementPtr<TStringListElement> list(f.ini->GetValuesElement());
    ASSERT_NE(list, nullptr);
    // The texts, not the keys, become the lines. "klíč=hodnota" splits at its own "=" into name
    // and text, "jen" is a name without text, and the empty text of "nic" adds no line.
    EXPECT_EQ(Items(*list), (Pairs{{"klíč", "hodnota"}, {"jen", ""}}));

    f.ini->SetSection("Chybí");
    EXPECT_EQ(f.ini->GetValuesElement(), nullptr);
}

TEST(TIniFileElement, ValuesElementWriteCreatesTheFile)
{
    TempFolder temp;
    const std::string path = temp / "nový.ini";
    auto ini = MakeElement<TIniFileElement>();
    ini->SetFileName(path);
    auto values = MakeElement<TStringListElement>();
    values->AddNameString("a", "1");
    values->AddNameString("b", "dva");
    ini->SetValuesElement(values.get());
    ini->SetSection("");
    // Writing nullptr leaves the file as it was.
    ini->SetValuesElement(nullptr);
    // With an empty section the keys are written without a header, and the reads below find them
    // the same way.
    EXPECT_EQ(ReadBytes(path), "a=1\r\nb=dva\r\n");

    ini->SetSection("");
    ini->SetIdent("b");
    EXPECT_EQ(ini->GetValue(), "dva");
}

TEST(TIniFileElement, ValuesElementWriteGoesIntoTheSection)
{
    IniFixture f;
    f.ini->SetSection("Barvy");
    auto values = MakeElement<TStringListElement>();
    values->AddNameString("SM", "20");
    values->AddNameString("DB", "5");
    // By name, an element property takes the element's handle written as a number.
    f.ini->SetPropertyStringByName("ValuesElement", std::to_string(kernel::HandleOf(values.get())));
    const platform::IniFile check(f.path);
    // The write merges: SM gets its new text in place, BO and prazdny stay although the list lacks
    // them, and DB is added at the end.
    EXPECT_EQ(check.ReadSectionValues("Barvy"),
              (std::vector<platform::IniEntry>{{"SM", "20"}, {"BO", "7"}, {"prazdny", ""}, {"DB", "5"}}));
    EXPECT_TRUE(ReadBytes(f.path).starts_with(kComment));
}

TEST(TIniFileElement, BareNameFoundInTheConfigurationFolder)
{
    TempFolder temp;
    // Must be in force before the name is set, because SetFileName does the search and stores the
    // full path it finds.
    EnvironmentScope config("XDG_CONFIG_HOME", temp / "config");
    std::filesystem::create_directories(temp / "config/quorda");
    WriteBytes(temp / "config/quorda/sdilene.ini", "[S]\r\nk=v\r\n");

    auto ini = MakeElement<TIniFileElement>();
    ini->SetFileName("sdilene.ini");
    EXPECT_EQ(ini->GetFileName(), kernel::WinDirStr() + "/sdilene.ini");
    ini->SetSection("S");
    ini->SetIdent("k");
    EXPECT_EQ(ini->GetValue(), "v");

    // A name with a folder part, or one that is in neither place, stays as given.
    ini->SetFileName("./sdilene.ini");
    EXPECT_EQ(ini->GetFileName(), "./sdilene.ini");
    ini->SetFileName("jine.ini");
    EXPECT_EQ(ini->GetFileName(), "jine.ini");
}

TEST(TIniFileElement, FreedPresetListReadsAsNone)
{
    IniFixture f;
    auto preset = MakeElement<TStringListElement>();
    f.ini->SetPreSetStringListElement(preset.get());
    EXPECT_EQ(f.ini->GetPreSetStringListElement(), preset.get());
    preset.reset();
    EXPECT_EQ(f.ini->GetPreSetStringListElement(), nullptr);
    f.ini->SetSection("Barvy");
    ElementPtr<TStringListElement> list(f.ini->GetIdentsElement());
    ASSERT_NE(list, nullptr);
    // With the preset list gone, a new list is made, holding just the three keys of the section.
    EXPECT_EQ(list->Count(), 3);
}

TEST(TIniFileElement, ValueAndValuesElementAreNotStored)
{
    IniFixture f;
    const kernel::PropertyList& properties = kernel::PropertiesOf(TIniFileElement::StaticClass());
    // Setting either of these two writes to the ini file, so storing them would make the reading
    // of a model change it.
    EXPECT_FALSE(kernel::IsStoredProp(*f.ini, *properties.At(properties.IndexOf("Value"))));
    EXPECT_FALSE(kernel::IsStoredProp(*f.ini, *properties.At(properties.IndexOf("ValuesElement"))));
    EXPECT_TRUE(kernel::IsStoredProp(*f.ini, *properties.At(properties.IndexOf("Section"))));
}
