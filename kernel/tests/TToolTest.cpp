/*
 * Covers what tools have in common: the status word, input and output, parameters, progress
 * display, quitting, waiting for zero activity and setting themselves up from a model. Much of it
 * is seen from outside, through published properties as text and through messages that a recording
 * main tool or an owner receives. Messages are queued, so a test pumps the queue before it looks
 * at their effect. Death logs show which elements were freed, and when.
 */
#include "ToolProbes.h"

#include "kernel/ElementHandle.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TElementModel.h"
#include "kernel/TTool.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <thread>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// Element properties read and write the element's handle as decimal text; no element reads as "0".
std::string HandleText(TElement* element)
{
    return std::to_string(kernel::HandleOf(element));
}

} // namespace

TEST(TTool, NewToolIsIdleAndHasNoParameterListUntilAsked)
{
    auto tool = MakeElement<TTool>();
    EXPECT_TRUE(tool->GetStatus().Empty());
    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_TRUE(tool->GetNoParameters());
    EXPECT_EQ(tool->ElementsCount(), 0);
    // The first call creates the list as a child of the tool, and later calls return the same one.
    // Asking GetNoParameters creates nothing, as the child count of 0 above shows.
    TParameters* list = tool->GetParameters();
    EXPECT_EQ(tool->ElementsCount(), 1);
    EXPECT_EQ(tool->GetParameters(), list);
    EXPECT_EQ(MakeElement<TTechnology>()->GetActiveToolIndex(), 0);
}

// A script may free the element it gave a tool before the tool runs; the tool must then see no input rather than
// the freed memory, by its accessors and by its published properties alike.
TEST(TTool, AnInputOrOutputFreedElsewhereReadsAsNone)
{
    auto tool = MakeElement<TTool>();
    TElement* input = NewElement<TElement>();
    TElement* output = NewElement<TElement>();
    tool->SetInput(input);
    tool->SetOutput(output);
    EXPECT_EQ(tool->GetInput(), input);
    EXPECT_EQ(tool->GetPropertyStringByName("Output"), HandleText(output));
    kernel::Free(input);
    kernel::Free(output);
    EXPECT_EQ(tool->GetInput(), nullptr);
    EXPECT_EQ(tool->GetOutput(), nullptr);
    EXPECT_EQ(tool->GetPropertyStringByName("Input"), "0");
    // Setting the input again after the old one was freed must work without touching the freed
    // element.
    tool->SetInput(nullptr);
    EXPECT_EQ(tool->GetInput(), nullptr);
}

TEST(TTool, PublishesItsPropertiesInOrderWithTheirStorage)
{
    // The property name in its expected position, and whether a newly made tool would store it.
    struct Row
    {
        const char* name;
        bool stored;
    };
    const Row rows[] = {{"Input", false},       {"Output", false},      {"Busy", false},       {"Idle", false},
                        {"ZeroActivity", true}, {"HighActivity", true}, {"InProgress", false}, {"BreakWork", false},
                        {"DynamicTool", true},  {"SelfModel", false},   {"Error", false},      {"NextParameter", false},
                        {"NoProgress", true},   {"Client", true}};
    auto tool = MakeElement<TTool>();
    const kernel::PropertyList& list = kernel::PropertiesOf(TTool::StaticClass());
    // Inherited properties come before the tool's own, so positions are counted from "Input". The
    // count check below also requires that nothing follows "Client".
    const int first = list.IndexOf("Input");
    ASSERT_GE(first, 0);
    ASSERT_EQ(list.Count(), first + static_cast<int>(std::size(rows)));
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(list.At(first + i)->name, rows[i].name);
        EXPECT_EQ(kernel::IsStoredProp(*tool, *list.At(first + i)), rows[i].stored);
    }
}

TEST(TTool, StatusBitsSitWhereTheStatusWordPutsThem)
{
    auto tool = MakeElement<TTool>();
    tool->SetPropertyStringByName("Busy", "True");
    tool->SetPropertyStringByName("Idle", "True");
    tool->SetPropertyStringByName("NoProgress", "True");
    tool->DoIt();
    // DoIt adds the focused state to the three set by name. Comparing the whole word shows both
    // the positions of the four bits and that no other bit is set.
    EXPECT_EQ(tool->GetStatus().Bits(), (1u << 0) | (1u << 1) | (1u << 6) | (1u << 7));
    tool->SetPropertyStringByName("Busy", "False");
    EXPECT_FALSE(tool->HasStatus(st_BUSY));
    EXPECT_TRUE(tool->HasStatus(st_FOCUSED));
}

TEST(TTool, BreakWorkReadsEitherBreakAndFalseClearsBoth)
{
    auto tool = MakeElement<TTool>();
    EXPECT_EQ(tool->GetPropertyStringByName("BreakWork"), "False");
    tool->SetPropertyStringByName("BreakWork", "True");
    EXPECT_TRUE(tool->HasStatus(st_BREAK));
    EXPECT_EQ(tool->GetPropertyStringByName("BreakWork"), "True");

    // Clears the plain break first, so that BreakWork can read true below only because of the
    // other status.
    tool->SetBreak(false);
    tool->IncludeStatus(st_BREAK_AND_DOIT);
    EXPECT_TRUE(tool->GetBreakWork());
    tool->SetPropertyStringByName("BreakWork", "False");
    EXPECT_FALSE(tool->HasStatus(st_BREAK_AND_DOIT));
    EXPECT_FALSE(tool->HasStatus(st_BREAK));
    EXPECT_FALSE(tool->GetBreakWork());
}

TEST(TTool, QuitMessageEndsTheToolAndTellsItsOwners)
{
    testsupport::ScopedRecordingMainTool mainTool;
    auto owner = MakeElement<TRecorder>();
    TTool* tool = NewElement<TTool>();
    owner->AddElement(tool);
    // Running the tool makes it focused; losing that state is how the quit becomes visible below.
    tool->DoIt();
    tool->PostMsg(tm_QuitTask, tool);
    // The first pump delivers the quit request, and the tool gives up its focus and posts its end.
    // That message waits for the second pump, which brings it to the owner.
    mainTool.Pump();
    EXPECT_FALSE(tool->HasStatus(st_FOCUSED));
    mainTool.Pump();
    ASSERT_EQ(owner->seen.size(), 1u);
    EXPECT_EQ(owner->seen[0].code, tm_EndTask);
    EXPECT_EQ(owner->seen[0].sender, tool);

    // A tool that may not quit stays focused and says nothing.
    auto* stubborn = NewElement<TProbeTool>();
    stubborn->mayQuit = false;
    owner->AddElement(stubborn);
    stubborn->DoIt();
    stubborn->PostMsg(tm_QuitTask, stubborn);
    // Two pumps again, so that an end message would have reached the owner had one been posted.
    // The count of 1 below is still the first tool's.
    mainTool.Pump();
    mainTool.Pump();
    EXPECT_TRUE(stubborn->HasStatus(st_FOCUSED));
    EXPECT_EQ(owner->seen.size(), 1u);
}

TEST(TTool, ProgressReachesTheMainToolInOrder)
{
    testsupport::ScopedRecordingMainTool mainTool;
    auto tool = MakeElement<TTool>();
    tool->StartProgress("Výpočet ploch", 0, 100);
    // StartProgress pumps once, so the main tool has the start already.
    ASSERT_EQ(mainTool->ProgressCodes(), std::vector<int>{tm_ProgressStart});
    EXPECT_TRUE(tool->GetInProgress());
    tool->SetProgress(40);
    tool->SetMaxProgress(200);
    tool->SetProgressText("Porost 12a");
    tool->EndProgress();
    EXPECT_FALSE(tool->GetInProgress());

    // The codes follow the order of the calls, not their numeric order: the text message is 14 and
    // the end is 13. The test itself pumps nothing, so the tool's own calls have had these
    // messages delivered by now.
    EXPECT_EQ(mainTool->ProgressCodes(), (std::vector<int>{10, 11, 12, 14, 13}));
    const auto& records = mainTool->Records();
    EXPECT_EQ(records[0].processName, "Výpočet ploch");
    EXPECT_EQ(records[0].minProgress, 0);
    EXPECT_EQ(records[0].maxProgress, 100);
    EXPECT_EQ(records[1].progress, 40);
    EXPECT_EQ(records[2].maxProgress, 200);
    EXPECT_EQ(records[3].text, "Porost 12a");
    for (const auto& record : records)
    {
        EXPECT_EQ(record.sender, tool.get());
        EXPECT_EQ(record.receiver, mainTool.get());
    }
}

TEST(TTool, ProgressIsSilentWithNoProgressOrWithoutAnOpenDisplay)
{
    testsupport::ScopedRecordingMainTool mainTool;
    auto tool = MakeElement<TTool>();
    // No display was started, so these calls have nothing to update and must post nothing.
    tool->SetProgress(5);
    tool->SetMaxProgress(5);
    tool->SetProgressText("nic");
    tool->EndProgress();

    // With this set, even StartProgress opens no display, and the calls after it stay silent too.
    tool->SetPropertyStringByName("NoProgress", "True");
    tool->StartProgress("Potichu", 0, 10);
    tool->SetProgress(5);
    tool->EndProgress();
    mainTool.Pump();
    EXPECT_TRUE(mainTool->Records().empty());
    EXPECT_FALSE(tool->GetInProgress());
}

TEST(TTool, ProgressStartedOnAWorkerThreadPostsNothing)
{
    testsupport::ScopedRecordingMainTool mainTool;
    auto tool = MakeElement<TTool>();
    std::thread worker([&] { tool->StartProgress("Vlákno", 0, 10); });
    // Joining first means the worker is done with the tool before this thread reads it.
    worker.join();
    EXPECT_FALSE(tool->GetInProgress());
    // Looks into the queue itself, not at what was received, so a message left waiting there would
    // show as well.
    EXPECT_EQ(mainTool.Queue().PendingCount(), 0u);
}

TEST(TTool, FreeingAToolWithOpenProgressEndsIt)
{
    testsupport::ScopedRecordingMainTool mainTool;
    TTool* tool = NewElement<TTool>();
    tool->StartProgress("Krátký", 0, 1);
    // Kept for comparison only; the object behind it is gone after the next line. The end message
    // is delivered after its sender was freed, so the sender can still be told apart but not used.
    const TElement* address = tool;
    kernel::Free(tool);
    mainTool.Pump();
    ASSERT_EQ(mainTool->ProgressCodes(), (std::vector<int>{tm_ProgressStart, tm_ProgressEnd}));
    EXPECT_EQ(mainTool->Records().back().sender, address);
}

TEST(TTool, LeavingHighActivityWhileWaitingForZeroActivityTellsTheMainTool)
{
    testsupport::ScopedRecordingMainTool mainTool;
    auto tool = MakeElement<TTool>();
    tool->SetHighActivity(true);
    tool->SetHighActivity(false); // nobody waits yet
    mainTool.Pump();
    EXPECT_TRUE(mainTool->Records().empty());

    tool->SetHighActivity(true);
    // Asking a busy tool does two things: it answers no and marks the tool as waited for. That
    // mark makes the later end of high activity post a message, which it did not do above.
    EXPECT_FALSE(tool->ReadyForZeroActivity());
    EXPECT_TRUE(tool->GetZeroActivity());
    // Leaving high activity through the property must notify in the same way as the setter.
    tool->SetPropertyStringByName("HighActivity", "False");
    mainTool.Pump();
    EXPECT_EQ(mainTool->Codes(), std::vector<int>{tm_ZeroActivity});
    EXPECT_TRUE(tool->ReadyForZeroActivity());
    tool->EndZeroActivity();
    EXPECT_FALSE(tool->GetZeroActivity());
}

TEST(TTool, NamedAndPositionalParameters)
{
    probes::DeathLog log;
    auto tool = MakeElement<TTool>();
    auto* first = probes::Named<TProbeOwnerElement>("první", &log);
    tool->AddParameter(first);
    EXPECT_EQ(tool->GetParameter(0), first);
    EXPECT_FALSE(tool->GetNoParameters());

    auto* area = probes::Named<TProbeOwnerElement>("Plocha", &log);
    // Setting NextParameter appends the element as another parameter; it is then found by name
    // without regard to case.
    tool->SetPropertyStringByName("NextParameter", HandleText(area));
    EXPECT_EQ(tool->GetNameParameter("plocha"), area);

    auto* replacement = probes::Named<TProbeOwnerElement>("Jiná", &log);
    // The replacement was made as "Jiná" but is found under "Plocha" afterwards. The old parameter
    // is freed, while the others stay as they were.
    tool->SetNameParameter("Plocha", replacement);
    EXPECT_EQ(tool->GetNameParameter("Plocha"), replacement);
    EXPECT_TRUE(log.Died(area));
    EXPECT_EQ(tool->GetNameParameter("první"), first);

    tool->FreeParameters();
    EXPECT_TRUE(log.Died(first));
    EXPECT_TRUE(tool->GetNoParameters());
}

TEST(TTool, SharedParameterListLivesWhileOneToolHoldsIt)
{
    // Declared first so that it outlives the second tool, whose parameter still points to it when
    // the test ends.
    probes::DeathLog log;
    // Held by a plain pointer because it is freed in the middle of the test. The list then drops
    // from two owners to one and must survive with its contents.
    TTool* first = NewElement<TTool>();
    auto second = MakeElement<TTool>();
    auto* list = NewElement<TParameters>();
    list->AddElement(probes::Named<TProbeOwnerElement>("hodnota", &log));
    first->SetParameters(list);
    second->SetParameters(list);
    second->SetParameters(list); // the same list again is kept, not freed and re-added
    EXPECT_EQ(list->GetOwnersCount(), 2);
    kernel::Free(first);
    EXPECT_EQ(second->GetParameters(), list);
    EXPECT_EQ(list->GetOwnersCount(), 1);
    EXPECT_TRUE(log.dead.empty());
}

TEST(TTool, NumberedPropertiesFollowTheToolsNumbering)
{
    auto tool = MakeElement<TProbeTool>();
    tool->SetPropertyNumber(1, "25");
    tool->SetPropertyNumber(2, "Smrk");
    // The probe gives no meaning to number 3, so the value is dropped. Reading a number without a
    // property gives an empty text, and a plain tool has none at number 1.
    tool->SetPropertyNumber(3, "ignored");
    EXPECT_EQ(tool->width, 25);
    EXPECT_EQ(tool->GetPropertyNumber(2), "Smrk");
    EXPECT_EQ(tool->GetPropertyNumber(0), "");
    EXPECT_EQ(MakeElement<TTool>()->GetPropertyNumber(1), "");
}

TEST(TTool, CreateSelfByModelWithoutModelPostsAProtocolLine)
{
    testsupport::ScopedRecordingMainTool mainTool;
    auto tool = MakeElement<TProbeTool>();
    tool->SetName("Nástroj");
    tool->CreateSelfByModel();
    // The line is posted and not written directly, so it needs a pump to arrive.
    mainTool.Pump();
    EXPECT_EQ(mainTool->Protocol(), std::vector<std::string>{"Tool: Nástroj class: TProbeTool Has no model!"});
}

namespace {

// A tool model attached to a probe tool named "Pila".
TToolModel* AttachModel(TTool& tool)
{
    tool.SetName("Pila");
    auto* model = NewElement<TToolModel>();
    model->SetName("Pila");
    model->SetElementClassName("TProbeTool");
    // The tool takes the model over. The pointer returned below is good for as long as the tool
    // keeps that model.
    tool.SetSelfModel(model);
    return model;
}

} // namespace

TEST(TTool, CreateSelfByModelSetsValuesThenRunsEveryLink)
{
    auto tool = MakeElement<TProbeTool>();
    TToolModel* model = AttachModel(*tool);
    model->SetDynamicTool(true);
    TModelProperties* properties = model->GetModelProperties();
    properties->SetPropertyStringByName("Width", "7");
    properties->SetPropertyStringByName("Label", "jen odkaz");
    // A link-only property is not set from its model's value, so the label must still be empty
    // after the build.
    properties->PropertyModel("Label")->SetLinkOnly(true);
    // Three links into Bump, each copying Width; the other property models have none.
    TPropertyModel* bump = properties->PropertyModel("Bump");
    // Link-only as well, so the probe's count of bumps comes from the three links alone.
    bump->SetLinkOnly(true);
    for (int i = 0; i < 3; ++i)
        bump->SetNewSourceLink(properties->PropertyModel("Width"));

    // The model knows its tool as soon as it is attached, before anything is built from it.
    EXPECT_EQ(model->GetInstance(), tool.get());
    tool->CreateSelfByModel();
    EXPECT_TRUE(tool->GetDynamicTool());
    EXPECT_EQ(tool->width, 7);
    EXPECT_EQ(tool->label, "");
    EXPECT_EQ(tool->bumps, 3);
    EXPECT_EQ(tool->lastBump, "7");
}

TEST(TTool, SelfModelIsReplacedAndUpdatedFromTheTool)
{
    probes::DeathLog log;
    auto tool = MakeElement<TProbeTool>();
    TToolModel* model = AttachModel(*tool);
    // Adds a property model by name without a value; UpdateModel then fills it with the tool's
    // current 42 as text.
    model->SetNewPropertyName("Width");
    tool->width = 42;
    tool->UpdateModel();
    EXPECT_EQ(model->GetLastPropertyModel()->GetValue(), "42");

    EXPECT_EQ(tool->GetSelfModel(), model);
    EXPECT_EQ(tool->GetPropertyStringByName("SelfModel"), HandleText(model));
    auto* other = NewElement<TToolModel>();
    tool->SetSelfModel(other);
    EXPECT_EQ(tool->GetSelfModel(), other);
    // Just one model is left among the children, so the former one was taken out and its pointer
    // must not be used from here on.
    EXPECT_EQ(tool->GetClassCount(TToolModel::StaticClass()), 1);
}

TEST(TTool, CreateAndExecuteToolRunsAToolOnceAndFreesIt)
{
    probes::RegisterToolProbes();
    testsupport::ScopedRecordingNotifier notifier;
    auto input = MakeElement<TOwnerEntity>();
    // The tool is gone when the call returns, so its run can be seen only in this static counter.
    // The difference is compared because other tests may have raised it already.
    const int runsBefore = TProbeTool::totalRuns;
    // The name is given without its leading T and still finds TProbeTool. In the same way
    // "Neznámý" is looked up, and reported, as TNeznámý.
    EXPECT_TRUE(CreateAndExecuteTool("ProbeTool", input.get()));
    EXPECT_EQ(TProbeTool::totalRuns, runsBefore + 1);
    // This class is known but is no tool, so the call fails without a notice; the single text
    // below belongs to the unknown name.
    EXPECT_FALSE(CreateAndExecuteTool("TEntity", input.get()));
    EXPECT_FALSE(CreateAndExecuteTool("Neznámý", input.get()));
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Neregistrovaný element: TNeznámý"});
}

TEST(TResultTool, ResultsAreReadByNameAndNeverStored)
{
    auto text = MakeElement<TResultTool>();
    text->SetPropertyStringByName("Result", "hotovo");
    EXPECT_EQ(text->GetResult(), "hotovo");
    auto yesNo = MakeElement<TBooleanTool>();
    yesNo->SetResult(true);
    EXPECT_EQ(yesNo->GetPropertyStringByName("Result"), "True");
    for (TTool* tool : {static_cast<TTool*>(text.get()), static_cast<TTool*>(yesNo.get())})
    {
        // Uses the class of the object itself, as "Result" is published by the derived tools and
        // not by the common base.
        const kernel::PropertyList& list = kernel::PropertiesOf(tool->ClassType());
        // Holds for values that were just set, so a result is never stored whatever it contains.
        EXPECT_FALSE(kernel::IsStoredProp(*tool, *list.At(list.IndexOf("Result"))));
    }
}
