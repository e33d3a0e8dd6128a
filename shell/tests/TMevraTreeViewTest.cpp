/*
 * Shows element trees in a Qt tree widget and checks that nodes are built only as far as they are
 * opened. SetInput adds a root and selects it, expanding a node builds its children, and setting
 * Check compares the opened nodes with the model again. The selection feeds the path, the status
 * text and the select script. Most checks compare the whole tree as one nested text made by Shape,
 * where an unopened node shows a single placeholder child.
 */
#include "shell/TMevraTreeView.h"

#include "ScriptControlTesting.h"
#include "kernel/TEnvelopeEntity.h"
#include "kernel/TStringListElement.h"
#include "testsupport/RecordingNotifier.h"

#include <QTreeWidget>

#include <stdexcept>

namespace tree_view_tests {

namespace {

using TMevra_TreeView = script_control_testing::ControlScene;
using TreeTool = ::TMevra_TreeView;

/// An entity of a class that nobody registers.
class TUnlistedNode : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TUnlistedNode)
};

// This definition goes with the class macro inside the type. The class has a name of its own,
// which the status text shows, but it is not entered among the registered classes.
QUORDA_DEFINE_ELEMENT_CLASS(TUnlistedNode, TOwnerEntity);

/// An entity whose name cannot be read once it is told to fail, as a broken model element.
class TFaultyNode : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TFaultyNode)

    std::string GetName() const override
    {
        // The flag starts out false, so a test can put the node into a tree while its name is
        // still readable and break it afterwards.
        if (failing)
            throw std::runtime_error("no name");
        return "Vadný";
    }

    bool failing = false;
};

QUORDA_DEFINE_ELEMENT_CLASS(TFaultyNode, TOwnerEntity);

// The new child is handed to the parent, and the returned pointer is only for reaching it later.
TOwnerEntity* AddChild(TEntity& parent, const std::string& name)
{
    auto* child = kernel::NewElement<TOwnerEntity>();
    child->SetName(name);
    parent.AddElement(child);
    return child;
}

/// A node and what is below it, unopened nodes' single children included: "a(b(c) d)".
std::string Shape(const QTreeWidgetItem* node)
{
    // Works down recursively. A node without children is just its text, and brackets appear only
    // around children, separated by one space.
    std::string text = node->text(0).toStdString();
    if (node->childCount() == 0)
        return text;
    text += "(";
    for (int i = 0; i < node->childCount(); ++i)
        text += (i ? " " : "") + Shape(node->child(i));
    return text + ")";
}

} // namespace

TEST_F(TMevra_TreeView, NodesAreBuiltAsTheyOpenAndDroppedAsTheyClose)
{
    kernel::ElementPtr<TOwnerEntity> forest(kernel::NewElement<TOwnerEntity>());
    forest->SetName("Les");
    TOwnerEntity* part = AddChild(*forest, "Dílec");
    AddChild(*part, "12a");
    AddChild(*part, "12b");
    AddChild(*forest, "Cesty");
    auto tree = New<::TMevra_TreeView>();
    tree->SetInput(forest.get());
    QTreeWidgetItem* root = tree->Tree()->topLevelItem(0);
    // The unopened root has two children in the model, but one placeholder is enough for Qt to
    // draw the expand button. It carries the first child's name.
    EXPECT_EQ(Shape(root), "Les(Dílec)") << "one placeholder child";

    root->setExpanded(true);
    // Opening the root replaces the placeholder by both children. Dílec gets a placeholder of its
    // own, 12a, and Cesty has nothing below it and gets none.
    EXPECT_EQ(Shape(root), "Les(Dílec(12a) Cesty)");
    root->child(0)->setExpanded(true);
    EXPECT_EQ(Shape(root), "Les(Dílec(12a 12b) Cesty)");
    tree->Tree()->setCurrentItem(root->child(0)->child(1));
    // The path joins the node names from the root down with dots.
    EXPECT_EQ(tree->GetSelectedPath(), "Les.Dílec.12b");
    EXPECT_EQ(tree->GetSelectedElement(), part->Get(1));

    // Closing drops everything below the root, the opened Dílec and the selected 12b included, and
    // leaves one placeholder again. Item pointers below a closed node must not be kept.
    root->setExpanded(false);
    EXPECT_EQ(Shape(root), "Les(Dílec)");
}

TEST_F(TMevra_TreeView, SelectionsSetTheStatusAndPostTheScriptUnlessUpdating)
{
    kernel::ElementPtr<TOwnerEntity> forest(kernel::NewElement<TOwnerEntity>());
    forest->SetName("Les");
    auto* unlisted = kernel::NewElement<TUnlistedNode>();
    unlisted->SetName("Cizí");
    forest->AddElement(unlisted);
    auto tree = New<::TMevra_TreeView>();
    tree->SetPropertyStringByName("OnSelectScript", "vyber.zarvo");
    // Giving the input selects the root at once, which posts the first of the two scripts counted
    // below.
    tree->SetInput(forest.get());
    // The status is the name, the class in brackets and a registration mark: R+ for the registered
    // TOwnerEntity, R- for TUnlistedNode.
    EXPECT_EQ(tree->GetPropertyStringByName("StatusText"), "Les (TOwnerEntity) R+");
    EXPECT_EQ(tree->GetSelectedElement(), forest.get());

    QTreeWidgetItem* root = tree->Tree()->topLevelItem(0);
    tree->Tree()->setCurrentItem(root->child(0));
    EXPECT_EQ(tree->GetStatusText(), "Cizí (TUnlistedNode) R-");
    EXPECT_EQ(PostedScripts().size(), 2u);

    tree->SetPropertyStringByName("Updating", "True");
    // The widget's current item does move to the root here. Only the tool's selected element and
    // status stay behind, so the two can differ while Updating is on.
    tree->Tree()->setCurrentItem(root);
    EXPECT_EQ(tree->GetSelectedElement(), unlisted) << "nothing changes while updating";
    EXPECT_EQ(tree->GetStatusText(), "Cizí (TUnlistedNode) R-");
    EXPECT_EQ(PostedScripts().size(), 2u);
}

TEST_F(TMevra_TreeView, StopClassesAreExactAndUnknownNamesStopNothing)
{
    kernel::ElementPtr<TOwnerEntity> forest(kernel::NewElement<TOwnerEntity>());
    auto* list = kernel::NewElement<TStringListElement>();
    list->SetName("Seznam");
    // The list gets an entry so that it has something to open; only the stop class can then
    // explain a missing expand button.
    list->AddString("položka");
    forest->AddElement(list);
    TOwnerEntity* part = AddChild(*forest, "Dílec");
    AddChild(*part, "12a");
    auto tree = New<::TMevra_TreeView>();
    // TNeniTrida matches no class. It is passed over and does not keep the first name in the list
    // from working.
    tree->SetStopClassList("TStringListElement, TNeniTrida");
    tree->SetInput(forest.get());
    QTreeWidgetItem* root = tree->Tree()->topLevelItem(0);
    root->setExpanded(true);
    EXPECT_EQ(root->child(0)->childCount(), 0) << "the stopped class shows no expand button";
    EXPECT_EQ(root->child(1)->childCount(), 1);

    // TOwnerEntity descends from TEntity, yet Dílec keeps its placeholder, since only the exact
    // class counts.
    tree->SetStopClassList("TEntity");
    tree->SetPropertyStringByName("Check", "True");
    // Closing and opening again rebuilds the children under the new stop list.
    root->setExpanded(false);
    root->setExpanded(true);
    EXPECT_EQ(root->child(1)->childCount(), 1) << "a descendant of a stop class is not stopped";
}

TEST_F(TMevra_TreeView, OwnersModeWalksUpAndAnEnvelopeShowsItsSingleOwner)
{
    kernel::ElementPtr<TOwnerEntity> first(kernel::NewElement<TOwnerEntity>());
    first->SetName("První");
    kernel::ElementPtr<TOwnerEntity> second(kernel::NewElement<TOwnerEntity>());
    second->SetName("Druhý");
    auto* shared = AddChild(*first, "Sdílený");
    // The same element now has two owners, listed in the order they took it: První, then Druhý.
    second->AddElement(shared);
    kernel::ElementPtr<TOwnerEntity> lonely(kernel::NewElement<TOwnerEntity>());
    lonely->SetName("Sám");

    auto tree = New<::TMevra_TreeView>();
    tree->SetPropertyStringByName("ShowOwners", "True");
    // A second input does not replace the first, so the two roots are numbered by the order of
    // these calls.
    tree->SetInput(lonely.get());
    tree->SetInput(shared);
    ASSERT_EQ(tree->Tree()->topLevelItemCount(), 2) << "each input adds a root";
    EXPECT_EQ(Shape(tree->Tree()->topLevelItem(0)), "Sám") << "no owners: no expand button";
    QTreeWidgetItem* root = tree->Tree()->topLevelItem(1);
    EXPECT_EQ(Shape(root), "Sdílený(První)");
    root->setExpanded(true);
    EXPECT_EQ(Shape(root), "Sdílený(První Druhý)");

    // The envelope is given no name, and its node shows the class name instead.
    auto* envelope = kernel::NewElement<TEnvelopeEntity>();
    first->AddElement(envelope);
    tree->SetInput(envelope);
    QTreeWidgetItem* third = tree->Tree()->topLevelItem(2);
    third->setExpanded(true);
    EXPECT_EQ(Shape(third), "TEnvelopeEntity(První)");

    // A null input is the way to clear the tree: all three roots go.
    tree->SetInput(nullptr);
    EXPECT_EQ(tree->Tree()->topLevelItemCount(), 0);
}

TEST_F(TMevra_TreeView, CheckBringsOpenedNodesInLineWithTheModel)
{
    kernel::ElementPtr<TOwnerEntity> forest(kernel::NewElement<TOwnerEntity>());
    forest->SetName("Les");
    for (const char* name : {"A", "B", "C"})
        AddChild(*forest, name);
    // The cast holds because AddChild creates TOwnerEntity elements only.
    TOwnerEntity* a = static_cast<TOwnerEntity*>(forest->Get(0));
    AddChild(*a, "a1");
    auto tree = New<::TMevra_TreeView>();
    tree->SetPropertyStringByName("OnSelectScript", "vyber.zarvo");
    tree->SetInput(forest.get());
    QTreeWidgetItem* root = tree->Tree()->topLevelItem(0);
    root->setExpanded(true);
    root->child(0)->setExpanded(true);
    tree->Tree()->setCurrentItem(root->child(1));
    EXPECT_EQ(Shape(root), "Les(A(a1) B C)");
    // The input and the change of current item have already posted scripts, so the later check
    // counts from this figure.
    const std::size_t posted = PostedScripts().size();

    // The model changes from A, B, C to A, D, C while the tree is left alone; nothing is compared
    // until SetCheck.
    forest->FreeElementIndex(1); // B goes
    auto* d = kernel::NewElement<TOwnerEntity>();
    d->SetName("D");
    forest->InsertElement(1, d); // D comes between A and C
    AddChild(*d, "d1");
    AddChild(*a, "a2");
    tree->SetCheck(true);
    // A was open, so its new child a2 appears. D is new and unopened and shows d1 as its
    // placeholder. The root item is still the same one, since nodes are corrected in place.
    EXPECT_EQ(Shape(root), "Les(A(a1 a2) D(d1) C)");
    EXPECT_EQ(tree->GetSelectedElement(), TreeTool::NodeElement(tree->Tree()->currentItem()))
        << "the selected node went with B: the node selected now is taken";
    // Losing the selected node counts as one new selection and posts one script, however many
    // nodes were changed.
    EXPECT_EQ(PostedScripts().size(), posted + 1);

    // A goes together with its opened children. The pointer a must not be used from here on.
    forest->FreeElementIndex(0);
    tree->SetPropertyStringByName("Check", "True");
    EXPECT_EQ(Shape(root), "Les(D(d1) C)");
    EXPECT_TRUE(root->isExpanded());
}

TEST_F(TMevra_TreeView, AFailedRefreshIsReportedAndTheTreeStaysUsable)
{
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TOwnerEntity> forest(kernel::NewElement<TOwnerEntity>());
    forest->SetName("Les");
    AddChild(*forest, "A");
    auto tree = New<::TMevra_TreeView>();
    tree->SetInput(forest.get());
    QTreeWidgetItem* root = tree->Tree()->topLevelItem(0);
    root->setExpanded(true);
    auto* faulty = kernel::NewElement<TFaultyNode>();
    // The node is added before it is told to fail, so the error comes up in the refresh and not
    // while the model is built.
    forest->AddElement(faulty);
    faulty->failing = true;
    // The exception does not reach the caller: the refresh ends in one message to the user. The
    // same call succeeds once the name can be read.
    tree->SetCheck(true);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"TreeView hyba!"});
    faulty->failing = false;
    tree->SetCheck(true);
    EXPECT_EQ(Shape(root), "Les(A Vadný)");
}

TEST_F(TMevra_TreeView, AScriptReadsThePathOfTheSelection)
{
    kernel::ElementPtr<TOwnerEntity> forest(kernel::NewElement<TOwnerEntity>());
    forest->SetName("Les");
    AddChild(*forest, "Dílec");
    // No node is selected by the script. The input alone selects the root, so the path is a single
    // name without a dot.
    const std::string result = RunScript("local t = create('Mevra_TreeView')\n"
                                         "t.DestroyControl = true\n"
                                         "t.Input = Input\n"
                                         "local text = t.SelectedPath .. '|' .. t.StatusText .. '|' .. "
                                         "t.SelectedElement.Name\n"
                                         "free(t)\n"
                                         "return text\n",
                                         forest.get());
    EXPECT_EQ(result, "Les|Les (TOwnerEntity) R+|Les");
}

} // namespace tree_view_tests
