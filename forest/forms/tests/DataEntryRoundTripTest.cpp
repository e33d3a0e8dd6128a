// A forest unit read from a Rur98 table set, one storey typed key by key through the data-entry window's grid
// under cursor rules of the object model, saved into a fresh set and read back: the saved tables are checked with
// pxlib's own reading functions and the unit read again keeps what the rules' actions computed.
#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/QtFocusService.h"
#include "forest/forms/TStringGridMuj.h"
#include "forest/forms/TZapisPorostu.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "forest/sources/PohybKurzoru.h"
#include "forest/sources/Rur98Loader.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/Rur98UnitSource.h"
#include "forest/sources/TOvr98.h"
#include "kernel/MessageDispatch.h"
#include "platform/db/Table.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

/// Table copies made while a set's structures are brought up to date go into the test's own folder.
class ScopedDataHome
{
public:
    explicit ScopedDataHome(const std::string& folder)
    {
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            m_previous = previous;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~ScopedDataHome()
    {
        if (m_previous)
            ::setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    std::optional<std::string> m_previous;
};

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

/// The header and first compartment of a set read into a forest unit, whose code lists stay bound to the source's
/// tables while the source lives.
std::unique_ptr<forest_sources::Rur98Source> NactiPrvniOddeleni(const testsupport::Rur98SetBuilder& sada,
                                                               TLesniCelek& celek)
{
    auto zdroj = std::make_unique<forest_sources::Rur98Source>(celek, sada.Umisteni());
    TLHC* hlavicka = celek.GetLHC();
    zdroj->NactiHlavicku(*hlavicka);
    zdroj->NaPrvniOddeleni();
    if (TOddeleni* oddeleni = zdroj->NactiOddeleni())
    {
        hlavicka->GetOddeleniMN()->AddElement(oddeleni);
        oddeleni->NastavPrvniPrvky();
    }
    return zdroj;
}

/// The rows of a table as pxlib reads them, each as column name (in capitals) to value.
std::vector<std::map<std::string, std::string>> Radky(const std::string& soubor)
{
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(soubor);
    std::vector<std::map<std::string, std::string>> radky;
    for (const auto& zaznam : view.records)
    {
        std::map<std::string, std::string> radek;
        for (std::size_t i = 0; i < view.fieldNames.size() && i < zaznam.size(); ++i)
            radek[QString::fromStdString(view.fieldNames[i]).toUpper().toStdString()] =
                QString::fromStdString(zaznam[i]).trimmed().toStdString();
        radky.push_back(std::move(radek));
    }
    return radky;
}

struct Pravidla
{
    TOwnerEntity* koren;

    TOwnerEntity* Pole(const std::string& klic)
    {
        auto* pole = kernel::NewElement<TOwnerEntity>();
        pole->SetName(klic);
        koren->AddElement(pole);
        return pole;
    }
    static void Skok(TOwnerEntity* pole, const std::string& podminka, const std::string& cil)
    {
        auto* skok = kernel::NewElement<TPodminkaSkoku>();
        skok->SetPodminka(podminka);
        pole->AddElement(skok);
        auto* okynko = kernel::NewElement<TOkynkoTlacitko>();
        okynko->SetName(cil);
        skok->AddElement(okynko);
    }
    static void PoEntru(TOwnerEntity* pole, const std::string& akce)
    {
        auto* pravidlo = kernel::NewElement<TAkcePoEntru>();
        pravidlo->SetPodminka("VZDY");
        pravidlo->SetName(akce);
        pole->AddElement(pravidlo);
    }
};

std::string Klic(const char* vlastnost)
{
    return std::string(TZapisPorostu::kJmenoGridu) + "#" + vlastnost;
}

/// Types a value into the grid's current cell as the operator does: the first key opens the editor.
void Napis(TStringGridMuj* grid, const QString& text)
{
    QTest::keyClicks(grid, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}

TEST(DataEntryRoundTrip, AStoreyTypedUnderTheRulesIsSavedAndReadBackWithTheProposals)
{
    testsupport::ScopedQtApplication application;
    kernel::InstallElementDispatcher(application.Queue());
    testsupport::TempFolder slozka;
    ScopedDataHome kopie(slozka / "kopie");
    testsupport::ScopedRecordingNotifier notifier;
    ForestSources_Initialize();
    // The rules move the focus through the Qt focus service, as in the program (installed here alone, so the
    // package's one-time start stays for its own test).
    auto predchoziFokus = forest_sources::InstallSluzbaFokusu(std::make_unique<forest_forms::QtFocusService>());
    auto predchoziDialogy = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
    forest::ObnovPrepinace();

    // One compartment of one stand with two storeys of three species each; the first, typed here, covers 50 ha.
    testsupport::Rur98SetBuilder zdroj(slozka / "zdroj");
    testsupport::Rur98UnitSize velikost;
    velikost.compartments = 1;
    velikost.subcompartmentsPerCompartment = 1;
    velikost.stands = 1;
    velikost.groupsPerStand = 1;
    velikost.storeysPerGroup = 2;
    testsupport::GenerateRur98Unit(zdroj, velikost);
    zdroj.Write();
    ZapisTabulkuRustu(zdroj);

    kernel::ElementPtr<TOwnerEntity> model(kernel::MakeElement<TOwnerEntity>());
    auto* celek = kernel::NewElement<TLesniCelek>();
    model->AddElement(celek);
    const auto nacteni = NactiPrvniOddeleni(zdroj, *celek);
    auto* oddeleni = static_cast<TOddeleni*>(celek->GetLHC()->GetOddeleniMN()->Get(0));
    ASSERT_NE(oddeleni, nullptr);
    TEtaz* etaz = celek->GetLHC()->AktualniEtazVzdy();
    ASSERT_DOUBLE_EQ(etaz->GetETAZ_PS(), 50);
    auto* prvni = static_cast<TDrevina*>(etaz->GetDrevinaMN()->Get(0));

    // The rules: after the share the thinning is proposed on the storey's area and the cursor goes to the stock
    // per hectare unless the species fills the storey; from there to the thinning percentage, after which the
    // thinning volumes are computed.
    auto* koren = kernel::NewElement<TPohybKurzoru>();
    koren->SetName("PohybKurzoru");
    model->AddElement(koren);
    Pravidla pravidla{koren};
    TOwnerEntity* podil = pravidla.Pole(Klic("ZAST"));
    Pravidla::Skok(podil, "ZAST = 100::NAPRED", Klic("DR_TV"));
    Pravidla::Skok(podil, "VZDY::NAPRED", Klic("DR_ZAS_HA"));
    Pravidla::PoEntru(podil, "NavrhniTVJenPlochu");
    Pravidla::Skok(pravidla.Pole(Klic("DR_ZAS_HA")), "VZDY::NAPRED", Klic("N_ProcentoTV"));
    Pravidla::PoEntru(pravidla.Pole(Klic("N_ProcentoTV")), "DopoctiTV");

    {
        QWidget okno;
        auto* layout = new QVBoxLayout(&okno);
        auto* grid = new TStringGridMuj(&okno);
        grid->setObjectName(TZapisPorostu::kJmenoGridu);
        grid->NastavObjektovyModel(model.get());
        grid->NastavSloupce(TZapisPorostu::SloupceDrevin());
        grid->NastavMnozinu(etaz->GetDrevinaMN());
        layout->addWidget(grid);
        okno.resize(700, 300);
        okno.show();
        okno.activateWindow();
        ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return okno.isActiveWindow(); }));
        grid->setFocus();
        ASSERT_EQ(grid->Prvek(1), prvni);

        grid->setCurrentCell(0, grid->SloupecVlastnosti("ZAST"));
        Napis(grid, "70");
        EXPECT_EQ(grid->currentColumn(), grid->SloupecVlastnosti("DR_ZAS_HA")) << "the conditional jump was passed";
        application.Queue().ProcessMessages();
        EXPECT_DOUBLE_EQ(etaz->GetTV_P(), 50) << "the thinning proposed after Enter";
        Napis(grid, "250");
        EXPECT_EQ(grid->currentColumn(), grid->SloupecVlastnosti("N_ProcentoTV"));
        Napis(grid, "20");
        application.Queue().ProcessMessages();
        EXPECT_EQ(grid->item(0, grid->SloupecVlastnosti("DR_TV"))->text(), "2500") << "the grid shows the result";
        application.Queue().ProcessMessages();
        delete grid;
        application.Queue().ProcessMessages();
    }
    EXPECT_EQ(prvni->GetZAST(), 70);
    EXPECT_EQ(prvni->GetN_ObjemHaTV(), 50);
    EXPECT_EQ(prvni->GetDR_TV(), 2500) << "50 m3/ha over 50 ha";
    EXPECT_EQ(etaz->GetTV_POC(), 1);

    testsupport::Rur98SetBuilder cil(slozka / "cil");
    cil.Write();
    ZapisTabulkuRustu(cil);
    {
        forest_sources::TOvr98 modul(cil.Umisteni());
        modul.FormCreate();
        modul.TB_LHC.First();
        modul.TB_ODD.First();
        forest_sources::UlozLHC_DB98(*celek->GetLHC(), modul);
        forest_sources::UlozOddeleni_DB98(*oddeleni, modul);
    }

    // The saved tables as pxlib reads them: the species' row and its thinning row under the storey.
    const std::string kod = prvni->GetDR_ZKR();
    const auto dreviny = Radky(cil.File("DREVINA"));
    const auto drevina = std::find_if(dreviny.begin(), dreviny.end(), [&](const auto& r) {
        return r.at("DR_ZKR") == kod && r.at("ZAST") == "70";
    });
    ASSERT_NE(drevina, dreviny.end()) << kod << " of " << dreviny.size() << " rows";
    EXPECT_EQ(drevina->at("DR_ZAS_HA"), "250");
    const auto navrhy = Radky(cil.File("NAVRH"));
    const auto probirka = std::find_if(navrhy.begin(), navrhy.end(), [&](const auto& r) {
        return r.at("N_DRUH_VYKONU") == "11" && r.at("N_ZKRATKA_DREVINY") == kod && r.at("VAZBA") == drevina->at("VAZBA");
    });
    ASSERT_NE(probirka, navrhy.end());
    EXPECT_EQ(probirka->at("N_PROCENTO"), "20");
    EXPECT_EQ(probirka->at("N_OBJEMHA"), "50");
    EXPECT_EQ(probirka->at("N_OBJEM"), "2500");
    EXPECT_EQ(probirka->at("POCET_ZASAHU"), "1");

    // Read again, the storey keeps what was typed and computed.
    kernel::ElementPtr<TLesniCelek> znovu(kernel::MakeElement<TLesniCelek>());
    const auto znovuNacteni = NactiPrvniOddeleni(cil, *znovu);
    ASSERT_EQ(znovu->GetLHC()->GetOddeleniMN()->ElementsCount(), 1);
    TEtaz* etazZnovu = znovu->GetLHC()->AktualniEtazVzdy();
    auto* drevinaZnovu = static_cast<TDrevina*>(etazZnovu->GetDrevinaMN()->Get(0));
    EXPECT_EQ(drevinaZnovu->GetDR_ZKR(), kod);
    EXPECT_EQ(drevinaZnovu->GetZAST(), 70);
    EXPECT_EQ(drevinaZnovu->GetDR_ZAS_HA(), 250);
    EXPECT_EQ(drevinaZnovu->GetN_ProcentoTV(), 20);
    EXPECT_EQ(drevinaZnovu->GetDR_TV(), 2500);
    EXPECT_DOUBLE_EQ(etazZnovu->GetTV_P(), 50);
    EXPECT_EQ(etazZnovu->GetTV_POC(), 1);
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts().front();

    forest::InstallDialogs(std::move(predchoziDialogy));
    forest_sources::InstallSluzbaFokusu(std::move(predchoziFokus));
    forest::ObnovPrepinace();
}

} // namespace
