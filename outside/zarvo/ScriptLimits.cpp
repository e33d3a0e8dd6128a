#include "outside/zarvo/ScriptLimits.h"

#include "outside/zarvo/ScriptContext.h"
#include "platform/CancelRequest.h"

namespace zarvo::detail {

namespace {

/// Instructions between two looks at the cancel request and the budget: often enough to stop within a blink,
/// rare enough to cost nothing measurable.
constexpr int kHookInterval = 1000;

void CountInstructions(lua_State* state, lua_Debug*)
{
    RunContext& context = Context(state);
    context.instructionsRun += kHookInterval;
    if (context.abortStatus != ss_OK)
        Raise(state, context.abortText);
    // A loop that calls nothing that pumps would otherwise never see the user's Escape.
    platform::PollCancelRequest();
    CheckCancel(state);
    if (context.instructionBudget != 0 && context.instructionsRun > context.instructionBudget)
        Abort(state, ss_Cancelled,
              "skript přerušen: vykonal povolený počet instrukcí (" + std::to_string(context.instructionBudget) + ")");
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
    if (context.abortStatus == ss_OK)
    {
        context.abortStatus = status;
        context.abortText = text;
    }
    Raise(state, context.abortText);
}

void CheckCancel(lua_State* state)
{
    if (platform::CancelRequested())
        Abort(state, ss_Cancelled, "skript přerušen na žádost uživatele");
}

void ChargeCopiedData(lua_State* state, std::size_t bytes)
{
    RunContext& context = Context(state);
    if (bytes > context.memoryLimit - context.memoryUsed)
        Abort(state, ss_Memory, MemoryText(context.memoryLimit));
    context.memoryUsed += bytes;
}

std::string MemoryText(std::size_t limit)
{
    return "skript vyčerpal paměť, kterou smí použít (" + std::to_string(limit >> 20) + " MB)";
}

} // namespace zarvo::detail
