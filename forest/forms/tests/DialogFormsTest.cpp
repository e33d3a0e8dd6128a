// The Qt forms of the question box, the progress window and the input box, driven as a user would.
#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/ForestFormsPackage.h"
#include "forest/forms/TF_gaugeFormWindow.h"
#include "forest/forms/TFdotazZadForm.h"
#include "forest/forms/TdotazF1Form.h"

#include "ScopedQtForestDialogs.h"
#include "platform/BusyCursor.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using forest::TlacitkoDotazu;

namespace {

/// Clicks the named button of the next modal dialog with the mouse; no name closes the dialog instead.
void ClickWhenModalOpens(const QString& buttonName)
{
    // The handler is registered before the caller runs ShowModal, because ShowModal returns only
    // once the dialog is answered. It runs after this function has returned, so the name is
    // captured by value; a captured reference would dangle.
    testsupport::WhenModalOpens([buttonName](QWidget* modal) {
        if (buttonName.isEmpty())
        {
            modal->close();
            return;
        }
        auto* button = modal->findChild<QPushButton*>(buttonName);
        ASSERT_NE(button, nullptr) << buttonName.toStdString();
        // A click sent by QTest does not depend on what the user can see, so a hidden button is
        // ruled out first.
        ASSERT_TRUE(button->isVisible()) << buttonName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

QString LabelText(const QWidget& form, const char* name)
{
    const auto* label = form.findChild<QLabel*>(name);
    return label ? label->text() : QString("<none>");
}

} // namespace

TEST(TdotazF1, QtFormShowsTheBoxAsDesigned)
{
    testsupport::ScopedQtApplication application;
    forest::TdotazF1 box;
    box.caption = "Sdílení souboru";
    box.label1 = "Soubor právě používá:";
    box.label2 = "PC-LESY";
    box.label3 = "Otevřít přesto?";
    box.activeControl = TlacitkoDotazu::Ano;
    // The box's fields are filled before the form is constructed from it; the checks below read
    // the same values back from the child widgets.
    forest_forms::TdotazF1Form form(box);

    EXPECT_EQ(form.objectName(), "dotazF1");
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Sdílení souboru"));
    EXPECT_EQ(LabelText(form, "Label1"), QString::fromUtf8("Soubor právě používá:"));
    EXPECT_EQ(LabelText(form, "Label2"), "PC-LESY");
    EXPECT_EQ(LabelText(form, "Label3"), "Otevřít přesto?");
    EXPECT_TRUE(form.Line(0)->font().bold());
    EXPECT_EQ(form.Line(0)->font().pointSize(), 8);
    const struct
    {
        const char* name;
        const char* caption;
        bool visible;
    } buttons[] = {{"OKBtn", "Ano", true},
                   {"CancelBtn", "Ne", true},
                   {"ButAnoVsem", "Ano všem", false},
                   {"ButNeVsem", "Ne všem", false}};
    // The box leaves butAnoVsemVisible and butNeVsemVisible untouched, so the last two buttons are
    // expected to exist, carry their captions and stay hidden.
    for (const auto& expected : buttons)
    {
        const auto* button = form.findChild<QPushButton*>(expected.name);
        ASSERT_NE(button, nullptr) << expected.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(expected.caption));
        // The form is not shown yet, so isVisible() would be false for all four buttons.
        // isVisibleTo() asks whether the button would appear once the form does.
        EXPECT_EQ(button->isVisibleTo(&form), expected.visible) << expected.name;
    }

    form.show();
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return form.isVisible(); }));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::center() rounds to whole pixels (a span starting at 0 with width 10 has its centre at
    // 4), and both sides are rounded, hence the tolerance of 2.
    EXPECT_NEAR(form.frameGeometry().center().x(), screen.center().x(), 2) << "centred";
    EXPECT_EQ(form.focusWidget(), form.Button(TlacitkoDotazu::Ano)) << "the active control has the focus";
    // The key goes to whichever widget has the focus, not to a button looked up by name, so the
    // answer depends on activeControl having been applied. The form lives on the stack, so
    // Stisknuto() can still be read after it has closed.
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form.Stisknuto(), TlacitkoDotazu::Ano);
    EXPECT_FALSE(form.isVisible()) << "every button closes the box";
}

TEST(TdotazF1, QtFormAnswersTheButtonClicked)
{
    testsupport::ScopedQtApplication application;
    // Declared after the application, so it is destroyed before it; the same order holds in the
    // other tests that show dialogs.
    ScopedQtForestDialogs dialogs;
    struct Case
    {
        QString button;
        TlacitkoDotazu expected;
        bool odpoved;
        bool proVsechny;
    };
    // GetOdpoved() is true for both "Ano" answers and GetProVsechny() for both "všem" answers, so
    // the four buttons cover the four combinations. The last row has no name: the window is closed
    // without a button, which must count as a plain "Ne".
    const Case cases[] = {{"OKBtn", TlacitkoDotazu::Ano, true, false},
                          {"CancelBtn", TlacitkoDotazu::Ne, false, false},
                          {"ButAnoVsem", TlacitkoDotazu::AnoVsem, true, true},
                          {"ButNeVsem", TlacitkoDotazu::NeVsem, false, true},
                          {"", TlacitkoDotazu::Ne, false, false}};
    for (const Case& c : cases)
    {
        // A new box for each case keeps the previous answer from satisfying the next expectation.
        forest::TdotazF1 box;
        box.caption = "Přepočet";
        box.label1 = "Přepočítat zásoby porostu?";
        // Both buttons for all are hidden unless asked for, and ClickWhenModalOpens insists that
        // the button it clicks is visible.
        box.butAnoVsemVisible = true;
        box.butNeVsemVisible = true;
        ClickWhenModalOpens(c.button);
        EXPECT_EQ(box.ShowModal(), c.expected) << c.button.toStdString();
        EXPECT_EQ(box.GetOdpoved(), c.odpoved) << c.button.toStdString();
        EXPECT_EQ(box.GetProVsechny(), c.proVsechny) << c.button.toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(TdotazF1, QtFormWithoutTheAllButtonsAtAGivenEdge)
{
    testsupport::ScopedQtApplication application;
    ScopedQtForestDialogs dialogs;
    forest::TdotazF1 box;
    box.caption = "Zámek";
    box.label1 = "Soubor je uzamčen";
    box.left = 10;
    box.width = 620;
    QRect shownAt;
    // Starts as true so that the test fails if the handler never runs; shownAt starts as a null
    // rectangle for the same reason.
    bool allButtonsShown = true;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        // The position comes from the frame and the size from the widget without its frame,
        // because box.left is the outer edge while box.width is compared with the inner width.
        // Both are recorded while the dialog is open and checked after ShowModal.
        shownAt = QRect(modal->frameGeometry().topLeft(), modal->size());
        allButtonsShown = modal->findChild<QPushButton*>("ButAnoVsem")->isVisible() ||
                          modal->findChild<QPushButton*>("ButNeVsem")->isVisible();
        // Enter presses the active control, "Ne" as designed.
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(box.ShowModal(), TlacitkoDotazu::Ne);
    EXPECT_FALSE(box.GetProVsechny());
    EXPECT_FALSE(allButtonsShown);
    EXPECT_EQ(shownAt.x(), 10) << "the window's left edge";
    EXPECT_EQ(shownAt.width(), 620) << "the box's width";
}

TEST(TF_gaugeForm, QtWindowFollowsTheProgressWindow)
{
    testsupport::ScopedQtApplication application;
    ScopedQtForestDialogs dialogs;
    forest::TF_gaugeForm window;
    window.caption = "Načítání porostů";
    window.Show();
    // The lookup goes by the progress window object and gives null when no Qt window belongs to
    // it, which the checks after closing rely on.
    forest_forms::TF_gaugeFormWindow* shown = dialogs->ProgressWindow(window);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->isModal());
    EXPECT_EQ(shown->objectName(), "F_gaugeForm");
    EXPECT_EQ(shown->windowTitle(), QString::fromUtf8("Načítání porostů"));
    EXPECT_EQ(shown->size(), QSize(461, 19));
    QProgressBar* bar = shown->findChild<QProgressBar*>("ProgressBar");
    ASSERT_EQ(bar, shown->Bar());
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);

    // With a maximum of 0 the position 5 is dropped and the bar stays at 0; it is not stored and
    // applied when the maximum becomes 40.
    window.SetMaxValue(0);
    window.SetProgress(5);
    EXPECT_EQ(bar->value(), 0) << "a maximum of 0 ignores positions";
    window.SetMaxValue(40);
    window.SetProgress(30);
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 30);
    // Lowering the maximum from 40 to 20 while the bar stands at 30 must pull the value down to
    // 20.
    window.SetMaxValue(20);
    EXPECT_EQ(bar->value(), 20) << "a position above a lowered maximum";

    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching the raw pointer. After Close() it must be null at once, with no events processed in
    // between.
    QPointer<QWidget> gone(shown);
    window.Close();
    EXPECT_EQ(dialogs->ProgressWindow(window), nullptr);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(window.GetDoCloseQuery());
}

TEST(TF_gaugeForm, ClosedByTheUserItClosesTheProgressWindow)
{
    testsupport::ScopedQtApplication application;
    ScopedQtForestDialogs dialogs;
    // The depth is a count shared by the process, so it is compared with its value at the start
    // and not with 0.
    const int depth = platform::BusyCursorDepth();
    forest::TF_gaugeForm window;
    window.Show();
    EXPECT_EQ(platform::BusyCursorDepth(), depth + 1);
    QPointer<QWidget> shown(dialogs->ProgressWindow(window));
    ASSERT_FALSE(shown.isNull());

    // The test closes the Qt window itself, the reverse of window.Close(): the change has to
    // travel back to the progress window, which then counts as not shown and gives up its busy
    // cursor.
    EXPECT_TRUE(shown->close()) << "the close is always allowed";
    EXPECT_FALSE(window.IsShown());
    EXPECT_TRUE(window.GetDoCloseQuery());
    EXPECT_EQ(platform::BusyCursorDepth(), depth) << "the cursor is back";
    EXPECT_EQ(dialogs->ProgressWindow(window), nullptr);
    // An object released with deleteLater() goes away only when its DeferredDelete event is
    // delivered. No event loop runs here, so pending ones are delivered by hand; the null receiver
    // means those of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());

    // The same progress window is reused after the user closed it. Show() has to set
    // GetDoCloseQuery() back to false, as it was left true by the close.
    window.Show();
    EXPECT_NE(dialogs->ProgressWindow(window), nullptr) << "shown again in a new window";
    EXPECT_FALSE(window.GetDoCloseQuery());
}

TEST(TFdotazZad, QtFormTakesTheEditTexts)
{
    testsupport::ScopedQtApplication application;
    ScopedQtForestDialogs dialogs;
    forest::TFdotazZad box;
    box.caption = "Nový porost";
    box.label1 = "Označení";
    box.edit1 = "12a";
    box.label3 = "Plocha";
    box.edit2 = "1,5";

    QString seen;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        // Collected in a variable and compared after ShowModal, which also proves that the handler
        // ran: otherwise it would stay empty.
        seen = modal->objectName() + " " + modal->windowTitle();
        for (const char* hidden : {"Label2", "Label4", "CheckBox1"})
            EXPECT_FALSE(modal->findChild<QWidget*>(hidden)->isVisible()) << hidden;
        EXPECT_EQ(LabelText(*modal, "Label3"), "Plocha");
        EXPECT_EQ(modal->findChild<QPushButton*>("OKBtn")->text(), "Aplikuj");
        EXPECT_EQ(modal->findChild<QPushButton*>("CancelBtn")->text(), "Storno");
        auto* edit1 = modal->findChild<QLineEdit*>("Edit1");
        EXPECT_EQ(edit1->text(), "12a");
        // With the old text selected, the first typed key replaces "12a". The three inputs then
        // add up: "12b ", "č" and ". 3" give "12b č. 3".
        edit1->selectAll();
        QTest::keyClicks(edit1, "12b ");
        // A Czech letter as a keyboard layout delivers it: a key event carrying its text.
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("č"));
        // sendEvent delivers at once, so the event may live on the stack and the letter lands
        // before the keys that follow.
        QApplication::sendEvent(edit1, &letter);
        QTest::keyClicks(edit1, ". 3");
        QTest::mouseClick(modal->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    EXPECT_TRUE(box.ShowModal());
    EXPECT_EQ(seen, QString::fromUtf8("FdotazZad Nový porost"));
    EXPECT_TRUE(box.GetOdpoved());
    EXPECT_EQ(box.edit1, "12b č. 3");
    EXPECT_EQ(box.edit2, "1,5");

    // The same box is shown again with other controls visible; edit1 and edit2 keep the texts from
    // the first round.
    box.edit1Visible = false;
    box.checkBox1Visible = true;
    testsupport::WhenModalOpens([](QWidget* modal) {
        EXPECT_FALSE(modal->findChild<QWidget*>("Edit1")->isVisible());
        // Space toggles the check box from its unchecked start, and the dialog is then left with
        // Storno, so a checked value can only come from reading the controls back after a cancel.
        QTest::keyClick(modal->findChild<QCheckBox*>("CheckBox1"), Qt::Key_Space);
        QTest::mouseClick(modal->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
    });
    EXPECT_FALSE(box.ShowModal());
    EXPECT_FALSE(box.GetOdpoved());
    EXPECT_TRUE(box.checkBox1Checked) << "what the user left in the box is read after Storno too";

    testsupport::WhenModalOpens([](QWidget* modal) {
        auto* edit2 = modal->findChild<QLineEdit*>("Edit2");
        edit2->setFocus();
        // Nothing is selected and the cursor stands at the end of the text, so "0" is appended:
        // "1,5" becomes "1,50".
        QTest::keyClicks(edit2, "0");
        QTest::keyClick(edit2, Qt::Key_Return);
    });
    EXPECT_TRUE(box.ShowModal()) << "Enter applies";
    EXPECT_EQ(box.edit2, "1,50");
}

TEST(ForestForms, InitializeInstallsTheQtForms)
{
    // InstallDialogs hands back the presenter it replaces. Installing null first means that the Qt
    // presenter found below can only come from ForestForms_Initialize, and the old one is put back
    // at the end for the tests that follow.
    std::unique_ptr<forest::ForestDialogs> before = forest::InstallDialogs(nullptr);
    ForestForms_Initialize();
    EXPECT_NE(dynamic_cast<forest_forms::QtForestDialogs*>(&forest::Dialogs()), nullptr);
    forest::InstallDialogs(std::move(before));
}
