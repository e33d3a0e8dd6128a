/*
 * Keeps two process-wide tables that let scripts reach C++ elements: named methods per element
 * class, and functions that turn positional numbers into property names. Both are searched from an
 * element's class up through its parents, so the nearest class with a fitting entry decides. The
 * entity methods registered here show the usual path: a lambda reads its arguments through the
 * typed helpers, calls the entity and wraps the result as a ScriptValue. Unsuitable arguments
 * leave as EScriptError. The tables have no lock, so registration must be finished before other
 * threads look anything up.
 */
#include "outside/zarvo/ScriptMethods.h"

#include "kernel/ElementClass.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/ValueText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zarvo {

namespace {

// The name keeps the spelling of its first registration: a later one that differs only in case
// replaces just the function.
struct NamedMethod
{
    std::string name;
    ScriptMethod method;
};

// Filled at package start on the main thread and only read afterwards, also by scripts on worker threads.
std::unordered_map<const kernel::ElementClass*, std::vector<NamedMethod>>& Methods()
{
    static std::unordered_map<const kernel::ElementClass*, std::vector<NamedMethod>> methods;
    return methods;
}

// Built on first use, like the method table, so a registration that runs early still finds it
// constructed.
std::unordered_map<const kernel::ElementClass*, PropertyNumbering>& Numberings()
{
    static std::unordered_map<const kernel::ElementClass*, PropertyNumbering> numberings;
    return numberings;
}

// The index counts from 0 while the message counts from 1: index 0 is reported as argument 1.
[[noreturn]] void WrongArgument(std::string_view method, std::size_t index, std::string_view expected)
{
    throw EScriptError("Metoda " + std::string(method) + ": argument " + std::to_string(index + 1) + " má být " +
                       std::string(expected));
}

// A missing argument reads as nil, so the helpers need no separate check of the count. The static
// value keeps the returned reference valid after the call.
const ScriptValue& ArgumentAt(std::span<const ScriptValue> arguments, std::size_t index)
{
    static const ScriptValue none;
    return index < arguments.size() ? arguments[index] : none;
}

TEntity& EntityOf(TElement& self)
{
    // Registered on TEntity, so the cast holds; the check guards against a registration on the wrong class.
    if (!self.Is<TEntity>())
        throw EScriptError("Prvek " + self.GetName() + " není entita");
    return static_cast<TEntity&>(self);
}

} // namespace

// Appending may move the class's whole list, so a pointer from FindScriptMethod must not be held
// across a registration for the same class.
void RegisterScriptMethod(const kernel::ElementClass& cls, std::string_view name, ScriptMethod method)
{
    std::vector<NamedMethod>& own = Methods()[&cls];
    for (NamedMethod& entry : own)
    {
        if (kernel::SameAsciiText(entry.name, name))
        {
            entry.method = std::move(method);
            return;
        }
    }
    own.push_back({std::string(name), std::move(method)});
}

const ScriptMethod* FindScriptMethod(const kernel::ElementClass& cls, std::string_view name)
{
    const auto& methods = Methods();
    for (const kernel::ElementClass* current = &cls; current; current = current->Parent())
    {
        // A class without methods of its own is normal here; the search goes on with its parent.
        const auto found = methods.find(current);
        if (found == methods.end())
            continue;
        for (const NamedMethod& entry : found->second)
        {
            if (kernel::SameAsciiText(entry.name, name))
                return &entry.method;
        }
    }
    return nullptr;
}

// A class holds one numbering, so a second registration replaces the first.
void RegisterPropertyNumbering(const kernel::ElementClass& cls, PropertyNumbering numbering)
{
    Numberings()[&cls] = std::move(numbering);
}

const PropertyNumbering* FindPropertyNumbering(const kernel::ElementClass& cls)
{
    const auto& numberings = Numberings();
    for (const kernel::ElementClass* current = &cls; current; current = current->Parent())
    {
        const auto found = numberings.find(current);
        if (found != numberings.end())
            return &found->second;
    }
    return nullptr;
}

void RegisterKernelScriptMethods()
{
    const kernel::ElementClass& entity = TEntity::StaticClass();
    RegisterScriptMethod(entity, "FindElementByName", [](TElement& self, std::span<const ScriptValue> arguments) {
        return ScriptValue(EntityOf(self).FindElementName(TextArgument("FindElementByName", arguments, 0)));
    });
    RegisterScriptMethod(entity, "FindElementByClass", [](TElement& self, std::span<const ScriptValue> arguments) {
        // An unknown class raises EClassNotFound, as the path queries do.
        const kernel::ElementClass* cls = FindMevraClass(TextArgument("FindElementByClass", arguments, 0));
        return ScriptValue(EntityOf(self).FindElementClass(*cls));
    });
    RegisterScriptMethod(entity, "Get", [](TElement& self, std::span<const ScriptValue> arguments) {
        const std::int64_t index = IntegerArgument("Get", arguments, 0);
        // Checked before the cast, which would otherwise wrap: 4294967296 would become index 0. A
        // negative index that fits an int is passed on to the entity.
        if (index < std::numeric_limits<int>::min() || index > std::numeric_limits<int>::max())
            throw EScriptError("Metoda Get: index " + std::to_string(index) + " je mimo seznam");
        return ScriptValue(EntityOf(self).Get(static_cast<int>(index)));
    });
    RegisterScriptMethod(entity, "AddElement", [](TElement& self, std::span<const ScriptValue> arguments) {
        EntityOf(self).AddElement(ElementArgument("AddElement", arguments, 0));
        return ScriptValue();
    });
}

std::string RealToScriptText(double value)
{
    // NaN and infinity are handled first, because they hold neither a point nor an "e" and would
    // come out as "nan.0" or "inf.0" below.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // Ample for 14 significant digits with sign, point and exponent, so the error code of to_chars
    // is not looked at.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 14).ptr;
    std::string text(buffer, end);
    // Marks a whole value as a real: 3 is written "3" and becomes "3.0", while "2.5" and "1e+20"
    // already show it.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

std::string TextArgument(std::string_view method, std::span<const ScriptValue> arguments, std::size_t index)
{
    const ScriptValue& value = ArgumentAt(arguments, index);
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&value))
        return RealToScriptText(*real);
    // Reached for nil, a missing argument, a Boolean or an element; these are not turned into
    // text.
    WrongArgument(method, index, "text");
}

std::int64_t IntegerArgument(std::string_view method, std::span<const ScriptValue> arguments, std::size_t index)
{
    const ScriptValue& value = ArgumentAt(arguments, index);
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return *integer;
    // 3.0 gives 3, while 2.5 fails the floor test. NaN fails it too, as it equals nothing;
    // infinity passes it but fails the size limit. The limit lies below 2^53, so the cast is exact
    // and cannot overflow.
    if (const auto* real = std::get_if<double>(&value); real && std::floor(*real) == *real && std::fabs(*real) < 9.0e15)
        return static_cast<std::int64_t>(*real);
    WrongArgument(method, index, "celé číslo");
}

TElement* ElementArgument(std::string_view method, std::span<const ScriptValue> arguments, std::size_t index)
{
    const ScriptValue& value = ArgumentAt(arguments, index);
    // Nil is a valid answer here, unlike in the other two helpers, so a method that needs an
    // element must check for null itself.
    if (std::holds_alternative<std::monostate>(value))
        return nullptr;
    if (const auto* element = std::get_if<TElement*>(&value))
        return *element;
    WrongArgument(method, index, "prvek");
}

} // namespace zarvo
