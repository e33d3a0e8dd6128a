#include "outside/zarvo/ScriptContext.h"

#include <cstdlib>

namespace zarvo::detail {

RunContext& Context(lua_State* state)
{
    void* userData = nullptr;
    lua_getallocf(state, &userData);
    return *static_cast<RunContext*>(userData);
}

void Raise(lua_State* state, const std::string& message)
{
    lua_pushlstring(state, message.data(), message.size());
    lua_error(state);
    // lua_error does not return: the C++ build of Lua throws.
    std::abort();
}

} // namespace zarvo::detail
