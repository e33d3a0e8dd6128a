// Values typed in Data → Zápis porostů and kept in memory by a Ne when the window closed are asked about when the
// program ends: Ano writes them into the unit's tables (a new start shows them), Ne gives them up, Storno keeps the
// program running with them.
#include "ProgramOnDemo.h"

#include "forest/forms/StandEntryWindow.h"
#include "forest/forms/TStringGridMuj.h"
#include "forest/model/TLesniCelek.h"
#include "kernel/MessagePump.h"
#include "kernel/TWorld.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using app_tests::ChooseFolder;
using forest_forms::StandEntryWindow;

/// Whether a question is the quit's question about typed values of a compartment.
bool AsksAboutTypedValues(const std::string& text)
{
    return text.starts_with("Zapsané údaje oddělení ") &&
           text.ends_with(" nejsou uloženy do tabulek lesního celku. Uložit je před ukončením aplikace?");
}

class TypedValuesAtQuit : public app_tests::ProgramOnDemoCopy
{
protected:
    /// Data → Lesní celek on the demo's table set, then Data → Zápis porostů with `use` while it is open.
    void WithTheWindow(const std::function<void(StandEntryWindow&)>& use)
    {
        if (!Unit())
        {
            program->answers.Then(ChooseFolder());
            program->Run("Data", "Lesní celek");
        }
        ASSERT_NE(Unit(), nullptr);
        bool opened = false;
        program->answers.Then([&](QWidget* modal) {
            auto* window = dynamic_cast<StandEntryWindow*>(modal);
            ASSERT_NE(window, nullptr);
            opened = true;
            use(*window);
            if (window->isVisible())
                window->reject();
        });
        program->Run("Data", "Zápis porostů");
        EXPECT_TRUE(opened);
    }

    static TLesniCelek* Unit()
    {
        for (int i = 0; World && i < World->ElementsCount(); ++i)
            if (auto* unit = dynamic_cast<TLesniCelek*>(World->Get(i)))
                return unit;
        return nullptr;
    }

    static int Column(StandEntryWindow& window) { return window.Grid()->SloupecVlastnosti("ZAST"); }

    static std::string Share(StandEntryWindow& window)
    {
        return window.Grid()->item(0, Column(window))->text().trimmed().toStdString();
    }

    /// The first species' share typed over as the user does (F2, the text, Enter), then Zavřít answered Ne.
    std::string TypeAndCloseWithNe()
    {
        std::string typed;
        WithTheWindow([&](StandEntryWindow& window) {
            window.activateWindow();
            TStringGridMuj* grid = window.Grid();
            ASSERT_GE(Column(window), 0);
            ASSERT_GE(grid->rowCount(), 1);
            typed = Share(window) == "40" ? "30" : "40";
            grid->setCurrentCell(0, Column(window));
            QTest::keyClick(grid, Qt::Key_F2);
            QLineEdit* editor = nullptr;
            for (QLineEdit* candidate : grid->findChildren<QLineEdit*>())
                if (candidate->isVisible())
                    editor = candidate;
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, QString::fromStdString(typed));
            QTest::keyClick(editor, Qt::Key_Return);
            app_tests::PumpProgram();
            ASSERT_TRUE(window.Zmeneno());
            scene.notifier->ScriptAnswer(platform::Answer::No);
            window.reject();
        });
        scene.notifier->Clear();
        return typed;
    }

    /// Soubor → Konec aplikace with the answers in order; the questions asked.
    std::vector<std::string> Quit(const std::vector<platform::Answer>& answers)
    {
        scene.notifier->Clear();
        for (platform::Answer answer : answers)
            scene.notifier->ScriptAnswer(answer);
        program->tool->GetMainForm()->close();
        app_tests::PumpProgram();
        QCoreApplication::processEvents();
        app_tests::PumpProgram();
        return scene.notifier->Texts();
    }

    std::string ShareShown()
    {
        std::string shown;
        WithTheWindow([&](StandEntryWindow& window) { shown = Share(window); });
        return shown;
    }
};

TEST_F(TypedValuesAtQuit, StornoKeepsTheProgramAndAnoWritesTheTablesANewStartReads)
{
    std::string before;
    WithTheWindow([&](StandEntryWindow& window) { before = Share(window); });
    const std::string typed = TypeAndCloseWithNe();

    const std::vector<std::string> cancelled = Quit({platform::Answer::Cancel});
    ASSERT_FALSE(cancelled.empty());
    EXPECT_TRUE(AsksAboutTypedValues(cancelled.front())) << cancelled.front();
    EXPECT_EQ(cancelled.size(), 1u) << "nothing more is asked after Storno";
    EXPECT_FALSE(scene.application->Terminated());
    ASSERT_NE(Unit(), nullptr);
    EXPECT_TRUE(Unit()->GetZapsanoNeulozeno());

    const std::vector<std::string> saved =
        Quit({platform::Answer::Yes, platform::Answer::Yes, platform::Answer::Yes, platform::Answer::Yes});
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(AsksAboutTypedValues(saved.front())) << saved.front();
    EXPECT_TRUE(scene.application->Terminated()) << testing::PrintToString(saved);
    EXPECT_EQ(app_tests::ShownFailures(*scene.notifier), std::vector<std::string>{});

    Restart();
    EXPECT_EQ(ShareShown(), typed) << "the tables hold the value typed, not " << before;
}

TEST_F(TypedValuesAtQuit, NeGivesTheValuesUpAndTheTablesKeepTheirs)
{
    std::string before;
    WithTheWindow([&](StandEntryWindow& window) { before = Share(window); });
    TypeAndCloseWithNe();
    const std::vector<std::string> asked =
        Quit({platform::Answer::No, platform::Answer::Yes, platform::Answer::Yes, platform::Answer::Yes});
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(AsksAboutTypedValues(asked.front())) << asked.front();
    EXPECT_TRUE(scene.application->Terminated()) << testing::PrintToString(asked);

    Restart();
    EXPECT_EQ(ShareShown(), before);
}

} // namespace
