// The data sources dialog, driven offscreen through its buttons' handlers.
#include "forest/forms/TS_VyhlSoub1.h"

#include "testsupport/forest/CodeListFixture.h"
#include "forest/forms/ForestFormsPackage.h"
#include "forest/forms/TStringGridMuj.h"
#include "forest/model/TLesniCelek.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "kernel/MessageDispatch.h"
#include "platform/MessageQueue.h"
#include "platform/Services.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The order of the members matters. The application comes first and so is destroyed last, and
// koren precedes soubor and celek because their initial values are built from its path.
struct Dialog
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder koren;
    std::string soubor = koren.Path() + "/config/ZdrojeAdr.mev";
    std::string celek = koren.Path() + "/data/lhc1";

    Dialog()
    {
        kernel::InstallElementDispatcher(platform::Queue());
        ForestSources_Initialize();
        fs::create_directories(celek);
        // The presence of LHC.DB is what makes a folder acceptable to the dialog. "lhc1" gets one
        // with the code 42, while "prazdna" below stays empty to be refused.
        codelists_test::WriteTable(celek + "/LHC.DB", codelists_test::TextFields({"LHC_KOD", "LHC_NAZ"}),
                                   {"LHC_KOD"}, {{"42", "Lesy obce"}});
        fs::create_directories(koren.Path() + "/data/prazdna");
    }
    // The body runs before the members are destroyed, so waiting messages are still delivered
    // while the application and the folder exist.
    ~Dialog() { platform::Queue().ProcessMessages(); }
    forest_sources::VolbyAdresare Volby(int rozvrzeni = 0)
    {
        forest_sources::VolbyAdresare volby;
        volby.start = koren.Path() + "/data";
        volby.titulek = "Obecné hledání";
        volby.rozvrzeni = rozvrzeni;
        volby.alias = true;
        return volby;
    }
};

TEST(TS_VyhlSoub1, CancelAndAliasAnswers)
{
    Dialog d;
    {
        TS_VyhlSoub1 dialog(d.Volby(), d.soubor, d.koren.Path());
        // A folder is selected first, so that both answers are shown to win over the selection.
        dialog.OtevriAdresar(d.celek);
        dialog.CancelBtnClick();
        EXPECT_EQ(dialog.Vysledek(), "NicSeNevybralo");
    }
    {
        TS_VyhlSoub1 dialog(d.Volby(), d.soubor, d.koren.Path());
        dialog.OtevriAdresar(d.celek);
        dialog.ButAliasClick();
        EXPECT_EQ(dialog.Vysledek(), "ALIAS") << "also with a folder selected";
    }
    // The file of sources is written only for a chosen folder; neither of these ways out may
    // create it.
    EXPECT_FALSE(fs::exists(d.soubor));
}

TEST(TS_VyhlSoub1, AFolderWithTheUnitTableIsRegisteredAndChosen)
{
    Dialog d;
    {
        TS_VyhlSoub1 dialog(d.Volby(), d.soubor, d.koren.Path());
        dialog.OtevriAdresar(d.koren.Path() + "/data/prazdna");
        dialog.OKBtnClick();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << "a folder without LHC.DB keeps the dialog open";
        EXPECT_FALSE(fs::exists(d.soubor));
        // The same dialog goes on after the refusal, which shows that a wrong folder can be
        // corrected without starting again.
        dialog.OtevriAdresar(d.celek);
        dialog.OKBtnClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Vysledek(), d.celek);
    }
    ASSERT_TRUE(fs::exists(d.soubor));
    // A new dialog over the same file: what it lists can only have come from what the first one
    // saved.
    TS_VyhlSoub1 znovu(d.Volby(), d.soubor, d.koren.Path());
    ASSERT_EQ(znovu.Grid()->rowCount(), 1) << "the source is listed next time";
    EXPECT_EQ(znovu.Grid()->item(0, 0)->text(), "42");
    EXPECT_EQ(znovu.Grid()->item(0, 2)->text(), QString::fromStdString(d.celek));
    // SetLRow counts from 1 while item() counts from 0, so this selects the row just read as
    // item(0, ...).
    znovu.Grid()->SetLRow(1);
    znovu.ButUbRadClick();
    EXPECT_EQ(znovu.Grid()->rowCount(), 0);
}

TEST(TS_VyhlSoub1, LayoutsAndAMissingStartFolder)
{
    Dialog d;
    forest_sources::VolbyAdresare volby = d.Volby(1);
    // The folder is never created, so the dialog has to fall back to the user's home folder.
    volby.start = d.koren.Path() + "/neni";
    TS_VyhlSoub1 uzky(volby, d.soubor, d.koren.Path());
    EXPECT_EQ(uzky.width(), TS_VyhlSoub1::kUzke);
    // The dialog is never shown, so isVisible would be false for every panel. isHidden tells only
    // whether the panel was hidden on purpose.
    EXPECT_TRUE(uzky.findChild<QWidget*>("PanelStrGrm")->isHidden());
    EXPECT_EQ(uzky.AktualniAdresar(), QDir::homePath().toStdString());
    TS_VyhlSoub1 siroky(d.Volby(0), d.soubor, d.koren.Path());
    EXPECT_EQ(siroky.width(), TS_VyhlSoub1::kSiroke);
    EXPECT_FALSE(siroky.findChild<QWidget*>("PanelStrGrm")->isHidden());
    EXPECT_FALSE(siroky.findChild<QWidget*>("ButAlias")->isHidden());
}

TEST(TS_VyhlSoub1, TheUnitAsksForItsFolderWithTheSourcesDialog)
{
    Dialog d;
    forest_sources::VolbyAdresare dotaz;
    // The handler is shared by the whole program and this one refers to the local dotaz. The
    // previous one is kept and put back below, before dotaz goes out of scope.
    auto predchozi = forest_sources::InstallDialogAdresare([&](const forest_sources::VolbyAdresare& volby) {
        dotaz = volby;
        return std::string("NicSeNevybralo");
    });
    kernel::ElementPtr<TLesniCelek> celek(kernel::MakeElement<TLesniCelek>());
    celek->UrciZdroj(false, "");
    forest_sources::InstallDialogAdresare(std::move(predchozi));
    EXPECT_EQ(dotaz.titulek, "Obecné hledání");
    EXPECT_TRUE(dotaz.alias);
    EXPECT_EQ(dotaz.maska, "*.*");
    // "NicSeNevybralo" counts as no choice, so the unit must not take it for a folder name.
    EXPECT_EQ(celek->GetZdroj(), TLesniCelek::kNeznamy);
}

} // namespace
