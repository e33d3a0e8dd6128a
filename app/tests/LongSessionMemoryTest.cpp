// A long session in the program: Lesní mapa → Porostní mapa (each build replacing the one before), every check
// of the stand map run and what they found shown (Kontroly → Chyby), round after round, and the map window redrawn
// again and again. What the session keeps is
// counted (live elements, the checks' error elements, the forms kept for the application) and is the same after a
// few rounds as after many more, so the program does not grow with its use; Grafika a TAX gives its result every
// round.
#include "ProgramOnDemo.h"

#include "kernel/ElementHandle.h"
#include "platform/qt/QtApplication.h"
#include "processing/TErrorGeometryElement.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using app_tests::Answer;

/// The check dialog answered with the layer and the texts of its edit boxes in order, and OK.
Answer CheckSettings(std::string layer, std::vector<std::string> texts = {})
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

class LongSessionMemory : public app_tests::ProgramOnDemoCopy
{
protected:
    struct Kept
    {
        std::size_t liveElements;
        int errorElements;
        std::size_t keptForms;
        bool operator==(const Kept&) const = default;
    };

    static Kept Count()
    {
        app_tests::ProgramStart::Pump();
        int errors = 0;
        if (TEntity* layer = Layer("Chyby"))
            for (int i = 0; i < layer->ElementsCount(); ++i)
                if (auto* collection = dynamic_cast<TEntity*>(layer->Get(i)))
                    for (int j = 0; j < collection->ElementsCount(); ++j)
                        if (dynamic_cast<TErrorGeometryElement*>(collection->Get(j)))
                            ++errors;
        platform_qt::QtApplication* application = platform_qt::CurrentQtApplication();
        return {kernel::LiveHandleCount(), errors, application ? application->KeptCount() : 0};
    }

    /// The stand map's action, then every check of the stand map and Grafika a TAX.
    void Round()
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
        program->Run("Kontroly", "Chyby");
        program->answers.Then(app_tests::ChooseFolder(scene.root + "Data/FST"));
        program->Run("Kontroly", "Grafika a TAX");
        EXPECT_EQ(program->tool->GetText().rfind("Soulad mapy a dat ", 0), 0u)
            << program->tool->GetText();
    }

    void Redraws(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            program->Run("Prohlížení", "Překreslit");
            program->Run("Prohlížení", "Přiblížit");
            program->Run("Prohlížení", "Oddálit");
            EXPECT_FALSE(program->Picture().isNull());
        }
    }
};

TEST_F(LongSessionMemory, TheStandMapAndEveryCheckKeepAfter12RoundsWhatTheyKeptAfter3)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        Round();
    }
    const Kept after3 = Count();
    EXPECT_GT(after3.errorElements, 0) << "the demo's stand map has faults the checks find";
    for (int round = 3; round < 12; ++round)
    {
        SCOPED_TRACE(round);
        Round();
    }
    const Kept after12 = Count();
    EXPECT_EQ(after12.liveElements, after3.liveElements);
    EXPECT_EQ(after12.errorElements, after3.errorElements);
    EXPECT_EQ(after12.keptForms, after3.keptForms);
}

TEST_F(LongSessionMemory, RedrawsKeepAfter40WhatTheyKeptAfter10)
{
    program->Run("Lesní mapa", "Porostní mapa");
    Redraws(10);
    const Kept after10 = Count();
    Redraws(30);
    EXPECT_EQ(Count(), after10);
}

} // namespace
