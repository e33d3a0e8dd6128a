/*
 * Exercises the small elements a script uses to show a message, read and write an ini file, free
 * an element and run another script. A case makes its tools with MakeElement, sets them by
 * property or by position number and calls DoIt, then looks at the file's bytes, the notifier's
 * texts or the result. T_IniRead and T_IniWrite reach a file only through a T_IniFile set as their
 * input. TFree_ and TZarvo_ merely queue their work in DoIt, so kernel::PumpMessages has to run
 * before their effect can be checked.
 */
#include "shell/SmallScriptTools.h"

#include "shell/TMainTool.h"
#include "testsupport/shell/StartScene.h"

#include "kernel/MessagePump.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace small_script_tools_tests {

namespace {

using kernel::MakeElement;

/// An ini file with comments and two sections, as a user would have written it.
const std::string kIniText = "; nastaveni mapy\r\n"
                             "[Mapa]\r\n"
                             "Barva=zelena\r\n"
                             "; meritko v tisicich\r\n"
                             "Meritko=10\r\n"
                             "\r\n"
                             "; posledni projekt\r\n"
                             "[Projekt]\r\n"
                             "Jmeno=Lesy\r\n";

// Holds the scene and the ini file for the fixtures below. Those are named like the tools they
// test, so inside a test the bare name means the fixture and the tool has to be written with
// leading colons, as in `::T_IniFile`.
class SmallScriptToolsTest : public ::testing::Test
{
protected:
    // Writes the file anew at each call and returns its full path, so a call also puts back what
    // an earlier step changed.
    std::string IniFile(const std::string& text = kIniText)
    {
        const std::string file = scene.root + "nastaveni.ini";
        testsupport::WriteBytes(file, text);
        return file;
    }

    starttest::StartScene scene;
};

class TShowMessage : public SmallScriptToolsTest
{
};
class T_IniFile : public SmallScriptToolsTest
{
};
class T_IniRead : public SmallScriptToolsTest
{
};
class T_IniWrite : public SmallScriptToolsTest
{
};

/** The background tools report their end through the main tool, so these tests run with one. */
class BackgroundToolTest : public SmallScriptToolsTest
{
protected:
    // The scene is a member of the base class and therefore stands before the main tool is created
    // in it.
    BackgroundToolTest() { ::TOldMainTool::CreateMainTool<TMainTool>(); }

    // Counts the texts equal to the end report, leading space included; other texts the notifier
    // collected do not count.
    int ThreadEnds()
    {
        int ends = 0;
        for (const std::string& text : scene.notifier->Texts())
            ends += text == " Thread end!" ? 1 : 0;
        return ends;
    }
};

class TFree_ : public BackgroundToolTest
{
};
class TZarvo_ : public BackgroundToolTest
{
};

} // namespace

TEST_F(TShowMessage, ShowsItsTextAndEveryPositionalArgumentFillsIt)
{
    auto tool = MakeElement<::TShowMessage>();
    EXPECT_EQ(tool->NumberToPropertyName(0), "Text");
    // A position past the last property still gives the last one. This tool has just one, so 0 and
    // 7 both mean Text.
    EXPECT_EQ(tool->NumberToPropertyName(7), "Text");
    tool->SetPropertyNumber(0, "Hotovo – přečteno");
    tool->DoIt();
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Hotovo – přečteno"});
}

TEST_F(TShowMessage, IsRegisteredWithTheOtherSmallToolsInTheirOrder)
{
    // Below the lowest ID accepted for the first tool: its ID has to be at least 0, and each later
    // one has to exceed the one before it.
    std::int32_t previous = -1;
    for (const char* name : {"TShowMessage", "T_IniFile", "T_IniWrite", "T_IniRead", "TFree_", "TZarvo_"})
    {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        // An assertion and not an expectation, because the next line reads the ID through this
        // pointer.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_GT(entry->GetID(), previous) << name << " is registered after the tool before it";
        previous = entry->GetID();
    }
}

TEST_F(T_IniFile, ReadsAKeyOrTheDefaultAndWritesKeepingTheComments)
{
    auto ini = MakeElement<::T_IniFile>();
    ini->SetDefaultValue("nic");
    ini->SetSection("Mapa");
    ini->SetIdent("Barva");
    EXPECT_EQ(ini->GetValue(), "nic") << "no file is open yet";
    ini->SetValue("modra");
    EXPECT_EQ(ini->GetValue(), "nic") << "a write without an open file is dropped";

    ini->SetFileName("nastaveni.ini");
    // The file is written by this call, after its name was set. The value read next can therefore
    // not come from anything loaded by SetFileName.
    EXPECT_EQ(ini->GetFileName(), IniFile());
    EXPECT_EQ(ini->GetValue(), "zelena");
    ini->SetIdent("Chybi");
    EXPECT_EQ(ini->GetValue(), "nic");

    ini->SetIdent("Meritko");
    ini->SetValue("25");
    std::string expected = kIniText;
    // The 10 is the length of "Meritko=10". Comparing all the bytes afterwards shows that
    // comments, the empty line, the line ends and the other keys came through the write unchanged.
    expected.replace(expected.find("Meritko=10"), 10, "Meritko=25");
    EXPECT_EQ(testsupport::ReadBytes(ini->GetFileName()), expected);
}

TEST_F(T_IniFile, SettingTheFileNameAgainClosesTheFirstFileAndOpensTheSecond)
{
    IniFile();
    testsupport::WriteBytes(scene.root + "druhy.ini", "[Mapa]\r\nBarva=cervena\r\n");
    auto ini = MakeElement<::T_IniFile>();
    ini->SetSection("Mapa");
    ini->SetIdent("Barva");
    ini->SetFileName("nastaveni.ini");
    EXPECT_EQ(ini->GetValue(), "zelena");
    // A full path this time, where the first name was relative to the scene's root; both forms
    // have to work.
    ini->SetFileName(scene.root + "druhy.ini");
    EXPECT_EQ(ini->GetValue(), "cervena");
    ini->SetValue("bila");
    EXPECT_EQ(testsupport::ReadBytes(scene.root + "druhy.ini"), "[Mapa]\r\nBarva=bila\r\n");
    // The write after the switch must reach the second file alone, so the first is compared whole
    // with its starting text.
    EXPECT_EQ(testsupport::ReadBytes(scene.root + "nastaveni.ini"), kIniText);
}

TEST_F(T_IniFile, SectionElementListsTheKeysInFileOrder)
{
    IniFile();
    auto ini = MakeElement<::T_IniFile>();
    ini->SetFileName("nastaveni.ini");
    // Written in lower case on purpose: the file has "[Mapa]", and the section is found regardless
    // of case.
    ini->SetSection("mapa");
    auto* list = dynamic_cast<TStringListElement*>(ini->GetSectionElement());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetName(), "SLE");
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetNameAtIndex(0), "Barva");
    EXPECT_EQ(list->GetString(0), "zelena");
    EXPECT_EQ(list->GetNameAtIndex(1), "Meritko");
    EXPECT_EQ(list->GetString(1), "10");

    ini->SetSection("Chybi");
    // Whoever kept the pointer from the earlier call sees the content change under it: the two
    // keys of Mapa are gone once a section without keys is asked for.
    EXPECT_EQ(ini->GetSectionElement(), list) << "the same child list, emptied";
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(T_IniFile, WritingAStringListReplacesTheWholeSection)
{
    IniFile();
    auto ini = MakeElement<::T_IniFile>();
    ini->SetFileName("nastaveni.ini");
    ini->SetSection("Mapa");
    auto given = MakeElement<TStringListElement>();
    given->AddNameString("Vrstva", "porosty");
    given->AddNameString("Popis", "ano");
    ini->SetSectionElement(given.get());

    // A separate reader on the same path, so the checks go by what is on disk and not by what the
    // element remembers.
    const platform::IniFile file(ini->GetFileName());
    EXPECT_EQ(file.ReadSectionValues("Mapa"),
              (std::vector<platform::IniEntry>{{"Vrstva", "porosty"}, {"Popis", "ano"}}));
    EXPECT_EQ(file.ReadString("Projekt", "Jmeno", ""), "Lesy");
    const std::string text = testsupport::ReadBytes(ini->GetFileName());
    // This comment stands between the last key of Mapa and the next header. Replacing Mapa must
    // not take it along, as it describes the section after it.
    EXPECT_NE(text.find("; posledni projekt\r\n[Projekt]"), std::string::npos) << text;

    // The list read back is the one written, and writing it again changes nothing.
    ini->SetSectionElement(ini->GetSectionElement());
    EXPECT_EQ(testsupport::ReadBytes(ini->GetFileName()), text);
}

TEST_F(T_IniFile, WritingAPlainEntityWritesItsChildrensNamesWithEmptyValues)
{
    IniFile();
    auto ini = MakeElement<::T_IniFile>();
    ini->SetFileName("nastaveni.ini");
    // This section held Jmeno=Lesy. The comparison of all its entries below shows that the old key
    // is gone and not merely joined by the new ones.
    ini->SetSection("Projekt");
    auto entity = MakeElement<TOwnerEntity>();
    entity->CreateElement("TStringElement", "Porosty");
    entity->CreateElement("TStringElement", "Cesty");
    ini->SetSectionElement(entity.get());
    EXPECT_EQ(platform::IniFile(ini->GetFileName()).ReadSectionValues("Projekt"),
              (std::vector<platform::IniEntry>{{"Porosty", ""}, {"Cesty", ""}}));
}

TEST_F(T_IniFile, ASectionThatCannotBeWrittenStopsTheScriptThatSetsIt)
{
    // An unwritable file, emptied or given keys: the failure reaches the caller naming the section, and the file
    // stays as it was.
    for (const bool withKeys : {false, true})
    {
        SCOPED_TRACE(withKeys ? "with keys" : "emptied");
        const std::string file = IniFile();
        // Reading stays allowed, so the file can still be opened and compared below; it is the
        // write that has to fail.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);
        auto ini = MakeElement<::T_IniFile>();
        ini->SetFileName(file);
        ini->SetSection("Mapa");
        auto list = MakeElement<TStringListElement>();
        if (withKeys)
            list->AddNameString("Meritko", "5000");
        // Stays empty if nothing is thrown, and the check of the message's beginning then fails.
        std::string failure;
        try
        {
            ini->SetSectionElement(list.get());
        }
        catch (const platform::IniFileError& error)
        {
            failure = error.what();
        }
        // Searching backwards from position 0 can match only at the very start, so this tests a
        // prefix. What follows the colon is left open.
        EXPECT_EQ(failure.rfind("Sekci Mapa nelze zapsat: ", 0), 0U) << failure;
        EXPECT_EQ(testsupport::ReadBytes(file), kIniText);
        EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{}) << "no box that the script goes on after";
        // Gives the write permission back, as the second pass writes the same file again through
        // IniFile().
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
}

TEST_F(T_IniRead, GivesTheKeyOrTheDefaultAndLeavesTheResultWithoutAnIniInput)
{
    IniFile();
    auto tool = MakeElement<::T_IniRead>();
    EXPECT_EQ(tool->NumberToPropertyName(0), "Section");
    EXPECT_EQ(tool->NumberToPropertyName(1), "Ident");
    EXPECT_EQ(tool->NumberToPropertyName(2), "DefaultValue");
    // There are three properties, so positions from 2 upwards all mean the last one, DefaultValue.
    EXPECT_EQ(tool->NumberToPropertyName(5), "DefaultValue");
    tool->SetPropertyNumber(0, "Mapa");
    tool->SetPropertyNumber(1, "Barva");
    tool->SetPropertyNumber(2, "nic");

    // A value set beforehand tells "left alone" from "set to empty": without a usable input, DoIt
    // must not touch the result.
    tool->SetResult("predchozi");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "predchozi");
    // An input of another class counts the same as no input.
    auto other = MakeElement<TStringListElement>();
    tool->SetInput(other.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "predchozi");

    auto ini = MakeElement<::T_IniFile>();
    ini->SetFileName("nastaveni.ini");
    tool->SetInput(ini.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "zelena");
    tool->SetIdent("Chybi");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "nic");
    // The tool works by setting the properties of its input, and they stay set after DoIt. A
    // script that later reads from the same T_IniFile directly gets the key and default of the
    // last tool run.
    EXPECT_EQ(ini->GetIdent(), "Chybi");
    EXPECT_EQ(ini->GetDefaultValue(), "nic");
}

TEST_F(T_IniWrite, WritesThroughTheIniInputAndNothingWithoutOne)
{
    IniFile();
    auto tool = MakeElement<::T_IniWrite>();
    EXPECT_EQ(tool->NumberToPropertyName(0), "Section");
    EXPECT_EQ(tool->NumberToPropertyName(1), "Ident");
    EXPECT_EQ(tool->NumberToPropertyName(2), "Value");
    EXPECT_EQ(tool->NumberToPropertyName(9), "Value");
    tool->SetPropertyNumber(0, "Nova");
    tool->SetPropertyNumber(1, "Klic");
    tool->SetPropertyNumber(2, "Žlutý kůň");
    tool->DoIt();
    // With no input there is no file to write to, and DoIt passes over it without changing
    // anything on disk.
    EXPECT_EQ(testsupport::ReadBytes(scene.root + "nastaveni.ini"), kIniText);

    auto ini = MakeElement<::T_IniFile>();
    ini->SetFileName("nastaveni.ini");
    tool->SetInput(ini.get());
    tool->DoIt();
    EXPECT_EQ(platform::IniFile(ini->GetFileName()).ReadString("Nova", "Klic", ""), "Žlutý kůň");
    // A section the file does not have yet goes to its end: the first kIniText.size() bytes are
    // still the old text.
    EXPECT_EQ(testsupport::ReadBytes(ini->GetFileName()).substr(0, kIniText.size()), kIniText);
}

TEST_F(TFree_, FreesTheInputAtTheNextPumpAndReportsTheEnd)
{
    // Made with NewElement because the tool is to free it; an owning pointer from MakeElement
    // would hold it as well.
    auto* element = kernel::NewElement<TStringListElement>();
    // Follows the element without keeping it alive and turns false once it is freed.
    const kernel::Ref<TStringListElement> watch(element);
    auto tool = MakeElement<::TFree_>();
    tool->SetInput(element);
    tool->DoIt();
    EXPECT_TRUE(watch) << "DoIt returns before the element is freed";
    EXPECT_EQ(ThreadEnds(), 0);
    kernel::PumpMessages();
    EXPECT_FALSE(watch);
    EXPECT_EQ(ThreadEnds(), 1);
}

TEST_F(TFree_, AnElementFreedBeforeThePumpOrNoInputStillEnds)
{
    auto* element = kernel::NewElement<TStringListElement>();
    auto tool = MakeElement<::TFree_>();
    tool->SetInput(element);
    tool->DoIt();
    // Frees the element between DoIt and the pump. The queued work must notice that it is gone and
    // not free it a second time.
    kernel::Free(element);
    auto idle = MakeElement<::TFree_>();
    idle->DoIt();
    kernel::PumpMessages();
    // One report from the tool whose element vanished and one from the tool that never had an
    // input.
    EXPECT_EQ(ThreadEnds(), 2);
}

TEST_F(TZarvo_, RunsTheScriptFileAtTheNextPumpAndReportsTheEnd)
{
    IniFile();
    // The script makes its own T_IniFile and T_IniWrite by name, links them through Input and
    // frees both, so this also covers the way scripts use these tools.
    testsupport::WriteBytes(scene.root + "zapis.zarvo", "local ini = create('T_IniFile')\n"
                                                        "ini.FileName = 'nastaveni.ini'\n"
                                                        "local w = create('T_IniWrite')\n"
                                                        "w.Input = ini\n"
                                                        "w.Section = 'Projekt'\n"
                                                        "w.Ident = 'Stav'\n"
                                                        "w.Value = 'hotovo'\n"
                                                        "w:DoIt()\n"
                                                        "free(w)\n"
                                                        "free(ini)\n");
    auto tool = MakeElement<::TZarvo_>();
    EXPECT_EQ(tool->NumberToPropertyName(3), "FileName");
    tool->SetPropertyNumber(0, "zapis.zarvo");
    tool->DoIt();
    // Opened before the pump and used on both sides of it: the second read finds the key, so the
    // reader does not keep the content it saw first.
    const platform::IniFile file(scene.root + "nastaveni.ini");
    EXPECT_EQ(file.ReadString("Projekt", "Stav", ""), "");
    kernel::PumpMessages();
    EXPECT_EQ(file.ReadString("Projekt", "Stav", ""), "hotovo");
    EXPECT_EQ(ThreadEnds(), 1);
}

TEST_F(TZarvo_, AMissingScriptFileStillReportsTheEnd)
{
    auto tool = MakeElement<::TZarvo_>();
    tool->SetFileName("chybi.zarvo");
    tool->DoIt();
    kernel::PumpMessages();
    // The end is reported even though there was nothing to run, so whoever waits for it is not
    // left waiting.
    EXPECT_EQ(ThreadEnds(), 1);
}

} // namespace small_script_tools_tests
