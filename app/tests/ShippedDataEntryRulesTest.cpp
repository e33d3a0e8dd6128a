// Data → Zápis porostů in the program on the demo root: the root ships the rules of the species grid, so a wrong
// species code is said as the user leaves the cell and Enter keeps the cursor on it until it is mended, and a code
// given twice in a storey is said too.
#include "ProgramOnDemo.h"

#include "forest/forms/StandEntryWindow.h"
#include "forest/forms/TStringGridMuj.h"
#include "kernel/MessagePump.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ShippedDataEntryRules : public app_tests::ProgramOnDemoCopy
{
protected:
    /// Types a text over a cell's text as the operator does (F2, everything selected, the text, Enter); the actions
    /// the rules put off until the key is handled run.
    static void Napis(TStringGridMuj* grid, int sloupec, const QString& text)
    {
        grid->setCurrentCell(0, sloupec);
        QTest::keyClick(grid, Qt::Key_F2);
        // The cell's editor (the one shown: a closed one may wait for its deletion).
        QLineEdit* editor = nullptr;
        for (QLineEdit* candidate : grid->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                editor = candidate;
        ASSERT_NE(editor, nullptr) << "the cell's editor is open";
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        for (int pass = 0; pass < 5; ++pass)
        {
            QCoreApplication::processEvents();
            kernel::PumpMessages();
        }
    }

    /// What the program said (boxes and warnings) since the last call.
    std::vector<std::string> Said()
    {
        std::vector<std::string> texts = scene.notifier->Texts();
        scene.notifier->Clear();
        return texts;
    }
};

TEST_F(ShippedDataEntryRules, AWrongOrRepeatedSpeciesCodeIsSaidAndEnterStaysOnAWrongOne)
{
    bool answered = false;
    program->answers.Then([&](QWidget* modal) {
        auto* okno = dynamic_cast<forest_forms::StandEntryWindow*>(modal);
        ASSERT_NE(okno, nullptr) << modal->windowTitle().toStdString();
        answered = true;
        okno->activateWindow();
        ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return okno->isActiveWindow(); }));
        TStringGridMuj* grid = okno->Grid();
        ASSERT_GE(grid->rowCount(), 2) << "a storey of the demo unit with two species at least";
        const int kod = grid->SloupecVlastnosti("DR_ZKR");
        const int podil = grid->SloupecVlastnosti("ZAST");
        const QString puvodni = grid->item(0, kod)->text().trimmed();
        const QString druhy = grid->item(1, kod)->text().trimmed();
        ASSERT_NE(puvodni, druhy);
        Said();
        grid->setFocus();

        // A code the species list does not know: said once, and the cursor stays for it to be mended.
        Napis(grid, kod, "QQ");
        EXPECT_EQ(Said(), std::vector<std::string>{"Zkratka dřeviny je chybně."});
        EXPECT_EQ(grid->currentColumn(), kod);
        EXPECT_EQ(grid->currentRow(), 0);

        // Mended, Enter goes on to the share and nothing is said.
        Napis(grid, kod, puvodni);
        EXPECT_EQ(Said(), std::vector<std::string>{});
        EXPECT_EQ(grid->currentColumn(), podil);

        // The second species' code given to the first: a known code, but twice in the storey.
        Napis(grid, kod, druhy);
        EXPECT_EQ(Said(), std::vector<std::string>{"Etáž obsahuje dvakrát dřevinu \"" + druhy.toStdString() + "\"."});

        // Closed without saving what was typed.
        scene.notifier->ScriptAnswer(platform::Answer::No);
        okno->reject();
    });
    program->Run("Data", "Zápis porostů");
    EXPECT_TRUE(answered);
}

} // namespace
