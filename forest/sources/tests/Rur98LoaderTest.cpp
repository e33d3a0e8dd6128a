// Loading the header and compartments of a Rur98 set into the forest model.
#include "forest/sources/Rur98Loader.h"

#include "forest/codelists/tciselnik.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/TOvr98.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/db/Table.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include "forest/sources/tests/Rur98Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

namespace rur98 = forest_sources::rur98;

/// Whether the class publishes the property: the species, afforestation and damage records publish their
/// columns only once their model is complete.
template <class T> bool Publishes(const char* property)
{
    // The property lookup works on an object, so a throwaway element is made. An index below zero
    // means that the class does not publish the property.
    auto probe = kernel::MakeElement<T>();
    return GetPropIndex(probe.get(), property) >= 0;
}

// Common ground for the loader tests. A test first adds rows to a builder, usually by Chain and
// then its own; Open writes them and opens the data module on them; Load reads the compartment the
// cursor stands on. Rows changed after Open no longer reach the files.
class Rur98LoadSet : public rur98test::Rur98Environment
{
protected:
    void TearDown() override
    {
        // The module goes first, while the environment in which it was opened still stands.
        m_module.reset();
        Rur98Environment::TearDown();
    }

    /// One compartment 1, sub-compartment a, stand 1, group 1 and storey 1, each with ID 1.
    void Chain(testsupport::Rur98SetBuilder& builder)
    {
        // Below the header, each VAZBA holds the ID of the row one level up, here always 1. Tests
        // that add siblings must therefore use other IDs and may link them to 1 again.
        builder.Add("LHC", {{"ID", "1"}, {"LHC_KOD", "123456"}, {"LHC_NAZ", "Celek"}});
        builder.Add("ODDELENI", {{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "1"}});
        builder.Add("DILEC", {{"ID", "1"}, {"VAZBA", "1"}, {"DIL", "a"}});
        builder.Add("POROST", {{"ID", "1"}, {"VAZBA", "1"}, {"POR", "1"}});
        builder.Add("PS", {{"ID", "1"}, {"VAZBA", "1"}, {"PSK", "1"}, {"PSK_P", "2.5"}});
        builder.Add("ETAZ", {{"ID", "1"}, {"VAZBA", "1"}, {"ETAZ", "1"}, {"PODIL_ET", "100"}, {"ZAKM_ET", "9"}});
    }

    forest_sources::TOvr98& Open(testsupport::Rur98SetBuilder& builder)
    {
        // The files must exist before FormCreate, which opens them.
        builder.Write();
        m_module = std::make_unique<forest_sources::TOvr98>(builder.Umisteni());
        m_module->FormCreate();
        // Loading starts from the current rows, so header and compartment cursors are placed on
        // their first row.
        m_module->TB_LHC.First();
        m_module->TB_ODD.First();
        return *m_module;
    }

    kernel::ElementPtr<TOddeleni> Load(forest_sources::TOvr98& module)
    {
        // The loader returns a raw pointer which the ElementPtr takes over. It also moves TB_ODD
        // to the next compartment, so a second call loads the second one.
        return kernel::ElementPtr<TOddeleni>(forest_sources::NactiOddeleni_DB98(module));
    }

    // m_root belongs to the base class and is therefore constructed before this initializer uses
    // it. Tests that need another layout or several sets make builders of their own.
    testsupport::Rur98SetBuilder m_builder{m_root / "sada"};
    std::unique_ptr<forest_sources::TOvr98> m_module;
};

// Named after the function under test. Inside the tests the bare name means this class, so the
// function has to be called with its namespace.
class NactiOddeleni_DB98 : public Rur98LoadSet
{
};
class NactiLHC_DB98 : public Rur98LoadSet
{
};

// Needs a compartment whose first sub-compartment has a stand. The reference points into the
// compartment and ends with it.
TPorost& FirstStand(TOddeleni& oddeleni)
{
    auto* dilec = dynamic_cast<TDilec*>(oddeleni.GetDilecMN()->Get(0));
    return *dynamic_cast<TPorost*>(dilec->GetPorostMN()->Get(0));
}

// Goes on from the first stand to its first group and that group's first storey; both must exist.
TEtaz& FirstStorey(TOddeleni& oddeleni)
{
    auto* skupina = dynamic_cast<TPorostniSkupina*>(FirstStand(oddeleni).GetPorostniSkupinaMN()->Get(0));
    return *dynamic_cast<TEtaz*>(skupina->GetEtazMN()->Get(0));
}

TEST_F(NactiOddeleni_DB98, GeneratedUnitLoadsEveryLevel)
{
    testsupport::Rur98UnitSize size;
    size.textLength = 600;
    testsupport::GenerateRur98Unit(m_builder, size);
    forest_sources::TOvr98& module = Open(m_builder);

    // The generated unit has two compartments, so after two loads the compartment cursor must be
    // at the end.
    auto first = Load(module);
    auto second = Load(module);
    EXPECT_TRUE(module.TB_ODD.Eof());
    EXPECT_TRUE(m_notifier->Texts().empty()) << m_notifier->Texts().front();
    EXPECT_EQ(GetPropStringByName(second.get(), "ODD"), "2");
    EXPECT_EQ(GetPropStringByName(second.get(), "RId"), "2");
    ASSERT_EQ(first->GetDilecMN()->ElementsCount(), 2);

    TPorost& stand = FirstStand(*first);
    // The pieces are parts of one text, whatever characters they are cut between.
    std::string pieces;
    // The expected text is built from the builder's rows: those with the link of the first row, in
    // their order, give 255 + 255 + 90 = 600 characters.
    const auto rows = m_builder.Rows("POR_POZN");
    for (const auto& row : rows)
        if (row.at("VAZBA") == rows.front().at("VAZBA"))
            pieces += row.at("Poznamka");
    ASSERT_EQ(pieces.size(), 600u);
    // The joined text arrives as a single line of the string list, not as one line for each piece.
    ASSERT_EQ(stand.GetPOR_TEXT()->Count(), 1);
    EXPECT_EQ(stand.GetPOR_TEXT()->GetString(0), pieces);
    EXPECT_EQ(stand.GetPorostniSkupinaMN()->ElementsCount(), 2);
    EXPECT_EQ(stand.GetBezlesiMN()->ElementsCount(), 1);
    EXPECT_EQ(stand.GetJinyPozemekMN()->ElementsCount(), 1);
    EXPECT_EQ(stand.GetOstatniMN()->ElementsCount(), 1);
    auto* group = dynamic_cast<TPorostniSkupina*>(stand.GetPorostniSkupinaMN()->Get(0));
    EXPECT_EQ(group->GetPSK_TEXT().size(), 600u) << "group pieces are joined";
    TEtaz& storey = FirstStorey(*first);
    EXPECT_EQ(storey.GetDrevinaMN()->ElementsCount(), 3);
    // The default builder makes the newer layout, so the switch to the old storey format must stay
    // off.
    EXPECT_FALSE(module.StaryFormatEtazi);
}

TEST_F(NactiOddeleni_DB98, RepeatedNonForestNumbersTakeLetters)
{
    Chain(m_builder);
    // Three rows with the same number 3 in one stand: the first keeps it, the next two become 3a
    // and 3b.
    for (const char* id : {"1", "2", "3"})
        m_builder.Add("BEZLESI", {{"ID", id}, {"VAZBA", "1"}, {"BZL", "3"}});
    // Number 0 is not a valid designation: the row is reported and left out, so four rows give
    // three elements.
    m_builder.Add("BEZLESI", {{"ID", "4"}, {"VAZBA", "1"}, {"BZL", "0"}});
    auto oddeleni = Load(Open(m_builder));

    TLesniMnozina& land = *FirstStand(*oddeleni).GetBezlesiMN();
    ASSERT_EQ(land.ElementsCount(), 3);
    // Elements are found by their full name, which the set itself builds from the short one.
    for (const char* name : {"3", "3a", "3b"})
        EXPECT_NE(land.FindElementName(land.CeleJmeno(name)), nullptr) << name;
    // The third element still carries the ID of the third row, so lettering changes neither the
    // order nor the link to the row.
    EXPECT_EQ(GetPropStringByName(land.Get(2), "RId"), "3");
    const std::string stand = GetPropStringByName(&FirstStand(*oddeleni), "CeleOznaceni");
    EXPECT_TRUE(Shown(stand + " vyskytuje se chybné označení bezlesi."));
}

TEST_F(NactiOddeleni_DB98, DuplicateDesignationsAreReportedAndSkipped)
{
    Chain(m_builder);
    // A second stand 1 in the same sub-compartment and, below, a second storey 1 in the same
    // group. Both have ID 2, which the messages must name.
    m_builder.Add("POROST", {{"ID", "2"}, {"VAZBA", "1"}, {"POR", "1"}});
    m_builder.Add("ETAZ", {{"ID", "2"}, {"VAZBA", "1"}, {"ETAZ", "1"}, {"PODIL_ET", "0"}, {"ZAKM_ET", "0"}});
    auto oddeleni = Load(Open(m_builder));

    auto* dilec = dynamic_cast<TDilec*>(oddeleni->GetDilecMN()->Get(0));
    EXPECT_EQ(dilec->GetPorostMN()->ElementsCount(), 1);
    // The message starts with the full designation of the sub-compartment followed by the repeated
    // stand number.
    EXPECT_TRUE(Shown(GetPropStringByName(dilec, "CeleOznaceni") + "1" +
                      " vyskytuje se duplicitní označení porostu.vazba=1  id=2"));
    // For the storey only the end of the message is compared, so the designation in front of it is
    // left open.
    const std::vector<std::string> texts = m_notifier->Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find(" vyskytuje se duplicitní označení etáže.vazba=1  id=2") != std::string::npos;
    }));
}

TEST_F(NactiOddeleni_DB98, TwoDigitYearsOfStockSurvey)
{
    struct Case
    {
        const char* stored;
        const char* read;
    };
    // The border lies between 49 and 50: up to 49 the year belongs to 2000, so 0 reads as 2000,
    // and 50 gives 1950. A year with four digits stays as it is.
    for (const Case& c : {Case{"49", "2049"}, Case{"50", "1950"}, Case{"1998", "1998"}, Case{"0", "2000"}})
    {
        testsupport::Rur98SetBuilder builder(m_root / (std::string("rok") + c.stored));
        Chain(builder);
        // Changed in the builder's row before Open writes the table.
        builder.Rows("ETAZ").front()["Rok_zjisteni_zasoby"] = c.stored;
        auto oddeleni = Load(Open(builder));
        EXPECT_EQ(GetPropStringByName(&FirstStorey(*oddeleni), "Rok_zjisteni_zasoby"), c.read) << c.stored;
    }
}

TEST_F(NactiOddeleni_DB98, StoreyTableWithoutShareSwitchesToTheOldLayout)
{
    testsupport::Rur98SetBuilder builder(m_root / "stara", rur98::Layout::Pre2011);
    Chain(builder);
    testsupport::Rur98Row& storey = builder.Rows("ETAZ").front();
    // The older storey table has neither column, so the values Chain put there are taken out and
    // the stocking goes to ZAKM.
    storey.erase("PODIL_ET");
    storey.erase("ZAKM_ET");
    storey["ZAKM"] = "7";
    auto oddeleni = Load(Open(builder));
    EXPECT_TRUE(m_module->StaryFormatEtazi);
    // The property has the same name in both layouts, so the value is found although it came from
    // another column.
    EXPECT_EQ(GetPropStringByName(&FirstStorey(*oddeleni), "ZAKM"), "7");
}

TEST_F(NactiOddeleni_DB98, ShareWithoutStockingIsIncompatible)
{
    Chain(m_builder);
    // PODIL_ET stays while ZAKM_ET goes, so the storey table fits neither of the two layouts.
    m_builder.Rows("ETAZ").front().erase("ZAKM_ET");
    m_builder.Drop("ETAZ", "ZAKM_ET");
    // Opened outside the check below, so the exception must come from loading and not from
    // opening.
    forest_sources::TOvr98& module = Open(m_builder);
    EXPECT_ANY_THROW(Load(module));
    EXPECT_TRUE(Shown("Data nejsou kompatibilní s rur2011. Je třeba provést konverzi."));
}

TEST_F(NactiOddeleni_DB98, RepeatedSpeciesCodeKeepsBothRowsWithTheirThinning)
{
    // Skipped rather than failed as long as the class lacks the property whose values are
    // compared.
    if (!Publishes<TDrevina>("DR_TV"))
        GTEST_SKIP() << "TDrevina does not publish DR_TV yet";
    Chain(m_builder);
    // Two rows of the same species in one storey must remain two elements instead of being merged
    // or reported as duplicates.
    for (const char* id : {"1", "2"})
        m_builder.Add("DREVINA", {{"ID", id}, {"VAZBA", "1"}, {"DR_ZKR", "SM"}, {"ZAST", "50"}});
    // Both proposals name SM, so the code alone cannot tell which row they belong to. They are
    // dealt out in order: 10 to the first species row and 20 to the second.
    m_builder.Add(
        "NAVRH",
        {{"ID", "1"}, {"VAZBA", "1"}, {"N_Druh_vykonu", "11"}, {"N_Zkratka_Dreviny", "SM"}, {"N_Objem", "10"}});
    m_builder.Add(
        "NAVRH",
        {{"ID", "2"}, {"VAZBA", "1"}, {"N_Druh_vykonu", "11"}, {"N_Zkratka_Dreviny", "SM"}, {"N_Objem", "20"}});
    auto oddeleni = Load(Open(m_builder));
    TDrevinaMN& species = *FirstStorey(*oddeleni).GetDrevinaMN();
    ASSERT_EQ(species.ElementsCount(), 2);
    EXPECT_EQ(GetPropStringByName(species.Get(0), "DR_TV"), "10");
    EXPECT_EQ(GetPropStringByName(species.Get(1), "DR_TV"), "20");
}

TEST_F(NactiOddeleni_DB98, SpeciesTakeTheirThinningAndFellingRowsAlsoFromOlderProposalTables)
{
    // Older sets lack the proposal table's percentage, volume per hectare and state: their rows read as none.
    for (const bool older : {false, true})
    {
        SCOPED_TRACE(older ? "older" : "whole");
        testsupport::Rur98SetBuilder builder(m_root / (older ? "starsi" : "cela"));
        Chain(builder);
        builder.Add("DREVINA", {{"ID", "1"}, {"VAZBA", "1"}, {"DR_ZKR", "SM"}, {"DR_ZAS_CELK", "1000"}});
        // Kind 11 fills the thinning properties, ending in TV, and kind 10 the felling ones,
        // ending in TO. All values differ between the two rows, so a mix-up would show.
        builder.Add("NAVRH", {{"ID", "1"}, {"VAZBA", "1"}, {"N_Druh_vykonu", "11"}, {"N_Zkratka_Dreviny", "SM"},
                              {"N_Objem", "10"}, {"N_ObjemHa", "4"}, {"N_Procento", "30"}, {"ZpZadTV", "2"},
                              {"STAV_ZPRAC", "A"}});
        builder.Add("NAVRH", {{"ID", "2"}, {"VAZBA", "1"}, {"N_Druh_vykonu", "10"}, {"N_Zkratka_Dreviny", "SM"},
                              {"N_Objem", "20"}, {"N_ObjemHa", "9"}, {"N_Procento", "40"}, {"ZpZadTV", "3"},
                              {"STAV_ZPRAC", "B"}});
        // The rows still hold values for these columns, but the table is made without them.
        if (older)
            for (const char* column : {"N_Procento", "N_ObjemHa", "STAV_ZPRAC"})
                builder.Drop("NAVRH", column);
        auto oddeleni = Load(Open(builder));
        TElement* drevina = FirstStorey(*oddeleni).GetDrevinaMN()->Get(0);
        // In the older set a missing number reads as 0 and a missing state as empty text, while
        // the volumes and ZpZad values still arrive. DR_TVYB is 0 in both sets, because no
        // proposal row feeds it.
        const std::pair<const char*, const char*> expected[] = {
            {"DR_TV", "10"},          {"N_ObjemHaTV", older ? "0" : "4"}, {"N_ProcentoTV", older ? "0" : "30"},
            {"ZpZadTV", "2"},         {"TV_STAV_ZPRAC", older ? "" : "A"}, {"DR_TO", "20"},
            {"ZpZadTO", "3"},         {"TO_STAV_ZPRAC", older ? "" : "B"}, {"DR_TVYB", "0"},
        };
        for (const auto& [property, value] : expected)
            EXPECT_EQ(GetPropStringByName(drevina, property), value) << property;
        // Missing optional columns must not produce a message.
        EXPECT_TRUE(m_notifier->Texts().empty()) << m_notifier->Texts().front();
        // Closes this set before the next pass opens another one.
        m_module.reset();
    }
}

TEST_F(NactiOddeleni_DB98, BarkCodesTurnStoredVolumesOverBark)
{
    if (!Publishes<TDrevina>("DR_TV") || !Publishes<TDrevina>("DR_TO"))
        GTEST_SKIP() << "TDrevina does not publish DR_TV or DR_TO yet";
    // Spruce over bark is v / 0.90909, beech v / 0.86956; a code other than 5 corrects the whole volume by
    // its difference from 5, the volume per hectare is only converted.
    struct Case
    {
        const char* code;
        const char* stav;
        const char* total;
        const char* perHectare;
        const char* thinning;
        const char* thinningPerHectare;
        const char* felling;
    };
    // Spruce with code 5: 1000 / 0.90909 gives 1100, and 4 / 0.90909 = 4.4 is shown as 4. Beech
    // with code 7: 1000 / 0.86956 gives 1150, less 7 - 5 = 2 makes 1148; per hectare 100 becomes
    // 115 without the deduction. Felling 20 becomes 23, less 2 makes 21. With an empty code or 0
    // the stored volumes stay.
    for (const Case& c :
         {Case{"SM", "", "1000", "100", "10", "4", "20"}, Case{"SM", "0", "1000", "100", "10", "4", "20"},
          Case{"SM", "5", "1100", "110", "11", "4", "22"}, Case{"BK", "7", "1148", "115", "10", "5", "21"}})
    {
        // Tests the first character, so an empty code gets a folder name of its own instead of
        // sharing a bare species code.
        const std::string name = std::string(c.code) + (*c.stav != 0 ? c.stav : "prazdny");
        SCOPED_TRACE(name);
        testsupport::Rur98SetBuilder builder(m_root / name);
        Chain(builder);
        builder.Add("DREVINA", {{"ID", "1"},
                                {"VAZBA", "1"},
                                {"DR_ZKR", c.code},
                                {"DR_ZAS_CELK", "1000"},
                                {"DR_ZAS_HA", "100"},
                                {"STAV_ZPRAC", c.stav}});
        builder.Add("NAVRH", {{"ID", "1"},
                              {"VAZBA", "1"},
                              {"N_Druh_vykonu", "11"},
                              {"N_Zkratka_Dreviny", c.code},
                              {"N_Objem", "10"},
                              {"N_ObjemHa", "4"},
                              {"STAV_ZPRAC", c.stav}});
        builder.Add("NAVRH", {{"ID", "2"},
                              {"VAZBA", "1"},
                              {"N_Druh_vykonu", "10"},
                              {"N_Zkratka_Dreviny", c.code},
                              {"N_Objem", "20"},
                              {"STAV_ZPRAC", c.stav}});
        // Declared outside the block so that it outlives the under-bark scope; the volumes are
        // compared after that scope has ended.
        kernel::ElementPtr<TOddeleni> oddeleni;
        {
            // The loader holds the under-bark reading off while it sets the volumes, whatever it finds.
            forest::PrepocetBezKuryScope underBark(true);
            oddeleni = Load(Open(builder));
            // The reading switched on above must be on again after the load.
            EXPECT_TRUE(forest::PrepocetBezKury());
        }
        TElement* drevina = FirstStorey(*oddeleni).GetDrevinaMN()->Get(0);
        EXPECT_EQ(GetPropStringByName(drevina, "DR_ZAS_CEL"), c.total);
        EXPECT_EQ(GetPropStringByName(drevina, "DR_ZAS_HA"), c.perHectare);
        EXPECT_EQ(GetPropStringByName(drevina, "DR_TV"), c.thinning);
        EXPECT_EQ(GetPropStringByName(drevina, "N_ObjemHaTV"), c.thinningPerHectare);
        EXPECT_EQ(GetPropStringByName(drevina, "DR_TO"), c.felling);
        m_module.reset();
    }
}

TEST_F(NactiOddeleni_DB98, OldOfficeCodesTakeTheOfficeOfTheCadastralTerritory)
{
    platform::db::Table offices;
    offices.SetTableName(m_root / "KuOrpKraj.DB");
    offices.CreateTable(
        {{"KU_KOD", platform::db::FieldType::ftInteger}, {"ORP", platform::db::FieldType::ftString, 10}});
    // One row is enough: territory 654321 belongs to office 4321.
    offices.Open();
    offices.Append();
    offices.FieldByName("KU_KOD").SetAsInteger(654321);
    offices.FieldByName("ORP").SetAsString("4321");
    offices.Post();
    auto ciselnik = kernel::MakeElement<tciselnik>();
    // The ciselnik is given the address of a local table; the last line of the test takes it back.
    ciselnik->SetTable("tb_KuOrpKraj", &offices);

    // An office of the old series with a six-digit territory is looked up; other codes stay as stored. The
    // property shows an office of the new series (200000 and above) without its 200000.
    struct Case
    {
        const char* office;
        const char* territory;
        const char* read;
    };
    Chain(m_builder);
    // Starts at 2 because Chain already uses ID 1 for its group.
    int id = 2;
    // The first office is of the old series and is looked up, giving 4321. The second is at least
    // 200000 and shows 234567 - 200000 = 34567. The third has a territory of five digits, so no
    // lookup takes place and 123456 stays.
    const Case cases[] = {{"123456", "654321", "4321"}, {"234567", "654321", "34567"}, {"123456", "99999", "123456"}};
    for (const Case& c : cases)
        m_builder.Add("PS", {{"ID", std::to_string(id++)},
                             {"VAZBA", "1"},
                             {"PSK", std::to_string(id)},
                             {"LES_URAD", c.office},
                             {"KU_KOD", c.territory}});
    forest_sources::TOvr98& module = Open(m_builder);
    // Called directly, since Load does not pass a ciselnik.
    kernel::ElementPtr<TOddeleni> oddeleni(forest_sources::NactiOddeleni_DB98(module, ciselnik.get()));
    TLesniMnozina& groups = *FirstStand(*oddeleni).GetPorostniSkupinaMN();
    ASSERT_EQ(groups.ElementsCount(), 4);
    // Element 0 is the group made by Chain, so case i is found at i + 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetPropStringByName(groups.Get(i + 1), "LES_URAD"), cases[i].read) << i;
    ciselnik->SetTable("tb_KuOrpKraj", nullptr);
}

TEST_F(NactiOddeleni_DB98, SpecialStatusRowsMeetTheStandsOwnStatus)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> rows;
        std::vector<std::string> statuses;
        const char* firstId;
        bool edited;
        bool duplicate;
    };
    // With no rows, the stand's own status 1 alone makes an element with ID -1. Rows 1 and 5
    // include it, so both are kept as they are. Of two rows with 1, the second is reported and
    // dropped.
    const Case cases[] = {
        {"bez", {}, {"1"}, "-1", false, false},
        {"shoda", {"1", "5"}, {"1", "5"}, "1", false, false},
        // The stand's own status matched no row: the first row's element takes it over.
        {"jine", {"5", "6"}, {"1", "6"}, "1", true, false},
        {"dvakrat", {"1", "1"}, {"1"}, "1", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Texts shown for an earlier case must not count for this one.
        m_notifier->Clear();
        testsupport::Rur98SetBuilder builder(m_root / c.name);
        Chain(builder);
        // The stand has its own status in ZVL_STATUS, while the rows of the ZvlSt table use
        // ZVL_STATUT.
        builder.Rows("POROST").front()["ZVL_STATUS"] = "1";
        int id = 0;
        for (const char* status : c.rows)
            builder.Add("ZvlSt", {{"ID", std::to_string(++id)}, {"VAZBA", "1"}, {"ZVL_STATUT", status}});
        auto oddeleni = Load(Open(builder));
        TPorost& stand = FirstStand(*oddeleni);
        TLesniMnozina& set = *stand.GetZvlStMN();
        std::vector<std::string> statuses;
        for (int i = 0; i < set.ElementsCount(); ++i)
            statuses.push_back(GetPropStringByName(set.Get(i), "ZVL_STATUT"));
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(GetPropStringByName(set.Get(0), "RId"), c.firstId);
        // Taking over a row's element changes the data, so the stand must count as edited then,
        // and in no other case.
        EXPECT_EQ(stand.GetBylEditovan(), c.edited);
        // Compared with the expected truth value, so the message must also be absent where there
        // is no duplicate.
        EXPECT_EQ(Shown(GetPropStringByName(&stand, "CeleOznaceni") +
                        " vyskytuje se duplicitní označení násobného zvl. statutu \"1\" vazba=1  id=2"),
                  c.duplicate);
        if (c.rows.empty())
        {
            auto* own = dynamic_cast<TZvlSt*>(set.Get(0));
            ASSERT_NE(own, nullptr);
            // An element made from the stand's own status, with no row behind it, is marked as
            // coming from the stand.
            EXPECT_TRUE(own->GetZ_Porostu());
        }
        m_module.reset();
    }
}

TEST_F(NactiOddeleni_DB98, DamageRowsWithKindOrDegree)
{
    Chain(m_builder);
    m_builder.Add("DREVINA", {{"ID", "1"}, {"VAZBA", "1"}, {"DR_ZKR", "BK"}});
    // Kind and degree are both 0, so this row says nothing and must not become an element. The
    // second row has both and stays.
    m_builder.Add("POSKOZ", {{"VAZBA", "1"}, {"Druh_poskozeni", "0"}, {"Stupen_poskozeni", "0"}});
    m_builder.Add("POSKOZ", {{"VAZBA", "1"}, {"Druh_poskozeni", "4"}, {"Stupen_poskozeni", "2"}});
    auto oddeleni = Load(Open(m_builder));
    TElement* drevina = FirstStorey(*oddeleni).GetDrevinaMN()->Get(0);
    auto* damage = dynamic_cast<TLesniMnozina*>(GetObjectPropByName(drevina, "PoskozeniMN"));
    // The pointer is also null when the property is missing, so this check has to come before its
    // use.
    if (damage == nullptr || !Publishes<TPoskozeni>("POSKOZ_R"))
        GTEST_SKIP() << "TDrevina does not publish PoskozeniMN, or TPoskozeni POSKOZ_R, yet";
    ASSERT_EQ(damage->ElementsCount(), 1);
    EXPECT_EQ(GetPropStringByName(damage->Get(0), "POSKOZ_R"), "2");
    // The damage table has no ID column, so the element's row number reads as 0.
    EXPECT_EQ(GetPropStringByName(damage->Get(0), "RId"), "0");
}

TEST_F(NactiLHC_DB98, OptionalColumnsOfTheHeader)
{
    Chain(m_builder);
    m_builder.Rows("LHC").front()["ETAT_TO"] = "500";
    m_builder.Rows("LHC").front()["ETAT"] = "900";
    // The columns are removed from the table itself, so the loader has to cope with fields that do
    // not exist.
    m_builder.Drop("LHC", "LHO");
    m_builder.Drop("LHC", "ETAT_TV");
    forest_sources::TOvr98& module = Open(m_builder);
    auto header = kernel::MakeElement<TLHC>();
    // The caller makes the header and the loader fills it, in contrast to compartments, which the
    // loader creates.
    forest_sources::NactiLHC_DB98(*header, module);
    // Without its column the property takes the value N.
    EXPECT_EQ(GetPropStringByName(header.get(), "LHO"), "N");
    EXPECT_EQ(GetPropStringByName(header.get(), "ETAT_TO"), "500");
    // Only the missing ETAT_TV is left out: the step once ended there, so ETAT read 0 and a save wrote the 0 back.
    EXPECT_EQ(GetPropStringByName(header.get(), "ETAT"), "900");
    // No row of the set holds this text; it comes from the loader.
    EXPECT_EQ(GetPropStringByName(header.get(), "PUVOD_DAT"), "RUR 98");
    EXPECT_EQ(GetPropStringByName(header.get(), "LHC_NAZ"), "Celek");
}

} // namespace
