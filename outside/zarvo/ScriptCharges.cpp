#include "outside/zarvo/ScriptCharges.h"

#include "outside/zarvo/ScriptContext.h"
#include "outside/zarvo/ScriptLimits.h"

#include <bit>
#include <cstdint>

namespace zarvo::detail {

namespace {

/// What one element a table function visits costs, in instructions (a look-up and a copy each).
constexpr std::uint64_t kPerElement = 4;

using Cost = std::uint64_t (*)(lua_State*);

/// The number of elements from `first` to `last`; 0 when the range is empty.
std::uint64_t Span(lua_Integer first, lua_Integer last)
{
    if (last < first)
        return 0;
    return static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first) + 1;
}

/// The integer argument, or `otherwise` when it is absent or no integer (the function itself then complains).
lua_Integer IntegerArgument(lua_State* state, int index, lua_Integer otherwise)
{
    int isInteger = 0;
    const lua_Integer value = lua_tointegerx(state, index, &isInteger);
    return isInteger ? value : otherwise;
}

/// The length of the table argument without calling its `__len`, so the charge has no effects of its own.
lua_Integer RawLength(lua_State* state, int index)
{
    return lua_type(state, index) == LUA_TTABLE ? static_cast<lua_Integer>(lua_rawlen(state, index)) : 0;
}

/// The length of the string argument; 0 for anything else.
std::uint64_t TextLength(lua_State* state, int index)
{
    return lua_type(state, index) == LUA_TSTRING ? lua_rawlen(state, index) : 0;
}

/// A position in a text as the string library reads it (negative from the end), clipped to the text.
lua_Integer TextPosition(lua_Integer position, std::uint64_t length)
{
    const auto size = static_cast<lua_Integer>(length);
    if (position < 0)
        position = position < -size ? 0 : size + position + 1;
    return position > size ? size : position;
}

// string.rep(s, n, sep) copies the text n times, one piece at a time: a step per piece, beyond the memory the
// result takes.
std::uint64_t RepeatCost(lua_State* state)
{
    const lua_Integer times = IntegerArgument(state, 2, 0);
    const bool separated = TextLength(state, 3) > 0;
    return times > 0 ? static_cast<std::uint64_t>(times) * (separated ? 2 : 1) : 0;
}

// table.concat(list, sep, i, j) and table.unpack(list, i, j): one step per element in the range.
std::uint64_t ConcatCost(lua_State* state)
{
    return kPerElement * Span(IntegerArgument(state, 3, 1), IntegerArgument(state, 4, RawLength(state, 1)));
}

std::uint64_t UnpackCost(lua_State* state)
{
    return kPerElement * Span(IntegerArgument(state, 2, 1), IntegerArgument(state, 3, RawLength(state, 1)));
}

// table.insert(list, pos, value) and table.remove(list, pos) shift the elements after the position.
std::uint64_t InsertCost(lua_State* state)
{
    if (lua_gettop(state) < 3)
        return kPerElement;
    return kPerElement * (1 + Span(IntegerArgument(state, 2, 1), RawLength(state, 1)));
}

std::uint64_t RemoveCost(lua_State* state)
{
    if (lua_gettop(state) < 2)
        return kPerElement;
    return kPerElement * (1 + Span(IntegerArgument(state, 2, 1), RawLength(state, 1)));
}

// table.move(a1, f, e, t, a2): one step per element moved.
std::uint64_t MoveCost(lua_State* state)
{
    return kPerElement * Span(IntegerArgument(state, 2, 1), IntegerArgument(state, 3, 0));
}

// table.sort(list, comp): about n log n comparisons (a comparison in Lua counts its own instructions as well).
std::uint64_t SortCost(lua_State* state)
{
    const auto length = static_cast<std::uint64_t>(RawLength(state, 1));
    return kPerElement * length * static_cast<std::uint64_t>(std::bit_width(length));
}

// string.byte(s, i, j) and utf8.codepoint(s, i, j) push one value per byte or character of the range.
std::uint64_t ByteCost(lua_State* state)
{
    const std::uint64_t length = TextLength(state, 1);
    const lua_Integer first = TextPosition(IntegerArgument(state, 2, 1), length);
    return kPerElement * Span(first, TextPosition(IntegerArgument(state, 3, first), length));
}

// utf8.len(s, i, j) and utf8.offset(s, n, i) read the text byte by byte.
std::uint64_t ScanCost(lua_State* state)
{
    return TextLength(state, 1) / 4;
}

// collectgarbage("collect"/"step"): a full cycle visits everything the run holds.
std::uint64_t CollectCost(lua_State* state)
{
    return Context(state).memoryUsed / kBytesPerInstruction;
}

template <Cost cost> int Charged(lua_State* state)
{
    ChargeWork(state, cost(state));
    const int arguments = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, arguments, LUA_MULTRET);
    return lua_gettop(state);
}

struct ChargedFunction
{
    const char* library; ///< null: a global of the base library
    const char* name;
    lua_CFunction wrapper;
};

constexpr ChargedFunction kChargedFunctions[] = {
    {LUA_TABLIBNAME, "concat", Charged<ConcatCost>},   {LUA_TABLIBNAME, "unpack", Charged<UnpackCost>},
    {LUA_TABLIBNAME, "insert", Charged<InsertCost>},   {LUA_TABLIBNAME, "remove", Charged<RemoveCost>},
    {LUA_TABLIBNAME, "move", Charged<MoveCost>},       {LUA_TABLIBNAME, "sort", Charged<SortCost>},
    {LUA_STRLIBNAME, "rep", Charged<RepeatCost>},      {LUA_STRLIBNAME, "byte", Charged<ByteCost>},
    {LUA_UTF8LIBNAME, "codepoint", Charged<ByteCost>}, {LUA_UTF8LIBNAME, "len", Charged<ScanCost>},
    {LUA_UTF8LIBNAME, "offset", Charged<ScanCost>},    {nullptr, "collectgarbage", Charged<CollectCost>},
};

/**
 * Keeps the library functions findable by name where error messages look for them (the registry's table of loaded
 * modules, which scripts cannot reach): an argument error of a wrapped function then names the function
 * ("table.concat") instead of "?".
 */
void KeepOriginalNames(lua_State* state)
{
    luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    for (const char* library : {LUA_TABLIBNAME, LUA_STRLIBNAME, LUA_UTF8LIBNAME})
    {
        lua_newtable(state);
        lua_getglobal(state, library);
        lua_pushnil(state);
        while (lua_next(state, -2) != 0)
        {
            lua_pushvalue(state, -2);
            lua_insert(state, -2);
            lua_rawset(state, -5);
        }
        lua_pop(state, 1);
        lua_setfield(state, -2, library);
    }
    lua_getglobal(state, "collectgarbage");
    lua_setfield(state, -2, "collectgarbage");
    lua_pop(state, 1);
}

} // namespace

void OpenChargedLibraries(lua_State* state)
{
    KeepOriginalNames(state);
    for (const ChargedFunction& function : kChargedFunctions)
    {
        if (function.library)
            lua_getglobal(state, function.library);
        else
            lua_pushglobaltable(state);
        lua_getfield(state, -1, function.name);
        lua_pushcclosure(state, function.wrapper, 1);
        lua_setfield(state, -2, function.name);
        lua_pop(state, 1);
    }
}

} // namespace zarvo::detail
