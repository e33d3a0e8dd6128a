// The Trumo enterprise's tables: the name look-ups and a forest unit read into the model, against a PostgreSQL
// cluster of the test's own.
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestPackage.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLesniCelek.h"
#include "forest/sources/SourceServices.h"
#include "forest/sources/TrumoTables.h"
#include "forest/sources/TrumoUnitSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"

#include "testsupport/PostgresSuite.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using platform::db::PgConnection;
using platform::db::PgValues;
using platform::db::SqlError;

namespace {

// Reads a published property as text, so numbers are compared as strings, as in "40" for VEK.
std::string Prop(TElement* element, const char* name)
{
    return GetPropStringByName(element, name);
}

// The five columns that identify a stand. Row fills them first and in this order, so a change here
// needs the same change there.
const char* kStand = "LHC_ID integer, ODD integer, DIL varchar(10), POR varchar(10), MAJ_KOD integer";

// Creates the tables the reader queries. The column types matter to the tests: text columns such
// as ORG_UR1 and HIST_LHC can hold values with letters in them, which the model reads by their
// digits.
void CreateTrumoTables(PgConnection& db)
{
    const std::string s = kStand;
    // The header, compartment and part tables stand above the stand level, so they do not have the
    // full stand key and are filled with plain inserts instead of Row.
    db.Execute("create table T_LHC (LHC_KOD integer, LHC_ID integer, LHC_NAZ varchar(60))");
    db.Execute("create table T_ODD (LHC_ID integer, ODD integer)");
    db.Execute("create table T_DIL (LHC_ID integer, ODD integer, DIL varchar(10))");
    db.Execute("create table T_POR (" + s +
               ", ORG_UR1 varchar(10), ORG_UR2 varchar(10), ORG_UR3 varchar(10), PAS_OHR varchar(5), SDR_POR "
               "varchar(5), HIST_ROZD varchar(20), HIST_LHPOD varchar(10), LES_OBL varchar(5), OLH varchar(10), "
               "POR_TEXT varchar(250), HIST_LHC varchar(10))");
    db.Execute("create table T_PSK (" + s +
               ", PSK varchar(10), PSK_P0 numeric(12,4), PSK_V numeric(12,4), PSK_P numeric(12,4), KVAL_P "
               "varchar(5), HOSP_ZP varchar(5), LES_URAD integer, KU_KOD integer, PRIB_VZD integer, SLT varchar(5), "
               "LT varchar(5), TER_TYP varchar(5), PSK_TEXT varchar(250))");
    db.Execute("create table T_ZVS (" + s + ", ZVL_STATUT varchar(5))");
    db.Execute("create table T_KATEG (" + s + ", KATEGORIE varchar(5), PORADI integer, KAT_SPEC varchar(5))");
    db.Execute("create table T_BZL (" + s +
               ", BZL integer, KU_KOD integer, LES_URAD varchar(10), KVAL_P varchar(5), BZL_P0 numeric(12,4), BZL_V "
               "numeric(12,4), BZL_P numeric(12,4), BZL_VYUZ varchar(5), BZL_DRUH varchar(5))");
    db.Execute("create table T_JP (" + s +
               ", JP integer, KU_KOD integer, LES_URAD integer, KVAL_P integer, JP_P0 numeric(12,4), JP_V "
               "numeric(12,4), JP_P numeric(12,4), JP_DRUH varchar(5), JP_VYUZ varchar(5))");
    db.Execute("create table T_ETAZ (" + s +
               ", PSK varchar(10), ETAZ varchar(5), ETAZ_PP numeric(12,4), VEK integer, ZAKM integer, HS integer, "
               "HOSP_TV varchar(5), ZAL_DRUH varchar(5), ZAL_P numeric(12,4), MZD integer)");
    // A species is told apart below its storey by DR_ZKR and PROC_SOUS. T_POSKOZ repeats both
    // columns, which is how a damage row finds its species.
    db.Execute("create table T_DREVIN (" + s +
               ", PSK varchar(10), ETAZ varchar(5), DR_ZKR varchar(5), PROC_SOUS integer, ZAST integer, BON_R "
               "varchar(5), DR_ZAS_TAB integer)");
    db.Execute("create table T_ZAL_DR (" + s + ", PSK varchar(10), ETAZ varchar(5), ZAL_DR varchar(5), ZAL_DR_P integer)");
    db.Execute("create table T_POSKOZ (" + s +
               ", PSK varchar(10), ETAZ varchar(5), DR_ZKR varchar(5), PROC_SOUS integer, POSKOZ_D integer, POSKOZ_R "
               "integer)");
    // The name tables. C_KU has no LHC_ID column, so its names do not depend on the unit, while
    // the other three are kept for each unit.
    db.Execute("create table C_054 (LHC_ID integer, KOD integer, JMENO varchar(60))");
    db.Execute("create table C_MAJ (LHC_ID integer, MAJ_KOD integer, MAJ_DRUH integer, MAJ_NAZ varchar(60))");
    db.Execute("create table C_ORG_UR (KOD integer, LHC_ID integer, PORADI integer, POPIS varchar(60))");
    db.Execute("create table C_KU (KOD integer, POPIS varchar(60))");
}

// Every test works on a database of its own through two connections: m_db fills the tables and
// m_forma reads them. Rows must be in place before the form runs its query.
class TFOraTrumo : public testsupport::PostgresSuite
{
protected:
    static void SetUpTestSuite()
    {
        // The forest classes are initialised once for the whole suite, before the base class
        // prepares the cluster that the tests share.
        Forest_Initialize();
        PostgresSuite::SetUpTestSuite();
    }

    void SetUp() override
    {
        PostgresSuite::SetUp();
        // The base class may skip the test, and a skip does not leave this method by itself.
        // Without the return the lines below would go on to use the cluster.
        if (IsSkipped())
            return;
        m_name = NewDatabaseName("trumo");
        const std::string& name = m_name;
        s_cluster->CreateDatabase(name);
        m_db = std::make_unique<PgConnection>(s_cluster->Address(name), "");
        // The tables are created before the form gets its connection.
        CreateTrumoTables(*m_db);
        m_forma = std::make_unique<forest_sources::TFOraTrumo>(std::make_unique<PgConnection>(s_cluster->Address(name), ""));
    }

    /// Inserts a row below stand 3 a 1 (owner 7) of unit 55: the stand's key first, then the given columns.
    void Row(const std::string& table, const std::string& columns, PgValues values)
    {
        std::string placeholders;
        // The stand's key goes in front in the order of kStand: unit 55, compartment 3, part a,
        // stand 1, owner 7.
        PgValues all{55, 3, "a", "1", 7};
        for (auto& value : values)
            all.push_back(std::move(value));
        // Numbers one placeholder for each value, the key included. One column of its own makes
        // six values and the text "$1, $2, $3, $4, $5, $6".
        for (std::size_t i = 1; i <= all.size(); ++i)
            placeholders += (i > 1 ? ", $" : "$") + std::to_string(i);
        // Table and column names are put into the statement as text, the values are bound. With no
        // columns the extra comma is left out too, so that a row with nothing but the key can be
        // inserted.
        m_db->Execute("insert into " + table + " (LHC_ID, ODD, DIL, POR, MAJ_KOD" +
                          (columns.empty() ? "" : ", " + columns) + ") values (" + placeholders + ")",
                      all);
    }

    // Kept for the test that reaches the database through a server alias and not through m_forma.
    std::string m_name;
    std::unique_ptr<PgConnection> m_db;
    std::unique_ptr<forest_sources::TFOraTrumo> m_forma;
};

TEST_F(TFOraTrumo, LookUpsAnswerTheNameOrTheCodeBetweenDashes)
{
    m_db->Execute("insert into C_054 values (55, 12, 'Ing. Novák')");
    m_db->Execute("insert into C_MAJ values (55, 7, 1, 'Obec Lhota')");
    m_db->Execute("insert into C_ORG_UR values (4, 55, 2, 'Polesí Brod')");
    m_db->Execute("insert into C_KU values (600001, 'Lhota u Brodu')");
    // The look-ups take the unit from this field, so it must be set before the first of them.
    m_forma->VLHC_ID = "55";
    EXPECT_EQ(m_forma->NazevOLH("12"), "Ing. Novák");
    // A code without a row is no error. It comes back between dashes, so the reader still sees
    // which code has no name.
    EXPECT_EQ(m_forma->NazevOLH("13"), "-13-");
    EXPECT_EQ(m_forma->NazevMajetku("7", "1"), "Obec Lhota");
    // The owner's name needs both the code and the kind. Code 7 exists with kind 1 only, so kind 2
    // answers with the dashes.
    EXPECT_EQ(m_forma->NazevMajetku("7", "2"), "-7-");
    // The level comes first and the code second, the other way round from the table, where the row
    // holds KOD 4 and PORADI 2.
    EXPECT_EQ(m_forma->NazevOrgUrovne("2", "4"), "Polesí Brod");
    EXPECT_EQ(m_forma->NazevOrgUrovne("1", "4"), "-4-");
    EXPECT_EQ(m_forma->NazevKatastru("600001"), "Lhota u Brodu");
    EXPECT_EQ(m_forma->NazevKatastru("600002"), "-600002-");

    // A code that is no number is refused by the database, never read as part of the statement.
    EXPECT_THROW(m_forma->NazevKatastru("1)or(1=1"), SqlError);
    EXPECT_THROW(m_forma->NazevKatastru("1;delete from C_KU"), SqlError);
    // The row inserted above is still there, so the delete written into the code was not carried
    // out.
    EXPECT_EQ(m_db->Query("select * from C_KU").RecordCount(), 1);
    // Without a unit the look-up throws. It does not fall back to the code between dashes, which
    // is kept for a code that was looked for and not found.
    m_forma->VLHC_ID.clear();
    EXPECT_THROW(m_forma->NazevOLH("12"), SqlError);
}

TEST_F(TFOraTrumo, TheHeaderTakesTheEnterpriseIdentifierAsItsVariant)
{
    // The doubled quote is SQL's way of writing one quote inside a text, so the stored name is LHC
    // Brod's.
    m_db->Execute("insert into T_LHC values (512, 55, 'LHC Brod''s')");
    auto header = kernel::MakeElement<TLHC>();
    ASSERT_TRUE(forest_sources::NactiLHC_Trumo(*header, *m_forma, "512", "55"));
    EXPECT_EQ(Prop(header.get(), "LHC_KOD"), "512");
    EXPECT_EQ(Prop(header.get(), "LHC_KOD_ID"), "55");
    EXPECT_EQ(Prop(header.get(), "LHC_NAZ"), "LHC Brod's");
    // The code and the identifier must both fit. 512 exists only with 55, so 56 finds no header
    // and the answer is false.
    EXPECT_FALSE(forest_sources::NactiLHC_Trumo(*header, *m_forma, "512", "56"));
}

TEST_F(TFOraTrumo, ACompartmentIsReadWithEverythingBelowItsStands)
{
    testsupport::ScopedRecordingNotifier notifier;
    // Three rows, of which one may be read: compartment 0 is left out, and the 3 of unit 56
    // belongs to another unit.
    m_db->Execute("insert into T_ODD values (55, 0), (55, 3), (56, 3)");
    m_db->Execute("insert into T_DIL values (55, 3, 'a')");
    // The values mix digits with other characters on purpose: "05" is read as 5, "6x" as 6 and
    // "1a2" as 12.
    Row("T_POR", "ORG_UR1, ORG_UR2, ORG_UR3, POR_TEXT, HIST_LHC, OLH", {"4", "05", "6x", "Smrkový porost", "1a2", "12"});
    Row("T_PSK", "PSK, PSK_P, LT", {"1", 2.5, "3K"});
    // Two storeys are needed for the group's designation, which the model builds from them.
    for (const char* etaz : {"1", "2"})
        Row("T_ETAZ", "PSK, ETAZ, VEK, ZAL_DRUH, ZAL_P, MZD", {"1", etaz, 40, "U", 0.4, 25});
    Row("T_DREVIN", "PSK, ETAZ, DR_ZKR, PROC_SOUS, ZAST, BON_R", {"1", "1", "SM", 0, 90, "2b"});
    // Both rows have the damage kind 3 and differ only in POSKOZ_R, 1 and then 2. They must end in
    // one record that holds 2.
    Row("T_POSKOZ", "PSK, ETAZ, DR_ZKR, PROC_SOUS, POSKOZ_D, POSKOZ_R", {"1", "1", "SM", 0, 3, 1});
    Row("T_POSKOZ", "PSK, ETAZ, DR_ZKR, PROC_SOUS, POSKOZ_D, POSKOZ_R", {"1", "1", "SM", 0, 3, 2});
    Row("T_ZAL_DR", "PSK, ETAZ, ZAL_DR, ZAL_DR_P", {"1", "1", "BK", 100});
    Row("T_ZVS", "ZVL_STATUT", {"21"});
    // PORADI becomes the category's RId, so the 4 given here is looked for below.
    Row("T_KATEG", "KATEGORIE, PORADI, KAT_SPEC", {"10a", 4, "10"});
    Row("T_BZL", "BZL, BZL_P", {2, 0.25});
    Row("T_JP", "JP, JP_P", {5, 0.5});

    // Opens the query of the unit's compartments. NactiOddeleni_Trumo takes the next row from it
    // at each call, so this has to come first.
    m_forma->OtevriOddeleni("55");
    // The caller owns the compartment, and it has to be freed with ElementDeleter and not with a
    // plain delete.
    std::unique_ptr<TOddeleni, kernel::ElementDeleter> odd(forest_sources::NactiOddeleni_Trumo(*m_forma, "55"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->GetODD(), 3);
    EXPECT_TRUE(m_forma->Qu_ODD->Eof()) << "compartment 0 and other units are not listed";
    // With the query at its end the reader answers null, which is how a loop over the compartments
    // knows when to stop.
    EXPECT_EQ(forest_sources::NactiOddeleni_Trumo(*m_forma, "55"), nullptr);

    auto* porost = dynamic_cast<TPorost*>(
        dynamic_cast<TDilec*>(odd->GetDilecMN()->NajdiPodleJmena("a"))->GetPorostMN()->NajdiPodleJmena("1"));
    // The dereferences below need the stand, so the test ends here if it was not found.
    ASSERT_NE(porost, nullptr);
    EXPECT_EQ(Prop(porost, "HIST_LHC"), "12");
    EXPECT_EQ(porost->GetPOR_TEXT()->GetString(0), "Smrkový porost");
    TOrg_UrovenMN* urovne = porost->GetOrg_UrovenMN();
    // The three levels are taken by index next, so a wrong count has to end the test first.
    ASSERT_EQ(urovne->GetPocetPrvku(), 3);
    EXPECT_EQ(Prop(urovne->Get(0), "ORG_UROVEN"), "4");
    EXPECT_EQ(Prop(urovne->Get(1), "ORG_UROVEN"), "5");
    EXPECT_EQ(Prop(urovne->Get(2), "ORG_UROVEN"), "6");
    EXPECT_EQ(porost->GetKategorie1MN()->GetPocetPrvku(), 1);
    EXPECT_EQ(Prop(porost->GetKategorie1MN()->Get(0), "RId"), "4");
    EXPECT_EQ(porost->GetBezlesiMN()->GetPocetPrvku(), 1);
    EXPECT_EQ(porost->GetJinyPozemekMN()->GetPocetPrvku(), 1);

    auto* skupina = dynamic_cast<TPorostniSkupina*>(porost->GetPorostniSkupinaMN()->Get(0));
    ASSERT_NE(skupina, nullptr);
    // The designation as stored is kept beside the one the model builds. The first is the bare 1
    // of the row, the second comes from the storeys and contains a slash.
    EXPECT_EQ(skupina->GetPSK_Nactene(), "1");
    const std::string psk = skupina->GetPSK();
    EXPECT_NE(psk.find('/'), std::string::npos) << "built from the storeys 1 and 2: " << psk;
    EXPECT_NE(psk.find('2'), std::string::npos) << psk;
    ASSERT_EQ(skupina->GetEtazMN()->GetPocetPrvku(), 2);
    auto* etaz = dynamic_cast<TEtaz*>(skupina->GetEtazMN()->Get(0));
    EXPECT_EQ(etaz->GetETAZ_nactene(), "1");
    EXPECT_EQ(Prop(etaz, "VEK"), "40");
    EXPECT_EQ(Prop(etaz, "MZDs"), "25");
    // The storey's own row carries ZAL_DRUH, and the reader turns it into a record below the
    // storey.
    ASSERT_EQ(etaz->GetZalesneniMN()->GetPocetPrvku(), 1);
    EXPECT_EQ(Prop(etaz->GetZalesneniMN()->Get(0), "ZAL_DRUH"), "U");
    auto* drevina = dynamic_cast<TDrevina*>(etaz->GetDrevinaMN()->Get(0));
    ASSERT_NE(drevina, nullptr);
    EXPECT_EQ(Prop(drevina, "ZAST"), "90");
    ASSERT_EQ(drevina->GetPoskozeniMN()->GetPocetPrvku(), 1) << "rows of one damage kind make one record";
    EXPECT_EQ(Prop(drevina->GetPoskozeniMN()->Get(0), "POSKOZ_R"), "2") << "holding the last row's values";
}

// A column the enterprise keeps as text and the model reads by its digits ("6x" is 6) that holds no digit ends the
// compartment's reading with the column, the value and the element, where it was read as 0: the opening or the
// export that reads the compartment fails with that message.
TEST_F(TFOraTrumo, AColumnReadByItsDigitsWithoutADigitEndsTheCompartment)
{
    // Each case names the table, the columns and values of the faulty row, and the column the
    // message must give. In the first case ORG_UR1 is a proper 4, so the message must point to
    // ORG_UR2.
    const struct
    {
        const char* table;
        const char* columns;
        PgValues values;
        const char* column;
    } cases[] = {
        {"T_POR", "ORG_UR1, ORG_UR2", {"4", "x"}, "ORG_UR2"},
        {"T_POR", "HIST_LHC", {"x"}, "HIST_LHC"},
        {"T_PSK", "PSK, KVAL_P", {"1", "x"}, "KVAL_P"},
        {"T_KATEG", "KATEGORIE, PORADI, KAT_SPEC", {"10a", 4, "x"}, "KAT_SPEC"},
        {"T_DREVIN", "PSK, ETAZ, DR_ZKR, BON_R", {"1", "1", "SM", "x"}, "BON_R"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.column);
        // The cases share one database, so the rows of the case before are removed. Otherwise its
        // faulty value would still be found and would end the reading first.
        for (const char* table : {"T_ODD", "T_DIL", "T_POR", "T_PSK", "T_ETAZ", "T_DREVIN", "T_KATEG"})
            m_db->Execute(std::string("delete from ") + table);
        m_db->Execute("insert into T_ODD values (55, 3)");
        m_db->Execute("insert into T_DIL values (55, 3, 'a')");
        // The faulty row needs its parents, or the reader would never come to it. A T_POR case
        // brings its own stand, the others get one with only the key filled.
        if (std::string(c.table) != "T_POR")
            Row("T_POR", "", {});
        // A species lies two levels below the stand, so it needs a group and a storey as well.
        // Groups and categories hang directly on the stand.
        if (std::string(c.table) == "T_DREVIN")
        {
            Row("T_PSK", "PSK", {"1"});
            Row("T_ETAZ", "PSK, ETAZ, VEK", {"1", "1", 40});
        }
        Row(c.table, c.columns, c.values);
        // The query is opened again for each case, after the rows are in, since the one from the
        // case before has already been read.
        m_forma->OtevriOddeleni("55");
        try
        {
            std::unique_ptr<TOddeleni, kernel::ElementDeleter> odd(forest_sources::NactiOddeleni_Trumo(*m_forma, "55"));
            // Reached only when the reading did not throw, so a value quietly accepted counts as a
            // failure.
            ADD_FAILURE() << "refused";
        }
        catch (const platform::db::DbError& error)
        {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // how the message begins. The element's name comes between the two checked pieces and
            // is left open.
            EXPECT_EQ(message.rfind("Hodnotu \"x\" sloupce " + std::string(c.column) + " prvku ", 0), 0U) << message;
            EXPECT_NE(message.find(" nejde načíst: není to číslo."), std::string::npos) << message;
        }
    }
}

TEST_F(TFOraTrumo, HostileDesignationsAreFoundAsPlainText)
{
    // Each text means something in SQL: a quote, the end of a statement, a closed bracket with a
    // condition, and a comment.
    const char* hostile[] = {"'", ";", ")or(1=1", "--"};
    m_db->Execute("insert into T_ODD values (55, 3)");
    for (const char* dil : hostile)
    {
        // Each text names a part, a stand in it and a group in that stand. It is bound as a value,
        // and $1 can be used several times in one statement.
        m_db->Execute("insert into T_DIL values (55, 3, $1)", {dil});
        m_db->Execute("insert into T_POR (LHC_ID, ODD, DIL, POR, MAJ_KOD) values (55, 3, $1, $1, 7)", {dil});
        m_db->Execute("insert into T_PSK (LHC_ID, ODD, DIL, POR, MAJ_KOD, PSK) values (55, 3, $1, $1, 7, $1)", {dil});
    }
    // A stand the hostile texts would reach if they were spliced into the statements.
    m_db->Execute("insert into T_PSK (LHC_ID, ODD, DIL, POR, MAJ_KOD, PSK) values (55, 3, 'x', 'x', 7, 'cizi')");
    m_forma->OtevriOddeleni("55");
    std::unique_ptr<TOddeleni, kernel::ElementDeleter> odd(forest_sources::NactiOddeleni_Trumo(*m_forma, "55"));
    ASSERT_TRUE(odd);
    int groups = 0;
    TDilecMN* dilce = odd->GetDilecMN();
    // Goes down from the parts through their stands and adds up the groups, passing over elements
    // of other types.
    for (int i = 0; i < dilce->ElementsCount(); ++i)
        if (auto* dilec = dynamic_cast<TDilec*>(dilce->Get(i)))
            for (int j = 0; j < dilec->GetPorostMN()->ElementsCount(); ++j)
                if (auto* porost = dynamic_cast<TPorost*>(dilec->GetPorostMN()->Get(j)))
                    groups += porost->GetPorostniSkupinaMN()->GetPocetPrvku();
    // Four parts with one stand and one group each make 4. The group cizi has neither a part nor a
    // stand row of its own, so counting it would give more.
    EXPECT_EQ(groups, 4);
}

TEST_F(TFOraTrumo, AUnitOpenedOnTrumoOracleLoadsThroughTheAliasAndNamesFromTheEnterprise)
{
    // Declared first and so destroyed last, the notifier still holds all the texts when they are
    // looked through at the end.
    testsupport::ScopedRecordingNotifier notifier;
    m_db->Execute("insert into T_LHC values (512, 55, 'LHC Brod')");
    m_db->Execute("insert into T_ODD values (55, 3), (55, 0), (55, 8)");
    m_db->Execute("insert into T_DIL values (55, 3, 'a')");
    Row("T_POR", "ORG_UR1", {"4"});
    m_db->Execute("insert into C_054 values (55, 12, 'Ing. Novák')");
    // The settings and the installed services hold for the whole process, so both are kept here
    // and put back after the unit is gone.
    const platform::db::DataSettings previous = platform::db::Settings();
    platform::db::DataSettings settings = previous;
    // The alias leads to this test's own database. The unit is given no connection, so it can
    // reach the tables only through this entry.
    settings.serverAliases["Trumo"].address = s_cluster->Address(m_name);
    platform::db::SetSettings(settings);
    // The services installed before are handed back and kept for the end. From here on the unit
    // gets its source from the table set services.
    auto services = forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>());
    {
        // The unit lives in a block of its own, so that it is destroyed while its services and the
        // alias are still in place.
        auto unit = kernel::MakeElement<TLesniCelek>();
        // The name of the source decides its kind, which is checked before the loading because
        // everything below depends on it.
        unit->UrciZdroj(false, "Trumo-Oracle");
        ASSERT_EQ(unit->GetZdroj(), static_cast<std::uint8_t>(TLesniCelek::kOracleTrumo));
        // The code and the identifier are what the header is found by, so both are set before
        // NactiCelek.
        unit->GetLHC()->SetLHC_KOD(512);
        SetPropStringByName(unit->GetLHC(), "LHC_KOD_ID", "55");
        unit->NactiCelek();
        EXPECT_EQ(Prop(unit->GetLHC(), "LHC_NAZ"), "LHC Brod");
        ASSERT_NE(unit->GetLHC()->AktualniOddeleniKdyzJe(), nullptr);
        // After the loading the current compartment is 3, the first one listed. Compartment 0 is
        // skipped here as well.
        EXPECT_EQ(unit->GetLHC()->AktualniOddeleniKdyzJe()->GetODD(), 3);
        // The numbers are filled with spaces to three places, so 3 is listed as two spaces and the
        // digit. Compartment 8 is listed although it has no rows below it.
        EXPECT_EQ(unit->GetSeznamOddeleni(), (std::vector<std::string>{"  3", "  8"}));
        forest::NazvyPodniku* nazvy = unit->GetCiselMevra()->GetVnejsiCiselnik();
        ASSERT_NE(nazvy, nullptr);
        // The name comes from C_054 through the unit's code lists. The test sets no unit
        // identifier for this look-up, so it has to come from the loaded unit.
        EXPECT_EQ(nazvy->NazevOLH("12"), "Ing. Novák");
    }
    // Put back only after the block above has destroyed the unit.
    forest::InstallZdroje(std::move(services));
    platform::db::SetSettings(previous);
    // The unit's own code lists may complain about the program folder of the test; the source says nothing.
    for (const std::string& text : notifier->Texts())
        EXPECT_EQ(text.find("LHC"), std::string::npos) << text;
}

} // namespace
