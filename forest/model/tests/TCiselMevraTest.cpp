// The container of a forest unit's code sets and the registration of the code-set classes by name.
#include "forest/model/TCiselMevra.h"

#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestPackage.h"
#include "kernel/TMevraClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The answers are built from the arguments, so a result such as "1:5" shows which arguments
// arrived and in what order.
class FixedNames : public forest::NazvyPodniku
{
public:
    std::string NazevKatastru(const std::string& kod) override { return "KU " + kod; }
    std::string NazevMajetku(const std::string& kod, const std::string& druh) override { return druh + "/" + kod; }
    std::string NazevOLH(const std::string& kod) override { return "OLH " + kod; }
    std::string NazevOrgUrovne(const std::string& uroven, const std::string& kod) override
    {
        return uroven + ":" + kod;
    }
};

TEST(TCiselMevra, CreatesItsSetsInOrderWithTheirNames)
{
    auto sets = kernel::MakeElement<TCiselMevra>();
    // The row number is the position the set must have in the container. The names can't be
    // derived from one rule: some begin with T, others such as OrgUr1MN and katastryMN do not.
    const std::vector<std::pair<TElement*, std::string>> expected = {
        {sets->GetHospSoubPhs(), "THospSoubPhsMN"},
        {sets->GetLesTypPhs(), "TLesTypPhsMN"},
        {sets->GetDrKtgPhs(), "TDrKtgPhsMN"},
        {sets->GetSpecPodHSPhs(), "TSpecPodHSPhsMN"},
        {sets->GetProbirkaPhs(), "TProbirkaPhsMN"},
        {sets->GetParkRSH(), "TParkRSHMN"},
        {sets->GetCisHs(), "TCisHsMN"},
        {sets->GetMZDHospSoub(), "TMZDHospSoubMN"},
        {sets->GetOrgUr1(), "OrgUr1MN"},
        {sets->GetOrgUr2(), "OrgUr2MN"},
        {sets->GetOrgUr3(), "OrgUr3MN"},
        {sets->GetCisSCHU(), "CisSCHUMN"},
        {sets->GetOLHMN(), "TOLHMN"},
        {sets->GetKatastry(), "katastryMN"},
        {sets->GetMajetky(), "TmajetkyMN"},
        {sets->GetTypRozhodnuti(), "TTypRozhodnutiMN"},
    };
    // This must stop the test when the counts differ, since the loop below indexes both sequences
    // by the same number.
    ASSERT_EQ(sets->ElementsCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < sets->ElementsCount(); ++i)
    {
        ASSERT_NE(expected[i].first, nullptr) << i;
        // Getter and position have to give the same object, not merely two sets of the same name.
        EXPECT_EQ(sets->Get(i), expected[i].first) << i;
        EXPECT_EQ(sets->Get(i)->GetName(), expected[i].second) << i;
    }
    EXPECT_EQ(sets->FindElementName("OrgUr2MN"), sets->GetOrgUr2());
    // The lower-case name finds the set too, so the search by name ignores case.
    EXPECT_EQ(sets->FindElementName("orgur3mn"), sets->GetOrgUr3());
    EXPECT_EQ(sets->FindElementName("katastryMN"), sets->GetKatastry());
}

TEST(TCiselMevra, SetsKeepTheirElementClassesAndPrefixes)
{
    auto sets = kernel::MakeElement<TCiselMevra>();
    // A new element is named by the prefix of its set and the code given. The prefix is not the
    // class name: a Tmajetky element is called "CiMaj 12".
    sets->GetOrgUr2()->SetNovyPrvek("7");
    sets->GetMajetky()->SetNovyPrvek("12");
    sets->GetParkRSH()->SetNovyPrvek("1");
    sets->GetMZDHospSoub()->SetNovyPrvek("1");
    sets->GetKatastry()->SetNovyPrvek("600");
    EXPECT_EQ(sets->GetOrgUr2()->Get(0)->GetName(), "OrgUr 7");
    EXPECT_TRUE(sets->GetOrgUr2()->Get(0)->Is<TOrgUr>());
    EXPECT_EQ(sets->GetMajetky()->Get(0)->GetName(), "CiMaj 12");
    EXPECT_TRUE(sets->GetMajetky()->Get(0)->Is<Tmajetky>());
    EXPECT_EQ(sets->GetParkRSH()->Get(0)->GetName(), "ParkRSH 1");
    EXPECT_EQ(sets->GetMZDHospSoub()->Get(0)->GetName(), "MzdHS 1");
    EXPECT_EQ(sets->GetKatastry()->Get(0)->GetName(), "KodPop 600");
    // The organisation levels are separate sets: the element added to the second one does not
    // appear in the first.
    EXPECT_EQ(sets->GetOrgUr1()->ElementsCount(), 0);
}

TEST(TCiselMevra, ElementsOfTheUnitReachTheContainerByItsName)
{
    auto unit = kernel::MakeElement<TObecnyLesniPrvek>();
    auto* sets = kernel::NewElement<TCiselMevra>();
    // The container is looked up by this name, so it has to be given here. Without it the element
    // beside the container and the set inside it would not find it.
    sets->SetName("CiselMevra");
    unit->AddElement(sets);
    auto* element = kernel::NewElement<TObecnyLesniPrvek>();
    unit->AddElement(element);
    EXPECT_EQ(element->GetciselMevraOwnEnt(), sets);
    EXPECT_EQ(sets->GetCisHs()->GetciselMevraOwnEnt(), sets);
}

TEST(TCiselMevra, EnterpriseNamesAreHeldNotOwned)
{
    auto sets = kernel::MakeElement<TCiselMevra>();
    EXPECT_EQ(sets->GetVnejsiCiselnik(), nullptr);
    // A local object: a container that deleted its look-ups would destroy something it does not
    // own, and the last call would fail.
    FixedNames names;
    sets->SetVnejsiCiselnik(&names);
    EXPECT_EQ(sets->GetVnejsiCiselnik()->NazevOrgUrovne("1", "5"), "1:5");
    sets.reset();
    // The look-ups outlive the container that referred to them.
    EXPECT_EQ(names.NazevOLH("3"), "OLH 3");
}

TEST(TCiselMevra, ProposesInterventionsFromItsManagementSets)
{
    auto sets = kernel::MakeElement<TCiselMevra>();
    // With no management set of that number the answer is a text and not an empty string, so
    // callers have to expect it.
    EXPECT_EQ(sets->ZasahDleHS(43, 50), "neni soubor");
    sets->GetCisHs()->SetNovyPrvek("43");
    // SetNovyPrvek makes the new element the current one, which is how the test gets hold of it.
    auto* set = dynamic_cast<TCisHs*>(sets->GetCisHs()->GetAktualniPrvek());
    ASSERT_NE(set, nullptr);
    set->SetCISLO_HS(43);
    // The proposal turns on this value: the argument 35 lies above 30 and gives "v10", the
    // argument 10 lies below and gives "o".
    set->SetPOC_PROB(30);
    EXPECT_EQ(sets->ZasahDleHS(43, 35), "v10");
    EXPECT_EQ(sets->ZasahDleHS(43, 10), "o");
}

TEST(TCiselMevra, CodeSetClassesRegisterByNameInTheirOrder)
{
    // The look-ups by name below depend on this registration having run.
    Forest_Initialize();
    const char* const registered[] = {
        "Tmajetky",
        "TmajetkyMN",
        "TMajPoPorostech",
        "TMajPoPorostechMN",
        "TTransforDleMajiteleMN",
        "TTransforDleMajitele",
        "THospSoubPhsMN",
        "THospSoubPhs",
        "TLesTypPhsMN",
        "TLesTypPhs",
        "TDrKtgPhsMN",
        "TDrKtgPhs",
        "TSpecPodHSPhsMN",
        "TSpecPodHSPhs",
        "TProbirkaPhsMN",
        "TProbirkaPhs",
        "TParkRSHMN",
        "TParkRSH",
        "TCisHsMN",
        "TCisHs",
        "TVybTextMN",
        "TVybText",
        "TPoznNmdDto",
        "TOLH",
        "TOLHMN",
    };
    // Starts below 0 so that an ID of 0 is accepted. The IDs must grow strictly along the list, so
    // moving a registration fails here even when the names stay complete.
    std::int32_t previous = -1;
    for (const char* name : registered)
    {
        TMevraClass* entry = MevraClasses()->GetMevraClassByName(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(GetMevraClass(name)->name, std::string(name));
        EXPECT_GT(entry->GetID(), previous) << name;
        previous = entry->GetID();
    }
    // These classes are used by the model but are not registered, so a look-up by name gives null
    // and no error.
    for (const char* name : {"TCiselMevra", "TKodPopis", "TKodPlocha", "TKodPlochaZAST", "TOrgUr", "TCisSCHU",
                             "TTypRozhodnuti", "TMZDHospSoub", "TMZDHospSoubMN", "TOrgUrMN", "TKodPopisMN"})
        EXPECT_EQ(GetMevraClass(name), nullptr) << name;
}

} // namespace
