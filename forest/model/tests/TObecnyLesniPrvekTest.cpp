/*
 * Checks a single forest element: its defaults, its copy and the answers it gathers from the tree
 * around it. Some answers come from below, such as the recursive flags, sums and joined texts;
 * others come from climbing the owners, such as the code lists, the header and the kind of source.
 * Unit builds a small three-level tree for the climbs. As an element can have more than one owner,
 * several tests add a second one and check whose answer counts. The last test reads "name=value"
 * items and checks that a refused item does not stop the rest.
 */
#include "forest/model/TObecnyLesniPrvek.h"

#include "ForestProbes.h"

#include "forest/codelists/TLesniStringListElement.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/TLesniMnozina.h"
#include "forest/model/XmlValues.h"
#include "kernel/PublishedProperties.h"
#include "platform/Exception.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// The qualified AddElement goes past the set's own version, which prefixes names and refuses
// foreign classes, so the child keeps exactly the given name. The parent owns it; the returned
// pointer is good only while the element lives there.
template <class T> T* AddNamed(TEntity& parent, const std::string& name)
{
    T* element = NewElement<T>();
    element->SetName(name);
    parent.TEntity::AddElement(element);
    return element;
}

/**
 * A forest unit in miniature: the unit holds its code lists, its code sets ("CiselMevra"), its header ("TLHC",
 * code 605) and its export list; below it a compartment set and in that a compartment.
 */
struct Unit
{
    // Must stay the first member: the ones below are initialised in the order of declaration and
    // each hangs itself into this tree. Only this pointer owns; the raw ones point into the tree.
    kernel::ElementPtr<TObecnyLesniPrvek> unit{NewElement<TObecnyLesniPrvek>()};
    tciselnik* ciselnik = AddNamed<tciselnik>(*unit, "Ciselnik");
    TOwnerEntity* ciselMevra = AddNamed<TOwnerEntity>(*unit, "CiselMevra");
    TLhcProbe* lhc = AddNamed<TLhcProbe>(*unit, "TLHC");
    TLesniStringListElement* export_ = AddNamed<TLesniStringListElement>(*unit, "SeznamExportStandard");
    TOddProbeMN* set = AddNamed<TOddProbeMN>(*unit, "ODDMN");
    TObecnyLesniPrvek* element = nullptr;

    Unit()
    {
        lhc->SetLHC_KOD(605);
        // Creating "12" also makes it the current element, which is how the next line gets hold of
        // it.
        set->SetNovyPrvek("12");
        element = static_cast<TObecnyLesniPrvek*>(set->GetAktualniPrvek());
    }
};

} // namespace

TEST(TObecnyLesniPrvek, CreationDefaultsAndPublishedOrder)
{
    auto element = MakeElement<TObecnyLesniPrvek>();
    // 7 is the value a new element starts with and, as the TypZdroje test shows, the one at which
    // it still asks its owners.
    EXPECT_EQ(element->GetZdroj(), 7);
    EXPECT_TRUE(element->GetOznaceny());
    EXPECT_FALSE(element->GetBylEditovan());
    EXPECT_EQ(element->GetPuvodni_oznaceni(), "");
    EXPECT_FALSE(element->GetBylNoveVytvoren());
    EXPECT_EQ(element->GetVlastnosti(), nullptr);

    // "LastIndex" is the last property published before the forest element's own, so the expected
    // list starts one place after it.
    const int first = GetPropIndex(element.get(), "LastIndex") + 1;
    const std::vector<std::string> expected = {
        "Puvodni_oznaceni",
        "RId",
        "Vazba",
        "BylNoveVytvoren",
        "BylEditovan",
        "BylEditovanNeboNoveVytvorenRekurz",
        "MaSmazany",
        "MaSmazanyRekurz",
        "Ciselnik",
        "ciselMevraOwnEnt",
        "LHCOwnEnt",
        "LHC_KODOwnEnt",
        "SeznamExportStandard",
    };
    ASSERT_EQ(GetPropCount(element.get()), first + static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(GetPropName(element.get(), first + static_cast<int>(i)), expected[i]);
}

TEST(TObecnyLesniPrvek, KopieCountsAsNewAndTakesOnlyStoredProperties)
{
    auto element = MakeElement<TXmlProbe>();
    element->SetName("ODD 12");
    element->SetRId(41);
    element->SetVazba(7);
    element->SetPuvodni_oznaceni("12");
    element->SetBylEditovan(true);
    element->SetVyska(30);
    // Present only to show that Kopie leaves children behind; the copy is expected to be empty.
    AddNamed<TObecnyLesniPrvek>(*element, "child");

    kernel::ElementPtr<TObecnyLesniPrvek> copy(element->Kopie());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassName(), "TXmlProbe");
    EXPECT_EQ(copy->GetName(), "ODD 12");
    // The copy counts as a new element, so RId 41 and Vazba 7 become -1, while a plain value such
    // as Vyska 30 is carried over.
    EXPECT_EQ(copy->GetRId(), -1);
    EXPECT_EQ(copy->GetVazba(), -1);
    EXPECT_TRUE(copy->GetBylNoveVytvoren());
    EXPECT_FALSE(copy->GetBylEditovan()) << "not stored";
    EXPECT_TRUE(copy->NoElements());
    EXPECT_EQ(copy->GetPropertyLongIntByName("Vyska"), 30);
    EXPECT_EQ(element->GetRId(), 41) << "the original stays as it was";
}

TEST(TObecnyLesniPrvek, RecursiveFlags)
{
    // The first four flags prepare a chain of root, child and grandchild; the last two are the
    // answers expected from the root.
    struct Row
    {
        const char* name;
        bool rootNew;
        bool childDeleted;
        bool grandchildDeleted;
        bool grandchildEdited;
        bool maSmazanyRekurz;
        bool editedOrNew;
    };
    // A deleted or edited element is noticed at any depth of the chain. A new root is the
    // exception for deletions: it answers false although both elements below it are deleted, yet
    // it counts as edited or new.
    const Row rows[] = {
        {"nothing", false, false, false, false, false, false},
        {"child_deleted", false, true, false, false, true, false},
        {"grandchild_deleted", false, false, true, false, true, false},
        {"new_root_hides_deleted", true, true, true, false, false, true},
        {"grandchild_edited", false, false, false, true, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto root = MakeElement<TSmazanyProbe>();
        // An element becomes new through its original designation: holding kNovePrvek is enough,
        // and no separate flag is set.
        if (row.rootNew)
            root->SetPuvodni_oznaceni(TObecnyLesniPrvek::kNovePrvek);
        auto* child = AddNamed<TSmazanyProbe>(*root, "child");
        AddNamed<TOwnerEntity>(*root, "plain"); // not a forest element: not asked
        auto* grandchild = AddNamed<TSmazanyProbe>(*child, "grandchild");
        child->smazany = row.childDeleted;
        grandchild->smazany = row.grandchildDeleted;
        grandchild->SetBylEditovan(row.grandchildEdited);
        EXPECT_EQ(root->GetPropertyBooleanByName("MaSmazanyRekurz"), row.maSmazanyRekurz);
        EXPECT_EQ(root->GetPropertyBooleanByName("BylEditovanNeboNoveVytvorenRekurz"), row.editedOrNew);
        // The flag without "Rekurz" speaks for the root alone, which is never marked deleted here,
        // whatever the rows do below it.
        EXPECT_FALSE(root->GetMaSmazany());
    }
}

TEST(TObecnyLesniPrvek, TypZdrojeAsksTheOwnersAndKeepsTheAnswer)
{
    Unit unit;
    unit.unit->SetZdroj(2);
    // Element and set both start undetermined, so the question climbs two levels to the unit. Each
    // level stores the 2 on the way back.
    EXPECT_EQ(unit.element->TypZdroje(), 2);
    EXPECT_EQ(unit.element->GetZdroj(), 2) << "kept";
    EXPECT_EQ(unit.set->GetZdroj(), 2) << "the set in between asked its own owner";

    unit.unit->SetZdroj(5);
    // The stored 2 is a copy, so changing the unit to 5 does not reach elements that have already
    // asked.
    EXPECT_EQ(unit.element->TypZdroje(), 2) << "a determined kind is not asked again";

    auto alone = MakeElement<TObecnyLesniPrvek>();
    // Without an owner there is nobody to ask, and the element stays at 7.
    EXPECT_EQ(alone->TypZdroje(), 7);
    EXPECT_EQ(alone->GetZdroj(), 7);
}

TEST(TObecnyLesniPrvek, ClimbsReachTheForestUnitOverTwoLevels)
{
    Unit unit;
    // The unit's children are not owners of the element, so each look-up climbs through the set
    // and searches the children found at the level above.
    EXPECT_EQ(unit.element->GetCiselnik(), unit.ciselnik);
    EXPECT_EQ(unit.element->GetciselMevraOwnEnt(), unit.ciselMevra);
    EXPECT_EQ(unit.element->GetLHCOwnEnt(), unit.lhc);
    EXPECT_EQ(unit.element->GetSeznamExportStandard(), unit.export_);
    EXPECT_EQ(unit.element->GetPropertyLongIntByName("LHC_KODOwnEnt"), 605);
    EXPECT_EQ(GetObjectPropByName(unit.element, "Ciselnik"), unit.ciselnik);

    auto alone = MakeElement<TObecnyLesniPrvek>();
    EXPECT_EQ(alone->GetCiselnik(), nullptr);
    EXPECT_EQ(alone->GetciselMevraOwnEnt(), nullptr);
    EXPECT_EQ(alone->GetLHCOwnEnt(), nullptr);
    EXPECT_EQ(alone->GetSeznamExportStandard(), nullptr);
    // With no header to read from the code is -1, so it cannot be mistaken for a real one such as
    // 605.
    EXPECT_EQ(alone->GetLHC_KODOwnEnt(), -1);
}

TEST(TObecnyLesniPrvek, ClimbsChooseAmongChildrenAndOwners)
{
    Unit unit;
    // Among children the last one counts; the names of code sets and header compare with case.
    auto* second = AddNamed<tciselnik>(*unit.unit, "Ciselnik2");
    // These wrongly cased names come after the right ones. If case were ignored, the rule that the
    // last child counts would pick them.
    AddNamed<TOwnerEntity>(*unit.unit, "ciselmevra");
    AddNamed<TLhcProbe>(*unit.unit, "tlhc");
    auto* exportAnyCase = AddNamed<TLesniStringListElement>(*unit.set, "seznamexportstandard");
    // The code list found is the later one, although it is not called "Ciselnik".
    EXPECT_EQ(unit.element->GetCiselnik(), second);
    EXPECT_EQ(unit.element->GetciselMevraOwnEnt(), unit.ciselMevra);
    EXPECT_EQ(unit.element->GetLHCOwnEnt(), unit.lhc);
    EXPECT_EQ(unit.element->GetSeznamExportStandard(), exportAnyCase) << "the nearer list, found in any case";

    // A second owner outside any unit: the code lists take the first answer, the header and the export list the
    // answer of the last owner asked, even when it is none.
    auto outsider = MakeElement<TObecnyLesniPrvek>();
    // The element now has two owners, its set first and the outsider after it. The outsider knows
    // no unit, so its empty answer comes last and replaces the header and export list found
    // through the set.
    outsider->TEntity::AddElement(unit.element);
    EXPECT_EQ(unit.element->GetCiselnik(), second);
    EXPECT_EQ(unit.element->GetLHCOwnEnt(), nullptr);
    EXPECT_EQ(unit.element->GetLHC_KODOwnEnt(), -1);
    EXPECT_EQ(unit.element->GetSeznamExportStandard(), nullptr);
    // Taking the element out of the outsider does not free it. The set is its only owner again,
    // and the header is found as before.
    outsider->RemoveElement(unit.element);
    EXPECT_EQ(unit.element->GetLHCOwnEnt(), unit.lhc);
}

TEST(TObecnyLesniPrvek, NajdiVlastnikaTridy)
{
    testsupport::ScopedRecordingNotifier notifier;
    Unit unit;
    EXPECT_EQ(unit.element->NajdiVlastnikaTridy(TLesniMnozina::StaticClass()), unit.set);
    EXPECT_EQ(unit.element->NajdiVlastnickouMnozinu(), unit.set);
    // The nearest owner wins, and a derived class counts as the class asked for: the set answers
    // before the unit above it does.
    EXPECT_EQ(unit.element->NajdiVlastnikaTridy(TObecnyLesniPrvek::StaticClass()), unit.set)
        << "the set is a forest element too";
    EXPECT_EQ(unit.set->NajdiVlastnikaTridy(TObecnyLesniPrvek::StaticClass()), unit.unit.get());
    // The unit does hold a TLhcProbe, but as a child beside the set. Only owners are searched, so
    // nothing is found.
    EXPECT_EQ(unit.element->NajdiVlastnikaTridy(TLhcProbe::StaticClass()), nullptr);
    EXPECT_TRUE(notifier->GetShown().empty());

    // The static form takes the starting element as an argument. For null it returns null and
    // shows a message, while a search that merely finds nothing stays silent, as checked just
    // before.
    EXPECT_EQ(TObecnyLesniPrvek::NajdiVlastnikaTridy(nullptr, TLesniMnozina::StaticClass()), nullptr);
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"cau"}));
}

TEST(TObecnyLesniPrvek, UvolniPrvkyTridyFreesSharedChildrenToo)
{
    auto root = MakeElement<TObecnyLesniPrvek>();
    auto other = MakeElement<TObecnyLesniPrvek>();
    AddNamed<TSmazanyProbe>(*root, "a");
    auto* kept = AddNamed<TObecnyLesniPrvek>(*root, "kept");
    auto* shared = AddNamed<TSmazanyProbe>(*root, "shared");
    // "shared" now has two owners. Freeing it through one of them must also take it out of the
    // other, or that one would keep a dangling child.
    other->TEntity::AddElement(shared);
    // Frees the children of the given class: "a" and "shared" go, while "kept" belongs to the base
    // class only and stays. The pointer "shared" must not be used after this call.
    root->UvolniPrvkyTridy(TSmazanyProbe::StaticClass());
    ASSERT_EQ(root->ElementsCount(), 1);
    EXPECT_EQ(root->Get(0), kept);
    EXPECT_TRUE(other->NoElements()) << "the freed child left its other owner";
}

TEST(TObecnyLesniPrvek, SumaAndRetezecPodleProperty)
{
    struct Row
    {
        const char* name;
        std::vector<double> areas; // the root's first
        std::int32_t sum;
    };
    // Totals ending in a half go to the even neighbour: 0.5 + 2.0 = 2.5 gives 2, 1.5 + 2.0 = 3.5
    // gives 4. A total beyond 32 bits, 3000000001, is held at the largest value and does not wrap
    // round.
    const Row rows[] = {
        {"half_to_even_down", {0.5, 2.0}, 2},
        {"half_to_even_up", {1.5, 2.0}, 4},
        {"below_half", {1.25, 1.0}, 2},
        {"negative_half", {-2.5}, -2},
        {"beyond_range_held", {3e9, 1.0}, 2147483647},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto root = MakeElement<TXmlProbe>();
        root->SetPlocha(row.areas[0]);
        // Each further area hangs under the one before it and not beside it, so a longer row would
        // reach deeper into the tree.
        TEntity* parent = root.get();
        for (std::size_t i = 1; i < row.areas.size(); ++i)
        {
            auto* child = AddNamed<TXmlProbe>(*parent, "c");
            child->SetPlocha(row.areas[i]);
            parent = child;
        }
        AddNamed<TObecnyLesniPrvek>(*root, "without"); // has no Plocha: skipped
        EXPECT_EQ(root->SumaPodleProperty("Plocha"), row.sum);
    }

    auto root = MakeElement<TXmlProbe>();
    root->SetDruh("SM");
    AddNamed<TXmlProbe>(*root, "a")->SetDruh("BK");
    AddNamed<TXmlProbe>(*root, "b")->SetDruh("SM");
    // The root's value comes first, then those of the children in order, and a repeated one is
    // left out: SM, BK, SM gives "SM, BK".
    EXPECT_EQ(root->RetezecPodleProperty("Druh", ", "), "SM, BK");
    EXPECT_THROW(root->SumaPodleProperty("Druh"), platform::Exception);
}

TEST(TObecnyLesniPrvek, NactiVlastnostiZXMLGoesOnAfterAFailingItem)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto element = MakeElement<TXmlProbe>();
    element->SetName("ODD 12");
    // The items are taken in order and the result counts the refused ones, here "Druh=bad" and
    // "BylEditovan=Snad". The good items after each failure are still read.
    EXPECT_EQ(forest::NactiVlastnostiZXML(
                  *element,
                  {"Vyska=31", "Druh=bad", "Plocha=2,5", "Neznama=1", "BylEditovan=Snad", "RId=17", "Druh=SM=BK"},
                  "POR"),
              2)
        << "the refused values are counted, an unknown name is not";
    EXPECT_EQ(element->GetVyska(), 31);
    // "Plocha=2,5" goes as text into Plocha_XML, decimal comma included, and the number in Plocha
    // stays 0.
    EXPECT_EQ(element->GetPlocha_XML(), "2,5") << "the _XML property takes the value";
    EXPECT_EQ(element->GetPlocha(), 0.0);
    EXPECT_EQ(element->GetRId(), 17);
    EXPECT_EQ(element->GetDruh(), "SM=BK") << "the value is everything after the first '='";
    // One message for each refused value, in the order of the items. The third argument, "POR", is
    // put before the element's name.
    EXPECT_EQ(notifier->Texts(),
              (std::vector<std::string>{
                  "Hodnotu \"bad\" atributu \"Druh\" prvku POR jménem \"ODD 12\" nejde načíst.",
                  "Hodnotu \"Snad\" atributu \"BylEditovan\" prvku POR jménem \"ODD 12\" nejde načíst.",
              }));

    // Drops the messages of the first part, so that the next comparison sees only what the second
    // element reports.
    notifier->Clear();
    auto designated = MakeElement<TOznacenyProbe>();
    // Property names are found in any case here, and the message quotes the name as it was
    // written, "druh". This element is described by its designation and not by class and name.
    designated->NactiVlastnostiZXML({"druh=bad", "vyska=5"});
    EXPECT_EQ(designated->GetVyska(), 5);
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{
                                     "Hodnotu \"bad\" atributu \"druh\" prvku označení \"ODD 12 / a\" nejde načíst.",
                                 }));
}
