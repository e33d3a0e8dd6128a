#pragma once

#include "kernel/PropInfo.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kernel {

/**
 * The full list of a class's published properties: the ancestors' list first, then the class's own table in
 * declaration order. A class that declares a property of an inherited name replaces that descriptor in place, so
 * the order of the ancestor stays and names stay unique. Built once per class (PropertiesOf) and never changed.
 *
 * Name lookup compares names after upper-casing ASCII letters only (accented letters must match exactly) and
 * takes one hash probe instead of a walk over the list.
 */
class PropertyList
{
public:
    /// The list of `cls`, whose parent's list is `inherited` (null for TElement).
    PropertyList(const ElementClass& cls, const PropertyList* inherited);

    int Count() const { return static_cast<int>(m_items.size()); }
    /// The descriptor at `index`; null outside 0..Count()−1.
    const PropInfo* At(int index) const;
    /// The index of the property of that name (ASCII letters without regard to case); −1 when absent.
    int IndexOf(std::string_view name) const;
    std::span<const PropInfo* const> All() const { return m_items; }

private:
    struct AsciiNoCaseHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const;
    };
    struct AsciiNoCaseEqual
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::vector<const PropInfo*> m_items;
    std::unordered_map<std::string_view, int, AsciiNoCaseHash, AsciiNoCaseEqual> m_index;
};

/// The full property list of a class, built on first use and cached in the class reference.
const PropertyList& PropertiesOf(const ElementClass& cls);

/// A property value in its kind family: ordinal kinds as a number, floats, strings, element references.
using PropValue = std::variant<std::monostate, std::int64_t, double, std::string, TElement*>;

/// The value of a readable property; monostate when it has no read accessor. Exceptions of the getter pass on.
PropValue ReadValue(TElement& instance, const PropInfo& info);

/**
 * Writes a value of the property's kind family. False, and nothing written, when the property has no write
 * accessor, the value belongs to another family or an element is not of the property's declared class.
 * Exceptions of the setter pass on.
 */
bool WriteValue(TElement& instance, const PropInfo& info, const PropValue& value);

/// Whether the property goes into streams and copies for this element (its stored condition evaluated).
bool IsStoredProp(TElement& instance, const PropInfo& info);

} // namespace kernel

// --- The property module's routines. `instance` may be null; every routine then answers its neutral value. ---

/// The number of published properties of the instance's class.
int GetPropCount(TElement* instance);
/// The name of the property at `index`; empty outside the list.
std::string GetPropName(TElement* instance, int index);
/// The kind of the property at `index`; tkUnknown outside the list.
kernel::TypeKind GetPropType(TElement* instance, int index);
/// The index of the property named `name`, comparing with ASCII letters upper-cased; −1 when none.
int GetPropIndex(TElement* instance, std::string_view name);

/**
 * The property's value as text: integers in decimal; a character as itself; enumerations by identifier (Booleans
 * "False" and "True"); sets as the unsigned decimal bit mask; floats as kernel::FloatToStr writes them (the kernel's
 * decimal separator); strings as they are; element references as the referenced element's handle in decimal
 * (0 for none, see kernel/ElementHandle.h). Method and the other kinds, and properties without a read accessor,
 * give empty text. A getter that throws gives "Err Ord Value" for ordinal kinds and "Err Value" otherwise.
 */
std::string FillWithData(TElement* instance, const kernel::PropInfo* info);
std::string GetPropString(TElement* instance, int index);
std::string GetPropStringByName(TElement* instance, std::string_view name);

/**
 * Writes the property from text: integers from a whole number within 32 bits, decimal or "$" hexadecimal, blanks
 * around and a sign allowed; a character from the text's first character (empty text writes character 0);
 * enumerations from a whole number or an identifier (without regard to case); sets from the decimal bit mask; floats
 * read with either decimal separator; blank text writes 0 into integers and floats; strings as they are; element
 * references from a handle of a live element of the declared class ("" and "0" write none). Methods and the other
 * kinds are never written from text, nor is a property without a write accessor.
 *
 * Text that names no value (an integer or float that is no number or out of range, an unknown identifier, a set
 * written by names, a stale handle or one of another class...) is refused like a failing setter: the value stays and
 * the box "Vlastnost <name> nelze nastavit na hodnotu "<text>"." is shown; the caller is not told. Under a
 * kernel::PropertyRefusals (a reader's or a batch tool's run) the refusal is counted there instead of shown.
 */
void SetPropByString(TElement* instance, const kernel::PropInfo* info, const std::string& text);
/// The same write for callers that handle a failure themselves: text that names no value raises
/// platform::Exception with the message above, an exception of the setter passes on, and no box is shown.
void SetPropByStringOrRaise(TElement* instance, const kernel::PropInfo* info, const std::string& text);
void SetPropString(TElement* instance, int index, const std::string& text);
/// True when the property exists, also when it could not be written.
bool SetPropStringByName(TElement* instance, std::string_view name, const std::string& text);

/// The element held by a readable class-typed property; null otherwise.
TElement* GetObjectPropByName(TElement* instance, std::string_view name);
/// Stores `object` into a writable class-typed property and answers true; false when there is no such property or
/// `object` is not of the property's declared class.
bool SetObjectPropByName(TElement* instance, std::string_view name, TElement* object);
