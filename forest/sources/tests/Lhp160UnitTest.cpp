// A forest unit read from a folder of LHP160 version files through the data sources' reader.
#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/ForestSets.h"
#include "forest/model/OldPlanSource.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/SourceServices.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/Lhp160Writer.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::Lhp160Zaznam;

// Builds one record that differs from its siblings only in fields 7, 8 and 16, which take the
// three arguments. All the other fields are fixed, so what the test tells apart comes from these
// keys alone.
Lhp160Zaznam Zaznam(int odd, const std::string& dil, int psk)
{
    Lhp160Zaznam z;
    z.Cislo(7, odd).Text(8, dil).Cislo(10, 101).Cislo(31, 1).Cislo(16, psk).Cislo(17, 100).Cislo(18, 30);
    z.Text(23, "SM").Cislo(24, 100).Cislo(64, 2).Cislo(6, 1);
    return z;
}

// Names go into a set because directory_iterator promises no order, so two listings compare equal
// whenever the same names are present. Subfolders are not entered.
std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

/// The letters of the compartment's sub-compartments.
std::string Dilce(TOddeleni& odd)
{
    // Letters are joined in the order the elements are held, so a result such as "ab" checks their
    // number and order at once.
    std::string letters;
    for (int i = 0; i < odd.GetDilecMN()->ElementsCount(); ++i)
        letters += GetPropStringByName(odd.GetDilecMN()->Get(i), "DIL");
    return letters;
}

/// Keeps the progress texts shown to it.
struct ProgressTexts : forest::TextovyPrvek
{
    void NastavText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class Lhp160Unit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // InstallZdroje hands back the services that were in place, and TearDown needs them to
        // restore the state for later tests. The program folder given here stays empty, which is
        // why the test expects the provisional name and the message about the code list.
        m_previous =
            forest::InstallZdroje(std::make_unique<forest_sources::TableSetSourceServices>(m_program.Path()));
    }
    void TearDown() override
    {
        // Queued messages are run first, while this test's services are still installed; after the
        // swap they would meet the former ones.
        kernel::PumpMessages();
        forest::InstallZdroje(std::move(m_previous));
    }

    testsupport::ScopedApplication m_application;
    testsupport::ScopedRecordingMainTool m_mainTool;
    testsupport::ScopedRecordingNotifier m_notes;
    testsupport::TempFolder m_folder;
    // Kept apart from m_folder so that the listing of the plan folder holds nothing but plan
    // files.
    testsupport::TempFolder m_program;
    std::unique_ptr<forest::DataSourceServices> m_previous;
};

TEST_F(Lhp160Unit, VersionsOneAndThreeWalkedFromFiles)
{
    // Compartment 3 is in both versions: it is read from the lower one only.
    testsupport::ZapisLhp160(m_folder.Path() + "/123456.01V",
                             {Zaznam(1, "a", 1), Zaznam(1, "a", 2), Zaznam(1, "b", 1), Zaznam(3, "a", 1)});
    testsupport::WriteBytes(m_folder.Path() + "/12345601.tlh",
                            testsupport::Lhp160Popis({"", "a"}) + testsupport::Lhp160Popis({"", "b"}) +
                                testsupport::Lhp160Popis({"", "tri"}));
    // Compartment 3 has the letter "c" here and "a" in version 1, so the later "3:a" shows which
    // file it was read from.
    testsupport::ZapisLhp160(m_folder.Path() + "/123456.03V", {Zaznam(3, "c", 1), Zaznam(7, "a", 1)});
    const std::set<std::string> before = Listing(m_folder.Path());

    auto unit = kernel::MakeElement<TLesniCelek>();
    // Source, folder and code are all set before NactiCelek; the code 123456 is also what the
    // names of the files above begin with.
    unit->SetZdroj(TLesniCelek::kLHP160);
    unit->SetadresarObecnychDatLHP(m_folder.Path());
    unit->GetLHC()->SetLHC_KOD(123456);
    ProgressTexts progress;
    unit->SetPrvekPrubehu(&progress);
    unit->NactiCelek();
    ASSERT_FALSE(progress.texts.empty());
    EXPECT_EQ(progress.texts.front(), "Z lhp načítám oddělení   1") << "the reader's texts reach the unit's control";
    EXPECT_EQ(unit->GetLHC()->GetPUVOD_DAT(), "LHP 160");
    EXPECT_EQ(unit->GetLHC()->GetLHC_NAZ(), "Ze staré věty :123456  PRVNI")
        << "no code list in the program folder keeps the provisional name";
    EXPECT_EQ(unit->GetSeznamOddeleni(), (std::vector<std::string>{"  1", "  3", "  7"}));

    std::vector<std::string> seen;
    // NactiCelek has already loaded the first compartment, so the first pass only records it,
    // whatever JeKonecZdroje says. Each later pass asks for the end before reading on: 1, then 3,
    // then 7.
    for (bool first = true; first || !unit->JeKonecZdroje(); first = false)
    {
        if (!first)
            unit->NactiDalsiOddeleni(false);
        TOddeleni* odd = unit->GetLHC()->GetOddeleni();
        ASSERT_NE(odd, nullptr);
        // The two "a" records of compartment 1 gather in one sub-compartment, hence "1:ab" and not
        // "1:aab".
        seen.push_back(GetPropStringByName(odd, "ODD") + ":" + Dilce(*odd));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1:ab", "3:a", "7:a"}));
    EXPECT_EQ(Listing(m_folder.Path()), before) << "nothing is written beside the plan files";
    // The unit was given the address of a local declared after it, which is destroyed before the
    // unit is, so the pointer is cleared first.
    unit->SetPrvekPrubehu(nullptr);
    EXPECT_EQ(m_notes->Texts(),
              std::vector<std::string>{"Nebudou načteny položky LHP_OD,LHP_DO,LHC_NAZ z číselníku LHC"});
}

} // namespace
