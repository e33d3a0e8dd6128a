// The data-entry window on a forest unit opened from a Rur98 table set: a stand and storey chosen from its lists,
// a value typed, "Uložit", and the set read again (with pxlib and as a new unit) holds the value once, with the rest
// of the set as it was. A refused value and a save that fails say why in the window and lose nothing.
#include "forest/codelists/ForestDialogs.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/forms/StandEntryWindow.h"
#include "forest/forms/TStringGridMuj.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/SourceServices.h"
#include "forest/sources/TableSetSaving.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PathHelpers.h"
#include "kernel/TWorld.h"
#include "platform/db/Table.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// A growth table keyed as the program's is (the builder's code lists have no keys): saving a species reads it.
void ZapisTabulkuRustu(const testsupport::Rur98SetBuilder& sada)
{
    using platform::db::FieldType;
    platform::db::Table rust;
    rust.SetTableName(sada.Ciselnik() + "/RustTab.DB");
    rust.CreateTable({{"DREVINA", FieldType::ftString, 3},
                      {"BONITA", FieldType::ftInteger},
                      {"VEK_OD", FieldType::ftInteger},
                      {"VEK_DO", FieldType::ftInteger},
                      {"BEZNPRIR", FieldType::ftFloat},
                      {"Z_HR_H", FieldType::ftFloat},
                      {"CELKPROD", FieldType::ftFloat}},
                     {"DREVINA", "BONITA", "VEK_OD", "VEK_DO"});
}

/// The column of a table as pxlib reads it, row by row.
std::vector<std::string> Sloupec(const std::string& soubor, const std::string& jmeno)
{
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(soubor);
    std::vector<std::string> hodnoty;
    for (std::size_t i = 0; i < view.fieldNames.size(); ++i)
        if (QString::fromStdString(view.fieldNames[i]).compare(QString::fromStdString(jmeno), Qt::CaseInsensitive) == 0)
            for (const auto& zaznam : view.records)
                hodnoty.push_back(QString::fromStdString(zaznam.at(i)).trimmed().toStdString());
    return hodnoty;
}

/// The species' shares of every storey of a compartment, by the storey's designation, in order.
std::map<std::string, std::vector<int>> Zastoupeni(TOddeleni& oddeleni)
{
    std::map<std::string, std::vector<int>> podily;
    for (int d = 0; d < oddeleni.GetDilecMN()->ElementsCount(); ++d)
    {
        auto* dilec = static_cast<TDilec*>(oddeleni.GetDilecMN()->Get(d));
        for (int p = 0; p < dilec->GetPorostMN()->ElementsCount(); ++p)
        {
            auto* porost = dynamic_cast<TPorost*>(dilec->GetPorostMN()->Get(p));
            for (int s = 0; porost && s < porost->GetPorostniSkupinaMN()->ElementsCount(); ++s)
            {
                auto* skupina = static_cast<TPorostniSkupina*>(porost->GetPorostniSkupinaMN()->Get(s));
                for (int e = 0; e < skupina->GetEtazMN()->ElementsCount(); ++e)
                {
                    auto* etaz = static_cast<TEtaz*>(skupina->GetEtazMN()->Get(e));
                    std::vector<int>& radek = podily[etaz->GetCeleOznaceni()];
                    for (int r = 0; r < etaz->GetDrevinaMN()->ElementsCount(); ++r)
                        radek.push_back(static_cast<TDrevina*>(etaz->GetDrevinaMN()->Get(r))->GetZAST());
                }
            }
        }
    }
    return podily;
}

/**
 * A set of two compartments of two stands each, two storeys per group, written for the test, with the data
 * sources' services of its program folder, folders of the test's own for the configuration and per-user data, a
 * recording notifier and the Qt application the window needs.
 */
class DataEntrySave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kernel::InstallElementDispatcher(application.Queue());
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        m_data = testsupport::EnvironmentValue("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        m_previousServices =
            forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>(rur98.Program()));
        m_previousRoot = kernel::RootDirectory;
        kernel::RootDirectory = rur98.Program();
        forest::ObnovPrepinace();
        forest::ZapomenOznameniChybejicichDat();

        testsupport::Rur98UnitSize velikost;
        velikost.compartments = 2;
        velikost.subcompartmentsPerCompartment = 1;
        velikost.stands = 4;
        velikost.groupsPerStand = 1;
        velikost.storeysPerGroup = 2;
        testsupport::GenerateRur98Unit(rur98, velikost);
        rur98.Write();
        ZapisTabulkuRustu(rur98);
    }
    void TearDown() override
    {
        forest_sources::TableSetSaving::KrokProTesty() = nullptr;
        kernel::RootDirectory = m_previousRoot;
        forest::InstallZdroje(std::move(m_previousServices));
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_data);
        forest::ObnovPrepinace();
        forest::ZapomenOznameniChybejicichDat();
    }

    /// The set opened as the program opens a folder: header and first compartment.
    kernel::ElementPtr<TLesniCelek> Otevri()
    {
        kernel::ElementPtr<TLesniCelek> celek(kernel::MakeElement<TLesniCelek>());
        celek->UrciZdroj(false, rur98.Data());
        celek->NactiCelek();
        return celek;
    }

    /// Types a value into a cell of the window's grid as the operator does: the first key opens the editor.
    static void Napis(forest_forms::StandEntryWindow& okno, int radek, const char* vlastnost, const QString& text)
    {
        TStringGridMuj* grid = okno.Grid();
        grid->setFocus();
        grid->setCurrentCell(radek - 1, grid->SloupecVlastnosti(vlastnost));
        QTest::keyClicks(grid, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }

    static void Ukaz(QWidget& okno)
    {
        okno.show();
        okno.activateWindow();
        ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return okno.isActiveWindow(); }));
    }

    /// Chooses the last stand of the list and its last storey, and answers that storey.
    static TEtaz* VyberPosledni(forest_forms::StandEntryWindow& okno)
    {
        okno.Porosty()->setCurrentIndex(okno.Porosty()->count() - 1);
        okno.Etaze()->setCurrentIndex(okno.Etaze()->count() - 1);
        return okno.Etaz();
    }

    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    testsupport::Rur98SetBuilder rur98{folder / "zdroj"};
    testsupport::ScopedRecordingNotifier notifier;

private:
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
    std::string m_previousRoot;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
};

TEST_F(DataEntrySave, TheChosenStoreyIsSavedIntoTheSetAndReadBackWithTheRestAsItWas)
{
    const std::vector<std::string> tabulky = {"ODDELENI", "DILEC", "POROST", "PS",       "ETAZ",
                                              "DREVINA",  "NAVRH", "POSKOZ", "POR_POZN", "PS_POZN"};
    std::map<std::string, std::size_t> radkyPred;
    for (const std::string& tabulka : tabulky)
        radkyPred[tabulka] = dbtest::ReadWithPxlib(rur98.File(tabulka)).records.size();

    auto celek = Otevri();
    ASSERT_EQ(celek->GetZdroj(), TLesniCelek::kRur98);
    TOddeleni* oddeleni = celek->GetLHC()->AktualniOddeleniVzdy();
    ASSERT_NE(oddeleni, nullptr);
    std::map<std::string, std::vector<int>> ocekavane = Zastoupeni(*oddeleni);
    std::string oznaceni;
    {
        forest_forms::StandEntryWindow okno(*celek);
        Ukaz(okno);
        ASSERT_GE(okno.Porosty()->count(), 2) << "the compartment's stands are offered";
        TEtaz* prvni = okno.Etaz();
        TEtaz* etaz = VyberPosledni(okno);
        ASSERT_NE(etaz, prvni);
        EXPECT_EQ(okno.Etaze()->count(), 2);
        EXPECT_EQ(celek->GetLHC()->AktualniEtazKdyzJe(), etaz) << "the chosen storey is the unit's current one";
        ASSERT_EQ(okno.Grid()->Prvek(1), etaz->GetDrevinaMN()->Get(0)) << "the grid shows the chosen storey";
        oznaceni = etaz->GetCeleOznaceni();

        Napis(okno, 1, "ZAST", "35");
        EXPECT_TRUE(okno.Zmeneno());
        QTest::mouseClick(okno.TlacitkoUlozit(), Qt::LeftButton);
        EXPECT_FALSE(okno.Zmeneno()) << okno.Stav();
        EXPECT_NE(okno.Stav().find("je uloženo"), std::string::npos) << okno.Stav();
        // Saved twice: the compartment replaces its rows again instead of adding a second copy.
        Napis(okno, 1, "ZAST", "36");
        ASSERT_TRUE(okno.Uloz()) << okno.Stav();
        okno.close();
    }
    ocekavane[oznaceni].front() = 36;
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts().front();

    // The set as pxlib reads it: the value once, both compartments once, every table with its rows.
    for (const std::string& tabulka : tabulky)
        EXPECT_EQ(dbtest::ReadWithPxlib(rur98.File(tabulka)).records.size(), radkyPred[tabulka]) << tabulka;
    const std::vector<std::string> odd = Sloupec(rur98.File("ODDELENI"), "ODD");
    EXPECT_EQ(std::multiset<std::string>(odd.begin(), odd.end()), (std::multiset<std::string>{"1", "2"}));
    const std::vector<std::string> podily = Sloupec(rur98.File("DREVINA"), "ZAST");
    EXPECT_EQ(std::count(podily.begin(), podily.end(), "36"), 1);
    EXPECT_EQ(std::count(podily.begin(), podily.end(), "35"), 0);

    // Read again as a new unit: the saved compartment holds the typed share and every other share as before.
    celek.reset();
    auto znovu = Otevri();
    std::map<std::string, std::vector<int>> nactene;
    for (TOddeleni* o = znovu->GetLHC()->AktualniOddeleniVzdy(); o; o = znovu->GetLHC()->AktualniOddeleniVzdy())
    {
        if (o->GetODD() == 1)
        {
            nactene = Zastoupeni(*o);
            break;
        }
        if (znovu->JeKonecZdroje())
            break;
        znovu->NactiDalsiOddeleni(false);
    }
    EXPECT_EQ(nactene, ocekavane);
}

TEST_F(DataEntrySave, ARefusedValueSaysWhyAndKeepsTheValueBefore)
{
    auto celek = Otevri();
    forest_forms::StandEntryWindow okno(*celek);
    Ukaz(okno);
    auto* drevina = static_cast<TDrevina*>(okno.Grid()->Prvek(1));
    const int pred = drevina->GetZAST();
    struct Pripad
    {
        const char* vlastnost;
        const char* text;
        const char* duvod;
    };
    for (const Pripad& p : {Pripad{"ZAST", "1a", "sloupec \"Zast.\" bere jen celé číslo (číslice)"},
                            Pripad{"DR_ZKR", "S1", "sloupec \"Dřevina\" bere jen písmena, mezery a pomlčky"}})
    {
        const std::string platna =
            okno.Grid()->item(0, okno.Grid()->SloupecVlastnosti(p.vlastnost))->text().toStdString();
        Napis(okno, 1, p.vlastnost, p.text);
        EXPECT_EQ(okno.Stav(), std::string("Hodnota \"") + p.text + "\" nebyla přijata: " + p.duvod + "; platí dál \"" +
                                   platna + "\".");
        EXPECT_EQ(okno.Grid()->item(0, okno.Grid()->SloupecVlastnosti(p.vlastnost))->text().toStdString(), platna);
    }
    okno.Grid()->ZapisDoMnoziny();
    EXPECT_EQ(drevina->GetZAST(), pred);
    EXPECT_FALSE(okno.Zmeneno()) << "nothing was taken, so closing asks nothing";
}

TEST_F(DataEntrySave, AFailedSaveSaysWhyKeepsTheSetAndTheTypedValueAndASecondSaveWritesIt)
{
    auto celek = Otevri();
    const std::vector<std::string> podilyPred = Sloupec(rur98.File("DREVINA"), "ZAST");
    forest_forms::StandEntryWindow okno(*celek);
    Ukaz(okno);
    auto* drevina = static_cast<TDrevina*>(okno.Grid()->Prvek(1));
    Napis(okno, 1, "ZAST", "35");

    // The disk fails once the copies are written, before the journal: the save does not happen.
    forest_sources::TableSetSaving::KrokProTesty() = [](std::string_view krok) {
        if (krok == "kopie zapsány")
            throw std::runtime_error("disk je plný");
    };
    EXPECT_FALSE(okno.Uloz());
    forest_sources::TableSetSaving::KrokProTesty() = nullptr;
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_NE(notifier->Texts().front().find("disk je plný"), std::string::npos) << notifier->Texts().front();
    EXPECT_EQ(okno.Stav(), notifier->Texts().front());
    EXPECT_EQ(Sloupec(rur98.File("DREVINA"), "ZAST"), podilyPred) << "the set keeps what it had";
    EXPECT_EQ(drevina->GetZAST(), 35) << "the typed value stays in the unit";
    EXPECT_TRUE(okno.Zmeneno());

    // Closing asks; "Ano" saves now, into the set as it was, and the window closes.
    notifier->ScriptAnswer(platform::Answer::Yes);
    okno.reject();
    EXPECT_EQ(notifier->PendingAnswers(), 0u);
    EXPECT_FALSE(okno.Zmeneno());
    const std::vector<std::string> odd = Sloupec(rur98.File("ODDELENI"), "ODD");
    EXPECT_EQ(std::multiset<std::string>(odd.begin(), odd.end()), (std::multiset<std::string>{"1", "2"}));
    const std::vector<std::string> podily = Sloupec(rur98.File("DREVINA"), "ZAST");
    EXPECT_EQ(podily.size(), podilyPred.size());
    EXPECT_EQ(std::count(podily.begin(), podily.end(), "35"),
              std::count(podilyPred.begin(), podilyPred.end(), "35") + 1);
}

TEST_F(DataEntrySave, ClosingWithValuesNotSavedAsksAndCancelKeepsTheWindowOpen)
{
    auto celek = Otevri();
    const std::vector<std::string> podilyPred = Sloupec(rur98.File("DREVINA"), "ZAST");
    forest_forms::StandEntryWindow okno(*celek);
    Ukaz(okno);
    Napis(okno, 1, "ZAST", "35");

    notifier->ScriptAnswer(platform::Answer::Cancel);
    okno.reject();
    EXPECT_TRUE(okno.isVisible()) << "Zrušit: the window stays";
    notifier->ScriptAnswer(platform::Answer::No);
    okno.reject();
    EXPECT_FALSE(okno.isVisible());
    EXPECT_EQ(Sloupec(rur98.File("DREVINA"), "ZAST"), podilyPred) << "Ne: nothing written";
    EXPECT_EQ(static_cast<TDrevina*>(okno.Grid()->Prvek(1))->GetZAST(), 35) << "the unit keeps the value";
}

} // namespace
