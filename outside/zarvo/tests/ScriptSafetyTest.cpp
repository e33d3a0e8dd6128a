/*
 * Runs scripts that misuse the program's elements, loop without end or pile up memory, and checks
 * that the run is stopped or refused with a message while the program stays usable. Most scripts
 * go through RunText, which fills a ScriptRequest and returns the outcome's status, message and
 * result; the ownership cases run inside a TCommandLine held by the main tool instead, so that the
 * running line itself can be a target. Counts of live handles taken before and after a run show
 * whether its elements were freed. Each test makes its own ScriptScene, which supplies the input
 * element and the main tool.
 */
#include "ScriptScene.h"

#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ScriptRun.h"
#include "platform/CancelRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using zarvo_test::ScopedWorld;
using zarvo_test::ScriptScene;

/**
 * Lets go of its children when freed, without freeing them, as a DTD model's element models let go of the models
 * they allow.
 */
class TLettingGoProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLettingGoProbe)

    void Destroy() override
    {
        // Children are taken off from the end until none is left. This has to happen before the
        // base class's Destroy, which would otherwise free the children still listed.
        while (ElementsCount() > 0)
            RemoveElementIndex(ElementsCount() - 1);
        TOwnerEntity::Destroy();
    }
};

/**
 * A model whose parts refer to one another and which frees them through a list of its own, as a DTD model does
 * with its element models: setting `Parts` builds the list and the parts, each listing the next two.
 */
class TPartsModelProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPartsModelProbe)

    std::int32_t GetParts() const { return m_parts; }
    // Each call adds a further list with its own parts, and an earlier list stays. A count of 0
    // gives an empty list, and the remainder below is then never computed.
    void SetParts(std::int32_t count)
    {
        m_parts = count;
        auto* list = kernel::NewElement<TOwnerEntity>();
        AddElement(list);
        // All parts are made before any is linked, because a part also lists parts that come after
        // it.
        for (int i = 0; i < count; ++i)
            list->AddElement(kernel::NewElement<TLettingGoProbe>());
        // The remainder closes the ring: with 40 parts, part 38 lists 39 and 0, and part 39 lists
        // 0 and 1. The cast holds because the list contains nothing but TLettingGoProbe elements.
        for (int i = 0; i < count; ++i)
            for (int step = 1; step <= 2; ++step)
                static_cast<TEntity*>(list->Get(i))->AddElement(list->Get((i + step) % count));
    }

private:
    std::int32_t m_parts = 0;
};

namespace {
constexpr kernel::PropInfo kPartsModelProbeProperties[] = {
    kernel::Property<&TPartsModelProbe::GetParts, &TPartsModelProbe::SetParts>("Parts"),
};
} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLettingGoProbe, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TPartsModelProbe, TOwnerEntity, kPartsModelProbeProperties);

namespace {

// Every call is a separate run with a request of its own. A budget of 0 sets no instruction limit,
// and the input may be null for scripts that do not use it.
zarvo::ScriptOutcome RunText(const std::string& text, TElement* input, std::uint64_t budget = 0,
                             std::size_t memory = zarvo::kScriptMemoryLimit)
{
    zarvo::ScriptRequest request;
    request.text = text;
    request.input = input;
    request.instructionBudget = budget;
    request.memoryLimit = memory;
    return zarvo::RunScript(request);
}

TEST(ScriptSafety, LeavesWhatTheProgramStandsOnWhole)
{
    ScriptScene scene;
    ScopedWorld world;
    TMevraClasses* registry = MevraClasses();
    ASSERT_NE(registry, nullptr);
    // The count and the first entry are noted now and compared after every script, so a registry
    // that lost or swapped a class is noticed.
    const int classCount = registry->ElementsCount();
    TElement* entry = registry->Get(0);
    // Handles are turned into text because the scripts below are built with the numbers written
    // into them.
    const std::string entryHandle = std::to_string(kernel::HandleOf(entry));
    const std::string registryHandle = std::to_string(kernel::HandleOf(registry));
    // The line that runs the scripts is itself a child of the main tool, so scripts can look it up
    // by name and try to free or remove it while it is running.
    auto* line = kernel::NewElement<TCommandLine>();
    line->SetName("Hlavní interpret");
    scene.mainTool->AddElement(line);

    struct Row
    {
        const char* name;
        std::string script;
        const char* refusal; ///< null: the run succeeds
    };
    // The scripts try direct frees, frees through an owner's property, and detours in which a
    // container made by the script takes in a foreign element and is then freed. Refusals name the
    // reason: the element belongs to the program, this script did not create it, or the number
    // belongs to no live element. Rows with a null refusal show what must go on working.
    const Row rows[] = {
        {"world_as_child_then_freed", "local m = create('TOwnerEntity')\nm:AddElement(World)\nfree(m)",
         "patří programu"},
        {"main_tool_as_next_element", "local m = create('TOwnerEntity')\nm.NextElement = MainTool\nfree(m)",
         "patří programu"},
        {"world_children_taken", "local m = create('TOwnerEntity')\nm.AddAllFrom = World\nfree(m)", "patří programu"},
        {"registry_entries_taken", "local m = create('TOwnerEntity')\nm.AddAllFrom = World.ObjectClasses\nfree(m)",
         "patří programu"},
        {"world_freed", "free(World)", "patří programu"},
        {"main_tool_freed_through_owner", "World.ElementToFree = MainTool", "patří programu"},
        {"running_line_freed_through_owner", "MainTool.ElementToFree = MainTool:FindElementByName('Hlavní interpret')",
         "patří programu"},
        {"running_line_removed", "MainTool.ElementToRemove = MainTool:FindElementByName('Hlavní interpret')",
         "patří programu"},
        {"foreign_child_of_the_main_tool_freed", "MainTool.ElementToFree = MainTool.Options",
         "nevytvořil tento skript"},
        {"registry_by_number", "return element(" + registryHandle + ") == nil and element(" + entryHandle + ") == nil",
         nullptr},
        {"registry_entry_as_number", "Input.Anything = " + entryHandle, "nepatří žádnému živému prvku"},
        {"input_taken_along", "local m = create('TOwnerEntity')\nm:AddElement(Input)\nfree(m)\nreturn Input.Name",
         nullptr},
        {"own_element_listed_elsewhere",
         "local e = create('TEntity')\nlocal x = create('TElement')\ne:AddElement(x)\n"
         "local m = create('TOwnerEntity')\nm:AddElement(x)\nfree(m)\nreturn e:Get(0) == x",
         nullptr},
        {"subtree_listed_twice",
         "local m = create('TOwnerEntity')\nlocal n = create('TOwnerEntity')\nlocal x = create('TElement')\n"
         "m:AddElement(n)\nm:AddElement(x)\nn:AddElement(x)\nm:AddElement(m)\nfree(m)\nreturn 1",
         nullptr},
        {"published_properties_stay_writable", "World.ApplicTitle = 'Ryx'\nreturn World.ApplicTitle", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // One line object runs every row, so a refused script must leave it fit for the next.
        line->SetLine(row.script);
        line->SetInput(scene.input.get());
        line->DoIt();
        if (row.refusal)
            EXPECT_NE(line->GetErrorText().find(row.refusal), std::string::npos) << line->GetErrorText();
        else
            EXPECT_EQ(line->GetError(), zarvo::ss_OK) << line->GetErrorText();
        // These checks follow each row, refused or not, because a script may do harm before it is
        // stopped or without any message.
        EXPECT_EQ(World, world.world);
        EXPECT_EQ(World->GetName(), world.world->GetName());
        EXPECT_EQ(registry->ElementsCount(), classCount);
        EXPECT_EQ(registry->Get(0), entry);
        EXPECT_EQ(kernel::GetMainTool(), scene.mainTool);
        EXPECT_EQ(scene.mainTool->FindElementName("Hlavní interpret"), line);
        EXPECT_EQ(scene.input->GetName(), "Vstup");
        // No owner may remain: a container made by the script that took the input in has to let go
        // of it when freed, without freeing it.
        EXPECT_EQ(scene.input->GetOwnersCount(), 0);
    }
    // Both values come from the last row, which sets and returns the title, so that row has to
    // stay at the end of the table.
    EXPECT_EQ(world.world->GetApplicTitle(), "Ryx");
    EXPECT_EQ(line->GetResultLine(), "Ryx");
}

TEST(ScriptSafety, StopsRunawayScriptsWithinTheirBudget)
{
    ScriptScene scene;
    struct Row
    {
        const char* name;
        std::string script;
        std::uint64_t budget;
    };
    // Lua source for two arguments: forty times a and then b as the subject, forty optional a,
    // forty a and a c as the pattern. The subject has no c, so the match must fail, but a plain
    // backtracking matcher would first try an enormous number of ways to share out the optional
    // letters.
    const std::string backtracking = "(\"a\"):rep(40) .. \"b\", (\"a?\"):rep(40) .. (\"a\"):rep(40) .. \"c\"";
    // The pcall and xpcall rows catch errors and start again, so the stop must get past a script's
    // own error handling. The rows with budget 0 set no instruction limit and show that a runaway
    // pattern is ended even so.
    const Row rows[] = {
        {"endless_loop", "while true do end", 5'000'000},
        {"pcall_loop", "while true do pcall(function() while true do end end) end", 5'000'000},
        {"xpcall_in_error_handler", "while true do xpcall(function() while true do end end, print) end", 5'000'000},
        {"backtracking_find", "return string.find(" + backtracking + ")", 0},
        {"backtracking_match_in_pcall", "while true do pcall(string.match, " + backtracking + ") end", 0},
        {"backtracking_gsub",
         "return ((\"a\"):rep(40) .. \"b\"):gsub((\"a?\"):rep(40) .. (\"a\"):rep(40) .. \"c\", \"\")", 0},
        {"backtracking_gmatch", "for m in string.gmatch(" + backtracking + ") do end", 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const zarvo::ScriptOutcome outcome = RunText(row.script, scene.input.get(), row.budget);
        EXPECT_EQ(outcome.status, zarvo::ss_Cancelled) << outcome.message;
        EXPECT_NE(outcome.message.find("skript přerušen"), std::string::npos) << outcome.message;
    }
    // The program goes on: the next run works, and ordinary patterns behave as the library's.
    const zarvo::ScriptOutcome after =
        RunText("local a, b, c = string.find('klic = hodnota', '(%w+)%s*=%s*(%w+)')\n"
                "local s = ('a,b,,c'):gsub(',', ';')\nlocal n = 0\nfor w in ('x y z'):gmatch('%a') do n = n + 1 end\n"
                "return a .. b .. c .. s .. n .. ('[%b()]'):len() .. string.match('  x', '()x')",
                nullptr, 1'000'000);
    // The result joins the pieces in order: find gives 1, 14 and klic, gsub gives a;b;;c, three
    // letters are counted, the text [%b()] is 6 long, and the position capture in match gives 3.
    // Together that is 114klica;b;;c363.
    EXPECT_EQ(after.status, zarvo::ss_OK) << after.message;
    EXPECT_EQ(after.result, "114klica;b;;c363");
}

TEST(ScriptSafety, StopsOnACancelRequest)
{
    ScriptScene scene;
    // The third script spends its time inside the pattern matcher, trying to split 300 letters for
    // a b that never comes, so the matcher too has to notice the request.
    for (const char* script : {"while true do end", "while true do pcall(function() while true do end end) end",
                               "local s = ('a'):rep(300)\nwhile true do s:find('(a-)(a-)b') end"})
    {
        SCOPED_TRACE(script);
        // Shared by two threads, hence atomic: this thread writes it and the other one reads it.
        std::atomic<bool> done{false};
        // Asked again and again: the run clears a request made before it began.
        std::thread user([&] {
            while (!done)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                platform::RequestCancel();
            }
        });
        // There is no budget here, so the request from the other thread is what ends these loops.
        const zarvo::ScriptOutcome outcome = RunText(script, nullptr);
        // The flag must be set before join; otherwise the thread would go on asking and join would
        // never return.
        done = true;
        user.join();
        EXPECT_EQ(outcome.status, zarvo::ss_Cancelled);
        EXPECT_NE(outcome.message.find("skript přerušen na žádost uživatele"), std::string::npos) << outcome.message;
    }
    // The thread may have made one more request after the last run had ended. A new run clears it
    // and is not stopped by it.
    EXPECT_EQ(RunText("return 1", nullptr).status, zarvo::ss_OK);
}

/// Well under the budget of an unattended run, so each runaway row ends in a moment: what stops a script does not
/// depend on the budget's size, only how long it takes to spend it.
constexpr std::uint64_t kShortBudget = zarvo::kUnattendedInstructionBudget / 200;

TEST(ScriptSafety, StopsEveryRunawayScriptWithAMessage)
{
    ScriptScene scene;
    struct Row
    {
        const char* name;
        std::string script;
        std::string message;
    };
    // The two texts keep apart a script that spent its own budget and a finalizer that spent the
    // one given to finalizers.
    const std::string budgetSpent = "skript přerušen: vykonal povolený počet instrukcí";
    const std::string finalizerSpent = "skript přerušen: finalizér (__gc) vykonal povolený počet instrukcí";
    // Not every row ends by the budget. The call in deep_recursion is no tail call, as 1 is still
    // to be added, so the stack overflows first, and the coroutine row expects only that the
    // message names coroutine. In loop_in_gc_set_after_setmetatable the __gc field already exists
    // when the metatable is set, which is enough for Lua to mark the table for finalization; the
    // looping function comes later.
    const Row rows[] = {
        {"endless_loop", "while true do end", budgetSpent},
        {"loop_in_gc_at_close", "setmetatable({}, {__gc = function() while true do end end})", finalizerSpent},
        {"loop_in_gc_collected",
         "local t = setmetatable({}, {__gc = function() while true do end end})\nt = nil\ncollectgarbage()\nreturn 1",
         finalizerSpent},
        {"loop_in_gc_set_after_setmetatable",
         "local mt = {__gc = true}\nsetmetatable({}, mt)\nmt.__gc = function() while true do end end", finalizerSpent},
        {"loop_in_gc_under_pcall",
         "setmetatable({}, {__gc = function() while true do pcall(function() while true do end end) end end})",
         finalizerSpent},
        {"string_rep_256_mb_in_a_loop", "while true do local s = string.rep('x', 2^28) end", budgetSpent},
        {"concat_of_a_growing_table", "local t = {}\nwhile true do\nt[#t + 1] = 'x'\nlocal s = table.concat(t)\nend",
         budgetSpent},
        {"elements_created_in_a_loop", "while true do create('TElement') end", budgetSpent},
        {"deep_recursion", "local function f(n) return f(n + 1) + 1 end\nreturn f(1)", "stack overflow"},
        {"coroutine_yielding_forever",
         "local co = coroutine.wrap(function() while true do coroutine.yield() end end)\nwhile true do co() end",
         "coroutine"},
        {"catastrophic_backtracking",
         "return string.find(('a'):rep(40) .. 'b', ('a?'):rep(40) .. ('a'):rep(40) .. 'c')", "skript přerušen"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const zarvo::ScriptOutcome outcome = RunText(row.script, scene.input.get(), kShortBudget);
        // The rows fail in different ways, so only success is ruled out here and the message
        // decides whether the right limit was met.
        EXPECT_NE(outcome.status, zarvo::ss_OK);
        EXPECT_NE(outcome.message.find(row.message), std::string::npos) << outcome.message;
    }
    EXPECT_EQ(RunText("return 1", nullptr, kShortBudget).result, "1");
}

TEST(ScriptSafety, ChargesLibraryWorkToTheBudget)
{
    ScriptScene scene;
    // Each row runs a few hundred thousand instructions of its own at most; the work it asks of the library is
    // what spends the budget.
    struct Row
    {
        const char* name;
        const char* script;
    };
    // The instructions alone would not reach the limit, but the work does: repeats asks for 8
    // times 2^26, that is 536,870,912 characters, insert_in_front moves 0 + 1 + ... + 5999 =
    // 17,997,000 entries, and unpack hands over 10,000 times 1,000 values.
    const Row rows[] = {
        {"repeats", "for i = 1, 8 do local s = string.rep('x', 2^26) end"},
        {"large_strings", "local s = ('x'):rep(2^20)\nfor i = 1, 100 do local t = s .. i end"},
        {"concat", "local t = {}\nfor i = 1, 20000 do t[i] = 'x' end\nfor i = 1, 100 do local s = table.concat(t) end"},
        {"unpack", "local t = {}\nfor i = 1, 1000 do t[i] = i end\n"
                   "for i = 1, 10000 do local n = select('#', table.unpack(t)) end"},
        {"insert_in_front", "local t = {}\nfor i = 1, 6000 do table.insert(t, 1, i) end"},
        {"remove_from_front",
         "local t = {}\nfor i = 1, 6000 do t[i] = i end\nfor i = 1, 6000 do table.remove(t, 1) end"},
        {"sort", "local t = {}\nfor i = 1, 50000 do t[i] = -i end\nfor i = 1, 30 do table.sort(t) end"},
        {"bytes", "local s = ('x'):rep(100000)\nfor i = 1, 100 do local n = select('#', s:byte(1, -1)) end"},
        {"plain_find", "local s = ('x'):rep(2^16):rep(2^8)\nfor i = 1, 40 do s:find('y', 1, true) end"},
        {"garbage_collection",
         "local t = {}\nfor i = 1, 100000 do t[i] = {} end\nfor i = 1, 300 do collectgarbage() end"},
        {"elements", "for i = 1, 20000 do free(create('TElement')) end"},
    };
    // High enough for the scripts' own loops and for the ordinary script below, yet below the
    // library work that each row asks for.
    constexpr std::uint64_t kBudget = 5'000'000;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const zarvo::ScriptOutcome outcome = RunText(row.script, nullptr, kBudget);
        EXPECT_EQ(outcome.status, zarvo::ss_Cancelled) << outcome.message;
        EXPECT_NE(outcome.message.find("povolený počet instrukcí"), std::string::npos) << outcome.message;
    }
    // Ordinary use of the same functions fits easily, and their argument errors still name them.
    const zarvo::ScriptOutcome ordinary =
        RunText("local t = {}\nfor i = 1, 20000 do t[i] = 'x' end\nlocal s = table.concat(t)\ntable.sort(t)\n"
                "table.insert(t, 1, 'y')\nreturn #s + #t + select('#', s:byte(1, 100))",
                nullptr, kBudget);
    EXPECT_EQ(ordinary.status, zarvo::ss_OK) << ordinary.message;
    // The joined text has 20,000 characters, the table has 20,001 entries after the insert, and
    // byte returns 100 values: 40,101 in all.
    EXPECT_EQ(ordinary.result, "40101");
    const zarvo::ScriptOutcome misuse = RunText("return table.concat(nil)", nullptr, kBudget);
    EXPECT_NE(misuse.message.find("bad argument #1 to 'table.concat'"), std::string::npos) << misuse.message;
}

TEST(ScriptSafety, ChargesCreatedElementsToTheMemoryCap)
{
    ScriptScene scene;
    // 2 shifted by 20 bits is 2,097,152 bytes, small enough for a loop of creations to reach it
    // quickly.
    constexpr std::size_t kCap = std::size_t(2) << 20;
    // The first run gives the main tool its handle.
    RunText("return MainTool", nullptr);
    // Counted after the run above, so that the main tool's handle belongs to the baseline and does
    // not look like a leftover.
    const std::size_t handlesBefore = kernel::LiveHandleCount();
    // The loop asks for ten million elements without an instruction budget, so the memory cap is
    // the limit that ends it.
    const zarvo::ScriptOutcome kept = RunText("for i = 1, 10000000 do create('TElement') end", nullptr, 0, kCap);
    EXPECT_EQ(kept.status, zarvo::ss_Memory) << kept.message;
    EXPECT_NE(kept.message.find("vyčerpal paměť"), std::string::npos) << kept.message;
    // A run stopped by the cap frees what it created: the count is back at its starting value.
    EXPECT_EQ(kernel::LiveHandleCount(), handlesBefore);
    // Elements freed meanwhile, directly or with their owner, give their memory back.
    const zarvo::ScriptOutcome freed =
        RunText("for i = 1, 30000 do free(create('TElement')) end\n"
                "for i = 1, 15000 do local m = create('TOwnerEntity')\nm:AddElement(create('TElement'))\nfree(m) end",
                nullptr, 0, kCap);
    EXPECT_EQ(freed.status, zarvo::ss_OK) << freed.message;
    // Printed lines wait in the queue beyond the run: they count as well.
    const zarvo::ScriptOutcome printed =
        RunText("local s = ('x'):rep(2^18)\nfor i = 1, 100 do print(s) end", nullptr, 0, kCap);
    // The string itself exists once and takes 262,144 characters. Eight queued copies already
    // amount to the whole cap, so the hundred prints cannot all be accepted.
    EXPECT_EQ(printed.status, zarvo::ss_Memory) << printed.message;
}

TEST(ScriptSafety, RunsFinalizersOnABudgetOfTheirOwn)
{
    ScriptScene scene;
    struct Row
    {
        const char* name;
        const char* script;
        zarvo::ScriptStatus status;
        const char* expected; ///< a part of the message, or the result when the run succeeds
    };
    // The first rows show that finalizers and metatables behave as usual:
    // protected_metatable_stays joins the text from __metatable with the false that pcall gives
    // for the refused change. The last two have to be stopped: one finalizer requests a cancel
    // through the input's property and then loops, and a hundred long ones run together as the
    // script ends.
    const Row rows[] = {
        {"finalizer_runs_when_collected",
         "local t = setmetatable({}, {__gc = function() Input.Text = 'sebráno' end})\nt = nil\ncollectgarbage()\n"
         "return Input.Text",
         zarvo::ss_OK, "sebráno"},
        {"own_metatable_answered",
         "local mt = {__gc = function() end}\nreturn getmetatable(setmetatable({}, mt)) == mt", zarvo::ss_OK, "True"},
        {"protected_metatable_stays",
         "local t = setmetatable({}, {__metatable = 'pevná', __gc = function() end})\n"
         "return getmetatable(t) .. tostring(pcall(setmetatable, t, {}))",
         zarvo::ss_OK, "pevnáfalse"},
        {"metamethods_work",
         "local t = setmetatable({}, {__gc = function() end, __index = function() return 7 end})\nreturn t.cokoli",
         zarvo::ss_OK, "7"},
        {"cancel_reaches_a_finalizer",
         "setmetatable({}, {__gc = function() Input.RequestCancel = 1\nwhile true do end end})\nreturn 1",
         zarvo::ss_Cancelled, "na žádost uživatele"},
        {"finalizers_at_close_share_a_budget",
         "for i = 1, 100 do setmetatable({}, {__gc = function() for j = 1, 5000000 do end end}) end",
         zarvo::ss_Cancelled, "při ukončení skriptu"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A run a user watches: no budget of its own, so only the finalizers' budgets can stop it.
        const zarvo::ScriptOutcome outcome = RunText(row.script, scene.input.get());
        EXPECT_EQ(outcome.status, row.status) << outcome.message;
        // The expected text is compared whole when the run succeeds, but only searched for in the
        // message when it is stopped.
        if (row.status == zarvo::ss_OK)
            EXPECT_EQ(outcome.result, row.expected);
        else
            EXPECT_NE(outcome.message.find(row.expected), std::string::npos) << outcome.message;
    }
    // A finalizer still due runs as the state closes.
    scene.input->text.clear();
    // The script only creates the table and ends, so the text can be written no earlier than
    // during closing. The input therefore has to stay usable until the state is closed.
    EXPECT_EQ(RunText("setmetatable({}, {__gc = function() Input.Text = 'na konci' end})", scene.input.get()).status,
              zarvo::ss_OK);
    EXPECT_EQ(scene.input->text, "na konci");
}

TEST(ScriptSafety, CountsDataCopiedIntoElementsAndFreesWhatNothingHolds)
{
    ScriptScene scene;
    // The text is 64 MiB and the cap 512 MiB, room for eight such texts. The script's own copy
    // takes one share, so fewer than eight probes can receive theirs, which the element count
    // below confirms.
    const zarvo::ScriptOutcome copied =
        RunText("local big = string.rep('x', 64 * 2^20)\n"
                "for i = 1, 40 do local p = create('ScriptProbe')\nInput.NextElement = p\np.Text = big .. i end",
                scene.input.get(), 0, std::size_t(512) << 20);
    EXPECT_EQ(copied.status, zarvo::ss_Memory) << copied.message;
    EXPECT_NE(copied.message.find("vyčerpal paměť"), std::string::npos) << copied.message;
    EXPECT_LT(scene.input->ElementsCount(), 8);
    // Overwriting a text adds nothing new.
    EXPECT_EQ(RunText("local big = string.rep('y', 2^20)\nfor i = 1, 200 do Input.Text = big end", scene.input.get(), 0,
                      std::size_t(64) << 20)
                  .status,
              zarvo::ss_OK);

    // The input already has its handle from the runs above, so it is part of this baseline.
    const std::size_t handlesBefore = kernel::LiveHandleCount();
    // Of all that is created, two elements outlive the run: the one the input refers to through
    // Anything, and the returned entity. The container with its child and the 200,000 loose
    // elements are freed, hence the baseline plus 2.
    const zarvo::ScriptOutcome unheld = RunText("local kept = create('TElement')\nInput.Anything = kept\n"
                                                "local m = create('TOwnerEntity')\nm:AddElement(create('TElement'))\n"
                                                "for i = 1, 200000 do create('TElement') end\nreturn create('TEntity')",
                                                scene.input.get());
    EXPECT_EQ(unheld.status, zarvo::ss_OK) << unheld.message;
    // What the input holds and what the script returned stay; the rest is gone.
    EXPECT_EQ(kernel::LiveHandleCount(), handlesBefore + 2);
    // A returned element appears in the result as its handle written in digits, which leads back
    // to the element.
    TElement* returned = kernel::ElementOfHandle(std::stoll(unheld.result));
    ASSERT_NE(returned, nullptr);
    // After the run the returned element is the caller's to free, and so is the one the input
    // refers to.
    kernel::Free(returned);
    // The reference is set to null before the element is freed, so the input never points to a
    // freed element.
    kernel::Free(std::exchange(scene.input->anything, nullptr));
}

TEST(ScriptSafety, FreesAModelThroughItsOwnListWhenItsPartsListEachOther)
{
    ScriptScene scene;
    // Needed for create by name. The parts are made in C++ by SetParts, so their class needs no
    // registration.
    RegisterMevraClass(TPartsModelProbe::StaticClass());
    ASSERT_EQ(RunText("return 1", nullptr).status, zarvo::ss_OK); // what the first run sets up stays
    const std::size_t handlesBefore = kernel::LiveHandleCount();
    // Freeing the model must keep each part's listing in the model's list, which frees it, not in another part,
    // which only lets go of it.
    const zarvo::ScriptOutcome freed = RunText("local m = create('TPartsModelProbe')\nm.Parts = 40\nfree(m)", nullptr);
    // Each of the 40 parts is listed three times, once in the model's list and once in each of the
    // two parts before it, so freeing has to choose which listing to keep.
    ASSERT_EQ(freed.status, zarvo::ss_OK) << freed.message;
    EXPECT_EQ(kernel::LiveHandleCount(), handlesBefore);
}

} // namespace
