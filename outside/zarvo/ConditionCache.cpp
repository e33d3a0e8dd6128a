#include "kernel/ErrorSentence.h"
#include "outside/zarvo/ConditionProgram.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace zarvo {

namespace {

/// A compiled text, or the message of its compile error.
struct CachedCondition
{
    ConditionProgram program;
    std::string error;
};

/// Far more distinct texts than a project's rule tables hold; past it the cache starts afresh rather than
/// growing with texts built on the fly.
constexpr std::size_t kCacheLimit = 4096;

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

std::mutex& CacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::string, CachedCondition, TextHash, std::equal_to<>>& Cache()
{
    static std::unordered_map<std::string, CachedCondition, TextHash, std::equal_to<>> cache;
    return cache;
}

} // namespace

ConditionProgram CompileConditionCached(std::string_view text)
{
    {
        const std::lock_guard lock(CacheMutex());
        const auto found = Cache().find(text);
        if (found != Cache().end())
        {
            if (!found->second.error.empty())
                throw EConditionError(found->second.error);
            return found->second.program;
        }
    }

    // Compiled outside the lock: two threads compiling the same new text both store the same result.
    CachedCondition entry;
    try
    {
        entry.program = CompileCondition(text);
    }
    catch (const EConditionError& error)
    {
        entry.error = kernel::SayError(error);
    }
    {
        const std::lock_guard lock(CacheMutex());
        if (Cache().size() >= kCacheLimit)
            Cache().clear();
        Cache().try_emplace(std::string(text), entry);
    }
    if (!entry.error.empty())
        throw EConditionError(entry.error);
    return entry.program;
}

} // namespace zarvo
