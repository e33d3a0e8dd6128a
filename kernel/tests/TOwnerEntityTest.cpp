/*
 * Pins down the two-way link between entities and children: a parent lists its children, and a
 * child that records owners holds one record per listing. Freeing a parent takes its record off
 * the child, and the child dies with it only when no other record is left. The later tests cover
 * name-ordered insertion and lookup, owner searches through envelopes, and PutOwner, which writes
 * only the child's side of the link. Raw pointers end up with a parent or in kernel::Free, while
 * MakeElement results are freed by their smart pointer.
 */
#include "ElementProbes.h"

#include "kernel/TEnvelopeEntity.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;
using probes::DeathLog;
using probes::Named;

namespace {

// Names are appended as given, not sorted, so a caller that tests name order must pass them
// already in order.
kernel::ElementPtr<TOwnerEntity> MakeEntity(const std::vector<std::string>& childNames)
{
    auto entity = MakeElement<TOwnerEntity>();
    for (const std::string& name : childNames)
        entity->AddElement(Named<TOwnerEntity>(name));
    return entity;
}

} // namespace

TEST(TOwnerEntity, SharedChildIsFreedByItsLastOwner)
{
    DeathLog log;
    auto* first = NewElement<TOwnerEntity>();
    auto* second = NewElement<TOwnerEntity>();
    auto* shared = Named<TProbeOwnerElement>("shared", &log);
    first->AddElement(shared);
    second->AddElement(shared);
    EXPECT_EQ(shared->GetOwnersCount(), 2);

    // Both parents hold a record, so this free removes only the record of first, and second moves
    // from index 1 to index 0.
    kernel::Free(first);
    EXPECT_FALSE(log.Died(shared));
    EXPECT_EQ(shared->GetOwnersCount(), 1);
    EXPECT_EQ(shared->GetOwnerEntity(0), second);

    kernel::Free(second);
    EXPECT_TRUE(log.Died(shared));
}

TEST(TOwnerEntity, FreeDetachesSharedChildAndFreesTheRestRecursively)
{
    DeathLog log;
    auto keeper = MakeElement<TOwnerEntity>();
    auto* model = Named<TProbeOwnerEntity>("model", &log);
    auto* unit = Named<TProbeOwnerEntity>("unit", &log);
    auto* geometry = Named<TProbeOwnerElement>("geometry", &log);
    auto* label = Named<TProbeOwnerElement>("label", &log);
    model->AddElement(unit);
    unit->AddElement(geometry);
    unit->AddElement(label);
    keeper->AddElement(geometry);

    // The tree is model > unit > [geometry, label], with geometry also listed in keeper. The free
    // goes down through unit to label, whose only record disappears; geometry drops from two
    // records to one and stays alive.
    kernel::Free(model);
    EXPECT_TRUE(log.Died(model));
    EXPECT_TRUE(log.Died(unit));
    EXPECT_TRUE(log.Died(label));
    EXPECT_FALSE(log.Died(geometry));
    EXPECT_EQ(geometry->GetOwnersCount(), 1);
    EXPECT_EQ(geometry->GetOwnerEntity(0), keeper.get());
}

TEST(TOwnerEntity, DyingElementLeavesEveryOwner)
{
    auto first = MakeElement<TEntity>();
    auto second = MakeElement<TEntity>();
    auto* sharedEntity = NewElement<TOwnerEntity>();
    auto* sharedLeaf = NewElement<TOwnerElement>();
    // The casts give both pointers one type; without them the type of the braced list could not be
    // deduced.
    for (TElement* shared : {static_cast<TElement*>(sharedEntity), static_cast<TElement*>(sharedLeaf)})
    {
        first->AddElement(shared);
        second->AddElement(shared);
        // The second listing is deliberate: a dying element has to leave both slots, or NoElements
        // fails for this owner.
        second->AddElement(shared);
    }
    kernel::Free(sharedEntity);
    kernel::Free(sharedLeaf);
    EXPECT_TRUE(first->NoElements());
    EXPECT_TRUE(second->NoElements());
}

TEST(TOwnerEntity, InsertNameSortedEntityUsesByteOrder)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> before;
        std::string added;
        int at;
    };
    // The new name goes before the first name that is greater by bytes, so it lands behind an
    // equal one: "b" into a, b, c gives 2. "B" (0x42) sorts before "a" (0x61) and gives 0, while
    // "č" starts with 0xC4 in UTF-8 and follows "z" (0x7A).
    const Row rows[] = {{"empty", {}, "a", 0},
                        {"between", {"a", "c"}, "b", 1},
                        {"upper_first", {"a", "c"}, "B", 0},
                        {"equal_after", {"a", "b"}, "b", 2},
                        {"equal_in_middle", {"a", "b", "c"}, "b", 2},
                        {"after_last", {"a", "b"}, "c", 2},
                        {"accent_after_ascii", {"a", "z"}, "č", 2}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto parent = MakeEntity(row.before);
        auto* added = Named<TOwnerEntity>(row.added);
        parent->InsertNameSortedEntity(added);
        EXPECT_EQ(parent->IndexOf(added), row.at);
        EXPECT_EQ(added->GetOwnersCount(), 1);
    }
}

TEST(TOwnerEntity, CreateSubEntityFindsOrCreatesInNameOrder)
{
    auto parent = MakeEntity({"a", "c"});
    // An empty name is replaced by "no name", which sorts behind "c" and so lands at index 2.
    TElement* noName = parent->CreateSubEntity(TStringEntity::StaticClass(), "");
    ASSERT_NE(noName, nullptr);
    EXPECT_EQ(noName->GetName(), "no name");
    EXPECT_EQ(parent->IndexOf(noName), 2);
    // The lookup ignores letter case, although the insertion order depends on it, so this finds
    // the element made above.
    EXPECT_EQ(parent->CreateSubEntity(TStringEntity::StaticClass(), "NO NAME"), noName);

    TElement* b = parent->CreateSubEntity(TStringEntity::StaticClass(), "b");
    EXPECT_EQ(parent->IndexOf(b), 1);
    EXPECT_EQ(parent->CreateSubEntity(TOwnerEntity::StaticClass(), "A"), parent->Get(0));
    // The four are a, b, c and "no name"; the two lookups that found a match added nothing.
    EXPECT_EQ(parent->ElementsCount(), 4);
}

TEST(TOwnerEntity, OwnerLookupsLookThroughEnvelopes)
{
    auto holder = MakeElement<TStringEntity>();
    holder->SetName("holder");
    auto* envelope = NewElement<TEnvelopeEntity>();
    holder->AddElement(envelope);
    auto* child = NewElement<TOwnerEntity>();
    envelope->AddElement(child);

    // The direct owner is the envelope, yet all three searches pass over it and answer holder.
    // GetOwnerEntity does not look through and still returns the envelope.
    EXPECT_EQ(child->FindOwnerClass(TStringEntity::StaticClass()), holder.get());
    EXPECT_EQ(child->FindOwnerName("holder"), holder.get());
    EXPECT_EQ(child->FindClassInOwners(TStringEntity::StaticClass()), holder.get());
    EXPECT_EQ(child->GetOwnerEntity(0), envelope);
}

TEST(TOwnerEntity, NullOwnerEntriesAreReportedAndSkipped)
{
    // Must be in place before the first lookup and outlive the free below, as both produce a
    // message.
    testsupport::ScopedRecordingNotifier notifier;
    auto* entity = Named<TOwnerEntity>("E");
    entity->PutOwner(0, nullptr);
    EXPECT_EQ(entity->GetOwnerEntity(0), nullptr);
    EXPECT_EQ(entity->GetOwnerEntity(1), nullptr);
    kernel::Free(entity);
    // The null record at index 0 is reported when read, while index 1 lies past the end and yields
    // null silently. The free reports the null record once more and carries on.
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"TOwnerEntity(E).GetOwner: Objekt vlastníka je prázdný",
                                                           "TOwnerEntity.Destroy: Špatný vlastník"}));
}

TEST(TOwnerEntity, PutOwnerAppendsAtZeroAndInsertsElsewhere)
{
    auto element = MakeElement<TOwnerEntity>();
    auto a = MakeElement<TEntity>();
    auto b = MakeElement<TEntity>();
    auto c = MakeElement<TEntity>();
    element->PutOwner(0, a.get());
    element->PutOwner(0, b.get());
    // Index 0 means append, so the two calls above gave a, b. Index 1 is a real position and puts
    // c between them: a, c, b.
    element->PutOwner(1, c.get());
    ASSERT_EQ(element->GetOwnersCount(), 3);
    EXPECT_EQ(element->GetOwnerEntity(0), a.get());
    EXPECT_EQ(element->GetOwnerEntity(1), c.get());
    EXPECT_EQ(element->GetOwnerEntity(2), b.get());
    // These owners do not list the element: drop the records before either side dies.
    for (TEntity* owner : {a.get(), b.get(), c.get()})
        element->RemoveOwner(owner);
}
