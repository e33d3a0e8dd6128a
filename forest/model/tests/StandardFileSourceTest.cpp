// A forest unit read from the standard's data files: the offset index, the merge of the three files by
// compartment, positioning at a compartment, and the IS 98 code sets and header.
#include "forest/model/StandardFileSource.h"

#include "forest/model/CodeRecords.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/tests/MemoryStandardFiles.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using forest_test::Applied;
using forest_test::Row;

// Builds a row with nothing but a compartment number and an id. The assertions recognise a row by
// that id.
Row R(const char* odd, const char* id)
{
    return {{"ODD", odd}, {"ID", id}};
}

// The rows come from m_files, while m_folder supplies a directory that really exists: a load from
// a missing directory stops with a message before anything is read.
class StandardFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stands of compartments 1 and 3, non-forest land of 1 and 2, other land of 3 and 4.
        m_files->dataFiles["PP.FST"] = {{R("1", "p1"), R("1", "p2"), R("3", "p3")}};
        // Compartment 2 occurs just in this file and compartment 4 just in JP.FST, so a merge led
        // by PP.FST alone would lose both.
        m_files->dataFiles["BZL.FST"] = {{R("1", "b1"), R("2", "b2")}};
        m_files->dataFiles["JP.FST"] = {{R("3", "j1"), R("4", "j2")}};
    }

    // Returns a unit that has its kind and folder but has loaded nothing, so a test can still
    // change the folder or the code sets before it starts the load.
    kernel::ElementPtr<::TLesniCelek> Unit(std::uint8_t kind)
    {
        auto unit = kernel::MakeElement<::TLesniCelek>();
        unit->SetZdroj(kind);
        unit->SetAdresarStandardu(m_folder.Path());
        return unit;
    }

    /// The rows applied while each compartment was built, in the second pass only.
    std::vector<std::string> SecondPasses()
    {
        std::vector<std::string> rows;
        // A row is recorded twice, and the record with nastavuj false is the second, so one row
        // yields one entry such as "1:p1".
        for (const Applied& a : m_files->applied)
            if (!a.nastavuj)
                rows.push_back(std::to_string(a.currentOdd) + ":" + a.id);
        return rows;
    }

    /// Loads the unit and walks it to the end: the compartment numbers held on the way.
    static std::vector<int> Walk(::TLesniCelek& unit)
    {
        unit.NactiCelek();
        std::vector<int> seen;
        // The load itself already brings in the first compartment, so it is noted before the loop.
        // A null here means that nothing was loaded.
        if (TOddeleni* first = unit.GetLHC()->GetOddeleni())
            seen.push_back(first->GetODD());
        // The end is tested before each step. With four compartments the loop runs three times,
        // and the compartment read after a step is used without a null check.
        while (!unit.JeKonecZdroje())
        {
            unit.NactiDalsiOddeleni(false);
            seen.push_back(unit.GetLHC()->GetOddeleni()->GetODD());
        }
        return seen;
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the files and
    // the notifier.
    testsupport::TempFolder m_folder;
    forest_test::ScopedStandardFiles m_files;
    testsupport::ScopedRecordingNotifier m_notifier;
};

TEST_F(StandardFiles, WalkMergesTheThreeFilesByCompartment)
{
    auto unit = Unit(::TLesniCelek::kStandard97);
    EXPECT_EQ(Walk(*unit), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(unit->GetSeznamOddeleni(), (std::vector<std::string>{"  1", "  2", "  3", "  4"}))
        << "compartments only in BZL.FST or JP.FST are listed";
    // Within a compartment the order of files is PP, BZL, JP: compartment 1 gives p1, p2 and then
    // b1, compartment 3 gives p3 and then j1.
    EXPECT_EQ(SecondPasses(), (std::vector<std::string>{"1:p1", "1:p2", "1:b1", "2:b2", "3:p3", "3:j1", "4:j2"}));

    // Every row twice: first to create its elements, then to set them.
    ASSERT_EQ(m_files->applied.size(), 14u);
    // The two passes follow each other row by row, not file by file, so even positions hold the
    // first pass and odd ones the second. Seven rows make 14 records.
    for (std::size_t i = 0; i < m_files->applied.size(); i += 2)
    {
        EXPECT_TRUE(m_files->applied[i].nastavuj);
        EXPECT_FALSE(m_files->applied[i + 1].nastavuj);
        EXPECT_EQ(m_files->applied[i].id, m_files->applied[i + 1].id);
    }
    ASSERT_EQ(m_files->importers.size(), 3u) << "IS 97 has no header file";
    EXPECT_EQ(m_files->importers[0]->puvod, "IS 97");
    EXPECT_EQ(m_files->importers[0]->oddelovac, ",");
}

TEST_F(StandardFiles, IndexNotesTheFirstRowOfEachCompartment)
{
    auto unit = Unit(::TLesniCelek::kStandard97);
    unit->NactiCelek();
    auto* source = dynamic_cast<forest::StandardFilesSource*>(unit->ZdrojDruhu(::TLesniCelek::kStandard97));
    ASSERT_NE(source, nullptr);
    using Index = std::map<int, std::int64_t>;
    // Compartment 3 starts at the third row and gets 2000, so these in-memory rows lie 1000 apart.
    // Row p2 at 1000 continues compartment 1 and gets no entry.
    EXPECT_EQ(source->Index(0), (Index{{1, 0}, {3, 2000}}));
    EXPECT_EQ(source->Index(1), (Index{{1, 0}, {2, 1000}}));
    EXPECT_EQ(source->Index(2), (Index{{3, 0}, {4, 1000}}));
}

TEST_F(StandardFiles, PositioningReadsOneCompartmentAgain)
{
    auto unit = Unit(::TLesniCelek::kStandard97);
    Walk(*unit);
    auto* source = dynamic_cast<forest::StandardFilesSource*>(unit->ZdrojDruhu(::TLesniCelek::kStandard97));
    // The walk has recorded its own rows, so they are dropped here to leave just those read by the
    // positioning.
    m_files->applied.clear();
    // The compartment handed back belongs to the caller and not to the unit, hence the owning
    // pointer.
    kernel::ElementPtr<TOddeleni> third(source->NactiOddeleniCislo(3));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetODD(), 3);
    EXPECT_EQ(SecondPasses(), (std::vector<std::string>{"3:p3", "3:j1"})) << "BZL.FST has no rows of compartment 3";
    EXPECT_EQ(unit->GetLHC()->GetOddeleni()->GetODD(), 4) << "the compartment held by the unit stays";

    m_files->applied.clear();
    // Compartment 2 is asked for after compartment 3, which shows that positioning can also go
    // backwards.
    kernel::ElementPtr<TOddeleni> second(source->NactiOddeleniCislo(2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SecondPasses(), std::vector<std::string>{"2:b2"});
    EXPECT_EQ(source->NactiOddeleniCislo(9), nullptr) << "a compartment of no file";
}

TEST_F(StandardFiles, SecondLoadListsTheCompartmentsAgain)
{
    auto unit = Unit(::TLesniCelek::kStandard97);
    Walk(*unit);
    m_files->applied.clear();
    EXPECT_EQ(Walk(*unit), (std::vector<int>{1, 2, 3, 4}));
    // Four and not eight: a repeated load starts the list anew instead of appending to it.
    EXPECT_EQ(unit->GetSeznamOddeleni().size(), 4u);
    EXPECT_EQ(SecondPasses().size(), 7u);
}

TEST_F(StandardFiles, MissingFolderIsSaidAndNothingLoads)
{
    auto unit = Unit(::TLesniCelek::kStandard98);
    unit->SetAdresarStandardu(m_folder.Path() + "/chybi");
    unit->NactiCelek();
    EXPECT_EQ(unit->GetLHC()->GetOddeleni(), nullptr);
    EXPECT_TRUE(unit->JeKonecZdroje());
    EXPECT_EQ(m_notifier->Texts(),
              std::vector<std::string>{"Adresář ISHÚL \"" + m_folder.Path() + "/chybi\" neexistuje."});
}

TEST_F(StandardFiles, FolderChosenByTheUser)
{
    auto unit = Unit(::TLesniCelek::kStandard97);
    // This text is no path but the setting that leaves the choice to the user. The chosen folder
    // then replaces it in the unit, as the last check shows.
    unit->SetAdresarStandardu("Vyber si sam.");
    m_files->chosenFolder = m_folder.Path();
    EXPECT_EQ(Walk(*unit), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(unit->GetAdresarStandardu(), m_folder.Path());
}

TEST_F(StandardFiles, Edition98FillsEmptyCodeSetsAndAppliesTheHeader)
{
    m_files->dataFiles["LHC.FST"] = {{{{"LHC_KOD", "123"}, {"ID", "h1"}}}};
    m_files->codeLists["Cis_054.FST"] = {{{{"KOD", "5"}, {"JMENO", "Novák"}}}};
    m_files->codeLists["Cis_055.FST"] = {{{{"KOD", "600001"}}, {{"KOD", "600002"}}}};
    m_files->dataFiles["Maj.FST"] = {{{{"MAJ_KOD", "77"}}}};
    // The unnamed stream leaves an empty file on disk and closes it within the statement. The row
    // of Maj.FST still comes from m_files.
    std::ofstream(m_folder.Path() + "/Maj.FST");

    auto unit = Unit(::TLesniCelek::kStandard98);
    TCiselMevra* sets = unit->GetCiselMevra();
    sets->GetKatastry()->SetNovyPrvekVzdy("own"); // a set that has elements keeps them
    EXPECT_EQ(Walk(*unit), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(sets->GetOLHMN()->ElementsCount(), 1);
    // Cis_055.FST offers two rows, so a replaced set would count 2 and a merged one 3. The count
    // of 1 proves that the set was left alone.
    EXPECT_EQ(sets->GetKatastry()->ElementsCount(), 1);
    EXPECT_EQ(sets->GetMajetky()->ElementsCount(), 1);

    // IS 98 adds the header's importer to the three of IS 97.
    ASSERT_EQ(m_files->importers.size(), 4u);
    EXPECT_EQ(m_files->importers[3]->puvod, "IS 98");
    ASSERT_GE(m_files->applied.size(), 1u);
    // The -1 shows that no compartment is current yet when the header row is applied.
    EXPECT_EQ(m_files->applied.front(), (Applied{"LHC.FST", true, -1, "h1"})) << "the header before the stands";
}

} // namespace
