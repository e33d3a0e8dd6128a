#include "outside/zarvo/ScriptFinalizers.h"

#include "outside/zarvo/ScriptContext.h"
#include "outside/zarvo/ScriptLimits.h"

namespace zarvo::detail {

namespace {

const char kPrivateKey = 0; ///< its address keys the registry's table: private metatable -> the script's own

/// Keeps a flag set for as long as a finalizer runs (they do not nest: the collector does not run during one).
class FinalizerRunning
{
public:
    explicit FinalizerRunning(RunContext& context) : m_context(context)
    {
        m_context.inFinalizer = true;
        m_context.finalizerInstructions = 0;
    }
    ~FinalizerRunning() { m_context.inFinalizer = false; }
    FinalizerRunning(const FinalizerRunning&) = delete;
    FinalizerRunning& operator=(const FinalizerRunning&) = delete;

private:
    RunContext& m_context;
};

/// The `__gc` of a private metatable: runs the script's finalizer on a thread of its own, where the hook works.
/// Upvalue 1: the script's metatable; argument 1: the table being finalized.
int RunFinalizer(lua_State* state)
{
    RunContext& context = Context(state);
    // A stopped run runs no more of its finalizers.
    if (context.abortStatus != ss_OK)
        return 0;
    lua_pushliteral(state, "__gc");
    if (lua_rawget(state, lua_upvalueindex(1)) == LUA_TNIL)
        return 0;
    lua_State* thread = lua_newthread(state);
    lua_insert(state, -2);
    lua_pushvalue(state, 1);
    lua_xmove(state, thread, 2);
    int results = 0;
    {
        const FinalizerRunning running(context);
        // Errors of a finalizer are dropped, as Lua drops them; a stop is noted in the context.
        lua_resume(thread, state, 1, &results);
    }
    lua_pop(state, 1);
    return 0;
}

/// Pushes a private copy of the metatable at `index`, whose `__gc` runs the script's finalizer guarded.
void PushPrivateMetatable(lua_State* state, int index)
{
    index = lua_absindex(state, index);
    lua_newtable(state);
    lua_pushnil(state);
    while (lua_next(state, index) != 0)
    {
        lua_pushvalue(state, -2);
        lua_insert(state, -2);
        lua_rawset(state, -4);
    }
    lua_pushvalue(state, index);
    lua_pushcclosure(state, RunFinalizer, 1);
    lua_setfield(state, -2, "__gc");
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kPrivateKey);
    lua_pushvalue(state, -2);
    lua_pushvalue(state, index);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

int ScriptSetMetatable(lua_State* state)
{
    const int kind = lua_type(state, 2);
    luaL_checktype(state, 1, LUA_TTABLE);
    luaL_argexpected(state, kind == LUA_TNIL || kind == LUA_TTABLE, 2, "nil or table");
    if (luaL_getmetafield(state, 1, "__metatable") != LUA_TNIL)
        return luaL_error(state, "cannot change a protected metatable");
    lua_settop(state, 2);
    bool finalized = false;
    if (kind == LUA_TTABLE)
    {
        lua_pushliteral(state, "__gc");
        finalized = lua_rawget(state, 2) != LUA_TNIL;
        lua_pop(state, 1);
    }
    if (finalized)
    {
        PushPrivateMetatable(state, 2);
        lua_remove(state, 2);
    }
    lua_setmetatable(state, 1);
    return 1;
}

int ScriptGetMetatable(lua_State* state)
{
    luaL_checkany(state, 1);
    if (!lua_getmetatable(state, 1))
    {
        lua_pushnil(state);
        return 1;
    }
    if (luaL_getmetafield(state, 1, "__metatable") != LUA_TNIL)
        return 1;
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kPrivateKey);
    lua_pushvalue(state, -2);
    if (lua_rawget(state, -2) != LUA_TNIL)
        return 1;
    lua_pop(state, 2);
    return 1;
}

} // namespace

void OpenGuardedFinalizers(lua_State* state)
{
    // Weak in its keys: a private metatable goes with the last table that has it.
    lua_newtable(state);
    lua_newtable(state);
    lua_pushliteral(state, "k");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kPrivateKey);

    lua_pushcfunction(state, ScriptSetMetatable);
    lua_setglobal(state, "setmetatable");
    lua_pushcfunction(state, ScriptGetMetatable);
    lua_setglobal(state, "getmetatable");
}

} // namespace zarvo::detail
