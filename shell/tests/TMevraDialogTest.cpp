/*
 * Drives modal dialogs and yes/no questions the way a user would and checks the number or truth
 * value that comes back. DoIt and the Confirm routines block until their window closes, so each
 * test first arms a callback that runs once the modal window is open and clicks or types there.
 * The fixture installs the program's own notifier, so questions open real message boxes; one test
 * uses a recording notifier instead and needs no windows. Throughout, 1 means OK or Ano, 2 Storno
 * and 3 Ne.
 */
#include "shell/TMevraDialog.h"
#include "shell/DialogNotifier.h"
#include "shell/TAnoNeDialog.h"
#include "shell/TMevraConfirmDialog.h"

#include "kernel/MessagePump.h"
#include "platform/Services.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialog_tests {

namespace {

/// Clicks the button named `name` of the next modal window, as the user would.
void ClickWhenModal(const char* name, std::string* message = nullptr)
{
    // This only arms the callback and returns; the click happens inside the blocking call that
    // follows. The lambda copies both pointers, so the string behind message must live until that
    // call is over.
    testsupport::WhenModalOpens([name, message](QWidget* modal) {
        // The text is read before the click, because the click closes the window. A message box
        // gives its own text; another form is searched for its l_Message label.
        if (message)
        {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                *message = box->text().toStdString();
            else if (auto* label = modal->findChild<QLabel*>("l_Message"))
                *message = label->text().toStdString();
        }
        auto* button = modal->findChild<QPushButton*>(name);
        // ASSERT_NE leaves only the lambda here, not the test that armed it.
        ASSERT_NE(button, nullptr) << name;
        button->click();
    });
}

/// The program's notifier for one scope, so the routines' questions open the dialogs.
class ScopedDialogNotifier
{
public:
    // InstallNotifier hands back the notifier it replaces. It is kept for the length of the scope
    // and reinstalled by the destructor, so other tests get back what they had.
    ScopedDialogNotifier() : m_previous(platform::InstallNotifier(std::make_unique<DialogNotifier>())) {}
    ~ScopedDialogNotifier() { platform::InstallNotifier(std::move(m_previous)); }

private:
    std::unique_ptr<platform::Notifier> m_previous;
};

class DialogTest : public ::testing::Test
{
protected:
    std::vector<std::string> Scripts()
    {
        std::vector<std::string> texts;
        // Only script requests are picked from the recorded messages, in the order they were
        // posted.
        for (const auto& record : mainTool->Records())
            if (record.code == tm_RunScript)
                texts.push_back(record.text);
        return texts;
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    ScopedDialogNotifier notifier;
};

class TMevraDialog : public DialogTest
{
};
class TMevraConfirmDialog : public DialogTest
{
};

} // namespace

TEST_F(TMevraDialog, DontShowFormAnswersOkAndStillPostsTheAfterScript)
{
    auto dialog = kernel::MakeElement<::TMevraDialog>();
    dialog->SetPropertyStringByName("DontShowForm", "True");
    dialog->SetPropertyStringByName("AfterDoItScript", "po.zarvo");
    // No callback is armed, so this call would hang if the form were shown after all. The answer
    // is 1, as if OK had been clicked.
    dialog->DoIt();
    EXPECT_EQ(dialog->GetPropertyStringByName("Result"), "1");
    EXPECT_FALSE(dialog->GetForm()->isVisible());
    EXPECT_EQ(Scripts(), std::vector<std::string>{"po.zarvo"}) << "posted and run before DoIt returns";
}

TEST_F(TMevraDialog, DoItAnswersTheButtonTheUserClicked)
{
    auto dialog = kernel::MakeElement<::TMevraDialog>();
    EXPECT_EQ(dialog->GetForm()->GetTool(), dialog.get());
    EXPECT_FALSE(dialog->GetForm()->GetAllowClose());
    // Must come before DoIt, which does not return until the window has been answered. Each arming
    // serves one window, so the second run gets its own.
    ClickWhenModal("b_OK");
    dialog->DoIt();
    EXPECT_EQ(dialog->GetResult(), 1);
    ClickWhenModal("b_Storno");
    dialog->DoIt();
    EXPECT_EQ(dialog->GetResult(), 2) << "the form lives on between runs";
    EXPECT_TRUE(Scripts().empty()) << "no AfterDoItScript, nothing posted";
}

TEST_F(TMevraDialog, ButtonTextsPanelAndStatusScript)
{
    auto dialog = kernel::MakeElement<::TMevraDialog>();
    EXPECT_EQ(dialog->GetPropertyStringByName("OKText"), "&OK");
    EXPECT_EQ(dialog->GetPropertyStringByName("StornoText"), "&Storno");
    dialog->SetPropertyStringByName("OKText", "&Použít");
    EXPECT_EQ(dialog->DialogForm()->OkButton()->text().toStdString(), "&Použít");

    // Qt reports a child as visible only when its window is shown too; without show() the panel
    // would read as hidden in both states.
    dialog->GetForm()->show();
    dialog->SetPropertyStringByName("HideStandardButtons", "True");
    EXPECT_FALSE(dialog->DialogForm()->Panel()->isVisible());
    dialog->SetPropertyStringByName("HideStandardButtons", "False");
    EXPECT_TRUE(dialog->DialogForm()->Panel()->isVisible());

    // With no status script set this call must post nothing. The single record expected after
    // pumping comes from the second call alone.
    dialog->RunStatusScript();
    dialog->SetStatusScript("stav.zarvo");
    dialog->RunStatusScript();
    kernel::PumpMessages();
    EXPECT_EQ(Scripts(), std::vector<std::string>{"stav.zarvo"});

    // Without a form the texts are empty and writes do nothing, while the flag is still stored.
    delete dialog->GetForm();
    dialog->SetPropertyStringByName("OKText", "x");
    dialog->SetPropertyStringByName("HideStandardButtons", "True");
    EXPECT_EQ(dialog->GetPropertyStringByName("OKText"), "");
    EXPECT_EQ(dialog->GetPropertyStringByName("HideStandardButtons"), "True");
}

TEST_F(TMevraConfirmDialog, ConfirmResultAnswersOneThreeOrTwo)
{
    // The program's notifier asks in a message box whose buttons are named by their captions.
    const std::pair<const char*, int> cases[] = {{"Ano", 1}, {"Ne", 3}, {"Storno", 2}};
    for (const auto& [button, expected] : cases)
    {
        std::string shown;
        ClickWhenModal(button, &shown);
        EXPECT_EQ(ConfirmResult("Uložit?", "Uložit změny porostu?"), expected) << button;
        EXPECT_EQ(shown, "Uložit změny porostu?");
    }
}

TEST_F(TMevraConfirmDialog, ConfirmYesIsTrueOnlyForAno)
{
    ClickWhenModal("Ano");
    EXPECT_TRUE(ConfirmYes("Smazat?"));
    ClickWhenModal("Ne");
    EXPECT_FALSE(ConfirmYes("Smazat?"));
    // Storno is no "no", but it must not pass for consent either: everything except Ano gives
    // false.
    ClickWhenModal("Storno");
    EXPECT_FALSE(ConfirmYes("Smazat?"));
}

TEST_F(TMevraConfirmDialog, FormCaptionsAndText)
{
    auto dialog = kernel::MakeElement<::TMevraConfirmDialog>();
    // GetForm returns the general form type, so the cast also proves that the dialog created its
    // own kind of form with the third button.
    auto* form = dynamic_cast<TMevraConfirmDialog_Form*>(dialog->GetForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->OkButton()->text().toStdString(), "&Ano");
    EXPECT_EQ(form->NoButton()->text().toStdString(), "&Ne");
    EXPECT_EQ(form->CancelButton()->text().toStdString(), "&Storno");
    dialog->SetPropertyStringByName("Text", "Přepsat soubor?");
    EXPECT_EQ(dialog->GetPropertyStringByName("Text"), "Přepsat soubor?");
}

TEST(TMevraConfirmDialogRoutines, AskThroughThePlatformNotifier)
{
    testsupport::ScopedRecordingNotifier notifier;
    // Answers are used up in the order they are queued, one for each question: No gives 3, Cancel
    // gives 2, and the two Yes answers go to ConfirmYes and AskYesNo.
    notifier->ScriptAnswer(platform::Answer::No);
    notifier->ScriptAnswer(platform::Answer::Cancel);
    notifier->ScriptAnswer(platform::Answer::Yes);
    notifier->ScriptAnswer(platform::Answer::Yes);
    EXPECT_EQ(ConfirmResult("Projekt", "Uložit projekt?"), 3);
    EXPECT_EQ(ConfirmResult("Projekt", "Uložit projekt?"), 2);
    EXPECT_TRUE(ConfirmYes("Smazat?"));
    EXPECT_TRUE(AskYesNo("Uložit protokol?"));
    const auto& shown = notifier->GetShown();
    // ASSERT rather than EXPECT, because the lines below index up to shown[3].
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].caption, "Projekt");
    EXPECT_EQ(shown[0].kind, testsupport::RecordingNotifier::Kind::YesNoCancel);
    EXPECT_EQ(shown[2].caption, "Potvrzení") << "a question says what it is, not \"?\"";
    EXPECT_EQ(shown[3].kind, testsupport::RecordingNotifier::Kind::YesNo);
}

TEST_F(TMevraDialog, EscapeCancelsTheDialogFromWhicheverControlHasTheFocus)
{
    auto dialog = kernel::MakeElement<::TMevraDialog>();
    TMevraDialog_Form* form = dialog->DialogForm();
    // Parented to the form's body, the field is freed with the form and is found by name inside
    // the modal window.
    auto* edit = new QLineEdit(form->Body());
    edit->setObjectName("ed_Test");
    const auto escapeAt = [](const char* name) {
        testsupport::WhenModalOpens([name](QWidget* modal) {
            // The key is sent straight to the named control, so the test shows that Escape works
            // from a plain field as well as from a button.
            QWidget* target = modal->findChild<QWidget*>(name);
            ASSERT_NE(target, nullptr) << name;
            QTest::keyClick(target, Qt::Key_Escape);
        });
    };
    for (const char* name : {"ed_Test", "b_OK"})
    {
        SCOPED_TRACE(name);
        escapeAt(name);
        dialog->DoIt();
        EXPECT_EQ(dialog->GetResult(), 2);
    }

    // Without its Storno button a dialog is not left by Escape.
    form->CancelButton()->setVisible(false);
    testsupport::WhenModalOpens([](QWidget* modal) {
        QTest::keyClick(modal->findChild<QWidget*>("ed_Test"), Qt::Key_Escape);
        EXPECT_TRUE(modal->isVisible());
        modal->findChild<QPushButton*>("b_OK")->click();
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->GetResult(), 1);
}

TEST_F(TMevraDialog, EnterPressesOkFromAFieldAndTheFocusedButtonFromAButton)
{
    auto dialog = kernel::MakeElement<::TMevraDialog>();
    TMevraDialog_Form* form = dialog->DialogForm();
    auto* edit = new QLineEdit(form->Body());
    edit->setObjectName("ed_Test");
    struct Case
    {
        const char* focus;
        Qt::Key key;
        int result;
    };
    // A field has no action of its own for Enter, so OK is pressed, with the main key and the
    // keypad one alike. On b_Storno the focused button wins over OK, which gives 2.
    const Case cases[] = {
        {"ed_Test", Qt::Key_Return, 1},
        {"ed_Test", Qt::Key_Enter, 1},
        {"b_Storno", Qt::Key_Return, 2},
        {"b_OK", Qt::Key_Return, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.focus);
        // Capturing c by reference is sound because DoIt runs the callback within the same pass of
        // the loop.
        testsupport::WhenModalOpens([&c](QWidget* modal) {
            QWidget* target = modal->findChild<QWidget*>(c.focus);
            ASSERT_NE(target, nullptr);
            target->setFocus();
            QTest::keyClick(target, c.key);
        });
        dialog->DoIt();
        EXPECT_EQ(dialog->GetResult(), c.result);
    }

    // Without its OK button a dialog is not ended by Enter in a field.
    form->OkButton()->setVisible(false);
    testsupport::WhenModalOpens([](QWidget* modal) {
        QTest::keyClick(modal->findChild<QWidget*>("ed_Test"), Qt::Key_Return);
        EXPECT_TRUE(modal->isVisible());
        modal->findChild<QPushButton*>("b_Storno")->click();
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->GetResult(), 2);
}

} // namespace dialog_tests
