#include "ElementProbes.h"

#include "kernel/ElementHandle.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

TEST(ElementHandle, AssignedOnFirstRequestAndKept)
{
    const std::size_t before = kernel::LiveHandleCount();
    auto entity = MakeElement<TEntity>();
    auto other = MakeElement<TEntity>();
    EXPECT_EQ(kernel::LiveHandleCount(), before) << "creating an element assigns nothing";

    const std::int32_t handle = kernel::HandleOf(entity.get());
    EXPECT_GT(handle, 0);
    EXPECT_EQ(kernel::HandleOf(entity.get()), handle);
    EXPECT_NE(kernel::HandleOf(other.get()), handle);
    EXPECT_EQ(kernel::LiveHandleCount(), before + 2);
    EXPECT_EQ(kernel::ElementOfHandle(handle), entity.get());
    EXPECT_EQ(kernel::HandleOf(nullptr), 0);
}

TEST(ElementHandle, ResolvesOnlyLiveElementsOfTheClass)
{
    auto owner = MakeElement<TOwnerEntity>();
    const std::int32_t handle = kernel::HandleOf(owner.get());
    EXPECT_EQ(kernel::ElementOfHandle(handle, TEntity::StaticClass()), owner.get());
    EXPECT_EQ(kernel::ElementOfHandle(handle, TOwnerElement::StaticClass()), nullptr);
    for (std::int64_t bad : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 40})
        EXPECT_EQ(kernel::ElementOfHandle(bad), nullptr) << bad;

    // Freeing a tree releases the handles of every element in it, children freed by their entity included.
    const std::size_t before = kernel::LiveHandleCount();
    auto* tree = NewElement<TEntity>();
    auto* child = NewElement<TOwnerElement>();
    tree->AddElement(child);
    const std::int32_t treeHandle = kernel::HandleOf(tree);
    const std::int32_t childHandle = kernel::HandleOf(child);
    kernel::Free(tree);
    EXPECT_EQ(kernel::ElementOfHandle(treeHandle), nullptr);
    EXPECT_EQ(kernel::ElementOfHandle(childHandle), nullptr);
    EXPECT_EQ(kernel::LiveHandleCount(), before);

    auto successor = MakeElement<TEntity>();
    EXPECT_NE(kernel::HandleOf(successor.get()), treeHandle) << "a freed handle is not handed out again";
}
