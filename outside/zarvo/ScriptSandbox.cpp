/*
 * Equips a Lua state with the libraries and global functions a script may call. OpenSandbox opens
 * the stock libraries first, because it then removes or wraps some of their entries, and sets the
 * program's own functions last. Those functions reach the run's shared state through
 * Context(state): create enters new handles there, free takes them out again, and require tracks
 * the modules being loaded. Values of finished modules sit in a registry table keyed by file path.
 * Misuse ends in a script error through Raise.
 */
#include "outside/zarvo/ScriptSandbox.h"

#include "kernel/ElementHandle.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "outside/zarvo/ConditionProgram.h"
#include "outside/zarvo/ScriptCharges.h"
#include "outside/zarvo/ScriptContext.h"
#include "outside/zarvo/ScriptElements.h"
#include "outside/zarvo/ScriptFinalizers.h"
#include "outside/zarvo/ScriptLimits.h"
#include "outside/zarvo/ScriptPatterns.h"
#include "outside/zarvo/ScriptRun.h"
#include "outside/zarvo/ScriptSafety.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zarvo::detail {

namespace {

const char kLoadedKey = 0; ///< its address keys the registry's table of modules loaded by require

/// Marks a module as being loaded for as long as its chunk runs, also when it ends by an error.
class LoadingModule
{
public:
    LoadingModule(RunContext& context, const std::string& path) : m_context(context), m_path(path)
    {
        m_context.loading.insert(m_path);
    }
    ~LoadingModule() { m_context.loading.erase(m_path); }
    // A copy would erase the path when it ended and so lift the mark while the chunk still runs.
    LoadingModule(const LoadingModule&) = delete;
    LoadingModule& operator=(const LoadingModule&) = delete;

private:
    RunContext& m_context;
    std::string m_path;
};

// The view points into Lua's own string, so it holds only while that value stays on the stack.
std::string_view TextAt(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return {text, length};
}

// --- create, free, element, print ---

int ScriptCreate(lua_State* state)
{
    const std::string name = luaL_checkstring(state, 1);
    // Asked first, so an unknown name is one script error with its line rather than a message box and a nil.
    if (!GetMevraClass(name) && !GetMevraClass("T" + name))
        Raise(state, "Neregistrovaný element: " + name);
    // The owning pointer covers the gap until the handle is recorded: if the insert throws, the
    // element is freed here.
    kernel::ElementPtr<TElement> element(CreateElementByName(name));
    if (!element)
        Raise(state, "Element " + name + " nelze vytvořit");
    Context(state).created.insert(kernel::HandleOf(element.get()));
    TElement* created = element.release();
    // Listed as the run's own first: a charge that stops the run leaves it to be freed when the run ends.
    ChargeElement(state, *created);
    PushElement(state, created);
    return 1;
}

int ScriptFree(lua_State* state)
{
    TElement* element = CheckElement(state, 1);
    // Raises before anything is changed, so a refused free leaves the element and both handle sets
    // as they were.
    CheckFreeable(state, *element, 0);
    RunContext& context = Context(state);
    // Read while the element still exists; both sets drop it below so that neither names a freed
    // element.
    const std::int32_t handle = kernel::HandleOf(element);
    ReleaseWhatMayNotGo(context, *element);
    context.created.erase(handle);
    context.handedOut.erase(handle);
    kernel::Free(element);
    return 0;
}

int ScriptElement(lua_State* state)
{
    double number = 0;
    if (lua_type(state, 1) == LUA_TNUMBER)
        number = lua_tonumber(state, 1);
    else if (lua_type(state, 1) != LUA_TSTRING || !ReadNumber(TextAt(state, 1), number))
        Raise(state, "element: očekávám handle prvku");
    TElement* element = nullptr;
    // Only whole numbers from 1 to 2147483647 are looked up, which also keeps the cast defined:
    // 12.5, 0, 2147483648, infinity and NaN all leave the element null and raise no error.
    if (number == std::floor(number) && number > 0 && number <= 2147483647.0)
        element = kernel::ElementOfHandle(static_cast<std::int64_t>(number));
    // The registry's entries are the program's own bookkeeping: a number does not lead to them.
    if (element && IsRegistryInternal(Context(state), *element))
        element = nullptr;
    PushElement(state, element);
    return 1;
}

int ScriptPrint(lua_State* state)
{
    const int count = lua_gettop(state);
    std::string line;
    for (int index = 1; index <= count; ++index)
    {
        if (index > 1)
            line += '\t';
        std::size_t length = 0;
        // Honours a __tostring metamethod and pushes the resulting string, so the text is copied
        // before the pop. The count was taken before the loop, so these temporaries are not
        // printed.
        const char* text = luaL_tolstring(state, index, &length);
        line.append(text, length);
        lua_pop(state, 1);
    }
    // The line waits in the queue beyond the run: it counts as data the script handed out.
    ChargeCopiedData(state, line.size());
    // No sender: the line must not name a command line that may be freed before the line is handled.
    auto message = kernel::MakeElement<TMevraTextMessage>(tm_Protocol, nullptr, nullptr, nullptr, false);
    message->SetMessageText(line);
    // Ownership is given up before posting; otherwise the message would be freed on return while
    // still queued.
    message.release()->Post();
    return 0;
}

// --- load and require ---

int ScriptLoad(lua_State* state)
{
    // Remembers how many arguments the script passed; the call to the library's load, kept as
    // upvalue 1, is built above them. A mode given as third argument is ignored.
    const int count = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    if (count >= 2)
        lua_pushvalue(state, 2);
    else
        lua_pushnil(state);
    // Text chunks only: a binary chunk could be crafted to break the interpreter.
    lua_pushliteral(state, "t");
    int arguments = 3;
    if (count >= 4)
    {
        // Passed on only when given, because the library tells a missing environment from an
        // explicit nil: the first means the globals, the second a nil environment.
        lua_pushvalue(state, 4);
        ++arguments;
    }
    lua_call(state, arguments, LUA_MULTRET);
    // The results lie above the script's arguments. With one argument and a failed load, nil and
    // the message make the top 3, so 3 - 1 = 2 values are returned.
    return lua_gettop(state) - count;
}

/// The module's file: inside the root (after following links) and existing; empty when there is none.
std::string FindModule(lua_State* state, const std::string& root, std::string name)
{
    // One separator form first, so that the checks below also catch "a\..\b".
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos)
        Raise(state, "require: název " + name + " musí být cesta uvnitř složky skriptů");
    // Walks the parts between slashes and refuses one that is exactly "..": "lib/../x" fails at
    // its second part, while "lib/..x" passes. After the last part start becomes size + 1, which
    // ends the loop.
    for (std::size_t start = 0; start <= name.size();)
    {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            Raise(state, "require: název " + name + " nesmí vést mimo složku skriptů");
        start = end + 1;
    }
    std::vector<std::string> candidates;
    if (platform::EndsWithAsciiText(name, ".zarvo") || platform::EndsWithAsciiText(name, ".lua"))
        candidates = {name};
    else
        candidates = {name + ".zarvo", name + ".lua"};

    std::error_code error;
    const std::filesystem::path canonicalRoot = std::filesystem::canonical(root, error);
    if (error)
        return {};
    // The closing slash matters: without it a root "/s/scripts" would also accept
    // "/s/scripts2/x.lua".
    const std::string rootPrefix = canonicalRoot.string() + "/";
    for (const std::string& candidate : candidates)
    {
        const std::optional<std::string> found = platform::FindCaseInsensitive(root + "/" + candidate);
        if (!found || !std::filesystem::is_regular_file(*found, error))
            continue;
        // Links are resolved before the prefix test. The resolved path is also what require uses
        // as its key, so "utils" and "utils.lua" share one entry when they lead to the same file.
        const std::filesystem::path real = std::filesystem::canonical(*found, error);
        if (error)
            continue;
        if (real.string().compare(0, rootPrefix.size(), rootPrefix) != 0)
            Raise(state, "require: skript " + name + " leží mimo složku skriptů");
        return real.string();
    }
    return {};
}

int ScriptRequire(lua_State* state)
{
    const std::string name = luaL_checkstring(state, 1);
    RunContext& context = Context(state);
    if (context.requireRoot.empty())
        Raise(state, "require: složka skriptů není známa");
    const std::string path = FindModule(state, context.requireRoot, name);
    if (path.empty())
        Raise(state, "require: ve složce skriptů není skript " + name);

    lua_rawgetp(state, LUA_REGISTRYINDEX, &kLoadedKey);
    const int loaded = lua_gettop(state);
    // A finished module is answered from the table without running again; its value is already on
    // top of the stack.
    if (lua_getfield(state, loaded, path.c_str()) != LUA_TNIL)
        return 1;
    lua_pop(state, 1);
    // Values are stored only after a chunk returns, so when a requires b and b requires a, the
    // table has no entry for a yet. This mark stops the endless recursion.
    if (context.loading.count(path))
        Raise(state, "require: skript " + name + " se načítá sám ze sebe");

    std::string text;
    std::string failure;
    if (!ReadScriptFile(path, text, failure))
        Raise(state, "require: " + failure);
    const LoadingModule marker(context, path);
    // The "@" tells Lua that the chunk name is a file name, so error messages show the path and
    // line.
    const std::string chunkName = "@" + path;
    if (luaL_loadbufferx(state, text.data(), text.size(), chunkName.c_str(), "t") != LUA_OK)
        lua_error(state);
    // The chunk gets the name as the script wrote it, readable there as "...".
    lua_pushstring(state, name.c_str());
    lua_call(state, 1, 1);
    // A nil cannot be stored as a table value, so the module would run again at each require; true
    // stands in for it.
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 1);
        lua_pushboolean(state, 1);
    }
    // lua_setfield pops what it stores, so a copy is stored and the original stays as the return
    // value.
    lua_pushvalue(state, -1);
    lua_setfield(state, loaded, path.c_str());
    return 1;
}

void SetFunction(lua_State* state, const char* name, lua_CFunction function)
{
    lua_pushcfunction(state, function);
    lua_setglobal(state, name);
}

} // namespace

void OpenSandbox(lua_State* state)
{
    const luaL_Reg libraries[] = {
        {LUA_GNAME, luaopen_base},       {LUA_STRLIBNAME, luaopen_string}, {LUA_TABLIBNAME, luaopen_table},
        {LUA_MATHLIBNAME, luaopen_math}, {LUA_UTF8LIBNAME, luaopen_utf8},
    };
    for (const luaL_Reg& library : libraries)
    {
        // The last argument 1 also sets the library as a global; the copy left on the stack is
        // popped.
        luaL_requiref(state, library.name, library.func, 1);
        lua_pop(state, 1);
    }

    lua_pushnil(state);
    lua_setglobal(state, "dofile");
    lua_pushnil(state);
    lua_setglobal(state, "loadfile");
    // The library's load lives on as the closure's upvalue, and the global name then leads to
    // ScriptLoad.
    lua_getglobal(state, "load");
    lua_pushcclosure(state, Guarded<ScriptLoad>, 1);
    lua_setglobal(state, "load");
    lua_getglobal(state, LUA_STRLIBNAME);
    lua_pushnil(state);
    // String methods are looked up in this same table, so the call form ("x"):dump() goes too.
    lua_setfield(state, -2, "dump");
    lua_pop(state, 1);

    InstallRunLimits(state);
    OpenChargedLibraries(state);
    OpenGuardedFinalizers(state);
    OpenBoundedPatterns(state);
    OpenElementType(state);
    // Has to exist before a script runs, as ScriptRequire indexes it without a check.
    lua_newtable(state);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kLoadedKey);

    SetFunction(state, "create", Guarded<ScriptCreate>);
    SetFunction(state, "free", Guarded<ScriptFree>);
    SetFunction(state, "element", Guarded<ScriptElement>);
    SetFunction(state, "print", Guarded<ScriptPrint>);
    SetFunction(state, "require", Guarded<ScriptRequire>);
}

} // namespace zarvo::detail
