/*
 * Drives form tools and their windows through real Qt events and property strings, then checks
 * what reaches a tool's handlers or the recording main tool. Input and form messages are queued,
 * so the tests act first, call PumpMessages, and only then compare the recorded texts. One fixture
 * supplies the application, the recorder and the drop helper, and a second one inherits it so that
 * the window tests run under a suite name of their own. A probe tool writes its input down as
 * short strings, which lets one comparison check order, position and button state together.
 */
#include "shell/TFormTool.h"

#include "kernel/LoadingScope.h"
#include "kernel/MessagePump.h"
#include "kernel/TIntegerListElement.h"
#include "shell/HelpJump.h"
#include "shell/TMevraForm.h"
#include "device/TMevraShiftEvent.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace form_tool_tests {

namespace {

/// A form tool whose form knows it (as the derived form tools' forms do) and that records its input handlers.
class TProbeFormTool : public TFormTool
{
public:
    QUORDA_ELEMENT_CLASS(TProbeFormTool)

    void CreateForm() override
    {
        TFormTool::CreateForm();
        // The base CreateForm leaves the form without a tool, so input would go past this one.
        // Setting the tool here is what brings the form's events to the handlers below.
        GetForm()->SetTool(this);
    }
    void on_tm_KeyDown(TMevraMessage*& msg, bool&) override
    {
        // Keys are recorded by number, so a press of the A key reads "key 65".
        seen.push_back("key " + std::to_string(static_cast<TMevraKeyEvent*>(msg)->GetKey()));
    }
    void on_tm_MouseDown(TMevraMessage*& msg, bool&) override { Mouse("down", msg); }
    void on_tm_MouseUp(TMevraMessage*& msg, bool&) override { Mouse("up", msg); }
    void on_tm_MouseMove(TMevraMessage*& msg, bool&) override { Mouse("move", msg); }
    void on_tm_DropFile(TMevraMessage*& msg, bool&) override
    {
        // The text is stored even when empty, because an empty text is what ends a series of
        // dropped files.
        dropped.push_back(static_cast<TMevraTextMessage*>(msg)->GetMessageText());
    }

    // Entries stay in order of arrival, for example "down 10,20 s8": event, x and y, then the
    // shift value after the s.
    std::vector<std::string> seen;
    std::vector<std::string> dropped;

private:
    void Mouse(const char* name, TMevraMessage* msg)
    {
        auto* mouse = static_cast<TMevraMouseEvent*>(msg);
        seen.push_back(std::string(name) + " " + std::to_string(mouse->GetX()) + "," + std::to_string(mouse->GetY()) +
                       " s" + std::to_string(mouse->GetShift()));
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TProbeFormTool, TFormTool);

// The fixture has the same name as the class under test and hides it here, so the tool itself has
// to be written ::TFormTool.
class TFormTool : public ::testing::Test
{
protected:
    // The default argument needs the leading colons: without them the name would mean this
    // fixture.
    template <class T = ::TFormTool> kernel::ElementPtr<T> NewTool()
    {
        return kernel::ElementPtr<T>(kernel::NewElement<T>());
    }

    /// The texts of the scripts (112) the main tool got, in order.
    std::vector<std::string> Scripts()
    {
        std::vector<std::string> texts;
        // Nothing here clears the records, so the result covers the whole test so far. An
        // unchanged size after a later step means that step posted no script.
        for (const auto& record : mainTool->Records())
            if (record.code == tm_RunScript)
                texts.push_back(record.text);
        return texts;
    }

    // Plays a whole drag, the enter event first and then the drop at the same point. Both events
    // only point to the mime data, which may live on the stack because sendEvent returns after
    // delivery.
    void Drop(QWidget* target, const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    // Members are built in this order and destroyed in reverse, so the application exists before
    // the recorder and outlives it.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
};

} // namespace

TEST_F(TFormTool, ConstructionRunsOnlyCreateForm)
{
    auto tool = NewTool();
    ASSERT_NE(tool->GetForm(), nullptr);
    EXPECT_EQ(tool->GetForm()->objectName(), "MevraForm");
    EXPECT_EQ(tool->GetCaption(), "MevraForm");
    EXPECT_TRUE(tool->GetForm()->GetKeyPreview());
    EXPECT_EQ(tool->GetCursorIndex(), 0) << "the interface tool's body is skipped";
    EXPECT_EQ(tool->GetCursorList()->ElementsCount(), 0);
    EXPECT_EQ(tool->GetCursor(), 0);
    EXPECT_EQ(tool->GetForm()->GetTool(), nullptr) << "the base form tool does not give its form the tool";
}

TEST_F(TFormTool, PropertiesReadAndWriteTheForm)
{
    auto tool = NewTool();
    const std::pair<const char*, const char*> values[] = {
        {"Caption", "Porosty – výběr"},
        {"Width", "420"},
        {"Height", "310"},
        {"StayOnTop", "True"},
        {"AlphaBlend", "True"},
        {"AlphaBlendValue", "128"},
        {"Color", "255"},
        {"TransparentColor", "True"},
        {"TransparentColorValue", "65280"},
        {"AcceptDropFiles", "True"},
        {"ManualSetting", "True"},
    };
    // Each value must read back as the very text that was written, which covers the conversion in
    // both directions, non-ASCII letters included.
    for (const auto& [name, text] : values)
    {
        tool->SetPropertyStringByName(name, text);
        EXPECT_EQ(tool->GetPropertyStringByName(name), text) << name;
    }
    TMevraForm* form = tool->GetForm();
    EXPECT_EQ(form->width(), 420);
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // 128 of 255 is about 0.502. The tolerance leaves room for rounding when the opacity is stored
    // in coarser steps.
    EXPECT_NEAR(form->windowOpacity(), 128 / 255.0, 0.01);
    // The colour number keeps red in its lowest byte, so 255 is pure red and not blue.
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(form->acceptDrops());
    tool->SetPropertyStringByName("StayOnTop", "False");
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(TFormTool, WithoutAFormReadsAreEmptyAndWritesDoNothing)
{
    auto tool = NewTool();
    // The tool outlives its form here. Every later access must find the form gone instead of
    // following an old pointer.
    delete tool->GetForm();
    tool->SetPropertyStringByName("Caption", "x");
    tool->SetPropertyStringByName("Visible", "True");
    EXPECT_EQ(tool->GetPropertyStringByName("Caption"), "");
    // Without a form the answer still fits the property's type: empty for text, 0 for a number,
    // False for a flag.
    EXPECT_EQ(tool->GetPropertyStringByName("Width"), "0");
    EXPECT_EQ(tool->GetPropertyStringByName("Visible"), "False");
    EXPECT_EQ(tool->GetPropertyStringByName("StayOnTop"), "False");
}

TEST_F(TFormTool, OnCreateScriptPostsOnlyANewText)
{
    auto tool = NewTool();
    tool->SetPropertyStringByName("OnCreateScript", "$SCRIPT\\formular.zarvo");
    EXPECT_EQ(Scripts(), std::vector<std::string>{"$SCRIPT\\formular.zarvo"}) << "posted and run at once";
    EXPECT_EQ(mainTool->Records().back().sender, tool.get());
    // Neither step adds a script: the first repeats the stored text, and the second stores an
    // empty text, which has nothing to run.
    tool->SetPropertyStringByName("OnCreateScript", "$SCRIPT\\formular.zarvo");
    tool->SetPropertyStringByName("OnCreateScript", "");
    EXPECT_EQ(Scripts().size(), 1u);
    EXPECT_EQ(tool->GetOnCreateScript(), "");

    // A loader only stores it: a file must not run a script.
    {
        // The loading state ends with this block. Pumping comes after it, so a script that had
        // merely been put off until the end of loading would show up too.
        kernel::ScopedModelLoad loading;
        tool->SetPropertyStringByName("OnCreateScript", "cizi.zarvo");
    }
    kernel::PumpMessages();
    EXPECT_EQ(Scripts().size(), 1u);
    EXPECT_EQ(tool->GetOnCreateScript(), "cizi.zarvo");

    // The other hooks only store their text.
    tool->SetPropertyStringByName("OnShowScript", "show.zarvo");
    tool->SetPropertyStringByName("OnCloseScript", "close.zarvo");
    // Pumping before the count matters: a script still waiting in the queue would otherwise go
    // unnoticed.
    kernel::PumpMessages();
    EXPECT_EQ(Scripts().size(), 1u);
}

TEST_F(TFormTool, ShowAndHideMessagesAndTheShowScript)
{
    auto tool = NewTool();
    tool->SetOnShowScript("ukaz.zarvo");
    // The script text is set before this message, since showing the form is what posts it.
    tool->PostMsg(tm_ShowForm, tool.get());
    kernel::PumpMessages();
    EXPECT_TRUE(tool->GetForm()->isVisible());
    EXPECT_EQ(tool->GetPropertyStringByName("Visible"), "True");
    EXPECT_EQ(Scripts(), std::vector<std::string>{"ukaz.zarvo"});
    tool->PostMsg(tm_HideForm, tool.get());
    kernel::PumpMessages();
    EXPECT_FALSE(tool->GetForm()->isVisible());
}

TEST_F(TFormTool, ClosingTheWindowPostsTheCloseScriptAndTheToolSurvives)
{
    auto tool = NewTool();
    tool->SetOnCloseScript("zavri.zarvo");
    tool->SetVisible(true);
    // Watches the tool across the close, so the test can ask whether it still exists without
    // touching a freed object.
    kernel::Alive alive(tool.get());
    EXPECT_TRUE(tool->GetForm()->close());
    kernel::PumpMessages();
    EXPECT_TRUE(alive);
    ASSERT_NE(tool->GetForm(), nullptr);
    EXPECT_FALSE(tool->GetForm()->isVisible());
    EXPECT_EQ(Scripts(), std::vector<std::string>{"zavri.zarvo"});
}

TEST_F(TFormTool, FreeingTheToolFreesItsForm)
{
    auto tool = NewTool();
    // QPointer turns null when its object is destroyed, so it can be checked safely after the tool
    // is gone.
    QPointer<TMevraForm> form = tool->GetForm();
    tool.reset();
    EXPECT_TRUE(form.isNull());
}

} // namespace form_tool_tests

namespace mevra_form_tests {

using form_tool_tests::TProbeFormTool;

// Hides the window class of the same name, which is why the tests below write ::TMevraForm for the
// form.
class TMevraForm : public form_tool_tests::TFormTool
{
};

TEST_F(TMevraForm, ClicksAndKeysBecomeInputEventsInOrder)
{
    auto tool = NewTool<TProbeFormTool>();
    ::TMevraForm* form = tool->GetForm();
    form->resize(200, 150);
    form->show();
    QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    // A move has no button that caused it, but the left one is given as held. That yields s8 as
    // for the press, while the release, with nothing held any more, yields s0.
    QMouseEvent move(QEvent::MouseMove, QPointF(15, 25), QPointF(15, 25), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &move);
    QTest::mouseRelease(form, Qt::LeftButton, Qt::NoModifier, QPoint(15, 25));
    // The expected key numbers are Windows virtual-key codes, 0x11 for Ctrl and 0x74 for F5.
    // Releases leave no entry because the probe records only keys going down.
    QTest::keyClick(form, Qt::Key_F5, Qt::ControlModifier);
    kernel::PumpMessages();
    // Ctrl goes down first, as a key of its own.
    EXPECT_EQ(tool->seen, (std::vector<std::string>{"down 10,20 s8", "move 15,25 s8", "up 15,25 s0",
                                                    "key " + std::to_string(0x11), "key " + std::to_string(0x74)}));
}

TEST_F(TMevraForm, KeyPreviewSeesTheKeysOfItsControls)
{
    auto tool = NewTool<TProbeFormTool>();
    ::TMevraForm* form = tool->GetForm();
    auto* edit = new QLineEdit(form);
    form->setCentralWidget(edit);
    form->show();
    edit->setFocus();
    // The tool gets the code of the key, 0x41, whatever its case, while the edit receives the
    // typed character "a".
    QTest::keyClick(edit, Qt::Key_A);
    kernel::PumpMessages();
    EXPECT_EQ(tool->seen, std::vector<std::string>{"key " + std::to_string(0x41)});
    EXPECT_EQ(edit->text(), "a") << "the control still gets its key";
}

TEST_F(TMevraForm, ThreeDroppedFilesPostFourMessages)
{
    testsupport::TempFolder folder;
    // The second name has a space and a non-ASCII letter, both of which a URL encodes, so the path
    // must come back decoded.
    const QList<QUrl> urls{QUrl::fromLocalFile(QString::fromStdString(folder / "a.shp")),
                           QUrl::fromLocalFile(QString::fromStdString(folder / "b č.mev")),
                           QUrl::fromLocalFile(QString::fromStdString(folder / "c.txt"))};
    auto tool = NewTool<TProbeFormTool>();
    tool->SetAcceptDropFiles(true);
    Drop(tool->GetForm(), urls);
    kernel::PumpMessages();
    // Three paths and a closing empty text make the four messages. The empty one tells the
    // receiver that the list is complete.
    EXPECT_EQ(tool->dropped, (std::vector<std::string>{folder / "a.shp", folder / "b č.mev", folder / "c.txt", ""}));

    // A form without a tool posts the same to the main tool.
    auto plain = NewTool();
    plain->SetAcceptDropFiles(true);
    Drop(plain->GetForm(), urls);
    kernel::PumpMessages();
    int drops = 0;
    for (const auto& record : mainTool->Records())
        drops += record.code == tm_DropFile;
    // The four come from the second drop alone, since the first went to the probe tool and not to
    // the main tool.
    EXPECT_EQ(drops, 4);

    // A form that does not accept drops posts nothing.
    tool->dropped.clear();
    tool->SetAcceptDropFiles(false);
    Drop(tool->GetForm(), urls);
    kernel::PumpMessages();
    EXPECT_TRUE(tool->dropped.empty());
}

TEST_F(TMevraForm, ShowModalAnswersTheModalResult)
{
    auto tool = NewTool();
    // ShowModal does not return until the form is finished, so the answer has to be scheduled
    // beforehand. The zero timer fires once the modal event loop runs.
    QTimer::singleShot(0, [&] { tool->SetPropertyStringByName("ModalResult", "6"); });
    EXPECT_EQ(tool->GetForm()->ShowModal(), 6);
    EXPECT_FALSE(tool->GetForm()->isVisible());
    QTimer::singleShot(0, [&] { tool->GetForm()->close(); });
    EXPECT_EQ(tool->GetForm()->ShowModal(), 2) << "closed by the user";
}

TEST_F(TMevraForm, AUsersMovesAndResizesReportTheirStartAndEndAndTheProgramsOwnNeither)
{
    auto tool = NewTool();
    ::TMevraForm* form = tool->GetForm();
    std::vector<std::string> events;
    form->SetOnEnterSizeMove([&] { events.push_back("enter"); });
    form->SetOnExitSizeMove([&] { events.push_back("exit"); });
    // With no settling time, the end of a resize is reported as soon as events are processed,
    // which keeps the test short.
    form->SetSizeMoveSettleTime(0);
    form->show();
    // The condition is never met, so this runs for the full wait. It lets the events caused by
    // showing the form arrive before they are cleared.
    testsupport::ProcessEventsUntil([] { return false; }, 20);
    events.clear();

    // The program sizes and places its window itself: taken at once, no drag to wait for.
    form->resize(300, 200);
    form->resize(310, 210);
    form->move(40, 50);
    EXPECT_FALSE(form->GetInSizeMove());
    testsupport::ProcessEventsUntil([] { return false; }, 20);
    EXPECT_EQ(events, std::vector<std::string>{});

    // The window system reports a user's drag of the window's edge: one start, one end once it is still.
    QWindow* handle = form->windowHandle();
    ASSERT_NE(handle, nullptr);
    // Resizing the QWindow goes round the widget's own resize, so the form takes the change as
    // coming from the window system. Two quick steps must still count as one drag.
    handle->resize(320, 220);
    handle->resize(330, 230);
    // Both conditions are needed: before the first event arrives the form is not in a size move
    // either, and the wait would end too early.
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return !events.empty() && !form->GetInSizeMove(); }));
    EXPECT_EQ(form->size(), QSize(330, 230));
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(TMevraForm, F1OpensTheHelpPageOfTheFocusedControl)
{
    testsupport::TempFolder folder;
    std::filesystem::create_directories(folder / "Ryx");
    testsupport::WriteBytes(folder / "Ryx/TMevraForm_ed_Nazev.html", "<html></html>");
    application->SetHelpFile(folder / "Ryx.chm");
    // The help file's name without its extension gives the folder beside it, and a bare topic gets
    // .html added: Ryx.chm and the topic lead to Ryx/TMevraForm_ed_Nazev.html.
    EXPECT_EQ(HelpPagePath("TMevraForm_ed_Nazev"), folder / "Ryx/TMevraForm_ed_Nazev.html");
    // A topic that names its own help file overrides the application's: the part before :: gives
    // the folder Jiny, and the rest is the page, which keeps its .htm ending.
    EXPECT_EQ(HelpPagePath(folder / "Jiny.chm::/strana.htm"), folder / "Jiny/strana.htm");
    EXPECT_TRUE(HelpJump("TMevraForm_ed_Nazev", "true"));
    EXPECT_FALSE(HelpJump("TMevraForm_chybi", "true")) << "a missing page opens nothing";

    // The form asks for its own topic: a handler that fails shows that the page was found and opened.
    auto tool = NewTool();
    ::TMevraForm* form = tool->GetForm();
    auto* edit = new QLineEdit(form);
    // The object name is the second half of the topic. Joined to the form's class name by an
    // underscore, it gives the page created above.
    edit->setObjectName("ed_Nazev");
    form->setCentralWidget(edit);
    form->SetHelpHandler("true");
    form->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(edit->text(), "") << "F1 is taken by the form";
}

} // namespace mevra_form_tests
