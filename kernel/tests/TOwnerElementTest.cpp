/*
 * Covers two rules of shared ownership: a dying element is no longer remembered as the tested one,
 * and owner records are counted per AddElement call, not per distinct owner.
 */
#include "ElementProbes.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

TEST(TOwnerElement, DyingTestedElementIsForgotten)
{
    auto owner = MakeElement<TEntity>();
    auto* tested = NewElement<TOwnerElement>();
    owner->AddElement(tested);
    SetTestedElement(tested);
    CheckTestedElement();
    EXPECT_EQ(GetTestedElement(), tested);

    owner->FreeElement(tested);
    EXPECT_EQ(GetTestedElement(), nullptr);
    CheckTestedElement(); // nothing left to read, nothing dangling
}

TEST(TOwnerElement, RemoveOwnerDropsOneRecordPerCall)
{
    auto first = MakeElement<TEntity>();
    auto second = MakeElement<TEntity>();
    auto* element = NewElement<TOwnerElement>();
    first->AddElement(element);
    second->AddElement(element);
    first->AddElement(element);
    EXPECT_EQ(element->GetOwnerEntity(2), first.get());
    EXPECT_EQ(element->GetOwnerEntity(3), nullptr);

    // The records read first, second, first here. The earliest one for first goes, so second moves
    // to index 0 and one record of first remains.
    first->RemoveElement(element);
    ASSERT_EQ(element->GetOwnersCount(), 2);
    EXPECT_EQ(element->GetOwnerEntity(0), second.get());
    EXPECT_TRUE(element->IsMyOwner(first.get()));
    EXPECT_EQ(first->ElementsCount(), 1);
}
