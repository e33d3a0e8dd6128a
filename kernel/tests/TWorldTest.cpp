/*
 * Runs the world element against an application object, a message queue and a notifier that are
 * created anew for each test. A test starts with a fresh world already stored in the global
 * `World`, drives it through setters, properties written by name or posted messages, and then
 * checks the state these reach: the dispatcher's main tool, the class registry, the application
 * object and the texts shown to the user. Messages are posted first and delivered when the test
 * pumps them or runs the application loop. Teardown frees whatever `World` points to by then, so a
 * test may free or replace the world itself.
 */
#include "ToolProbes.h"

#include "kernel/ElementHandle.h"
#include "kernel/KernelPackage.h"
#include "kernel/LoadingScope.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TWorld.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Services.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/ScopedQueue.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// The names come in child order, so comparing the list also checks the order in which children
// were added.
std::vector<std::string> ChildNames(const TEntity& entity)
{
    std::vector<std::string> names;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        names.push_back(entity.Get(i)->GetName());
    return names;
}

} // namespace

// The fixture carries the class's name, so the suite is "TWorld"; inside this namespace the element class is
// spelled ::TWorld.
namespace world_tests {

/** A program's world for one test: `World` is set, the platform services are fresh and recorded. */
class TWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's members are constructed before SetUp runs, so queue, application and
        // notifier are in place before the kernel starts and the world is built.
        Kernel_Initialize();
        world = NewElement<::TWorld>();
        World = world;
    }
    void TearDown() override
    {
        // Freed through the global, not the member, because a test may have freed its first world
        // or put another one into `World`. Some tests leave `World` null, and the call then gets a
        // null pointer.
        kernel::Free(World);
        // Drained after the world is freed, so messages posted on its way out are caught too, and
        // here because the queue member still lives until TearDown has returned.
        for (const platform::PostedMessage& posted : queue->TakePending())
            kernel::DiscardElementMessage(posted);
    }

    // Members are destroyed in reverse order of declaration, so the queue outlives the application
    // object and the notifier.
    testsupport::ScopedQueue queue;
    testsupport::ScopedApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    ::TWorld* world = nullptr;
};

/** A technology that records its messages and logs its death, usable as a main tool. */
TRecordingMainTool* NewMainTool(probes::DeathLog* log = nullptr)
{
    auto* tool = NewElement<TRecordingMainTool>();
    if (log)
    {
        // The recorder has no death log of its own; a probe child dies with it.
        auto* witness = probes::Named<TProbeElement>("svědek", log);
        // Tests fetch the witness as the tool's child 0, so nothing may be added to the tool
        // before it.
        tool->AddElement(witness);
    }
    // Nobody owns the tool yet; the caller has to hand it to a world.
    return tool;
}

// The register and the model come into being on the first call of their getters, and later calls
// find the same objects: one child at first, then three, and still three after the second reads.
// The order of the two getter calls decides the order of the names.
TEST_F(TWorld, FreshWorldHoldsTheRegistryAndGrowsOnFirstReads)
{
    EXPECT_EQ(ChildNames(*world), std::vector<std::string>{"ObjectClasses"});
    // The first child is the shared registry itself, not a copy made for this world.
    EXPECT_EQ(world->Get(0), MevraClasses());
    TSystemRegister* systemRegister = world->GetSystemRegister();
    TObjectModel* objectModel = world->GetObjectModel();
    EXPECT_EQ(ChildNames(*world), (std::vector<std::string>{"ObjectClasses", "System register", "Object model"}));
    EXPECT_EQ(world->GetSystemRegister(), systemRegister);
    EXPECT_EQ(world->GetObjectModel(), objectModel);
    EXPECT_EQ(world->ElementsCount(), 3);
    EXPECT_TRUE(objectModel->NoElements());
}

TEST_F(TWorld, SettingTheMainToolFreesThePreviousOneItAloneHeld)
{
    probes::DeathLog log;
    TRecordingMainTool* first = NewMainTool(&log);
    world->SetMainTool(first);
    EXPECT_EQ(world->GetMainTool(), first);
    EXPECT_EQ(kernel::GetMainTool(), first);
    // The address has to be read before the swap, because the first tool and its child are gone
    // afterwards. From then on it serves as a key into the death log and is not dereferenced.
    TElement* firstWitness = first->Get(0);

    TRecordingMainTool* second = NewMainTool();
    // An element property takes its value as the element's handle in decimal text. Writing it by
    // name must have the same effect as calling SetMainTool.
    world->SetPropertyStringByName("MainTool", std::to_string(kernel::HandleOf(second)));
    EXPECT_TRUE(log.Died(firstWitness));
    EXPECT_EQ(world->GetMainTool(), second);
    EXPECT_EQ(kernel::GetMainTool(), second);

    // A main tool someone else holds too is only detached.
    auto holder = MakeElement<TOwnerEntity>();
    // The tool now has two owners, the world and the holder. Clearing the main tool removes the
    // world's share, which leaves the count of 1 checked below.
    holder->AddElement(second);
    world->SetMainTool(nullptr);
    EXPECT_EQ(second->GetOwnersCount(), 1);
    EXPECT_EQ(kernel::GetMainTool(), nullptr);
    EXPECT_EQ(world->GetMainTool(), nullptr);
}

TEST_F(TWorld, WritingObjectClassesChangesNothing)
{
    // The value written is a live element of the right class, so a bad handle or a wrong type
    // cannot be the reason why the write has no effect.
    auto other = MakeElement<TMevraClasses>();
    world->SetPropertyStringByName("ObjectClasses", std::to_string(kernel::HandleOf(other.get())));
    EXPECT_EQ(world->GetObjectClasses(), MevraClasses());
    EXPECT_EQ(world->ElementsCount(), 1);
}

// Covers the three cases that give an empty text: no main tool, a main tool without such a
// property, and no world at all.
TEST_F(TWorld, MainToolPropStringReadsTheMainToolsProperties)
{
    EXPECT_EQ(MainToolPropString("Error"), "");
    TRecordingMainTool* mainTool = NewMainTool();
    world->SetMainTool(mainTool);
    mainTool->SetError(7);
    EXPECT_EQ(MainToolPropString("Error"), "7");
    EXPECT_EQ(MainToolPropString("NeníTakováVlastnost"), "");
    // With the world gone the lookup has no object to start from, and it has to answer with an
    // empty text instead of following a null `World`.
    kernel::Free(World);
    EXPECT_EQ(World, nullptr);
    EXPECT_EQ(MainToolPropString("Error"), "");
}

TEST_F(TWorld, FreeingTheWorldKeepsTheRegistryForTheNextWorld)
{
    TMevraClasses* registry = MevraClasses();
    world->SetMainTool(NewMainTool());
    kernel::Free(world);
    EXPECT_EQ(World, nullptr);
    EXPECT_EQ(kernel::GetMainTool(), nullptr);
    // A fatal check, because the lines below dereference the registry.
    ASSERT_EQ(MevraClasses(), registry);
    // The registry stays alive with no owner at all between two worlds; freeing the last owner
    // does not take it along.
    EXPECT_EQ(registry->GetOwnersCount(), 0);
    EXPECT_NE(GetMevraClass("TWorld"), nullptr);

    // Stored in the global so that TearDown frees this second world.
    World = NewElement<::TWorld>();
    EXPECT_EQ(World->GetObjectClasses(), registry);
    EXPECT_EQ(registry->GetName(), "ObjectClasses");
}

TEST_F(TWorld, MessagesWaitingWhileTheWorldFreesItsChildrenAreNotDelivered)
{
    // The main window's quit request waits for the main tool when the program ends; a child freed before the
    // tool pumps messages on its way out. The request must not reach a tool whose world is half gone (it would save
    // the maps of a freed model), and what it carries goes with it.
    kernel::InstallWorldHandlers();
    probes::DeathLog log;
    auto* tool = NewElement<TRecorder>();
    world->AddElement(tool);
    // Children go last first: this one pumps while the tool still lives.
    auto* pumper = NewElement<TProbeOwnerEntity>();
    // Pumps from inside the child's destruction, which is the moment when a waiting message could
    // reach the half-freed world.
    pumper->onDestroy = [] { kernel::PumpMessages(); };
    world->AddElement(pumper);
    auto* data = probes::Named<TProbeElement>("data", &log);
    // The last argument makes the message responsible for its data, so dropping the message must
    // also free `data`; the log shows whether it did.
    tool->PostMsg(tm_QuitTask, tool, data, true);
    bool reached = false;
    // The flag is captured by reference. It outlives the tool, which dies with the world a few
    // lines below.
    tool->react = [&reached](TMevraMessage*&, bool&) { reached = true; };
    kernel::Free(world);
    world = nullptr;
    EXPECT_EQ(World, nullptr);
    EXPECT_FALSE(reached) << "the request reached a tool of a world half gone";
    EXPECT_TRUE(log.Died(data)) << "the request went unread, and its data with it";

    // A world freed later delivers as before while it lives.
    World = NewElement<::TWorld>();
    auto receiver = MakeElement<TRecorder>();
    receiver->PostMsg(40, receiver.get());
    kernel::PumpMessages();
    EXPECT_EQ(receiver->seen.size(), 1u);
}

TEST_F(TWorld, InstalledHookDeliversToTheReceiverOrTheMainTool)
{
    kernel::InstallWorldHandlers();
    TRecordingMainTool* mainTool = NewMainTool();
    world->SetMainTool(mainTool);
    auto receiver = MakeElement<TRecorder>();
    auto sender = MakeElement<TOwnerEntity>();
    sender->PostMsg(40, receiver.get());
    // Posted without a receiver, so message 41 goes to the main tool, while 40 goes to the element
    // it names.
    sender->PostMsg(41);
    kernel::PumpMessages();
    ASSERT_EQ(receiver->seen.size(), 1u);
    EXPECT_EQ(receiver->seen[0].code, 40);
    ASSERT_EQ(mainTool->Codes(), std::vector<int>{41});
    // The record carries the main tool as receiver although the message was posted with none: the
    // dispatch fills it in.
    EXPECT_EQ(mainTool->Records()[0].receiver, mainTool);
    EXPECT_EQ(mainTool->Records()[0].sender, sender.get());
}

TEST_F(TWorld, WithoutAMainToolMessagesWithoutReceiverAreDropped)
{
    kernel::InstallWorldHandlers();
    probes::DeathLog log;
    auto sender = MakeElement<TOwnerEntity>();
    auto* data = probes::Named<TProbeElement>("data", &log);
    auto* message = NewElement<TMevraMessage>(41, sender.get(), nullptr, nullptr, false);
    message->SetData(data);
    // Makes the message the owner of its data, so the data's death proves that the message itself
    // was released.
    message->SetKillData(true);
    message->Post();
    EXPECT_EQ(world->GetMainTool(), nullptr);
    kernel::PumpMessages();
    EXPECT_TRUE(log.Died(data)); // the message went undelivered, and with it its data
    // An undeliverable message is consumed, not left in the queue to be met again by the next
    // pump.
    EXPECT_EQ(queue->PendingCount(), 0u);
}

TEST_F(TWorld, AnExceptionEscapingAHandlerReachesTheWorldsHandler)
{
    // The platform's ordinary dispatch of other window messages, which the world's hook sees first.
    std::vector<std::intptr_t> ordinary;
    // Notes the message before throwing, so the list shows every message that was dispatched,
    // including the one that fails.
    queue->SetDispatcher([&](const platform::PostedMessage& posted) {
        ordinary.push_back(posted.lParam);
        if (posted.lParam == 2)
            throw platform::Exception("Soubor Data.mev nelze otevřít");
    });
    kernel::InstallWorldHandlers();
    queue->Post({7, 0, 1});
    queue->Post({7, 0, 2});
    queue->Post({7, 0, 3});
    platform::App().Run();
    // The 3 after the failing 2 shows that the loop went on after the exception.
    EXPECT_EQ(ordinary, (std::vector<std::intptr_t>{1, 2, 3}));
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Soubor Data.mev nelze otevřít"});
    EXPECT_EQ(notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Error);
}

// Unlike an exception from ordinary window dispatch, one thrown by an element's message handler
// never gets as far as the notifier.
TEST_F(TWorld, AnElementHandlerThatThrowsIsSwallowedAndTheLoopGoesOn)
{
    kernel::InstallWorldHandlers();
    auto receiver = MakeElement<TRecorder>();
    receiver->react = [](TMevraMessage*& msg, bool&) {
        if (msg->GetMessage() == 50)
            throw platform::Exception("v obsluze");
    };
    receiver->PostMsg(50, receiver.get());
    receiver->PostMsg(51, receiver.get());
    platform::App().Run();
    // Two entries mean that message 50 was recorded even though its reaction threw, and that 51
    // was still delivered.
    ASSERT_EQ(receiver->seen.size(), 2u);
    EXPECT_EQ(receiver->seen[1].code, 51);
    EXPECT_TRUE(notifier->Texts().empty());
}

TEST_F(TWorld, ReportErrorAndHandlersWithoutAWorld)
{
    world->ReportError("Skript selhal na řádku 3");
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Skript selhal na řádku 3"});

    kernel::InstallWorldHandlers();
    // The handlers stay installed after the world has gone, so they have to work with a null
    // `World`.
    kernel::Free(World);
    // Drops the script error shown above, so the count of 1 below belongs to the exception alone.
    notifier->Clear();
    platform::App().HandleException(platform::Exception("bez světa"));
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Error);

    // Element messages still reach their receivers through the plain dispatcher.
    auto receiver = MakeElement<TRecorder>();
    receiver->PostMsg(60, receiver.get());
    kernel::PumpMessages();
    EXPECT_EQ(receiver->seen.size(), 1u);
}

TEST_F(TWorld, ApplicPropertiesReadAndWriteTheApplicationObject)
{
    world->SetPropertyStringByName("ApplicTitle", "Ryx");
    world->SetPropertyStringByName("ApplicHintPause", "60000");
    world->SetPropertyStringByName("ApplicShowHint", "False");
    world->SetPropertyStringByName("ApplicHint", "Nápověda");
    world->SetPropertyStringByName("ApplicHelpFile", "ryx.chm");
    world->SetPropertyStringByName("ApplicHintColor", "255");
    // Title, pause and hint flag are read from the application object, the other three back
    // through the world, which covers both directions of the properties.
    EXPECT_EQ(application->GetTitle(), "Ryx");
    EXPECT_EQ(application->GetHintPause(), 60000);
    EXPECT_FALSE(application->GetShowHint());
    EXPECT_EQ(world->GetPropertyStringByName("ApplicHint"), "Nápověda");
    EXPECT_EQ(world->GetPropertyStringByName("ApplicHelpFile"), "ryx.chm");
    EXPECT_EQ(world->GetPropertyStringByName("ApplicHintColor"), "255");

    const std::string exe = world->GetPropertyStringByName("ApplicExeName");
    const std::string dir = world->GetPropertyStringByName("ApplicDir");
    // A fatal check, because back() on an empty string is undefined.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // The directory ends with its slash, so the program's path is exactly the directory followed
    // by "kernel_tests", with no separator to add.
    EXPECT_EQ(exe.substr(0, dir.size()), dir);
    EXPECT_EQ(exe.substr(dir.size()), "kernel_tests");
    EXPECT_EQ(world->GetPropertyStringByName("Application"), "0");
    EXPECT_EQ(world->GetPropertyStringByName("ApplicMainForm"), "0");
}

TEST_F(TWorld, ApplicationAndMainFormAreReadOnlyHandles)
{
    for (const char* name : {"Application", "ApplicMainForm"})
    {
        // The number written has to vanish without a trace: the handle still reads 0 afterwards.
        world->SetPropertyStringByName(name, "17");
        EXPECT_EQ(world->GetPropertyStringByName(name), "0") << name;
    }
}

TEST_F(TWorld, AWorldRecordBeingLoadedLeavesTheApplicationAndTheDispatcherAlone)
{
    auto* mainTool = NewMainTool();
    world->SetMainTool(mainTool);
    // Set before the load begins; this is the value the writes during the load must not replace.
    application->SetTitle("Ryx");
    auto* loaded = NewElement<::TWorld>();
    auto* loadedTool = NewMainTool();
    {
        // The load lasts until the closing brace of this block, so all writes inside it count as
        // coming from a model's record.
        kernel::ScopedModelLoad loading;
        // The running program's own world is written as well as the loaded one, since a load has
        // to leave the application alone through either.
        for (auto* target : {world, loaded})
        {
            target->SetPropertyStringByName("ApplicTitle", "Cizí");
            target->SetPropertyStringByName("ApplicHint", "cizí nápověda");
            target->SetPropertyStringByName("ApplicHelpFile", "cizi.chm");
            target->SetPropertyStringByName("ApplicShowHint", "False");
            target->SetPropertyStringByName("ApplicHintPause", "1");
            target->SetPropertyStringByName("ApplicHintColor", "255");
        }
        loaded->SetMainTool(loadedTool);
    }
    EXPECT_EQ(application->GetTitle(), "Ryx");
    EXPECT_EQ(application->GetHint(), "");
    EXPECT_EQ(application->GetHelpFile(), "");
    EXPECT_TRUE(application->GetShowHint());
    EXPECT_EQ(application->GetHintPause(), platform::HeadlessApplication::kDefaultHintPause);
    EXPECT_EQ(kernel::GetMainTool(), mainTool);
    EXPECT_GE(loaded->IndexOf(loadedTool), 0) << "the loaded tool stays the loaded world's child";

    // Outside a load only the program's world hands its tool to the dispatcher.
    auto* otherTool = NewMainTool();
    // The load is over, but `loaded` is not the global `World`, so the dispatcher keeps the
    // program's tool.
    loaded->SetMainTool(otherTool);
    EXPECT_EQ(kernel::GetMainTool(), mainTool);
    // This world was never stored in `World`, so TearDown would not free it.
    kernel::Free(loaded);
}

TEST_F(TWorld, TestElementIsKeptAsTheTestedElement)
{
    auto element = MakeElement<TOwnerElement>();
    world->SetPropertyStringByName("TestElement", std::to_string(kernel::HandleOf(element.get())));
    EXPECT_EQ(GetTestedElement(), element.get());
    // Destroying the element must clear the reference to it, or the next read would return a
    // dangling pointer.
    element.reset();
    EXPECT_EQ(GetTestedElement(), nullptr);
}

} // namespace world_tests
