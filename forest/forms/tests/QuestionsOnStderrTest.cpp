// Without a window system the forest code's questions (the box with "Ano", "Ne" and the buttons for all) are
// written to standard error as every message box is, and a line waiting on standard input answers them by a
// button's caption: the question a Rur98 set that already holds a unit asks before it is emptied among them.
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
