/*
 * Checks the element explorer, its owners mode and the script window on a three-element world.
 * Expanding a tree item fills its branch from the element's handle, so the tests can free elements
 * between building the tree and opening a branch. Closing the window works through the message
 * queue: it posts a request to end the tool, and the owner frees the tool when the messages are
 * pumped.
 */
#include "outside/explorer/ExplorerPackage.h"
#include "outside/explorer/TCommandLineDlg.h"
#include "outside/explorer/TExplorer.h"

#include "kernel/KernelPackage.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TTechnology.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

/** A world with a small tree: "Les" owns "Porost", which "Mapa" owns as well. */
class Explorer : public ::testing::Test
{
protected:
    Explorer()
    {
        Kernel_Initialize();
        Zarvo_Initialize();
        Explorer_Initialize();
        kernel::InstallElementDispatcher(application.Queue());
        World = world;
        forest->SetName("Les");
        map->SetName("Mapa");
        stand->SetName("Porost");
        // The stand gets two owners, which gives the owners mode two lines to list, in the order
        // of these calls.
        forest->AddElement(stand);
        map->AddElement(stand);
    }
    ~Explorer() override
    {
        // The explorer goes ahead of the elements its tree was built on, and the world goes last.
        explorer.reset();
        forest.reset();
        map.reset();
        kernel::Free(std::exchange(world, nullptr));
        World = nullptr;
    }

    static QStringList Children(const QTreeWidgetItem& item)
    {
        QStringList texts;
        for (int i = 0; i < item.childCount(); ++i)
            texts << item.child(i)->text(0);
        return texts;
    }

    testsupport::ScopedQtApplication application;
    TWorld* world = kernel::NewElement<TWorld>();
    kernel::ElementPtr<TOwnerEntity> forest = kernel::MakeElement<TOwnerEntity>();
    kernel::ElementPtr<TOwnerEntity> map = kernel::MakeElement<TOwnerEntity>();
    // A plain pointer, since forest and map own the stand and free it.
    TOwnerEntity* stand = kernel::NewElement<TOwnerEntity>();
    kernel::ElementPtr<TExplorer> explorer = kernel::MakeElement<TExplorer>();
};

TEST_F(Explorer, BranchesOpenOnDemandOnChildrenOrOnOwners)
{
    EXPECT_NE(kernel::ElementPtr<TElement>(CreateElementByName("TExplorer")), nullptr)
        << "scripts create the explorer by name";
    explorer->SetInput(forest.get());
    explorer->DoIt();
    QTreeWidget* tree = explorer->Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->windowTitle(), "Model");
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Les : TOwnerEntity");
    EXPECT_EQ(root->childCount(), 0) << "nothing is read before the branch opens";
    // Expanding emits itemExpanded, which runs the explorer's Expand; the next line sees the
    // children it added.
    root->setExpanded(true);
    EXPECT_EQ(Children(*root), QStringList{"Porost : TOwnerEntity"});
    root->child(0)->setExpanded(true);
    // The stand owns nothing, so its branch opens empty.
    EXPECT_EQ(root->child(0)->childCount(), 0);

    // The owners mode with its title, as the main tool opens it.
    auto owners = kernel::MakeElement<TExplorer>();
    // Set by name and as text, the way published properties are reached from outside the class.
    ASSERT_TRUE(SetPropStringByName(owners.get(), "Owners", "True"));
    ASSERT_TRUE(SetPropStringByName(owners.get(), "Title", "Model vlastníků"));
    owners->SetInput(stand);
    owners->DoIt();
    EXPECT_EQ(owners->Tree()->windowTitle(), "Model vlastníků");
    QTreeWidgetItem* ownersRoot = owners->Tree()->topLevelItem(0);
    ownersRoot->setExpanded(true);
    EXPECT_EQ(Children(*ownersRoot), QStringList({"Les : TOwnerEntity", "Mapa : TOwnerEntity"}));
}

TEST_F(Explorer, AnElementFreedMeanwhileOpensNoFurther)
{
    explorer->SetInput(forest.get());
    explorer->DoIt();
    QTreeWidgetItem* root = explorer->Tree()->topLevelItem(0);
    root->setExpanded(true);
    QTreeWidgetItem* standItem = root->child(0);
    // Both owners go, and the stand with them; its item is left with a handle that no longer
    // resolves.
    forest.reset();
    map.reset();
    standItem->setExpanded(true);
    EXPECT_EQ(standItem->childCount(), 0);
    EXPECT_EQ(standItem->text(0), "Porost : TOwnerEntity (zrušen)");
}

TEST_F(Explorer, ClosingTheWindowEndsTheToolWithItsOwner)
{
    auto owner = kernel::MakeElement<TTechnology>();
    // Plain because AddTool hands it to the owner, which frees it during PumpMessages; the pointer
    // must not be used after that.
    auto* tool = kernel::NewElement<TExplorer>();
    owner->AddTool(tool);
    tool->SetInput(forest.get());
    tool->DoIt();
    tool->Tree()->close();
    kernel::PumpMessages();
    EXPECT_EQ(owner->ToolsCount(), 0) << "the owner freed the explorer once its window closed";
}

TEST_F(Explorer, TheCommandLineWindowRunsLinesOnTheBoundElement)
{
    auto* dialog = new TCommandLineDlg;
    dialog->SetFE(stand);
    // Works without showing the window: RunText takes the line directly and does not read the
    // editor.
    EXPECT_EQ(dialog->RunText("return Input.Name"), "Porost");
    EXPECT_TRUE(dialog->Log()->toPlainText().contains("Porost"));
    EXPECT_FALSE(dialog->RunText("return Input.Name ..").empty()) << "a faulty line answers its error";

    dialog->SetFE(nullptr);
    // Without a bound element Input is nil, and the script's true comes back as the text True.
    EXPECT_EQ(dialog->RunText("return Input == nil"), "True");
    delete dialog;
}

} // namespace
