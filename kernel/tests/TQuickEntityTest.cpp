/*
 * Exercises a list that refers to elements without becoming their owner. Adding to it leaves owner
 * counts alone and clearing it leaves the elements alive, but freeing the list also frees the
 * listed elements that have at most one owner record.
 */
#include "ElementProbes.h"

#include "kernel/TQuickEntity.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;
using probes::DeathLog;
using probes::Named;

TEST(TQuickEntity, ListsWithoutOwning)
{
    auto model = MakeElement<TEntity>();
    auto* element = NewElement<TOwnerElement>();
    model->AddElement(element);
    auto quick = MakeElement<TQuickEntity>();
    quick->AddElement(element);
    quick->InsertElement(0, element);
    EXPECT_EQ(quick->ElementsCount(), 2);
    EXPECT_EQ(element->GetOwnersCount(), 1);

    quick->SetClearIt(false);
    EXPECT_EQ(quick->ElementsCount(), 2);
    // Passing true empties the list at once, whereas false above changed nothing; the element
    // lives on in model.
    quick->SetClearIt(true);
    EXPECT_TRUE(quick->NoElements());
    EXPECT_EQ(model->ElementsCount(), 1);
}

TEST(TQuickEntity, FreeingItFreesElementsWithAtMostOneOwner)
{
    DeathLog log;
    auto first = MakeElement<TEntity>();
    auto second = MakeElement<TEntity>();
    auto* unowned = Named<TProbeOwnerElement>("unowned", &log);
    auto* ownedOnce = Named<TProbeOwnerElement>("owned once", &log);
    auto* shared = Named<TProbeOwnerElement>("shared", &log);
    first->AddElement(ownedOnce);
    first->AddElement(shared);
    second->AddElement(shared);

    auto* quick = NewElement<TQuickEntity>();
    for (TElement* element :
         {static_cast<TElement*>(unowned), static_cast<TElement*>(ownedOnce), static_cast<TElement*>(shared)})
        quick->AddElement(element);
    // Owner records number 0 for unowned, 1 for ownedOnce and 2 for shared, so only shared
    // outlives the list.
    kernel::Free(quick);

    EXPECT_TRUE(log.Died(unowned));
    EXPECT_TRUE(log.Died(ownedOnce));
    EXPECT_EQ(first->IndexOf(ownedOnce), -1); // it left its owner as it died
    EXPECT_FALSE(log.Died(shared));
    EXPECT_EQ(shared->GetOwnersCount(), 2);
}
