/*
 * Drives the notifier's boxes in two ways: by clicking a button in an open message box, and by
 * lines waiting on a redirected standard input. For the first, Answer has to be called before the
 * notifier, whose call does not return until the box is answered. For the second, the redirected
 * streams supply the answers, and Restore gives back what was written to standard error. The tests
 * that rely on waiting lines run only under the offscreen platform.
 */
#include "platform/qt/QtNotifier.h"

#include "testsupport/RedirectedStandardStreams.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Holds copies, so the checks can run after the box has closed.
struct BoxSeen
{
    QStringList buttons;
    QString text;
    QString title;
    QString defaultButton;
};

/// Answers the next message box by clicking the button with that caption (nothing: closes the box), and keeps
/// what the box showed.
void Answer(BoxSeen& seen, const QString& caption)
{
    // The callback runs after this function has returned: the caption is captured by value, while
    // seen is a reference and has to live until the box is answered.
    testsupport::WhenModalOpens([&seen, caption](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        seen.text = box->text();
        seen.title = box->windowTitle();
        if (QPushButton* button = box->defaultButton())
            seen.defaultButton = button->text();
        if (caption.isEmpty())
        {
            box->close();
            return;
        }
        // The caption has to match exactly, case included; with no match nothing is clicked and
        // the box stays open.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == caption)
                button->click();
    });
}

} // namespace

TEST(QtNotifier, QuestionsAnswerThePlatformsAnswers)
{
    testsupport::ScopedQtApplication application;
    platform_qt::QtNotifier notifier;
    struct Case
    {
        bool withCancel;
        QString click;
        platform::Answer expected;
    };
    // An empty click closes the box, which means No for two buttons but Cancel when there is a
    // "Storno".
    const Case cases[] = {
        {false, "Ano", platform::Answer::Yes}, {false, "Ne", platform::Answer::No},
        {false, "", platform::Answer::No},     {true, "Ano", platform::Answer::Yes},
        {true, "Ne", platform::Answer::No},    {true, "Storno", platform::Answer::Cancel},
        {true, "", platform::Answer::Cancel},
    };
    for (const Case& c : cases)
    {
        // New for each case, because Answer appends to the list of buttons and old captions would
        // spoil the count.
        BoxSeen seen;
        Answer(seen, c.click);
        const platform::Answer answer =
            c.withCancel ? notifier.AskYesNoCancel("Uložit změny?", "Ryx") : notifier.AskYesNo("Smazat vrstvu?", "Ryx");
        EXPECT_EQ(answer, c.expected) << c.click.toStdString();
        const QStringList expectedButtons =
            c.withCancel ? QStringList{"Ano", "Ne", "Storno"} : QStringList{"Ano", "Ne"};
        // Checks captions and their number but not their order, which Qt arranges by the
        // platform's style.
        for (const QString& caption : expectedButtons)
            EXPECT_TRUE(seen.buttons.contains(caption)) << caption.toStdString();
        EXPECT_EQ(seen.buttons.size(), expectedButtons.size());
    }
}

TEST(QtNotifier, BoxesShowTheTextWithOneOkButton)
{
    testsupport::ScopedQtApplication application;
    application->SetTitle("Ryx");
    platform_qt::QtNotifier notifier;
    BoxSeen seen;
    Answer(seen, "OK");
    notifier.ShowError("World Level Error :soubor chybí");
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.text, QString::fromUtf8("World Level Error :soubor chybí"));
    EXPECT_EQ(seen.title, "Ryx") << "without a caption the box takes the application's title";
}

TEST(QtNotifier, TheDefaultAnswerIsTheDefaultButton)
{
    testsupport::ScopedQtApplication application;
    platform_qt::QtNotifier notifier;
    BoxSeen seen;
    // The box is answered with "Ne" while the default asked for is Yes, so "Ano" can only come
    // from the argument and not from the click.
    Answer(seen, "Ne");
    notifier.AskYesNoCancel("Uložit?", "", platform::Answer::Yes);
    EXPECT_EQ(seen.defaultButton, "Ano");
}


TEST(QtNotifier, WithoutAWindowSystemBoxesAreWrittenToStandardErrorAndWaitingLinesAnswerThem)
{
    testsupport::ScopedQtApplication application;
    // With a window system the boxes would wait for a click and the lines would go unread.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "runs under the offscreen platform";
    platform_qt::QtNotifier notifier;
    // One line for each box in turn: "ne" gives No, "Storno" gives Cancel, "nevím" names no button
    // and so gives the default Yes, and "OK" goes to the error box.
    testsupport::RedirectedStandardStreams streams("ne\nStorno\nnevím\nOK\n");
    EXPECT_EQ(notifier.AskYesNo("Smazat vrstvu?", "Ryx"), platform::Answer::No) << "captions match without case";
    EXPECT_EQ(notifier.AskYesNoCancel("Uložit změny?", "Ryx"), platform::Answer::Cancel);
    EXPECT_EQ(notifier.AskYesNoCancel("Pokračovat?", "Ryx", platform::Answer::Yes), platform::Answer::Yes)
        << "a line naming no button takes the default answer";
    notifier.ShowError("Tabulka chybí");
    const std::string written = streams.Restore();
    EXPECT_NE(written.find("Otázka: Smazat vrstvu? [Ano/Ne]\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Otázka: Uložit změny? [Ano/Ne/Storno]\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Chyba: Tabulka chybí [OK]\n"), std::string::npos) << written;
}

TEST(QtNotifier, ABoxWithOnlyOkLeavesAQuestionsAnswerForTheQuestion)
{
    testsupport::ScopedQtApplication application;
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "runs under the offscreen platform";
    platform_qt::QtNotifier notifier;
    // The answers of a run: its two questions' and an OK; two messages come before the first question.
    testsupport::RedirectedStandardStreams streams("Ano\nne\nOK\nStorno\n");
    // The error box meets "Ano", which it may not use, so the line is held. The second message
    // must neither take it nor lose it, and the first question then gets Yes.
    notifier.ShowError("Import selhal");
    notifier.ShowInformation("Hotovo");
    EXPECT_EQ(notifier.AskYesNoCancel("Opravdu ukončit aplikaci ?"), platform::Answer::Yes);
    // "ne" is held over the warning in the same way and answers the next question.
    notifier.ShowWarning("Pozor");
    EXPECT_EQ(notifier.AskYesNo("Smazat vrstvu?"), platform::Answer::No);
    // "OK" answers no question, so this box uses it up and "Storno" is next in line for the last
    // question.
    notifier.ShowError("Tabulka chybí"); // takes the OK
    EXPECT_EQ(notifier.AskYesNoCancel("Uložit změny?"), platform::Answer::Cancel);
    const std::string written = streams.Restore();
    // Searched as one string, so the two messages must follow each other with nothing written
    // between them.
    EXPECT_NE(written.find("Chyba: Import selhal [OK]\nInformace: Hotovo [OK]\n"), std::string::npos) << written;
}

TEST(QtNotifier, WithoutAWaitingLineTheBoxIsShownAsEver)
{
    testsupport::ScopedQtApplication application;
    platform_qt::QtNotifier notifier;
    // Empty input is at its end from the start, so no line waits and the box has to open and be
    // clicked, under the offscreen platform too.
    testsupport::RedirectedStandardStreams streams("");
    BoxSeen seen;
    Answer(seen, "Ne");
    EXPECT_EQ(notifier.AskYesNo("Smazat vrstvu?", "Ryx"), platform::Answer::No);
    EXPECT_EQ(seen.text, QString::fromUtf8("Smazat vrstvu?")) << "an input at its end answers nothing";
}
