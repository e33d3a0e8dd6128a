// The plan's code tables of a Rur98 set read into the code sets, rewritten from them, the cadastral names and the
// code-list store bound to the module's tables.
#include "forest/sources/Rur98CodeLists.h"

#include "forest/codelists/tciselnik.h"
#include "forest/model/ParkDirectives.h"
#include "forest/model/TCiselMevra.h"
#include "forest/sources/TOvr98.h"
#include "platform/db/Table.h"
#include "testsupport/db/PxlibReader.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include "forest/sources/tests/Rur98Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

using forest_sources::NahradMezery;
using forest_sources::NahradZnak;

// Walks the set in index order, so comparing the result with a list checks the count, the order
// and the values at once. An empty set gives an empty vector.
std::vector<std::string> Values(TLesniMnozina& set, const char* property)
{
    std::vector<std::string> values;
    for (int i = 0; i < set.ElementsCount(); ++i)
        values.push_back(set.Get(i)->GetPropertyStringByName(property));
    return values;
}

// Blanks at both ends disappear and an inner run becomes one mark, so a text of blanks only gives
// an empty result. NahradZnak works character by character instead: the two commas in "1A,,2B"
// leave two marks and with them an empty item between.
TEST(NahradMezery, TrimsAndReplacesEachRunOfBlanks)
{
    EXPECT_EQ(NahradMezery("  1A  2B 3C ", "$"), "1A$2B$3C");
    EXPECT_EQ(NahradMezery("", "$"), "");
    EXPECT_EQ(NahradMezery("   ", "$"), "");
    EXPECT_EQ(NahradZnak(',', "1A,,2B", "$"), "1A$$2B");
}

// Shared base of the suites below. A test first changes m_builder, then calls Open, which writes
// the tables and starts the module on them. Tables needed later are created directly through
// platform::db::Table.
class Rur98CodeListSet : public rur98test::Rur98Environment
{
protected:
    void SetUp() override
    {
        // The base goes first, so the data folder, notifier and dialogs are already redirected
        // when a test opens the module.
        Rur98Environment::SetUp();
        // These rows are in the set of each test here, and many expected values count on them: one
        // manager, one row of TAB_HS, one of ORGUR1 and one CisSCHU row whose code is not 0.
        m_builder.Add("OLH", {{"KOD", "17"}, {"POPIS", "Novák"}});
        m_builder.Add("TAB_HS", {{"CISLO_HS", "21"}, {"NAZEV_HS", "Kyselá"}, {"OBMYTI", "110"}, {"POD_MEL_DR", "2"}});
        m_builder.Add("ORGUR1", {{"KOD", "1"}, {"POPIS", "Polesí"}});
        m_builder.Add("CisSCHU", {{"SCHU_KOD", "3"}, {"SCHU_NAZEV", "Obora"}});
    }
    void TearDown() override
    {
        // The module goes before the base puts the previous notifier, dialogs and data folder
        // back, so whatever its destructor does still runs inside the test's environment.
        m_module.reset();
        Rur98Environment::TearDown();
    }

    // The builder writes its files before the module is created, because FormCreate works on the
    // tables on disk. A second call would destroy the first module, and references returned
    // earlier would dangle.
    forest_sources::TOvr98& Open()
    {
        m_builder.Write();
        m_module = std::make_unique<forest_sources::TOvr98>(m_builder.Umisteni());
        m_module->FormCreate();
        return *m_module;
    }

    // Initialised from m_root, which is a base class member and therefore already constructed at
    // this point.
    testsupport::Rur98SetBuilder m_builder{m_root.Path()};
    std::unique_ptr<forest_sources::TOvr98> m_module;
    // Starts empty. Reading does not refill the managers or the other filled sets, so a test that
    // wants to see what was saved reads into a fresh TCiselMevra.
    kernel::ElementPtr<TCiselMevra> m_sets = kernel::MakeElement<TCiselMevra>();
};

// The empty subclasses give each tested function a suite of its own on the same fixture. They
// carry the function's name, which hides it inside the tests, so calls there have to be qualified
// with forest_sources.
class NactiCiselMevra_DB98 : public Rur98CodeListSet
{
};
class UlozCiselMevra_DB98 : public Rur98CodeListSet
{
};
class DoplnNazvyKatastru : public Rur98CodeListSet
{
};
class NastavCiselnik_DB98 : public Rur98CodeListSet
{
};

TEST_F(NactiCiselMevra_DB98, MzdRowsJoinSpeciesAndCleanSiteTypes)
{
    // The second species is blank and yields no rules, yet the third is still read. In LT the
    // comma and the blank after it count as two separators, which leaves an empty site type
    // between 1A and 2B; the double blank before 3C counts as one, and the closing X gives no
    // rule.
    m_builder.Add("MEL_DREV", {{"Cislo_HS", "21"},
                               {"Mel_dr1", "BK"},
                               {"Mel_dr2", " "},
                               {"Mel_dr3", "JD"},
                               {"MZD", "20"},
                               {"LT", "1A, 2B  3C X"}});
    forest_sources::NactiCiselMevra_DB98(*m_sets, Open());

    // Rozvin expands the joined row into one rule per species and site type.
    TMZDHospSoubMN& rules = *m_sets->GetMZDHospSoub();
    std::vector<std::string> pairs;
    for (int i = 0; i < rules.ElementsCount(); ++i)
        pairs.push_back(rules.Get(i)->GetPropertyStringByName("DR_ZKR") + "/" +
                        rules.Get(i)->GetPropertyStringByName("LT_SLT"));
    // Two species times four site types make eight rules, with the species as the outer loop. The
    // comparison also fixes this order.
    const std::vector<std::string> expected = {"BK/1A", "BK/", "BK/2B", "BK/3C", "JD/1A", "JD/", "JD/2B", "JD/3C"};
    EXPECT_EQ(pairs, expected);
    EXPECT_EQ(Values(rules, "CISLO_HS").front(), "21");
    EXPECT_EQ(Values(rules, "MZD").front(), "20");
}

TEST_F(NactiCiselMevra_DB98, SetsFilledFromTheirTables)
{
    forest_sources::NactiCiselMevra_DB98(*m_sets, Open());

    // The row gives no ICO_RC, so the manager's code is taken from KOD. The column POPIS arrives
    // as the property JMENO.
    EXPECT_EQ(Values(*m_sets->GetOLHMN(), "KOD"), std::vector<std::string>{"17"});
    EXPECT_EQ(Values(*m_sets->GetOLHMN(), "JMENO"), std::vector<std::string>{"Novák"});
    EXPECT_EQ(Values(*m_sets->GetCisHs(), "NAZEV_HS"), std::vector<std::string>{"Kyselá"});
    // The property MZD of this set is filled from the column POD_MEL_DR, which the fixture sets to
    // 2.
    EXPECT_EQ(Values(*m_sets->GetCisHs(), "MZD"), std::vector<std::string>{"2"});
    // An empty SEST_DTO reads as "included in the DTO reports"; the column was added to the table.
    EXPECT_EQ(Values(*m_sets->GetCisHs(), "JdeDoSestavDTO"), std::vector<std::string>{"A"});
    EXPECT_NE(m_module->TB_HS.FindField("SEST_DTO"), nullptr);
    EXPECT_EQ(Values(*m_sets->GetOrgUr1(), "Popis"), std::vector<std::string>{"Polesí"});
    // The builder was given no rows for ORGUR3 and probir. Their sets stay empty and the read
    // still succeeds.
    EXPECT_EQ(m_sets->GetOrgUr3()->ElementsCount(), 0);
    EXPECT_EQ(m_sets->GetProbirkaPhs()->ElementsCount(), 0);

    // The table without a code 0 gets the row of "no special-purpose forest".
    EXPECT_EQ(Values(*m_sets->GetCisSCHU(), "SCHU_KOD"), (std::vector<std::string>{"3", "0"}));
    EXPECT_EQ(Values(*m_sets->GetCisSCHU(), "SCHU_NAZEV").back(), "Není SCHU");
}

TEST_F(NactiCiselMevra_DB98, SchuCodeZeroOfTheTableIsNotAddedAgain)
{
    // This row joins the fixture's code 3. The names are compared because an added default would
    // show as a third entry, "Není SCHU", and a replaced one would lose "Bez".
    m_builder.Add("CisSCHU", {{"SCHU_KOD", "0"}, {"SCHU_NAZEV", "Bez"}});
    forest_sources::NactiCiselMevra_DB98(*m_sets, Open());
    EXPECT_EQ(Values(*m_sets->GetCisSCHU(), "SCHU_NAZEV"), (std::vector<std::string>{"Obora", "Bez"}));
}

TEST_F(NactiCiselMevra_DB98, FilledManagersAndSetsStayWhileMzdRulesAreAppended)
{
    // One species on one site type, so each read contributes exactly one rule and the final count
    // tells how many reads were appended.
    m_builder.Add("MEL_DREV", {{"Cislo_HS", "21"}, {"Mel_dr1", "BK"}, {"MZD", "20"}, {"LT", "1A"}});
    forest_sources::TOvr98& module = Open();
    forest_sources::NactiCiselMevra_DB98(*m_sets, module);
    // The table still says "Novák". If the second read refilled the managers, this edit would be
    // lost.
    m_sets->GetOLHMN()->Get(0)->SetPropertyStringByName("JMENO", "Upraveno");
    forest_sources::NactiCiselMevra_DB98(*m_sets, module);

    EXPECT_EQ(Values(*m_sets->GetOLHMN(), "JMENO"), std::vector<std::string>{"Upraveno"});
    EXPECT_EQ(m_sets->GetCisHs()->ElementsCount(), 1);
    // One rule from each of the two reads: the rules are added without looking at what is already
    // there, so a caller who reads twice into the same sets gets them doubled.
    EXPECT_EQ(m_sets->GetMZDHospSoub()->ElementsCount(), 2);
}

TEST_F(NactiCiselMevra_DB98, OptionalTablesAreReadWhenPresent)
{
    m_builder.Add("ORGUR3", {{"KOD", "9"}, {"POPIS", "Úsek"}});
    // The first and the last of the nineteen percentage columns are filled, which checks both ends
    // of the range.
    m_builder.Add("probir", {{"DREVINA", "SM"}, {"PODMINKA", ""}, {"ProcTV1", "5"}, {"ProcTV19", "7"}});
    forest_sources::NactiCiselMevra_DB98(*m_sets, Open());
    EXPECT_EQ(Values(*m_sets->GetOrgUr3(), "Kod"), std::vector<std::string>{"9"});
    ASSERT_EQ(m_sets->GetProbirkaPhs()->ElementsCount(), 1);
    EXPECT_EQ(m_sets->GetProbirkaPhs()->Get(0)->GetPropertyStringByName("ProcTV1"), "5");
    EXPECT_EQ(m_sets->GetProbirkaPhs()->Get(0)->GetPropertyStringByName("ProcTV19"), "7");
}

TEST_F(NactiCiselMevra_DB98, NationalParkDirectivesAreReadWhenTheirTableExists)
{
    forest_sources::TOvr98& module = Open();
    forest_sources::NactiCiselMevra_DB98(*m_sets, module);
    // The same module reads again below, after the table has been created. The table is therefore
    // looked for at each read and not just when the module starts.
    EXPECT_EQ(m_sets->GetParkRSH()->ElementsCount(), 0) << "no ParkRSH.DB, no directives";

    std::vector<platform::db::FieldDef> fields = {{"TVL", platform::db::FieldType::ftInteger}};
    // Adds the columns prefix1 to prefixN, for example HL_DR1 and HL_DR2. The counts come from the
    // constants of TParkRSH, so the table made here follows the model when its arrays change size.
    const auto texts = [&](const char* prefix, int count) {
        for (int i = 1; i <= count; ++i)
            fields.push_back({prefix + std::to_string(i), platform::db::FieldType::ftString, 10});
    };
    texts("MNG", TParkRSH::kPocetMNG);
    texts("HL_DR", TParkRSH::kPocetHlavnich);
    // Uses the count of HL_DR, which gives each main species column a share column with the same
    // number.
    texts("ZAST_DR", TParkRSH::kPocetHlavnich);
    texts("V_DR", TParkRSH::kPocetPovolenych);
    texts("SLT_LT", TParkRSH::kPocetSLT);
    platform::db::Table park;
    park.SetTableName(m_builder.Phs() + "/ParkRSH.DB");
    park.CreateTable(fields);
    park.Open();
    park.Append();
    park.FieldByName("TVL").SetAsInteger(4);
    park.FieldByName("HL_DR1").SetAsString("SMRK");
    park.FieldByName("ZAST_DR1").SetAsString("60 %");
    park.FieldByName("SLT_LT1").SetAsString("5K");
    park.Post();
    // Lets go of the file before the module reads it.
    park.Close();

    forest_sources::NactiCiselMevra_DB98(*m_sets, module);
    ASSERT_EQ(m_sets->GetParkRSH()->ElementsCount(), 1);
    // The set hands out its elements by their base type, while the values checked below are plain
    // members of TParkRSH.
    auto* directive = dynamic_cast<TParkRSH*>(m_sets->GetParkRSH()->Get(0));
    ASSERT_NE(directive, nullptr);
    EXPECT_EQ(directive->TVL, 4);
    // Columns count from 1 and the arrays from 0, so HL_DR1 lands in HL_DR[0]. The text "SMRK" is
    // cut to three characters, and "60 %" in ZAST_DR1 becomes the number 60.
    EXPECT_EQ(directive->HL_DR[0], "SMR");
    EXPECT_EQ(directive->ZAST_DR[0], 60);
    EXPECT_EQ(directive->SLT_LT[0], "5K");
}

TEST_F(NactiCiselMevra_DB98, OldThinningColumnsAreReadInOrder)
{
    forest_sources::TOvr98& module = Open();
    // The file is created anew below under the same name, so the module's own table must not be
    // holding it.
    module.Tb_probir.Close();
    std::vector<platform::db::FieldDef> fields = {{"DREVINA", platform::db::FieldType::ftString, 3},
                                                  {"PODMINKA", platform::db::FieldType::ftString, 10}};
    // Nineteen columns in the order of the properties ProcTV1 to ProcTV19. The position decides
    // the match: Proc06_10 is the first, Proc11_15 the second and so read as ProcTV2, Proc96_100
    // the last and read as ProcTV19. Changing the order of this list would change the expected
    // values.
    for (const char* name : {"Proc06_10", "Proc11_15", "Proc16_20", "Proc21_25", "Proc26_30", "Proc31_35", "Proc36_40",
                             "Proc41_45", "Proc46_50", "Proc51_55", "Proc56_60", "Proc61_65", "Proc66_70", "Proc71_75",
                             "Proc76_80", "Proc81_85", "Proc86_90", "Proc91_95", "Proc96_100"})
        fields.push_back({name, platform::db::FieldType::ftInteger});
    platform::db::Table probir;
    probir.SetTableName(m_builder.Phs() + "/probir.DB");
    probir.CreateTable(fields);
    probir.Open();
    probir.Append();
    probir.FieldByName("DREVINA").SetAsString("BK");
    probir.FieldByName("Proc11_15").SetAsString("4");
    probir.FieldByName("Proc96_100").SetAsString("9");
    probir.Post();
    probir.Close();

    forest_sources::NactiCiselMevra_DB98(*m_sets, module);
    ASSERT_EQ(m_sets->GetProbirkaPhs()->ElementsCount(), 1);
    TElement& row = *m_sets->GetProbirkaPhs()->Get(0);
    EXPECT_EQ(row.GetPropertyStringByName("ProcTV2"), "4");
    EXPECT_EQ(row.GetPropertyStringByName("ProcTV19"), "9");
}

TEST_F(DoplnNazvyKatastru, CadastralNamesComeFromTheProgramsList)
{
    // The list and the set overlap in 600001 only. The set's 600002 is not in the list and gets
    // the substitute text, while 600003 is in the list alone and must not be added to the set.
    m_builder.Add("KatasCel", {{"Kod", "600001"}, {"POPIS", "Dolní Lhota"}});
    m_builder.Add("KatasCel", {{"Kod", "600003"}, {"POPIS", "Horní Lhota"}});
    forest_sources::TOvr98& module = Open();
    TKodPopisMN& katastry = *m_sets->GetKatastry();
    for (const char* kod : {"600001", "600002"})
    {
        // The new element becomes the current one, and that is how the next line reaches it. The
        // property Kod is set separately from the key passed here.
        katastry.SetNovyPrvekVzdy(kod);
        katastry.GetAktualniPrvek()->SetPropertyStringByName("Kod", kod);
    }
    forest_sources::DoplnNazvyKatastru(*m_sets, module.AdresarCiselniku());
    EXPECT_EQ(Values(katastry, "Popis"), (std::vector<std::string>{"Dolní Lhota", "Není v seznamu."}));
}

TEST_F(DoplnNazvyKatastru, MissingCadastralListIsAnError)
{
    forest_sources::TOvr98& module = Open();
    // The set has no cadastres at this point, so the missing list is an error even when there is
    // no name to fill in.
    EXPECT_ANY_THROW(forest_sources::DoplnNazvyKatastru(*m_sets, module.AdresarCiselniku() + "/nic"));
}

TEST_F(UlozCiselMevra_DB98, ManagersAreWrittenWithRowNumbersAndReadBackWithTheirCodes)
{
    // Without these three columns the save has to change the structure of OLH before it can write
    // the managers.
    for (const char* column : {"ICO_RC", "OKR_URAD", "CIS_LIC"})
        m_builder.Drop("OLH", column);
    forest_sources::TOvr98& module = Open();
    TOLHMN& managers = *m_sets->GetOLHMN();
    for (const char* kod : {"17", "23", "42"})
    {
        managers.SetNovyPrvekVzdy(kod);
        TElement& olh = *managers.GetAktualniPrvek();
        olh.SetPropertyStringByName("KOD", kod);
        olh.SetPropertyStringByName("JMENO", std::string("Hajný ") + kod);
        olh.SetPropertyStringByName("CIS_LIC", std::string("L") + kod);
    }
    forest_sources::UlozCiselMevra_DB98(*m_sets, module);

    // The missing columns are announced in a single message, in this order.
    EXPECT_TRUE(Shown("Do tabulky OLH se přidávají kolonky ICO_RC,OKR_URAD,CIS_LIC."));
    // The file is read through pxlib and not through the table classes that wrote it, so an error
    // shared by their reading and writing would not hide itself.
    const dbtest::PxlibView view = dbtest::ReadWithPxlib(m_builder.File("OLH"));
    // Three and not four: the fixture's manager 17, "Novák", was replaced together with the rest
    // of the old rows.
    ASSERT_EQ(view.recordCount, 3);
    // Finds the field's position by name and collects its cells in record order.
    const auto column = [&](const std::string& name) {
        const auto it = std::find(view.fieldNames.begin(), view.fieldNames.end(), name);
        EXPECT_NE(it, view.fieldNames.end()) << name;
        std::vector<std::string> values;
        for (const auto& record : view.records)
            values.push_back(record[static_cast<std::size_t>(it - view.fieldNames.begin())]);
        return values;
    };
    // KOD holds the row number counted from 0 and the manager's own code goes to ICO_RC. The
    // second manager, 23, is stored with KOD 1 and ICO_RC 23.
    EXPECT_EQ(column("KOD"), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(column("ICO_RC"), (std::vector<std::string>{"17", "23", "42"}));

    // The sets that were empty left their tables as they were; the table is shared again.
    EXPECT_EQ(dbtest::ReadWithPxlib(m_builder.File("TAB_HS")).recordCount, 1);
    // Changing the structure takes the table exclusively. After the save it has to be open and
    // shared, or others could not use it.
    EXPECT_FALSE(module.TB_OLH.Exclusive());
    EXPECT_TRUE(module.TB_OLH.Active());

    auto fresh = kernel::MakeElement<TCiselMevra>();
    forest_sources::NactiCiselMevra_DB98(*fresh, module);
    // The codes come back from ICO_RC; reading KOD would give 0, 1 and 2.
    EXPECT_EQ(Values(*fresh->GetOLHMN(), "KOD"), (std::vector<std::string>{"17", "23", "42"}));
    EXPECT_EQ(Values(*fresh->GetOLHMN(), "CIS_LIC"), (std::vector<std::string>{"L17", "L23", "L42"}));
}

TEST_F(UlozCiselMevra_DB98, ManagerTableThatCannotGrowKeepsItsRows)
{
    // One missing column is enough to make the save change the structure, which the second open
    // table below prevents.
    m_builder.Drop("OLH", "ICO_RC");
    forest_sources::TOvr98& module = Open();
    TOLHMN& managers = *m_sets->GetOLHMN();
    managers.SetNovyPrvekVzdy("5");
    managers.GetAktualniPrvek()->SetPropertyStringByName("KOD", "5");
    // Another program has the table open: its structure cannot change.
    platform::db::Table other;
    other.SetTableName(m_builder.File("OLH"));
    other.Open();

    // The managers cannot be written whole: the save fails, saying why, rather than answering without them.
    try
    {
        // A try block is used instead of a throw assertion because the text of the message matters
        // too: it has to name the table that could not be extended.
        forest_sources::UlozCiselMevra_DB98(*m_sets, module);
        ADD_FAILURE() << "the save answered success without the managers";
    }
    catch (const std::exception& failure)
    {
        EXPECT_NE(std::string(failure.what()).find("Nelze rozšířit tabulku OLH"), std::string::npos) << failure.what();
    }
    other.Close();
    // The fixture's row is still there, so the old rows are not deleted before the structure
    // change has succeeded.
    EXPECT_EQ(dbtest::ReadWithPxlib(m_builder.File("OLH")).recordCount, 1);
    // The failed save also has to reopen the module's table, or later reads through the same
    // module would find it closed.
    EXPECT_TRUE(module.TB_OLH.Active());
}

TEST_F(UlozCiselMevra_DB98, CodeSetsRewriteTheirTables)
{
    forest_sources::TOvr98& module = Open();
    // The sets are read first because the save replaces the rows of a table with those of a filled
    // set; this way the fixture's rows take part in the rewriting.
    forest_sources::NactiCiselMevra_DB98(*m_sets, module);
    m_sets->GetCisHs()->Get(0)->SetPropertyStringByName("JdeDoSestavDTO", "N");
    TOrgUrMN& levels = *m_sets->GetOrgUr2();
    levels.SetNovyPrvekVzdy("5");
    // Only the code is set. The name stays blank on purpose, for the check of its replacement
    // below.
    levels.GetAktualniPrvek()->SetPropertyStringByName("Kod", "5");
    forest_sources::UlozCiselMevra_DB98(*m_sets, module);

    // A blank name is written as "-", also into the model.
    EXPECT_EQ(levels.Get(0)->GetPropertyStringByName("Popis"), "-");
    auto fresh = kernel::MakeElement<TCiselMevra>();
    forest_sources::NactiCiselMevra_DB98(*fresh, module);
    EXPECT_EQ(Values(*fresh->GetCisHs(), "JdeDoSestavDTO"), std::vector<std::string>{"N"});
    EXPECT_EQ(Values(*fresh->GetOrgUr2(), "Popis"), std::vector<std::string>{"-"});
    // This set was not edited, but its table was rewritten as well and must come back with the
    // same content.
    EXPECT_EQ(Values(*fresh->GetOrgUr1(), "Popis"), std::vector<std::string>{"Polesí"});
}

/// Each MZD rule of a set as "CISLO_HS MZD DR_ZKR LT_SLT", sorted.
std::vector<std::string> MzdRules(TMZDHospSoubMN& rules)
{
    std::vector<std::string> all;
    for (int i = 0; i < rules.ElementsCount(); ++i)
    {
        TElement& rule = *rules.Get(i);
        all.push_back(rule.GetPropertyStringByName("CISLO_HS") + " " + rule.GetPropertyStringByName("MZD") + " " +
                      rule.GetPropertyStringByName("DR_ZKR") + " " + rule.GetPropertyStringByName("LT_SLT"));
    }
    // Packing the rules into rows and expanding them again may change their order. Sorting makes
    // two sets comparable, and it puts equal rules next to each other, as std::unique needs.
    std::sort(all.begin(), all.end());
    return all;
}

TEST_F(UlozCiselMevra_DB98, MzdRulesOneASpeciesAreKeptTenSpeciesARowAndReadBack)
{
    forest_sources::TOvr98& module = Open();
    TMZDHospSoubMN& rules = *m_sets->GetMZDHospSoub();
    const auto add = [&](const char* set, const char* mzd, const std::string& species, const char* type) {
        // All rules with the same set and MZD share one key, such as "21 - 25". SetNovyPrvekVzdy
        // still adds a new element each time, so the key does not tell rules apart.
        rules.SetNovyPrvekVzdy(std::string(set) + " - " + mzd);
        TElement& rule = *rules.GetAktualniPrvek();
        rule.SetPropertyStringByName("CISLO_HS", set);
        rule.SetPropertyStringByName("MZD", mzd);
        rule.SetPropertyStringByName("DR_ZKR", species);
        rule.SetPropertyStringByName("LT_SLT", type);
    };
    // Twelve species of one set, MZD and site type; the same species on another type, with another MZD and in
    // another set; one given twice.
    for (int i = 1; i <= 12; ++i)
        add("21", "25", "D" + std::to_string(i), "3K");
    add("21", "25", "BK", "4S");
    add("21", "30", "BK", "3K");
    add("41", "25", "BK", "3K");
    // Repeats the first rule of the loop. The set now holds 16 rules, 15 of them different.
    add("21", "25", "D1", "3K");
    const std::vector<std::string> before = MzdRules(rules);

    using Row = std::vector<std::string>;
    std::vector<Row> rows;
    // Each packed row is flattened to set, MZD and site type followed by its species, so one
    // comparison covers the grouping, the order and the number of species in a row.
    for (const forest_sources::RadekMZD& row : forest_sources::SbalMZD(*m_sets))
    {
        Row cells = {row.cisloHs, row.mzd, row.lt};
        cells.insert(cells.end(), row.dreviny.begin(), row.dreviny.end());
        rows.push_back(cells);
    }
    // A row takes ten species, so the twelve of "21", "25", "3K" split into 10 and 2. A change of
    // set, MZD or site type starts a row of its own: 10 + 2 + 1 + 1 + 1 gives the 15 different
    // rules, and the second D1 appears nowhere.
    const std::vector<Row> expected = {
        {"21", "25", "3K", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9", "D10"},
        {"21", "25", "3K", "D11", "D12"},
        {"21", "25", "4S", "BK"},
        {"21", "30", "3K", "BK"},
        {"41", "25", "3K", "BK"},
    };
    EXPECT_EQ(rows, expected);

    forest_sources::UlozCiselMevra_DB98(*m_sets, module);
    const dbtest::PxlibView table = dbtest::ReadWithPxlib(m_builder.File("MEL_DREV"));
    EXPECT_EQ(table.recordCount, 5);
    auto fresh = kernel::MakeElement<TCiselMevra>();
    forest_sources::NactiCiselMevra_DB98(*fresh, module);
    std::vector<std::string> once = before;
    // Drops the repeated D1, since the rules read back hold it once.
    once.erase(std::unique(once.begin(), once.end()), once.end());
    EXPECT_EQ(MzdRules(*fresh->GetMZDHospSoub()), once);
}

TEST_F(NastavCiselnik_DB98, StoreReadsTheModulesTables)
{
    forest_sources::TOvr98& module = Open();
    auto store = kernel::MakeElement<tciselnik>();
    forest_sources::NastavCiselnik_DB98(*store, module);
    // Addresses are compared, so the store has to hand out the module's own table objects and not
    // others opened on the same files. Two are members of the module; the other two are found
    // through Ciselnik by file name, where Tb_LT stands for CIS_LT.
    EXPECT_EQ(store->GetTable("tb_OLH"), &module.TB_OLH);
    EXPECT_EQ(store->GetTable("Tb_HS"), &module.TB_HS);
    EXPECT_EQ(store->GetTable("Tb_LT"), &module.Ciselnik("CIS_LT"));
    EXPECT_EQ(store->GetTable("Tb_RustTab"), &module.Ciselnik("RustTab"));
}

} // namespace
