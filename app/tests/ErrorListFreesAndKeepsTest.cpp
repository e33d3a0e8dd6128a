// Kontroly → Chyby shows what the checks found, in the map and in the property editor. Used again and again it keeps
// no more than after its first uses, and it changes nothing of the project: a later Lesní mapa → Porostní mapa
// replaces the map it built without asking whether the changes of the session may be lost.
#include "ProgramOnDemo.h"

#include "kernel/ElementHandle.h"
#include "platform/qt/QtApplication.h"
#include "testsupport/RecordingNotifier.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::RecordingNotifier;

/// The check dialog answered with the layer and the texts of its edit boxes in order, and OK.
app_tests::Answer CheckSettings(std::string layer, std::vector<std::string> texts = {})
{
    return [layer, texts](QWidget* modal) {
        auto* layers = modal->findChild<QComboBox*>();
        ASSERT_NE(layers, nullptr) << modal->windowTitle().toStdString();
        layers->setCurrentText(QString::fromStdString(layer));
        std::size_t next = 0;
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->parent() != layers && next < texts.size())
                edit->setText(QString::fromStdString(texts[next++]));
        auto* ok = modal->findChild<QPushButton*>("b_OK");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
}

class ErrorListFreesAndKeeps : public app_tests::ProgramOnDemoCopy
{
protected:
    struct Kept
    {
        std::size_t liveElements;
        std::size_t keptForms;
        int windows;
        bool operator==(const Kept&) const = default;
    };

    static Kept Count()
    {
        app_tests::ProgramStart::Pump();
        int windows = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            windows += window->isVisible() ? 1 : 0;
        platform_qt::QtApplication* application = platform_qt::CurrentQtApplication();
        return {kernel::LiveHandleCount(), application ? application->KeptCount() : 0, windows};
    }

    /// The stand map and the checks of its lines and areas, which find the faults the demo's map carries.
    void MapAndChecks()
    {
        program->Run("Lesní mapa", "Porostní mapa");
        const auto check = [&](const char* action, const char* layer, std::vector<std::string> texts) {
            program->answers.Then(CheckSettings(layer, std::move(texts)));
            program->Run("Kontroly", action);
        };
        check("Úhly", "Porostni_linie", {"10", "180"});
        check("Délky", "Porostni_linie", {"0.5"});
        check("Body ploch", "Porostni_skupiny", {});
        check("Překryvy", "Porostni_linie", {"0.01"});
        check("Přiblížení linií", "Porostni_linie", {"0.5"});
        ASSERT_NE(Layer("Chyby"), nullptr);
    }

    /// Lesní mapa → Porostní mapa once more: the questions it asked (each answered Ne).
    std::vector<std::string> QuestionsOfTheNextBuild()
    {
        scene.notifier->Clear();
        TGraphicForm* window = program->Window();
        TMevraAction* task = window ? ActionCaptioned(window->GetTasks()->Actions(), "Lesní mapa") : nullptr;
        EXPECT_NE(task, nullptr);
        if (!task)
            return {};
        task->trigger();
        program->Pump();
        TMevraAction* build = ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa");
        EXPECT_NE(build, nullptr);
        if (build)
            build->trigger();
        program->Pump();
        std::vector<std::string> questions;
        for (const RecordingNotifier::Shown& shown : scene.notifier->GetShown())
            if (shown.kind == RecordingNotifier::Kind::YesNo || shown.kind == RecordingNotifier::Kind::YesNoCancel)
                questions.push_back(shown.text);
        scene.notifier->Clear();
        return questions;
    }
};

TEST_F(ErrorListFreesAndKeeps, ShownAfterEachRoundOfChecksTheErrorsKeepWhatTheyKeptAfterTheFirstRounds)
{
    // Each round the checks run again and Chyby shows what they found.
    for (int round = 0; round < 2; ++round)
    {
        MapAndChecks();
        program->Run("Kontroly", "Chyby");
    }
    const Kept after2 = Count();
    for (int round = 2; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        MapAndChecks();
        program->Run("Kontroly", "Chyby");
    }
    const Kept after6 = Count();
    EXPECT_EQ(after6.liveElements, after2.liveElements);
    EXPECT_EQ(after6.keptForms, after2.keptForms);
    EXPECT_EQ(after6.windows, after2.windows);
}

TEST_F(ErrorListFreesAndKeeps, AfterTheErrorsWereShownTheStandMapIsBuiltAgainWithoutAQuestion)
{
    // Round after round as a user works: the map built, checked, the errors shown, the map built again. Showing the
    // errors had left the walks' marks on the stand areas, so from the second round on every build asked.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        MapAndChecks();
        // A check of the stand groups' values that finds faults, as Kontroly → Kontrola hodnot runs it.
        app_tests::RunScriptLines(*program->tool, scene.root,
                                  "local lesnik = require(\"Lesnik\")\n"
                                  "local plochy = lesnik.Data():FindElementByName(\"Porostni_skupiny\")\n"
                                  "assert(lesnik.KontrolaHodnot(plochy, \"Barva\", \"1,2,3,4,5\") > 0)\n");
        program->Run("Kontroly", "Chyby");
        EXPECT_EQ(QuestionsOfTheNextBuild(), std::vector<std::string>{}) << "the errors shown change no stand";
    }
    // Every later build too: showing the errors does not leave the map marked as changed.
    program->Run("Kontroly", "Chyby");
    EXPECT_EQ(QuestionsOfTheNextBuild(), std::vector<std::string>{});
}

} // namespace
