/*
 * Checks how elements of a tree are picked by a condition, first through AllSelector, which is
 * built from a condition text and whose Select answers a vector, then through the TAllSelector
 * tool, which is given a condition and an input, runs in DoIt and publishes a list. Several cases
 * build a ForestTree and compare the names found, in order, with the expected ones. The tool cases
 * also follow ownership: the result list only refers to elements of the model, so a new run or the
 * end of the tool may remove the list but nothing it names.
 */
#include "ConditionProbes.h"

#include "kernel/ElementHandle.h"
#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TQuickEntity.h"
#include "outside/zarvo/AllSelector.h"
#include "outside/zarvo/TAllSelector.h"
#include "outside/zarvo/ZarvoPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kernel::MakeElement;
using zarvo::AllSelector;

namespace {

// The parents passed here are owner entities that hold the new child, so the returned pointer is
// borrowed: use it while the tree lives and do not free it.
template <class T> T* AddChild(TEntity& parent, const std::string& name)
{
    T* child = kernel::NewElement<T>();
    child->SetName(name);
    parent.AddElement(child);
    return child;
}

// Keeps order and repeats, so an element found twice or out of turn shows up as a difference in
// the comparison.
std::vector<std::string> Names(const std::vector<TElement*>& elements)
{
    std::vector<std::string> names;
    for (const TElement* element : elements)
        names.push_back(element->GetName());
    return names;
}

/**
 * A small forest model, the selector's classic input:
 *
 *     model
 *       dil1 (Tgis_Dilec)
 *         por1 (Tgis_Porost): psk1a, psk1b (groups, DRUH 1 and 2)
 *         por2 (Tgis_Porost): psk2a (group child class, DRUH 3)
 *       psk0 (group straight under the model, DRUH 4)
 */
struct ForestTree
{
    // The order of the calls is the order the tests expect: psk0 is added to the model after dil1,
    // so it comes behind everything found below dil1.
    ForestTree()
    {
        model = MakeElement<TOwnerEntity>();
        model->SetName("model");
        dil1 = AddChild<Tgis_Dilec>(*model, "dil1");
        por1 = AddChild<Tgis_Porost>(*dil1, "por1");
        AddChild<Tgis_PorostniSkupina>(*por1, "psk1a")->druh = 1;
        AddChild<Tgis_PorostniSkupina>(*por1, "psk1b")->druh = 2;
        Tgis_Porost* por2 = AddChild<Tgis_Porost>(*dil1, "por2");
        // The class descends from Tgis_PorostniSkupina, so CLASS of the group takes psk2a as well,
        // while NOT CLASS(TCondGroupChild) leaves out this one alone.
        AddChild<TCondGroupChild>(*por2, "psk2a")->druh = 3;
        AddChild<Tgis_PorostniSkupina>(*model, "psk0")->druh = 4;
    }

    // The only owning pointer of the tree; dil1 and por1 point into it and are invalid once it is
    // reset.
    kernel::ElementPtr<TOwnerEntity> model;
    Tgis_Dilec* dil1 = nullptr;
    Tgis_Porost* por1 = nullptr;
};

using Strings = std::vector<std::string>;

// A null list gives no names, just as an empty one does, so a missing list fails the comparison
// instead of crashing the test.
Strings Names(const TEntity* list)
{
    Strings names;
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        names.push_back(list->Get(i)->GetName());
    return names;
}

} // namespace

TEST(TAllSelector, CollectsInModelOrderBelowTheStart)
{
    ForestTree tree;
    TOwnerEntity* model = tree.model.get();
    Tgis_Dilec* dil1 = tree.dil1;
    Tgis_Porost* por1 = tree.por1;
    struct Row
    {
        const char* name;
        const char* condition;
        TElement* start;
        Strings expected;
    };
    // The expected lists show a walk that takes a parent before its children and finishes one
    // branch before the next: por1, psk1a, psk1b, then por2, psk2a. In by_property, DRUH>=2 leaves
    // psk1b (2), psk2a (3) and psk0 (4), and the class test then drops psk2a; the stands publish
    // no DRUH and are not taken.
    const Row rows[] = {
        {"groups_of_model", "CLASS(Tgis_PorostniSkupina)", model, {"psk1a", "psk1b", "psk2a", "psk0"}},
        {"groups_of_stand", "CLASS(Tgis_PorostniSkupina)", por1, {"psk1a", "psk1b"}},
        {"stands", "CLASS(Tgis_Porost)", model, {"por1", "por2"}},
        {"start_is_no_candidate", "CLASS(Tgis_Dilec)", dil1, {}},
        {"by_property", "DRUH>=2 AND NOT CLASS(TCondGroupChild)", model, {"psk1b", "psk0"}},
        {"no_condition_takes_all", "", dil1, {"por1", "psk1a", "psk1b", "por2", "psk2a"}},
        {"nothing_matches", "Name='xyz'", model, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Names(AllSelector(row.condition).Select(row.start)), row.expected);
    }
}

TEST(TAllSelector, SharedElementsAndCyclesAreWalkedOnce)
{
    ForestTree tree;
    TOwnerEntity* model = tree.model.get();
    Tgis_Dilec* dil1 = tree.dil1;
    Tgis_Porost* por1 = tree.por1;
    // psk1a also listed under dil1 and twice under the model; por1 reachable again through a quick list.
    TElement* psk1a = por1->Get(0);
    // From the model the walk meets psk1a first through dil1 and por1, so that is its place in the
    // result; the listings added here must not bring it up again.
    dil1->AddElement(psk1a);
    model->AddElement(psk1a);
    auto* quick = AddChild<TQuickEntity>(*model, "quick");
    quick->AddElement(por1);
    // A cycle: the stand lists the model that holds it.
    por1->AddElement(model);

    EXPECT_EQ(Names(AllSelector("CLASS(Tgis_PorostniSkupina)").Select(model)),
              (Strings{"psk1a", "psk1b", "psk2a", "psk0"}));
    // The cycle makes the model reachable from below: dil1 leads to por1, which lists the model.
    // It is therefore found, once, although it stands above the start.
    EXPECT_EQ(Names(AllSelector("Name='model'").Select(dil1)), Strings{"model"});

    // The cycle and the quick list's reference are undone before the tree is freed, so that
    // freeing the model does not lead back to the model through one of its own stands.
    por1->RemoveElement(model);
    quick->Clear();
}

// Three starts have nothing below them: a null pointer, an element without children and an entity
// whose list is empty. Each gives an empty vector and raises nothing.
TEST(TAllSelector, StartsWithoutChildrenGiveNothing)
{
    AllSelector selector("Name=''");
    EXPECT_TRUE(selector.Select(nullptr).empty());
    auto leaf = MakeElement<TNameElement>();
    EXPECT_TRUE(selector.Select(leaf.get()).empty());
    auto empty = MakeElement<TOwnerEntity>();
    EXPECT_TRUE(selector.Select(empty.get()).empty());
}

TEST(TAllSelector, FaultyConditionRaises)
{
    // The closing bracket is missing. The error comes from the constructor, so a faulty text is
    // reported before Select is ever called.
    EXPECT_THROW(AllSelector("CLASS(Tgis_Porost"), EConditionError);
}

TEST(TAllSelector, FindsTableFilesInAFolderTree)
{
    // A listed folder tree, names already upper-cased, searched with the stand-table condition.
    auto root = MakeElement<TOwnerEntity>();
    root->SetName("MAPY");
    AddChild<TNameEntity>(*root, "README.TXT");
    auto* blok1 = AddChild<TOwnerEntity>(*root, "BLOK1");
    AddChild<TNameEntity>(*blok1, "P0110.DBF");
    AddChild<TNameEntity>(*blok1, "P0110.DBT");
    auto* blok2 = AddChild<TOwnerEntity>(*root, "BLOK2");
    auto* hluboko = AddChild<TOwnerEntity>(*blok2, "STARE");
    AddChild<TNameEntity>(*hluboko, "P0110.DBF");

    // Both matches bear the same name, so the checks below compare pointers: first the file in
    // BLOK1, then the one a level deeper in BLOK2/STARE. P0110.DBT differs in its last letter and
    // is not taken.
    const auto found = AllSelector("(Name='P0110.DBF')or(Name='p0110.dbf')or(Name='P0110.dbf')").Select(root.get());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], blok1->Get(0));
    EXPECT_EQ(found[1], hluboko->Get(0));
}

TEST(TAllSelector, ToolListsWhatItFindsWithoutOwningIt)
{
    // The Kernel must be started first, because the Zarvo package registers its classes in the
    // class registry; CreateElementByName then finds the tool there.
    Kernel_Initialize();
    Zarvo_Initialize();
    // Declared first, so it goes last: the list it still holds then names freed elements and must not touch them.
    kernel::ElementPtr<TElement> created(CreateElementByName("AllSelector"));
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(created->Is<TAllSelector>());
    auto* selector = static_cast<TAllSelector*>(created.get());
    ForestTree tree;
    // Taken before the first run and compared after later ones, to show that selecting neither
    // adds elements to the model nor removes any.
    const int wholeCount = tree.model->WholeCount();

    created->SetPropertyStringByName("condition", "CLASS(Tgis_PorostniSkupina)");
    selector->SetInput(tree.dil1);
    selector->DoIt();
    ASSERT_NE(selector->GetOutput(), nullptr);
    ASSERT_TRUE(selector->GetOutput()->Is<TQuickEntity>());
    EXPECT_EQ(selector->GetOutput(), selector->GetFound());
    EXPECT_EQ(Names(selector->GetFound()), (Strings{"psk1a", "psk1b", "psk2a"}));
    // The count stays at 1, for por1: being named in the result list does not make the list an
    // owner.
    EXPECT_EQ(tree.por1->Get(0)->GetOwnersCount(), 1);
    EXPECT_EQ(selector->GetError(), 0);

    // A new run drops the old list, never what it named.
    const std::int32_t firstList = kernel::HandleOf(selector->GetOutput());
    selector->SetInput(tree.model.get());
    selector->DoIt();
    EXPECT_EQ(kernel::ElementOfHandle(firstList), nullptr);
    EXPECT_EQ(Names(selector->GetFound()), (Strings{"psk1a", "psk1b", "psk2a", "psk0"}));
    EXPECT_EQ(tree.model->WholeCount(), wholeCount);

    // An empty text takes everything below.
    selector->SetCondition("");
    selector->SetInput(tree.por1);
    selector->DoIt();
    EXPECT_EQ(Names(selector->GetFound()), (Strings{"psk1a", "psk1b"}));

    // The selector freed: its list goes, the model stays whole.
    auto other = MakeElement<TAllSelector>();
    other->SetInput(tree.model.get());
    other->DoIt();
    const std::int32_t otherList = kernel::HandleOf(other->GetOutput());
    other.reset();
    EXPECT_EQ(kernel::ElementOfHandle(otherList), nullptr);
    EXPECT_EQ(tree.model->WholeCount(), wholeCount);
    EXPECT_EQ(tree.por1->Get(1)->GetName(), "psk1b");
}

TEST(TAllSelector, ToolInputIsACheckedReference)
{
    auto selector = MakeElement<TAllSelector>();
    auto start = MakeElement<TOwnerEntity>();
    start->AddElement(kernel::NewElement<TNameEntity>());
    selector->SetInput(start.get());
    // The input is freed while the tool still refers to it. The tool must then answer null, and
    // "0" as the property's text, instead of a dangling pointer.
    start.reset();
    EXPECT_EQ(selector->GetInput(), nullptr);
    EXPECT_EQ(selector->GetPropertyStringByName("Input"), "0");
    // Running without an input is no error: the tool still makes a list, which is empty and not
    // null.
    selector->DoIt();
    ASSERT_NE(selector->GetFound(), nullptr);
    EXPECT_EQ(selector->GetFound()->ElementsCount(), 0);
}

TEST(TAllSelector, ToolRaisesForAFaultyConditionAndKeepsNoList)
{
    ForestTree tree;
    auto selector = MakeElement<TAllSelector>();
    selector->SetInput(tree.model.get());
    // A successful run comes first, so that there is a list for the failing run to drop.
    selector->SetCondition("CLASS(Tgis_Porost)");
    selector->DoIt();
    const std::int32_t list = kernel::HandleOf(selector->GetOutput());

    selector->SetCondition("CLASS(Tgis_Porost");
    // The exception must not leave the earlier result behind, where a caller could take it for the
    // answer to the new condition: both getters give null and the old list is freed, while the
    // model keeps its stands.
    EXPECT_THROW(selector->DoIt(), EConditionError);
    EXPECT_EQ(selector->GetOutput(), nullptr);
    EXPECT_EQ(selector->GetFound(), nullptr);
    EXPECT_EQ(kernel::ElementOfHandle(list), nullptr);
    EXPECT_EQ(Names(tree.dil1), (Strings{"por1", "por2"}));
}
