// Without a window system the forest code's questions (the box with "Ano", "Ne" and the buttons for all) are
// written to standard error as every message box is, and a line waiting on standard input answers them by a
// button's caption: the question a Rur98 set that already holds a unit asks before it is emptied among them. The
// input box is written too, and the waiting lines fill its edit lines.
#include "ScopedQtForestDialogs.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/sources/TOvr98.h"
#include "platform/Services.h"
#include "platform/qt/QtNotifier.h"
#include "testsupport/RedirectedStandardStreams.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using forest::TlacitkoDotazu;

/// The Qt notifier installed for the scope, as the program installs it.
class ScopedQtNotifier
{
public:
    ScopedQtNotifier() : m_previous(platform::InstallNotifier(std::make_unique<platform_qt::QtNotifier>())) {}
    ~ScopedQtNotifier() { platform::InstallNotifier(std::move(m_previous)); }
    ScopedQtNotifier(const ScopedQtNotifier&) = delete;
    ScopedQtNotifier& operator=(const ScopedQtNotifier&) = delete;

private:
    std::unique_ptr<platform::Notifier> m_previous;
};

/// A window that opens instead is closed (answering "Ne") and counted, so the test fails rather than hangs.
class CloseAnyModal
{
public:
    CloseAnyModal()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget())
            {
                ++opened;
                modal->close();
            }
        });
        m_timer.start();
    }
    int opened = 0;

private:
    QTimer m_timer;
};

class QuestionsOnStderr : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            GTEST_SKIP() << "runs under the offscreen platform";
    }

    testsupport::ScopedQtApplication application;
    ScopedQtNotifier notifier;
    ScopedQtForestDialogs dialogs;
};

TEST_F(QuestionsOnStderr, TheQuestionBoxIsWrittenAndAnsweredByALine)
{
    struct Case
    {
        const char* line;
        TlacitkoDotazu expected;
    };
    const Case cases[] = {
        {"ne", TlacitkoDotazu::Ne},           {"Ano", TlacitkoDotazu::Ano},
        {"ano všem", TlacitkoDotazu::AnoVsem}, {"Ne všem", TlacitkoDotazu::NeVsem},
        {"nevím", TlacitkoDotazu::Ano},        // a line naming no button takes the button Enter presses
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        CloseAnyModal windows;
        testsupport::RedirectedStandardStreams streams(std::string(c.line) + "\n");
        forest::TdotazF1 box;
        box.caption = "Přepočet";
        box.label1 = "Přepočítat zásoby porostu?";
        box.butAnoVsemVisible = true;
        box.butNeVsemVisible = true;
        box.activeControl = TlacitkoDotazu::Ano;
        EXPECT_EQ(box.ShowModal(), c.expected);
        const std::string written = streams.Restore();
        EXPECT_NE(written.find("Otázka: Přepočet: Přepočítat zásoby porostu? [Ano/Ne/Ano všem/Ne všem]\n"),
                  std::string::npos)
            << written;
        EXPECT_EQ(windows.opened, 0) << "the line answered, no window waited";
    }
}

TEST_F(QuestionsOnStderr, TheInputBoxIsWrittenAndFilledByLines)
{
    struct Case
    {
        const char* name;
        const char* lines;
        bool edit1Visible;
        bool applied;
        const char* edit1;
        const char* edit2;
    };
    const Case cases[] = {
        {"both lines", "123\n4567\n", true, true, "123", "4567"},
        {"one line: the second keeps its text", "123\n", true, true, "123", "99"},
        {"an empty line empties the first", "\n", true, true, "", "99"},
        {"Storno cancels, texts kept", "storno\n", true, false, "", "99"},
        {"a hidden edit line takes no line", "4567\n", false, true, "", "4567"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CloseAnyModal windows;
        testsupport::RedirectedStandardStreams streams(c.lines);
        forest::TFdotazZad box;
        box.caption = "Trumo-Oracle";
        box.label1 = "Kód lesního celku (LHC_KOD)";
        box.label3 = "Identifikátor lesního celku v databázi podniku (LHC_ID)";
        box.edit1Visible = c.edit1Visible;
        box.edit2 = "99";
        EXPECT_EQ(box.ShowModal(), c.applied);
        const std::string written = streams.Restore();
        const std::string first = c.edit1Visible ? "Kód lesního celku (LHC_KOD) = \"\"" : "Kód lesního celku (LHC_KOD)";
        EXPECT_NE(written.find("Zadání: Trumo-Oracle: " + first +
                               "; Identifikátor lesního celku v databázi podniku (LHC_ID) = \"99\" [Aplikuj/Storno]\n"),
                  std::string::npos)
            << written;
        EXPECT_EQ(box.edit1, c.edit1);
        EXPECT_EQ(box.edit2, c.edit2);
        EXPECT_EQ(windows.opened, 0) << "the lines answered, no window waited";
    }
}

TEST_F(QuestionsOnStderr, EmptyingASetThatHoldsAUnitAsksOnStandardError)
{
    testsupport::TempFolder folder;
    testsupport::Rur98SetBuilder set(folder / "sada");
    testsupport::Rur98UnitSize size;
    size.compartments = 2;
    size.stands = 2;
    testsupport::GenerateRur98Unit(set, size);
    set.Write();
    forest_sources::TOvr98 module(set.Umisteni());
    module.FormCreate();
    CloseAnyModal windows;
    {
        testsupport::RedirectedStandardStreams streams("Ne\n");
        module.VymazZdroj(true);
        const std::string written = streams.Restore();
        EXPECT_NE(written.find("Otázka: Dotaz na úplné vymazání zdroje: " + module.AdresarDat()), std::string::npos)
            << written;
        EXPECT_NE(written.find("Vymazat všechna data ze zdroje ? [Ano/Ne/ukončit]"), std::string::npos) << written;
    }
    EXPECT_EQ(windows.opened, 0);
    module.TB_ODD.Open();
    EXPECT_EQ(module.TB_ODD.RecordCount(), 2) << "\"Ne\" keeps the set's unit";
}

} // namespace
