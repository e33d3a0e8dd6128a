#include "kernel/TRecursor.h"

#include "ToolProbes.h"

#include "kernel/ElementHandle.h"
#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

/** A walker that logs "name@level" for every Process and answers the questions as a test sets them. */
class TWalkProbe : public TRecursor
{
public:
    QUORDA_ELEMENT_CLASS(TWalkProbe)

    bool QProcessBefore(TElement*) override { return before; }
    bool QProcessAfter(TElement*) override { return after; }
    void Process(TElement* element) override
    {
        log.push_back(element->GetName() + "@" + std::to_string(GetLevel()));
        if (onProcess)
            onProcess(element);
    }
    void PrepareOutPut() override { ++prepared; }

    bool before = false;
    bool after = false;
    int prepared = 0;
    std::vector<std::string> log;
    std::function<void(TElement*)> onProcess;
};

/** TRecursorWithTools that counts its Process calls, which the tool hooks never make. */
class TCountingRecursorWithTools : public TRecursorWithTools
{
public:
    QUORDA_ELEMENT_CLASS(TCountingRecursorWithTools)

    void Process(TElement*) override { ++processed; }

    int processed = 0;
};

/** A tool that answers its Input as Output when the Input's name starts with "in", otherwise null. */
class TEnterNamedIn : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TEnterNamedIn)

    void DoIt() override
    {
        asked.push_back(GetInput()->GetName());
        SetOutput(GetInput()->GetName().rfind("in", 0) == 0 ? GetInput() : nullptr);
    }

    std::vector<std::string> asked;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TWalkProbe, TRecursor);
QUORDA_DEFINE_ELEMENT_CLASS(TCountingRecursorWithTools, TRecursorWithTools);
QUORDA_DEFINE_ELEMENT_CLASS(TEnterNamedIn, TTool);

namespace {

template <class T> T* Named(const std::string& name)
{
    T* element = NewElement<T>();
    element->SetName(name);
    return element;
}

/**
 * root > [a, b > [c, d], null, e]: entities root and b, a null slot in root. Freed with the fixture.
 */
struct Tree
{
    Tree()
    {
        root->SetName("root");
        root->AddElement(Named<TOwnerElement>("a"));
        auto* b = Named<TOwnerEntity>("b");
        b->AddElement(Named<TOwnerElement>("c"));
        b->AddElement(Named<TOwnerElement>("d"));
        root->AddElement(b);
        // A null slot: a plain placeholder (which records no owner) is listed and then overwritten.
        auto placeholder = MakeElement<TElement>();
        root->AddElement(placeholder.get());
        root->Put(2, nullptr);
        root->AddElement(Named<TOwnerElement>("e"));
    }

    kernel::ElementPtr<TOwnerEntity> root = MakeElement<TOwnerEntity>();
};

using Log = std::vector<std::string>;

} // namespace

TEST(TRecursor, WalksInPreAndPostOrderWithLevels)
{
    struct Row
    {
        const char* name;
        bool before;
        bool after;
        Log expected;
    };
    const Row rows[] = {
        {"pre_order", true, false, {"root@1", "a@2", "b@2", "c@3", "d@3", "e@2"}},
        {"post_order", false, true, {"a@2", "c@3", "d@3", "b@2", "e@2", "root@1"}},
        {"both",
         true,
         true,
         {"root@1", "a@2", "a@2", "b@2", "c@3", "c@3", "d@3", "d@3", "b@2", "e@2", "e@2", "root@1"}},
        {"neither", false, false, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Tree tree;
        ASSERT_EQ(tree.root->ElementsCount(), 4);
        ASSERT_EQ(tree.root->Get(2), nullptr);
        auto walker = MakeElement<TWalkProbe>();
        walker->before = row.before;
        walker->after = row.after;
        walker->SetInput(tree.root.get());
        walker->DoIt();
        EXPECT_EQ(walker->log, row.expected);
        EXPECT_EQ(walker->prepared, 1);
        EXPECT_EQ(walker->GetLevel(), 1) << "the level is back at the start after the walk";
    }
}

TEST(TRecursor, NotInsideOffersOnlyTheInput)
{
    Tree tree;
    auto walker = MakeElement<TWalkProbe>();
    walker->before = walker->after = true;
    walker->SetNotInside(true);
    walker->SetInput(tree.root.get());
    walker->DoIt();
    EXPECT_EQ(walker->log, (Log{"root@1", "root@1"}));
}

TEST(TRecursor, WithoutInputOnlySetsTheLevel)
{
    auto walker = MakeElement<TWalkProbe>();
    walker->before = true;
    walker->SetLevel(7);
    walker->DoIt();
    EXPECT_EQ(walker->GetLevel(), 1);
    EXPECT_EQ(walker->prepared, 0);
    EXPECT_TRUE(walker->log.empty());

    // A plain element as input is offered once and not entered.
    auto leaf = MakeElement<TNameElement>();
    leaf->SetName("leaf");
    walker->SetInput(leaf.get());
    walker->DoIt();
    EXPECT_EQ(walker->log, Log{"leaf@1"});
}

TEST(TRecursor, SharedElementIsOfferedOncePerHolderAndACycleIsEnteredOnce)
{
    // x > [shared, y > [shared, x]]: shared is met twice; x inside y is offered but not entered again.
    auto* shared = Named<TOwnerElement>("shared");
    auto x = MakeElement<TOwnerEntity>();
    x->SetName("x");
    auto* y = Named<TOwnerEntity>("y");
    x->AddElement(shared);
    x->AddElement(y);
    y->AddElement(shared);
    y->AddElement(x.get());

    auto walker = MakeElement<TWalkProbe>();
    walker->before = true;
    walker->SetInput(x.get());
    walker->DoIt();
    EXPECT_EQ(walker->log, (Log{"x@1", "shared@2", "y@2", "shared@3", "x@3"}));

    y->RemoveElement(x.get()); // break the cycle before freeing
}

TEST(TRecursor, HooksMayChangeTheListBeingWalked)
{
    // The child count is taken on entry and each slot is read again: a child added behind that count is not
    // visited, removed children are not met, and a list that shrank ends the loop early.
    struct Row
    {
        const char* name;
        std::function<void(TOwnerEntity&)> atA; ///< what the hook does to root when it processes a
        Log expected;
    };
    const Row rows[] = {
        {"child_added_behind_the_count",
         [](TOwnerEntity& root) { root.AddElement(Named<TOwnerElement>("late")); },
         {"root@1", "a@2", "b@2", "c@3", "d@3", "e@2"}},
        {"child_removed_ahead", [](TOwnerEntity& root) { root.FreeElementIndex(1); }, {"root@1", "a@2", "e@2"}},
        {"list_shrank_below_the_count",
         [](TOwnerEntity& root) {
             root.FreeElementIndex(3);
             root.FreeElementIndex(2);
             root.FreeElementIndex(1);
         },
         {"root@1", "a@2"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Tree tree;
        auto walker = MakeElement<TWalkProbe>();
        walker->before = true;
        walker->onProcess = [&](TElement* element) {
            if (element->GetName() == "a")
                row.atA(*tree.root);
        };
        walker->SetInput(tree.root.get());
        walker->DoIt();
        EXPECT_EQ(walker->log, row.expected);
    }
}

TEST(TRecursor, LevelAndPathRecoverFromAThrowingHook)
{
    Tree tree;
    auto walker = MakeElement<TWalkProbe>();
    walker->before = true;
    walker->onProcess = [](TElement* element) {
        if (element->GetName() == "c")
            throw std::runtime_error("stop");
    };
    walker->SetInput(tree.root.get());
    EXPECT_THROW(walker->DoIt(), std::runtime_error);
    EXPECT_EQ(walker->GetLevel(), 1);

    // The next walk enters b again: the aborted one left nothing on its path.
    walker->onProcess = nullptr;
    walker->log.clear();
    walker->DoIt();
    EXPECT_EQ(walker->log, (Log{"root@1", "a@2", "b@2", "c@3", "d@3", "e@2"}));
}

TEST(TRecursor, PublishesNotInsideAndLevel)
{
    auto walker = MakeElement<TWalkProbe>();
    walker->SetPropertyStringByName("NotInside", "True");
    walker->SetPropertyStringByName("Level", "3");
    EXPECT_TRUE(walker->GetNotInside());
    EXPECT_EQ(walker->GetLevel(), 3);
    EXPECT_EQ(walker->GetPropertyStringByName("notinside"), "True");
}

TEST(TRecursorWithTools, AfterToolRunsForEveryElementChildrenFirstAndProcessNever)
{
    Tree tree;
    auto walker = MakeElement<TCountingRecursorWithTools>();
    auto after = MakeElement<TProbeTool>();
    walker->SetAfterTool(after.get());
    walker->SetInput(tree.root.get());
    walker->DoIt();

    std::vector<std::string> names;
    for (TElement* input : after->inputs)
        names.push_back(input->GetName());
    EXPECT_EQ(names, (Log{"a", "c", "d", "b", "e", "root"}));
    EXPECT_EQ(walker->processed, 0);
}

TEST(TRecursorWithTools, BeforeToolRunsInPreOrder)
{
    Tree tree;
    auto walker = MakeElement<TCountingRecursorWithTools>();
    auto before = MakeElement<TProbeTool>();
    walker->SetBeforeTool(before.get());
    walker->SetInput(tree.root.get());
    walker->DoIt();

    std::vector<std::string> names;
    for (TElement* input : before->inputs)
        names.push_back(input->GetName());
    EXPECT_EQ(names, (Log{"root", "a", "b", "c", "d", "e"}));
    EXPECT_EQ(walker->processed, 0);
}

TEST(TRecursorWithTools, QGoInsideToolDecidesByItsOutput)
{
    // root > [inner > [x], outer > [y]]: only entities whose name starts with "in" (and the root, by its name) are
    // entered; the tool is asked about entities only.
    auto root = MakeElement<TOwnerEntity>();
    root->SetName("input");
    auto* inner = Named<TOwnerEntity>("inner");
    inner->AddElement(Named<TOwnerElement>("x"));
    auto* outer = Named<TOwnerEntity>("outer");
    outer->AddElement(Named<TOwnerElement>("y"));
    root->AddElement(inner);
    root->AddElement(outer);

    auto walker = MakeElement<TRecursorWithTools>();
    auto decide = MakeElement<TEnterNamedIn>();
    auto after = MakeElement<TProbeTool>();
    walker->SetQGoInsideTool(decide.get());
    walker->SetAfterTool(after.get());
    walker->SetInput(root.get());
    walker->DoIt();

    EXPECT_EQ(decide->asked, (Log{"input", "inner", "outer"}));
    std::vector<std::string> names;
    for (TElement* input : after->inputs)
        names.push_back(input->GetName());
    EXPECT_EQ(names, (Log{"x", "inner", "outer", "input"}));
}

TEST(TRecursorWithTools, FreedOrSelfToolsAreNotRun)
{
    Tree tree;
    auto walker = MakeElement<TRecursorWithTools>();
    auto* tool = NewElement<TProbeTool>();
    walker->SetBeforeTool(tool);
    EXPECT_EQ(walker->GetBeforeTool(), tool);
    kernel::Free(tool);
    EXPECT_EQ(walker->GetBeforeTool(), nullptr) << "a freed tool reads back as none";

    // The walker as its own hook would walk without end: it is treated as no tool.
    walker->SetAfterTool(walker.get());
    walker->SetQGoInsideTool(walker.get());
    EXPECT_EQ(walker->GetAfterTool(), nullptr);
    walker->SetInput(tree.root.get());
    walker->DoIt();
    EXPECT_EQ(walker->GetLevel(), 1);
    EXPECT_EQ(walker->GetInput(), tree.root.get());
}

TEST(TRecursorWithTools, IsRegisteredAndTakesItsToolsByName)
{
    Kernel_Initialize();
    EXPECT_NE(GetMevraClass("TRecursorWithTools"), nullptr);
    EXPECT_EQ(GetMevraClass("TRecursor"), nullptr) << "the bare walker is not registered";

    kernel::ElementPtr<TElement> created(CreateElementByName("RecursorWithTools"));
    ASSERT_NE(created, nullptr);
    auto* walker = dynamic_cast<TRecursorWithTools*>(created.get());
    ASSERT_NE(walker, nullptr);

    auto tool = MakeElement<TProbeTool>();
    const std::string handle = std::to_string(kernel::HandleOf(tool.get()));
    for (const char* property : {"BeforeTool", "AfterTool", "QGoInsideTool"})
    {
        SCOPED_TRACE(property);
        walker->SetPropertyStringByName(property, handle);
        EXPECT_EQ(walker->GetPropertyStringByName(property), handle);
    }
    EXPECT_EQ(walker->GetBeforeTool(), tool.get());
    EXPECT_EQ(walker->GetAfterTool(), tool.get());
    EXPECT_EQ(walker->GetQGoInsideTool(), tool.get());
}
