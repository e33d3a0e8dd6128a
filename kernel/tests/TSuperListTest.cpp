/*
 * Checks that a list of child elements reports its changes through a version number and keeps its
 * contents right. One test runs a table of changes on a fresh three-child entity and compares the
 * version before and after; others show that reads and refused calls leave it alone, and that a
 * bare list counts in the same way. The last test applies a random mix of operations to a long
 * list and to a plain vector, which must agree after each step. The bare list holds plain
 * pointers, so those tests keep the elements alive outside it.
 */
#include "kernel/TSuperList.h"

#include "kernel/KernelPackage.h"
#include "kernel/TEntity.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TSortElements.h"
#include "platform/ComponentStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/// An entity holding three named owner-aware children "c", "a", "b" (so a sort by name moves them).
kernel::ElementPtr<TEntity> ThreeChildren()
{
    auto entity = MakeElement<TEntity>();
    for (const char* name : {"c", "a", "b"})
    {
        auto* child = NewElement<TNameElement>();
        child->SetName(name);
        entity->AddElement(child);
    }
    return entity;
}

/// Reads back into `entity` a list record naming `child` (position 0 of the elements read so far).
void LoadOneChild(TEntity& entity, TElement* child)
{
    auto source = MakeElement<TEntity>();
    child->SetID(0);
    source->Put(0, child);
    std::ostringstream out;
    {
        // The writer lives in its own scope, so the text is taken from the stream after the writer
        // is gone.
        platform::ComponentWriter writer(out);
        source->Save(writer);
    }
    // Clear takes the child out without freeing it. The source is destroyed when this function
    // returns, while the child has to live on in the target entity.
    source->Clear();
    std::istringstream in(out.str());
    platform::ComponentReader reader(in);
    reader.ReadString(); // the class name, read by whoever creates the element
    entity.Load(reader, {child});
    // The last position is the right place to look whether loading appends to the children already
    // there or replaces them. A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(entity.Get(entity.ElementsCount() - 1), child);
}

} // namespace

TEST(TSuperList, EveryChangeOfAChildListRaisesItsVersion)
{
    Kernel_Initialize();
    // One way of changing the child list. The path is printed when the check fails, and the change
    // runs once on an entity whose children are "c", "a", "b", so indexes 0 to 2 are valid.
    struct Case
    {
        const char* path;
        std::function<void(TEntity&)> change;
    };
    const Case cases[] = {
        {"AddElement", [](TEntity& e) { e.AddElement(NewElement<TOwnerElement>()); }},
        {"InsertElement", [](TEntity& e) { e.InsertElement(1, NewElement<TOwnerElement>()); }},
        {"Put",
         [](TEntity& e) {
             // The first child must be remembered before it is overwritten: after the first Put
             // the list reads a, a, b and only this variable still leads to "c". The second Put
             // gives a, c, b.
             TElement* first = e.Get(0);
             e.Put(0, e.Get(1));
             e.Put(1, first);
         }},
        {"RemoveElement",
         [](TEntity& e) {
             // Removing takes the child out but leaves it alive, so this pointer owns it and frees
             // it when the lambda ends. The Free cases need no such owner.
             kernel::ElementPtr<TElement> gone(e.Get(0));
             e.RemoveElement(gone.get());
         }},
        {"RemoveElementIndex",
         [](TEntity& e) {
             kernel::ElementPtr<TElement> gone(e.Get(2));
             e.RemoveElementIndex(2);
         }},
        {"FreeElement", [](TEntity& e) { e.FreeElement(e.Get(1)); }},
        {"FreeElementIndex", [](TEntity& e) { e.FreeElementIndex(0); }},
        {"FreeAll", [](TEntity& e) { e.FreeAll(); }},
        {"HardFreeAll", [](TEntity& e) { e.HardFreeAll(); }},
        {"FastFreeAll", [](TEntity& e) { e.FastFreeAll(); }},
        {"Clear",
         [](TEntity& e) {
             // The pointers are copied first because the list can't give them back once cleared.
             // Clear frees nothing, so each child is then freed by hand.
             std::vector<TElement*> children;
             for (int i = 0; i < e.ElementsCount(); ++i)
                 children.push_back(e.Get(i));
             e.Clear();
             for (TElement* child : children)
                 kernel::Free(child);
         }},
        {"ExchangeElementsIndex", [](TEntity& e) { e.ExchangeElementsIndex(0, 2); }},
        {"ExchangeElements", [](TEntity& e) { e.ExchangeElements(e.Get(0), e.Get(1)); }},
        {"sorting",
         [](TEntity& e) {
             // Sorting by name turns c, a, b into a, b, c, so children do move. The assert proves
             // that the sort took effect before the version is judged.
             auto sort = MakeElement<TSortElementsByString>();
             sort->SetPropertyName("Name");
             sort->SetInput(&e);
             sort->DoIt();
             ASSERT_EQ(e.Get(0)->GetName(), "a");
         }},
        {"loading", [](TEntity& e) { LoadOneChild(e, NewElement<TOwnerElement>()); }},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new entity, since several of them empty the list or free its children.
        auto entity = ThreeChildren();
        const std::uint64_t before = entity->ChildListVersion();
        c.change(*entity);
        // Only growth is required, not a step of one, because a change such as sorting may raise
        // the version several times.
        EXPECT_GT(entity->ChildListVersion(), before) << c.path;
    }
}

TEST(TSuperList, ReadingAndRefusedChangesKeepTheVersion)
{
    auto entity = ThreeChildren();
    const std::uint64_t version = entity->ChildListVersion();
    EXPECT_NE(entity->Get(1), nullptr);
    EXPECT_EQ(entity->IndexOf(entity->Get(2)), 2);
    EXPECT_NE(entity->FindElementName("a"), nullptr);
    entity->RemoveElementIndex(7);                     // outside the list: ignored
    entity->RemoveElement(nullptr);                    // nothing to remove
    entity->ExchangeElements(entity->Get(0), nullptr); // not both children: nothing moves
    EXPECT_EQ(entity->ChildListVersion(), version);

    auto empty = MakeElement<TEntity>();
    EXPECT_EQ(empty->ChildListVersion(), 0u) << "no list yet";
    // The test keeps ownership of this element. As the insert is refused, the entity never holds
    // it.
    auto stranger = MakeElement<TOwnerElement>();
    empty->InsertElement(3, stranger.get()); // refused without a list
    EXPECT_EQ(empty->ChildListVersion(), 0u);
}

TEST(TSuperList, PlainListCountsItsOwnChanges)
{
    TSuperList list;
    auto element = MakeElement<TElement>();
    std::uint64_t last = list.Version();
    // Tells whether the version grew since the previous call and moves the mark forward, so each
    // expectation covers just the operations between two calls.
    const auto raised = [&] {
        const bool up = list.Version() > last;
        last = list.Version();
        return up;
    };
    list.Add(element.get());
    EXPECT_TRUE(raised());
    list.Insert(0, nullptr);
    EXPECT_TRUE(raised());
    list.Exchange(0, 1);
    EXPECT_TRUE(raised());
    // After the insert and the exchange the list is element, null, so this writes null over null.
    // Put counts as a change even when the value stays the same.
    list.Put(1, nullptr);
    EXPECT_TRUE(raised());
    EXPECT_EQ(list.Remove(element.get()), 0);
    EXPECT_TRUE(raised());
    // The element is already gone, so the search fails with -1 and the version must hold still.
    EXPECT_EQ(list.Remove(element.get()), -1);
    EXPECT_FALSE(raised());
    list.PopLast();
    EXPECT_TRUE(raised());
    // The list is empty here, so index 0 is out of range. The throw must come without a change of
    // version.
    EXPECT_THROW(list.Delete(0), EListError);
    EXPECT_FALSE(raised());
    list.Add(nullptr);
    list.Delete(0);
    EXPECT_TRUE(raised());
    // The list is already empty at this point, yet Clear still raises the version.
    list.Clear();
    EXPECT_TRUE(raised());
}

namespace {

// Long lists take items out through gaps and, after many searches, a slot index; whatever mix of changes runs, the
// list must read as a plain vector changed the same way, items listed twice and nulls included.
void RunLongListAgainstVector(bool twice)
{
    // Owns the elements made through fresh, so pointers dropped from the list and the model stay
    // valid and no later element can reuse an address. Declared before the list, it is also
    // destroyed after it.
    std::vector<kernel::ElementPtr<TElement>> pool;
    // Fixed seeds, a different one for each run, make a failing sequence repeatable with the same
    // standard library.
    std::mt19937 random(twice ? 31 : 30);
    // Gives a number from 0 to n - 1. n must not be 0, as n - 1 would wrap around; hence the
    // checks for an empty model before some of the calls.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    TSuperList list;
    std::vector<TElement*> model;
    const auto fresh = [&] { return pool.emplace_back(MakeElement<TElement>()).get(); };
    for (int i = 0; i < 1500; ++i)
    {
        model.push_back(fresh());
        list.Add(model.back());
    }
    // Mirrors the list's Remove: it erases the first match only and returns its former index, or
    // -1. This matters once an item is listed twice.
    const auto removeFromModel = [&](const TElement* element) {
        const auto found = std::find(model.begin(), model.end(), element);
        if (found == model.end())
            return -1;
        const int index = static_cast<int>(found - model.begin());
        model.erase(found);
        return index;
    };
    for (int round = 0; round < 60; ++round)
    {
        // A burst of removals with no read between them: gaps pile up and the searches earn a slot index.
        const int burst = static_cast<int>(pick(120)) + 1;
        for (int k = 0; k < burst && !model.empty(); ++k)
        {
            // About one pick in ten is an element that was never listed, so Discard must also
            // answer false correctly.
            const TElement* element = pick(10) == 0 ? fresh() : model[pick(model.size())];
            const bool wasThere = removeFromModel(element) >= 0;
            ASSERT_EQ(list.Discard(element), wasThere) << "round " << round;
            ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
        }
        // Adds between removals keep the index; a duplicate or a null must not mislead it.
        for (int k = 0; k < 40; ++k)
        {
            // Null stays the value for case 1, in both runs. Case 0 repeats a listed item when
            // twice is set; the remaining cases add a new one.
            TElement* element = nullptr;
            switch (pick(4))
            {
            case 0:
                element = !twice || model.empty() ? fresh() : model[pick(model.size())];
                break;
            case 1:
                break;
            default:
                element = fresh();
            }
            model.push_back(element);
            list.Add(element);
            // This may be null or an item listed twice; list and model must then both drop the
            // first match.
            const TElement* gone = model[pick(model.size())];
            ASSERT_EQ(list.Discard(gone), removeFromModel(gone) >= 0);
        }
        // Reads and positional changes, each checked against the model.
        for (int k = 0; k < 30 && model.size() > 2; ++k)
        {
            const int a = static_cast<int>(pick(model.size()));
            const int b = static_cast<int>(pick(model.size()));
            const TElement* removed = nullptr;
            switch (pick(9))
            {
            case 0:
                ASSERT_EQ(list.Get(a), model[a]);
                break;
            case 7:
                // Taking the last item must step over trailing gaps and keep the slot index true.
                ASSERT_EQ(list.PopLast(), model.back());
                model.pop_back();
                break;
            case 8:
                list.Reserve(static_cast<int>(model.size() + pick(50)));
                break;
            case 1:
                // With repeated items the answer is the first position, which may be lower than a.
                ASSERT_EQ(list.IndexOf(model[a]),
                          static_cast<int>(std::find(model.begin(), model.end(), model[a]) - model.begin()));
                break;
            case 2:
                list.Exchange(a, b);
                std::swap(model[a], model[b]);
                break;
            case 3:
                model[a] = twice && pick(2) ? model[b] : fresh();
                list.Put(a, model[a]);
                break;
            case 4:
                model.insert(model.begin() + a, fresh());
                list.Insert(a, model[a]);
                break;
            case 5:
                list.Delete(a);
                model.erase(model.begin() + a);
                break;
            default:
                // The pointer is copied out first, because the model's slot is gone after the
                // erase.
                removed = model[a];
                ASSERT_EQ(list.Remove(removed), removeFromModel(removed));
            }
        }
        ASSERT_EQ(std::vector<TElement*>(list.begin(), list.end()), model) << "round " << round;
        // Tops the list up so it stays long. A round takes out at most 120 items in the burst and
        // 30 in the last loop, while the middle loop adds as many as it removes, so the size never
        // falls below 1050.
        while (model.size() < 1200)
        {
            model.push_back(fresh());
            list.Add(model.back());
        }
    }
    const TSuperList copy = list;
    EXPECT_EQ(std::vector<TElement*>(copy.begin(), copy.end()), model);
    list.Clear();
}

} // namespace

TEST(TSuperList, LongListAnswersAsAPlainVectorUnderEveryChange)
{
    RunLongListAgainstVector(false);
    RunLongListAgainstVector(true); // items listed twice and nulls
}
