// A forest unit's Rur98 source: the header with the set's edition switches, the compartment list and the walk
// along the compartments.
#include "forest/sources/Rur98UnitSource.h"

#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/Rur98Saver.h"
#include "forest/sources/ServerUnitSource.h"
#include "forest/sources/SourceServices.h"
#include "forest/sources/TrumoUnitSource.h"
#include "forest/sources/Zdroje.h"
#include "platform/db/DbError.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include "forest/sources/tests/Rur98Environment.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The builder and the unit are made after the base part of the fixture, so m_root is already there
// when the builder takes its folder. Each test gets a fresh pair. The sources are locals of the
// tests that refer to the unit, so they are gone before it.
class Rur98Source : public rur98test::Rur98Environment
{
protected:
    testsupport::Rur98SetBuilder m_builder{m_root / "sada"};
    kernel::ElementPtr<TLesniCelek> m_unit{kernel::MakeElement<TLesniCelek>()};
};

TEST_F(Rur98Source, WalksTheCompartmentsAndGivesTheHeaderTheSetsSwitches)
{
    testsupport::Rur98UnitSize size;
    size.compartments = 3;
    testsupport::GenerateRur98Unit(m_builder, size);
    m_builder.Write();
    forest_sources::Rur98Source source(*m_unit, m_builder.Umisteni());
    // The settings belong to the source's module and must be made before NactiHlavicku, which
    // carries them into the header. PolozkyVyberu turns on the school enterprise switch and leaves
    // the first park's off, and a ZpusobVyplneniMZD of 0 comes out as Obvykle.
    source.Modul().PolozkyVyberu = true;
    source.Modul().ZpusobVyplneniMZD = 0;

    TLHC& header = *m_unit->GetLHC();
    source.NactiHlavicku(header);
    EXPECT_FALSE(GetPropStringByName(&header, "LHC_KOD").empty());
    EXPECT_FALSE(header.GetVerzeProPark1());
    EXPECT_TRUE(header.GetVerzeProSkolniPodnik());
    EXPECT_EQ(header.GetZpusobVyplneniPovinnehoMZD(), TZpusobVyplneniPovinnehoMZD::Obvykle);
    EXPECT_EQ(source.AdresarDat(), source.Modul().AdresarDat());

    // The list is asked for before the walk starts, and NaPrvniOddeleni then puts the walk on the
    // first compartment, so all three are still read.
    EXPECT_EQ(source.SeznamOddeleni(header), (std::vector<std::string>{"1", "2", "3"}));
    source.NaPrvniOddeleni();
    std::vector<std::string> read;
    while (!source.JeKonec())
    {
        // Each compartment is owned here and freed before the next one is read, as it never joins
        // the header's list.
        kernel::ElementPtr<TOddeleni> compartment(source.NactiOddeleni());
        ASSERT_NE(compartment, nullptr);
        read.push_back(GetPropStringByName(compartment.get(), "ODD"));
    }
    EXPECT_EQ(read, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(source.NactiOddeleni(), nullptr);
}

TEST_F(Rur98Source, EachEditionSettingTurnsOnItsOwnHeaderSwitch)
{
    // One header row is enough, as only NactiHlavicku is called and no compartment is read.
    m_builder.Add("LHC", {{"ID", "1"}, {"LHC_KOD", "123456"}});
    m_builder.Write();
    forest_sources::Rur98Source source(*m_unit, m_builder.Umisteni());
    TLHC& header = *m_unit->GetLHC();
    // Zonation goes with the first park, selection forest with the school enterprise, localities with the
    // second park and the management type with the third; one setting never turns on another's switch.
    bool forest_sources::TOvr98::*const settings[] = {
        &forest_sources::TOvr98::PolozkyZonace, &forest_sources::TOvr98::PolozkyVyberu,
        &forest_sources::TOvr98::PolozkyLokalit, &forest_sources::TOvr98::PolozkaTypManag};
    // Each turn has exactly one setting on. With on = 2 only PolozkyLokalit is true, and the
    // switches must read false, false, true, false.
    for (std::size_t on = 0; on < std::size(settings); ++on)
    {
        SCOPED_TRACE(on);
        // All four settings are written in every turn, which also takes back the one the turn
        // before had on.
        for (std::size_t i = 0; i < std::size(settings); ++i)
            source.Modul().*settings[i] = i == on;
        // The same header is read again each time, so a switch left on by the previous reading
        // would show as a failure.
        source.NactiHlavicku(header);
        // The switches stand in the order of the settings above, since the two lists are compared
        // by index. A new setting needs its switch at the same place.
        const std::vector<bool> switches = {header.GetVerzeProPark1(), header.GetVerzeProSkolniPodnik(),
                                            header.GetVerzeProPark2(), header.GetVerzeProPark3()};
        for (std::size_t i = 0; i < switches.size(); ++i)
            EXPECT_EQ(switches[i], i == on) << i;
    }
}

TEST_F(Rur98Source, ServicesMakeTheModuleOfEachTableSetKind)
{
    forest_sources::TableSetSourceServices services;
    // A Rur97 set gets the Rur97 module, which asks for its folder: no folder chosen, no source.
    const forest_sources::DialogAdresare previous = forest_sources::InstallDialogAdresare(
        [](const forest_sources::VolbyAdresare&) { return std::string(forest::DataSourceServices::kNicSeNevybralo); });
    // The installed dialog answers that nothing was chosen. The services then show their message
    // and throw, where other callers might expect a null source.
    EXPECT_THROW(services.VytvorZdroj(*m_unit, TLesniCelek::kRur97), platform::db::DbError);
    EXPECT_TRUE(Shown("Neuspěšné otevření souboru s údaji."));
    // InstallDialogAdresare hands back the dialog it replaces. Putting that one back keeps the
    // canned answer out of the tests that follow.
    forest_sources::InstallDialogAdresare(previous);
    // The server kinds get modules of their own.
    EXPECT_NE(dynamic_cast<forest_sources::ServerSource*>(services.VytvorZdroj(*m_unit, TLesniCelek::kServerLHP).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<forest_sources::TrumoSource*>(services.VytvorZdroj(*m_unit, TLesniCelek::kOracleTrumo).get()),
              nullptr);
}

TEST_F(Rur98Source, ProgressTextsGoToTheUnitsControlWhileReadingAndSaving)
{
    // The label keeps every text it is given, not just the latest, so a message can still be found
    // after others have followed it.
    struct Label : forest::TextovyPrvek
    {
        std::vector<std::string> texts;
        void NastavText(const std::string& text) override { texts.push_back(text); }
    } label;
    const auto shown = [&label](const std::string& text) {
        return std::find(label.texts.begin(), label.texts.end(), text) != label.texts.end();
    };
    testsupport::Rur98UnitSize size;
    size.compartments = 2;
    testsupport::GenerateRur98Unit(m_builder, size);
    m_builder.Write();
    // The control is set before the source is made and read, so that the texts of the first
    // reading reach it.
    m_unit->SetPrvekPrubehu(&label);
    forest_sources::Rur98Source source(*m_unit, m_builder.Umisteni());
    source.NactiHlavicku(*m_unit->GetLHC());
    source.NaPrvniOddeleni();
    // This compartment stays a raw pointer because it is handed to the header's list below. The
    // second one, which joins no unit, is held by an ElementPtr instead.
    TOddeleni* compartment = source.NactiOddeleni();
    ASSERT_NE(compartment, nullptr);
    EXPECT_TRUE(shown("Z taxu 98 načteno oddělení 1"));

    // Saved while it belongs to the unit, the compartment reports on the unit's control; outside a unit on none.
    m_unit->GetLHC()->GetOddeleniMN()->AddElement(compartment);
    // The target set is written without any rows, so the module has tables to open and the saver
    // something to write into.
    testsupport::Rur98SetBuilder target(m_root / "cil");
    target.Write();
    forest_sources::TOvr98 module(target.Umisteni());
    module.FormCreate();
    forest_sources::UlozOddeleni_DB98(*compartment, module);
    EXPECT_TRUE(shown("V UlozOddeleni_DB98 1"));
    EXPECT_TRUE(shown("Koncim UlozOddeleni_DB98 1"));

    // NactiOddeleni moved on by itself after the first compartment, so this call gives the second
    // one.
    kernel::ElementPtr<TOddeleni> loose(source.NactiOddeleni());
    ASSERT_NE(loose, nullptr);
    // The reading above may have reported on the label too. Clearing the list leaves only what the
    // saving adds, which must be nothing.
    label.texts.clear();
    forest_sources::UlozOddeleni_DB98(*loose, module);
    EXPECT_TRUE(label.texts.empty());
}

} // namespace
