/*
 * Checks a text listing from both ends: the device that writes lines and the form that shows,
 * saves, reopens, searches and recodes them. A shared fixture creates the device, takes the window
 * that came with it and records messages, questions and path dialogs instead of showing them.
 * Tests write through the device and read the result back from the Qt document or the saved file.
 * Device and window can each go before the other, so the fixture watches both through references
 * that turn empty. The last test needs no window and feeds RTF strings straight to the reader.
 */
#include "shell/TMemoFormDevice.h"
#include "shell/RichTextFile.h"
#include "shell/TStdtxtForm.h"
#include "shell/tests/CommandOutput.h"

#include "kernel/CodePage.h"
#include "kernel/MessagePump.h"
#include "outside/interpret/TInterpret.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memo_form_device_tests {

namespace {

std::vector<std::string> Lines(TStdtxtForm* form)
{
    // An empty document still has one block, so a cleared window gives one empty string, not an
    // empty list.
    std::vector<std::string> lines;
    for (QTextBlock block = form->Text()->document()->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text().toStdString());
    return lines;
}

/// The colour of every character of a line, as 0x00BBGGRR; one entry per distinct run.
std::vector<graphics::Color> LineColors(TStdtxtForm* form, int line)
{
    std::vector<graphics::Color> colors;
    const QTextBlock block = form->Text()->document()->findBlockByNumber(line);
    for (auto it = block.begin(); !it.atEnd(); ++it)
    {
        // Qt joins neighbouring characters of equal format into one fragment, so a line in a
        // single colour gives a single entry. Red goes to the low byte: pure red (255, 0, 0)
        // becomes 0x0000FF and pure blue 0xFF0000.
        const QColor color = it.fragment().charFormat().foreground().color();
        colors.push_back(color.red() | (color.green() << 8) | (color.blue() << 16));
    }
    return colors;
}

class TextWindowTest : public ::testing::Test
{
protected:
    // The window belongs to the device from the start; the fixture only looks it up. device is
    // declared before form, so it is already set when form is initialised from it.
    TextWindowTest() : device(kernel::NewElement<::TMemoFormDevice>()), form(device->GetForm()) {}
    ~TextWindowTest() override
    {
        // A test may already have freed the device or the window. The device is closed first
        // because a window refuses to close while its listing runs; form.data() is null for a
        // window already gone, and deleting null does nothing.
        if (::TMemoFormDevice* alive = device.Get())
        {
            alive->Close();
            kernel::Free(alive);
        }
        delete form.data();
    }

    // Members are destroyed in reverse order, so the Qt application is created first and outlives
    // everything that uses widgets.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingDialogs dialogs;
    testsupport::TempFolder folder;
    kernel::Ref<::TMemoFormDevice> device;
    QPointer<TStdtxtForm> form;
};

// The fixtures carry the names of the classes they test, so from here on the real ones need a
// leading "::". Lines, LineColors and the form member stand above and still mean the real
// TStdtxtForm.
class TMemoFormDevice : public TextWindowTest
{
};
class TStdtxtForm : public TextWindowTest
{
};

} // namespace

TEST_F(TMemoFormDevice, PiecesOfALineBecomeOneLineAndANewBlankLineFollows)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetDevice(), device.Get());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "a dialog opened meanwhile stays in sight";
    EXPECT_TRUE(form->isVisible()) << "the lines are for the user to read";
    device->WriteText("a");
    device->WriteText("b");
    EXPECT_EQ(Lines(form), std::vector<std::string>{"ab"}) << "the pending line is the last line";
    // Ending the line keeps the pieces already written, "a" + "b" + "c", and opens a pending line
    // shown as a single space. The next text replaces that space instead of following it, so no
    // line begins with a blank.
    device->WriteLnText("c");
    EXPECT_EQ(Lines(form), (std::vector<std::string>{"abc", " "}));
    device->WriteLnText("Žluťoučký kůň");
    EXPECT_EQ(Lines(form), (std::vector<std::string>{"abc", "Žluťoučký kůň", " "}));
    EXPECT_TRUE(form->IsModified());
    device->Clear();
    device->WriteText("x");
    EXPECT_EQ(Lines(form), std::vector<std::string>{"x"}) << "Clear drops the pending line too";
}

TEST_F(TMemoFormDevice, AColourChangeRecoloursTheWholePendingLine)
{
    device->WriteLnText("černá");
    device->WriteText("za");
    // The colour changes between two pieces of one line: "za" was written before it and "čátek"
    // comes after, yet both must end up red.
    device->SetTextColor(0x0000FF);
    device->WriteText("čátek");
    EXPECT_EQ(device->GetTextColor(), 0x0000FF);
    EXPECT_EQ(Lines(form)[1], "začátek");
    for (graphics::Color color : LineColors(form, 1))
        EXPECT_EQ(color, 0x0000FF);
    for (graphics::Color color : LineColors(form, 0))
        EXPECT_EQ(color, 0) << "lines already written keep their colour";
}

TEST_F(TMemoFormDevice, BoundsAndCaptionGoToTheWindowAndAreEmptyWithoutOne)
{
    device->SetPropertyStringByName("Caption", "Výpis porostů");
    device->SetPropertyStringByName("Width", "500");
    EXPECT_EQ(form->windowTitle().toStdString(), "Výpis porostů");
    EXPECT_EQ(device->GetPropertyStringByName("Width"), "500");
    // The window goes while the device lives on. From here reads give fixed answers (-1 for a
    // bound, an empty caption, colour 0) and the colour 5 set below is not kept.
    delete form.data();
    EXPECT_EQ(device->GetPropertyStringByName("Left"), "-1");
    EXPECT_EQ(device->GetPropertyStringByName("Caption"), "");
    device->WriteLnText("nic");
    device->SetTextColor(5);
    EXPECT_EQ(device->GetTextColor(), 0) << "operations after the window closed do nothing";
}

TEST_F(TMemoFormDevice, FreeingTheDeviceLeavesTheWindowAndPostsGoingAway)
{
    device->WriteLnText("zůstane");
    ::TMemoFormDevice* raw = device.Get();
    kernel::Free(raw);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetDevice(), nullptr);
    EXPECT_EQ(Lines(form)[0], "zůstane");
    bool posted = false;
    for (const auto& record : mainTool->Records())
        posted = posted || (record.code == tm_Done && record.sender == raw);
    EXPECT_TRUE(posted);
}

TEST_F(TStdtxtForm, ClosingIsRefusedWhileBusyThenAsksToSaveAndFreesTheDevice)
{
    form->show();
    // Reset starts the listing and makes the device busy until Close. In between the form turns
    // down close() without asking anything, so the notifier must still be empty.
    device->Reset();
    device->WriteLnText("řádek");
    form->close();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible()) << "a running listing keeps its window";
    EXPECT_TRUE(notifier->GetShown().empty());

    device->Close();
    // The answer has to be queued before close(), which asks its question before it returns.
    notifier->ScriptAnswer(platform::Answer::No);
    form->close();
    // Qt holds deferred deletions back until an event loop takes them up. None runs here, so they
    // are delivered by hand before the two references are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form, nullptr) << "a closed window frees itself";
    EXPECT_FALSE(device) << "and its device";
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown()[0].text, "Obsah souboru byl změněn ... uložit?");
}

TEST_F(TStdtxtForm, SavesPlainTextForTxtInAnyCaseAndRtfOtherwise)
{
    device->WriteLnText("Porost 1a – smrk");
    device->SetTextColor(0x0000FF);
    device->WriteLnText("Žluťoučký kůň");
    for (const char* name : {"vypis.txt", "VYPIS2.TXT", "vypis3.Txt"})
    {
        form->SaveFile(folder / name);
        // iconv reads the file as Windows-1250, so the comparison holds only if the form wrote
        // that encoding. Lines are parted by CR LF, and the pending blank line closes the file as
        // a single space with no line end.
        EXPECT_EQ(shell_tests::CommandOutput("iconv -f CP1250 -t UTF-8 '" + (folder / name) + "'"),
                  "Porost 1a – smrk\r\nŽluťoučký kůň\r\n ")
            << name;
    }
    EXPECT_FALSE(form->IsModified());

    const std::string rtf = folder / "vypis.rtf";
    form->SaveFile(rtf);
    const std::string bytes = testsupport::ReadBytes(rtf);
    ASSERT_TRUE(bytes.starts_with("{\\rtf1"));
    // The pending line counts as a line of its own and has the colour set last, hence the red
    // space at the end.
    EXPECT_EQ(ReadRichText(bytes),
              (std::vector<ColouredLine>{{"Porost 1a – smrk", 0}, {"Žluťoučký kůň", 0x0000FF}, {" ", 0x0000FF}}));

    // Opening it again gives the lines and their colours back.
    form->Text()->clear();
    dialogs->ScriptPath(rtf);
    form->Open();
    EXPECT_EQ(Lines(form), (std::vector<std::string>{"Porost 1a – smrk", "Žluťoučký kůň", " "}));
    EXPECT_EQ(LineColors(form, 1), std::vector<graphics::Color>{0x0000FF});
    EXPECT_FALSE(form->IsModified());
}

// unrtf reads the saved listing as another program would. Its text mode knows no Czech characters, so the lines
// are compared there on plain text; its HTML mode decodes Windows-1250 and \u escapes and names the colours.
TEST_F(TStdtxtForm, ASavedRtfListingReadsBackThroughUnrtf)
{
    // Braces and the backslash are RTF's own control characters, so they come back only if the
    // writer escapes them.
    device->WriteLnText("Porost 1a {smrk} \\ 25");
    device->WriteLnText("Dilec 2b");
    const std::string plain = folder / "ascii.rtf";
    form->SaveFile(plain);
    const std::string text = shell_tests::CommandOutput("unrtf --text '" + plain + "'");
    // unrtf prints a header closed by a row of dashes; 18 skips the 17 dashes and the line feed.
    const std::string body = text.substr(text.find("-----------------\n") + 18);
    EXPECT_EQ(body, "Porost 1a {smrk} \\ 25\nDilec 2b\n \n");

    form->Text()->clear();
    device->SetTextColor(0x000000);
    device->WriteLnText("Žluťoučký kůň – Ω");
    device->SetTextColor(0x0000FF);
    device->WriteLnText("smrk");
    const std::string czech = folder / "czech.rtf";
    form->SaveFile(czech);
    // Each line as unrtf's HTML gives it: the colour of its run, then its text with the entities decoded.
    const std::string lines = shell_tests::CommandOutput(
        "unrtf --html '" + czech +
        "' | python3 -c \"import html,re,sys; "
        "[print(c, html.unescape(t)) for c, t in re.findall(r'<font color=\\\"#(\\w+)\\\">([^<]*)<br>', sys.stdin.read())]\"");
    // HTML writes colours as red, green, blue, so the device's 0x0000FF appears as ff0000.
    EXPECT_EQ(lines, "000000 Žluťoučký kůň – Ω\nff0000 smrk\nff0000  \n");
}

TEST_F(TStdtxtForm, FindSearchesFromAfterTheCaretIgnoringCase)
{
    device->WriteLnText("smrk borovice SMRK");
    QTextCursor start = form->Text()->textCursor();
    start.setPosition(0);
    form->Text()->setTextCursor(start);
    // The first "smrk" starts at the caret, 0, and is passed over because the search begins at 1.
    // The next match is "SMRK" at 14: 4 letters, a space, 8 letters, a space. The second search
    // finds nothing further and does not wrap round to the start.
    EXPECT_TRUE(form->Find("smrk"));
    EXPECT_EQ(form->Text()->textCursor().selectionStart(), 14) << "one character after the caret";
    EXPECT_FALSE(form->Find("smrk"));
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Text smrk Nenalezen !"});
    EXPECT_EQ(form->Text()->textCursor().selectionStart(), 14) << "a failed search changes nothing";
}

TEST_F(TStdtxtForm, TheStatusBarShowsTheCaret)
{
    device->WriteLnText("ab");
    device->WriteText("cde");
    QTextCursor cursor = form->Text()->textCursor();
    // The document is "ab", a line break and "cde", 6 positions in all. Position 5 is just before
    // the "e", in the second line, two characters in.
    cursor.setPosition(5);
    form->Text()->setTextCursor(cursor);
    EXPECT_EQ(form->CaretPosition()->text().toStdString(), "1/2 - 5/6");
}

TEST_F(TStdtxtForm, CodePageLabels)
{
    // Texts as the window holds them: 852 bytes read as Windows-1250 look like this.
    const std::string from852 =
        platform::ToUtf8(kernel::WinTo852("žluťoučký kůň úpěl"), platform::CodePage::Windows1250);
    const std::pair<std::string, const char*> cases[] = {
        {"plain ASCII text", "IBM"},
        {"", "IBM"},
        {"žluťoučký kůň úpěl ďábelské ódy", "Windows"},
        {from852, "Latin 2"},
    };
    for (const auto& [text, expected] : cases)
    {
        // WriteText adds to the pending line, so without Clear each case would be judged together
        // with the texts before it.
        device->Clear();
        device->WriteText(text);
        form->ShowCodePage();
        EXPECT_EQ(form->CodePageName()->text().toStdString(), expected) << text;
    }
}

TEST_F(TStdtxtForm, CzechConvertsA852SelectionOnly)
{
    const std::string from852 = platform::ToUtf8(kernel::WinTo852("žluťoučký kůň"), platform::CodePage::Windows1250);
    device->WriteText(from852);
    form->Text()->selectAll();
    form->ConvertToCzech();
    EXPECT_EQ(Lines(form)[0], "žluťoučký kůň");
    // A second run over text already converted must not change it, so the conversion has to
    // recognise 852 text first.
    form->Text()->selectAll();
    form->ConvertToCzech();
    EXPECT_EQ(Lines(form)[0], "žluťoučký kůň") << "Windows text is left alone";
}

TEST_F(TStdtxtForm, AbortAsksTheInterpretOwnersToStop)
{
    form->Abort();
    EXPECT_EQ(Lines(form), std::vector<std::string>{""}) << "no interpret, nothing written";
    auto interpret = kernel::MakeElement<TInterpret>();
    // Abort reaches an interpret through the device's owners, so the device is made its element
    // first. It is taken out again at the end because the fixture closes and frees the device
    // itself.
    interpret->AddElement(device.Get());
    form->Abort();
    EXPECT_TRUE(interpret->GetBreakWork());
    EXPECT_EQ(Lines(form)[0], "***** Přerušeno uživatelem !!!!!! *****");
    interpret->RemoveElement(device.Get());
}

TEST(RichTextFile, ReadsTextAndColoursAndSkipsUnknownGroups)
{
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\info{\\title nic}}\\cf1 \\'9elu\\u357?ou\\'e8k\\'fd\\par\\cf2 \\{x\\}\\tab y\\line z\\par}";
    EXPECT_EQ(ReadRichText(rtf),
              (std::vector<ColouredLine>{{"žluťoučký", 0x0000FF}, {"{x}\ty", 0xFF0000}, {"z", 0xFF0000}}));
    const std::vector<ColouredLine> lines = {{"m² ∑ 𝔸 \\{}", 0x00FF00}, {"", 0}};
    EXPECT_EQ(ReadRichText(WriteRichText(lines)), lines);
    // Input that breaks off inside an escape, or closes groups it never opened, gives an empty
    // list.
    EXPECT_TRUE(ReadRichText("{\\rtf1 {{{\\'").empty());
    EXPECT_TRUE(ReadRichText("}}}\\").empty());
}

} // namespace memo_form_device_tests
