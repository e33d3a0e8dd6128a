#include "outside/zarvo/ScriptRun.h"

#include "kernel/CreationWatch.h"
#include "kernel/ElementHandle.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessageDispatch.h"
#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ScriptContext.h"
#include "outside/zarvo/ScriptElements.h"
#include "outside/zarvo/ScriptHost.h"
#include "outside/zarvo/ScriptLimits.h"
#include "outside/zarvo/ScriptSafety.h"
#include "outside/zarvo/ScriptSandbox.h"
#include "platform/CancelRequest.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace zarvo {

namespace {

using detail::RunContext;

/// The name scripts given as a line carry in messages.
constexpr const char* kLineSource = "příkazový řádek";

/// The stack that nested runs may take together: a run itself may take a few hundred kilobytes more (Lua stops
/// its own recursion at about 400 kB), so threads with the usual 8 MB stack never overflow.
constexpr std::uintptr_t kNestedStackBudget = std::uintptr_t(4) << 20;

thread_local int t_nesting = 0;
thread_local std::uintptr_t t_outermostFrame = 0;
/// The run in progress on this thread; a nested run names it as its outer run.
thread_local RunContext* t_currentRun = nullptr;

/// Whether one more run may nest here: by count, and by the stack the runs below have taken (stacks grow down).
bool MayNest()
{
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (t_nesting == 0)
    {
        t_outermostFrame = frame;
        return true;
    }
    return t_nesting < kMaxScriptNesting && t_outermostFrame - frame < kNestedStackBudget;
}

class NestingLevel
{
public:
    explicit NestingLevel(RunContext& context) : m_outer(t_currentRun)
    {
        ++t_nesting;
        t_currentRun = &context;
    }
    ~NestingLevel()
    {
        --t_nesting;
        t_currentRun = m_outer;
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    RunContext* m_outer;
};

void* Allocate(void* userData, void* block, std::size_t oldSize, std::size_t newSize)
{
    RunContext& context = *static_cast<RunContext*>(userData);
    // Without a block, oldSize tells the kind of object Lua wants, not a size.
    const std::size_t held = block ? oldSize : 0;
    if (newSize == 0)
    {
        std::free(block);
        context.memoryUsed -= held;
        return nullptr;
    }
    if (newSize > held)
    {
        // Elements the run created count against the same allowance and may have used it up.
        const std::size_t growth = newSize - held;
        if (context.memoryUsed > context.memoryLimit || growth > context.memoryLimit - context.memoryUsed)
            return nullptr;
        // A refusal here stops the library function at work with a memory error; the run reports why.
        if (!detail::ChargeAllocation(context, growth))
            return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (!moved)
        return nullptr;
    context.memoryUsed = context.memoryUsed - held + newSize;
    return moved;
}

struct StateCloser
{
    void operator()(lua_State* state) const { lua_close(state); }
};

/// Notes where a runtime error was raised: the innermost frame of script code (C functions have no line).
int MessageHandler(lua_State* state)
{
    RunContext& context = detail::Context(state);
    lua_Debug frame;
    for (int level = 1; lua_getstack(state, level, &frame); ++level)
    {
        lua_getinfo(state, "Sl", &frame);
        if (frame.currentline <= 0)
            continue;
        context.errorLine = frame.currentline;
        try
        {
            context.errorSource = frame.source;
            context.errorShortSource = frame.short_src;
        }
        catch (const std::exception&)
        {
            context.errorSource.clear();
            context.errorShortSource.clear();
        }
        break;
    }
    return 1;
}

/// A chunk name without Lua's "@" (file) or "=" (literal) mark.
std::string SourceName(const std::string& chunkName)
{
    if (!chunkName.empty() && (chunkName.front() == '@' || chunkName.front() == '='))
        return chunkName.substr(1);
    return chunkName;
}

/// Splits Lua's "<source>:<line>: <text>"; false when the message has no such position.
bool SplitPosition(const std::string& message, std::string& source, int& line, std::string& text)
{
    for (std::size_t colon = message.find(':'); colon != std::string::npos; colon = message.find(':', colon + 1))
    {
        std::size_t end = colon + 1;
        while (end < message.size() && message[end] >= '0' && message[end] <= '9')
            ++end;
        if (end == colon + 1 || end - colon > 10 || message.compare(end, 2, ": ") != 0)
            continue;
        source = message.substr(0, colon);
        line = std::stoi(message.substr(colon + 1, end - colon - 1));
        text = message.substr(end + 2);
        return true;
    }
    return false;
}

std::string ErrorText(lua_State* state, int index)
{
    if (lua_type(state, index) == LUA_TSTRING || lua_type(state, index) == LUA_TNUMBER)
    {
        std::size_t length = 0;
        lua_pushvalue(state, index);
        const char* text = lua_tolstring(state, -1, &length);
        std::string copy(text, length);
        lua_pop(state, 1);
        return copy;
    }
    return std::string("(chybová hodnota typu ") + luaL_typename(state, index) + ")";
}

std::string UserMessage(const std::string& file, int line, const std::string& text)
{
    std::string message = file == kLineSource ? std::string("Chyba v příkazovém řádku") : "Chyba ve skriptu " + file;
    if (line > 0)
        message += ", řádek " + std::to_string(line);
    return message + ": " + text;
}

struct RunJob
{
    const ScriptRequest* request;
    ScriptOutcome* outcome;
    std::string mainSource; ///< the file, or the line's name
};

void Fail(RunJob& job, ScriptStatus status, const std::string& file, int line, const std::string& text)
{
    job.outcome->status = status;
    job.outcome->line = line;
    job.outcome->message = UserMessage(file, line, text);
}

/// A run stopped while the library was at work (the allocator refused it memory): the stop, not the memory
/// error it surfaced as. False when the run was not stopped.
bool FailStopped(lua_State* state, RunJob& job)
{
    const RunContext& context = detail::Context(state);
    if (context.abortStatus == ss_OK)
        return false;
    Fail(job, context.abortStatus, job.mainSource, 0, context.abortText);
    return true;
}

/// A compile error of the main chunk: its message carries the position.
void FailSyntax(lua_State* state, RunJob& job, int status)
{
    if (FailStopped(state, job))
        return;
    if (status == LUA_ERRMEM)
        return Fail(job, ss_Memory, job.mainSource, 0, detail::MemoryText(job.request->memoryLimit));
    const std::string message = ErrorText(state, -1);
    std::string source;
    std::string text;
    int line = 0;
    if (!SplitPosition(message, source, line, text))
        text = message;
    Fail(job, ss_Syntax, job.mainSource, line, text);
}

/// A runtime error: the position comes from the message when Lua put one there, else from the frame the
/// message handler noted; the file is the full name of that frame's chunk where it matches.
void FailRuntime(lua_State* state, RunJob& job, int status)
{
    if (status == LUA_ERRMEM && FailStopped(state, job))
        return;
    if (status == LUA_ERRMEM)
        return Fail(job, ss_Memory, job.mainSource, 0, detail::MemoryText(job.request->memoryLimit));
    const RunContext& context = detail::Context(state);
    const std::string message = ErrorText(state, -1);
    const ScriptStatus failure = context.abortStatus != ss_OK ? context.abortStatus : ss_Runtime;
    std::string file = context.errorSource.empty() ? job.mainSource : SourceName(context.errorSource);
    int line = context.errorLine;
    std::string source;
    std::string text = message;
    int positionLine = 0;
    if (SplitPosition(message, source, positionLine, text))
    {
        line = positionLine;
        if (source != context.errorShortSource)
            file = source;
    }
    Fail(job, failure, file, line, text);
}

/// The script's first result as text, as callers read the result line.
std::string ResultText(lua_State* state, int index)
{
    switch (lua_type(state, index))
    {
    case LUA_TBOOLEAN:
        return lua_toboolean(state, index) ? "True" : "False";
    case LUA_TNUMBER:
        if (lua_isinteger(state, index))
            return std::to_string(lua_tointeger(state, index));
        return kernel::FloatToStr(lua_tonumber(state, index));
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return std::string(text, length);
    }
    case LUA_TUSERDATA:
        if (const std::int32_t handle = detail::ElementHandleAt(state, index))
            return kernel::ElementOfHandle(handle) ? std::to_string(handle) : "0";
        return {};
    default:
        return {};
    }
}

/// The folder require may load from: the script folder of the options, else the running file's folder.
std::string RequireRoot(const std::string& fileName)
{
    std::string folder = ScriptDirectory();
    if (!folder.empty())
        folder = kernel::GetAbsolutePath(folder);
    else if (!fileName.empty())
        folder = std::filesystem::path(fileName).parent_path().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

void SetGlobal(lua_State* state, const char* name, TElement* element)
{
    detail::PushElement(state, element);
    lua_setglobal(state, name);
}

int RunProtected(lua_State* state)
{
    RunJob& job = *static_cast<RunJob*>(lua_touserdata(state, 1));
    const ScriptRequest& request = *job.request;
    lua_settop(state, 0);
    RunContext& context = detail::Context(state);
    context.requireRoot = RequireRoot(request.fileName);

    detail::OpenSandbox(state);
    TElement* mainTool = kernel::GetMainTool();
    SetGlobal(state, "World", World);
    SetGlobal(state, "MainTool", mainTool);
    SetGlobal(state, "ScriptSender", GetObjectPropByName(mainTool, "ScriptSender"));
    SetGlobal(state, "Input", request.input);

    const std::string chunkName = (request.fileName.empty() ? "=" : "@") + job.mainSource;
    int status = LUA_ERRSYNTAX;
    if (request.expression)
    {
        // A line that reads as an expression answers its value; otherwise it runs as statements.
        const std::string expression = "return " + request.text;
        status = luaL_loadbufferx(state, expression.data(), expression.size(), chunkName.c_str(), "t");
        if (status != LUA_OK)
            lua_pop(state, 1);
    }
    if (status != LUA_OK)
        status = luaL_loadbufferx(state, request.text.data(), request.text.size(), chunkName.c_str(), "t");
    if (status != LUA_OK)
    {
        FailSyntax(state, job, status);
        return 0;
    }

    lua_pushcfunction(state, MessageHandler);
    lua_insert(state, -2);
    status = lua_pcall(state, 0, 1, -2);
    if (status != LUA_OK)
    {
        FailRuntime(state, job, status);
        return 0;
    }
    job.outcome->result = ResultText(state, -1);
    context.resultHandle = detail::ElementHandleAt(state, -1);
    return 0;
}

} // namespace

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error)
{
    std::error_code code;
    if (path.empty() || !std::filesystem::is_regular_file(path, code))
    {
        error = "Nelze nalézt soubor " + path;
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code || size > kMaxScriptFileSize)
    {
        error = "Soubor " + path + " není skript: je větší než " + std::to_string(kMaxScriptFileSize >> 20) + " MB";
        return false;
    }
    std::ifstream stream(path, std::ios::binary);
    text.assign(static_cast<std::size_t>(size), '\0');
    if (!stream || !stream.read(text.data(), static_cast<std::streamsize>(size)))
    {
        error = "Soubor " + path + " nelze přečíst";
        return false;
    }
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return true;
}

ScriptOutcome RunScript(const ScriptRequest& request)
{
    ScriptOutcome outcome;
    RunJob job{&request, &outcome, request.fileName.empty() ? kLineSource : request.fileName};
    if (!MayNest())
    {
        Fail(job, ss_Nesting, job.mainSource, 0,
             "skripty se spouštějí navzájem příliš hluboko (nejvýš " + std::to_string(kMaxScriptNesting) + " úrovní)");
        return outcome;
    }
    RunContext context;
    context.memoryLimit = request.memoryLimit;
    context.outer = t_currentRun;
    context.callerHandle = kernel::HandleOf(request.caller);
    context.instructionBudget = request.instructionBudget;
    // A cancel asked for before this work began is not meant for it; nested runs share the outer run's request.
    if (!context.outer)
        platform::ClearCancelRequest();
    const kernel::CreationWatch createdDuring;
    context.createdDuring = &createdDuring;
    NestingLevel level(context);

    std::unique_ptr<lua_State, StateCloser> state(lua_newstate(Allocate, &context));
    if (!state)
    {
        Fail(job, ss_Memory, job.mainSource, 0, detail::MemoryText(job.request->memoryLimit));
        return outcome;
    }
    lua_pushcfunction(state.get(), detail::Guarded<RunProtected>);
    lua_pushlightuserdata(state.get(), &job);
    const int status = lua_pcall(state.get(), 1, 0, 0);
    if (status != LUA_OK)
    {
        // Only the setup fails here (the script's own errors end inside RunProtected).
        if (context.abortStatus != ss_OK)
            Fail(job, context.abortStatus, job.mainSource, 0, context.abortText);
        else if (status == LUA_ERRMEM)
            Fail(job, ss_Memory, job.mainSource, 0, detail::MemoryText(job.request->memoryLimit));
        else
            Fail(job, ss_Runtime, job.mainSource, 0, ErrorText(state.get(), -1));
    }
    try
    {
        detail::FreeUnheld(context);
    }
    catch (const std::exception& error)
    {
        // A dying element's failure must not hide how the run went; what it kept stays alive.
        if (outcome.status == ss_OK)
            Fail(job, ss_Runtime, job.mainSource, 0, kernel::SayError(error));
    }
    // Finalizers of the script's values run as the state closes, under the run's budget and one for closing;
    // one that stops the run is reported like any other stop.
    context.closing = true;
    state.reset();
    if (outcome.status == ss_OK && context.abortStatus != ss_OK)
        Fail(job, context.abortStatus, job.mainSource, 0, context.abortText);
    if (!context.outer)
        platform::ClearCancelRequest();
    return outcome;
}

void AdoptIntoRunningScript(TElement* element)
{
    if (!element || !t_currentRun)
        return;
    t_currentRun->created.insert(kernel::HandleOf(element));
    detail::ChargeAdoptedElement(*t_currentRun, *element);
}

} // namespace zarvo
