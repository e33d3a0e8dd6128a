/*
 * Builds a list of keyboard bindings from texts of the form "keys | comment" and checks which
 * script a key event starts. A new text makes a new entry the actual one, and the Actual
 * properties then work on that entry. A match is seen as a tm_RunScript message at a recording
 * main tool, once the messages are pumped.
 */
#include "shell/TMevraShortCutScripts.h"

#include "shell/TFormTool.h"
#include "device/TMevraShiftEvent.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

namespace short_cut_scripts_tests {

namespace {

class TMevraShortCutScripts : public ::testing::Test
{
protected:
    // Keeps only the script messages, in the order they were recorded; records with other codes
    // are left out.
    std::vector<std::string> Scripts()
    {
        std::vector<std::string> texts;
        for (const auto& record : mainTool->Records())
            if (record.code == tm_RunScript)
                texts.push_back(record.text);
        return texts;
    }

    // The main tool is declared before the bindings, so it exists when they are created and is
    // destroyed after them.
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<::TMevraShortCutScripts> scripts{kernel::NewElement<::TMevraShortCutScripts>()};
};

} // namespace

TEST_F(TMevraShortCutScripts, ANameWithABarSetsShortCutAndComment)
{
    // Both sides of the bar are trimmed, and a text without a bar is all comment. ShortCut keeps
    // the typing, while RealShortCut gives the normal form: "shift+f8" becomes "Shift+F8".
    const struct
    {
        const char* name;
        const char* shortCut;
        const char* comment;
        const char* real;
    } cases[] = {
        {" shift+f8 | Vymazání výběru ", "shift+f8", "Vymazání výběru", "Shift+F8"},
        {"Ctrl+S|Uložit", "Ctrl+S", "Uložit", "Ctrl+S"},
        {"  Jen komentář ", "", "Jen komentář", ""},
    };
    for (const auto& c : cases)
    {
        scripts->SetPropertyStringByName("NewShortCutScriptName", c.name);
        TMevraShortCutScript* script = scripts->GetActualShortCutScript();
        ASSERT_NE(script, nullptr) << c.name;
        EXPECT_EQ(script->GetShortCut(), c.shortCut) << c.name;
        EXPECT_EQ(script->GetComment(), c.comment) << c.name;
        EXPECT_EQ(script->GetPropertyStringByName("RealShortCut"), c.real) << c.name;
        // The space is present even when there is no key: the third case is named " Jen komentář".
        EXPECT_EQ(script->GetName(), std::string(c.shortCut) + " " + c.comment);
    }
    EXPECT_EQ(scripts->ElementsCount(), 3);
}

TEST_F(TMevraShortCutScripts, AKeyEventWithTheCombinationPostsTheFirstMatchingScript)
{
    scripts->SetNewShortCutScriptName("Ctrl+S | Uložit");
    scripts->SetPropertyStringByName("ActualScript", "$SCRIPT\\ulozit.zarvo");
    scripts->SetNewShortCutScriptName("Shift+F8 | Vymazat");
    scripts->SetActualScript("$SCRIPT\\vymazat.zarvo");
    scripts->SetNewShortCutScriptName("Shift+F8 | Druhé");
    scripts->SetActualScript("$SCRIPT\\druhe.zarvo");
    EXPECT_EQ(scripts->GetPropertyStringByName("ActualComment"), "Druhé");

    // Shift (bit 0) with the left button held (bit 3): the button does not count.
    scripts->PostKeyEvent(tm_KeyDown, scripts.get(), 0x77, 0x01 | 0x08);
    // Pumped twice because handling the key event posts a further message, the one that carries
    // the script.
    mainTool.Pump();
    mainTool.Pump();
    EXPECT_EQ(Scripts(), std::vector<std::string>{"$SCRIPT\\vymazat.zarvo"});

    scripts->PostKeyEvent(tm_KeyDown, scripts.get(), 'S', 0x02); // Alt+S: nothing bound
    mainTool.Pump();
    mainTool.Pump();
    EXPECT_EQ(Scripts().size(), 1u);
}

TEST_F(TMevraShortCutScripts, WithoutAnActualScriptTheActualPropertiesAreEmpty)
{
    // With no entry yet, both setters have nothing to write to and are ignored; the missing entry
    // itself reads as "0".
    scripts->SetActualScript("x");
    scripts->SetActualShortCut("Ctrl+X");
    EXPECT_EQ(scripts->GetPropertyStringByName("ActualScript"), "");
    EXPECT_EQ(scripts->GetPropertyStringByName("ActualShortCut"), "");
    EXPECT_EQ(scripts->GetPropertyStringByName("ActualShortCutScript"), "0");
}

} // namespace short_cut_scripts_tests
