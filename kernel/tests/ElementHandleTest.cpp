/*
 * Checks the numbers that stand for elements and platform objects. An element gets its handle when
 * HandleOf first asks for it, keeps it while it lives and loses it when freed; a platform object
 * is registered and released explicitly. Both kinds draw on the same numbers, yet each has its own
 * lookup, which answers null for the other kind. Live counts are compared with a starting value,
 * so handles already in use don't matter.
 */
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
    // Two handles for three successful requests, because asking again for the same element adds
    // none.
    EXPECT_EQ(kernel::LiveHandleCount(), before + 2);
    EXPECT_EQ(kernel::ElementOfHandle(handle), entity.get());
    EXPECT_EQ(kernel::HandleOf(nullptr), 0);
}

TEST(ElementHandle, ResolvesOnlyLiveElementsOfTheClass)
{
    auto owner = MakeElement<TOwnerEntity>();
    const std::int32_t handle = kernel::HandleOf(owner.get());
    // The class filter also accepts a base class, so a TOwnerEntity resolves as a TEntity but not
    // as a TOwnerElement.
    EXPECT_EQ(kernel::ElementOfHandle(handle, TEntity::StaticClass()), owner.get());
    EXPECT_EQ(kernel::ElementOfHandle(handle, TOwnerElement::StaticClass()), nullptr);
    // Zero is what HandleOf gives for null, and 2^40 does not fit the 32-bit handles, so none of
    // these can name an element.
    for (std::int64_t bad : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 40})
        EXPECT_EQ(kernel::ElementOfHandle(bad), nullptr) << bad;

    // Freeing a tree releases the handles of every element in it, children freed by their entity included.
    const std::size_t before = kernel::LiveHandleCount();
    // Raw pointers are used because the tree is freed by hand below and takes its child with it; a
    // second owner would free them twice.
    auto* tree = NewElement<TEntity>();
    auto* child = NewElement<TOwnerElement>();
    tree->AddElement(child);
    // The handles must be taken before the tree is freed, as the pointers may not be used
    // afterwards. Both then count as live until Free brings the count back to its start.
    const std::int32_t treeHandle = kernel::HandleOf(tree);
    const std::int32_t childHandle = kernel::HandleOf(child);
    kernel::Free(tree);
    EXPECT_EQ(kernel::ElementOfHandle(treeHandle), nullptr);
    EXPECT_EQ(kernel::ElementOfHandle(childHandle), nullptr);
    EXPECT_EQ(kernel::LiveHandleCount(), before);

    auto successor = MakeElement<TEntity>();
    EXPECT_NE(kernel::HandleOf(successor.get()), treeHandle) << "a freed handle is not handed out again";
}

TEST(ElementHandle, PlatformObjectsShareTheNumbersButNeverResolveAsElements)
{
    int window = 0; // any address stands for a platform object
    auto element = MakeElement<TEntity>();
    const std::int32_t elementHandle = kernel::HandleOf(element.get());
    EXPECT_EQ(kernel::HandleOfPlatformObject(&window), 0) << "unregistered";

    const std::int32_t windowHandle = kernel::RegisterPlatformObject(&window);
    EXPECT_GT(windowHandle, 0);
    EXPECT_NE(windowHandle, elementHandle);
    // Registering the same address again returns the number it already has.
    EXPECT_EQ(kernel::RegisterPlatformObject(&window), windowHandle);
    EXPECT_EQ(kernel::HandleOfPlatformObject(&window), windowHandle);
    EXPECT_EQ(kernel::PlatformObjectOfHandle(windowHandle), &window);
    // Each lookup is given a live number of the other kind, so a null here means the kinds are
    // told apart, not that the number is unknown.
    EXPECT_EQ(kernel::ElementOfHandle(windowHandle), nullptr);
    EXPECT_EQ(kernel::PlatformObjectOfHandle(elementHandle), nullptr);
    EXPECT_EQ(kernel::RegisterPlatformObject(nullptr), 0);

    // A released object's number resolves to nothing and is not handed out again to the next object.
    kernel::ReleasePlatformObject(&window);
    EXPECT_EQ(kernel::PlatformObjectOfHandle(windowHandle), nullptr);
    EXPECT_EQ(kernel::HandleOfPlatformObject(&window), 0);
    EXPECT_NE(kernel::RegisterPlatformObject(&window), windowHandle);
    // Ends the second registration, since the address belongs to a local variable that is about to
    // vanish.
    kernel::ReleasePlatformObject(&window);
}
