/*
 * Clicks the buttons of the developer form and checks the memo, the edits, the message boxes and
 * the files that result. The fixture builds the form inside a sandboxed scene, whose notifier
 * records message texts and whose process list shows what would have been started. Two tests go
 * further: one watches a second window shown on behalf of a worker, the other opens the form
 * through the main window's developer item and closes it again. The last two check the bytes of
 * the sheet writer directly.
 */
#include "shell/TForm1.h"

#include "kernel/NumberText.h"
#include "platform/Application.h"
#include "platform/Services.h"
#include "shell/Biff2Sheet.h"
#include "shell/HelpJump.h"
#include "shell/ProgramStart.h"
#include "shell/TMainForm.h"
#include "shell/TMainTool.h"
#include "shell/tests/CommandOutput.h"
#include "testsupport/shell/StartScene.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace form1_tests {

namespace {

// The macro is a string literal, so the compiler joins it with the path that follows.
const std::string kReadSheet = QUORDA_SOURCE_DIR "/shell/tests/read_biff2_sheet.py";

/** The developer form in a sandboxed program scene; message boxes are recorded. */
class TForm1 : public ::testing::Test
{
protected:
    // The form goes here, while the scene still exists. A QPointer turns null when its object is
    // deleted, so a test that has already deleted the form makes this a harmless delete of null.
    void TearDown() override { delete form.data(); }

    // findChild compares object names, so each button's object name has to equal the caption used
    // here. An unknown name yields null, and the tests click the result without checking it.
    QPushButton* Button(const char* caption) { return form->findChild<QPushButton*>(QString::fromUtf8(caption)); }
    std::vector<std::string> MemoLines()
    {
        // getline drops the line ends and adds no empty line after a final one: "a\n" gives one
        // line, not two.
        std::vector<std::string> lines;
        std::istringstream text(form->Memo1->toPlainText().toStdString());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    // Members are built in the order they are declared, so the scene is ready before the form's
    // constructor runs.
    starttest::StartScene scene;
    QPointer<::TForm1> form = new ::TForm1();
};

/// A notifier that also notes, at each message, the window the form's worker shows meanwhile.
class WindowNotingNotifier : public testsupport::RecordingNotifier
{
public:
    explicit WindowNotingNotifier(::TForm1& form) : m_form(form) {}

    QString shownTitle;
    QPoint shownAt;
    bool shownVisible = false;

protected:
    void DoShowInformation(const std::string& text, const std::string& caption) override
    {
        // The base class records the text first, so Texts() still works. The window is looked at
        // during the message because it is expected to be gone afterwards.
        RecordingNotifier::DoShowInformation(text, caption);
        if (QWidget* second = m_form.GetSecondForm())
        {
            shownTitle = second->windowTitle();
            shownAt = second->pos();
            shownVisible = second->isVisible();
        }
    }

private:
    ::TForm1& m_form;
};

} // namespace

TEST_F(TForm1, TheTextButtonsAppendWhatTheFunctionsAnswer)
{
    struct Case
    {
        const char* button;
        const char* input;
        std::string appended;
    };
    // The Roman numerals are not the strict classical ones: 499 becomes XDIX, that is XD for 490
    // and IX for 9. Text that is no number gives 0 in one direction and an empty string in the
    // other.
    for (const Case& c : {
             Case{"XML str", "&lt;les&gt; &amp; &quot;p&quot;", "<les> & \"p\""},
             Case{"str XML", "<les> & \"p\"", "&lt;les&gt; &amp; &quot;p&quot;"},
             Case{"RIM", "XIV", "14"},
             Case{"RIM", "les", "0"},
             Case{"RIM <", "499", "XDIX"},
             Case{"RIM <", "les", ""},
         })
    {
        // The buttons append to the memo, so without clearing it the exact comparison would see
        // the earlier cases too.
        form->Memo1->clear();
        form->Edit1->setText(QString::fromUtf8(c.input));
        Button(c.button)->click();
        EXPECT_EQ(form->Memo1->toPlainText().toStdString(), c.appended) << c.button << " " << c.input;
    }
}

TEST_F(TForm1, RoundKeepsTheDigitsTheSpinEditAsksFor)
{
    EXPECT_EQ(form->SpinEdit1->minimum(), -5);
    EXPECT_EQ(form->SpinEdit1->maximum(), 0);
    // Both the input and the expected text pass through FloatToStr, so the check does not depend
    // on the decimal sign. The spin value is the power of ten to keep: -2 turns 2.345 into 2.35,
    // and 0 then turns that result into 2.
    form->Edit2->setText(QString::fromStdString(kernel::FloatToStr(2.345)));
    form->SpinEdit1->setValue(-2);
    Button("round")->click();
    EXPECT_EQ(form->Edit2->text().toStdString(), kernel::FloatToStr(2.35));
    form->SpinEdit1->setValue(0);
    Button("round")->click();
    EXPECT_EQ(form->Edit2->text().toStdString(), "2");
}

TEST_F(TForm1, CompAppendsTheComputerName)
{
    // The zeroed buffer and the length one short of its size keep the name terminated even if
    // gethostname cuts it off.
    char name[150] = {};
    ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
    Button("comp")->click();
    EXPECT_EQ(MemoLines(), std::vector<std::string>{name});
}

TEST_F(TForm1, TheHelpButtonOpensTheNamedPageOfTheHelpFolder)
{
    // The page path is the help file without its extension, then the htmlhelp folder, then the
    // text of Edit1 as the page name.
    platform::App().SetHelpFile("/opt/ryx/Ryx.chm");
    form->Edit1->setText("Mapy");
    EXPECT_EQ(HelpPagePath(form->HelpContext()), "/opt/ryx/Ryx/htmlhelp/Mapy.html");
    platform::App().SetHelpFile("");
    EXPECT_EQ(HelpPagePath(form->HelpContext()), "") << "without a help file there is no page";
    Button("?")->click();
    EXPECT_TRUE(scene.processes->GetStarted().empty());
}

TEST_F(TForm1, ThePaletteTestAppendsBothTimesAndABlankLine)
{
    Button("pal test")->click();
    const std::vector<std::string> lines = MemoLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].ends_with(" Default")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" Dynamic")) << lines[1];
    EXPECT_EQ(lines[2], " ");
}

TEST_F(TForm1, TheTestCycleEndsWithHotovo)
{
    Button("test cyklu")->click();
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Hotovo"});
}

TEST_F(TForm1, TextXlsWritesAHundredByHundredSheetThatXlrdReads)
{
    Button("text XLS")->click();
    const std::string file = scene.DataFolder() + ::TForm1::kSheetFileName;
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(scene.notifier->Texts().empty());
    // Python prints 1 only if the import succeeds, so empty output means that xlrd is absent. The
    // checks that need no reader come before this.
    if (shell_tests::CommandOutput("/usr/bin/python3 -c 'import xlrd; print(1)' 2>/dev/null").empty())
        GTEST_SKIP() << "python3-xlrd is not installed";
    EXPECT_EQ(shell_tests::CommandOutput("/usr/bin/python3 '" + kReadSheet + "' '" + file + "'"),
              "100 100\n10000\n-\n");
}

TEST_F(TForm1, Button4ShowsTheSecondFormFromTheMainThreadAndFreesIt)
{
    auto notifier = std::make_unique<WindowNotingNotifier>(*form);
    // The reference stays valid after the move, because the object itself lives on in the
    // installed notifier. It is used only before the previous notifier is put back.
    WindowNotingNotifier& noting = *notifier;
    auto previous = platform::InstallNotifier(std::move(notifier));
    Button("Button4")->click();
    form->WaitForWorker();
    // Delivers what is still queued for the form on this thread, as no event loop runs here to do
    // it.
    QCoreApplication::sendPostedEvents(form.data());
    EXPECT_EQ(noting.Texts(), std::vector<std::string>{"je videt"});
    EXPECT_EQ(noting.shownTitle, QString::fromUtf8("jsem to já"));
    EXPECT_TRUE(noting.shownVisible);
    EXPECT_EQ(noting.shownAt, QPoint(20, 20));
    EXPECT_EQ(form->GetSecondForm(), nullptr);
    platform::InstallNotifier(std::move(previous));
}

TEST_F(TForm1, ClosingTheFormOpenedByTheHiddenItemFreesItWithDestroj)
{
    // The fixture's own form has to go first, or the search through the top-level windows could
    // find it instead of the one the menu item opens.
    delete form.data();
    const std::string options = scene.temp / "start.INI";
    std::ofstream(options) << "[Options]\r\nStartScript=\r\n";
    auto* tool = dynamic_cast<TMainTool*>(shell::StartMainTool({options}));
    ASSERT_NE(tool, nullptr);
    scene.notifier->Clear();
    tool->GetMainForm()->findChild<QAction*>("developer_tst")->trigger();
    QPointer<::TForm1> opened;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<::TForm1*>(window))
            opened = found;
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_FALSE(opened->isModal());
    EXPECT_EQ(opened->windowTitle(), "Vývojářské nástroje");
    opened->close();
    // Qt leaves deferred deletions to an event loop, and none runs here, so they are asked for by
    // type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Destroj"});
}

TEST(Biff2Sheet, OneCellIsABofALabelAndAnEof)
{
    shell::Biff2Sheet sheet;
    sheet.AddLabel(2, 1, "Cell: 1,2");
    // The bytes contain zeros, so the length is given explicitly: 8 + 4 + 8 + 9 + 4 = 33. The
    // label's length field 0x11 is 17, 8 bytes of cell data and 9 of text. The text is a separate
    // literal because "\x09Cell" would take C and e as further hex digits.
    const std::string expected("\x09\x00\x04\x00\x02\x00\x10\x00"                 // BOF: BIFF2 worksheet
                               "\x04\x00\x11\x00\x02\x00\x01\x00\x00\x00\x00\x09" // LABEL: row 2, column 1
                               "Cell: 1,2"
                               "\x0A\x00\x00\x00", // EOF
                               8 + 4 + 8 + 9 + 4);
    EXPECT_EQ(sheet.Bytes(), expected);
}

TEST(Biff2Sheet, ALabelKeepsAtMost255Bytes)
{
    shell::Biff2Sheet sheet;
    sheet.AddLabel(0, 0, std::string(300, 'x'));
    const std::string bytes = sheet.Bytes();
    ASSERT_EQ(bytes.size(), 8u + 4 + 8 + 255 + 4);
    // The length is stored low byte first: 263 is 07 01, read as 7 | 1 << 8. The casts matter
    // because a signed char would turn a byte such as 255 into -1.
    const int length = static_cast<unsigned char>(bytes[8 + 2]) | static_cast<unsigned char>(bytes[8 + 3]) << 8;
    EXPECT_EQ(length, 8 + 255);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8 + 4 + 7]), 255);
}

} // namespace form1_tests
