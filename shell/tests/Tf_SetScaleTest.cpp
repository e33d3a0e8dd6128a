/*
 * Opens the scale dialog and checks its items, the results of its two buttons and its help topics.
 * The caller reads the chosen scale from the combo box after exec() has returned, so the text has
 * to survive closing.
 */
#include "shell/Tf_SetScale.h"

#include "testsupport/mapdoc/PrintTestFixtures.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Tf_SetScale, ItemsAndButtons)
{
    testsupport::SharedGuiApplication();
    Tf_SetScale form;
    EXPECT_EQ(form.windowTitle().toStdString(), "Nastavení měřítka");
    std::vector<std::string> items;
    for (int i = 0; i < form.Combo->count(); ++i)
        items.push_back(form.Combo->itemText(i).toStdString());
    EXPECT_EQ(items,
              (std::vector<std::string>{"100", "1000", "2500", "5000", "10000", "100000", "1000000", "Zobraz vše"}));
    EXPECT_EQ(form.b_Cancel->text().toStdString(), "Storno");
    EXPECT_EQ(form.b_OK->objectName().toStdString(), "b_OK");
}

TEST(Tf_SetScale, OkClosesWithOneAndTheComboKeepsItsText)
{
    testsupport::SharedGuiApplication();
    Tf_SetScale form;
    // 2000 is not among the listed items, so the combo box must accept typed text.
    form.Combo->setEditText("2000");
    // The click is arranged beforehand because exec() blocks until the dialog closes.
    testsupport::WhenModalOpens([](QWidget* modal) { static_cast<Tf_SetScale*>(modal)->b_OK->click(); });
    EXPECT_EQ(form.exec(), 1);
    EXPECT_EQ(form.Combo->currentText().toStdString(), "2000");
    testsupport::WhenModalOpens([](QWidget* modal) { static_cast<Tf_SetScale*>(modal)->b_Cancel->click(); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

TEST(Tf_SetScale, F1OpensTheTopicOfTheFocusedControl)
{
    testsupport::SharedGuiApplication();
    fixtures::ScopedPrintServices services;
    Tf_SetScale form;
    form.show();
    form.activateWindow();
    form.b_Cancel->setFocus();
    QCoreApplication::processEvents();
    if (form.focusWidget() != form.b_Cancel)
        GTEST_SKIP() << "the platform gives the window no focus";
    EXPECT_EQ(form.HelpTopic(), "Tf_SetScale_b_Cancel");
    // The key goes to the form and not to the button, so the form itself must find the focused
    // control. The topic joins the form's name and the control's: Tf_SetScale and b_Cancel.
    QTest::keyClick(&form, Qt::Key_F1);
    form.Combo->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(&form, Qt::Key_F1);
    EXPECT_EQ(services.topics, (std::vector<std::string>{"Tf_SetScale_b_Cancel", "Tf_SetScale_Combo"}));
}
