// Values typed in Data → Zápis porostů live in the compartment in memory until they are saved; whatever would read
// another compartment in its place asks first: choosing another compartment in the window for a unit whose source
// cannot take them back (FST files), and the stand dialog (Vlastnosti) reading a stand of another compartment.
#include "ProgramOnDemo.h"

#include "forest/forms/StandEntryWindow.h"
#include "forest/forms/TStringGridMuj.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "kernel/MessagePump.h"
#include "kernel/TWorld.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using app_tests::ChooseFolder;
using forest_forms::StandEntryWindow;

// Drives the stand entry window and a Lua script on a copy of the demo, and checks when a question
// comes up before typed values would be replaced in memory. Each test opens a unit, types a stock
// through the grid's own editor, then scripts No and later Yes and compares the window, the
// compartment in memory and the recorded questions. The notifier is shared state: an answer has to
// be scripted before the action that asks, and old texts cleared before new ones are counted. The
// helpers look the unit up in World on each call, so no pointer is kept between steps.
class TypedValuesAsked : public app_tests::ProgramOnDemoCopy
{
protected:
    /// Types a text over the first row's cell of that column as the operator does (F2, the text, Enter).
    static void Type(TStringGridMuj* grid, int column, const QString& text)
    {
        grid->setCurrentCell(0, column);
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        // The grid can own several line edits, so the visible one is taken as the editor F2
        // opened.
        for (QLineEdit* candidate : grid->findChildren<QLineEdit*>())
            if (candidate->isVisible())
                editor = candidate;
        // A fatal assertion returns from this helper only; the caller goes on, and its own check
        // of Zmeneno() stops the test.
        ASSERT_NE(editor, nullptr) << "the cell's editor is open";
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt events and kernel messages are separate queues, and handling one may post to the
        // other, so both are drained several times.
        for (int pass = 0; pass < 5; ++pass)
        {
            QCoreApplication::processEvents();
            kernel::PumpMessages();
        }
    }

    /// Data → Zápis porostů, the window given to `use` while it is open.
    void WithTheWindow(const std::function<void(StandEntryWindow&)>& use)
    {
        bool opened = false;
        // Queued before Run, because the window is answered while the command runs. The handler
        // holds references to locals here, so it has to be used up before this function returns.
        program->answers.Then([&](QWidget* modal) {
            auto* window = dynamic_cast<StandEntryWindow*>(modal);
            ASSERT_NE(window, nullptr) << modal->windowTitle().toStdString();
            opened = true;
            use(*window);
            // `use` may have closed the window itself. A failed assertion inside `use` leaves only
            // that lambda, so a window still open is closed here too.
            if (window->isVisible())
                window->reject();
        });
        program->Run("Data", "Zápis porostů");
        EXPECT_TRUE(opened);
    }

    /// A value typed into the stock of the first species the window shows; the value.
    static std::string TypeAStock(StandEntryWindow& window)
    {
        window.activateWindow();
        TStringGridMuj* grid = window.Grid();
        const int stock = grid->SloupecVlastnosti("DR_ZAS_HA");
        if (grid->rowCount() < 1 || stock < 0)
        {
            ADD_FAILURE() << "no species row with a stock";
            return {};
        }
        // The new value has to differ from the one shown to count as a change: a cell with 321
        // gets 322, any other gets 321.
        const std::string typed = grid->item(0, stock)->text().trimmed() == "321" ? "322" : "321";
        Type(grid, stock, QString::fromStdString(typed));
        return typed;
    }

    // Reads row 0 without checks, so it is meant for after TypeAStock has found the row and the
    // column.
    static std::string StockShown(StandEntryWindow& window)
    {
        TStringGridMuj* grid = window.Grid();
        return grid->item(0, grid->SloupecVlastnosti("DR_ZAS_HA"))->text().trimmed().toStdString();
    }

    // The last unit found in World wins; null when there is no World or no unit in it.
    static TLesniCelek* OpenUnit()
    {
        TLesniCelek* unit = nullptr;
        for (int i = 0; World && i < World->ElementsCount(); ++i)
            if (auto* candidate = dynamic_cast<TLesniCelek*>(World->Get(i)))
                unit = candidate;
        return unit;
    }

    // The number of the compartment now held, or -1 when there is no unit, no LHC or no current
    // compartment.
    static int CompartmentInMemory()
    {
        TLesniCelek* unit = OpenUnit();
        TOddeleni* compartment = unit && unit->GetLHC() ? unit->GetLHC()->AktualniOddeleniKdyzJe() : nullptr;
        return compartment ? compartment->GetODD() : -1;
    }

    // Returns the recorded texts and clears them, so each call covers only what came since the
    // last one. Every text ends with a newline, which exact comparisons must include.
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

TEST_F(TypedValuesAsked, AnotherCompartmentOfAUnitFromFstFilesIsChosenOnlyWhenTheUserGivesTheValuesUp)
{
    program->answers.Then(ChooseFolder(scene.root + "Data/FST"));
    program->Run("Data", "Lesní celek");
    ASSERT_NE(OpenUnit(), nullptr);
    // The question tested here belongs to a source other than kRur98, so the test stops if the
    // folder was opened as that one.
    ASSERT_NE(OpenUnit()->GetZdroj(), TLesniCelek::kRur98);
    WithTheWindow([&](StandEntryWindow& window) {
        QComboBox* compartments = window.Oddeleni();
        ASSERT_GE(compartments->count(), 2);
        const std::string first = compartments->currentText().toStdString();
        const std::string typed = TypeAStock(window);
        ASSERT_TRUE(window.Zmeneno());
        // Drops whatever was said so far, so that the next call returns the question alone.
        Said();

        scene.notifier->ScriptAnswer(platform::Answer::No);
        compartments->setCurrentIndex(1);
        EXPECT_EQ(Said(), "Zapsané údaje oddělení " + first +
                              " nelze uložit do zdroje lesního celku; zůstávají jen v paměti a přechodem na jiné "
                              "oddělení se ztratí. Přejít přesto?\n");
        EXPECT_EQ(compartments->currentText().toStdString(), first) << "Ne stays";
        EXPECT_EQ(StockShown(window), typed) << "with the value typed";

        scene.notifier->ScriptAnswer(platform::Answer::Yes);
        // A combo box signals only a real change of index; this works as a second attempt because
        // No has put the first compartment back.
        compartments->setCurrentIndex(1);
        EXPECT_NE(Said(), "");
        EXPECT_NE(compartments->currentText().toStdString(), first) << "Ano goes, as the user chose";
        EXPECT_FALSE(window.Zmeneno());
    });
}

TEST_F(TypedValuesAsked, TheStandDialogAsksBeforeItReadsAnotherCompartmentInPlaceOfTypedValues)
{
    program->answers.Then(ChooseFolder());
    program->Run("Data", "Lesní celek");
    ASSERT_NE(OpenUnit(), nullptr);
    program->Run("Lesní mapa", "Porostní mapa");
    std::string typed;
    WithTheWindow([&](StandEntryWindow& window) {
        typed = TypeAStock(window);
        ASSERT_TRUE(window.Zmeneno());
        Said();
        // Closing: not saved into the tables, so the values stay only in memory.
        scene.notifier->ScriptAnswer(platform::Answer::No);
        window.reject();
        Said();
    });
    const int inMemory = CompartmentInMemory();
    // Also rules out the -1 of CompartmentInMemory, with which the script would accept a group of
    // any compartment.
    ASSERT_GT(inMemory, 0);

    // What Vlastnosti reads for a stand group of another compartment, as its dialog does.
    const std::string read = R"(local lesnik = require("Lesnik")
local skupiny = World.ObjectModel:FindElementByName("DATA"):FindElementByName("Porostni_skupiny")
for i = 0, skupiny.Count - 1 do
    local skupina = skupiny:Get(i)
    if skupina._Oddeleni and skupina._Oddeleni.Cislo ~= )" +
                             std::to_string(inMemory) + R"( then
        local popis = lesnik.PopisSkupiny(skupina)
        MainTool.Text = popis and ("nalezeno " .. skupina._Oddeleni.Cislo) or "nenalezeno"
        break
    end
end
)";
    // The script stops at the first stand group whose compartment number differs from the one in
    // memory, so one run should give one question.
    scene.notifier->Clear();
    scene.notifier->ScriptAnswer(platform::Answer::No);
    app_tests::RunScriptLines(*program->tool, scene.root, read);
    const std::vector<std::string> asked = scene.notifier->Texts();
    ASSERT_EQ(asked.size(), 1u) << testing::PrintToString(asked);
    EXPECT_NE(asked[0].find("V paměti je oddělení " + std::to_string(inMemory) +
                            " se zapsanými údaji, které nejsou uloženy do zdroje lesního celku."),
              std::string::npos)
        << asked[0];
    // The script writes this word when PopisSkupiny returns nothing; a script that found no group
    // would leave the text untouched.
    EXPECT_EQ(program->tool->GetText(), "nenalezeno") << "Ne reads nothing";
    EXPECT_EQ(CompartmentInMemory(), inMemory) << "the typed values stay in memory";
    WithTheWindow([&](StandEntryWindow& window) {
        EXPECT_TRUE(window.Zmeneno());
        EXPECT_EQ(StockShown(window), typed);
        // Closing asks again; No keeps the values in memory, which the second run of the script
        // needs in order to be asked at all.
        scene.notifier->ScriptAnswer(platform::Answer::No);
        window.reject();
        Said();
    });

    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    app_tests::RunScriptLines(*program->tool, scene.root, read);
    // Counts only this run's question, since Said() emptied the list when the window closed.
    EXPECT_EQ(scene.notifier->Texts().size(), 1u);
    // A prefix test: rfind from position 0 gives 0 only if the text starts with "nalezeno ", so
    // "nenalezeno" fails. The compartment number after it is left open.
    EXPECT_EQ(program->tool->GetText().rfind("nalezeno ", 0), 0u) << program->tool->GetText();
    EXPECT_NE(CompartmentInMemory(), inMemory);
}

} // namespace
