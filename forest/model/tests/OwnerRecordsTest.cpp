// Owner records with their stand lists, stand designations and owner transformations.
#include "forest/model/OwnerRecords.h"

#include "forest/codelists/ForestText.h"
#include "kernel/LoadingScope.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The stand goes into the owner's main list only. A test that wants it in a level list adds the
// returned pointer there itself, so both lists then hold one and the same element.
TMajPoPorostech* AddStand(Tmajetky& owner, std::int32_t odd, const std::string& dil, const std::string& por,
                          const std::string& psk = "")
{
    auto* stand = kernel::NewElement<TMajPoPorostech>();
    stand->SetODD(odd);
    stand->SetDIL(dil);
    stand->SetPOR(por);
    stand->SetPSK(psk);
    owner.GetMajPoPorostech()->AddElement(stand);
    return stand;
}

// The new record is fetched back as the set's current element, so nothing that moves the current
// element may come between the two calls. Kind and code are passed on as given, outer blanks
// included, because the look-up tests need owners that differ only in blanks.
Tmajetky* AddOwner(TmajetkyMN& owners, const std::string& kind, const std::string& code)
{
    owners.SetNovyPrvekVzdy(code);
    auto* owner = dynamic_cast<Tmajetky*>(owners.GetAktualniPrvek());
    owner->SetText<Tmajetky::MAJ_DRUH_C>(kind);
    owner->SetText<Tmajetky::MAJ_KOD_C>(code);
    return owner;
}

TEST(Tmajetky, NewRecordAndDerivedFields)
{
    auto owner = kernel::MakeElement<Tmajetky>();
    EXPECT_EQ(owner->GetText<Tmajetky::MAJ_KOD_C>(), "99999");
    EXPECT_EQ(owner->GetText<Tmajetky::MAJ_DRUH_C>(), "0");
    // The padded form fills the code with zeros from the left to 15 characters, and a write
    // through it leaves the code alone: after "1" is written the code is still 99999.
    EXPECT_EQ(owner->GetMAJ_KOD_C0(), "000000000099999");
    owner->SetMAJ_KOD_C0("1");
    EXPECT_EQ(owner->GetText<Tmajetky::MAJ_KOD_C>(), "99999");

    std::string name;
    // The 300 characters alternate "č", two bytes in UTF-8, with "a". The parts must therefore be
    // cut by characters, 254 and then the remaining 46; a cut by bytes would give other counts.
    for (int i = 0; i < 300; ++i)
        name += i % 2 ? "a" : "č";
    owner->SetMAJ_NAZ_C1(name);
    const std::string first = owner->GetMAJ_NAZ_C1();
    const std::string second = owner->GetMAJ_NAZ_C2();
    EXPECT_EQ(forest::CharacterCount(first), 254u);
    EXPECT_EQ(forest::CharacterCount(second), 46u);
    // The first part has to be written before the second. Writing the first part replaces the
    // whole name, as "krátké" shows below by leaving the second part empty, so the opposite order
    // would lose the second part.
    owner->SetMAJ_NAZ_C1(first);
    owner->SetMAJ_NAZ_C2(second);
    EXPECT_EQ(owner->GetText<Tmajetky::MAJ_NAZ_C>(), name);
    owner->SetMAJ_NAZ_C1("krátké");
    EXPECT_EQ(owner->GetMAJ_NAZ_C1(), "krátké");
    EXPECT_EQ(owner->GetMAJ_NAZ_C2(), "");

    // The value is rounded to four decimal places, so 1.234567 reads back as 1.2346.
    owner->SetLesniPoz_C(1.234567);
    EXPECT_DOUBLE_EQ(owner->GetLesniPoz_C(), 1.2346);
    EXPECT_EQ(owner->GetPSC_txt_C(), "");
    // The number comes from the text before "@" with its blank dropped, so "110 00" gives 11000,
    // while the text itself reads back unchanged.
    owner->SetPSC_txt_C("110 00@Praha");
    EXPECT_EQ(owner->GetNumber<Tmajetky::PSC_C>(), 11000);
    EXPECT_EQ(owner->GetPSC_txt_C(), "110 00@Praha");
    owner->SetPSC_txt_C("");
    EXPECT_EQ(owner->GetPSC_txt_C(), "");
    // With the text emptied, a number set directly shows through as its bare digits, without the
    // blank or the "@" part.
    owner->SetNumber<Tmajetky::PSC_C>(37001);
    EXPECT_EQ(owner->GetPSC_txt_C(), "37001");
}

TEST(Tmajetky, StandListsAsText)
{
    auto owner = kernel::MakeElement<Tmajetky>();
    // An empty main list reads as one blank, but a level whose list has not been made reads as an
    // empty text. A level list that exists and is empty gives the blank again, which the level
    // tests below rely on.
    EXPECT_EQ(owner->GetNamePorostu(), " ");
    EXPECT_EQ(owner->NamePorostuOLH(1), "");
    AddStand(*owner, 12, "A", "1");
    // Each designation gets a blank in front and has none inside: 3, "B", an empty por, "0 1"
    // closed up to "01" and the JP 2 make "3B012".
    AddStand(*owner, 3, "B", "", "0 1")->SetJP(2);
    EXPECT_EQ(owner->GetNamePorostu(), " 12A1 3B012");
    EXPECT_EQ(owner->GetMajPoPorostech(), owner->Get(0));
    // With the two stands above this makes 101, and the text then gives way to a fixed message
    // instead of listing them.
    for (int i = 0; i < 99; ++i)
        AddStand(*owner, 100 + i, "A", "1");
    EXPECT_EQ(owner->GetNamePorostu(), "příliš mnoho");
}

// One owner with three stands and no level lists yet. Each manager has a different name, so an
// answer tells which level supplied it: "hlavni" is the owner's own, and "prvni", "druhy" and
// "treti" belong to levels 1 to 3.
class OwnerLevels : public ::testing::Test
{
protected:
    OwnerLevels()
    {
        m_owner = AddOwner(*m_owners, "1", "17");
        m_owner->SetText<Tmajetky::ODB_SPR_C>("hlavni");
        m_owner->SetText<Tmajetky::OLH1_C>("prvni");
        m_owner->SetText<Tmajetky::OLH2_C>("druhy");
        m_owner->SetText<Tmajetky::OLH3_C>("treti");
        // The order matters to the tests, which reach 12A2 as element 1 of the main list. The
        // first two stands differ only in psk, and the third is told apart by its por "b".
        AddStand(*m_owner, 12, "A", "", "1");
        AddStand(*m_owner, 12, "A", "", "2");
        AddStand(*m_owner, 13, "B", "b");
    }
    // Kind and code are asked with a stray blank although the owner was given "1" and "17", so
    // each answer obtained here also depends on outer blanks being ignored.
    std::string Manager(std::int32_t odd, const std::string& dil, const std::string& por, const std::string& psk = "")
    {
        return forest::OLHPorostu(m_owners.get(), " 1", "17 ", odd, dil, por, psk);
    }

    // Declared before the owners so that it is already recording when they are filled, and is
    // destroyed only after them.
    testsupport::ScopedRecordingNotifier m_notifier;
    kernel::ElementPtr<TmajetkyMN> m_owners = kernel::MakeElement<TmajetkyMN>();
    Tmajetky* m_owner = nullptr;
};

TEST_F(OwnerLevels, WritingALevelMovesStandsAndTheLastLevelWins)
{
    // No level lists the stand yet, so the owner's own manager answers.
    EXPECT_EQ(Manager(12, "A", "", "1"), "hlavni");
    m_owner->SetNamePorostuOLH(1, "12A1 12A2 ");
    EXPECT_EQ(m_owner->NamePorostuOLH(1), " 12A1 12A2");
    EXPECT_EQ(Manager(12, "A", "", "1"), "prvni");
    EXPECT_TRUE(m_notifier->GetShown().empty());

    // A move from level 1 to level 2: the stand leaves level 1.
    m_owner->SetNamePorostuOLH(2, "12A2");
    EXPECT_EQ(m_owner->NamePorostuOLH(1), " 12A1");
    EXPECT_EQ(m_owner->NamePorostuOLH(2), " 12A2");
    EXPECT_EQ(Manager(12, "A", "", "2"), "druhy");

    // The level lists hold the owner's own stand elements.
    EXPECT_EQ(m_owner->SeznamOLH(2, false)->Get(0), m_owner->GetMajPoPorostech()->Get(1));
    m_owner->SetNamePorostuOLH(3, "13Bb");
    EXPECT_EQ(Manager(13, "B", "b"), "treti");
    // 12A1 is repeated because a text that leaves out a stand already at the level is refused.
    // 13Bb comes back from level 3 to level 1, so a move works downwards as well, and level 3 is
    // left as an empty list.
    m_owner->SetNamePorostuOLH(1, "12A1 13Bb");
    EXPECT_EQ(Manager(13, "B", "b"), "prvni");
    EXPECT_EQ(m_owner->NamePorostuOLH(3), " ");
    // A stand the owner does not have still gets the owner's own manager. Only an unknown owner,
    // such as code 18 below, gives an empty answer.
    EXPECT_EQ(Manager(99, "A", "", "1"), "hlavni");
    EXPECT_EQ(forest::OLHPorostu(m_owners.get(), "1", "18", 12, "A", "1", ""), "");

    // Lists read from a model file may hold a stand at two levels: the higher level decides.
    m_owner->SeznamOLH(3, false)->AddElement(m_owner->SeznamOLH(1, false)->Get(0));
    EXPECT_EQ(Manager(12, "A", "", "1"), "treti");
}

TEST_F(OwnerLevels, WritesThatWouldLoseOrMistakeAStandChangeNothing)
{
    m_owner->SetNamePorostuOLH(1, "12A1 12A2");
    // 12A2 is missing from the new text and would end up at no level, so the whole write is
    // refused and the list stays as it was.
    m_owner->SetNamePorostuOLH(1, "12A1");
    EXPECT_EQ(m_owner->NamePorostuOLH(1), " 12A1 12A2");
    // Writing level 1 made the other two levels' lists, empty.
    m_owner->SetNamePorostuOLH(2, "12a1");
    EXPECT_EQ(m_owner->NamePorostuOLH(2), " ");
    // Here the text is applied in part: 12A2 moves from level 1 to level 2, and 40C1, which the
    // owner does not have, is only reported.
    m_owner->SetNamePorostuOLH(2, "12A2 40C1");
    EXPECT_EQ(m_owner->NamePorostuOLH(2), " 12A2");
    const std::vector<std::string> shown = m_notifier->Texts();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "V porostech OLH nelze mazat, pokud chcete ubrat porost, zapište jej k novému OLH. Oddělujte "
                        "mezerou.");
    // The designation check supplies the inner sentence, and the write wraps it in quotes behind
    // the number of the level that was being written.
    EXPECT_EQ(shown[1], "Chyba při vkládání porostu u OLH2:\"Jmeno porostu nebo porostni skupiny \"12a1\" musí být "
                        "označení dílce velkým písmenem.\"");
    EXPECT_EQ(shown[2], " Porost \"40C1\" nepatří majiteli.");
}

TEST(Tmajetky, LookUpsTakeTheLastMatch)
{
    auto owners = kernel::MakeElement<TmajetkyMN>();
    EXPECT_EQ(forest::NajdiMajetek(owners.get(), "1", "5"), nullptr);
    Tmajetky* first = AddOwner(*owners, "1", "5");
    // " 5 " counts as the same code as "5", so the two records are duplicates and the later one
    // must be found. The third owner has the same code under another kind and must not match,
    // although it comes last.
    Tmajetky* second = AddOwner(*owners, "1", " 5 ");
    AddOwner(*owners, "2", "5");
    EXPECT_EQ(forest::NajdiMajetek(owners.get(), " 1 ", "5"), second);

    // Both owners hold the stand, with psk written "1 a" and "1a". Blanks inside psk do not count,
    // so the question " 1 a" fits both and the later owner's stand is returned.
    AddStand(*first, 7, "C", "", "1 a");
    TMajPoPorostech* stand = AddStand(*second, 7, "C", "", "1a");
    Tmajetky* owner = nullptr;
    EXPECT_EQ(forest::NajdiMajetekPorostu(owners.get(), 7, "C", "", " 1 a", &owner), stand);
    EXPECT_EQ(owner, second);
    // A search that fails also sets the owner to null, so the answer of the previous search cannot
    // linger in the variable.
    EXPECT_EQ(forest::NajdiMajetekPorostu(owners.get(), 8, "C", "", "1a", &owner), nullptr);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(forest::NajdiStandUVlastnika(nullptr, 7, "C", "", "1a"), nullptr);
}

/// An owner whose forest managers are named after `prefix`: the owner's own, then prefix1 to prefix3 for the levels.
Tmajetky* AddOwnerWithManagers(TmajetkyMN& owners, const std::string& prefix, const std::string& kind,
                               const std::string& code)
{
    // The name only has to make the record; kind and code are written afterwards, which lets two
    // differently named owners share them.
    owners.SetNovyPrvekVzdy(prefix);
    auto* owner = dynamic_cast<Tmajetky*>(owners.GetAktualniPrvek());
    owner->SetText<Tmajetky::MAJ_DRUH_C>(kind);
    owner->SetText<Tmajetky::MAJ_KOD_C>(code);
    owner->SetText<Tmajetky::ODB_SPR_C>(prefix);
    owner->SetText<Tmajetky::OLH1_C>(prefix + "1");
    owner->SetText<Tmajetky::OLH2_C>(prefix + "2");
    owner->SetText<Tmajetky::OLH3_C>(prefix + "3");
    return owner;
}

/// A child of another class, as a model file may hold one.
void AddForeignChild(TLesniMnozina& set, std::int32_t odd, const std::string& dil, const std::string& por)
{
    auto* row = kernel::NewElement<TTransforDleMajitele>();
    row->SetODD(odd);
    row->SetDIL(dil);
    row->SetPOR(por);
    // The row is added while a model load is in progress, as it would be when read from a file.
    // The scope closes with the function, so later additions are ordinary ones.
    kernel::ScopedModelLoad loading;
    set.AddElement(row);
}

// Holds the table and the plain scans to the same answers over owners with duplicates, blanks,
// foreign rows and missing level lists.
TEST(TabulkaOLHPorostu, AnswersAsTheScans)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto owners = kernel::MakeElement<TmajetkyMN>();
    Tmajetky* first = AddOwnerWithManagers(*owners, "prvni", "1", "5");
    // The earlier duplicate lists 12A1 at level 3 and the later one at level 1. The expected
    // "posledni1" shows that the owner is settled first and levels are compared only within that
    // owner.
    first->SeznamOLH(3, true)->AddElement(AddStand(*first, 12, "A", "1"));
    AddForeignChild(*owners, 12, "A", "1");
    Tmajetky* last = AddOwnerWithManagers(*owners, "posledni", " 1\t", "5 ");
    last->SeznamOLH(1, true)->AddElement(AddStand(*last, 12, "A", "1"));
    last->SeznamOLH(2, true)->AddElement(AddStand(*last, 12, "A", "", "1 a"));
    // One stand element sits at levels 1 and 3, and level 3 must decide.
    TMajPoPorostech* twice = AddStand(*last, 12, "A", "2");
    last->SeznamOLH(1, false)->AddElement(twice);
    last->SeznamOLH(3, true)->AddElement(twice);
    last->SeznamOLH(2, false)->AddElement(AddStand(*last, 13, "A", "1"));
    AddStand(*last, 12, "B", "1"); // in the main list only
    // The foreign row carries the same designation as the stand 12B1, which is in the main list
    // only. Were it counted as a stand, the answer would become "posledni1" instead of "posledni".
    AddForeignChild(*last->SeznamOLH(1, false), 12, "B", "1");
    Tmajetky* blanks = AddOwnerWithManagers(*owners, "okraje", "\n2 ", " 7 ");
    blanks->SeznamOLH(2, true)->AddElement(AddStand(*blanks, 12, "A", "1"));
    Tmajetky* bare = AddOwnerWithManagers(*owners, "bez", "3", "9");
    AddStand(*bare, 12, "A", "1");

    struct Case
    {
        const char* name;
        const char* kind;
        const char* code;
        std::int32_t odd;
        const char* dil;
        const char* por;
        const char* psk;
        const char* manager;
    };
    // Inner blanks are treated differently by field: the psk " 1 a" finds the group 1a at level 2,
    // whereas the code "5 5" finds no owner. Outer blanks, tabs and line ends around kind and code
    // are ignored on both the stored and the asked side.
    const Case cases[] = {
        {"last_duplicate_owner_wins", "1", "5", 12, "A", "1", "", "posledni1"},
        {"group_asked_with_inner_blanks", "1", "5", 12, "A", "", " 1 a", "posledni2"},
        {"group_asked_plain", "1", " 5", 12, "A", "", "1a", "posledni2"},
        {"group_not_listed", "1", "5", 12, "A", "", "2a", "posledni"},
        {"last_level_listing_the_stand_wins", "1", "5", 12, "A", "2", "", "posledni3"},
        {"same_stand_in_another_compartment", "1", "5", 13, "A", "1", "", "posledni2"},
        {"compartment_without_rows", "1", "5", 14, "A", "1", "", "posledni"},
        {"main_list_only_beside_a_foreign_row", "1", "5", 12, "B", "1", "", "posledni"},
        {"sub_compartment_case_matters", "1", "5", 12, "a", "1", "", "posledni"},
        {"blanks_around_stored_kind_and_code", "2", "7", 12, "A", "1", "", "okraje2"},
        {"blanks_around_asked_kind_and_code", " 2\t", "7\r\n", 12, "A", "1", "", "okraje2"},
        {"owner_without_level_lists", "3", "9", 12, "A", "1", "", "bez"},
        {"unknown_owner", "4", "5", 12, "A", "1", "", ""},
        {"kind_and_code_swapped", "5", "1", 12, "A", "1", "", ""},
        {"inner_blank_in_code", "1", "5 5", 12, "A", "1", "", ""},
    };
    // Made only after the owners and their lists are complete, and nothing below changes them
    // while the table is in use.
    forest::TabulkaOLHPorostu table(owners.get());
    // Twice through one table: the second round answers from the levels indexed in the first.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Both ways are held to the written answer and not just to each other, so a mistake
            // they share would still show.
            EXPECT_EQ(table.OLHPorostu(c.kind, c.code, c.odd, c.dil, c.por, c.psk), c.manager);
            EXPECT_EQ(forest::OLHPorostu(owners.get(), c.kind, c.code, c.odd, c.dil, c.por, c.psk), c.manager);
            EXPECT_EQ(table.NajdiMajetek(c.kind, c.code), forest::NajdiMajetek(owners.get(), c.kind, c.code));
        }
    // Finding no owner, or passing over a foreign row, is an ordinary outcome and shows no
    // message.
    EXPECT_TRUE(notifier->Texts().empty());
}

TEST(TabulkaOLHPorostu, WithoutOwners)
{
    auto owners = kernel::MakeElement<TmajetkyMN>();
    forest::TabulkaOLHPorostu empty(owners.get());
    forest::TabulkaOLHPorostu withoutCodeList(nullptr);
    for (forest::TabulkaOLHPorostu* table : {&empty, &withoutCodeList})
    {
        // These are the kind and code a new record starts with, so a default record slipping in
        // would be found here.
        EXPECT_EQ(table->NajdiMajetek("0", "99999"), nullptr);
        EXPECT_EQ(table->OLHPorostu("0", "99999", 1, "A", "1", ""), "");
    }
}

TEST(StandDesignation, SplitAndChecked)
{
    struct Case
    {
        const char* designation;
        const char* odd;
        const char* dil;
        const char* por;
        const char* rest;
        const char* error;
    };
    // A capital letter after the digits is dil, a small letter following it is por, and what
    // remains is the rest. An accepted rest comes back between blanks, so "12A1" gives " 1 ", and
    // an empty error means the designation was accepted.
    const Case cases[] = {
        {"12A1", "12", "A", "", " 1 ", ""},
        {"12Ab", "12", "A", "b", "", ""},
        {"12Ab1", "12", "A", "b", "1",
         "V \"12Ab1\" je jméno porostu \"b\" a zaroveň jméno por.skupiny \"\" Může být uvedeno buď jedno nebo druhé."},
        {"12a1", "12", "a", "", "1",
         "Jmeno porostu nebo porostni skupiny \"12a1\" musí být označení dílce velkým písmenem."},
        {"A1", "", "A", "", "1", "Jmeno porostu nebo porostni skupiny \"A1\" musí obsahovat císlo oddělení."},
        {"12", "12", "", "", "", "Jmeno porostu nebo porostni skupiny \"12\" musí obsahovat označení dílce."},
        {"12A", "12", "A", "", "", "V \"12A\" musí být jméno porostu nebo porostni skupiny."},
    };
    for (const Case& c : cases)
    {
        std::string error;
        const forest::CastiPorostu parts = forest::OverJmenoPorostu(c.designation, error);
        EXPECT_EQ(parts.odd, c.odd) << c.designation;
        EXPECT_EQ(parts.dil, c.dil) << c.designation;
        EXPECT_EQ(parts.por, c.por) << c.designation;
        EXPECT_EQ(error, c.error) << c.designation;
        // For a refused designation only odd, dil, por and the message are compared; its rest is
        // left open.
        if (error.empty())
        {
            EXPECT_EQ(parts.zbytek, c.rest) << c.designation;
        }
    }
    // Splitting alone neither checks nor adds blanks: the rest is a bare "1", and "A1" is split
    // although it has no number.
    EXPECT_EQ(forest::RozdelJmenoPorostu("12A1").zbytek, "1");
    EXPECT_EQ(forest::RozdelJmenoPorostu("A1").dil, "A");

    // True means that a stand of the first text is absent from the second. Order and additional
    // stands do not matter, and designations are compared whole, so 12A12 does not stand in for
    // 12A1.
    EXPECT_FALSE(forest::ChybiPorost(" 12A1 12A2", "12A2 12A1 3B1"));
    EXPECT_TRUE(forest::ChybiPorost(" 12A1 12A2", "12A2"));
    EXPECT_TRUE(forest::ChybiPorost("12A1", "12A12"));
}

TEST(TTransforDleMajitele, TextsOfATransformation)
{
    auto change = kernel::MakeElement<TTransforDleMajitele>();
    change->SetODD(12);
    change->SetDIL("A");
    change->SetPOR("1");
    change->SetMAJ_DRUH(3);
    change->SetMAJ_KOD("44");
    change->SetZmena_nazev("bylNoveZaveden");
    // Setting the change by its name also sets its number, here 1.
    EXPECT_EQ(change->GetZmena(), 1);
    // The odd 12 is written as 10012 in this form, while the full description below keeps the
    // plain 12A1.
    EXPECT_EQ(change->GetOddDilPor(), "10012A1");
    EXPECT_EQ(change->GetceleOzn(), "MAJDR:3MAJKOD:44 por:\"12A1\" Zmena: bylNoveZaveden");
}

} // namespace
