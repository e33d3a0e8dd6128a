// Data → Databáze LHP on a machine without the server: the login is closed at once (Escape, then the title bar's
// close in the same moment), and the program must be left as it was: no unit, no list window, no modal loop.
#include "ProgramOnDemo.h"

#include "device/TPageProjection.h"
#include "forest/model/TLesniCelek.h"
#include "testsupport/RecordingNotifier.h"

#include <QTest>

#include <algorithm>

namespace {

using app_tests::ModalAnswerer;

class ServerLoginCancel : public app_tests::ProgramOnDemo
{
protected:
    /// The program's top-level windows, hidden ones too, whose title is `title`.
    static int WindowsTitled(const char* title)
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(), [title](const QWidget* window) {
            return window->windowTitle() == QString::fromUtf8(title);
        }));
    }

    static bool ProgressShown()
    {
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "ProgressMonitorForm" && window->isVisible())
                return true;
        return false;
    }

    int Units() const
    {
        int units = 0;
        for (int i = 0; i < World->ElementsCount(); ++i)
            units += dynamic_cast<TLesniCelek*>(World->Get(i)) ? 1 : 0;
        return units;
    }
};

TEST_F(ServerLoginCancel, ALoginClosedAtOnceOpensNothingAndLeavesNoWindowBehind)
{
    ASSERT_NE(Window(), nullptr);
    const int unitsBefore = Units();
    bool progressOverLogin = false;
    ModalAnswerer closer([&progressOverLogin](QWidget* modal) {
        progressOverLogin = progressOverLogin || ProgressShown();
        QTest::keyClick(modal, Qt::Key_Escape);
        modal->close();
    });
    // Twice in a row: a loop left behind by the first would swallow the second.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        scene.notifier->Clear();
        closer.titles.clear();
        ASSERT_NE(TriggerAction("Data", "Databáze LHP"), nullptr);
        EXPECT_EQ(closer.titles, std::vector<std::string>{"Výběr databáze LHP"}) << "no list after a cancelled login";
        EXPECT_FALSE(progressOverLogin) << "the progress window stood over the login";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(WindowsTitled("Seznam LHC"), 0);
        EXPECT_EQ(WindowsTitled("Výběr databáze LHP"), 0);
        EXPECT_FALSE(ProgressShown());
        EXPECT_EQ(Units(), unitsBefore) << "a cancelled login reads no unit";
        EXPECT_EQ(tool->GetText(), "Lesní celek nebyl otevřen");
        const std::vector<std::string> texts = scene.notifier->Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Databáze LHC nebude otevřena."), texts.end());
    }
    // The main window answers: the view of the whole map still takes a click of the task bar.
    TGraphicForm* window = Window();
    ASSERT_NE(TriggerAction("Prohlížení", "Přiblížit"), nullptr);
    const double closerScale = window->GetProjection()->GetScale();
    ASSERT_NE(TriggerAction("Prohlížení", "Oddálit"), nullptr);
    EXPECT_GT(window->GetProjection()->GetScale(), closerScale);
}

} // namespace
