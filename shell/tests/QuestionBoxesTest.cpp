// The program's questions as a user meets them: a message box under the program's title over the window that
// asked, its question whole and read-only, Enter choosing the answer the caller offers as the default.
#include "shell/DialogNotifier.h"

#include "platform/Services.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

/// What a question box showed.
struct Seen
{
    std::string title;
    std::string text;
    // Starts as true, so a test whose box never opened fails instead of passing on an untouched
    // value.
    bool editable = true;
    QRect geometry;
    std::string defaultButton;
};

// Puts the real dialog notifier in place for one test and gives the former one back afterwards.
// Tests arm WhenAsked first and ask second, because the question blocks until its box is answered.
class QuestionBoxes : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so the Qt application exists before the
    // notifier is exchanged, although it is not listed here.
    QuestionBoxes() : m_previous(platform::InstallNotifier(std::make_unique<DialogNotifier>()))
    {
        application->SetTitle("Ryx");
    }
    // The body runs before the members are destroyed, so the dialog notifier goes while the Qt
    // application is still alive.
    ~QuestionBoxes() override { platform::InstallNotifier(std::move(m_previous)); }

    /// Keeps what the next box shows, then `act`s on it.
    void WhenAsked(Seen& seen, std::function<void(QMessageBox&)> act)
    {
        // `seen` is held by reference and must outlive the question; `act` is copied into the
        // callback.
        testsupport::WhenModalOpens([&seen, act](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr) << "a message box asks";
            seen.title = box->windowTitle().toStdString();
            seen.text = box->text().toStdString();
            // The box counts as editable as soon as it contains one line or text editor, even a
            // read-only one.
            seen.editable = !box->findChildren<QLineEdit*>().isEmpty() ||
                            !box->findChildren<QPlainTextEdit*>().isEmpty() ||
                            !box->findChildren<QTextEdit*>().isEmpty();
            // Taken while the box is open and with its frame, in screen coordinates, so it can be
            // compared with another window's frame. `act` comes last because it may close the box.
            seen.geometry = box->frameGeometry();
            if (QPushButton* button = box->defaultButton())
                seen.defaultButton = button->text().toStdString();
            act(*box);
        });
    }

    testsupport::ScopedQtApplication application;

private:
    std::unique_ptr<platform::Notifier> m_previous;
};

/// Presses Enter where the keyboard is in the box, as a user answering it does.
void PressEnter(QMessageBox& box)
{
    // A box where nothing has the focus gets the key itself, and then its default button answers.
    QWidget* focused = box.focusWidget() ? box.focusWidget() : &box;
    QTest::keyClick(focused, Qt::Key_Return);
}

} // namespace

TEST_F(QuestionBoxes, AQuestionIsAMessageBoxUnderTheProgramsTitleWithItsTextWholeAndReadOnly)
{
    const std::string question = "Porostní mapa projektu se od svého postavení nebo uložení změnila. Nová porostní "
                                 "mapa ji nahradí a tyto změny se ztratí.\n\nNahradit ji?";
    struct Case
    {
        const char* caption;
        bool withCancel;
        const char* title;
    };
    // A caption goes before the program's title: "Porostní mapa" gives "Porostní mapa – Ryx".
    // Without one, a yes/no box shows "Ryx" alone and a box with Cancel says "Potvrzení". A
    // caption equal to the title is not doubled.
    for (const Case& ask : {Case{"Porostní mapa", false, "Porostní mapa – Ryx"}, Case{"", false, "Ryx"},
                            Case{"", true, "Potvrzení – Ryx"}, Case{"Ryx", true, "Ryx"}})
    {
        SCOPED_TRACE(ask.title);
        Seen seen;
        // Rejecting just closes the box; this test looks at what was shown, not at the answer.
        WhenAsked(seen, [](QMessageBox& box) { box.reject(); });
        if (ask.withCancel)
            platform::Notify().AskYesNoCancel(question, ask.caption, platform::Answer::Cancel);
        else
            platform::Notify().AskYesNo(question, ask.caption, platform::Answer::No);
        EXPECT_EQ(seen.title, ask.title);
        EXPECT_EQ(seen.text, question) << "the question whole, its last line too";
        EXPECT_FALSE(seen.editable) << "nothing in the box can be typed into";
    }
}

TEST_F(QuestionBoxes, EnterChoosesTheDefaultAnswerAndEscapeTheLastButton)
{
    struct Case
    {
        bool withCancel;
        platform::Answer offered;
        const char* button;
    };
    // Yes is offered in both kinds of box and No or Cancel in one each, so an Enter that always
    // chose the same button would fail.
    for (const Case& ask : {Case{false, platform::Answer::No, "Ne"}, Case{false, platform::Answer::Yes, "Ano"},
                            Case{true, platform::Answer::Yes, "Ano"}, Case{true, platform::Answer::Cancel, "Storno"}})
    {
        SCOPED_TRACE(ask.button);
        Seen seen;
        WhenAsked(seen, PressEnter);
        const platform::Answer answer = ask.withCancel
                                            ? platform::Notify().AskYesNoCancel("Uložit změny?", "", ask.offered)
                                            : platform::Notify().AskYesNo("Nahradit ji?", "", ask.offered);
        EXPECT_EQ(answer, ask.offered);
        EXPECT_EQ(seen.defaultButton, ask.button);
    }
    Seen seen;
    WhenAsked(seen, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    // Yes is the default in both Escape checks, so getting Cancel here and No below proves that
    // Escape does not take the default.
    EXPECT_EQ(platform::Notify().AskYesNoCancel("Uložit změny?", "", platform::Answer::Yes), platform::Answer::Cancel);
    WhenAsked(seen, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(platform::Notify().AskYesNo("Nahradit ji?", "", platform::Answer::Yes), platform::Answer::No);
}

TEST_F(QuestionBoxes, TheBoxOpensOverTheWindowThatAsked)
{
    // A window away from the screen's top left corner, where a box without a parent would go.
    QWidget window;
    window.setWindowTitle("Mapa");
    window.setGeometry(420, 260, 700, 460);
    window.show();
    window.activateWindow();
    // Makes the window active for Qt even where the window system does not honour the request
    // above.
    QApplication::setActiveWindow(&window);
    // The window's frame is only worth comparing once it is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Seen seen;
    WhenAsked(seen, PressEnter);
    platform::Notify().AskYesNo("Nahradit ji?", "Porostní mapa", platform::Answer::No);
    // The box's centre is compared, not its whole frame, so its size and the width of its borders
    // do not matter.
    EXPECT_TRUE(window.frameGeometry().contains(seen.geometry.center()))
        << seen.geometry.x() << "," << seen.geometry.y() << " " << seen.geometry.width() << "x"
        << seen.geometry.height();

    // Asked while no window of the program is active (a script, the start): over the program's window all the same.
    QApplication::setActiveWindow(nullptr);
    // The callback serves one box, so it is armed again; the same `seen` is overwritten with the
    // new geometry.
    WhenAsked(seen, PressEnter);
    platform::Notify().AskYesNo("Nahradit ji?", "Porostní mapa", platform::Answer::No);
    EXPECT_TRUE(window.frameGeometry().contains(seen.geometry.center()))
        << seen.geometry.x() << "," << seen.geometry.y();
}
