#pragma once

#include "outside/zarvo/ScriptMethods.h"

#include <lua.hpp>

#include <cstdint>

class TElement;

/**
 * Elements as script values: a full userdata holding the element's checked handle (kernel/ElementHandle.h),
 * never its address. Every use resolves the handle anew, so an element freed while the script holds it raises
 * a clear script error instead of touching freed memory. One userdata per element and state, so `a == b` and
 * table keys work as scripts expect.
 *
 * Indexing an element (`e.Name`, `e.Name = v`) reads and writes its published properties by name (case of
 * ASCII letters ignored), typed by the property's kind: integers and sets as integers, Booleans as booleans,
 * other enumerations as their identifiers (written as identifier or number), characters as one-letter texts,
 * reals as numbers, texts as strings and element references as elements. Names the element answers only through
 * its by-name slots (attribute records) read and write as text. `e[n]` is positional property n (the class's
 * numbering, else index n of the published list). `e:Method(...)` calls a method registered for the class
 * (ScriptMethods.h); methods are found before properties of the same name.
 */
namespace zarvo::detail {

/// Creates the element type (metatable and handle cache) in a fresh state.
void OpenElementType(lua_State* state);

/// Pushes the element (nil for null).
void PushElement(lua_State* state, TElement* element);

/// The handle held by the element value at `index`; 0 when the value is no element.
std::int32_t ElementHandleAt(lua_State* state, int index);

/// The live element at `index`; raises for a value that is no element and for a freed element.
TElement* CheckElement(lua_State* state, int index);

/// The text of a freed element's error.
std::string FreedElementText(std::int32_t handle);

/// A script value as a C++ value for a method of `holder` (elements resolved and checked, and noted as handed to
/// the holder unless it is 0).
ScriptValue ToScriptValue(lua_State* state, int index, std::int32_t holder);
void PushScriptValue(lua_State* state, const ScriptValue& value);

/// Notes that the script handed the element to `holder` (a property of it, an argument of its method).
void NoteHandedOut(lua_State* state, std::int32_t handle, std::int32_t holder);

} // namespace zarvo::detail
