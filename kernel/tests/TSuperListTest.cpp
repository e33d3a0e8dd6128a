#include "kernel/TSuperList.h"

#include "kernel/KernelPackage.h"
#include "kernel/TEntity.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TSortElements.h"
#include "platform/ComponentStream.h"

#include <gtest/gtest.h>

#include <functional>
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
        platform::ComponentWriter writer(out);
        source->Save(writer);
    }
    source->Clear();
    std::istringstream in(out.str());
    platform::ComponentReader reader(in);
    reader.ReadString(); // the class name, read by whoever creates the element
    entity.Load(reader, {child});
    ASSERT_EQ(entity.Get(entity.ElementsCount() - 1), child);
}

} // namespace

TEST(TSuperList, EveryChangeOfAChildListRaisesItsVersion)
{
    Kernel_Initialize();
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
             TElement* first = e.Get(0);
             e.Put(0, e.Get(1));
             e.Put(1, first);
         }},
        {"RemoveElement",
         [](TEntity& e) {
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
        auto entity = ThreeChildren();
        const std::uint64_t before = entity->ChildListVersion();
        c.change(*entity);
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
    auto stranger = MakeElement<TOwnerElement>();
    empty->InsertElement(3, stranger.get()); // refused without a list
    EXPECT_EQ(empty->ChildListVersion(), 0u);
}

TEST(TSuperList, PlainListCountsItsOwnChanges)
{
    TSuperList list;
    auto element = MakeElement<TElement>();
    std::uint64_t last = list.Version();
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
    list.Put(1, nullptr);
    EXPECT_TRUE(raised());
    EXPECT_EQ(list.Remove(element.get()), 0);
    EXPECT_TRUE(raised());
    EXPECT_EQ(list.Remove(element.get()), -1);
    EXPECT_FALSE(raised());
    list.PopLast();
    EXPECT_TRUE(raised());
    EXPECT_THROW(list.Delete(0), EListError);
    EXPECT_FALSE(raised());
    list.Add(nullptr);
    list.Delete(0);
    EXPECT_TRUE(raised());
    list.Clear();
    EXPECT_TRUE(raised());
}
