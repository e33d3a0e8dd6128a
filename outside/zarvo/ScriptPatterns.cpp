/*
 * Replaces find, match, gmatch and gsub of Lua's string library with versions that count their
 * matching steps against a budget. Each entry point reads its arguments, sets up a MatchState over
 * subject and pattern and tries Match at successive positions, with Prepare before each try. Match
 * walks the pattern and recurses through the expand and capture helpers, which answer the end of
 * the match or null and undo their captures when the rest fails. Captures then go to the Lua stack
 * or into gsub's Replacement. The pointers lead into Lua strings, which must stay reachable during
 * the search.
 */
#include "outside/zarvo/ScriptPatterns.h"

#include "outside/zarvo/ScriptContext.h"
#include "outside/zarvo/ScriptLimits.h"
#include "outside/zarvo/ScriptRun.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// The matcher follows Lua's own (lstrlib.c) step by step, so patterns mean exactly what the manual says; what it
// adds is the count of steps.

namespace zarvo::detail {

namespace {

constexpr int kMaxCaptures = 32;
// Bounds the nesting of Match calls and with it the C++ stack a pattern can use.
constexpr int kMaxMatchDepth = 200;
// This mark and the next are stored in a capture's length field. Both are negative, so they cannot
// be mistaken for a real length, which is 0 or more.
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;
constexpr char kEscape = '%';
constexpr std::uint64_t kChargeEvery = std::uint64_t(1) << 16;

// The character functions of <cctype> take only unsigned char values or EOF, so a plain char above
// 127 could be out of their range where char is signed. Set ranges are also compared on these
// unsigned values.
unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// The state of one search. Entries of capture below level are in use, either open or closed; those
// above it hold leftovers and must not be read. The source and pattern ends are kept because Lua
// strings may contain zero bytes.
struct MatchState
{
    const char* sourceInit;
    const char* sourceEnd;
    const char* patternEnd;
    lua_State* state;
    int depth;
    int level;
    struct
    {
        const char* init;
        std::ptrdiff_t length;
    } capture[kMaxCaptures];
    std::uint64_t steps;

    // Resets what one try at one start position uses. The step count is left alone on purpose, so
    // that all the start positions of a search share one budget.
    void Prepare()
    {
        level = 0;
        depth = kMaxMatchDepth;
    }
};

// Must be called from every loop that can run long without entering Match. At step 65536 the run
// is charged 65536 instructions, at step 131072 the same again; the separate limit per search is
// tested on each step.
void CountStep(MatchState& ms)
{
    // The steps are the run's work too: charged in blocks, which also looks at the cancel request.
    if (++ms.steps % kChargeEvery == 0)
        ChargeWork(ms.state, kChargeEvery);
    if (ms.steps > kPatternStepBudget)
        Abort(ms.state, ss_Cancelled,
              "skript přerušen: hledání vzoru překročilo " + std::to_string(kPatternStepBudget) + " kroků");
}

// Does not return, so callers go on as if the condition they tested had been met.
[[noreturn]] void PatternError(MatchState& ms, const std::string& text)
{
    Raise(ms.state, text);
}

// Takes the digit as a character and answers a zero-based index: '1' gives 0. "%0" gives -1 and is
// refused, as is a reference to a capture still open, such as "(a%1)".
int CheckCapture(MatchState& ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms.level || ms.capture[l].length == kCaptureUnfinished)
        PatternError(ms, "invalid capture index %" + std::to_string(l + 1));
    return l;
}

// Searches from the newest capture back, so parentheses nest: in "((a)b)" the first ')' closes
// capture 1 and the second closes capture 0.
int CaptureToClose(MatchState& ms)
{
    int level = ms.level;
    for (level--; level >= 0; level--)
    {
        if (ms.capture[level].length == kCaptureUnfinished)
            return level;
    }
    PatternError(ms, "invalid pattern capture");
}

// Answers the position just after one single-character item, where a repetition sign may stand.
// Reading at patternEnd is possible here and gives the zero byte that Lua keeps after each string.
const char* ClassEnd(MatchState& ms, const char* p)
{
    switch (*p++)
    {
    case kEscape:
        if (p == ms.patternEnd)
            PatternError(ms, "malformed pattern (ends with '%')");
        return p + 1;
    case '[':
        if (*p == '^')
            p++;
        // The first character of a set is taken before looking for ']', so "[]]" is a set holding
        // ']' and "[^]]" its complement.
        do
        {
            if (p == ms.patternEnd)
                PatternError(ms, "malformed pattern (missing ']')");
            // Steps over the character after '%', so an escaped "%]" does not close the set.
            if (*(p++) == kEscape && p < ms.patternEnd)
                p++;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

bool MatchClass(int c, int cl)
{
    bool result = false;
    switch (std::tolower(cl))
    {
    case 'a':
        result = std::isalpha(c);
        break;
    case 'c':
        result = std::iscntrl(c);
        break;
    case 'd':
        result = std::isdigit(c);
        break;
    case 'g':
        result = std::isgraph(c);
        break;
    case 'l':
        result = std::islower(c);
        break;
    case 'p':
        result = std::ispunct(c);
        break;
    case 's':
        result = std::isspace(c);
        break;
    case 'u':
        result = std::isupper(c);
        break;
    case 'w':
        result = std::isalnum(c);
        break;
    case 'x':
        result = std::isxdigit(c);
        break;
    default:
        // Anything that is not a class letter stands for itself, so "%." matches a point. This
        // returns before the inversion below, which is meant for class letters only.
        return cl == c;
    }
    // An upper-case letter inverts the class: "%D" matches whatever "%d" does not.
    return std::isupper(cl) ? !result : result;
}

// Expects p at '[' and ec at the closing ']', as ClassEnd found it.
bool MatchBracketClass(int c, const char* p, const char* ec)
{
    bool sig = true;
    if (*(p + 1) == '^')
    {
        sig = false;
        p++;
    }
    while (++p < ec)
    {
        if (*p == kEscape)
        {
            p++;
            if (MatchClass(c, Byte(*p)))
                return sig;
        }
        else if (*(p + 1) == '-' && p + 2 < ec)
        {
            // A range needs a character after the '-' and before the closing bracket. In "[a-]" p
            // + 2 equals ec, so 'a' and '-' are each compared as plain characters.
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return sig;
        }
        else if (Byte(*p) == c)
            return sig;
    }
    return !sig;
}

bool SingleMatch(MatchState& ms, const char* s, const char* p, const char* ep)
{
    // Nothing matches at the end of the subject, not even '.'; this also stops the expand loops
    // there.
    if (s >= ms.sourceEnd)
        return false;
    const int c = Byte(*s);
    switch (*p)
    {
    case '.':
        return true;
    case kEscape:
        return MatchClass(c, Byte(*(p + 1)));
    case '[':
        return MatchBracketClass(c, p, ep - 1);
    default:
        return Byte(*p) == c;
    }
}

// Declared ahead because Match and the helpers below call each other.
const char* Match(MatchState& ms, const char* s, const char* p);

// Called with p at the two delimiters after "%b". For "()" on "(a(b)c)" the depth goes 1, 2, 1, 0,
// and the answer lies just after the last ')'.
const char* MatchBalance(MatchState& ms, const char* s, const char* p)
{
    if (p >= ms.patternEnd - 1)
        PatternError(ms, "malformed pattern (missing arguments to '%b')");
    if (s >= ms.sourceEnd || *s != *p)
        return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms.sourceEnd)
    {
        CountStep(ms);
        // The closing character is tested before the opening one, so with two equal delimiters, as
        // in "%b||", the second one ends the match.
        if (*s == close)
        {
            if (--depth == 0)
                return s + 1;
        }
        else if (*s == open)
            depth++;
    }
    return nullptr;
}

// ep points at the repetition sign, so ep + 1 is the rest of the pattern. For "a*ab" on "aaab", i
// reaches 3, the rest fails there, and i = 2 succeeds. For '+' the caller has already taken one
// character.
const char* MaxExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
    // Signed, because the loop below ends by counting down past 0.
    std::ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep))
    {
        CountStep(ms);
        i++;
    }
    // Tries the longest repetition first, one shorter each time the rest fails.
    while (i >= 0)
    {
        if (const char* result = Match(ms, s + i, ep + 1))
            return result;
        i--;
    }
    return nullptr;
}

// Tries the rest with no repetition first and takes one more character only when that fails. The
// steps are counted by the Match call in each round.
const char* MinExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        if (const char* result = Match(ms, s, ep + 1))
            return result;
        if (!SingleMatch(ms, s, p, ep))
            return nullptr;
        s++;
    }
}

// Matches the whole rest of the pattern, not just the group, so a failure after the group also
// comes back here and removes the capture.
const char* StartCapture(MatchState& ms, const char* s, const char* p, std::ptrdiff_t what)
{
    if (ms.level >= kMaxCaptures)
        PatternError(ms, "too many captures");
    ms.capture[ms.level].init = s;
    ms.capture[ms.level].length = what;
    ms.level++;
    const char* result = Match(ms, s, p);
    if (!result)
        ms.level--;
    return result;
}

// The length must be set before the rest is tried, since a later "%1" may read it. On failure the
// capture is opened again, so that a repetition inside it can try another length and close it
// anew.
const char* EndCapture(MatchState& ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms.capture[l].length = s - ms.capture[l].init;
    const char* result = Match(ms, s, p);
    if (!result)
        ms.capture[l].length = kCaptureUnfinished;
    return result;
}

const char* MatchCapture(MatchState& ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    // A position capture holds a negative length, which becomes a huge number here; the comparison
    // below then fails and the reference does not match.
    const auto length = static_cast<std::size_t>(ms.capture[l].length);
    if (static_cast<std::size_t>(ms.sourceEnd - s) >= length && std::memcmp(ms.capture[l].init, s, length) == 0)
        return s + length;
    return nullptr;
}

// Answers the end of the match, or null. Plain progress loops in place; recursion is kept for
// spots where the matcher may have to come back and try something else.
const char* Match(MatchState& ms, const char* s, const char* p)
{
    // Each call takes one level and gives it back after the loop, so the loop is left by break and
    // not by return. An error skips that, but Prepare restores the depth before the next try.
    if (ms.depth-- == 0)
        PatternError(ms, "pattern too complex");
    for (;;)
    {
        CountStep(ms);
        if (p == ms.patternEnd)
            break;
        if (*p == '(')
        {
            // "()" records a position and skips both parentheses; any other '(' opens a capture
            // that EndCapture completes.
            s = *(p + 1) == ')' ? StartCapture(ms, s, p + 2, kCapturePosition)
                                : StartCapture(ms, s, p + 1, kCaptureUnfinished);
            break;
        }
        if (*p == ')')
        {
            s = EndCapture(ms, s, p + 1);
            break;
        }
        // '$' is an anchor only as the last character of the pattern; elsewhere it falls through
        // and matches itself.
        if (*p == '$' && p + 1 == ms.patternEnd)
        {
            s = s == ms.sourceEnd ? s : nullptr;
            break;
        }
        if (*p == kEscape && *(p + 1) == 'b')
        {
            s = MatchBalance(ms, s, p + 2);
            if (!s)
                break;
            // Skips '%', 'b' and the two delimiters.
            p += 4;
            continue;
        }
        if (*p == kEscape && *(p + 1) == 'f')
        {
            p += 2;
            if (*p != '[')
                PatternError(ms, "missing '[' after '%f' in pattern");
            const char* ep = ClassEnd(ms, p);
            // Both edges of the subject count as a zero byte. So "%f[%w]" matches at the start of
            // "hi": the byte before is no letter or digit, and 'h' is. No character is consumed.
            const char previous = s == ms.sourceInit ? '\0' : *(s - 1);
            const char current = s < ms.sourceEnd ? *s : '\0';
            if (!MatchBracketClass(Byte(previous), p, ep - 1) && MatchBracketClass(Byte(current), p, ep - 1))
            {
                p = ep;
                continue;
            }
            s = nullptr;
            break;
        }
        if (*p == kEscape && std::isdigit(Byte(*(p + 1))))
        {
            s = MatchCapture(ms, s, Byte(*(p + 1)));
            if (!s)
                break;
            p += 2;
            continue;
        }
        // A single character class, perhaps with a repetition.
        const char* ep = ClassEnd(ms, p);
        if (!SingleMatch(ms, s, p, ep))
        {
            // '*', '?' and '-' also accept no repetition, so the pattern goes on behind the sign
            // at the same place in the subject. When the item ends the pattern, ep reads the
            // terminating zero byte and the match fails.
            if (*ep == '*' || *ep == '?' || *ep == '-')
            {
                p = ep + 1;
                continue;
            }
            s = nullptr;
            break;
        }
        if (*ep == '?')
        {
            // Tries with the character taken first, and without it only if the rest then fails.
            if (const char* result = Match(ms, s + 1, ep + 1))
            {
                s = result;
                break;
            }
            p = ep + 1;
            continue;
        }
        // One character is known to match, so '+' is that one followed by as many more as fit.
        if (*ep == '+')
            s = MaxExpand(ms, s + 1, p, ep);
        else if (*ep == '*')
            s = MaxExpand(ms, s, p, ep);
        else if (*ep == '-')
            s = MinExpand(ms, s, p, ep);
        else
        {
            s++;
            p = ep;
            continue;
        }
        break;
    }
    ms.depth++;
    return s;
}

// --- Captures as script values ---

/// Capture `i` (the whole match when there are none) as a string or a position; answers its length or
/// kCapturePosition.
std::ptrdiff_t OneCapture(MatchState& ms, int i, const char* s, const char* e, const char** capture)
{
    // Without captures, index 0 stands for the whole match. Any other index beyond the captures is
    // an error, such as "%2" in a replacement when the pattern has one capture.
    if (i >= ms.level)
    {
        if (i != 0)
            PatternError(ms, "invalid capture index %" + std::to_string(i + 1));
        *capture = s;
        return e - s;
    }
    const std::ptrdiff_t length = ms.capture[i].length;
    *capture = ms.capture[i].init;
    // A pattern such as "(a" can match to its end with the capture still open; the error comes up
    // only here, when the capture is read.
    if (length == kCaptureUnfinished)
        PatternError(ms, "unfinished capture");
    return length;
}

void PushOneCapture(MatchState& ms, int i, const char* s, const char* e)
{
    const char* capture = nullptr;
    const std::ptrdiff_t length = OneCapture(ms, i, s, e, &capture);
    // Positions count from 1 in Lua: an empty capture at the very start gives 1.
    if (length == kCapturePosition)
        lua_pushinteger(ms.state, (capture - ms.sourceInit) + 1);
    else
        lua_pushlstring(ms.state, capture, static_cast<std::size_t>(length));
}

int PushCaptures(MatchState& ms, const char* s, const char* e)
{
    // A null s asks for the explicit captures only. find passes null, as it has already pushed the
    // bounds of the match; match passes the start and so gets the whole match when there are no
    // captures.
    const int count = ms.level == 0 && s ? 1 : ms.level;
    luaL_checkstack(ms.state, count, "too many captures");
    for (int i = 0; i < count; i++)
        PushOneCapture(ms, i, s, e);
    return count;
}

// The capture array is left unset; with level at 0 none of its entries is read before StartCapture
// fills it.
void StartState(MatchState& ms, lua_State* state, const char* s, std::size_t ls, const char* p, std::size_t lp)
{
    ms.state = state;
    ms.depth = kMaxMatchDepth;
    ms.sourceInit = s;
    ms.sourceEnd = s + ls;
    ms.patternEnd = p + lp;
    ms.level = 0;
    ms.steps = 0;
}

/// A start position as the library reads it: negative from the end, clipped to 1.
std::size_t StartPosition(lua_Integer position, std::size_t length)
{
    if (position > 0)
        return static_cast<std::size_t>(position);
    if (position == 0)
        return 1;
    if (position < -static_cast<lua_Integer>(length))
        return 1;
    // The negative position wraps as an unsigned number and the sum wraps back: -2 in a text of 5
    // gives 4.
    return length + static_cast<std::size_t>(position) + 1;
}

bool HasSpecials(const char* p, std::size_t lp)
{
    // The length is searched explicitly, so specials after a zero byte are found too. A lone ')'
    // or ']' is not in the list, so find treats it as plain text.
    return std::string_view(p, lp).find_first_of(std::string_view("^$*+?.([%-", 10)) != std::string_view::npos;
}

int FindOrMatch(lua_State* state, bool find)
{
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = luaL_checklstring(state, 1, &ls);
    const char* p = luaL_checklstring(state, 2, &lp);
    // StartPosition answers at least 1, so the subtraction cannot wrap below 0.
    const std::size_t init = StartPosition(luaL_optinteger(state, 3, 1), ls) - 1;
    // A start just after the last character is still allowed, because an empty match fits there:
    // position 4 in a text of 3 gives init 3.
    if (init > ls)
    {
        lua_pushnil(state);
        return 1;
    }
    if (find && (lua_toboolean(state, 4) || !HasSpecials(p, lp)))
    {
        // memmem takes time linear in both texts, where a plain search could take their product.
        ChargeWork(state, (ls - init + lp) / kBytesPerInstruction);
        const void* found = ::memmem(s + init, ls - init, p, lp);
        if (!found)
        {
            lua_pushnil(state);
            return 1;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - s);
        // The two results are the first and last character counted from 1: "b" in "abc" is found
        // at offset 1 and gives 2 and 2.
        lua_pushinteger(state, static_cast<lua_Integer>(at + 1));
        lua_pushinteger(state, static_cast<lua_Integer>(at + lp));
        return 2;
    }
    MatchState ms;
    // The '^' is cut off here, as Match has no case for it and would compare it as an ordinary
    // character.
    const bool anchor = lp > 0 && *p == '^';
    if (anchor)
    {
        p++;
        lp--;
    }
    StartState(ms, state, s, ls, p, lp);
    const char* s1 = s + init;
    // The test comes after the try and compares before it advances, so the empty rest at the end
    // of the subject is tried too. An anchored pattern gets one try.
    do
    {
        ms.Prepare();
        if (const char* end = Match(ms, s1, p))
        {
            if (find)
            {
                lua_pushinteger(state, (s1 - s) + 1);
                // The offset just past the match, counted from 0, equals the position of its last
                // character counted from 1.
                lua_pushinteger(state, end - s);
                return PushCaptures(ms, nullptr, nullptr) + 2;
            }
            return PushCaptures(ms, s1, end);
        }
    } while (s1++ < ms.sourceEnd && !anchor);
    lua_pushnil(state);
    return 1;
}

int Find(lua_State* state)
{
    return FindOrMatch(state, true);
}

int MatchFunction(lua_State* state)
{
    return FindOrMatch(state, false);
}

// --- gmatch ---

struct GMatchState
{
    // Where the next call starts searching: the end of the match before it.
    const char* source;
    const char* pattern;
    const char* lastMatch;
    MatchState ms;
};

// A match that ends where the last one ended is skipped, which keeps empty matches from repeating.
// "a*" on "baac" gives "" at the start, then "aa", then "" at the end. The Lua state is stored
// anew on each call, since an iterator may be resumed from another coroutine.
int GMatchNext(lua_State* state)
{
    auto* gm = static_cast<GMatchState*>(lua_touserdata(state, lua_upvalueindex(3)));
    // Each call is one search with its own budget.
    gm->ms.state = state;
    gm->ms.steps = 0;
    for (const char* src = gm->source; src <= gm->ms.sourceEnd; src++)
    {
        gm->ms.Prepare();
        const char* end = Match(gm->ms, src, gm->pattern);
        if (end && end != gm->lastMatch)
        {
            gm->source = gm->lastMatch = end;
            return PushCaptures(gm->ms, src, end);
        }
    }
    // No results reads as nil, which ends a generic for loop.
    return 0;
}

// Unlike find and gsub, a leading '^' is not cut off here, so it matches the character itself.
int GMatch(lua_State* state)
{
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = luaL_checklstring(state, 1, &ls);
    const char* p = luaL_checklstring(state, 2, &lp);
    std::size_t init = StartPosition(luaL_optinteger(state, 3, 1), ls) - 1;
    // Puts the start behind sourceEnd, so the first call of the iterator finds nothing, and keeps
    // the pointer within reach of the string.
    if (init > ls)
        init = ls + 1;
    // Drops the start position and further arguments, so exactly the subject, the pattern and the
    // state below become upvalues 1, 2 and 3. GMatchNext relies on the state being the third.
    lua_settop(state, 2);
    // Lua owns this memory and frees it without running a destructor, so GMatchState must stay
    // free of members that need one.
    auto* gm = static_cast<GMatchState*>(lua_newuserdatauv(state, sizeof(GMatchState), 0));
    StartState(gm->ms, state, s, ls, p, lp);
    gm->source = s + init;
    gm->pattern = p;
    gm->lastMatch = nullptr;
    // The subject and the pattern stay upvalues, so the pointers into them stay valid.
    lua_pushcclosure(state, Guarded<GMatchNext>, 3);
    return 1;
}

// --- gsub ---

/// The result being built; it counts against the run's memory as it grows, not only when handed to Lua.
class Replacement
{
public:
    explicit Replacement(lua_State* state) : m_state(state) {}

    void Append(const char* text, std::size_t length)
    {
        // The first comparison keeps the subtraction from wrapping. With a limit of 100, 60 used
        // and 30 built so far, 10 more bytes pass and 11 stop the run.
        RunContext& context = Context(m_state);
        if (context.memoryUsed > context.memoryLimit ||
            m_text.size() + length > context.memoryLimit - context.memoryUsed)
            Abort(m_state, ss_Memory, MemoryText(context.memoryLimit));
        m_text.append(text, length);
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    const std::string& Text() const { return m_text; }

private:
    lua_State* m_state;
    std::string m_text;
};

void AppendReplacementText(MatchState& ms, Replacement& out, const char* s, const char* e)
{
    std::size_t length = 0;
    // A number given as replacement is turned into a string in its stack slot, which also keeps
    // the text alive while it is read.
    const char* news = lua_tolstring(ms.state, 3, &length);
    const char* p = nullptr;
    while ((p = static_cast<const char*>(std::memchr(news, kEscape, length))) != nullptr)
    {
        out.Append(news, static_cast<std::size_t>(p - news));
        p++;
        // After a '%' at the very end this reads the terminating zero byte, which matches none of
        // the cases and ends in the error.
        if (*p == kEscape)
            out.Append(p, 1);
        else if (*p == '0')
            out.Append(s, static_cast<std::size_t>(e - s));
        else if (std::isdigit(Byte(*p)))
        {
            const char* capture = nullptr;
            // '1' becomes index 0, so without captures "%1" means the whole match, just as "%0"
            // does.
            const std::ptrdiff_t captured = OneCapture(ms, *p - '1', s, e, &capture);
            if (captured == kCapturePosition)
                out.Append(std::to_string((capture - ms.sourceInit) + 1));
            else
                out.Append(capture, static_cast<std::size_t>(captured));
        }
        else
            PatternError(ms, "invalid use of '%' in replacement string");
        // Takes off the text before the '%', the '%' and the character after it. For "x%1y" that
        // is 3 of 4, which leaves "y".
        length -= static_cast<std::size_t>(p + 1 - news);
        news = p + 1;
    }
    out.Append(news, length);
}

/// Appends the replacement of one match; answers whether it changed the text.
bool AppendReplacement(MatchState& ms, Replacement& out, const char* s, const char* e, int kind)
{
    lua_State* state = ms.state;
    if (kind == LUA_TFUNCTION)
    {
        // Pushes a copy, because lua_call removes the function and the original is needed for the
        // next match.
        lua_pushvalue(state, 3);
        const int count = PushCaptures(ms, s, e);
        lua_call(state, count, 1);
    }
    else if (kind == LUA_TTABLE)
    {
        // The key is the first capture, or the whole match when there are none.
        PushOneCapture(ms, 0, s, e);
        lua_gettable(state, 3);
    }
    else
    {
        AppendReplacementText(ms, out, s, e);
        return true;
    }
    // False or nil keeps the matched text as it was. This path and the one below both pop the
    // result, so many matches do not grow the stack.
    if (!lua_toboolean(state, -1))
    {
        lua_pop(state, 1);
        out.Append(s, static_cast<std::size_t>(e - s));
        return false;
    }
    if (!lua_isstring(state, -1))
        Raise(state, std::string("invalid replacement value (a ") + luaL_typename(state, -1) + ")");
    std::size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    // Copied before the pop, after which Lua may collect the string.
    out.Append(text, length);
    lua_pop(state, 1);
    return true;
}

// "a*" replaced by "x" in "baac" gives "xbxcx" and 3: empty at the start, 'b' copied, "aa"
// replaced, the empty match right after it refused, 'c' copied, empty at the end.
int GSub(lua_State* state)
{
    std::size_t srcl = 0;
    std::size_t lp = 0;
    const char* src = luaL_checklstring(state, 1, &srcl);
    const char* p = luaL_checklstring(state, 2, &lp);
    const char* lastMatch = nullptr;
    const int kind = lua_type(state, 3);
    // The default is the most matches there can be, one at each character and one at the end: an
    // empty pattern matches "abc" 4 times.
    const lua_Integer maxReplacements = luaL_optinteger(state, 4, static_cast<lua_Integer>(srcl) + 1);
    luaL_argexpected(state, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE,
                     3, "string/function/table");
    const bool anchor = lp > 0 && *p == '^';
    if (anchor)
    {
        p++;
        lp--;
    }
    MatchState ms;
    // Set up once, so all the matches of one gsub share one step budget, whereas gmatch starts a
    // new one for each match.
    StartState(ms, state, src, srcl, p, lp);
    Replacement out(state);
    bool changed = false;
    lua_Integer count = 0;
    while (count < maxReplacements)
    {
        ms.Prepare();
        const char* end = Match(ms, src, p);
        if (end && end != lastMatch)
        {
            count++;
            // The call stands left of ||, so it still runs once changed is true; the other way
            // round, later matches would be dropped from the result.
            changed = AppendReplacement(ms, out, src, end, kind) || changed;
            src = lastMatch = end;
        }
        else if (src < ms.sourceEnd)
            out.Append(src++, 1);
        else
            break;
        if (anchor)
            break;
    }
    // With nothing replaced, the original string is handed back instead of an equal copy. The
    // count may still be above 0, since it also covers matches whose text was kept.
    if (!changed)
        lua_pushvalue(state, 1);
    else
    {
        // Adds what lies behind the last place looked at, which is more than nothing when the
        // maximum or the anchor ended the loop early.
        out.Append(src, static_cast<std::size_t>(ms.sourceEnd - src));
        lua_pushlstring(state, out.Text().data(), out.Text().size());
    }
    lua_pushinteger(state, count);
    return 2;
}

} // namespace

// Needs the string library to be open already. The functions are replaced inside its own table,
// which is also where Lua looks up methods on strings, so s:find(...) reaches them as well; the
// library's other functions stay as they are.
void OpenBoundedPatterns(lua_State* state)
{
    lua_getglobal(state, LUA_STRLIBNAME);
    const luaL_Reg functions[] = {
        {"find", Guarded<Find>},     {"match", Guarded<MatchFunction>},
        {"gmatch", Guarded<GMatch>}, {"gsub", Guarded<GSub>},
        {nullptr, nullptr},
    };
    luaL_setfuncs(state, functions, 0);
    lua_pop(state, 1);
}

} // namespace zarvo::detail
