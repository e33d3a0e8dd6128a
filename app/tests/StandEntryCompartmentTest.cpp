// Data → Zápis porostů on the demo unit: the compartment is chosen as well as the stand and storey, a compartment
// not in memory is read from the unit's tables, typed values are not lost by leaving a compartment, and after a new
// start of the program the window opens on the compartment, stand and storey it saved.
#include "ProgramOnDemo.h"

#include "forest/forms/StandEntryWindow.h"
#include "forest/forms/TStringGridMuj.h"
#include "kernel/MessagePump.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using forest_forms::StandEntryWindow;

class StandEntryCompartment : public app_tests::ProgramOnDemoCopy
{
protected:
    /// Types a text over a cell as the operator does (F2, the text, Enter).
    static void Type(TStringGridMuj* grid, int column, const QString& text)
    {
        grid->setCurrentCell(0, column);
        QTest::keyClick(grid, Qt::Key_F2);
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

    /// Where the window stands: compartment, stand, storey.
    struct Place
    {
        std::string compartment;
        std::string stand;
        std::string storey;
        bool operator==(const Place&) const = default;
    };
    static Place PlaceOf(const StandEntryWindow& window)
    {
        return {window.Oddeleni()->currentText().toStdString(), window.Porosty()->currentText().toStdString(),
                window.Etaze()->currentText().toStdString()};
    }

    /// Data → Zápis porostů, the window given to `use` while it is open.
    void WithTheWindow(const std::function<void(StandEntryWindow&)>& use)
    {
        bool opened = false;
        program->answers.Then([&](QWidget* modal) {
            auto* window = dynamic_cast<StandEntryWindow*>(modal);
            ASSERT_NE(window, nullptr) << modal->windowTitle().toStdString();
            opened = true;
            use(*window);
            if (window->isVisible())
                window->reject();
        });
        program->Run("Data", "Zápis porostů");
        EXPECT_TRUE(opened);
    }

    std::string Said()
    {
        std::vector<std::string> texts = scene.notifier->Texts();
        scene.notifier->Clear();
        std::string all;
        for (const std::string& text : texts)
            all += text + "\n";
        return all;
    }
};

TEST_F(StandEntryCompartment, ACompartmentChosenAndSavedIsWhereTheWindowOpensAfterANewStart)
{
    Place saved;
    std::string typed;
    WithTheWindow([&](StandEntryWindow& window) {
        QComboBox* compartments = window.Oddeleni();
        ASSERT_EQ(compartments->count(), 30) << "every compartment of the demo unit, not only the one in memory";
        EXPECT_EQ(compartments->currentIndex(), 0) << "a first opening starts on the first compartment";
        const std::string first = compartments->currentText().toStdString();

        // A compartment not in memory: read from the unit's tables, its stands listed.
        compartments->setCurrentIndex(11);
        const std::string chosen = compartments->currentText().toStdString();
        ASSERT_NE(chosen, first);
        ASSERT_GT(window.Porosty()->count(), 0);
        const std::string stand = window.Porosty()->currentText().toStdString(); // "Porost: ODD 12a1"
        const std::size_t at = stand.find("ODD " + chosen);
        EXPECT_TRUE(at != std::string::npos && !std::isdigit(static_cast<unsigned char>(
                                                   stand[std::min(stand.size() - 1, at + 4 + chosen.size())])))
            << stand << " lies in compartment " << chosen;
        ASSERT_NE(window.Etaz(), nullptr);

        // A value typed, then another compartment asked for: Storno keeps the window where the value is.
        window.activateWindow();
        TStringGridMuj* grid = window.Grid();
        ASSERT_GE(grid->rowCount(), 1);
        const int stock = grid->SloupecVlastnosti("DR_ZAS_HA");
        ASSERT_GE(stock, 0);
        typed = grid->item(0, stock)->text().trimmed() == "321" ? "322" : "321";
        Type(grid, stock, QString::fromStdString(typed));
        ASSERT_TRUE(window.Zmeneno()) << Said();
        Said();
        scene.notifier->ScriptAnswer(platform::Answer::Cancel);
        compartments->setCurrentIndex(0);
        EXPECT_EQ(Said(), "Zapsané údaje nejsou uloženy do tabulek lesního celku. Uložit je?\n");
        EXPECT_EQ(compartments->currentText().toStdString(), chosen) << "Storno stays";
        EXPECT_EQ(grid->item(0, stock)->text().trimmed().toStdString(), typed) << "with the value typed";

        // The last stand of the compartment, saved.
        window.Porosty()->setCurrentIndex(window.Porosty()->count() - 1);
        Type(grid, stock, QString::fromStdString(typed));
        window.TlacitkoUlozit()->click();
        EXPECT_FALSE(window.Zmeneno()) << window.Stav();
        saved = PlaceOf(window);
    });
    ASSERT_FALSE(saved.compartment.empty());

    Restart();
    WithTheWindow([&](StandEntryWindow& window) {
        EXPECT_EQ(PlaceOf(window), saved) << "compartment " << saved.compartment << ", stand " << saved.stand;
        TStringGridMuj* grid = window.Grid();
        const int stock = grid->SloupecVlastnosti("DR_ZAS_HA");
        ASSERT_GE(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, stock)->text().trimmed().toStdString(), typed) << "the value saved there";
        EXPECT_FALSE(window.Zmeneno());
    });
}

} // namespace
