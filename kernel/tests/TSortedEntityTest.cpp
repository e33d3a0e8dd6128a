/*
 * Adds named elements to a TSortedEntity and checks that every insertion leaves the children in
 * Czech name order, with equal names in order of adding. The place is chosen when a child is
 * added, so a child needs its name before AddElement. Names and Ids read the result back slot by
 * slot, which shows two separate orders: position follows the name, while the ID counts arrivals.
 * Lookup by name uses the same comparison and gives the first of several equal names.
 */
#include "kernel/TSortedEntity.h"

#include "kernel/ComponentRecords.h"
#include "kernel/CzechCollation.h"
#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// The name is set before the pointer is returned, because AddElement picks the slot by it. The
// entity that receives the element becomes its owner.
TOwnerElement* Named(const std::string& name)
{
    auto* element = NewElement<TOwnerElement>();
    element->SetName(name);
    return element;
}

std::vector<std::string> Names(const TEntity& entity)
{
    std::vector<std::string> names;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        names.push_back(entity.Get(i)->GetName());
    return names;
}

// IDs in slot order, so that an entry here belongs to the name at the same index in Names.
std::vector<std::int32_t> Ids(const TEntity& entity)
{
    std::vector<std::int32_t> ids;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        ids.push_back(entity.Get(i)->GetID());
    return ids;
}

using NameList = std::vector<std::string>;

} // namespace

TEST(TSortedEntity, KeepsNameOrderAndNumbersInOrderOfAdding)
{
    auto sorted = MakeElement<TSortedEntity>();
    for (const char* name : {"b", "A", "c"})
        sorted->AddElement(Named(name));
    EXPECT_EQ(Names(*sorted), (NameList{"A", "b", "c"}));
    // "b" arrived first and got 0, "A" got 1 and "c" got 2. Read in name order A, b, c, that gives
    // 1, 0, 2.
    EXPECT_EQ(Ids(*sorted), (std::vector<std::int32_t>{1, 0, 2}));
    EXPECT_EQ(sorted->GetCounter(), 3);
    EXPECT_TRUE(sorted->Get(0)->IsMyOwner(sorted.get())) << "adding makes the entity an owner as any entity does";

    sorted->AddElement(nullptr);
    EXPECT_EQ(sorted->ElementsCount(), 3);
    EXPECT_EQ(sorted->GetCounter(), 3) << "null takes no number";
}

TEST(TSortedEntity, SortsAndFindsInCzechOrderWithoutRegardToCase)
{
    auto sorted = MakeElement<TSortedEntity>();
    for (const char* name : {"chata", "Hora", "cesta", "čas", "Žába", "zima", "řeka", "Rak", "ábel", "azyl"})
        sorted->AddElement(Named(name));
    // "á" ranks with "a", so the next letter decides and "ábel" precedes "azyl". "č", "ř" and "ž"
    // are letters of their own, hence "řeka" after "Rak" and "Žába" after "zima".
    EXPECT_EQ(Names(*sorted),
              (NameList{"ábel", "azyl", "cesta", "čas", "Hora", "chata", "Rak", "řeka", "zima", "Žába"}));

    struct Row
    {
        const char* query;
        const char* found; ///< nullptr: none
    };
    // Case is ignored but accents are not: "ŘEKA" finds "řeka", while "abel" and "reka" find
    // nothing. "c" shows that the start of a name is no match.
    const Row rows[] = {
        {"CHATA", "chata"}, {"hora", "Hora"},  {"ŘEKA", "řeka"}, {"žába", "Žába"}, {"ábel", "ábel"},
        {"abel", nullptr},  {"reka", nullptr}, {"", nullptr},    {"zzz", nullptr}, {"c", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.query);
        TElement* found = sorted->FindElementName(row.query);
        if (row.found)
        {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->GetName(), row.found);
        }
        else
            EXPECT_EQ(found, nullptr);
    }
}

TEST(TSortedEntity, EqualNamesStayInOrderOfAddingAndLookupFindsTheFirst)
{
    auto sorted = MakeElement<TSortedEntity>();
    TOwnerElement* first = Named("x");
    TOwnerElement* second = Named("X");
    TOwnerElement* third = Named("x");
    sorted->AddElement(first);
    sorted->AddElement(second);
    // Comes before the x names, so it pushes the two already present from slots 0 and 1 to 1 and 2
    // without changing their order.
    sorted->AddElement(Named("a"));
    sorted->AddElement(third);
    sorted->AddElement(Named("y"));
    ASSERT_EQ(sorted->ElementsCount(), 5);
    EXPECT_EQ(sorted->Get(1), first);
    EXPECT_EQ(sorted->Get(2), second);
    EXPECT_EQ(sorted->Get(3), third);
    EXPECT_EQ(sorted->FindElementName("X"), first);
    int position = 0;
    // The children are now a, x, X, x, y. The return value is the first match, slot 1, and
    // `position` is the slot after the last match, 4, where "y" stands.
    EXPECT_EQ(sorted->FindIndex("x", position), 1);
    EXPECT_EQ(position, 4) << "a new x goes after the last x";
    EXPECT_EQ(sorted->FindIndex("z", position), -1);
    EXPECT_EQ(position, -1) << "a name after every child is appended";
}

TEST(TSortedEntity, UnnamedChildSortsUnderItsClassName)
{
    auto sorted = MakeElement<TSortedEntity>();
    sorted->AddElement(Named("Z"));
    // Has no name of its own, so GetName answers with the class name, and both sorting and lookup
    // work on that answer.
    sorted->AddElement(NewElement<TOwnerEntity>()); // answers "TOwnerEntity"
    sorted->AddElement(Named("A"));
    EXPECT_EQ(Names(*sorted), (NameList{"A", "TOwnerEntity", "Z"}));
    EXPECT_NE(sorted->FindElementName("townerentity"), nullptr);
}

TEST(TSortedEntity, AgreesWithAStableSortOnRandomNames)
{
    // Many equal and near-equal names (case, accents, "ch"): the list must equal a stable sort of the arrival
    // order, and every name must be found as its first occurrence.
    const std::vector<std::string> pool = {"a", "A", "á", "b", "c", "č", "ch", "CH", "h", "hz", "i", "r", "ř", "s"};
    std::mt19937 random(1108);
    auto sorted = MakeElement<TSortedEntity>();
    std::vector<TElement*> arrival;
    // The pool's 14 entries allow at most 14 + 14 * 14 = 210 different names, so 300 draws must
    // repeat some.
    for (int i = 0; i < 300; ++i)
    {
        std::string name = pool[random() % pool.size()];
        // About half the names get a second part. This can join "c" and "h" into "ch", which has
        // to sort as one letter after "h".
        if (random() % 2)
            name += pool[random() % pool.size()];
        arrival.push_back(Named(name));
        sorted->AddElement(arrival.back());
    }
    // A copy, since the arrival order is needed again for the lookups below.
    std::vector<TElement*> expected = arrival;
    std::stable_sort(expected.begin(), expected.end(), [](const TElement* a, const TElement* b) {
        return kernel::CompareText(a->GetName(), b->GetName()) < 0;
    });
    ASSERT_EQ(sorted->ElementsCount(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(sorted->Get(i), expected[static_cast<std::size_t>(i)]) << "slot " << i;
    for (TElement* element : arrival)
    {
        TElement* found = sorted->FindElementName(element->GetName());
        ASSERT_NE(found, nullptr);
        // The search always succeeds, because the element itself is in `expected`, so its result
        // can be dereferenced. Comparing with the first equal name checks that lookup does not
        // stop in the middle of a run.
        EXPECT_EQ(sorted->IndexOf(found), sorted->IndexOf(*std::find_if(expected.begin(), expected.end(), [&](auto* e) {
            return kernel::SameText(e->GetName(), element->GetName());
        })));
    }
}

TEST(TSortedEntity, ReadFromAComponentStreamItComesBackSorted)
{
    // A child list written in another order (by an older writer, or edited) is put in name order on loading, since
    // the entity's record adds its children through AddElement. The children's IDs then count the adding.
    Kernel_Initialize();
    std::ostringstream out;
    platform::ComponentWriter writer(out);
    auto writeRecord = [&](const char* cls, int id, const std::vector<int>& children, const char* name) {
        writer.WriteString(cls);
        writer.WriteInteger(id);
        // Fields have to be written in the order the reader takes them: class, ID, the child list
        // for an entity, then the name.
        if (std::string(cls) == "TSortedEntity")
        {
            writer.WriteListBegin();
            for (int child : children)
                writer.WriteInteger(child);
            writer.WriteListEnd();
        }
        writer.WriteString(name);
    };
    writeRecord("TOwnerElement", 0, {}, "řeka");
    writeRecord("TOwnerElement", 1, {}, "chata");
    writeRecord("TOwnerElement", 2, {}, "Hora");
    // The numbers 0, 1, 2 refer to the records written above, in an order that is not the name
    // order.
    writeRecord("TSortedEntity", 3, {0, 1, 2}, "Seznam");

    std::istringstream in(out.str());
    platform::ComponentReader reader(in);
    kernel::ComponentRecordReader records(reader);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(records.ReadRecord(), nullptr);
    // Elements stand in record order, so index 3 is the entity. After Release the test is
    // responsible for freeing them.
    const std::vector<TElement*> elements = records.Release();
    auto* sorted = dynamic_cast<TSortedEntity*>(elements[3]);
    ASSERT_NE(sorted, nullptr);
    EXPECT_EQ(Names(*sorted), (NameList{"Hora", "chata", "řeka"}));
    EXPECT_EQ(sorted->FindElementName("CHATA"), elements[1]);
    EXPECT_EQ(elements[0]->GetID(), 0);
    // "Hora" stands in slot 0 but was added third, so its ID is 2.
    EXPECT_EQ(elements[2]->GetID(), 2);
    kernel::Free(sorted); // frees the children it alone holds
}

TEST(TSortedEntity, IsRegistered)
{
    Kernel_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("TSortedEntity"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->Is<TSortedEntity>());
}
