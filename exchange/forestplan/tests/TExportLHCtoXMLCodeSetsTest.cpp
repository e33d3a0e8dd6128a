// The forest-plan writer's code-set rows (HS, OU1, OU2, SCHU, MZD), the switch that expands the MZD rules, and the
// volumes written under bark.
#include "ForestPlanFixture.h"

#include "exchange/forestplan/ForestPlanValues.h"
#include "forest/codelists/MzdTable.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "testsupport/Iconv.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace {

using namespace forestplan_tests;
using TExportLHCtoXML = WriterFixture;

/// One compartment with a stand of two groups of forest type 3K whose storeys are in management sets 11 and 25.
std::vector<CompartmentPlan> ManagedUnit()
{
    StoreyPlan first{"1", 80, 9, {"SM", "BK"}, false, "11", 1000};
    StoreyPlan second{"2", 20, 4, {"BK"}, false, "25", 0};
    return {{4, {{"a", {{"1", {{"1", {first, second}, "3K"}, {"2", {first}, "3K"}}, {}}}}}}};
}

template <class Row> Row* AddRow(TEntity* set)
{
    auto* row = kernel::NewElement<Row>();
    set->AddElement(row);
    return row;
}

/// The names of the code-set elements in the order written.
std::vector<std::string> CodeSetTags(const std::string& text)
{
    std::vector<std::string> tags;
    const std::regex tag("<(HS|OU1|OU2|SCHU|MZD) ");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it)
        tags.push_back((*it)[1]);
    return tags;
}

TEST_F(TExportLHCtoXML, CodeSetRowsCarryTheUnitsCodeSets)
{
    UseDescriptive(ManagedUnit());
    TCiselMevra* sets = celek->GetCiselMevra();
    auto* hs = AddRow<TCisHs>(sets->GetCisHs());
    hs->SetCISLO_HS(11);
    hs->SetNAZEV_HS("Exponovaná & <kyselá>");
    hs->SetOBMYTI(110);
    for (const char* code : {"1", "2"})
    {
        auto* level = AddRow<TOrgUr>(sets->GetOrgUr1());
        level->SetKod(code);
        level->SetPopis(std::string("Polesí ") + code);
    }
    auto* district = AddRow<TOrgUr>(sets->GetOrgUr2());
    district->SetKod("7");
    district->SetPopis("Revír \"U lesa\"");
    auto* schu = AddRow<TCisSCHU>(sets->GetCisSCHU());
    schu->SetSCHU_KOD(0);
    schu->SetSCHU_NAZEV("Není SCHU");
    auto* rule = AddRow<TMZDHospSoub>(sets->GetMZDHospSoub());
    rule->SetCISLO_HS(11);
    rule->SetMZD(1);
    rule->SetDR_ZKR("JD");
    rule->SetLT_SLT("3K");

    writer->DoIt();
    const std::string text = Written();
    EXPECT_EQ(writer->GetError(), 0) << writer->GetErrorText();
    // Each set in turn, after everything else under LHC.
    EXPECT_EQ(CodeSetTags(text), (std::vector<std::string>{"HS", "OU1", "OU1", "OU2", "SCHU", "MZD"}));
    EXPECT_LT(text.rfind("</ODD>"), text.find("<HS "));
    EXPECT_EQ(Attribute(text, "HS", "CISLO_HS"), (std::vector<std::string>{"11"}));
    EXPECT_EQ(Attribute(text, "HS", "OBMYTI"), (std::vector<std::string>{"110"}));
    EXPECT_EQ(Attribute(testsupport::ReadWithIconv(folder / "lhc.xml"), "HS", "NAZEV_HS"),
              (std::vector<std::string>{"Exponovaná &amp; &lt;kyselá&gt;"}));
    EXPECT_EQ(Attribute(text, "OU1", "Kod"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Attribute(testsupport::ReadWithIconv(folder / "lhc.xml"), "OU2", "Popis"),
              (std::vector<std::string>{"Revír &quot;U lesa&quot;"}));
    EXPECT_EQ(Attribute(text, "SCHU", "SCHU_KOD"), (std::vector<std::string>{"0"}));
    // Without the switch the rules go out as the unit holds them, and the storeys add none.
    EXPECT_EQ(Attribute(text, "MZD", "DR_ZKR"), (std::vector<std::string>{"JD"}));
    EXPECT_EQ(Attribute(text, "MZD", "LT_SLT"), (std::vector<std::string>{"3K"}));
    EXPECT_EQ(XmllintValid(), "");
    EXPECT_TRUE(IconvAccepts());
}

TEST_F(TExportLHCtoXML, CodeSetRowsNeedTheDescriptiveUnitAndTheirDTDElements)
{
    UseGraphic(ManagedUnit());
    writer->DoIt();
    EXPECT_EQ(CodeSetTags(Written()), std::vector<std::string>{});

    // A DTD whose LHC holds no code-set rows writes none, though the unit has them.
    UseDescriptive(ManagedUnit());
    AddRow<TCisHs>(celek->GetCiselMevra()->GetCisHs())->SetCISLO_HS(11);
    const std::string dtd = folder / "bez.dtd";
    std::ofstream(dtd) << "<!ELEMENT DATAISLH (LHC)>\n<!ELEMENT LHC (LHC_OBRAZ?, ODD*)>\n<!ATTLIST LHC LHC_KOD CDATA "
                          "#IMPLIED>\n<!ELEMENT LHC_OBRAZ ANY>\n<!ELEMENT ODD EMPTY>\n<!ELEMENT HS EMPTY>\n";
    writer->GetDTD()->SetTemplateDTDFileName(dtd);
    writer->DoIt();
    EXPECT_EQ(CodeSetTags(Written()), std::vector<std::string>{});
}

TEST_F(TExportLHCtoXML, RozvinoutMZDCompletesAndExpandsTheRules)
{
    UseDescriptive(ManagedUnit());
    forestplan::RozvinoutMZD() = true;
    writer->DoIt();
    const std::string text = Written();
    EXPECT_EQ(writer->GetError(), 0) << writer->GetErrorText();

    // The storeys' pairs (11, 3K) and (25, 3K), each once, expanded by the built-in MZD table.
    auto expected = kernel::MakeElement<TCiselMevra>();
    for (const int hs : {11, 25})
    {
        auto* pair = AddRow<TMZDHospSoub>(expected->GetMZDHospSoub());
        pair->SetCISLO_HS(hs);
        pair->SetLT_SLT("3K");
    }
    expected->RozvinMZDHospSoub();
    std::vector<std::string> expectedSets;
    std::vector<std::string> expectedTrees;
    forestplan::ForEachChild(expected->GetMZDHospSoub(), [&](TElement& row) {
        expectedSets.push_back(GetPropStringByName(&row, "CISLO_HS"));
        expectedTrees.push_back(GetPropStringByName(&row, "DR_ZKR"));
    });
    ASSERT_FALSE(expectedSets.empty());
    EXPECT_EQ(Attribute(text, "MZD", "CISLO_HS"), expectedSets);
    EXPECT_EQ(Attribute(text, "MZD", "DR_ZKR"), expectedTrees);
    EXPECT_NE(std::find(expectedSets.begin(), expectedSets.end(), "25"), expectedSets.end());
    // The unit keeps the expanded rules.
    EXPECT_EQ(celek->GetCiselMevra()->GetMZDHospSoub()->ElementsCount(), static_cast<int>(expectedSets.size()));
    EXPECT_EQ(XmllintDtdValid(), "");
}

TEST_F(TExportLHCtoXML, RulesTheMzdTableCannotExpandEndTheExportWithNoFile)
{
    UseDescriptive(ManagedUnit());
    // A loaded MZD table whose only row for the storeys' type 3K is for main species SM: set 11 finds no general
    // row to expand into.
    forest::ObnovNacitanouTabulkuMZD();
    struct TableBack
    {
        ~TableBack() { forest::ObnovNacitanouTabulkuMZD(); }
    } tableBack;
    forest::NacitanyRadekMZD(1) = {11, "3K,", "SM", 20, ",BK,JD,"};
    forestplan::RozvinoutMZD() = true;
    writer->DoIt();
    EXPECT_EQ(writer->GetError(), 7);
    const std::string reason = "Pravidla MZD nelze rozvinout: hospodářský soubor 11 typu 3K nemá v tabulce MZD (řádek "
                               "1, typy 3K,) řádek cílové dřeviny \"\".";
    EXPECT_NE(writer->GetErrorText().find(reason), std::string::npos) << writer->GetErrorText();
    EXPECT_EQ(notifier->Texts(),
              std::vector<std::string>{reason + " Soubor " + (folder / "lhc.xml") + " se nezapsal."});
    EXPECT_FALSE(std::filesystem::exists(folder / "lhc.xml"));
    EXPECT_FALSE(writer->GetInProgress()) << "the display closes with the error";
    // The unit's rules are the storeys' pairs, not expanded and not lost.
    std::vector<std::string> rules;
    forestplan::ForEachChild(celek->GetCiselMevra()->GetMZDHospSoub(), [&](TElement& row) {
        rules.push_back(GetPropStringByName(&row, "CISLO_HS") + "/" + GetPropStringByName(&row, "DR_ZKR"));
    });
    EXPECT_EQ(rules, (std::vector<std::string>{"11/", "25/"}));
}

TEST_F(TExportLHCtoXML, VolumesAreWrittenUnderBarkAndTheSwitchIsPutBack)
{
    UseDescriptive(ManagedUnit());
    UseGraphic(ManagedUnit());
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        writer->DoIt();
        const std::string text = Written();
        // 1000 m3 over bark: 909 for spruce (x 0.90909), 870 for beech (x 0.86956); the second storey has none.
        EXPECT_EQ(Attribute(text, "DRV", "DR_ZKR"), (std::vector<std::string>{"SM", "BK", "BK", "SM", "BK"}));
        EXPECT_EQ(Attribute(text, "DRV", "DR_ZAS_CEL"), (std::vector<std::string>{"909", "870", "0", "909", "870"}));
        EXPECT_FALSE(forest::PrepocetBezKury());
    }
    // A switch that was on stays on: the writer gives back what it found.
    {
        const forest::PrepocetBezKuryScope caller(true);
        writer->DoIt();
        EXPECT_TRUE(forest::PrepocetBezKury());
    }
    EXPECT_EQ(Attribute(Written(), "DRV", "DR_ZAS_CEL"), (std::vector<std::string>{"909", "870", "0", "909", "870"}));
    EXPECT_FALSE(forest::PrepocetBezKury());
}

} // namespace
