// A forest unit read from old plan files spread over version files, through a reader serving records from memory.
#include "forest/model/OldPlanSource.h"

#include "forest/codelists/OldPlanFileName.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "kernel/NamedChild.h"
#include "kernel/TStringListElement.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The records of each file: one compartment number (its D7 column) per record.
using Records = std::map<std::string, std::vector<int>>;

/**
 * Reads the records of a file as the plan-file reader does: it stands on the first record after opening, and is
 * at its end only after a move found no further record (D7 still gives the last record's field).
 */
class MemoryReader : public forest::Lhp160Reader
{
public:
    // Both arguments are kept by reference, so the services that own them must outlive the reader.
    MemoryReader(const Records& records, std::vector<std::string>& opened) : m_records(records), m_opened(opened) {}

    void Otevri(const std::string& file) override
    {
        // Only the bare name is kept, as the records are keyed by it. A file that is empty or not
        // in the map is at its end at once.
        m_file = std::filesystem::path(file).filename().string();
        m_opened.push_back(m_file);
        m_at = 0;
        m_end = Count() == 0;
    }
    void Dalsi() override
    {
        // On the last record the position stays and only the end flag is set, so D7 keeps
        // answering. With records 1, 2 the first move goes to 2 and the second only sets the flag.
        if (m_at + 1 >= Count())
            m_end = true;
        else
            ++m_at;
    }
    bool Konec() const override { return m_end; }
    std::string D7() const override { return Count() == 0 ? "" : std::to_string(m_records.at(m_file)[m_at]); }
    void Zavri() override {}
    void NactiHlavicku(TLHC& header) override { header.SetLHC_NAZ("z " + m_file); }
    // Takes the whole run of records with one number and stops on the next: from 1, 1, 2, 5 it
    // reads compartment 1 and leaves the reader on 2. The name records the file it came from,
    // which the walks below compare. The reader must stand on a record, because std::stoi throws
    // on the empty D7 of a file without records.
    TOddeleni* NactiOddeleni(forest::TextovyPrvek*) override
    {
        auto* compartment = kernel::NewElement<TOddeleniMoje>();
        const int odd = std::stoi(D7());
        compartment->SetODD(odd);
        compartment->SetName("ODD " + std::to_string(odd) + " z " + m_file);
        // The end flag is tested first: D7 repeats the last number at the end, so the number alone
        // would never stop the loop.
        while (!m_end && std::stoi(D7()) == odd)
            Dalsi();
        return compartment;
    }

private:
    std::size_t Count() const
    {
        // Looked up with find, so that an unknown file counts as empty and does not throw.
        const auto found = m_records.find(m_file);
        return found == m_records.end() ? 0 : found->second.size();
    }

    const Records& m_records;
    std::vector<std::string>& m_opened;
    std::string m_file;
    std::size_t m_at = 0;
    bool m_end = true;
};

class MemoryPlanFiles : public forest::DataSourceServices
{
public:
    std::unique_ptr<forest::Lhp160Reader> VytvorCtenarLHP160() override
    {
        return std::make_unique<MemoryReader>(records, opened);
    }

    Records records;
    std::vector<std::string> opened;
};

class OldPlanFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto services = std::make_unique<MemoryPlanFiles>();
        // The plain pointer is taken before the move. It stays good as long as the services object
        // lives, which the last test ensures while it has them uninstalled.
        m_files = services.get();
        m_previous = forest::InstallZdroje(std::move(services));
    }
    void TearDown() override { forest::InstallZdroje(std::move(m_previous)); }

    /// Writes the (empty) files of the folder and serves their records.
    void Files(const Records& records, const std::vector<std::string>& others = {})
    {
        m_files->records = records;
        for (const auto& [name, compartments] : records)
            std::ofstream(m_folder.Path() + "/" + name);
        for (const std::string& name : others)
            std::ofstream(m_folder.Path() + "/" + name);
    }

    kernel::ElementPtr<::TLesniCelek> Unit()
    {
        auto unit = kernel::MakeElement<::TLesniCelek>();
        unit->SetZdroj(::TLesniCelek::kLHP160);
        unit->SetadresarObecnychDatLHP(m_folder.Path());
        // The unit code picks the files: with 123 only names of the form 123.<version>V belong to
        // the unit.
        unit->GetLHC()->SetLHC_KOD(123);
        return unit;
    }

    static forest::Lhp160Source* Source(::TLesniCelek& unit)
    {
        return dynamic_cast<forest::Lhp160Source*>(unit.ZdrojDruhu(::TLesniCelek::kLHP160));
    }

    /// Loads the unit and walks it to the end: the name of every compartment held on the way.
    static std::vector<std::string> Walk(::TLesniCelek& unit)
    {
        unit.NactiCelek();
        std::vector<std::string> seen;
        // A plan without compartments leaves none current after loading, so the first one is
        // checked for null.
        if (TOddeleni* first = unit.GetLHC()->GetOddeleni())
            seen.push_back(first->GetName());
        while (!unit.JeKonecZdroje())
        {
            unit.NactiDalsiOddeleni(false);
            seen.push_back(unit.GetLHC()->GetOddeleni()->GetName());
        }
        return seen;
    }

    testsupport::TempFolder m_folder;
    MemoryPlanFiles* m_files = nullptr;

private:
    std::unique_ptr<forest::DataSourceServices> m_previous;
};

// A name splits only with digits on both sides of a single dot and a closing V in either case. The
// version may have more than two digits: "7.100V" gives unit 7, version 100.
TEST(RozlozJmenoSouboruV, SplitsUnitAndVersion)
{
    struct Case
    {
        const char* name;
        bool splits;
        int unit;
        int version;
    };
    const Case cases[] = {
        {"123.05V", true, 123, 5}, {"123.01v", true, 123, 1},  {"12x.05V", false, 0, 0},
        {"123.V", false, 0, 0},    {"123.0x5V", false, 0, 0},  {"123", false, 0, 0},
        {".05V", false, 0, 0},     {"123.05.1V", false, 0, 0}, {"7.100V", true, 7, 100},
    };
    for (const Case& c : cases)
    {
        const auto parts = forest::RozlozJmenoSouboruV(c.name);
        // ASSERT, since the parts may be read only when there are any.
        ASSERT_EQ(parts.has_value(), c.splits) << c.name;
        if (parts)
        {
            EXPECT_EQ(parts->first, c.unit) << c.name;
            EXPECT_EQ(parts->second, c.version) << c.name;
        }
    }
}

TEST_F(OldPlanFiles, ListsTheCompartmentsOfEveryVersionFile)
{
    // None of the four extra names counts: a version that is no number, a unit that merely begins
    // with 123, a missing V and another unit.
    Files({{"123.01V", {1, 1, 2, 5}}, {"123.03V", {7, 9, 9}}}, {"123.x1V", "1234.02V", "123.02", "456.02V"});
    auto unit = Unit();
    unit->NactiCelek();
    forest::Lhp160Source* source = Source(*unit);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(unit->GetSeznamOddeleni(), (std::vector<std::string>{"  1", "  2", "  5", "  7", "  9"}));
    EXPECT_EQ(source->NejnizsiVerze(), 1);
    EXPECT_EQ(source->NejvyssiVerze(), 3);
    auto* copy = kernel::FindNamedChild<TStringListElement>(*unit, "SeznamLHP160_elem");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Count(), 5);
    EXPECT_EQ(copy->GetNameAtIndex(3), "7") << "the list element keeps names without their padding";
    // The string beside each name is the version in two digits; index 3 is compartment 7, from
    // 123.03V.
    EXPECT_EQ(copy->GetString(3), "03");
    EXPECT_EQ(unit->GetLHC()->GetLHC_NAZ(), "z 123.01V") << "the header comes from the lowest version";
    EXPECT_EQ(unit->GetLHC()->GetOddeleni()->GetName(), "ODD 1 z 123.01V");

    // A second load rebuilds the lists and keeps one copy of the version list.
    unit->NactiCelek();
    int copies = 0;
    // The comparison adds 1 for each child of that name, so a copy left over from the first load
    // would give 2.
    for (int i = 0; i < unit->ElementsCount(); ++i)
        copies += unit->Get(i)->GetName() == "SeznamLHP160_elem";
    EXPECT_EQ(copies, 1);
}

// There is no version 2, so the next file must come from the versions found and not from adding
// one. Past the highest version its name is empty.
TEST_F(OldPlanFiles, WalkMovesFromVersionToVersionOverAGap)
{
    Files({{"123.01V", {1, 2}}, {"123.03V", {7, 9}}});
    auto unit = Unit();
    EXPECT_EQ(Walk(*unit),
              (std::vector<std::string>{"ODD 1 z 123.01V", "ODD 2 z 123.01V", "ODD 7 z 123.03V", "ODD 9 z 123.03V"}));
    forest::Lhp160Source* source = Source(*unit);
    EXPECT_TRUE(source->JeNejvyssiVerze());
    EXPECT_EQ(source->DalsiSoubor(), "");
}

// Compartment 3 is in versions 1 and 2 and is taken from 1; 4 is in 2 and 10 and is taken from 2.
// That leaves 123.02V only 4 and 123.10V only 8.
TEST_F(OldPlanFiles, CompartmentInTwoVersionsIsReadOnceFromTheLowest)
{
    // The folder may list 123.02V before 123.01V: the version decides, never the listing order.
    Files({{"123.02V", {3, 4}}, {"123.01V", {3}}, {"123.10V", {4, 8}}});
    auto unit = Unit();
    EXPECT_EQ(Walk(*unit), (std::vector<std::string>{"ODD 3 z 123.01V", "ODD 4 z 123.02V", "ODD 8 z 123.10V"}));

    forest::Lhp160Source* source = Source(*unit);
    EXPECT_EQ(source->VerzeOddeleni().at("  3"), "01");
    EXPECT_EQ(source->VerzeOddeleni().at("  4"), "02");
    // Reading by number moves the source back from version 10, where the walk ended, to version 2,
    // so 123.10V is next again. The caller takes ownership of the compartment.
    kernel::ElementPtr<TOddeleni> byNumber(source->NactiOddeleniCislo(4));
    ASSERT_NE(byNumber, nullptr);
    EXPECT_EQ(byNumber->GetName(), "ODD 4 z 123.02V");
    EXPECT_EQ(source->DalsiSoubor(), "123.10V");
    EXPECT_FALSE(source->JeNejvyssiVerze());
    EXPECT_EQ(source->NactiOddeleniCislo(5), nullptr) << "a compartment of no file";
}

// The lowest version has no records, so loading has to go on to 123.02V for its first compartment.
TEST_F(OldPlanFiles, EmptyVersionFileListsNothing)
{
    Files({{"123.01V", {}}, {"123.02V", {5}}});
    auto unit = Unit();
    EXPECT_EQ(Walk(*unit), (std::vector<std::string>{"ODD 5 z 123.02V"}));
    EXPECT_EQ(unit->GetSeznamOddeleni(), std::vector<std::string>{"  5"});
}

TEST_F(OldPlanFiles, NoVersionFilesAndNoReader)
{
    auto unit = Unit();
    EXPECT_EQ(Walk(*unit), std::vector<std::string>{});
    forest::Lhp160Source* source = Source(*unit);
    // With no file found the lowest version is 1000 and the highest -1; lowest above highest marks
    // the empty range.
    EXPECT_EQ(source->NejnizsiVerze(), 1000);
    EXPECT_EQ(source->NejvyssiVerze(), -1);
    EXPECT_TRUE(unit->JeKonecZdroje());

    Files({{"123.01V", {1}}});
    // Holding the removed services keeps them, and the records the first unit's reader may refer
    // to, alive until they are put back.
    std::unique_ptr<forest::DataSourceServices> ours = forest::InstallZdroje(nullptr);
    auto withoutReader = Unit();
    withoutReader->NactiCelek();
    EXPECT_EQ(withoutReader->GetLHC()->GetOddeleni(), nullptr) << "the model alone reads no plan files";
    EXPECT_TRUE(withoutReader->JeKonecZdroje());
    // They must go back in before TearDown, which swaps the installed services for the previous
    // ones.
    forest::InstallZdroje(std::move(ours));
}

} // namespace
