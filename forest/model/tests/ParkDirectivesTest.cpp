// The national-park management directives: reading the directive table, finding a row, the reached-share marks,
// and the stand-group sign graded against a row and kept in the group's note.
#include "forest/model/ParkDirectives.h"

#include "testsupport/forest/CodeListFixture.h"
#include "forest/model/TCiselMevra.h"
#include "testsupport/forest/StoreyFixture.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

using codelists_test::Rows;
using storey_test::Unit;

namespace {

/// One directive row as the table holds it: target group, site types, management types, main tree with their
/// shares, allowed tree.
struct Row
{
    // Kept as text like the other values, although its column is an integer one, because the table
    // writer takes rows of texts.
    std::string tvl;
    // This list and the ones below may be shorter than their columns; the rest is written blank.
    std::vector<std::string> slt;
    std::vector<std::string> mng;
    std::vector<std::string> hlavni;
    // Paired with the main tree by position: zast[0] is the share required of hlavni[0].
    std::vector<std::string> zast;
    std::vector<std::string> povolene;
};

/// Writes the directive table "ParkRSH.DB" with the rows and reads it into the set.
void NactiSmernice(const codelists_test::CodeListFolder& folder, TParkRSHMN& set, const std::vector<Row>& rows)
{
    std::vector<platform::db::FieldDef> fields{{"TVL", platform::db::FieldType::ftInteger, 0}};
    // Repeated columns are numbered from 1, so SLT_LT1 to SLT_LT10, and the reader's messages name
    // them that way, while the row's arrays count from 0.
    const auto add = [&](const char* name, int count) {
        for (int i = 1; i <= count; ++i)
            fields.push_back({name + std::to_string(i), platform::db::FieldType::ftString, 10});
    };
    // These calls fix the column order, and the put calls below must follow it with the same
    // counts, since values are matched to the 29 columns by position alone.
    add("SLT_LT", 10);
    add("MNG", 3);
    add("HL_DR", 4);
    add("ZAST_DR", 4);
    add("V_DR", 7);
    Rows texts;
    for (const Row& row : rows)
    {
        std::vector<std::string> values{row.tvl};
        const auto put = [&](const std::vector<std::string>& given, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                values.push_back(i < given.size() ? given[i] : "");
        };
        put(row.slt, 10);
        put(row.mng, 3);
        put(row.hlavni, 4);
        put(row.zast, 4);
        put(row.povolene, 7);
        texts.push_back(values);
    }
    const std::string path = folder.Other("ParkRSH.DB");
    codelists_test::WriteTable(path, fields, {}, texts);
    platform::db::Table table;
    table.SetTableName(path);
    set.NactiZTabulky(table);
    // Reached only when reading succeeds; a refused table leaves the function by an exception
    // before this check.
    EXPECT_FALSE(table.Active()) << "closed at the end";
}

} // namespace

TEST(TParkRSHMN, ReadsTheDirectiveTable)
{
    codelists_test::CodeListFolder folder;
    auto set = kernel::MakeElement<TParkRSHMN>();
    // The values cover the reader's conversions: "BUKX" is cut to "BUK", " SM" keeps its leading
    // blank because it already fits in 3 characters, and "x10" as a share gives 10.
    NactiSmernice(folder, *set, {{"5", {"3ABC", "4B"}, {"2", ""}, {"BUKX", " SM"}, {"40", "x10"}, {"JD"}}});
    ASSERT_EQ(set->ElementsCount(), 1);
    auto* row = dynamic_cast<TParkRSH*>(set->Get(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->TVL, 5);
    EXPECT_EQ(row->SLT_LT[0], "3AB") << "cut to 3 characters";
    EXPECT_EQ(row->SLT_LT[1], "4B");
    EXPECT_EQ(row->MNG[0], 2);
    EXPECT_EQ(row->MNG[1], 0) << "blank is none";
    EXPECT_EQ(row->HL_DR[0], "BUK");
    EXPECT_EQ(row->HL_DR[1], " SM");
    EXPECT_EQ(row->ZAST_DR[0], 40);
    EXPECT_EQ(row->ZAST_DR[1], 10) << "only the digits";
    EXPECT_EQ(row->V_DR[0], "JD");
}

TEST(TParkRSHMN, ANumberThatIsNoneRefusesTheTable)
{
    // Read as its digits, "x" was a row for every management type; digits beyond 32 bits were a share of 0.
    struct Case
    {
        std::vector<std::string> mng;
        std::vector<std::string> zast;
        const char* said;
    };
    const Case cases[] = {
        {{"2", "x"}, {"40"}, "na řádku 2 ve sloupci MNG2 hodnotu \"x\""},
        {{"2"}, {"40", "9999999999"}, "na řádku 2 ve sloupci ZAST_DR2 hodnotu \"9999999999\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        codelists_test::CodeListFolder folder;
        auto set = kernel::MakeElement<TParkRSHMN>();
        // A row from before the reading, against which the count at the end is checked. The first
        // directive row is valid and the second is not, so a count of 1 shows that the valid row
        // was not kept either.
        set->SetNovyPrvek("drive");
        try
        {
            NactiSmernice(folder, *set,
                          {{"5", {"3A"}, {"1"}, {"BK"}, {"30"}, {}}, {"6", {"4B"}, c.mng, {"SM"}, c.zast, {}}});
            ADD_FAILURE() << "the table was taken";
        }
        catch (const std::exception& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("ParkRSH"), std::string::npos) << error.what();
        }
        EXPECT_EQ(set->ElementsCount(), 1) << "only the row the set had before";
    }
}

TEST(TParkRSHMN, FindsTheLastMatchingRow)
{
    codelists_test::CodeListFolder folder;
    auto set = kernel::MakeElement<TParkRSHMN>();
    // An empty list of management types fits any type, while the second row takes only 2 and 3.
    // The rows at index 0, 2 and 3 overlap on purpose, to show which of them answers.
    NactiSmernice(folder, *set,
                  {{"1", {"3AC"}, {}, {}, {}, {}},
                   {"1", {"5B"}, {"2", "3"}, {}, {}, {}},
                   {"1", {"3A"}, {}, {}, {}, {}},
                   {"1", {"3"}, {}, {}, {}, {}},
                   {"2", {"3A"}, {}, {}, {}, {}}});
    const auto row = [&](int index) { return dynamic_cast<TParkRSH*>(set->Get(index)); };
    struct Case
    {
        std::int32_t tvl;
        const char* slt;
        std::int32_t mng;
        TParkRSH* found;
    };
    // The key is cut to two characters: 3AB becomes 3A, which fits the rows listing 3AC and 3A,
    // and the later one, index 2, wins. The row listing just "3" comes later still but answers
    // only the key "3". An empty key finds nothing.
    for (const Case& c :
         {Case{1, "3AB", 7, row(2)}, Case{1, "3A", 0, row(2)}, Case{1, "3", 1, row(3)}, Case{1, "5B", 3, row(1)},
          Case{1, "5B", 4, nullptr}, Case{2, "3AX", 9, row(4)}, Case{3, "3A", 0, nullptr}, Case{1, "", 0, nullptr}})
        EXPECT_EQ(set->NajdiSmernici(c.tvl, c.slt, c.mng), c.found) << c.tvl << " " << c.slt << " " << c.mng;
    // Without the later rows the first one, listing 3AC, answers the key 3A.
    auto first = kernel::MakeElement<TParkRSHMN>();
    NactiSmernice(folder, *first, {{"1", {"3AC"}, {}, {}, {}, {}}});
    EXPECT_EQ(first->NajdiSmernici(1, "3AB", 0), first->Get(0));
}

TEST(TParkRSH, SharesSetTheMarks)
{
    auto row = kernel::MakeElement<TParkRSH>();
    row->HL_DR = {"BK", "", "", ""};
    row->ZAST_DR = {40, 0, 0, 0};
    struct Case
    {
        double share;
        bool nad50;
        bool nad75;
    };
    // The limits are inclusive: of the required 40, a share of 30 is exactly three quarters, 20 is
    // exactly half, and 19 falls short of both.
    for (const Case& c : {Case{30, true, true}, Case{20, true, false}, Case{19, false, false}})
    {
        // Entering a share only ever sets marks, so without this reset the marks from 30 would
        // still stand when 20 is tried.
        row->VynulujZapocty();
        // The code is matched without its blanks, so " B K" counts for BK.
        row->ZapoctiZastoupeni(" B K", c.share);
        EXPECT_EQ(row->Nad50[0], c.nad50) << c.share;
        EXPECT_EQ(row->Nad75[0], c.nad75) << c.share;
        EXPECT_EQ(row->SplnenoNad50(), c.nad50) << c.share;
        EXPECT_EQ(row->SplnenoNad75(), c.nad75) << c.share;
    }
    row->ZapoctiZastoupeni("BK", 30);
    row->ZapoctiZastoupeni("BK", 1);
    EXPECT_TRUE(row->Nad75[0]) << "marks are never cleared by entering";
    // SM is not a main tree of the row, so even a share of 100 leaves the unused second place
    // unmarked.
    row->ZapoctiZastoupeni("SM", 100);
    EXPECT_FALSE(row->Nad75[1]);

    row->HL_DR[1] = "DB";
    row->VynulujZapocty();
    row->ZapoctiZastoupeni("DB", 5);
    EXPECT_TRUE(row->Nad75[1]) << "a main tree required at 0 counts as reached";
    EXPECT_FALSE(row->SplnenoNad50()) << "BK not entered";

    // With no main tree named there is nothing to reach, so both conditions hold.
    auto empty = kernel::MakeElement<TParkRSH>();
    EXPECT_TRUE(empty->SplnenoNad75());
    EXPECT_TRUE(empty->SplnenoNad50());
    empty->V_DR = {"JD", "", "", "", "", "", ""};
    EXPECT_TRUE(empty->JePovolenaDrevina("J D "));
    EXPECT_FALSE(empty->JePovolenaDrevina("SM"));
}

// --- The stand-group sign ---

namespace {

/// A stand group of target group 4 and forest type 5B3 on a storey of 2 ha, and the unit's one directive row.
struct Park
{
    Park()
    {
        // The row names no management type, so it fits any, and the group's forest type 5B3 finds
        // it through its first two characters, 5B.
        NactiSmernice(u.program, *u.unit->GetCiselMevra()->GetParkRSH(),
                      {{"4", {"5B"}, {}, {"BK", "JD"}, {"40", "20"}, {"SM", "DB"}}});
        u.skupina->SetCIL_HS(4);
        u.skupina->SetLT("5B3");
        u.etaz->SetETAZ_PS(2);
        notifier->Clear(); // the unit's code sets report their missing tables when they are made
    }
    // The set holds just the one row read in the constructor, so index 0 is always it; the
    // reference lasts as long as the unit.
    TParkRSH& Radek() { return *dynamic_cast<TParkRSH*>(u.unit->GetCiselMevra()->GetParkRSH()->Get(0)); }

    Unit u;
    testsupport::ScopedRecordingNotifier notifier;
};

} // namespace

TEST(TPorostniSkupina, GradesAgainstTheRow)
{
    Park park;
    Unit& u = park.u;
    [[maybe_unused]] auto& notifier = park.notifier;
    struct Case
    {
        std::vector<std::pair<const char*, std::int32_t>> tree;
        const char* sign;
    };
    // The first two cases differ only in SM, an allowed tree, whose presence lifts the sign from 2
    // to 1. BK 20 and JD 10 are exactly half of the required 40 and 20, which gives 2. In the
    // fourth case JD 50 cannot make up for BK 10, which is under half.
    for (const Case& c :
         {Case{{{"BK", 40}, {"JD", 20}, {"SM", 40}}, "1"}, Case{{{"BK", 40}, {"JD", 20}}, "2"},
          Case{{{"BK", 20}, {"JD", 10}, {"KR", 70}}, "2"}, Case{{{"BK", 10}, {"JD", 50}}, "3"}, Case{{}, "3"}})
    {
        // Freeing an element also takes it out of its list, and the loop depends on that to end.
        // Without the clearing, the trees of earlier cases would count in the later ones.
        while (u.etaz->GetDrevinaMN()->ElementsCount() > 0)
            kernel::Free(u.etaz->GetDrevinaMN()->Get(0));
        for (const auto& [code, share] : c.tree)
            u.Drevina(code, share);
        EXPECT_EQ(u.skupina->ZnakPSKDleSmernice(), c.sign) << c.tree.size();
    }
    EXPECT_TRUE(notifier->GetShown().empty());
}

TEST(TPorostniSkupina, TreeAreCollectedOverStoreys)
{
    Park park;
    Unit& u = park.u;
    [[maybe_unused]] auto& notifier = park.notifier;
    TEtaz* druha = u.PridejEtaz("2");
    druha->SetETAZ_PS(2);
    u.Drevina("BK", 20);
    // The same tree on two storeys is added up by area: 20 % and 60 % of 2 ha give 0.4 and 1.2 ha,
    // together 1.6.
    u.Drevina("BK", 60, druha);
    // JD ends at 17 % against the required 20, about 83 % of it and so still above three quarters.
    u.Drevina("JD", 20);
    u.Drevina("SM", 20, druha);
    // BK 1.6 of 2.4 ha (67 %), JD 0.4 (17 %), SM 0.4: both main tree reach three quarters, SM is allowed.
    EXPECT_EQ(u.skupina->ZnakPSKDleRadkuSmernice(park.Radek()), "1");
    // DB is among the allowed trees, so it is the genetic class and not the species that turns the
    // sign to 4. The small "d" counts as D.
    TDrevina* dub = u.Drevina("DB", 10, druha);
    dub->SetGEN_KLAS("d");
    EXPECT_EQ(u.skupina->ZnakPSKDleRadkuSmernice(park.Radek()), "4") << "a genetic class D ends the grading";
}

TEST(TPorostniSkupina, SignInTheNote)
{
    Park park;
    Unit& u = park.u;
    [[maybe_unused]] auto& notifier = park.notifier;
    u.Drevina("BK", 40);
    u.Drevina("JD", 20);
    u.skupina->SetTxtNepis("abc");
    // A note without a sign gets it in front, closed by ";". Later writes replace the sign where
    // it stands and keep the text on both sides, so repeated writing does not pile up signs.
    u.skupina->ZapisZnakPSKDoPoznamky();
    EXPECT_EQ(u.skupina->GetTxtNepis(), "ZnakPSKDlePark=2;abc");
    u.Drevina("SM", 40);
    u.skupina->ZapisZnakPSKDoPoznamky();
    EXPECT_EQ(u.skupina->GetTxtNepis(), "ZnakPSKDlePark=1;abc");
    u.skupina->SetTxtNepis("x ZnakPSKDlePark=3; y");
    u.skupina->ZapisZnakPSKDoPoznamky();
    EXPECT_EQ(u.skupina->GetTxtNepis(), "x ZnakPSKDlePark=1; y");
    u.skupina->SetTxtNepis("x ZnakPSKDlePark=3");
    u.skupina->ZapisZnakPSKDoPoznamky();
    EXPECT_EQ(u.skupina->GetTxtNepis(), "x ZnakPSKDlePark=1;") << "an old sign without ';' is dropped";
}

TEST(TPorostniSkupina, NoRowGivesZero)
{
    Park park;
    Unit& u = park.u;
    [[maybe_unused]] auto& notifier = park.notifier;
    // No directive row has target group 9. The sign is then 0, still written into the note, and
    // one message is shown.
    u.skupina->SetCIL_HS(9);
    u.skupina->SetTxtNepis("abc");
    u.skupina->ZapisZnakPSKDoPoznamky();
    EXPECT_EQ(u.skupina->GetTxtNepis(), "ZnakPSKDlePark=0;abc");
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown()[0].text, "nenasel Radek RSH");
}
