/*
 * Builds trees of class names in which each item sits below the nearest item whose class it
 * descends from, and checks the selection that the tree keeps. Names go in through properties:
 * NewClassName adds and selects an item, FindClassName selects the closest covering one, and
 * ActualClassName and DeleteActualItem act on the selection. The outcome is reported through an
 * error code instead of an exception. Kernel_Initialize has to run before class names are used.
 * The last test covers the system register, whose class models work as such a tree.
 */
#include "ElementProbes.h"

#include "kernel/KernelPackage.h"
#include "kernel/TInheritanceModel.h"
#include "kernel/TStringListElement.h"
#include "kernel/TSystemRegister.h"

#include <gtest/gtest.h>

using kernel::MakeElement;

namespace {

// The tree as text: each item as its class name, its sub-items in brackets ("TElement[TEntity]").
std::string TreeText(TInheritanceModel& item)
{
    std::string text;
    for (int i = 0; i < item.ItemsCount(); ++i)
    {
        TInheritanceModel* sub = item.GetItem(i);
        if (!text.empty())
            text += ",";
        text += sub->GetElementClassName();
        // Leaves get no brackets, so a missing or extra level shows up in the text.
        if (!sub->GetNoItems())
            text += "[" + TreeText(*sub) + "]";
    }
    return text;
}

// Adds the names in the given order, which matters to several tests. Afterwards the item added
// last is the selected one.
kernel::ElementPtr<TInheritanceModelEntity> TreeOf(std::initializer_list<const char*> classNames)
{
    Kernel_Initialize();
    auto tree = MakeElement<TInheritanceModelEntity>();
    for (const char* name : classNames)
        tree->SetPropertyStringByName("NewClassName", name);
    return tree;
}

} // namespace

TEST(TInheritanceModel, NewItemsFindTheirPlaceByInheritance)
{
    struct Row
    {
        const char* name;
        std::initializer_list<const char*> added;
        const char* tree;
    };
    // A general class that arrives late takes over the items it covers, along with their subtrees.
    // In "general_takes_several" TEntity is added last, draws in TOwnerEntity and TQuickEntity and
    // leaves TMevraMessage beside it. The items taken over end up in reverse order, TQuickEntity
    // first.
    const Row rows[] = {
        {"general_after_specific", {"TEntity", "TElement"}, "TElement[TEntity]"},
        {"specific_after_general", {"TElement", "TEntity", "TOwnerEntity"}, "TElement[TEntity[TOwnerEntity]]"},
        {"general_takes_several",
         {"TOwnerEntity", "TMevraMessage", "TQuickEntity", "TEntity"},
         "TMevraMessage,TEntity[TQuickEntity,TOwnerEntity]"},
        {"chain_moves_whole", {"TOwnerEntity", "TNameEntity", "TEntity"}, "TEntity[TNameEntity[TOwnerEntity]]"},
        {"unrelated_side_by_side", {"TEntity", "TMevraMessage"}, "TEntity,TMevraMessage"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto tree = TreeOf(row.added);
        EXPECT_EQ(TreeText(*tree), row.tree);
        EXPECT_EQ(tree->GetError(), ime_Ok);
    }
}

TEST(TInheritanceModel, FindClassNameSelectsTheMostSpecificCoveringItem)
{
    struct Row
    {
        const char* name;
        std::initializer_list<const char*> tree;
        const char* find;
        const char* actual;
        int error;
    };
    // In TElement[TEntity], TOwnerEntity finds TEntity because that is closer than TElement, while
    // TMevraMessage is covered by TElement alone. With just TEntity in the tree, TElement has no
    // cover, as an ancestor is not covered by its descendant.
    const Row rows[] = {
        {"descendant_of_inner_item", {"TEntity", "TElement"}, "TOwnerEntity", "TEntity", ime_Ok},
        {"only_the_root_item_covers", {"TEntity", "TElement"}, "TMevraMessage", "TElement", ime_Ok},
        {"exact_class", {"TEntity", "TElement"}, "TEntity", "TEntity", ime_Ok},
        {"nothing_covers", {"TEntity"}, "TElement", "NIL", ime_NotCovered},
        {"unregistered", {"TEntity"}, "TNeznámá", "NIL", ime_UnknownClass},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto tree = TreeOf(row.tree);
        tree->SetPropertyStringByName("FindClassName", row.find);
        // The error is read first, because reading ActualClassName without a selected item reports
        // an error of its own.
        EXPECT_EQ(tree->GetError(), row.error);
        EXPECT_EQ(tree->GetPropertyStringByName("ActualClassName"), row.actual);
    }
}

TEST(TInheritanceModel, UnregisteredNewClassNameGivesError2AndNoItem)
{
    auto tree = TreeOf({"TEntity"});
    tree->SetPropertyStringByName("NewClassName", "TNeznámá");
    EXPECT_EQ(tree->GetError(), ime_UnknownClass);
    EXPECT_EQ(tree->GetPropertyStringByName("IsError"), "True");
    // TreeOf left TEntity selected; the failed write dropped that selection but not the item.
    EXPECT_EQ(tree->GetActualItem(), nullptr);
    EXPECT_EQ(TreeText(*tree), "TEntity");

    // An empty name adds nothing and counts as success, which clears the earlier error.
    tree->SetPropertyStringByName("NewClassName", "");
    EXPECT_EQ(tree->GetError(), ime_Ok);
    EXPECT_EQ(tree->GetPropertyStringByName("IsError"), "False");
}

TEST(TInheritanceModel, DeleteActualItemDeletesWhateverTheValue)
{
    for (const char* value : {"False", "True"})
    {
        SCOPED_TRACE(value);
        auto tree = TreeOf({"TElement", "TEntity", "TOwnerEntity"});
        tree->SetPropertyStringByName("FindClassName", "TEntity");
        ASSERT_NE(tree->GetActualItem(), nullptr);
        tree->SetPropertyStringByName("DeleteActualItem", value);
        EXPECT_EQ(tree->GetActualItem(), nullptr);
        // The deletion worked, yet the code is not ime_Ok, since no item is selected any more.
        EXPECT_EQ(tree->GetError(), ime_NoActualItem);
        // The item went with its subtree.
        EXPECT_EQ(TreeText(*tree), "TElement");
    }
}

TEST(TInheritanceModel, ActualClassNameWithoutAnItemAnswersNil)
{
    auto tree = TreeOf({"TEntity"});
    ASSERT_NE(tree->GetActualItem(), nullptr); // the item just created
    // Clears the selection while the tree keeps its item.
    tree->SetPropertyStringByName("NewClassName", "");
    EXPECT_EQ(tree->GetPropertyStringByName("ActualClassName"), "NIL");
    // A mere read sets the error here; it was ime_Ok after the empty name.
    EXPECT_EQ(tree->GetError(), ime_NoActualItem);
    tree->SetPropertyStringByName("ActualClassName", "TElement");
    EXPECT_EQ(tree->GetError(), ime_NoActualItem);
    EXPECT_EQ(TreeText(*tree), "TEntity");
}

TEST(TInheritanceModel, WritingActualClassNameReplacesTheItem)
{
    auto tree = TreeOf({"TElement", "TEntity"});
    tree->SetPropertyStringByName("FindClassName", "TEntity");
    // The new item takes the old one's place below TElement and stays selected.
    tree->SetPropertyStringByName("ActualClassName", "TMevraMessage");
    EXPECT_EQ(tree->GetError(), ime_Ok);
    EXPECT_EQ(TreeText(*tree), "TElement[TMevraMessage]");
    EXPECT_EQ(tree->GetPropertyStringByName("ActualClassName"), "TMevraMessage");
}

TEST(TInheritanceModel, ASelectedItemFreedElsewhereReadsAsNone)
{
    auto tree = TreeOf({"TElement", "TEntity"});
    tree->SetPropertyStringByName("FindClassName", "TEntity");
    // Frees the item behind the tree's back. The selection must then read as nullptr instead of
    // pointing at freed memory, and the delete below must leave TElement alone.
    kernel::Free(tree->GetActualItem());
    EXPECT_EQ(tree->GetActualItem(), nullptr);
    tree->SetPropertyStringByName("DeleteActualItem", "True");
    EXPECT_EQ(TreeText(*tree), "TElement");
}

TEST(TInheritanceModel, ItemClassNameAcceptsOnlyInheritanceItems)
{
    struct Row
    {
        const char* name;
        const char* itemClass;
        const char* expected;
    };
    // A class that is unknown or no inheritance item is ignored, and the default TInheritanceModel
    // stays in force.
    const Row rows[] = {{"item_class", "TRegisterClassModel", "TRegisterClassModel"},
                        {"no_item_class", "TEntity", "TInheritanceModel"},
                        {"unregistered", "TNeznámá", "TInheritanceModel"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto tree = TreeOf({});
        // Must come before NewClassName, because it decides the class of the items created from
        // then on.
        tree->SetPropertyStringByName("ItemClassName", row.itemClass);
        EXPECT_EQ(tree->GetPropertyStringByName("ItemClassName"), row.expected);
        tree->SetPropertyStringByName("NewClassName", "TEntity");
        EXPECT_EQ(tree->GetActualItem()->ClassName(), row.expected);
    }
}

TEST(TInheritanceModel, ItemsAreNamedAfterTheirClassAndListedUnderItems)
{
    auto tree = TreeOf({"TEntity"});
    TInheritanceModel* item = tree->GetItem(0);
    EXPECT_EQ(item->GetName(), "TEntity");
    EXPECT_EQ(tree->GetItems()->GetName(), "ITEMS");
    // Items belong to the ITEMS element, not directly to the tree.
    EXPECT_EQ(item->GetOwnerEntity(0), tree->GetItems());
    // The lookup answers with the covering item, here TEntity for TQuickEntity, not just with an
    // exact match.
    EXPECT_EQ(tree->GetItemForClassName("TQuickEntity"), item);
    EXPECT_EQ(tree->GetItemForClassName("TNeznámá"), nullptr);
}

TEST(TSystemRegister, ListsAreCreatedOnceOnFirstRead)
{
    Kernel_Initialize();
    auto systemRegister = MakeElement<TSystemRegister>();
    // Nothing exists before the first read; the three getters below then add one element each, and
    // repeated reads add none.
    EXPECT_EQ(systemRegister->ElementsCount(), 0);
    TStringListElement* images = systemRegister->GetImages();
    TStringListElement* cursors = systemRegister->GetCursors();
    TRegisterClassModels* classModels = systemRegister->GetClassModels();
    EXPECT_EQ(images->GetName(), "IMAGES");
    EXPECT_EQ(cursors->GetName(), "CURSORS");
    EXPECT_EQ(classModels->GetName(), "CLASS MODELS");
    EXPECT_EQ(systemRegister->GetImages(), images);
    EXPECT_EQ(systemRegister->GetClassModels(), classModels);
    EXPECT_EQ(systemRegister->ElementsCount(), 3);

    // The class models are register class models, reachable as the actual class model.
    classModels->SetPropertyStringByName("NewClassName", "TEntity");
    TRegisterClassModel* model = classModels->GetActualClassModel();
    ASSERT_NE(model, nullptr);
    model->SetPropertyStringByName("Alias", "Entita");
    EXPECT_EQ(model->GetPropertyModels()->GetName(), "PROPERTY MODELS");
    EXPECT_EQ(model->GetShell(), model->GetShell());
    classModels->SetPropertyStringByName("FindClassName", "TOwnerEntity");
    // TOwnerEntity has no model of its own, so the search lands on the TEntity model with the
    // alias set above.
    EXPECT_EQ(classModels->GetActualClassModel()->GetAlias(), "Entita");
}
