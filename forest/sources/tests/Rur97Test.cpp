// The Rur97 data module over a set the tests write, and a Rur97 unit read compartment by compartment.
#include "forest/sources/Rur97Loader.h"
#include "forest/sources/Rur97UnitSource.h"
#include "forest/sources/TOvr.h"

#include "forest/codelists/MissingForestData.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/Zdroje.h"
#include "kernel/PublishedProperties.h"
#include "platform/IniFile.h"
#include "platform/db/DbError.h"
#include "testsupport/forest/Rur97SetBuilder.h"

#include "forest/sources/tests/Rur98Environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps line ends as they are, so two readings can be compared byte for byte. A file
// that cannot be opened gives an empty text and raises no error.
std::string Soubor(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string P(TElement* element, std::string_view property)
{
    return GetPropStringByName(element, property);
}

/// Answers the folder question with a fixed answer and counts the questions.
class OtazkaNaAdresar
{
public:
    // The installed function holds a pointer to this object, so the object must stay where it is
    // while the hook is in place. Tests declare it before the module, which makes it the last of
    // the two to be destroyed.
    explicit OtazkaNaAdresar(std::string odpoved)
    {
        m_previous = forest_sources::InstallDialogAdresare([this, odpoved](const forest_sources::VolbyAdresare& v) {
            ++otazek;
            titulek = v.titulek;
            start = v.start;
            return odpoved;
        });
    }
    // Puts back the handler that was there before, so the fixed answer does not reach later tests.
    ~OtazkaNaAdresar() { forest_sources::InstallDialogAdresare(std::move(m_previous)); }
    int otazek = 0;
    std::string titulek;
    std::string start;

private:
    forest_sources::DialogAdresare m_previous;
};

// The aliases TOvr and Rur97Source give this one fixture to two test suites. Within this namespace
// the bare name TOvr is therefore the fixture, and the data module has to be written
// forest_sources::TOvr.
class Rur97 : public rur98test::Rur98Environment
{
protected:
    // The set's path is built from m_root, which the base class has ready before this member is
    // initialised. The tables reach the disk only at Write, so a test adds and drops what it wants
    // before that.
    testsupport::Rur97SetBuilder m_builder{m_root / "sada"};
};

using TOvr = Rur97;

// The comparison is exact, including case: "NE" alone skips the question, while "ne", "Ne" and an
// empty value ask it.
TEST_F(TOvr, OnlyManagerExactlyNeSkipsTheFolderQuestion)
{
    testsupport::GenerateRur97Unit(m_builder);
    for (const auto& [manager, asks] : std::vector<std::pair<std::string, bool>>{
             {"NE", false}, {"ne", true}, {"Ne", true}, {"", true}})
    {
        SCOPED_TRACE(manager);
        m_builder.manager = manager;
        m_builder.Write();
        // The answer is the set's own folder, so the module ends up on the same data whether it
        // asks or not, and the checks after the question hold for all four values.
        OtazkaNaAdresar otazka(m_builder.Data());
        forest_sources::TOvr modul(m_builder.Umisteni());
        modul.FormCreate();
        EXPECT_EQ(otazka.otazek, asks ? 1 : 0);
        if (asks)
        {
            EXPECT_EQ(otazka.titulek, "Vyhledej adresář dat taxu97.");
            EXPECT_EQ(otazka.start, m_builder.Data()); // the line without its "PATH=" prefix
        }
        EXPECT_EQ(modul.AdresarDat(), m_builder.Data());
        EXPECT_EQ(modul.TB_ODD.RecordCount(), 2);
    }
}

TEST_F(TOvr, ACancelledFolderQuestionFailsTheLoadAndLeavesZozIni)
{
    testsupport::GenerateRur97Unit(m_builder);
    m_builder.manager = "ANO";
    m_builder.Write();
    const std::string ini = m_builder.Settings() + "/zoz.ini";
    // Taken after Write and before the module runs, so the comparison at the end covers the whole
    // file, not just the folder entry.
    const std::string before = Soubor(ini);
    OtazkaNaAdresar otazka(forest::DataSourceServices::kNicSeNevybralo);
    forest_sources::TOvr modul(m_builder.Umisteni());
    // A cancelled question must surface as a DbError as well as a box; a caller that saw no
    // exception would go on with tables that were never opened.
    EXPECT_THROW(modul.FormCreate(), platform::db::DbError);
    EXPECT_TRUE(Shown("Neuspěšné otevření souboru s údaji."));
    EXPECT_EQ(Soubor(ini), before);
    EXPECT_FALSE(modul.TB_ODD.Active());
}

TEST_F(TOvr, AChosenFolderIsWrittenIntoZozIni)
{
    testsupport::GenerateRur97Unit(m_builder);
    m_builder.manager = "ANO";
    m_builder.Write();
    OtazkaNaAdresar otazka(m_builder.Data());
    forest_sources::TOvr modul(m_builder.Umisteni());
    modul.FormCreate();
    const platform::IniFile zoz(m_builder.Settings() + "/zoz.ini");
    // The entry carries the "PATH=" prefix in the file, while the question and AdresarDat use the
    // bare folder.
    EXPECT_EQ(zoz.ReadString("DATABASE", "DATA", ""), "PATH=" + m_builder.Data());
}

// Each altered table gets one box however many columns it lacks: JINE_POZ misses two, and both are
// named in a single text with the plural "kolonky".
TEST_F(TOvr, OldLandTablesGetTheirUseColumnsAfterTheMessages)
{
    testsupport::GenerateRur97Unit(m_builder);
    m_builder.Drop("BEZLESI", "Vyuziti");
    m_builder.Drop("JINE_POZ", "Vyuziti");
    m_builder.Drop("JINE_POZ", "Kategorie");
    m_builder.Drop("OST_POZ", "Vyuziti");
    m_builder.Write();
    forest_sources::TOvr modul(m_builder.Umisteni());
    modul.FormCreate();
    // The folder of the copies is asked from the module after opening, so the expected texts hold
    // wherever the per-user folder lies.
    const std::string kopie = modul.Tb_BZL.DatabaseName();
    const std::string sada = " sady \"" + m_builder.Data() + "\" chybí ";
    const std::string konec = ". Sada se jen čte: program je doplnil do kopie tabulky ve složce \"" + kopie +
                              "\" a čte ji odtud, dokud se původní tabulka nezmění. V původní sadě je vyplňte "
                              "programem Opravy.";
    // Comparing the whole list fixes the order of the boxes (BEZLESI, JINE_POZ, OST_POZ) and rules
    // out a fourth one.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "V tabulce bezlesí (BEZLESI.DB)" + sada + "kolonka Vyuziti" + konec,
                              "V tabulce jiné (JINE_POZ.DB)" + sada + "kolonky Vyuziti, Kategorie" + konec,
                              "V tabulce ostatní (OST_POZ.DB)" + sada + "kolonka Vyuziti" + konec,
                          }));
    EXPECT_NE(modul.Tb_BZL.FindField("Vyuziti"), nullptr);
    EXPECT_NE(modul.Tb_jine.FindField("Kategorie"), nullptr);
    // Rows keep their values through the added column.
    modul.TB_Porost.First();
    // The land rows looked for belong to the second stand, so the stand table is moved there
    // before Tb_BZL is read.
    modul.TB_Porost.Next();
    modul.Tb_BZL.First();
    EXPECT_EQ(modul.Tb_BZL.FieldByName("BZL").AsInteger(), 5);
}

/// Every file of a folder with its bytes.
std::map<std::string, std::string> Obsah(const std::string& folder)
{
    // Keyed by full path, so comparing two of these maps shows a file that was added or removed as
    // well as one whose bytes changed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = Soubor(entry.path().string());
    return files;
}

TEST_F(TOvr, TheUseColumnsAreAddedToCopiesAndTheOldSetStaysAsItWas)
{
    testsupport::GenerateRur97Unit(m_builder);
    m_builder.Drop("BEZLESI", "Vyuziti");
    m_builder.Drop("JINE_POZ", "Vyuziti");
    m_builder.Drop("JINE_POZ", "Kategorie");
    m_builder.Write();
    const auto before = Obsah(m_builder.Data());
    // The first round makes the copies and the second meets those already there. The set must stay
    // untouched in both cases.
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        forest_sources::TOvr modul(m_builder.Umisteni());
        modul.FormCreate();
        EXPECT_NE(modul.Tb_BZL.FindField("Vyuziti"), nullptr);
        EXPECT_NE(modul.Tb_jine.FindField("Vyuziti"), nullptr);
        EXPECT_NE(modul.Tb_jine.FindField("Kategorie"), nullptr);
        // The copies lie in the per-user folder; the tables that needed nothing are read from the set.
        EXPECT_EQ(modul.Tb_BZL.DatabaseName().rfind(m_builder.Settings(), 0), 0u) << modul.Tb_BZL.DatabaseName();
        // Both altered tables share one folder. OST_POZ lost no column in this set, so it is still
        // read from the set itself.
        EXPECT_EQ(modul.Tb_jine.DatabaseName(), modul.Tb_BZL.DatabaseName());
        EXPECT_EQ(modul.Tb_ost.DatabaseName(), m_builder.Data());
        modul.TB_Porost.First();
        modul.TB_Porost.Next();
        modul.Tb_BZL.First();
        EXPECT_EQ(modul.Tb_BZL.FieldByName("BZL").AsInteger(), 5);
        // The module is closed before the folder is compared, so anything written on closing would
        // be caught too.
        modul.FormDestroy();
        EXPECT_EQ(Obsah(m_builder.Data()), before) << "the set's folder is not written";
    }
}

// ORG_UROVEN2 is not one of the use columns that are filled in through a copy, so its absence ends
// the opening with an error.
TEST_F(TOvr, ATableWithoutADeclaredColumnIsNamedInTheError)
{
    testsupport::GenerateRur97Unit(m_builder);
    m_builder.Drop("POROST", "ORG_UROVEN2");
    m_builder.Write();
    forest_sources::TOvr modul(m_builder.Umisteni());
    // Caught by hand because the text matters: it has to name both the table and the column, or a
    // user could not tell which file to mend.
    try
    {
        modul.FormCreate();
        FAIL() << "opened";
    }
    catch (const platform::db::DbError& error)
    {
        EXPECT_NE(std::string(error.what()).find("POROST.DB"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("ORG_UROVEN2"), std::string::npos) << error.what();
    }
}

TEST_F(TOvr, AMissingOrganisationLevelIsCreatedAndABrokenOneIsKept)
{
    testsupport::GenerateRur97Unit(m_builder);
    m_builder.Write();
    // Removed after Write, so the rest of the set is complete and this is the one table the module
    // has to create, with its columns KOD and POPIS.
    std::filesystem::remove(m_builder.Phs() + "/ORGUR2.DB");
    {
        // The inner block closes this module before ORGUR1.DB is overwritten and a second module
        // opens the same set.
        forest_sources::TOvr modul(m_builder.Umisteni());
        modul.FormCreate();
        ASSERT_TRUE(modul.TB_OrgUr2.Active());
        EXPECT_NE(modul.TB_OrgUr2.FindField("KOD"), nullptr);
        EXPECT_NE(modul.TB_OrgUr2.FindField("POPIS"), nullptr);
    }
    // A table that is there but cannot be read is reported, never replaced by an empty one.
    const std::string orgur1 = m_builder.Phs() + "/ORGUR1.DB";
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the module tries to read it.
    std::ofstream(orgur1, std::ios::binary | std::ios::trunc) << "to neni tabulka";
    forest_sources::TOvr modul(m_builder.Umisteni());
    EXPECT_ANY_THROW(modul.FormCreate());
    // The failed opening must leave the broken file byte for byte; creating a new table over it
    // would lose whatever could still be recovered.
    EXPECT_EQ(Soubor(orgur1), "to neni tabulka");
}

// The suite bears the name of the loader function it tests, so the function is called with its
// namespace, forest_sources::NactiOddeleni_db.
class NactiOddeleni_db : public Rur97
{
protected:
    // The module is constructed with the fixture, before the set is on disk, so Write must come
    // before FormCreate. Rows that a test wants in the set have to be added before this call.
    void Otevri()
    {
        m_builder.Write();
        m_modul.FormCreate();
        m_modul.TB_ODD.First();
    }
    // The loader reads the compartment on which TB_ODD stands and does not move on; the step to
    // the next row is made here. The answer is owned by the pointer, so a caller that ignores it
    // frees the compartment at once.
    kernel::ElementPtr<TOddeleni> Dalsi()
    {
        kernel::ElementPtr<TOddeleni> odd(forest_sources::NactiOddeleni_db(m_modul));
        m_modul.TB_ODD.Next();
        return odd;
    }
    forest_sources::TOvr m_modul{m_builder.Umisteni()};
};

// Walks one compartment down through sub-compartment, stand, group and storey to the species,
// checking values at each level so that a row attached to the wrong parent shows up.
TEST_F(NactiOddeleni_db, ReadsEveryLevelOfACompartment)
{
    testsupport::GenerateRur97Unit(m_builder);
    Otevri();
    kernel::ElementPtr<TOddeleni> odd = Dalsi();
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(P(odd.get(), "ODD"), "1");
    TDilecMN& dilce = *odd->GetDilecMN();
    ASSERT_EQ(dilce.ElementsCount(), 2);
    auto* a = dynamic_cast<TDilec*>(dilce.Get(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(P(a, "DIL"), "A");
    ASSERT_EQ(a->GetPorostMN()->ElementsCount(), 2);
    auto* porost = dynamic_cast<TPorost*>(a->GetPorostMN()->Get(0));
    EXPECT_EQ(P(porost, "MAJ_KOD"), "7");
    // RId is the row's ID in the set. Child rows point to it through VAZBA: the PREKRYV rows added
    // with VAZBA 21 in a later test land on this stand.
    EXPECT_EQ(P(porost, "RId"), "21");
    EXPECT_EQ(porost->GetOrg_UrovenMN()->ElementsCount(), 2);
    EXPECT_EQ(porost->GetPOR_TEXT_Vse(), "Porost u cesty");
    // This stand has no overlapping category; with one, the text continues after a slash, as in
    // "10a/32".
    EXPECT_EQ(porost->GetKategorie1MN()->GetKategorieVcetnePrekryvu(), "10a");

    TElement* skupina = porost->GetPorostniSkupinaMN()->Get(0);
    EXPECT_EQ(P(skupina, "LT"), "4B");
    EXPECT_EQ(P(skupina, "PSK_TEXT"), "Skupina u potoka");
    auto* etaz = dynamic_cast<TEtaz*>(dynamic_cast<TPorostniSkupina*>(skupina)->GetEtazMN()->Get(0));
    ASSERT_NE(etaz, nullptr);
    EXPECT_EQ(P(etaz, "VEK"), "80");
    EXPECT_EQ(P(etaz, "TV_NAL"), "2");
    EXPECT_EQ(P(etaz, "TO_DUVOD"), "3");
    TLesniMnozina* dreviny = etaz->GetDrevinaMN();
    // Asserted before Get(0) and Get(1) are used, since the checks below read both species.
    ASSERT_EQ(dreviny->ElementsCount(), 2);
    TElement* sm = dreviny->Get(0);
    EXPECT_EQ(P(sm, "DR_ZKR"), "SM");
    EXPECT_EQ(P(sm, "ZAST"), "7");
    EXPECT_EQ(P(sm, "DR_TV"), "40");
    EXPECT_EQ(P(sm, "DR_TO"), "120");
    EXPECT_EQ(P(dreviny->Get(1), "DR_TO"), "30");

    // Non-forest land numbered alike: 5 and 5a.
    auto* druhy = dynamic_cast<TPorost*>(a->GetPorostMN()->Get(1));
    // Two rows of the stand carry the number 5. The first keeps it and the second gets a letter,
    // which keeps their names distinct. The names hold more than the number, so only their last
    // one or two characters are compared.
    ASSERT_EQ(druhy->GetBezlesiMN()->ElementsCount(), 2);
    EXPECT_EQ(druhy->GetBezlesiMN()->Get(0)->GetName().substr(druhy->GetBezlesiMN()->Get(0)->GetName().size() - 1),
              "5");
    EXPECT_EQ(druhy->GetBezlesiMN()->Get(1)->GetName().substr(druhy->GetBezlesiMN()->Get(1)->GetName().size() - 2),
              "5a");
    // The afforestation of the second group's storey.
    auto* b = dynamic_cast<TDilec*>(dilce.Get(1));
    auto* porostB = dynamic_cast<TPorost*>(b->GetPorostMN()->Get(0));
    auto* skupinaB = dynamic_cast<TPorostniSkupina*>(porostB->GetPorostniSkupinaMN()->Get(0));
    auto* etazB = dynamic_cast<TEtaz*>(skupinaB->GetEtazMN()->Get(0));
    ASSERT_EQ(etazB->GetZalesneniMN()->ElementsCount(), 1);
    EXPECT_EQ(P(etazB->GetZalesneniMN()->Get(0), "ZAL_DR"), "DB");
    // A well-formed set is read without a single box; the list is printed on failure to show what
    // was reported.
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

// Land hanging directly on a compartment still needs a sub-compartment and a stand above it in the
// model, so the loader supplies one of each, both named "-".
TEST_F(NactiOddeleni_db, OtherLandOfACompartmentWithoutSubCompartmentsGoesToStandDash)
{
    testsupport::GenerateRur97Unit(m_builder);
    Otevri();
    // Reads compartment 1 and lets it go; the call is needed to bring TB_ODD to compartment 2.
    Dalsi();
    kernel::ElementPtr<TOddeleni> odd = Dalsi();
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(P(odd.get(), "ODD"), "2");
    auto* dilec = dynamic_cast<TDilec*>(odd->GetDilecMN()->Get(0));
    ASSERT_NE(dilec, nullptr);
    EXPECT_EQ(P(dilec, "DIL"), "-");
    auto* porost = dynamic_cast<TPorost*>(dilec->GetPorostMN()->Get(0));
    ASSERT_NE(porost, nullptr);
    EXPECT_EQ(P(porost, "POR"), "-");
    ASSERT_EQ(porost->GetJinyPozemekMN()->ElementsCount(), 1);
    TElement* jiny = porost->GetJinyPozemekMN()->Get(0);
    EXPECT_EQ(P(jiny, "JP"), "1");
    // Categories are reached through TLesniPrvek, so the plain element from the set has to be cast
    // first.
    auto* lesni = dynamic_cast<TLesniPrvek*>(jiny);
    ASSERT_NE(lesni, nullptr);
    // The land's own category comes first and the overlapping one follows after the slash.
    EXPECT_EQ(lesni->GetKategorie1MN()->GetKategorieVcetnePrekryvu(), "10a/32");
    ASSERT_EQ(porost->GetOstatniMN()->ElementsCount(), 1);
    EXPECT_EQ(P(porost->GetOstatniMN()->Get(0), "OST"), "3");
}

TEST_F(NactiOddeleni_db, BadRowsAreReportedAndTheRestIsRead)
{
    testsupport::GenerateRur97Unit(m_builder);
    // Stand 22 already has 5 and 5a. This third 5 is valid and becomes 5b, while the 0 in the next
    // row is refused with a message, so the stand ends with three pieces, not four.
    m_builder.Add("BEZLESI", {{"ID", "83"}, {"VAZBA", "22"}, {"BZL", "5"}});
    m_builder.Add("BEZLESI", {{"ID", "84"}, {"VAZBA", "22"}, {"BZL", "0"}});
    // A repeated category skips only its own row.
    m_builder.Add("PREKRYV", {{"ID", "26"}, {"VAZBA", "21"}, {"Ktg_str", "10a"}});
    // Comes after the refused repeat of 10a on purpose: the stand's text "10a/32" shows that
    // reading went on past the bad row.
    m_builder.Add("PREKRYV", {{"ID", "27"}, {"VAZBA", "21"}, {"Ktg_str", "32"}});
    // The same code twice in a storey, neither dead wood: both rows are kept.
    m_builder.Add("DREVINA", {{"ID", "55"}, {"VAZBA", "41"}, {"DR_ZKR", "BK"}, {"ZAST", "1"}});
    Otevri();
    kernel::ElementPtr<TOddeleni> odd = Dalsi();
    auto* a = dynamic_cast<TDilec*>(odd->GetDilecMN()->Get(0));
    auto* prvni = dynamic_cast<TPorost*>(a->GetPorostMN()->Get(0));
    auto* druhy = dynamic_cast<TPorost*>(a->GetPorostMN()->Get(1));
    EXPECT_EQ(druhy->GetBezlesiMN()->ElementsCount(), 3); // 5, 5a, 5b
    EXPECT_EQ(prvni->GetKategorie1MN()->GetKategorieVcetnePrekryvu(), "10a/32");
    // The flags are gathered over all boxes, so the order of the messages does not matter, and
    // only the telling part of each text is compared.
    bool spatneBezlesi = false, duplicitniKategorie = false;
    for (const std::string& m : Messages())
    {
        spatneBezlesi = spatneBezlesi || m.find(" vyskytuje se chybné označení bezlesi.") != std::string::npos;
        duplicitniKategorie = duplicitniKategorie ||
                              m.find(" KTG:\"10a\" vyskytuje se duplicitní označení kategorie v překryvu.") !=
                                  std::string::npos;
    }
    EXPECT_TRUE(spatneBezlesi);
    EXPECT_TRUE(duplicitniKategorie);
    auto* skupina = dynamic_cast<TPorostniSkupina*>(prvni->GetPorostniSkupinaMN()->Get(0));
    auto* etaz = dynamic_cast<TEtaz*>(skupina->GetEtazMN()->Get(0));
    // The storey's two species plus the added BK row make three; a repeated code alone is no
    // reason to drop a row.
    EXPECT_EQ(etaz->GetDrevinaMN()->ElementsCount(), 3);
}

TEST_F(NactiOddeleni_db, RepeatedDeadWoodRowsAreBothKept)
{
    testsupport::GenerateRur97Unit(m_builder);
    // This row and the next share code and PROC_SOUS and differ only in ID and ZAST, so ZAST is
    // what tells them apart in the checks.
    m_builder.Add("DREVINA", {{"ID", "56"}, {"VAZBA", "42"}, {"DR_ZKR", "SM"}, {"PROC_SOUS", "100"}, {"ZAST", "1"}});
    m_builder.Add("DREVINA", {{"ID", "57"}, {"VAZBA", "42"}, {"DR_ZKR", "SM"}, {"PROC_SOUS", "100"}, {"ZAST", "2"}});
    Otevri();
    kernel::ElementPtr<TOddeleni> odd = Dalsi();
    auto* b = dynamic_cast<TDilec*>(odd->GetDilecMN()->Get(1));
    auto* porost = dynamic_cast<TPorost*>(b->GetPorostMN()->Get(0));
    auto* skupina = dynamic_cast<TPorostniSkupina*>(porost->GetPorostniSkupinaMN()->Get(0));
    auto* etaz = dynamic_cast<TEtaz*>(skupina->GetEtazMN()->Get(0));
    TLesniMnozina* dreviny = etaz->GetDrevinaMN();
    ASSERT_EQ(dreviny->ElementsCount(), 2);
    EXPECT_EQ(P(dreviny->Get(0), "ZAST"), "1");
    EXPECT_EQ(P(dreviny->Get(1), "ZAST"), "2");
    EXPECT_EQ(P(dreviny->Get(1), "PROC_SOUS"), "100");
    // Keeping both rows is the normal course here, so the repeat must not be reported either.
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

using Rur97Source = Rur97;

// Both "0" and an empty field count as no origin given and yield "RUR 97"; other text, such as
// "LHP 2001", is taken over as it stands.
TEST_F(Rur97Source, TheHeaderNamesItsOriginRur97UnlessTheRowNamesOne)
{
    for (const auto& [puvod, expected] : std::vector<std::pair<std::string, std::string>>{
             {"0", "RUR 97"}, {"", "RUR 97"}, {"LHP 2001", "LHP 2001"}})
    {
        SCOPED_TRACE(puvod);
        // The folder name comes from the two text lengths, which differ for each case: 6 + 1 = 7,
        // 6 + 0 = 6 and 8 + 8 = 16. No round therefore meets the tables of another.
        testsupport::Rur97SetBuilder builder(m_root / ("sada" + std::to_string(expected.size() + puvod.size())));
        builder.Add("LHC", {{"LHC_KOD", "1"}, {"Puv_Dat", puvod}});
        builder.Write();
        kernel::ElementPtr<TLesniCelek> unit{kernel::MakeElement<TLesniCelek>()};
        forest_sources::Rur97Source zdroj(*unit, builder.Umisteni());
        zdroj.NactiHlavicku(*unit->GetLHC());
        EXPECT_EQ(P(unit->GetLHC(), "PUVOD_DAT"), expected);
    }
}

// The two cuts are taken together or not at all. With ETAT_TO dropped, the table still holds 300
// in ETAT_TV, yet both read as -1, the value for unknown; the code and name are read as usual.
TEST_F(Rur97Source, AHeaderWithoutOneOfItsCutsHasBothUnknown)
{
    for (const char* dropped : {"", "ETAT_TO", "ETAT_TV"})
    {
        SCOPED_TRACE(dropped);
        testsupport::Rur97SetBuilder builder(m_root / ("rezy" + std::string(dropped)));
        builder.Add("LHC", {{"LHC_KOD", "7"}, {"LHC_NAZ", "Stara"}, {"ETAT_TO", "500"}, {"ETAT_TV", "300"}});
        // The empty name stands for the round in which the table is left whole.
        if (*dropped != '\0')
            builder.Drop("LHC", dropped);
        builder.Write();
        kernel::ElementPtr<TLesniCelek> unit{kernel::MakeElement<TLesniCelek>()};
        forest_sources::Rur97Source zdroj(*unit, builder.Umisteni());
        zdroj.NactiHlavicku(*unit->GetLHC());
        const bool whole = *dropped == '\0';
        EXPECT_EQ(P(unit->GetLHC(), "ETAT_TO"), whole ? "500" : "-1");
        EXPECT_EQ(P(unit->GetLHC(), "ETAT_TV"), whole ? "300" : "-1");
        EXPECT_EQ(P(unit->GetLHC(), "LHC_KOD"), "7");
        EXPECT_EQ(P(unit->GetLHC(), "LHC_NAZ"), "Stara");
    }
}

TEST_F(Rur97Source, AUnitOfKindOneIsReadWholeThroughTheDataSources)
{
    testsupport::GenerateRur97Unit(m_builder);
    m_builder.Write();
    kernel::ElementPtr<TLesniCelek> unit{kernel::MakeElement<TLesniCelek>()};
    // The source works on the unit it is given by reference, so the unit is declared first and
    // outlives it.
    forest_sources::Rur97Source zdroj(*unit, m_builder.Umisteni());
    TLHC& header = *unit->GetLHC();
    zdroj.NactiHlavicku(header);
    EXPECT_EQ(P(&header, "LHC_KOD"), "123456");
    EXPECT_EQ(P(&header, "LHC_NAZ"), "Lesy Hůrka");
    EXPECT_EQ(P(&header, "PUVOD_DAT"), "RUR 97");
    EXPECT_EQ(P(&header, "ETAT_TO"), "1000");
    // The compartments are listed before the walk starts; NaPrvniOddeleni then sets the source on
    // the first one whatever the listing left behind.
    EXPECT_EQ(zdroj.SeznamOddeleni(header), (std::vector<std::string>{"1", "2"}));
    zdroj.NaPrvniOddeleni();
    std::vector<std::string> read;
    // Unlike NactiOddeleni_db, this NactiOddeleni moves on to the next compartment itself; the
    // loop would not end otherwise.
    while (!zdroj.JeKonec())
    {
        kernel::ElementPtr<TOddeleni> odd(zdroj.NactiOddeleni());
        ASSERT_NE(odd, nullptr);
        read.push_back(P(odd.get(), "ODD"));
    }
    EXPECT_EQ(read, (std::vector<std::string>{"1", "2"}));
}

TEST_F(Rur97Source, AProgramFolderWithoutTheUrgencyListOpensTheUnitAndSaysOnceWhatIsMissing)
{
    // The shipped code lists are the Rur98 ones: the urgency list of the old sets is not among them.
    forest::ZapomenOznameniChybejicichDat();
    testsupport::GenerateRur97Unit(m_builder);
    m_builder.Write();
    const std::string missing = m_builder.Umisteni().adresarProgramu + "/CISELNIK/CIS_NALE.DB";
    // remove answers false when there was nothing to delete, so this also proves that the list was
    // in place and that its absence is the test's doing.
    ASSERT_TRUE(std::filesystem::remove(missing));
    // Two units are opened in one run: each must load without the list, but the notice may come
    // only with the first.
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        kernel::ElementPtr<TLesniCelek> unit{kernel::MakeElement<TLesniCelek>()};
        forest_sources::Rur97Source zdroj(*unit, m_builder.Umisteni());
        zdroj.NactiHlavicku(*unit->GetLHC());
        EXPECT_EQ(P(unit->GetLHC(), "LHC_KOD"), "123456");
        zdroj.NaPrvniOddeleni();
        kernel::ElementPtr<TOddeleni> odd(zdroj.NactiOddeleni());
        ASSERT_NE(odd, nullptr);
        EXPECT_EQ(P(odd.get(), "ODD"), "1");
        EXPECT_EQ(unit->GetCiselnik()->GetTable("tb_nal"), nullptr) << "the list is left out, not half-opened";
    }
    // Pumped after both openings, so a notice repeated by the second one would be counted as well.
    m_mainTool.Pump();
    const std::vector<std::string> protocol = m_mainTool->Protocol();
    ASSERT_EQ(protocol.size(), 1u) << "said once in the run";
    EXPECT_NE(protocol[0].find("CIS_NALE.DB"), std::string::npos) << protocol[0];
    EXPECT_NE(protocol[0].find("/CISELNIK"), std::string::npos) << "where it was looked for: " << protocol[0];
    // The missing list is told in the main tool's protocol and must not stop the user with a box.
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // What has been reported is remembered beyond the life of a unit, so it is cleared again;
    // otherwise a later test in the same process would get no notice.
    forest::ZapomenOznameniChybejicichDat();
}

} // namespace
