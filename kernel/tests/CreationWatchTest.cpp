#include "ElementProbes.h"

#include "kernel/CreationWatch.h"
#include "kernel/ElementHandle.h"

#include <gtest/gtest.h>

#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// Creates and frees `count` elements, as drawing does with its temporary geometry.
void Churn(int count)
{
    for (int i = 0; i < count; ++i)
        kernel::Free(NewElement<TEntity>());
}

} // namespace

TEST(CreationWatch, KnowsWhatWasCreatedDuringItAndNothingOlder)
{
    auto older = MakeElement<TEntity>();
    const kernel::CreationWatch outer;
    auto* made = NewElement<TEntity>();
    TEntity* inside = nullptr;
    {
        const kernel::CreationWatch inner;
        inside = NewElement<TEntity>();
        EXPECT_TRUE(inner.Contains(inside));
        EXPECT_FALSE(inner.Contains(made));
    }
    EXPECT_TRUE(outer.Contains(made));
    EXPECT_TRUE(outer.Contains(inside)) << "an inner watch passes what still lives outwards";
    EXPECT_FALSE(outer.Contains(older.get()));
    kernel::Free(made);
    kernel::Free(inside);
}

// A watch that lives as long as a session (a start script) while hundreds of thousands of elements come and go
// holds what still lives, not every element ever made; what lives stays known.
TEST(CreationWatch, ALongWatchForgetsFreedElementsAndKeepsTheLiveOnes)
{
    const kernel::CreationWatch outer;
    std::vector<TEntity*> kept;
    for (int round = 0; round < 50; ++round)
    {
        {
            const kernel::CreationWatch script; // each nested script run, as a task's script run from the start script
            Churn(4000);
            kept.push_back(NewElement<TEntity>());
        }
        Churn(4000);
    }
    EXPECT_EQ(outer.Count(), kept.size()) << "400,000 elements came and went";
    for (TEntity* element : kept)
        EXPECT_TRUE(outer.Contains(element));
    for (TEntity* element : kept)
        kernel::Free(element);
    EXPECT_EQ(outer.Count(), 0u);
}

// Noting an element gives it no handle: drawing's temporary geometry under a script would otherwise fill the
// handle table's pages, and a few elements that stay (a view in the history) keep whole pages alive.
TEST(CreationWatch, NotingGivesNoHandle)
{
    const kernel::CreationWatch watch;
    const std::size_t before = kernel::LiveHandleCount();
    auto made = MakeElement<TEntity>();
    EXPECT_EQ(kernel::LiveHandleCount(), before);
    EXPECT_EQ(watch.Count(), 1u);
    EXPECT_TRUE(watch.Contains(made.get()));
}
