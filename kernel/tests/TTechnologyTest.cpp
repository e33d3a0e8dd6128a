/*
 * Exercises technologies, which are tools that hold and run other tools: running them in sequence
 * or by index, freeing those that ended, tracking the active one and building them from models.
 * Probe tools write their runs and deaths into logs owned by the test, so order and lifetime can
 * be read afterwards. Posted messages wait in a queue until the recording main tool is pumped,
 * which lets a test look at the state between two deliveries. Elements reach string properties as
 * handles in text form.
 */
#include "ToolProbes.h"

#include "kernel/ElementHandle.h"
#include "kernel/TElementModel.h"
#include "kernel/TTechnology.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

namespace {

// Gives the handle as decimal text, the form in which properties such as ToolToAdd or ElseTool
// take an element.
std::string HandleText(TElement* element)
{
    return std::to_string(kernel::HandleOf(element));
}

/** Three probe tools A, B, C in a sequential technology, each producing its own output element. */
struct Chain
{
    Chain()
    {
        for (const char* name : {"A", "B", "C"})
        {
            TProbeTool* tool = probes::NamedTool(name, &runs, &log);
            // The probe keeps a plain pointer to its output. It stays valid while the vector
            // grows, because growth moves the owning pointers and not the elements.
            tool->produce = outputs.emplace_back(MakeElement<TOwnerEntity>()).get();
            tools.push_back(tool);
            technology->AddTool(tool);
        }
    }

    // The tools hold the addresses of runs and log, so a Chain must stay where it was built.
    // Members are destroyed in reverse order, so the technology goes before the logs and outputs
    // its tools point to.
    std::vector<std::string> runs;
    probes::DeathLog log;
    std::vector<kernel::ElementPtr<TOwnerEntity>> outputs;
    std::vector<TProbeTool*> tools;
    kernel::ElementPtr<TSeqTechnology> technology = MakeElement<TSeqTechnology>();
    kernel::ElementPtr<TOwnerEntity> input = MakeElement<TOwnerEntity>();
};

} // namespace

TEST(TSeqTechnology, RunsItsToolsInOrderChainingOutputToInput)
{
    Chain chain;
    chain.technology->SetInput(chain.input.get());
    chain.technology->DoIt();
    EXPECT_EQ(chain.runs, (std::vector<std::string>{"A", "B", "C"}));
    // Each probe saw exactly one input: A the technology's own, B the output of A, C the output of
    // B.
    EXPECT_EQ(chain.tools[0]->inputs, std::vector<TElement*>{chain.input.get()});
    EXPECT_EQ(chain.tools[1]->inputs, std::vector<TElement*>{chain.outputs[0].get()});
    EXPECT_EQ(chain.tools[2]->inputs, std::vector<TElement*>{chain.outputs[1].get()});
    EXPECT_EQ(chain.technology->GetOutput(), chain.outputs[2].get());
    // After a full run the index stays on the last tool, 2 of the indexes 0 to 2.
    EXPECT_EQ(chain.technology->GetActiveToolIndex(), 2);
    EXPECT_EQ(chain.technology->GetError(), 0);
    EXPECT_TRUE(chain.technology->HasStatus(st_FOCUSED));
    // Every tool works with the technology's parameter list.
    for (TProbeTool* tool : chain.tools)
        EXPECT_EQ(tool->GetParameters(), chain.technology->GetParameters());
    // The four owners are the technology and its three tools.
    EXPECT_EQ(chain.technology->GetParameters()->GetOwnersCount(), 4);

    // A second run keeps the shared list.
    chain.technology->SetInput(chain.input.get());
    chain.technology->DoIt();
    EXPECT_EQ(chain.runs.size(), 6u);
    // Still four owners: handing the same list to the same tools again must not count them twice.
    EXPECT_EQ(chain.technology->GetParameters()->GetOwnersCount(), 4);
}

TEST(TSeqTechnology, WithoutToolsLeavesItsOutputAlone)
{
    auto technology = MakeElement<TSeqTechnology>();
    auto before = MakeElement<TOwnerEntity>();
    technology->SetOutput(before.get());
    technology->DoIt();
    EXPECT_EQ(technology->GetOutput(), before.get());
    EXPECT_TRUE(technology->HasStatus(st_FOCUSED));
    // No children at all shows that the run did not create a parameter list or a tool list on the
    // way.
    EXPECT_EQ(technology->ElementsCount(), 0);
}

TEST(TSeqTechnology, StopsAtTheFirstFailingToolAndReportsItsError)
{
    Chain chain;
    chain.tools[1]->failWith = 5;
    chain.technology->DoIt();
    EXPECT_EQ(chain.runs, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(chain.technology->GetError(), 5);
    // The index stays on the failing tool, B, so a caller can tell which one stopped the run.
    EXPECT_EQ(chain.technology->GetActiveToolIndex(), 1);
    // The output is that of A, the last tool that succeeded; C was never started.
    EXPECT_EQ(chain.technology->GetOutput(), chain.outputs[0].get());

    chain.tools[1]->failWith = 0;
    // A new run drops the earlier error and gets through to C, whose output takes the place of
    // A's.
    chain.technology->DoIt();
    EXPECT_EQ(chain.technology->GetError(), 0);
    EXPECT_EQ(chain.technology->GetOutput(), chain.outputs[2].get());
}

TEST(TSelectTechnology, RunsTheToolAtSelIndexElseTheElseTool)
{
    // One index against a technology of two tools, where only 0 and 1 select a listed tool. The
    // last field holds the names expected to run.
    struct Row
    {
        const char* name;
        int selIndex;
        bool withElse;
        std::vector<std::string> runs;
    };
    const Row rows[] = {{"inside", 1, true, {"B"}},
                        {"beyond", 5, true, {"Jinak"}},
                        {"negative", -1, true, {"Jinak"}},
                        {"beyond_without_else", 5, false, {}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<std::string> runs;
        auto technology = MakeElement<TSelectTechnology>();
        auto input = MakeElement<TOwnerEntity>();
        auto output = MakeElement<TOwnerEntity>();
        for (const char* name : {"A", "B"})
            technology->AddTool(probes::NamedTool(name, &runs));
        TProbeTool* elseTool = nullptr;
        if (row.withElse)
        {
            elseTool = probes::NamedTool("Jinak", &runs);
            // The else tool is set by its handle, and the assert shows that the handle resolves to
            // the same object. It is kept apart from the tools that SelIndex counts.
            technology->SetPropertyStringByName("ElseTool", HandleText(elseTool));
            ASSERT_EQ(technology->GetElseTool(), elseTool);
        }
        technology->SetPropertyStringByName("SelIndex", std::to_string(row.selIndex));
        technology->SetInput(input.get());
        // Whichever tool runs yields the same output, so one comparison serves each row. If
        // nothing runs, the technology's output stays null.
        for (int i = 0; i < 2; ++i)
            static_cast<TProbeTool*>(technology->GetTool(i))->produce = output.get();
        if (elseTool)
            elseTool->produce = output.get();
        technology->DoIt();
        EXPECT_EQ(runs, row.runs);
        EXPECT_EQ(technology->GetOutput(), row.runs.empty() ? nullptr : output.get());
        // Unlike the sequential technology, this one is not left focused after its run.
        EXPECT_FALSE(technology->HasStatus(st_FOCUSED));
    }
}

TEST(TSelectTechnology, ReplacingTheElseToolFreesThePreviousOne)
{
    probes::DeathLog log;
    auto technology = MakeElement<TSelectTechnology>();
    TProbeTool* first = probes::NamedTool("první", nullptr, &log);
    technology->SetElseTool(first);
    // The technology owns its else tool, so setting another one frees the first. Setting null
    // afterwards leaves no child behind.
    technology->SetElseTool(probes::NamedTool("druhý"));
    EXPECT_TRUE(log.Died(first));
    EXPECT_EQ(technology->GetElseTool()->GetName(), "druhý");
    technology->SetElseTool(nullptr);
    EXPECT_EQ(technology->GetElseTool(), nullptr);
    EXPECT_EQ(technology->ElementsCount(), 0);
}

TEST(TTechnology, AToolThatQuitsIsFreedWhenItsEndMessageIsDispatched)
{
    testsupport::ScopedRecordingMainTool mainTool;
    probes::DeathLog log;
    auto technology = MakeElement<TTechnology>();
    TProbeTool* tool = probes::NamedTool("Končí", nullptr, &log);
    technology->AddTool(tool);
    // The tool sends the quit request to itself, and nothing happens until the queue is pumped.
    tool->PostMsg(tm_QuitTask, tool);
    mainTool.Pump(); // the tool quits and posts its end to the tool list
    // Freeing waits for a second message, so the tool is not destroyed while it is still handling
    // its own quit request.
    EXPECT_FALSE(log.Died(tool));
    EXPECT_EQ(technology->ToolsCount(), 1);
    mainTool.Pump(); // the list hands the end on to the technology, which frees the tool
    EXPECT_TRUE(log.Died(tool));
    EXPECT_TRUE(technology->GetNoTools());
}

TEST(TTechnology, AnEndMessageFromAToolOutsideTheListFreesNothing)
{
    testsupport::ScopedRecordingMainTool mainTool;
    probes::DeathLog log;
    auto technology = MakeElement<TTechnology>();
    technology->AddTool(probes::NamedTool("Vlastní", nullptr, &log));
    // The test owns this tool and will free it, so a technology that freed it on the end message
    // would cause a double free.
    auto stranger = MakeElement<TProbeTool>();
    stranger->log = &log;
    stranger->PostMsg(tm_EndTask, technology.get());
    technology->PostMsg(tm_EndTask, technology.get()); // the technology itself is no tool of its list
    // Both messages were queued before this call, so one pump delivers them.
    mainTool.Pump();
    EXPECT_TRUE(log.dead.empty());
    EXPECT_EQ(technology->ToolsCount(), 1);
}

TEST(TTechnology, ToolListCommandsTakeCheckedHandles)
{
    probes::DeathLog log;
    auto technology = MakeElement<TTechnology>();
    TProbeTool* kept = probes::NamedTool("Držený", nullptr, &log);
    TProbeTool* freed = probes::NamedTool("Uvolněný", nullptr, &log);
    technology->SetPropertyStringByName("ToolToAdd", HandleText(kept));
    technology->SetPropertyStringByName("ToolToAdd", HandleText(freed));
    // The search by name ignores case: "držený" finds "Držený".
    EXPECT_EQ(technology->GetToolByName("držený"), kept);
    technology->SetPropertyStringByName("ToolToFree", HandleText(freed));
    EXPECT_TRUE(log.Died(freed));
    // Removing only detaches the tool. It is left alive with no owners, so the test has to free it
    // at the end.
    technology->SetPropertyStringByName("ToolToRemove", HandleText(kept));
    EXPECT_TRUE(technology->GetNoTools());
    EXPECT_FALSE(log.Died(kept));
    EXPECT_EQ(kept->GetOwnersCount(), 0);
    kernel::Free(kept);
}

TEST(TTechnology, ActiveToolFollowsTheIndexInsideTheList)
{
    auto technology = MakeElement<TTechnology>();
    EXPECT_EQ(technology->GetActiveTool(), nullptr);
    TProbeTool* a = probes::NamedTool("A");
    TProbeTool* b = probes::NamedTool("B");
    technology->AddTool(a);
    technology->AddTool(b);
    // The index starts at 0, so the first tool added is active without being chosen.
    EXPECT_EQ(technology->GetActiveTool(), a);
    auto stranger = MakeElement<TProbeTool>();
    struct Row
    {
        const char* name;
        // The rows run in order on the same technology, so each one starts from the state the
        // previous row left.
        std::function<void()> set;
        int index;
        TTool* active;
    };
    // An index outside the list or a tool that isn't in it is not clamped or ignored: it clears
    // the choice to -1 and no tool. With two tools, index 2 is already outside.
    const Row rows[] = {
        {"index_inside", [&] { technology->SetActiveToolIndex(1); }, 1, b},
        {"index_beyond", [&] { technology->SetActiveToolIndex(2); }, -1, nullptr},
        {"tool_listed", [&] { technology->SetActiveTool(a); }, 0, a},
        {"tool_foreign", [&] { technology->SetActiveTool(stranger.get()); }, -1, nullptr},
        {"by_name", [&] { technology->SetPropertyStringByName("ActiveTool", HandleText(b)); }, 1, b},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.set();
        EXPECT_EQ(technology->GetActiveToolIndex(), row.index);
        EXPECT_EQ(technology->GetActiveTool(), row.active);
    }
}

TEST(TTechnology, ZeroActivityAsksEveryToolAndEndsForAll)
{
    auto technology = MakeElement<TTechnology>();
    TProbeTool* busy = probes::NamedTool("Zaneprázdněný");
    TProbeTool* calm = probes::NamedTool("Klidný");
    technology->AddTool(busy);
    technology->AddTool(calm);
    busy->SetHighActivity(true);
    EXPECT_FALSE(technology->ReadyForZeroActivity());
    // The busy tool comes first in the list, so this also shows that the request goes on to the
    // calm one after a refusal. The technology marks itself as well.
    for (TTool* tool : {static_cast<TTool*>(technology.get()), static_cast<TTool*>(busy), static_cast<TTool*>(calm)})
        EXPECT_TRUE(tool->GetZeroActivity());
    technology->EndZeroActivity();
    for (TTool* tool : {static_cast<TTool*>(technology.get()), static_cast<TTool*>(busy), static_cast<TTool*>(calm)})
        EXPECT_FALSE(tool->GetZeroActivity());
    busy->SetHighActivity(false);
    EXPECT_TRUE(technology->ReadyForZeroActivity());
}

TEST(TTechnology, CreateToolByModelRefusesWhatIsNoRegisteredTool)
{
    probes::RegisterToolProbes();
    testsupport::ScopedRecordingMainTool mainTool;
    struct Row
    {
        // A class name and the protocol lines it should cause. An empty name is refused without a
        // line.
        const char* className;
        std::vector<std::string> protocol;
    };
    const Row rows[] = {
        {"TEntity", {"Class: TEntity is not a Tool"}}, {"TNeznámý", {"Unknown class: TNeznámý"}}, {"", {}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.className);
        // Drops the lines of the previous row, so that each row sees just its own.
        mainTool->Clear();
        auto technology = MakeElement<TTechnology>();
        auto model = MakeElement<TToolModel>();
        model->SetElementClassName(row.className);
        EXPECT_EQ(technology->CreateToolByModel(model.get()), nullptr);
        EXPECT_TRUE(technology->GetNoTools());
        // Protocol lines are posted as messages, so they can be read only after a pump.
        mainTool.Pump();
        EXPECT_EQ(mainTool->Protocol(), row.protocol);
    }
    EXPECT_EQ(MakeElement<TTechnology>()->CreateToolByModel(nullptr), nullptr);
}

TEST(TTechnology, CreateToolByModelBuildsNamesAttachesAndConfiguresTheTool)
{
    probes::RegisterToolProbes();
    auto technology = MakeElement<TProbeTechnology>();
    auto* model = NewElement<TToolModel>();
    model->SetName("Pila");
    // The class is found regardless of case; the tool built reports its name as TProbeTool.
    model->SetElementClassName("tprobetool");
    // Names the technology's property that is to receive the new tool, which is why GetWorker
    // returns it below.
    model->SetAttachToPropertyName("Worker");
    model->GetModelProperties()->SetPropertyStringByName("Width", "12");

    // Setting this one property does the whole job: it creates the tool, names it, lists it,
    // attaches it, gives it the model and sets Width from the text "12" to the number 12.
    technology->SetPropertyStringByName("NewToolByModel", HandleText(model));
    TTool* tool = technology->GetToolByName("Pila");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->ClassName(), "TProbeTool");
    EXPECT_EQ(technology->GetWorker(), tool);
    EXPECT_EQ(tool->GetSelfModel(), model);
    EXPECT_EQ(static_cast<TProbeTool*>(tool)->width, 12);
    EXPECT_EQ(model->GetInstance(), tool);
}

namespace {

// A technology model with two tool models, each setting Width.
TToolModel* TechnologyModel(bool dynamic)
{
    auto* model = NewElement<TToolModel>();
    model->SetName("Linka");
    model->SetElementClassName("TProbeTechnology");
    model->SetDynamicTool(dynamic);
    for (const char* name : {"Řez", "Sušení"})
    {
        // Setting a new tool name appends a tool model, which GetLastTool then returns. The order
        // of names here is therefore the order of the tools built later.
        model->SetNewToolName(name);
        TToolModel* toolModel = model->GetLastTool();
        toolModel->SetElementClassName("TProbeTool");
        toolModel->GetModelProperties()->SetPropertyStringByName("Width", "3");
    }
    return model;
}

} // namespace

TEST(TTechnology, CreateSelfByModelBuildsItsToolsUnlessDynamic)
{
    probes::RegisterToolProbes();
    auto fixed = MakeElement<TProbeTechnology>();
    // The model is handed over to the technology, so the test does not free it.
    fixed->SetSelfModel(TechnologyModel(false));
    fixed->CreateSelfByModel();
    ASSERT_EQ(fixed->ToolsCount(), 2);
    EXPECT_EQ(fixed->GetTool(0)->GetName(), "Řez");
    EXPECT_EQ(fixed->GetTool(1)->GetName(), "Sušení");
    EXPECT_EQ(static_cast<TProbeTool*>(fixed->GetTool(1))->width, 3);

    auto dynamic = MakeElement<TProbeTechnology>();
    dynamic->SetSelfModel(TechnologyModel(true));
    // For a dynamic model this step sets the flag but builds no tools; they appear with
    // CreateDynamicPart.
    dynamic->CreateSelfByModel();
    EXPECT_TRUE(dynamic->GetDynamicTool());
    EXPECT_TRUE(dynamic->GetNoTools());
    dynamic->CreateDynamicPart();
    ASSERT_EQ(dynamic->ToolsCount(), 2);

    // Taking the dynamic part down keeps what the tools were set to in their models.
    static_cast<TProbeTool*>(dynamic->GetTool(0))->width = 99;
    probes::DeathLog log;
    // Only the first tool gets the log, so one death is recorded although two tools go. The log is
    // declared after the technology and destroyed before it, which works because that tool is gone
    // by then.
    static_cast<TProbeTool*>(dynamic->GetTool(0))->log = &log;
    dynamic->DestroyDynamicPart();
    EXPECT_TRUE(dynamic->GetNoTools());
    EXPECT_EQ(log.dead.size(), 1u);
    const TToolModel* firstModel = static_cast<TToolModel*>(dynamic->GetSelfModel()->FindModelTools()->Get(0));
    // The model began with "3". Before the tool was freed, its live value 99 was written back, so
    // building the dynamic part again would start from 99.
    EXPECT_EQ(firstModel->FindModelProperties()->PropertyModel("Width")->GetValue(), "99");
}
