#pragma once

#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

class TElement;

namespace kernel {
struct ElementClass;
} // namespace kernel

/** A script called a method with arguments it does not take, or a method refused what it was asked to do. */
class EScriptError : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

namespace zarvo {

/**
 * A value crossing between a script and C++: nothing (nil), a Boolean, an integer, a real, a text or an element.
 * An element argument is live for the duration of the call (the script's checked handle was resolved just
 * before); a method must not keep the pointer beyond the call except where the element model keeps it (a child
 * list, an owned property). An element a method returns goes back to the script as a checked handle.
 */
using ScriptValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, TElement*>;

/// A method scripts call on an element (`e:Name(arguments)`): the element, then the arguments in order.
/// Exceptions become script errors with the script's file and line; EScriptError is meant for that.
using ScriptMethod = std::function<ScriptValue(TElement& self, std::span<const ScriptValue> arguments)>;

/// The name of the property that positional number `number` of the element addresses; empty when none.
using PropertyNumbering = std::function<std::string(TElement& self, int number)>;

/**
 * Registers a method scripts may call on elements of `cls` and its descendants. Names ignore the case of ASCII
 * letters; a class's own registration hides an ancestor's of the same name, and registering a name again for
 * the same class replaces it. Register at package start, on the main thread, before scripts run.
 */
void RegisterScriptMethod(const kernel::ElementClass& cls, std::string_view name, ScriptMethod method);

/// The method of that name for `cls`, looked up from the class up through its ancestors; null when none.
const ScriptMethod* FindScriptMethod(const kernel::ElementClass& cls, std::string_view name);

/**
 * Registers how positional property numbers (`e[0]`, `e[1]` in a script) map to property names for `cls` and
 * its descendants; tool classes map numbers to their options by position. Classes without a numbering address
 * their published properties by index in the published list (0 first).
 */
void RegisterPropertyNumbering(const kernel::ElementClass& cls, PropertyNumbering numbering);

/// The numbering registered for `cls` or its nearest ancestor; null when none.
const PropertyNumbering* FindPropertyNumbering(const kernel::ElementClass& cls);

/// Registers the methods of the Kernel's element classes that scripts call: on every entity
/// `FindElementByName`(name), `FindElementByClass`(class name), `Get`(index) and `AddElement`(element).
void RegisterKernelScriptMethods();

/// A real as the script language writes it: up to 14 significant digits with a point, a whole value with ".0"
/// ("2.5", "3.0", "1e+20"); independent of the process locale.
std::string RealToScriptText(double value);

// --- Argument helpers for methods; each raises EScriptError naming the method and the argument number. ---

/// The argument as text (numbers are written as scripts write them).
std::string TextArgument(std::string_view method, std::span<const ScriptValue> arguments, std::size_t index);
/// The argument as an integer (a real must be whole).
std::int64_t IntegerArgument(std::string_view method, std::span<const ScriptValue> arguments, std::size_t index);
/// The argument as an element, null for nil or a missing argument.
TElement* ElementArgument(std::string_view method, std::span<const ScriptValue> arguments, std::size_t index);

} // namespace zarvo
