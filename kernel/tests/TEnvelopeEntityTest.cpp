/*
 * Checks how an envelope passes work on to the one owner it remembers. Adding it to a second
 * element replaces the first as owner, and messages and owner searches then run from the envelope
 * to that owner. NewElement hands out a raw pointer, unlike the MakeElement handles around it.
 */
#include "ElementProbes.h"

#include "kernel/TEnvelopeEntity.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

TEST(TEnvelopeEntity, KeepsOnlyItsLatestOwnerAndReportsNone)
{
    auto first = MakeElement<TEntity>();
    auto second = MakeElement<TEntity>();
    auto* envelope = NewElement<TEnvelopeEntity>();
    first->AddElement(envelope);
    second->AddElement(envelope);
    EXPECT_EQ(envelope->GetOwner(), second.get());
    // The count stays 0 although an owner is set, so a caller must use GetOwner to learn whether
    // the envelope is held.
    EXPECT_EQ(envelope->GetOwnersCount(), 0);
    EXPECT_TRUE(envelope->IsPossibleToFree());

    first->RemoveElement(envelope); // not its owner any more: nothing changes
    EXPECT_EQ(envelope->GetOwner(), second.get());
    second->RemoveElement(envelope);
    EXPECT_EQ(envelope->GetOwner(), nullptr);
    kernel::Free(envelope);
}

TEST(TEnvelopeEntity, PassesMessagesToItsOwner)
{
    auto owner = MakeElement<TRecorder>();
    auto* envelope = NewElement<TEnvelopeEntity>();
    owner->AddElement(envelope);

    auto message = MakeElement<TMevraMessage>(7, nullptr, envelope, nullptr, false);
    TMevraMessage* msg = message.get();
    bool handled = false;
    envelope->HandleMessage(msg, handled);
    ASSERT_EQ(owner->seen.size(), 1u);
    EXPECT_EQ(owner->seen[0].code, 7);
    // The message was built with the envelope, yet the owner sees itself as receiver.
    EXPECT_EQ(owner->seen[0].receiver, owner.get());

    // Without an owner the message stops there.
    owner->RemoveElement(envelope);
    envelope->HandleMessage(msg, handled);
    EXPECT_EQ(owner->seen.size(), 1u);
    kernel::Free(envelope);
}

TEST(TEnvelopeEntity, OwnerQueriesStartAtTheEnvelope)
{
    auto owner = MakeElement<TStringEntity>();
    auto* envelope = NewElement<TEnvelopeEntity>();
    owner->AddElement(envelope);
    EXPECT_EQ(envelope->FindOwnerClass(TEnvelopeEntity::StaticClass()), envelope);
    EXPECT_EQ(envelope->FindOwnerClass(TStringEntity::StaticClass()), owner.get());
    EXPECT_EQ(envelope->FindOwnerClass(TOwnerElement::StaticClass()), nullptr);
    EXPECT_EQ(envelope->FindClassInOwners(TStringEntity::StaticClass()), owner.get());
    // The envelope has this class and this owner, but unlike FindOwnerClass this query does not
    // accept the envelope it is called on.
    EXPECT_EQ(envelope->FindFirstClassWithOwnerInOwners(TEnvelopeEntity::StaticClass(), owner.get()), nullptr);
}
