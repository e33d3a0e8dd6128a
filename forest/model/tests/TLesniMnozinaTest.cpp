/*
 * Fills typed sets, moves their current element about and checks what is left after adding,
 * freeing, removing and copying. The current element is state the set keeps beside its list of
 * children, so most tests compare both: the full child names, and the short name and place of the
 * current one. Short names lack the set's prefix, and "PrvekNeni" is read when no child is
 * current. A table of small steps covers selecting and creating through published properties;
 * later tests call the methods directly, then check the order of the published properties and the
 * registration of the classes.
 */
#include "forest/model/TLesniMnozina.h"

#include "ForestProbes.h"

#include "forest/model/ForestPackage.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// The element returned has no owner yet, so the caller must hand it to a set, which then keeps it.
TElement* Named(const std::string& name)
{
    TElement* element = NewElement<TObecnyLesniPrvek>();
    element->SetName(name);
    return element;
}

} // namespace

// The edge cases of filling and navigating a set by name, driven through the published properties as scripts do.
TEST(TLesniMnozina, SelectingAndCreatingByShortName)
{
    // One scenario on a fresh set: "steps" acts on it, "children" lists the full names left,
    // "current" is the short name of the current element and "poradi" its place.
    struct Row
    {
        const char* name;
        std::function<void(TLesniMnozina&)> steps;
        std::vector<std::string> children;
        std::string current;
        int poradi;
    };
    // Builds a step that sets a published property from text. The inner lambda copies its captures
    // because it runs long after this call has returned.
    auto write = [](const char* property, const char* value) {
        return [=](TLesniMnozina& set) { set.SetPropertyStringByName(property, value); };
    };
    // Joins two steps into one; longer scenarios nest the calls. Both are captured by value, since
    // the arguments are gone by the time the step runs.
    auto then = [](std::function<void(TLesniMnozina&)> first, std::function<void(TLesniMnozina&)> second) {
        return [=](TLesniMnozina& set) {
            first(set);
            second(set);
        };
    };
    // Clears the current element but keeps the children, so that the next call has to choose one
    // by its own rule.
    auto forget = [](TLesniMnozina& set) { set.SetAktualniPrvek(nullptr); };
    // NovyPrvek with a name already present adds nothing and leaves no element current, whereas
    // NovyNeboAktualniPrvek selects the existing one. "ODD7" already starts with the prefix and is
    // kept as it is; its short name is what remains after four characters, here nothing.
    const Row rows[] = {
        {"novy_prvek", write("NovyPrvek", "12"), {"ODD 12"}, "12", 0},
        {"novy_prvek_twice_leaves_none",
         then(write("NovyPrvek", "12"), write("NovyPrvek", "12")),
         {"ODD 12"},
         "PrvekNeni",
         0},
        {"then_novy_nebo_aktualni_selects",
         then(then(write("NovyPrvek", "12"), write("NovyPrvek", "12")), write("NovyNeboAktualniPrvek", "12")),
         {"ODD 12"},
         "12",
         0},
        {"novy_nebo_aktualni_creates",
         then(write("NovyPrvek", "1"), write("NovyNeboAktualniPrvek", "2")),
         {"ODD 1", "ODD 2"},
         "2",
         1},
        {"name_compares_without_case",
         then(write("NovyPrvek", "12"),
              [=](TLesniMnozina& set) {
                  // The child is renamed to lower case and deselected, so only a look-up that
                  // ignores case can make it current again.
                  set.Get(0)->SetName("odd 12");
                  forget(set);
                  set.SetPropertyStringByName("JmenoAktualnihoPrvku", "12");
              }),
         {"odd 12"},
         "12",
         0},
        {"unknown_name_selects_none",
         then(write("NovyPrvek", "1"), write("JmenoAktualnihoPrvku", "9")),
         {"ODD 1"},
         "PrvekNeni",
         0},
        {"novy_prvek_vzdy_keeps_prefix", write("NovyPrvekVzdy", "ODD7"), {"ODD7"}, "", 0},
        {"novy_prvek_vzdy_allows_duplicates",
         then(write("NovyPrvekVzdy", "5"), write("NovyPrvekVzdy", "5")),
         {"ODD 5", "ODD 5"},
         "5",
         1},
        {"vzdy_on_empty_creates", [](TLesniMnozina& set) { set.GetAktualniPrvekVzdy(); }, {"ODD Vzdy"}, "Vzdy", 0},
        {"vzdy_n_takes_first",
         then(then(write("NovyPrvek", "1"), write("NovyPrvek", "2")),
              [=](TLesniMnozina& set) {
                  forget(set);
                  // With children but no current element this call takes the first one; it creates
                  // "ODD Vzdy" only when the set is empty.
                  set.GetAktualniPrvekVzdyN();
              }),
         {"ODD 1", "ODD 2"},
         "1",
         0},
        {"vzdy_n_on_empty_creates", [](TLesniMnozina& set) { set.GetAktualniPrvekVzdyN(); }, {"ODD Vzdy"}, "Vzdy", 0},
        {"kdyz_je_takes_last",
         then(then(write("NovyPrvek", "1"), write("NovyPrvek", "2")),
              [=](TLesniMnozina& set) {
                  forget(set);
                  // Unlike the VzdyN call, this one falls back to the last child, and on an empty
                  // set it gives null instead of creating one.
                  set.GetAktualniPrvekKdyzJe();
              }),
         {"ODD 1", "ODD 2"},
         "2",
         1},
        {"kdyz_je_on_empty_gives_none",
         [](TLesniMnozina& set) { EXPECT_EQ(set.GetAktualniPrvekKdyzJe(), nullptr); },
         {},
         "PrvekNeni",
         0},
        {"keeps_one_element",
         then(write("NechavatJenJedenPrvek", "True"), then(write("NovyPrvek", "1"), write("NovyPrvek", "2"))),
         {"ODD 2"},
         "2",
         0},
        {"dalsi_prvek_walks_and_stops_at_last",
         then(then(write("NovyPrvek", "1"), write("NovyPrvek", "2")),
              [=](TLesniMnozina& set) {
                  forget(set);
                  // With nothing current the walk begins at the first child. The second call
                  // reaches "2" and the third stays there, as there is no wrap to the start.
                  set.DalsiPrvek();
                  EXPECT_EQ(set.GetJmenoAktualnihoPrvku(), "1");
                  set.DalsiPrvek();
                  set.DalsiPrvek();
              }),
         {"ODD 1", "ODD 2"},
         "2",
         1},
        {"vyprazdni", then(write("NovyPrvek", "1"), [](TLesniMnozina& set) { set.Vyprazdni(); }), {}, "PrvekNeni", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row gets its own set, so no current element or setting such as
        // NechavatJenJedenPrvek carries over to the next one.
        auto set = MakeElement<TOddProbeMN>();
        row.steps(*set);
        EXPECT_EQ(ChildNames(*set), row.children);
        EXPECT_EQ(set->GetPropertyStringByName("JmenoAktualnihoPrvku"), row.current);
        // Rows without a current element also expect 0 here, the same as for the first child, so
        // the place alone does not tell the two apart; the name above does.
        EXPECT_EQ(set->GetPropertyLongIntByName("PoradiAktualnihoPrvku"), row.poradi);
        EXPECT_EQ(set->GetPocetPrvku(), static_cast<int>(row.children.size()));
    }
}

TEST(TLesniMnozina, JmenoStarehoPrvkuRecordsThePreviousName)
{
    auto set = MakeElement<TOddProbeMN>();
    set->SetNovyPrvek("1");
    EXPECT_EQ(set->GetJmenoStarehoPrvku(), "1") << "adding ends by making the element current again";
    set->SetNovyPrvek("2");
    set->SetJmenoAktualnihoPrvku("1");
    // Selecting "1" while "2" is current records "2", the name being left. Clearing the current
    // element below records "1" in the same way.
    EXPECT_EQ(set->GetJmenoStarehoPrvku(), "2");
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->GetJmenoStarehoPrvku(), "1");
}

TEST(TLesniMnozina, AddElementPrefixesAndRefusesForeignClasses)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto set = MakeElement<TOddProbeMN>();
    set->SetName("Oddeleni");
    // With the prefix "DIL", "X" becomes "DIL X", while "DILNA" already starts with it and stays.
    // The short name cuts the prefix length plus one for the blank, so "DILNA" reads as "A".
    set->SetPredponaName("DIL");
    set->AddElement(Named("X"));
    set->AddElement(Named("DILNA"));
    // A null element is passed over without a message and without changing the current element.
    set->AddElement(nullptr);
    EXPECT_EQ(ChildNames(*set), (std::vector<std::string>{"DIL X", "DILNA"}));
    EXPECT_EQ(set->GetJmenoAktualnihoPrvku(), "A") << "DILNA loses its first four characters as a short name";
    EXPECT_TRUE(notifier->GetShown().empty());

    auto* foreign = NewElement<TOwnerEntity>();
    foreign->SetName("Cizi");
    // The refused element does not become a child and the set does not free it, so it still
    // belongs to the test, which releases it below.
    set->AddElement(foreign);
    EXPECT_EQ(set->ElementsCount(), 2);
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Prvek \"Cizi\" neni typem pro mnozinu \"Oddeleni\""}));
    kernel::Free(foreign);

    // A set may hold children of other classes, added past the type check; PocetPrvku does not count them.
    set->TEntity::AddElement(NewElement<TOwnerEntity>());
    EXPECT_EQ(set->ElementsCount(), 3);
    EXPECT_EQ(set->GetPocetPrvku(), 2);
}

TEST(TLesniMnozina, KeepingOneElementSurvivesAddingTheSameElementAgain)
{
    auto set = MakeElement<TOddProbeMN>();
    set->SetNechavatJenJedenPrvek(true);
    set->SetNovyPrvek("1");
    TElement* only = set->Get(0);
    // In this mode adding an element drops the one already held. When both are the same element it
    // must not be freed on the way, or the pointers read below would dangle.
    set->AddElement(only);
    ASSERT_EQ(set->GetClassCount(TObecnyLesniPrvek::StaticClass()), 1);
    EXPECT_EQ(set->Get(0), only);
    EXPECT_EQ(set->GetJmenoAktualnihoPrvku(), "1");
}

TEST(TLesniMnozina, FreedCurrentElementIsNeverReached)
{
    auto set = MakeElement<TOddProbeMN>();
    set->SetNovyPrvek("1");
    set->SetNovyPrvek("2");
    // Freeing destroys the object the set has as current, so the set must forget it. From here on
    // it has no current element, and the pointer reads as "0" in text form.
    set->FreeElement(set->GetAktualniPrvek());
    EXPECT_EQ(set->GetAktualniPrvek(), nullptr);
    EXPECT_EQ(set->GetPropertyStringByName("AktualniPrvek"), "0");
    EXPECT_EQ(set->GetJmenoAktualnihoPrvku(), "PrvekNeni");
    EXPECT_EQ(set->GetPoradiAktualnihoPrvku(), -1);
    EXPECT_FALSE(set->AktualniJePrvkem());
    EXPECT_EQ(set->GetAktualniPrvekKdyzJe(), set->Get(0)) << "acts as with no current element: the last child";

    // This frees the last remaining child. The following call therefore finds neither a current
    // element nor a child and creates "ODD Vzdy".
    set->FreeElement(set->Get(0));
    EXPECT_EQ(set->GetAktualniPrvekVzdy()->GetName(), "ODD Vzdy") << "acts as with no current element: created";
}

TEST(TLesniMnozina, RemovedCurrentElementStaysCurrentButIsNoChild)
{
    auto set = MakeElement<TOddProbeMN>();
    set->SetNovyPrvek("1");
    set->SetNovyPrvek("2");
    TElement* removed = set->GetAktualniPrvek();
    // Removing, unlike freeing, leaves the object alive, so it may stay current. Its short name
    // and place, however, are only given for a child, hence "PrvekNeni" and -1.
    set->RemoveElement(removed);
    EXPECT_EQ(set->GetAktualniPrvek(), removed);
    EXPECT_EQ(set->GetJmenoAktualnihoPrvku(), "PrvekNeni");
    EXPECT_EQ(set->GetPoradiAktualnihoPrvku(), -1);
    EXPECT_EQ(set->GetAktualniPrvekKdyzJe(), removed) << "membership is not tested";
    set->DalsiPrvek();
    EXPECT_EQ(set->GetJmenoAktualnihoPrvku(), "1") << "from an element outside the set the walk starts again";
    // The removed element has no owner left, so the test frees it. The walk has already moved the
    // current element on to "1".
    kernel::Free(removed);
}

TEST(TLesniMnozina, CountsMarkedElementsAndSetsFirstCurrentDownTheTree)
{
    auto set = MakeElement<TOddProbeMN>();
    set->SetNovyPrvek("1");
    set->SetNovyPrvek("2");
    set->SetNovyPrvek("3");
    // New elements start out marked, so unmarking one of three leaves 2.
    static_cast<TObecnyLesniPrvek*>(set->Get(1))->SetOznaceny(false);
    EXPECT_EQ(set->PocetOznacenych(), 2);

    // A set inside an element of the set, as storeys sit in stand groups.
    auto* inner = NewElement<TOddProbeMN>();
    static_cast<TObecnyLesniPrvek*>(set->Get(2))->TEntity::AddElement(inner);
    inner->SetNovyPrvek("a");
    inner->SetNovyPrvek("b");
    // Before this call "3" and "b" are current, being the last added. Reading "1" and "a"
    // afterwards shows that the walk reset the outer set and went through its element to the inner
    // one.
    TLesniMnozina::NastavPrvniAktualni(set.get());
    EXPECT_EQ(set->GetJmenoAktualnihoPrvku(), "1");
    EXPECT_EQ(inner->GetJmenoAktualnihoPrvku(), "a");
    // Null is accepted as the root and nothing happens.
    TLesniMnozina::NastavPrvniAktualni(nullptr);
}

TEST(TLesniMnozina, BareSetCreatesNothing)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto set = MakeElement<TLesniMnozina>();
    // The bare class creates no elements, so both ways of asking for a new one leave the set
    // empty, and even GetAktualniPrvekVzdy, which otherwise creates on demand, gives null.
    set->SetNovyPrvek("1");
    set->SetNovyPrvekVzdy("2");
    EXPECT_EQ(set->GetAktualniPrvekVzdy(), nullptr);
    EXPECT_TRUE(set->NoElements());
    EXPECT_EQ(set->GetHistorie(), "h");
    EXPECT_EQ(set->GetPocetPrvku(), 0);
}

TEST(TLesniMnozina, PublishedPropertiesFollowTheForestElementsInOrder)
{
    auto set = MakeElement<TOddProbeMN>();
    // The set's own properties begin right after the last one it takes over from the forest
    // element, so the expected places are counted from there.
    const int first = GetPropIndex(set.get(), "SeznamExportStandard") + 1;
    const std::vector<std::string> expected = {
        "PoradiAktualnihoPrvku",
        "JmenoAktualnihoPrvku",
        "JmenoStarehoPrvku",
        "AktualniPrvek",
        "AktualniPrvekVzdy",
        "AktualniPrvekVzdyN",
        "AktualniPrvekKdyzJe",
        "NovyPrvek",
        "NovyPrvekVzdy",
        "NovyNeboAktualniPrvek",
        "PocetPrvku",
        "NechavatJenJedenPrvek",
        "PredponaName",
        "AdresaMevu",
        "KontrolovatSdileni",
        "PouzeCteni",
    };
    // The total is checked first: it rules out extra properties at the end and keeps the indexes
    // in the loop within range.
    ASSERT_EQ(GetPropCount(set.get()), first + static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(GetPropName(set.get(), first + static_cast<int>(i)), expected[i]);

    // Only the set's configuration travels with a copy.
    set->SetAdresaMevu("C:\\lhc\\odd.mev");
    set->SetKontrolovatSdileni(true);
    set->SetPouzeCteni(true);
    set->SetNechavatJenJedenPrvek(true);
    set->SetNovyPrvek("1");
    kernel::ElementPtr<TObecnyLesniPrvek> copy(set->Kopie());
    auto* copied = dynamic_cast<TOddProbeMN*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetAdresaMevu(), "C:\\lhc\\odd.mev");
    EXPECT_TRUE(copied->GetKontrolovatSdileni());
    EXPECT_TRUE(copied->GetNechavatJenJedenPrvek());
    // PouzeCteni was set to true on the original but does not come over, unlike KontrolovatSdileni
    // and NechavatJenJedenPrvek.
    EXPECT_FALSE(copied->GetPouzeCteni());
    EXPECT_EQ(copied->GetPredponaName(), "ODD");
    // The recorded previous name comes along although the element "1" itself does not; the copy
    // has no children and so no current element.
    EXPECT_EQ(copied->GetJmenoStarehoPrvku(), "1");
    EXPECT_TRUE(copied->NoElements());
    EXPECT_EQ(copied->GetJmenoAktualnihoPrvku(), "PrvekNeni");
}

TEST(TLesniMnozina, RegisteredAfterTheForestElement)
{
    // Registers the classes; the look-ups below depend on it having run.
    Forest_Initialize();
    TMevraClasses* registry = MevraClasses();
    ASSERT_NE(registry, nullptr);
    TMevraClass* element = registry->GetMevraClassByName("TObecnyLesniPrvek");
    TMevraClass* set = registry->GetMevraClassByName("TLesniMnozina");
    ASSERT_NE(element, nullptr);
    ASSERT_NE(set, nullptr);
    // A lower ID means registered earlier, so the base class comes before the set built on it.
    EXPECT_LT(element->GetID(), set->GetID());
    EXPECT_EQ(GetMevraClass("tciselnik"), nullptr) << "the forest unit creates its code lists itself";

    // The class is asked for without its leading "T", while ClassName gives the full name.
    kernel::ElementPtr<TElement> created(CreateElementByName("LesniMnozina"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->ClassName(), "TLesniMnozina");
    EXPECT_EQ(created->GetPropertyStringByName("AdresaMevu"), "");
}
