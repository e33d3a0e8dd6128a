/*
 * Pins how an entity keeps its children: adding and indexing, lookups by name, class and alias,
 * walks over whole trees, and above all freeing. AddElement records an owner in an owner-aware
 * child for each slot it fills, and FreeElement destroys such a child only when no other owner is
 * left, whereas HardFreeAll and FastFreeAll destroy shared children as well. The counting walks
 * mark elements with an id so that one reached along two paths is handled once. Probes report
 * their death to a DeathLog, which is declared ahead of the entities so that it is still there
 * when they are destroyed.
 */
#include "ElementProbes.h"

#include "kernel/TAliases.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;
using probes::DeathLog;
using probes::Named;

namespace {

// entity > a, b; a and b each hold the shared entity c; c holds three leaves.
struct DiamondTree
{
    kernel::ElementPtr<TEntity> root = MakeElement<TEntity>();
    TEntity* a = NewElement<TEntity>();
    TEntity* b = NewElement<TEntity>();
    // Has two holders, so it must be of a class that records its owners; a and b have one each and
    // can be plain entities.
    TOwnerEntity* c = NewElement<TOwnerEntity>();

    DiamondTree()
    {
        root->AddElement(a);
        root->AddElement(b);
        a->AddElement(c);
        b->AddElement(c);
        for (int i = 0; i < 3; ++i)
            c->AddElement(NewElement<TElement>());
    }
};

} // namespace

TEST(TEntity, AddingTwiceRecordsTheOwnerPerSlot)
{
    auto entity = MakeElement<TEntity>();
    auto* element = NewElement<TOwnerElement>();
    entity->AddElement(element);
    entity->AddElement(element);
    EXPECT_EQ(entity->ElementsCount(), 2);
    EXPECT_EQ(element->GetOwnersCount(), 2);

    // Takes out one slot with its owner record and frees nothing; one slot is left.
    entity->RemoveElement(element);
    EXPECT_EQ(entity->ElementsCount(), 1);
    EXPECT_EQ(element->GetOwnersCount(), 1);

    entity->AddElement(nullptr);
    EXPECT_EQ(entity->ElementsCount(), 1);
}

TEST(TEntity, InsertElementWithoutListAcceptsOnlyIndexZero)
{
    auto entity = MakeElement<TEntity>();
    auto element = MakeElement<TOwnerElement>();
    // Without a list the wrong index is ignored instead of raised, and no owner is recorded, so
    // the smart pointer still owns the element.
    entity->InsertElement(3, element.get());
    EXPECT_EQ(entity->ElementsCount(), 0);
    EXPECT_EQ(element->GetOwnersCount(), 0);
    EXPECT_TRUE(entity->NoElements());

    entity->InsertElement(0, element.release());
    ASSERT_EQ(entity->ElementsCount(), 1);
    EXPECT_EQ(entity->Get(0)->GetOwnersCount(), 1);
}

TEST(TEntity, IndexesOutsideAnExistingListRaiseOrAreIgnored)
{
    auto entity = MakeElement<TEntity>();
    EXPECT_EQ(entity->Get(0), nullptr); // never had children
    EXPECT_EQ(entity->Get(5), nullptr);
    entity->AddElement(NewElement<TElement>());

    EXPECT_THROW(entity->Get(1), EListError);
    EXPECT_THROW(entity->Get(-1), EListError);
    auto stray = MakeElement<TOwnerElement>();
    // Index 1 would append; 2 leaves a gap and raises before an owner is recorded.
    EXPECT_THROW(entity->InsertElement(2, stray.get()), EListError);
    EXPECT_EQ(stray->GetOwnersCount(), 0);

    // Unlike Get, removing and freeing by index ignore an index outside the list.
    entity->RemoveElementIndex(1);
    entity->FreeElementIndex(-1);
    entity->FreeElementIndex(7);
    EXPECT_EQ(entity->ElementsCount(), 1);
}

TEST(TEntity, InsertAndPutPlaceWithoutSurprises)
{
    auto entity = MakeElement<TEntity>();
    auto* first = Named<TOwnerElement>("first");
    auto* second = Named<TOwnerElement>("second");
    entity->Put(0, first); // an empty list appends, without bookkeeping
    EXPECT_EQ(first->GetOwnersCount(), 0);
    // Adds by hand the owner record that Put leaves out, so that the entity counts as holder when
    // first is removed or freed.
    first->AddOwner(entity.get());
    entity->InsertElement(0, second);
    entity->InsertElement(2, Named<TOwnerElement>("third")); // at the count: appends
    ASSERT_EQ(entity->ElementsCount(), 3);
    EXPECT_EQ(entity->Get(0), second);
    EXPECT_EQ(entity->Get(1), first);
    EXPECT_EQ(entity->Get(2)->GetName(), "third");
    EXPECT_EQ(entity->IndexOf(first), 1);
    EXPECT_EQ(entity->GetLastIndex(), 2);

    entity->ExchangeElements(first, second);
    EXPECT_EQ(entity->Get(0), first);
}

TEST(TEntity, FindElementNameIgnoresCase)
{
    auto entity = MakeElement<TEntity>();
    auto* upper = Named<TNameElement>("ABC");
    auto* czech = Named<TNameElement>("Čáp Ůžasný");
    auto* unnamed = NewElement<TEntity>();
    entity->AddElement(upper);
    entity->AddElement(czech);
    entity->AddElement(unnamed);

    EXPECT_EQ(entity->FindElementName("abc"), upper);
    // Letter case is folded beyond ASCII, accented Czech letters included.
    EXPECT_EQ(entity->FindElementName("čÁP ůŽASNÝ"), czech);
    // An unnamed element answers its class name, so it is found under "TEntity" in any case.
    EXPECT_EQ(entity->FindElementName("TENTITY"), unnamed);
    EXPECT_EQ(entity->FindElementName("abd"), nullptr);
    EXPECT_EQ(entity->FindElementClass(TEntity::StaticClass()), unnamed);
    EXPECT_EQ(entity->FindElementClass<TNameElement>(), upper);
    EXPECT_EQ(entity->GetClassCount(TNameElement::StaticClass()), 2);
}

TEST(TEntity, FindOrCreateElementNameCreatesOnce)
{
    auto entity = MakeElement<TEntity>();
    TElement* created = entity->FindOrCreateElementName(TStringEntity::StaticClass(), "Value");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(&created->ClassType(), &TStringEntity::StaticClass());
    EXPECT_EQ(created->GetID(), -1);
    EXPECT_EQ(entity->FindOrCreateElementName(TStringEntity::StaticClass(), "VALUE"), created);
    EXPECT_EQ(entity->ElementsCount(), 1);
}

TEST(TEntity, FreeElementFreesWhatItAloneHolds)
{
    DeathLog log;
    auto first = MakeElement<TEntity>();
    auto second = MakeElement<TEntity>();
    auto* alone = Named<TProbeOwnerElement>("alone", &log);
    auto* shared = Named<TProbeOwnerElement>("shared", &log);
    first->AddElement(alone);
    first->AddElement(shared);
    second->AddElement(shared);

    // second still holds shared, so first merely lets go of it: the owner count falls from 2 to 1.
    first->FreeElement(shared);
    EXPECT_FALSE(log.Died(shared));
    EXPECT_EQ(shared->GetOwnersCount(), 1);
    EXPECT_EQ(first->IndexOf(shared), -1);

    first->FreeElementIndex(0);
    EXPECT_TRUE(log.Died(alone));
    EXPECT_TRUE(first->NoElements());

    second->FreeElement(shared);
    EXPECT_TRUE(log.Died(shared));
    EXPECT_TRUE(second->NoElements());
}

TEST(TEntity, WholeCountCountsASharedEntityOnce)
{
    DiamondTree tree;
    // Two for a and b, four for c and its leaves, one for root. Without the mark c would be walked
    // under both a and b and the sum would be 11.
    EXPECT_EQ(tree.root->WholeCount(), 2 + (1 + 3) + 1);
    EXPECT_EQ(tree.root->WholeCount(), 7); // a second walk draws a fresh mark
}

TEST(TEntity, WholeSizeCountsASharedEntityOnce)
{
    DiamondTree tree;
    const int expected = tree.root->GetInstanceSize() + tree.a->GetInstanceSize() + tree.b->GetInstanceSize() +
                         tree.c->GetInstanceSize() + 3 * TElement::StaticClass().instanceSize;
    EXPECT_EQ(tree.root->GetWholeSize(), expected);
}

TEST(TEntity, ResetIDMarksEveryReachableElement)
{
    DiamondTree tree;
    tree.root->ResetID();
    const std::int32_t mark = GetBaseID();
    EXPECT_EQ(tree.root->GetID(), mark);
    EXPECT_EQ(tree.c->GetID(), mark);
    EXPECT_EQ(tree.c->Get(2)->GetID(), mark);
}

TEST(TEntity, FreeAllLetsHandlersRunOnlyForLargeEntities)
{
    struct Row
    {
        const char* name;
        int children;
        // Messages still queued after FreeAll: with 200 children the posted one waits (1), with
        // 201 it is dispatched while the children are being freed (0).
        std::size_t pendingAfter;
    };
    const Row rows[] = {{"at_threshold", 200, 1}, {"above_threshold", 201, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        probes::DispatchingQueue queue;
        DeathLog log;
        auto entity = MakeElement<TEntity>();
        for (int i = 0; i < row.children; ++i)
            entity->AddElement(Named<TProbeOwnerElement>("child", &log));
        // A handler that frees a child of the entity being freed, while it is being freed.
        auto recorder = MakeElement<TRecorder>();
        TElement* victim = entity->Get(row.children / 2);
        // In the larger row this runs in the middle of FreeAll and takes away a child the loop may
        // have yet to visit. The counts below demand that each child, victim included, dies once.
        recorder->react = [&](TMevraMessage*&, bool&) { entity->FreeElement(victim); };
        recorder->PostMsg(1, recorder.get());

        entity->FreeAll();
        EXPECT_EQ(queue->PendingCount(), row.pendingAfter);
        EXPECT_TRUE(entity->NoElements());
        EXPECT_EQ(log.dead.size(), static_cast<std::size_t>(row.children));
        EXPECT_EQ(log.Deaths(victim), 1u);
    }
}

TEST(TEntity, FreeAllSurvivesAChildThatFreesItsSiblings)
{
    DeathLog log;
    auto entity = MakeElement<TEntity>();
    auto* early = Named<TProbeOwnerElement>("early", &log);
    auto* middle = Named<TProbeOwnerElement>("middle", &log);
    auto* dying = Named<TProbeOwnerEntity>("dying", &log);
    entity->AddElement(early);
    entity->AddElement(middle);
    entity->AddElement(dying);
    TEntity* parent = entity.get();
    // Changes the list while FreeAll is working through it, once by freeing and once by detaching.
    // FreeAll therefore cannot rely on indexes or pointers taken before a child was destroyed.
    dying->onDestroy = [&] {
        parent->FreeElement(early);
        parent->RemoveElement(middle);
    };

    entity->FreeAll();
    EXPECT_TRUE(entity->NoElements());
    EXPECT_EQ(log.Deaths(early), 1u);
    EXPECT_FALSE(log.Died(middle)); // detached by the dying sibling, so no longer the entity's to free
    EXPECT_EQ(middle->GetOwnersCount(), 0);
    // Nobody owns it any more, so the test has to free it.
    kernel::Free(middle);
}

TEST(TEntity, HardFreeAllFreesSharedChildrenOnce)
{
    DeathLog log;
    auto entity = MakeElement<TEntity>();
    auto other = MakeElement<TEntity>();
    auto* shared = Named<TProbeOwnerElement>("shared", &log);
    auto* twice = Named<TProbeOwnerElement>("twice", &log);
    entity->AddElement(shared);
    entity->AddElement(twice);
    entity->AddElement(twice);
    other->AddElement(shared);

    // Ignores the owner count: shared dies although other holds it too, and twice dies once for
    // its two slots.
    entity->HardFreeAll();
    EXPECT_EQ(log.Deaths(shared), 1u);
    EXPECT_EQ(log.Deaths(twice), 1u);
    EXPECT_TRUE(entity->NoElements());
    EXPECT_TRUE(other->NoElements()); // the dead child left its other owner
}

TEST(TEntity, FastFreeAllFreesAWholeTreeOnce)
{
    DeathLog log;
    auto root = MakeElement<TEntity>();
    auto outside = MakeElement<TEntity>();
    auto* heldOutside = Named<TProbeOwnerElement>("held outside", &log);
    outside->AddElement(heldOutside);
    // Starts at 1 for twice, added below. The loops add 300 subs and 3000 leaves, giving 3301, and
    // the check on the log adds 1 for heldOutside: 3302.
    int created = 1;
    for (int i = 0; i < 300; ++i)
    {
        auto* sub = Named<TProbeOwnerEntity>("sub", &log);
        root->AddElement(sub);
        ++created;
        for (int j = 0; j < 10; ++j, ++created)
            sub->AddElement(Named<TProbeOwnerElement>("leaf", &log));
    }
    auto* twice = Named<TProbeOwnerElement>("twice", &log);
    root->AddElement(twice);
    root->AddElement(twice);
    static_cast<TEntity*>(root->Get(0))->AddElement(heldOutside);

    root->FastFreeAll();
    EXPECT_TRUE(root->NoElements());
    EXPECT_EQ(log.dead.size(), static_cast<std::size_t>(created + 1));
    EXPECT_EQ(log.Deaths(twice), 1u);
    EXPECT_TRUE(log.Died(heldOutside));
    EXPECT_TRUE(outside->NoElements()); // nothing dangles in the outside holder
}

TEST(TEntity, AliasesNameElementsAndFreeWhatTheyReplace)
{
    DeathLog log;
    auto entity = MakeElement<TEntity>();
    auto* first = Named<TProbeOwnerElement>("first", &log);
    auto* second = Named<TProbeOwnerElement>("second", &log);
    auto* plain = Named<TNameElement>("plain");
    entity->AddElement(plain);

    entity->SetElement("Key", first);
    EXPECT_EQ(entity->GetElement("key"), first);
    EXPECT_EQ(entity->IndexOf(first), 2); // after plain and the alias table
    // plain has no alias, so the lookup falls back on the child's own name.
    EXPECT_EQ(entity->GetElement("PLAIN"), plain);

    entity->SetElement("Key", second);
    EXPECT_TRUE(log.Died(first));
    EXPECT_EQ(entity->GetElement("Key"), second);

    // Null drops the alias and frees its element, but the alias table stays as a child.
    entity->SetElement("Key", nullptr);
    EXPECT_TRUE(log.Died(second));
    EXPECT_EQ(entity->GetElement("Key"), nullptr);
    EXPECT_EQ(entity->GetClassCount(TAliases::StaticClass()), 1);
}

TEST(TEntity, ExchangeFieldElementReplacesTheKeptChild)
{
    DeathLog log;
    auto entity = MakeElement<TEntity>();
    TElement* field = nullptr;
    auto* first = Named<TProbeOwnerElement>("first", &log);
    entity->AddElement(first);

    entity->ExchangeFieldElement(field, first); // already a child: only stored
    EXPECT_EQ(field, first);
    EXPECT_EQ(entity->ElementsCount(), 1);

    entity->ExchangeFieldElement(field, first); // the same element again changes nothing
    EXPECT_FALSE(log.Died(first));

    auto* second = Named<TProbeOwnerElement>("second", &log);
    // second is not a child yet, so it is added; first is freed and field is redirected, which
    // keeps field from pointing at a dead element.
    entity->ExchangeFieldElement(field, second);
    EXPECT_TRUE(log.Died(first));
    EXPECT_EQ(field, second);
    EXPECT_EQ(entity->IndexOf(second), 0);
}

TEST(TEntity, AddAllFromCopiesChildrenInEitherOrder)
{
    auto source = MakeElement<TEntity>();
    auto* a = Named<TOwnerElement>("a");
    auto* b = Named<TOwnerElement>("b");
    source->AddElement(a);
    source->AddElement(b);

    auto forward = MakeElement<TEntity>();
    // Copies pointers, not elements: a ends up with three owners, source, forward and backward.
    forward->AddAllFrom(source.get());
    auto backward = MakeElement<TEntity>();
    backward->AddAllFromRev(source.get());
    EXPECT_EQ(forward->Get(0), a);
    EXPECT_EQ(backward->Get(0), b);
    EXPECT_EQ(a->GetOwnersCount(), 3);

    // Takes just the two children present at the start, 2 + 2 = 4; a loop that followed the
    // growing list would not end.
    source->AddAllFrom(source.get()); // adding its own children ends
    EXPECT_EQ(source->ElementsCount(), 4);
    auto notAnEntity = MakeElement<TElement>();
    forward->AddAllFrom(notAnEntity.get());
    EXPECT_EQ(forward->ElementsCount(), 2);

    auto range = MakeElement<TEntity>();
    // Both bounds count, so 1 to 2 takes two children, and a range that runs backwards, 2 to 1,
    // adds none: the total stays 2.
    range->GetElements(*source, 1, 2);
    range->GetElements(*source, 2, 1);
    EXPECT_EQ(range->ElementsCount(), 2);
}

TEST(TEntity, ChildThatFailsToDieIsReportedAndTheRestAreFreed)
{
    testsupport::ScopedRecordingNotifier notifier;
    DeathLog log;
    auto entity = MakeElement<TNameEntity>();
    entity->SetName("Model");
    auto* healthy = Named<TProbeOwnerElement>("healthy", &log);
    auto* failing = Named<TProbeOwnerEntity>("failing", &log);
    failing->onDestroy = [] { throw platform::Exception("broken"); };
    entity->AddElement(healthy);
    entity->AddElement(failing);

    // The exception does not leave FreeAll; it is reported, the slot of the failing child is
    // cleared and the other child is still freed.
    entity->FreeAll();
    EXPECT_TRUE(log.Died(healthy));
    EXPECT_TRUE(entity->NoElements());
    // The report is the entity's name and the method on one line, then the text of the exception.
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Model TEntity.FreeAll\r\nbroken"});
}
