/*
 * Pins the rules that elements share: how they are created, named, sized, copied and owned.
 * Elements come into being through class records, either with CreateInstance, which runs the
 * construction body and gives id -1, or with NewInstance, which stops after the plain constructor
 * and leaves id 0. Owner-aware children record who holds them, and those records decide whether an
 * envelope may share a child, whether an element may be freed and where a search upwards goes.
 * Probe elements report their destruction to a DeathLog, so a test can ask about a pointer whose
 * object is gone.
 */
#include "ElementProbes.h"

#include "kernel/TAliases.h"
#include "kernel/TEnvelopeEntity.h"
#include "kernel/TQuickEntity.h"

#include <gtest/gtest.h>

using kernel::ElementClass;
using kernel::MakeElement;
using probes::DeathLog;
using probes::Named;

TEST(TElement, NewElementIsUnownedWithIdMinusOneAndClassName)
{
    const ElementClass* classes[] = {
        &TElement::StaticClass(),        &TNameElement::StaticClass(),    &TOwnerElement::StaticClass(),
        &TAliasElement::StaticClass(),   &TEntity::StaticClass(),         &TNameEntity::StaticClass(),
        &TOwnerEntity::StaticClass(),    &TEnvelopeEntity::StaticClass(), &TQuickEntity::StaticClass(),
        &TAliases::StaticClass(),        &TMevraMessage::StaticClass(),   &TStringEntity::StaticClass(),
        &TYouShallNotPass::StaticClass()};
    for (const ElementClass* cls : classes)
    {
        SCOPED_TRACE(cls->name);
        kernel::ElementPtr<TElement> element(cls->CreateInstance());
        ASSERT_NE(element, nullptr);
        // Compared by address: each class has a single record, and an instance answers that very
        // one.
        EXPECT_EQ(&element->ClassType(), cls);
        EXPECT_EQ(element->GetID(), -1);
        EXPECT_EQ(element->GetOwnersCount(), 0);
        // Without a name of its own an element answers its class name, and StoreName tells the two
        // cases apart.
        EXPECT_EQ(element->GetName(), cls->name);
        EXPECT_FALSE(element->StoreName());
        EXPECT_TRUE(element->NoElements());
    }
}

TEST(TElement, ClassReferencesFollowInheritance)
{
    auto value = MakeElement<TStringEntity>();
    EXPECT_TRUE(value->Is<TOwnerEntity>());
    EXPECT_TRUE(value->Is<TNameEntity>());
    EXPECT_TRUE(value->Is<TEntity>());
    EXPECT_TRUE(value->Is<TElement>());
    // TOwnerElement is on another branch: a TStringEntity reaches TElement through TOwnerEntity,
    // TNameEntity and TEntity.
    EXPECT_FALSE(value->Is<TOwnerElement>());
    EXPECT_FALSE(value->Is<TQuickEntity>());
    EXPECT_EQ(TMevraTextMessage::StaticClass().Parent(), &TMevraMessage::StaticClass());
    EXPECT_EQ(TElement::StaticClass().Parent(), nullptr);
}

TEST(TElement, PlainConstructorLeavesTheConstructionBodyOut)
{
    kernel::ElementPtr<TElement> plain(TOwnerEntity::StaticClass().NewInstance());
    EXPECT_EQ(plain->GetID(), 0);
    kernel::ElementPtr<TMevraMessage> message(static_cast<TMevraMessage*>(TMevraMessage::StaticClass().NewInstance()));
    EXPECT_EQ(message->GetTime(), 0.0);
    // The time is set by the construction body, which NewInstance skips.
    EXPECT_GT(MakeElement<TMevraMessage>()->GetTime(), 0.0);
}

TEST(TElement, FailingConstructionDestroysAndFreesTheElement)
{
    DeathLog log;
    EXPECT_THROW(kernel::NewElement<TFailingElement>(&log), std::runtime_error);
    // The exception reaches the caller, yet the element has been destroyed once and its memory
    // returned.
    EXPECT_EQ(log.dead.size(), 1u); // and LeakSanitizer sees nothing left
}

TEST(TElement, InstanceSizeCountsStoredNames)
{
    struct Row
    {
        const char* name;
        const ElementClass* cls;
        std::string elementName;
        // Bytes on top of the class size: "abc" takes 3 for its letters and 1 for the terminator,
        // 4 in all.
        int extra;
    };
    // A name element counts a terminator even unnamed (it answers its class name); a name entity only when named.
    const Row rows[] = {{"element_unnamed", &TNameElement::StaticClass(), "", 1},
                        {"element_named", &TNameElement::StaticClass(), "abc", 4},
                        {"entity_unnamed", &TNameEntity::StaticClass(), "", 0},
                        {"entity_named", &TNameEntity::StaticClass(), "abc", 4}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        kernel::ElementPtr<TElement> element(row.cls->CreateInstance());
        element->SetName(row.elementName);
        EXPECT_EQ(element->GetInstanceSize(), row.cls->instanceSize + row.extra);
    }
}

TEST(TElement, ResetBaseIDAlwaysChangesAndAvoidsStreamMarkers)
{
    std::int32_t previous = GetBaseID();
    for (int i = 0; i < 5000; ++i)
    {
        ResetBaseID();
        const std::int32_t current = GetBaseID();
        ASSERT_NE(current, previous);
        // The range -31999 to -3 leaves out -1 and 0, the ids of elements fresh from
        // CreateInstance and NewInstance, so a mark cannot be mistaken for either.
        ASSERT_GE(current, -31999);
        ASSERT_LE(current, -3);
        previous = current;
    }
}

TEST(TElement, EnvelopeIsAPlainCopyNamedAfterTheElement)
{
    auto element = MakeElement<TOwnerElement>();
    element->SetName("A");
    // The envelope is handed over without an owner, so the caller has to free it.
    kernel::ElementPtr<TElement> envelope(element->CreateEnvelope());
    EXPECT_EQ(&envelope->ClassType(), &TOwnerElement::StaticClass());
    EXPECT_EQ(envelope->GetName(), "Obálka: A");
    EXPECT_EQ(envelope->GetID(), 0);
    EXPECT_EQ(envelope->GetOwnersCount(), 0);
}

TEST(TElement, EnvelopeOfEntitySharesOwnerAwareChildrenAndCopiesTheOthers)
{
    DeathLog log;
    auto entity = MakeElement<TNameEntity>();
    entity->SetName("E");
    auto* shared = Named<TProbeOwnerElement>("shared", &log);
    auto* plain = kernel::NewElement<TProbeElement>();
    plain->log = &log;
    entity->AddElement(shared);
    entity->AddElement(plain);

    kernel::ElementPtr<TEntity> envelope(static_cast<TEntity*>(entity->CreateEnvelope()));
    EXPECT_EQ(envelope->GetName(), "Obálka: E");
    ASSERT_EQ(envelope->ElementsCount(), 2);
    // shared records its owners, so both entities can hold it, with a count of 2. plain cannot be
    // held twice and is replaced by a new element of its class.
    EXPECT_EQ(envelope->Get(0), shared);
    EXPECT_EQ(shared->GetOwnersCount(), 2);
    EXPECT_NE(envelope->Get(1), plain);
    EXPECT_EQ(&envelope->Get(1)->ClassType(), &TProbeElement::StaticClass());

    // Takes back one owner of shared, 2 to 1; the original plain was not in the envelope and is
    // untouched.
    envelope.reset();
    EXPECT_FALSE(log.Died(shared));
    EXPECT_FALSE(log.Died(plain));
    EXPECT_EQ(shared->GetOwnersCount(), 1);
}

TEST(TElement, IsPossibleToFreeAsksEveryOwner)
{
    struct Row
    {
        const char* name;
        bool firstLenient;
        bool secondLenient;
        bool expected;
    };
    const Row rows[] = {
        {"both_refuse", false, false, false}, {"one_refuses", true, false, false}, {"both_agree", true, true, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The return type is spelled out because the branches return pointers to different
        // classes.
        auto makeOwner = [](bool lenient) -> kernel::ElementPtr<TEntity> {
            if (lenient)
                return MakeElement<TLenientEntity>();
            return MakeElement<TOwnerEntity>();
        };
        auto first = makeOwner(row.firstLenient);
        auto second = makeOwner(row.secondLenient);
        auto* element = kernel::NewElement<TOwnerElement>();
        first->AddElement(element);
        // True in every row, even where the sole owner refuses; the answers of the owners matter
        // only once a second one holds the element.
        EXPECT_TRUE(element->IsPossibleToFree());
        second->AddElement(element);
        EXPECT_EQ(element->IsPossibleToFree(), row.expected);
    }
}

TEST(TElement, OwnerQueriesClimbTheOwnershipGraph)
{
    // root (TOwnerEntity) > top (TStringEntity) > middle (TStringEntity) > leaf
    auto root = MakeElement<TOwnerEntity>();
    auto* top = Named<TStringEntity>("top");
    auto* middle = Named<TStringEntity>("middle");
    auto* leaf = kernel::NewElement<TOwnerElement>();
    root->AddElement(top);
    top->AddElement(middle);
    middle->AddElement(leaf);

    EXPECT_EQ(leaf->FindClassInOwners(TStringEntity::StaticClass()), middle);
    // The search starts at the element itself, so leaf answers its own class.
    EXPECT_EQ(leaf->FindClassInOwners(TOwnerElement::StaticClass()), leaf);
    EXPECT_EQ(leaf->FindClassInOwners(TQuickEntity::StaticClass()), nullptr);
    // middle is of the class but not held by root: the first variant climbs on, the second stops there.
    EXPECT_EQ(leaf->FindClassWithOwnerInOwners(TStringEntity::StaticClass(), root.get()), top);
    EXPECT_EQ(leaf->FindFirstClassWithOwnerInOwners(TStringEntity::StaticClass(), root.get()), nullptr);
    EXPECT_EQ(leaf->FindFirstClassWithOwnerInOwners(TStringEntity::StaticClass(), top), middle);
    EXPECT_EQ(leaf->FindOwnerClass(TStringEntity::StaticClass()), middle);
    EXPECT_EQ(leaf->FindOwnerName("middle"), middle);
    // Owner names are matched with exact case, unlike FindElementName, which ignores it.
    EXPECT_EQ(leaf->FindOwnerName("MIDDLE"), nullptr);
}
