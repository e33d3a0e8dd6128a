/*
 * Checks Ref, a reference that resolves an element through its handle, and Alive, a guard that
 * tells whether an element has been freed. A reference reads as none, with a null pointer, false
 * and handle 0, once its element is freed, or when the element is not of the requested class or
 * the number names no element. The tests build references from pointers, copies and handle
 * numbers, then free or reset and read again.
 */
#include "ElementProbes.h"

#include "kernel/NumberText.h"
#include "kernel/Ref.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using kernel::MakeElement;
using kernel::NewElement;
using kernel::Ref;

namespace {

// Streaming writes the handle in decimal, and "0" for a reference that reads as none.
std::string Streamed(const Ref<TEntity>& ref)
{
    std::ostringstream out;
    out << ref;
    return out.str();
}

} // namespace

TEST(Ref, ReadsTheElementWhileItLivesAndNoneOnceFreed)
{
    auto* entity = NewElement<TEntity>();
    const Ref<TEntity> ref(entity);
    const Ref<TEntity> copy = ref;
    EXPECT_EQ(ref.Get(), entity);
    EXPECT_TRUE(ref);
    EXPECT_EQ(copy, ref);
    EXPECT_EQ(ref, entity);
    EXPECT_EQ(Streamed(ref), std::to_string(kernel::HandleOf(entity)));

    kernel::Free(entity);
    // Copying after the free must be harmless too: the new copy reads as none, like the one taken
    // while the element lived.
    const Ref<TEntity> copiedAfterDeath = ref;
    for (const Ref<TEntity>* dead : {&ref, &copy, &copiedAfterDeath})
    {
        EXPECT_EQ(dead->Get(), nullptr);
        EXPECT_FALSE(*dead);
        EXPECT_EQ(dead->Handle(), 0);
        EXPECT_EQ(Streamed(*dead), "0");
    }

    // An element built later, even at the freed one's address, is not what the old reference names.
    auto successor = MakeElement<TEntity>();
    EXPECT_EQ(ref.Get(), nullptr);
    // If references were compared by address, a successor placed in the freed memory could equal
    // the old one.
    EXPECT_NE(Ref<TEntity>(successor.get()), ref);
}

TEST(Ref, AnElementOfAnotherClassReadsAsNone)
{
    auto owner = MakeElement<TOwnerEntity>();
    auto leaf = MakeElement<TOwnerElement>();
    const std::int32_t ownerHandle = kernel::HandleOf(owner.get());
    EXPECT_EQ(Ref<TEntity>::FromHandle(ownerHandle).Get(), owner.get()) << "a descendant is of the class";
    EXPECT_EQ(Ref<TOwnerEntity>::FromHandle(ownerHandle).Get(), owner.get());
    // The handle is valid, but its element is a TOwnerEntity and no TOwnerElement, so the class
    // check turns it into none.
    EXPECT_EQ(Ref<TOwnerElement>::FromHandle(ownerHandle).Get(), nullptr);
    EXPECT_EQ(Ref<TEntity>::FromHandle(kernel::HandleOf(leaf.get())).Get(), nullptr);
    EXPECT_EQ(Ref<TElement>::FromHandle(kernel::HandleOf(leaf.get())).Get(), leaf.get());
    EXPECT_FALSE(Ref<TEntity>::FromHandle(kernel::HandleOf(leaf.get())));
    // Handle agrees with Get: it gives 0 for the wrong class although the number passed in belongs
    // to a live element.
    EXPECT_EQ(Ref<TEntity>::FromHandle(kernel::HandleOf(leaf.get())).Handle(), 0);
}

TEST(Ref, AHandleNumberFromText)
{
    auto entity = MakeElement<TEntity>();
    const std::string text = std::to_string(kernel::HandleOf(entity.get()));
    EXPECT_EQ(Ref<TEntity>::FromHandle(kernel::StrToLongInt(text)).Get(), entity.get());
    EXPECT_EQ(Streamed(Ref<TEntity>::FromHandle(kernel::StrToLongInt(text))), text);

    // Numbers that name no element: none, negative, beyond 32 bits, or never handed out.
    for (const std::int64_t number :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-2147483647 - 1}, std::int64_t{1} << 32,
          (std::int64_t{1} << 32) + kernel::HandleOf(entity.get()), std::int64_t{2147483647}})
    {
        // The sum of 2^32 and the live handle is the telling case: cut to 32 bits it would become
        // that handle and find the entity, so the range must be checked before narrowing.
        const auto ref = Ref<TEntity>::FromHandle(number);
        EXPECT_EQ(ref.Get(), nullptr) << number;
        EXPECT_EQ(ref.Handle(), 0) << number;
    }
}

TEST(Ref, EmptyAndResetReferencesReadAsNone)
{
    auto entity = MakeElement<TEntity>();
    Ref<TEntity> ref;
    EXPECT_EQ(ref.Get(), nullptr);
    // A default reference, one built from nullptr and one that was reset all compare equal.
    EXPECT_EQ(ref, Ref<TEntity>(nullptr));
    ref = entity.get();
    EXPECT_EQ(ref.Get(), entity.get());
    ref.Reset();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(ref, Ref<TEntity>());
}

TEST(Ref, AliveTellsWhetherTheElementWasFreed)
{
    auto* entity = NewElement<TEntity>();
    auto other = MakeElement<TEntity>();
    const kernel::Alive self(entity);
    // The second guard shows that freeing one element leaves the guard of another untouched.
    const kernel::Alive survivor(other.get());
    EXPECT_TRUE(self);
    kernel::Free(entity);
    EXPECT_FALSE(self);
    // An element built afterwards (possibly at the same address) does not revive the guard.
    auto successor = MakeElement<TEntity>();
    EXPECT_FALSE(self);
    EXPECT_TRUE(survivor);
}
