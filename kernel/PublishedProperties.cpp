/*
 * Reads and writes the published properties of elements, as typed values or as text, through the
 * accessor functions held in each property's descriptor. The routines that take an index or a name
 * get the list of the instance's class, pick a descriptor from it and hand that on, so a missing
 * instance or property ends as a null list or a null descriptor. A class's list extends a copy of
 * its parent's, is built on first use and stays cached in the class reference. Text is parsed
 * completely before a setter is called, so refused text leaves the element untouched. A refusal
 * then goes to the thread's innermost collection, to a message box or into an exception, depending
 * on the entry point.
 */
#include "kernel/PublishedProperties.h"

#include "kernel/CzechCollation.h"
#include "kernel/ElementHandle.h"
#include "kernel/NumberText.h"
#include "kernel/PropertyRefusals.h"
#include "kernel/ValueText.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <limits>

namespace {

// Bytes outside a to z come back unchanged, among them every byte of an accented UTF-8 letter, and
// the result does not depend on the locale as that of toupper would.
char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Chooses between the two error texts of FillWithData. A class-typed property is not ordinal here,
// although its text is a number too.
bool IsOrdinalKind(kernel::TypeKind kind)
{
    return kind == kernel::tkInteger || kind == kernel::tkChar || kind == kernel::tkEnumeration ||
           kind == kernel::tkSet || kind == kernel::tkWChar;
}

std::string EncodeUtf8(char32_t c)
{
    std::string out;
    platform::AppendUtf8(out, c);
    return out;
}

// The first character of a UTF-8 text; a byte that starts no valid sequence counts as the character of its value.
char32_t FirstCharacter(std::string_view text)
{
    // The text must hold at least one byte; the caller in WriteText handles empty text itself.
    const auto lead = static_cast<unsigned char>(text[0]);
    // The high bits of the first byte tell how long the sequence is: 0xC5 shifted right by 5 is 6,
    // so two bytes follow the two-byte form. A continuation byte such as 0xA1 fits no pattern and
    // gives 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text is answered here as its first byte, so the loop
    // below never reads past the end.
    if (length <= 1 || static_cast<std::size_t>(length) > text.size())
        return lead;
    // The shifted mask strips the length bits and keeps the payload. For "š", bytes C5 A1, 0x7F >>
    // 2 is 0x1F, which leaves 5; the loop then appends the six bits 0x21 and gets 0x161.
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return lead;
        c = (c << 6) | (next & 0x3F);
    }
    return c;
}

// A whole number as kernel::StrToLongInt reads one (blanks around, a sign, decimal digits or hexadecimal digits
// after "$" or "0x"), but telling text that is no number from "0". Magnitudes up to 2^32 pass, so set masks of
// 32 members can be written.
bool TryWholeNumber(std::string_view text, std::int64_t& value)
{
    constexpr std::int64_t kBound = std::int64_t(1) << 32;
    return kernel::TryReadWholeNumber(text, -kBound, kBound, value);
}

bool IsBlank(std::string_view text)
{
    // Empty text counts as blank, and only spaces do: a tab makes the text non-blank.
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// Blank text is the empty value 0, which table and exchange files write for a number they do not hold. Any other
// text must be a number: one that is not is refused, so that a reader never turns "šedesát" or "12a" into 0 and
// goes on as if it had read a value.
bool TryIntegerText(std::string_view text, std::int64_t& value)
{
    if (IsBlank(text))
    {
        value = 0;
        return true;
    }
    // The limits are narrower than those of TryWholeNumber: 3000000000 can be a set mask but is
    // refused for an integer property.
    return kernel::TryReadWholeNumber(text, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max(), value);
}

// The texts kernel::FloatToStr gives a value that is no finite number: a property written out that way must read
// back as it was, not be refused.
bool ReadSpecialReal(std::string_view text, double& value)
{
    // Blank text must be sorted out before the call, as TryRealText does: with no character other
    // than a space, `first` would be npos and substr would throw.
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view word = text.substr(first, last - first + 1);
    if (kernel::SameText(word, "NAN"))
        value = std::numeric_limits<double>::quiet_NaN();
    else if (kernel::SameText(word, "INF") || kernel::SameText(word, "+INF"))
        value = std::numeric_limits<double>::infinity();
    else if (kernel::SameText(word, "-INF"))
        value = -std::numeric_limits<double>::infinity();
    else
        return false;
    return true;
}

// Reals read with either decimal separator, as kernel::StrToExtended reads them: files written on a machine set to
// "," are read on one set to "." and back.
bool TryRealText(std::string_view text, double& value)
{
    if (IsBlank(text))
    {
        value = 0;
        return true;
    }
    if (ReadSpecialReal(text, value))
        return true;
    // The text is tested before the conversion because StrToExtended returns just a number, which
    // leaves no room to report a refusal.
    if (!kernel::StringIsFloat(text))
        return false;
    value = kernel::StrToExtended(text);
    return true;
}

std::string RefusalText(const kernel::PropInfo& info, const std::string& text)
{
    return "Vlastnost " + std::string(info.name) + " nelze nastavit na hodnotu \"" + text + "\".";
}

// The position of a name in the table is its ordinal. The −1 for an unknown name is caught by the
// range check in WriteText, which therefore must stay after the lookup.
int IdentifierIndex(const kernel::PropInfo& info, std::string_view text)
{
    for (std::size_t i = 0; i < info.identifiers.size(); ++i)
        if (kernel::SameText(info.identifiers[i], text))
            return static_cast<int>(i);
    return -1;
}

// One bit for each identifier: three identifiers give (1 << 3) − 1 = 7. A full set of 32 is
// handled apart because shifting a 32-bit number by 32 is undefined.
std::uint32_t MemberMask(const kernel::PropInfo& info)
{
    const std::size_t count = info.identifiers.size();
    return count >= 32 ? 0xFFFFFFFFu : (std::uint32_t(1) << count) - 1;
}

// Writes the text; false when the text names no value of the property (the caller reports it).
bool WriteText(TElement& instance, const kernel::PropInfo& info, const std::string& text)
{
    using namespace kernel;
    // In the branches below, a kind whose setter is missing answers true, so the caller reports no
    // refusal for it.
    switch (info.kind)
    {
    case tkInteger: {
        if (!info.setOrdinal)
            return true;
        std::int64_t value;
        if (!TryIntegerText(text, value))
            return false;
        info.setOrdinal(instance, value);
        return true;
    }
    case tkChar:
        // The test for empty text also keeps FirstCharacter from reading the first byte of an
        // empty string.
        if (info.setOrdinal)
            info.setOrdinal(instance, text.empty() ? 0 : FirstCharacter(text));
        return true;
    case tkEnumeration: {
        if (!info.setOrdinal)
            return true;
        std::int64_t ordinal;
        // A number is tried first and taken as the ordinal; other text is looked up as an
        // identifier. With three identifiers, "2" and the third name both store 2, while "3" and
        // an unknown name, which becomes −1, are refused by the check below.
        if (!TryWholeNumber(text, ordinal))
            ordinal = IdentifierIndex(info, text);
        if (ordinal < 0 || ordinal >= static_cast<std::int64_t>(info.identifiers.size()))
            return false;
        info.setOrdinal(instance, ordinal);
        return true;
    }
    case tkSet: {
        if (!info.setOrdinal)
            return true;
        std::int64_t bits;
        if (!TryWholeNumber(text, bits))
            return false;
        // The cast keeps the low 32 bits, so "-1" stands for all bits, and the mask then drops
        // those that have no member: with three identifiers 7 is stored.
        info.setOrdinal(instance, static_cast<std::uint32_t>(bits) & MemberMask(info));
        return true;
    }
    case tkFloat: {
        if (!info.setFloat)
            return true;
        double value;
        if (!TryRealText(text, value))
            return false;
        info.setFloat(instance, value);
        return true;
    }
    case tkString:
    case tkLString:
        if (info.setString)
            info.setString(instance, text);
        return true;
    case tkClass: {
        if (!info.setElement)
            return true;
        const ElementClass* declared = info.PropertyClass();
        std::int64_t handle = 0;
        // Blank text skips the parsing and leaves the handle at 0, which stores null and so clears
        // the reference.
        if (!IsBlank(text) && !TryWholeNumber(text, handle))
            return false;
        TElement* element = nullptr;
        if (handle != 0)
        {
            // The lookup is given the declared class, so a live element of another class is not
            // found. When the property's class is not known, no handle can be checked and only "no
            // element" can be written.
            element = declared ? ElementOfHandle(handle, *declared) : nullptr;
            if (!element)
                return false;
        }
        info.setElement(instance, element);
        return true;
    }
    case tkMethod:
        // Code never comes from text.
        return false;
    // The remaining kinds have no text form and count as written, so their text is dropped
    // silently, whereas text for a method is refused.
    default:
        return true;
    }
}

} // namespace

namespace kernel {

// The kind comes as a plain int, so it is checked against the table; a number outside it gives an
// empty name.
const char* TypeKindName(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(std::size(kTypeKindIdentifiers)))
        return "";
    return kTypeKindIdentifiers[kind];
}

// --- PropertyList ---

std::size_t PropertyList::AsciiNoCaseHash::operator()(std::string_view text) const
{
    // This is the 64-bit FNV-1a hash over the upper-cased bytes. Names that AsciiNoCaseEqual calls
    // equal must hash alike, so both have to fold case through AsciiUpper; changing one of them
    // alone would make lookups miss.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
}

bool PropertyList::AsciiNoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    // Compared here, where the compiler sees it, rather than by a call out: a name is looked up for every polygon
    // drawn.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// The index keys are views of the descriptors' names and the items are pointers into the class
// tables, so those tables must stay in place and outlive the list.
PropertyList::PropertyList(const ElementClass& cls, const PropertyList* inherited)
{
    if (inherited)
    {
        // The parent's list is copied, so a descriptor replaced below changes this class's list
        // and not the parent's.
        m_items = inherited->m_items;
        m_index = inherited->m_index;
    }
    for (int i = 0; i < cls.ownProperties.count; ++i)
    {
        const PropInfo* info = &cls.ownProperties.items[i];
        // With inherited A, B, C at 0, 1, 2 and own properties "b" and "D", the new "b" takes over
        // slot 1 and D is appended at 3. The key in the index remains the ancestor's spelling,
        // which matches in either case.
        if (const auto found = m_index.find(std::string_view(info->name)); found != m_index.end())
        {
            m_items[found->second] = info;
            continue;
        }
        // Count() has to be read before the push_back: at this moment it equals the position the
        // descriptor is about to get.
        m_index.emplace(info->name, Count());
        m_items.push_back(info);
    }
}

const PropInfo* PropertyList::At(int index) const
{
    // Accepting −1 lets callers pass the result of IndexOf straight in; an unknown name then
    // becomes a null descriptor.
    return index >= 0 && index < Count() ? m_items[index] : nullptr;
}

int PropertyList::IndexOf(std::string_view name) const
{
    const auto found = m_index.find(name);
    return found == m_index.end() ? -1 : found->second;
}

// Recursion goes up to the root class and fills the lists from there down. Later calls return the
// cached list, so a class's table and parent must be final before the first call.
const PropertyList& PropertiesOf(const ElementClass& cls)
{
    if (!cls.propertyList)
    {
        // The ancestors' lists first, so the deque is never added to while it adds; a deque never moves what it
        // holds, so the cached pointers stay valid.
        const PropertyList* inherited = cls.Parent() ? &PropertiesOf(*cls.Parent()) : nullptr;
        static std::deque<PropertyList> lists;
        cls.propertyList = &lists.emplace_back(cls, inherited);
    }
    return *cls.propertyList;
}

// --- Values ---

PropValue ReadValue(TElement& instance, const PropInfo& info)
{
    // The first accessor present decides the alternative of the result, not the declared kind.
    // WriteValue tests the setters in the same order, so a value read here suits a property whose
    // getter and setter belong to one family.
    if (info.getOrdinal)
        return info.getOrdinal(instance);
    if (info.getFloat)
        return info.getFloat(instance);
    if (info.getString)
        return info.getString(instance);
    if (info.getElement)
        return info.getElement(instance);
    return {};
}

bool WriteValue(TElement& instance, const PropInfo& info, const PropValue& value)
{
    // The setter decides the family, and get_if answers null for any other alternative, so nothing
    // is converted: a whole number is not accepted by a float property.
    if (info.setOrdinal)
    {
        const auto* ordinal = std::get_if<std::int64_t>(&value);
        if (ordinal)
            info.setOrdinal(instance, *ordinal);
        return ordinal != nullptr;
    }
    if (info.setFloat)
    {
        const auto* real = std::get_if<double>(&value);
        if (real)
            info.setFloat(instance, *real);
        return real != nullptr;
    }
    if (info.setString)
    {
        const auto* text = std::get_if<std::string>(&value);
        if (text)
            info.setString(instance, *text);
        return text != nullptr;
    }
    if (info.setElement)
    {
        const auto* element = std::get_if<TElement*>(&value);
        if (!element)
            return false;
        const ElementClass* declared = info.PropertyClass();
        // A null element passes and clears the property. Another element needs a known declared
        // class and must be of that class or descend from it.
        if (*element && !(declared && (*element)->InheritsFrom(*declared)))
            return false;
        info.setElement(instance, *element);
        return true;
    }
    return false;
}

bool IsStoredProp(TElement& instance, const PropInfo& info)
{
    switch (info.storage)
    {
    case Storage::Never:
        return false;
    case Storage::Condition:
        // A condition without a function counts as fulfilled, so the property is stored.
        return !info.storedIf || info.storedIf(instance);
    case Storage::Always:
        break;
    }
    return true;
}

} // namespace kernel

// --- The property module's routines ---

namespace {

// The class is asked of the instance itself, so properties of the actual class are found, not just
// those of a base type the caller knows.
const kernel::PropertyList* ListOf(TElement* instance)
{
    return instance ? &kernel::PropertiesOf(instance->ClassType()) : nullptr;
}

} // namespace

int GetPropCount(TElement* instance)
{
    const kernel::PropertyList* list = ListOf(instance);
    return list ? list->Count() : 0;
}

std::string GetPropName(TElement* instance, int index)
{
    const kernel::PropertyList* list = ListOf(instance);
    const kernel::PropInfo* info = list ? list->At(index) : nullptr;
    return info ? info->name : "";
}

kernel::TypeKind GetPropType(TElement* instance, int index)
{
    const kernel::PropertyList* list = ListOf(instance);
    const kernel::PropInfo* info = list ? list->At(index) : nullptr;
    return info ? info->kind : kernel::tkUnknown;
}

int GetPropIndex(TElement* instance, std::string_view name)
{
    const kernel::PropertyList* list = ListOf(instance);
    return list ? list->IndexOf(name) : -1;
}

std::string FillWithData(TElement* instance, const kernel::PropInfo* info)
{
    using namespace kernel;
    if (!instance || !info)
        return {};
    try
    {
        switch (info->kind)
        {
        case tkInteger:
            return info->getOrdinal ? std::to_string(info->getOrdinal(*instance)) : "";
        case tkChar:
            return info->getOrdinal ? EncodeUtf8(static_cast<char32_t>(info->getOrdinal(*instance))) : "";
        case tkEnumeration: {
            if (!info->getOrdinal)
                return {};
            const std::int64_t ordinal = info->getOrdinal(*instance);
            // A value without an identifier is written as its number instead of indexing past the
            // table: with three identifiers, 7 gives "7".
            if (ordinal >= 0 && ordinal < static_cast<std::int64_t>(info->identifiers.size()))
                return info->identifiers[ordinal];
            return std::to_string(ordinal);
        }
        case tkSet:
            // Without the cast to unsigned, a mask with member 31 set could come out negative
            // instead of as 2147483648 or more.
            return info->getOrdinal ? std::to_string(static_cast<std::uint32_t>(info->getOrdinal(*instance))) : "";
        case tkFloat:
            return info->getFloat ? FloatToStr(info->getFloat(*instance)) : "";
        case tkString:
        case tkLString:
            return info->getString ? info->getString(*instance) : "";
        case tkClass:
            return info->getElement ? std::to_string(HandleOf(info->getElement(*instance))) : "";
        default:
            return {};
        }
    }
    catch (const std::exception&)
    {
        // This catches getters that throw a std::exception; anything else thrown passes on to the
        // caller.
        return IsOrdinalKind(info->kind) ? "Err Ord Value" : "Err Value";
    }
}

std::string GetPropString(TElement* instance, int index)
{
    const kernel::PropertyList* list = ListOf(instance);
    return list ? FillWithData(instance, list->At(index)) : "";
}

std::string GetPropStringByName(TElement* instance, std::string_view name)
{
    if (name.empty())
        return {};
    const kernel::PropertyList* list = ListOf(instance);
    return list ? FillWithData(instance, list->At(list->IndexOf(name))) : "";
}

void SetPropByString(TElement* instance, const kernel::PropInfo* info, const std::string& text)
{
    // A property that cannot be written is left without a word: it is neither counted as a refusal
    // nor shown.
    if (!instance || !info || !info->CanWrite())
        return;
    // The flag stays false both when the text is refused and when the setter throws a
    // std::exception, so the two cases end in the same report.
    bool written = false;
    try
    {
        written = WriteText(*instance, *info, text);
    }
    catch (const std::exception&)
    {
    }
    // Note must be asked first: it counts the refusal when a collection is active on this thread,
    // and its false is what allows the box.
    if (!written && !kernel::PropertyRefusals::Note(*instance, *info, text))
        platform::Notify().ShowInformation(RefusalText(*info, text));
}

void SetPropByStringOrRaise(TElement* instance, const kernel::PropInfo* info, const std::string& text)
{
    if (!instance || !info || !info->CanWrite())
        return;
    // There is no try block here, so an exception of the setter keeps its own message and only
    // refused text gets the one built here.
    if (!WriteText(*instance, *info, text))
        throw platform::Exception(RefusalText(*info, text));
}

void SetPropString(TElement* instance, int index, const std::string& text)
{
    const kernel::PropertyList* list = ListOf(instance);
    // An index outside the list gives a null descriptor, which SetPropByString ignores.
    if (list)
        SetPropByString(instance, list->At(index), text);
}

bool SetPropStringByName(TElement* instance, std::string_view name, const std::string& text)
{
    const kernel::PropertyList* list = ListOf(instance);
    const int index = list ? list->IndexOf(name) : -1;
    if (index < 0)
        return false;
    SetPropByString(instance, list->At(index), text);
    return true;
}

TElement* GetObjectPropByName(TElement* instance, std::string_view name)
{
    const kernel::PropertyList* list = ListOf(instance);
    const kernel::PropInfo* info = list ? list->At(list->IndexOf(name)) : nullptr;
    // The kind is tested as well as the accessor, so only a property declared as class-typed is
    // read.
    if (!info || info->kind != kernel::tkClass || !info->getElement)
        return nullptr;
    return info->getElement(*instance);
}

bool SetObjectPropByName(TElement* instance, std::string_view name, TElement* object)
{
    const kernel::PropertyList* list = ListOf(instance);
    const kernel::PropInfo* info = list ? list->At(list->IndexOf(name)) : nullptr;
    if (!info || info->kind != kernel::tkClass || !info->setElement)
        return false;
    // WriteValue makes the class check, so an unsuitable object gives false and leaves the old
    // reference; null clears it.
    return kernel::WriteValue(*instance, *info, object);
}
