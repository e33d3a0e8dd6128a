#include "outside/zarvo/ScriptLimits.h"

#include "kernel/ElementHandle.h"
#include "kernel/TElement.h"
#include "outside/zarvo/ScriptContext.h"
#include "platform/CancelRequest.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace zarvo::detail {

namespace {

/// Instructions between two looks at the cancel request and the budget: often enough to stop within a blink,
/// rare enough to cost nothing measurable.
constexpr int kHookInterval = 1000;

/// Allocations a stopped run is still given: the texts and frames of ending it, not the work it was doing.
constexpr std::size_t kStoppedRunAllocation = std::size_t(64) << 10;

constexpr std::string_view kCancelText = "skript přerušen na žádost uživatele";

/// What an element takes beyond the size it reports: its handle entry, its allocation's bookkeeping.
constexpr std::size_t kElementOverhead = 64;

std::string BudgetText(const char* what, std::uint64_t budget) noexcept
{
    // Only built when a run stops; without memory for it the stop goes without its text.
    try
    {
        return std::string("skript přerušen: ") + what + " povolený počet instrukcí (" + std::to_string(budget) + ")";
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

void AddWork(RunContext& context, std::uint64_t instructions)
{
    context.instructionsRun += instructions;
    if (context.inFinalizer)
        context.finalizerInstructions += instructions;
    if (context.closing)
        context.closingInstructions += instructions;
}

/// Notes the stop without raising it (also from the allocator, so it throws nothing).
void NoteStop(RunContext& context, ScriptStatus status, std::string_view text) noexcept
{
    if (context.abortStatus != ss_OK)
        return;
    context.abortStatus = status;
    try
    {
        context.abortText.assign(text);
    }
    catch (const std::bad_alloc&)
    {
        // The stop holds without its text.
    }
}

/// Whether the run must stop now; notes why when it is the first reason.
bool MustStop(RunContext& context) noexcept
{
    if (context.abortStatus != ss_OK)
        return true;
    if (platform::CancelRequested())
        NoteStop(context, ss_Cancelled, kCancelText);
    else if (context.instructionBudget != 0 && context.instructionsRun > context.instructionBudget)
        NoteStop(context, ss_Cancelled, BudgetText("vykonal", context.instructionBudget));
    else if (context.inFinalizer && context.finalizerInstructions > kFinalizerBudget)
        NoteStop(context, ss_Cancelled, BudgetText("finalizér (__gc) vykonal", kFinalizerBudget));
    else if (context.closing && context.closingInstructions > kClosingBudget)
        NoteStop(context, ss_Cancelled, BudgetText("finalizéry (__gc) při ukončení skriptu vykonaly", kClosingBudget));
    return context.abortStatus != ss_OK;
}

void CountInstructions(lua_State* state, lua_Debug*)
{
    RunContext& context = Context(state);
    AddWork(context, kHookInterval);
    // A loop that calls nothing that pumps would otherwise never see the user's Escape.
    platform::PollCancelRequest();
    if (MustStop(context))
        Raise(state, context.abortText);
}

/// pcall and xpcall: the library's, except that a stopped run is not caught.
int ProtectedCall(lua_State* state)
{
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    const RunContext& context = Context(state);
    if (context.abortStatus != ss_OK)
        Raise(state, context.abortText);
    return lua_gettop(state);
}

void WrapProtectedCall(lua_State* state, const char* name)
{
    lua_getglobal(state, name);
    lua_pushcclosure(state, ProtectedCall, 1);
    lua_setglobal(state, name);
}

std::size_t ElementBytes(const TElement& element)
{
    return static_cast<std::size_t>(std::max(element.GetInstanceSize(), 0)) + kElementOverhead;
}

/// Counts the elements the run created again from those still alive (they may have been freed, directly or with
/// their owner, or have grown), but for the one being charged, and forgets the freed ones.
void RecountElements(RunContext& context, const TElement& charged)
{
    std::size_t alive = 0;
    for (auto it = context.created.begin(); it != context.created.end();)
    {
        if (const TElement* element = kernel::ElementOfHandle(*it))
        {
            alive += element == &charged ? 0 : ElementBytes(*element);
            ++it;
        }
        else
            it = context.created.erase(it);
    }
    context.memoryUsed = context.memoryUsed - std::min(context.memoryUsed, context.elementBytes) + alive;
    context.elementBytes = alive;
}

/// Takes the element's memory from the run's allowance; false when the allowance cannot hold it even after what
/// was freed meanwhile is given back. A recount that leaves little room counts as none, so a run at its limit does
/// not count its elements again at every new one.
bool ReserveElement(RunContext& context, TElement& element)
{
    const std::size_t bytes = ElementBytes(element);
    const auto room = [&] {
        return context.memoryUsed < context.memoryLimit ? context.memoryLimit - context.memoryUsed : 0;
    };
    if (bytes > room())
    {
        RecountElements(context, element);
        if (bytes > room() || room() < context.memoryLimit / 16)
            return false;
    }
    context.elementBytes += bytes;
    context.memoryUsed += bytes;
    return true;
}

} // namespace

void InstallRunLimits(lua_State* state)
{
    WrapProtectedCall(state, "pcall");
    WrapProtectedCall(state, "xpcall");
    lua_sethook(state, CountInstructions, LUA_MASKCOUNT, kHookInterval);
}

void Abort(lua_State* state, ScriptStatus status, const std::string& text)
{
    RunContext& context = Context(state);
    NoteStop(context, status, text);
    Raise(state, context.abortText);
}

void ChargeWork(lua_State* state, std::uint64_t instructions)
{
    RunContext& context = Context(state);
    AddWork(context, instructions);
    // A loop of a few instructions around heavy library calls reaches the hook seldom: it looks for Escape here.
    platform::PollCancelRequest();
    if (MustStop(context))
        Raise(state, context.abortText);
}

bool ChargeAllocation(RunContext& context, std::size_t bytes) noexcept
{
    AddWork(context, bytes / kBytesPerInstruction);
    return !MustStop(context) || bytes <= kStoppedRunAllocation;
}

void ChargeCopiedData(lua_State* state, std::size_t bytes)
{
    RunContext& context = Context(state);
    if (context.memoryUsed > context.memoryLimit || bytes > context.memoryLimit - context.memoryUsed)
        Abort(state, ss_Memory, MemoryText(context.memoryLimit));
    context.memoryUsed += bytes;
    ChargeWork(state, bytes / kBytesPerInstruction);
}

void ChargeElement(lua_State* state, TElement& element)
{
    RunContext& context = Context(state);
    if (!ReserveElement(context, element))
        Abort(state, ss_Memory, MemoryText(context.memoryLimit));
    ChargeWork(state, kInstructionsPerElement + ElementBytes(element) / kBytesPerInstruction);
}

void ChargeAdoptedElement(RunContext& context, TElement& element)
{
    if (!ReserveElement(context, element))
        NoteStop(context, ss_Memory, MemoryText(context.memoryLimit));
    AddWork(context, kInstructionsPerElement + ElementBytes(element) / kBytesPerInstruction);
}

std::string MemoryText(std::size_t limit)
{
    return "skript vyčerpal paměť, kterou smí použít (" + std::to_string(limit >> 20) + " MB)";
}

} // namespace zarvo::detail
