/*
 * Lets Lua scripts hold the program's elements as values, read and write their properties and call
 * their methods. A value carries a handle instead of a pointer, so a use looks the live object up
 * again and a freed element ends in a script error. Indexing enters through the metamethods, which
 * pick a method, a published property or a property known by name only; the property's kind then
 * decides how the value is converted between Lua and the kernel. References given to other
 * elements are noted in the run's context, and texts written into properties are charged to the
 * run's memory. OpenElementType has to run before the first PushElement, because it creates the
 * metatable and the cache table that PushElement looks up.
 */
#include "outside/zarvo/ScriptElements.h"

#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "outside/zarvo/ConditionProgram.h"
#include "outside/zarvo/ScriptContext.h"
#include "outside/zarvo/ScriptLimits.h"
#include "outside/zarvo/ScriptSafety.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::detail {

namespace {

// Registry name of the metatable. luaL_testudata compares against it, so userdata of another kind
// is not taken for an element.
constexpr const char* kElementType = "zarvo.element";
const char kCacheKey = 0; ///< its address keys the registry's table of element values by handle

// The userdata block behind one script value. It owns nothing, so it needs no finalizer, and it
// may outlive the element it names.
struct ElementRef
{
    // Must not be 0: ElementHandleAt answers 0 for a value that is no element.
    std::int32_t handle;
};

// The view points into Lua's own string, so it holds only while that string stays on the stack or
// is otherwise reachable. Callers make sure of a string first: lua_tolstring would turn a number
// on the stack into a string in place.
std::string_view KeyText(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return {text, length};
}

std::string ClassText(const TElement& element)
{
    return element.ClassName();
}

// The number of bytes follows from the size of the code. Example: 0x10D takes the two-byte branch,
// 0xC0 | 4 = 0xC4 and 0x80 | 0x0D = 0x8D. The last branch relies on the caller passing at most
// 0x10FFFF.
void AppendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80)
        text += static_cast<char>(code);
    else if (code < 0x800)
    {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

/// The first character of a UTF-8 text; false for text that does not start with a whole, valid sequence.
bool FirstCodePoint(std::string_view text, char32_t& code)
{
    // Plain char may be signed; without the cast a byte from 0x80 up would become negative and the
    // shifts and comparisons below would go wrong.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (text.empty())
    {
        // An empty text counts as character 0, the counterpart of PushProperty, which shows
        // character 0 as an empty text.
        code = 0;
        return true;
    }
    const unsigned char lead = byte(0);
    // The leading bits of the first byte give the length of the sequence: 110 means two bytes,
    // 1110 three, 11110 four. A continuation byte (10...) in first place matches none of them and
    // gives 0. Example: 0xC4 >> 5 is 6, so two bytes.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || text.size() < static_cast<std::size_t>(length))
        return false;
    // Keeps only the payload bits of the first byte; the loop then appends six bits per following
    // byte. Example: 0xC4 0x8D gives 4, then (4 << 6) | 0x0D = 0x10D.
    code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (int i = 1; i < length; ++i)
    {
        if ((byte(i) & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Four bytes can hold values up to 0x1FFFFF, more than Unicode has, hence the last bound.
    return code <= 0x10FFFF;
}

// --- Reading values for property writes ---

[[noreturn]] void RefuseValue(lua_State* state, const kernel::PropInfo& info, int index, std::string_view expected)
{
    Raise(state, "Do vlastnosti " + std::string(info.name) + " nelze zapsat hodnotu typu " +
                     luaL_typename(state, index) + " (očekávám " + std::string(expected) + ")");
}

/// A whole number given as an integer, a whole real or a text holding one.
bool WholeNumber(lua_State* state, int index, std::int64_t& value)
{
    double real = 0;
    if (lua_type(state, index) == LUA_TNUMBER)
    {
        // Integers are taken as they are, since a detour through double would lose digits beyond
        // 2^53.
        if (lua_isinteger(state, index))
        {
            value = lua_tointeger(state, index);
            return true;
        }
        real = lua_tonumber(state, index);
    }
    else if (lua_type(state, index) != LUA_TSTRING || !ReadNumber(KeyText(state, index), real))
        return false;
    // Refuses infinities, NaN and fractions: the text "12,0" passes as 12, "12,5" does not. The
    // bound of 9.0e18 lies below 2^63, so the cast that follows cannot overflow.
    if (!std::isfinite(real) || std::floor(real) != real || std::fabs(real) > 9.0e18)
        return false;
    value = static_cast<std::int64_t>(real);
    return true;
}

// Text form of a Lua value for a property that takes text. Nil becomes the empty text, so
// assigning nil clears such a property. `holder` is the element that will receive the text; 0
// means that nothing is noted, as when the text only goes into an error message.
std::string ValueAsText(lua_State* state, int index, std::int32_t holder)
{
    switch (lua_type(state, index))
    {
    case LUA_TNIL:
        return {};
    case LUA_TBOOLEAN:
        return lua_toboolean(state, index) ? "True" : "False";
    case LUA_TNUMBER:
        if (lua_isinteger(state, index))
            return std::to_string(lua_tointeger(state, index));
        return RealToScriptText(lua_tonumber(state, index));
    case LUA_TSTRING:
        return std::string(KeyText(state, index));
    default:
        if (const std::int32_t handle = ElementHandleAt(state, index))
        {
            // An element travels as text by its handle, as everywhere in the system.
            CheckElement(state, index);
            // The text carries a usable handle, so the receiver is noted just as if it had been
            // given the reference itself.
            NoteHandedOut(state, handle, holder);
            return std::to_string(handle);
        }
        Raise(state, std::string("Hodnotu typu ") + luaL_typename(state, index) + " nelze převést na text");
    }
}

// Turns nil, an element value or a handle written as a number into a pointer. Nil and the number 0
// both give null, which writes an empty reference; they return early, so the class check and the
// note see only a real element.
TElement* ValueAsElement(lua_State* state, int index, const kernel::PropInfo& info, std::int32_t holder)
{
    TElement* element = nullptr;
    std::int64_t number = 0;
    if (lua_isnil(state, index))
        return nullptr;
    if (ElementHandleAt(state, index))
        element = CheckElement(state, index);
    else if (WholeNumber(state, index, number))
    {
        // A handle written as a number, as element references travel in texts.
        if (number == 0)
            return nullptr;
        element = kernel::ElementOfHandle(number);
        // An element internal to the registry gets the same answer as a handle that belongs to
        // nobody, so both end in the error below.
        if (element && IsRegistryInternal(Context(state), *element))
            element = nullptr;
        if (!element)
            Raise(state,
                  "Handle " + std::to_string(number) + " nepatří žádnému živému prvku (vlastnost " + info.name + ")");
    }
    else
        RefuseValue(state, info, index, "prvek");

    // A property may come without a declared class; then an element of any class is accepted.
    const kernel::ElementClass* declared = info.PropertyClass();
    if (declared && !element->InheritsFrom(*declared))
        Raise(state, "Prvek třídy " + ClassText(*element) + " nelze zapsat do vlastnosti " + info.name +
                         " (očekávám třídu " + declared->name + ")");
    NoteHandedOut(state, kernel::HandleOf(element), holder);
    return element;
}

// Converts a value for the property kinds stored as whole numbers. Each branch either returns a
// number within the range of its kind or raises an error, so the caller needs no check of its own.
std::int64_t ValueAsOrdinal(lua_State* state, int index, const kernel::PropInfo& info)
{
    std::int64_t value = 0;
    switch (info.kind)
    {
    case kernel::tkInteger:
        if (!WholeNumber(state, index, value))
            RefuseValue(state, info, index, "celé číslo");
        // Checked apart from the type, so that 3000000000 is reported as out of range while 2.5 is
        // reported as no whole number.
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            Raise(state, "Číslo " + std::to_string(value) + " je mimo rozsah vlastnosti " + info.name);
        return value;
    case kernel::tkEnumeration: {
        const auto count = static_cast<std::int64_t>(info.identifiers.size());
        const int type = lua_type(state, index);
        // Any enumeration with exactly two identifiers takes a boolean: false is its first value,
        // true its second.
        if (type == LUA_TBOOLEAN && count == 2)
            return lua_toboolean(state, index) ? 1 : 0;
        if (type != LUA_TSTRING && type != LUA_TNUMBER)
            RefuseValue(state, info, index, "identifikátor nebo číslo");
        if (type == LUA_TSTRING)
        {
            const std::string_view text = KeyText(state, index);
            // Identifiers are tried before numbers, so a text such as "1" is read as a number only
            // when no identifier matches it.
            for (std::int64_t i = 0; i < count; ++i)
            {
                if (platform::SameAsciiText(info.identifiers[static_cast<std::size_t>(i)], text))
                    return i;
            }
        }
        // Only a text or a number gets this far. Holder 0 keeps ValueAsText from noting anything,
        // as its result is just part of the message.
        if (!WholeNumber(state, index, value))
            Raise(state, "Vlastnost " + std::string(info.name) + " nezná hodnotu " + ValueAsText(state, index, 0));
        // With three identifiers the numbers 0, 1 and 2 are accepted.
        if (value < 0 || value >= count)
            Raise(state, "Vlastnost " + std::string(info.name) + " nemá hodnotu číslo " + std::to_string(value));
        return value;
    }
    case kernel::tkSet: {
        // The order of the tests matters: `value` is set only once WholeNumber has succeeded.
        if (!WholeNumber(state, index, value) || value < 0 || value > std::numeric_limits<std::uint32_t>::max())
            RefuseValue(state, info, index, "bitovou masku jako celé číslo");
        // Bits beyond the members are dropped, as when the set is written as text.
        const std::size_t members = info.identifiers.size();
        // Three members give the mask (1 << 3) - 1 = 7, so a value of 13 is stored as 5. The case
        // of 32 and more members is split off because the value has 32 bits at most and a shift by
        // 64 or more would be undefined.
        const std::uint64_t mask = members >= 32 ? 0xFFFFFFFFull : ((std::uint64_t(1) << members) - 1);
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) & mask);
    }
    case kernel::tkChar:
    case kernel::tkWChar: {
        if (lua_type(state, index) == LUA_TSTRING)
        {
            // Only the first character of a longer text is used: "ab" stores "a".
            char32_t code = 0;
            if (!FirstCodePoint(KeyText(state, index), code))
                Raise(state, "Text pro vlastnost " + std::string(info.name) + " není platné UTF-8");
            return code;
        }
        // A text has already returned or raised above, so this reads a Lua number as the
        // character's code.
        if (!WholeNumber(state, index, value) || value < 0 || value > 0x10FFFF)
            RefuseValue(state, info, index, "znak");
        return value;
    }
    default:
        RefuseValue(state, info, index, "číslo");
    }
}

// --- Property access ---

int PushProperty(lua_State* state, TElement& element, const kernel::PropInfo& info)
{
    // Write-only properties exist as well: WriteProperty treats those that take an element as
    // commands. Reading one is an error and does not give nil.
    if (!info.CanRead())
        Raise(state, "Vlastnost " + std::string(info.name) + " nelze číst");
    const kernel::PropValue value = kernel::ReadValue(element, info);
    if (const auto* ordinal = std::get_if<std::int64_t>(&value))
    {
        if (info.kind == kernel::tkEnumeration)
        {
            // Compares the address of the identifier table, not its contents: only enumerations
            // that share the kernel's boolean table become Lua booleans. Another enumeration with
            // two values is still read as an identifier.
            if (info.identifiers.data() == kernel::kBooleanIdentifiers)
                lua_pushboolean(state, *ordinal != 0);
            else if (*ordinal >= 0 && static_cast<std::size_t>(*ordinal) < info.identifiers.size())
                lua_pushstring(state, info.identifiers[static_cast<std::size_t>(*ordinal)]);
            else
                lua_pushinteger(state, *ordinal);
        }
        else if (info.kind == kernel::tkChar || info.kind == kernel::tkWChar)
        {
            std::string text;
            // Character 0 and codes outside Unicode leave the text empty.
            if (*ordinal > 0 && *ordinal <= 0x10FFFF)
                AppendUtf8(text, static_cast<char32_t>(*ordinal));
            lua_pushlstring(state, text.data(), text.size());
        }
        else
            lua_pushinteger(state, *ordinal);
    }
    else if (const auto* real = std::get_if<double>(&value))
        lua_pushnumber(state, *real);
    else if (const auto* text = std::get_if<std::string>(&value))
        lua_pushlstring(state, text->data(), text->size());
    else if (const auto* reference = std::get_if<TElement*>(&value))
        PushElement(state, *reference);
    else
        lua_pushnil(state);
    return 1;
}

/**
 * A command that adopts, moves or frees its element value (NextElement, ElementToFree, AddAllFrom and the like):
 * never with an element the program stands on, and freeing only under the run's rule (ScriptSafety.h).
 */
void GuardTakingCommand(lua_State* state, TElement& holder, std::string_view name, TElement& value)
{
    // Runs before the command itself, while an error can still prevent it. Names that are not
    // taking commands pass without any check.
    if (!IsTakingCommand(name))
        return;
    RefuseProtected(state, value);
    if (IsTakingChildrenCommand(name))
    {
        // These commands take the children of the value, so each direct child is checked as well.
        // A value that is no TEntity has no child list to go through.
        if (auto* source = dynamic_cast<TEntity*>(&value))
        {
            for (int i = 0; i < source->ElementsCount(); ++i)
            {
                if (TElement* child = source->Get(i))
                    RefuseProtected(state, *child);
            }
        }
    }
    if (IsFreeingCommand(name))
    {
        // Comes after the refusals above, so that ReleaseWhatMayNotGo acts on the value only once
        // all the checks are behind it.
        CheckFreeable(state, value, kernel::HandleOf(&holder));
        ReleaseWhatMayNotGo(Context(state), value);
    }
}

/// A text written into an element counts against the run's memory by what it adds to the value it replaces.
void ChargeTextGrowth(lua_State* state, TElement& element, const kernel::PropInfo& info, const std::string& text)
{
    // Stays 0 for a property that cannot be read or holds no text; the whole new text is then
    // charged.
    std::size_t previous = 0;
    if (info.CanRead())
    {
        const kernel::PropValue old = kernel::ReadValue(element, info);
        if (const auto* oldText = std::get_if<std::string>(&old))
            previous = oldText->size();
    }
    // Replacing 100 bytes by 130 charges 30; a shorter text charges nothing and gives nothing
    // back. The comparison is needed because the sizes are unsigned and the difference would wrap
    // around.
    ChargeCopiedData(state, text.size() > previous ? text.size() - previous : 0);
}

// Converts the value by the kind of the property and hands it to the kernel in one place at the
// end. A value that cannot be converted raises before WriteValue, so the property keeps what it
// had.
void WriteProperty(lua_State* state, TElement& element, const kernel::PropInfo& info, int index)
{
    if (!info.CanWrite())
        Raise(state, "Vlastnost " + std::string(info.name) + " nelze zapsat");
    const std::int32_t holder = kernel::HandleOf(&element);
    kernel::PropValue value;
    switch (info.kind)
    {
    case kernel::tkClass:
        value = ValueAsElement(state, index, info, holder);
        // A class property that can be written but not read acts as a command on the element
        // assigned to it, so it passes the same guard as a method call. Readable references and
        // null skip the guard.
        if (TElement* const* taken = std::get_if<TElement*>(&value); *taken && !info.CanRead())
            GuardTakingCommand(state, element, info.name, **taken);
        break;
    case kernel::tkFloat: {
        double real = 0;
        // A text is accepted too, with either decimal separator: "12,5" and "12.5" both store
        // 12.5.
        if (lua_type(state, index) == LUA_TNUMBER)
            real = lua_tonumber(state, index);
        else if (lua_type(state, index) != LUA_TSTRING || !ReadNumber(KeyText(state, index), real))
            RefuseValue(state, info, index, "číslo");
        value = real;
        break;
    }
    case kernel::tkString:
    case kernel::tkLString:
    case kernel::tkWString:
        value = ValueAsText(state, index, holder);
        // Charged before the write, so a run out of memory allowance is stopped before the element
        // receives the text.
        ChargeTextGrowth(state, element, info, std::get<std::string>(value));
        break;
    case kernel::tkInteger:
    case kernel::tkEnumeration:
    case kernel::tkSet:
    case kernel::tkChar:
    case kernel::tkWChar:
        value = ValueAsOrdinal(state, index, info);
        break;
    // The remaining kinds have no conversion from a Lua value.
    default:
        Raise(state, "Vlastnost " + std::string(info.name) + " nelze zapsat ze skriptu");
    }
    // The kernel reports a refused write by its result; without this check the script would carry
    // on as if the value had been stored.
    if (!kernel::WriteValue(element, info, value))
        Raise(state, "Hodnotu nelze zapsat do vlastnosti " + std::string(info.name));
}

[[noreturn]] void NoSuchProperty(lua_State* state, const TElement& element, std::string_view name)
{
    Raise(state, "Prvek třídy " + ClassText(element) + " nemá vlastnost " + std::string(name));
}

// Published properties come first and keep their type. Others go through the element's virtual
// by-name access and reach the script as text, even when they hold a number.
int ReadNamed(lua_State* state, TElement& element, std::string_view name)
{
    const kernel::PropertyList& list = kernel::PropertiesOf(element.ClassType());
    if (const kernel::PropInfo* info = list.At(list.IndexOf(name)))
        return PushProperty(state, element, *info);
    const std::string key(name);
    // Asked first so that a missing property is an error and is not mistaken for one with an empty
    // text.
    if (!element.HasPropertyByName(key))
        NoSuchProperty(state, element, name);
    const std::string text = element.GetPropertyStringByName(key);
    lua_pushlstring(state, text.data(), text.size());
    return 1;
}

// Searches in the same order as ReadNamed, so a name leads to the same property for reading and
// writing. A published property converts the value by its kind; any other receives it as text.
void WriteNamed(lua_State* state, TElement& element, std::string_view name, int index)
{
    const kernel::PropertyList& list = kernel::PropertiesOf(element.ClassType());
    if (const kernel::PropInfo* info = list.At(list.IndexOf(name)))
        return WriteProperty(state, element, *info, index);
    const std::string key(name);
    if (!element.HasPropertyByName(key))
        NoSuchProperty(state, element, name);
    const std::string text = ValueAsText(state, index, kernel::HandleOf(&element));
    // The old length has to be read before the new text is set, as only the growth is charged.
    const std::size_t previous = element.GetPropertyStringByName(key).size();
    ChargeCopiedData(state, text.size() > previous ? text.size() - previous : 0);
    element.SetPropertyStringByName(key, text);
}

/// Positional property `number`: by the class's numbering when it has one, else by index in the published list.
/// Answers the descriptor, or fills `name` for a name the numbering gives.
const kernel::PropInfo* Numbered(lua_State* state, TElement& element, int index, std::string& name)
{
    // Both ways of numbering below take an int, hence the upper bound. A whole real such as 2.0 is
    // accepted, 2.5 is not.
    std::int64_t number = 0;
    if (!WholeNumber(state, index, number) || number < 0 || number > std::numeric_limits<int>::max())
        Raise(state, "Číslo vlastnosti musí být celé nezáporné číslo");
    // A null result is not a failure here: it tells the caller to go on with `name` through
    // ReadNamed or WriteNamed. Numbers without a property raise instead of returning.
    if (const PropertyNumbering* numbering = FindPropertyNumbering(element.ClassType()))
    {
        name = (*numbering)(element, static_cast<int>(number));
        if (name.empty())
            Raise(state, "Prvek třídy " + ClassText(element) + " nemá vlastnost číslo " + std::to_string(number));
        return nullptr;
    }
    const kernel::PropInfo* info = kernel::PropertiesOf(element.ClassType()).At(static_cast<int>(number));
    if (!info)
        Raise(state, "Prvek třídy " + ClassText(element) + " nemá vlastnost číslo " + std::to_string(number));
    return info;
}

// --- Metamethods and the method call ---

int CallMethod(lua_State* state)
{
    // The name was bound to the function by ElementIndex when the script wrote `element:Name`; the
    // call then arrives with the element as argument 1.
    const std::string name(KeyText(state, lua_upvalueindex(1)));
    // With a dot instead of a colon the first real argument stands in the element's place; when it
    // is no element, the message shows the right form.
    if (!ElementHandleAt(state, 1))
        Raise(state, "Metodu " + name + " volejte s dvojtečkou: prvek:" + name + "(...)");
    // Arguments first: resolving them runs no script code, so the elements stay live until the call. Only the
    // child-list commands keep an element argument, and only once they have run.
    const std::int32_t holder = ElementHandleAt(state, 1);
    std::vector<ScriptValue> arguments;
    const int top = lua_gettop(state);
    for (int index = 2; index <= top; ++index)
        arguments.push_back(ToScriptValue(state, index, 0));
    // An element freed since the script obtained the function is caught here.
    TElement* self = CheckElement(state, 1);
    // Looked up again although ElementIndex has already found it: a script can keep the function
    // in a variable and call it with an element of another class.
    const ScriptMethod* method = FindScriptMethod(self->ClassType(), name);
    if (!method)
        Raise(state, "Prvek třídy " + ClassText(*self) + " nemá metodu " + name);
    // All arguments are checked before the method runs, so a refusal of the second one does not
    // come after the first has been taken.
    for (const ScriptValue& argument : arguments)
    {
        if (TElement* const* taken = std::get_if<TElement*>(&argument); taken && *taken)
            GuardTakingCommand(state, *self, name, **taken);
    }
    const ScriptValue result = (*method)(*self, arguments);
    if (IsTakingCommand(name))
    {
        for (const ScriptValue& argument : arguments)
        {
            if (TElement* const* taken = std::get_if<TElement*>(&argument); taken && *taken)
                NoteHandedOut(state, kernel::HandleOf(*taken), holder);
        }
    }
    PushScriptValue(state, result);
    return 1;
}

// A number selects a property by position, a text first a method and then a property. Keys of
// other types are refused.
int ElementIndex(lua_State* state)
{
    TElement* element = CheckElement(state, 1);
    if (lua_type(state, 2) == LUA_TNUMBER)
    {
        std::string name;
        if (const kernel::PropInfo* info = Numbered(state, *element, 2, name))
            return PushProperty(state, *element, *info);
        return ReadNamed(state, *element, name);
    }
    if (lua_type(state, 2) != LUA_TSTRING)
        Raise(state, "Prvek se indexuje názvem vlastnosti nebo jejím číslem");
    const std::string_view name = KeyText(state, 2);
    // Methods win over properties: a property with the same name as a method cannot be read this
    // way.
    if (FindScriptMethod(element->ClassType(), name))
    {
        // Reading a method does not call it. The script gets a function that remembers the name as
        // its upvalue, and CallMethod does the work once it is called.
        lua_pushvalue(state, 2);
        lua_pushcclosure(state, Guarded<CallMethod>, 1);
        return 1;
    }
    return ReadNamed(state, *element, name);
}

// Lua passes the element, the key and the new value at positions 1 to 3. Methods are not consulted
// here, so the key is always taken as a property.
int ElementNewIndex(lua_State* state)
{
    TElement* element = CheckElement(state, 1);
    if (lua_type(state, 2) == LUA_TNUMBER)
    {
        std::string name;
        if (const kernel::PropInfo* info = Numbered(state, *element, 2, name))
            WriteProperty(state, *element, *info, 3);
        else
            WriteNamed(state, *element, name, 3);
        return 0;
    }
    if (lua_type(state, 2) != LUA_TSTRING)
        Raise(state, "Prvek se indexuje názvem vlastnosti nebo jejím číslem");
    WriteNamed(state, *element, KeyText(state, 2), 3);
    return 0;
}

// Looks the handle up itself instead of using CheckElement, which would raise: printing a freed
// element in a script's message should give a text and not an error.
int ElementToString(lua_State* state)
{
    const std::int32_t handle = ElementHandleAt(state, 1);
    if (TElement* element = kernel::ElementOfHandle(handle))
    {
        const std::string name = element->GetName();
        lua_pushlstring(state, name.data(), name.size());
    }
    else
    {
        const std::string text = "<uvolněný prvek #" + std::to_string(handle) + ">";
        lua_pushlstring(state, text.data(), text.size());
    }
    return 1;
}

} // namespace

// Fills two places in the registry, the metatable under its name and the cache under the address
// of kCacheKey, and leaves the stack as it found it.
void OpenElementType(lua_State* state)
{
    luaL_newmetatable(state, kElementType);
    const luaL_Reg metamethods[] = {
        {"__index", Guarded<ElementIndex>},
        {"__newindex", Guarded<ElementNewIndex>},
        {"__tostring", Guarded<ElementToString>},
        {nullptr, nullptr},
    };
    // The list ends with the null pair. Each function goes in through Guarded, because a C++
    // exception from the kernel must reach Lua as a Lua error.
    luaL_setfuncs(state, metamethods, 0);
    // Scripts see this text instead of the metatable and cannot replace it.
    lua_pushliteral(state, "zarvo prvek");
    lua_setfield(state, -2, "__metatable");
    lua_pop(state, 1);

    // Handle -> element value, weak in its values: one value per live element while the script holds it.
    lua_newtable(state);
    // The weak mode is read from a metatable, hence the second table. With strong values the cache
    // itself would keep every element value it ever held from being collected.
    lua_newtable(state);
    lua_pushliteral(state, "v");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kCacheKey);
}

// Leaves exactly one value on the stack. The cache makes repeated reads of one element give the
// same userdata, so scripts can compare elements with == and use them as table keys.
void PushElement(lua_State* state, TElement* element)
{
    if (!element)
    {
        lua_pushnil(state);
        return;
    }
    const std::int32_t handle = kernel::HandleOf(element);
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kCacheKey);
    // On a hit the stack holds the cache and the value; removing the cache leaves the value alone
    // on top.
    if (lua_rawgeti(state, -1, handle) == LUA_TUSERDATA)
    {
        lua_remove(state, -2);
        return;
    }
    // Drops the nil of the failed look-up; the cache stays below for the new value.
    lua_pop(state, 1);
    auto* ref = static_cast<ElementRef*>(lua_newuserdatauv(state, sizeof(ElementRef), 0));
    ref->handle = handle;
    luaL_setmetatable(state, kElementType);
    lua_pushvalue(state, -1);
    // The stack is now cache, value, copy, so the cache is at -3. The assignment consumes the
    // copy, and the removal after it leaves only the value.
    lua_rawseti(state, -3, handle);
    lua_remove(state, -2);
}

// Answers 0 without an error for anything that is no element value. A handle other than 0 does not
// mean that the element still lives; CheckElement finds that out.
std::int32_t ElementHandleAt(lua_State* state, int index)
{
    const auto* ref = static_cast<const ElementRef*>(luaL_testudata(state, index, kElementType));
    return ref ? ref->handle : 0;
}

std::string FreedElementText(std::int32_t handle)
{
    return "Prvek #" + std::to_string(handle) + " už neexistuje (byl uvolněn)";
}

// Use the pointer at once and do not store it: whatever frees the element later makes it invalid,
// while the handle can be looked up again.
TElement* CheckElement(lua_State* state, int index)
{
    const std::int32_t handle = ElementHandleAt(state, index);
    if (!handle)
        Raise(state, std::string("Očekávám prvek, ne hodnotu typu ") + luaL_typename(state, index));
    TElement* element = kernel::ElementOfHandle(handle);
    if (!element)
        Raise(state, FreedElementText(handle));
    return element;
}

// Conversion for method arguments, where no property kind says what is expected: the Lua type
// alone picks the alternative. Tables, functions and foreign userdata are refused.
ScriptValue ToScriptValue(lua_State* state, int index, std::int32_t holder)
{
    switch (lua_type(state, index))
    {
    case LUA_TNIL:
    // An index beyond the last argument counts as nil.
    case LUA_TNONE:
        return {};
    case LUA_TBOOLEAN:
        return lua_toboolean(state, index) != 0;
    case LUA_TNUMBER:
        // Integers and reals stay apart, so a method can tell 3 from 3.0.
        if (lua_isinteger(state, index))
            return static_cast<std::int64_t>(lua_tointeger(state, index));
        return static_cast<double>(lua_tonumber(state, index));
    case LUA_TSTRING:
        return std::string(KeyText(state, index));
    default:
        if (const std::int32_t handle = ElementHandleAt(state, index))
        {
            TElement* element = CheckElement(state, index);
            NoteHandedOut(state, handle, holder);
            return element;
        }
        Raise(state, std::string("Hodnotu typu ") + luaL_typename(state, index) + " nelze předat prvku");
    }
}

// The way back from ToScriptValue. A value without content becomes nil, and so does a null
// element, through PushElement.
void PushScriptValue(lua_State* state, const ScriptValue& value)
{
    if (const auto* flag = std::get_if<bool>(&value))
        lua_pushboolean(state, *flag);
    else if (const auto* integer = std::get_if<std::int64_t>(&value))
        lua_pushinteger(state, *integer);
    else if (const auto* real = std::get_if<double>(&value))
        lua_pushnumber(state, *real);
    else if (const auto* text = std::get_if<std::string>(&value))
        lua_pushlstring(state, text->data(), text->size());
    else if (const auto* element = std::get_if<TElement*>(&value))
        PushElement(state, *element);
    else
        lua_pushnil(state);
}

void NoteHandedOut(lua_State* state, std::int32_t handle, std::int32_t holder)
{
    // Holder 0 stands for "no receiver": the value was only read or converted.
    if (holder == 0)
        return;
    std::vector<std::int32_t>& holders = Context(state).handedOut[handle];
    // Each holder is listed once: giving element 7 to element 12 twice leaves the list of 7 with a
    // single 12.
    if (std::find(holders.begin(), holders.end(), holder) == holders.end())
        holders.push_back(holder);
}

} // namespace zarvo::detail
