#include "platform/qt/QtNotifier.h"

#include "testsupport/qt/ScopedQtApplication.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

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
    const Case cases[] = {
        {false, "Ano", platform::Answer::Yes}, {false, "Ne", platform::Answer::No},
        {false, "", platform::Answer::No},     {true, "Ano", platform::Answer::Yes},
        {true, "Ne", platform::Answer::No},    {true, "Storno", platform::Answer::Cancel},
        {true, "", platform::Answer::Cancel},
    };
    for (const Case& c : cases)
    {
        BoxSeen seen;
        Answer(seen, c.click);
        const platform::Answer answer =
            c.withCancel ? notifier.AskYesNoCancel("Uložit změny?", "Ryx") : notifier.AskYesNo("Smazat vrstvu?", "Ryx");
        EXPECT_EQ(answer, c.expected) << c.click.toStdString();
        const QStringList expectedButtons =
            c.withCancel ? QStringList{"Ano", "Ne", "Storno"} : QStringList{"Ano", "Ne"};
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
    Answer(seen, "Ne");
    notifier.AskYesNoCancel("Uložit?", "", platform::Answer::Yes);
    EXPECT_EQ(seen.defaultButton, "Ano");
}
