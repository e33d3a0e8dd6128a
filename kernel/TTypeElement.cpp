/*
 * Holds single values as elements and converts them between byte, integer, character, text, real,
 * boolean and element reference. The base class answers each conversion with a neutral value (0,
 * false, empty or null) and discards writes; the value classes replace the conversions that suit
 * them, so one left out fails silently. Many setters likewise keep the old value when the new one
 * does not fit, and a caller who must know has to read the value back. Characters are stored as
 * one-byte codes, with helpers translating at the edges. Copying runs through SelfCopy, which
 * builds an element of the same class and then carries the value over.
 */
#include "kernel/TTypeElement.h"

#include "kernel/ElementHandle.h"
#include "kernel/NumberText.h"
#include "kernel/ValueText.h"
#include "platform/TextCodec.h"

#include <cmath>
#include <limits>

namespace {

// AsString and Text are two names for the same pair of accessors. The pointer conversion is not
// published, so it is open to code but not through this table.
constexpr kernel::PropInfo kTypeElementProperties[] = {
    kernel::ReadOnly<&TTypeElement::GetType>("Typ"),
    kernel::ReadOnly<&TTypeElement::GetTypeAsString>("TypeAsString"),
    kernel::Property<&TTypeElement::GetPublishedByte, &TTypeElement::SetPublishedByte>("AsByte").NotStored(),
    kernel::Property<&TTypeElement::GetAsInteger, &TTypeElement::SetAsInteger>("AsInteger").NotStored(),
    kernel::Property<&TTypeElement::GetAsChar, &TTypeElement::SetAsChar>("AsChar").NotStored(),
    kernel::Property<&TTypeElement::GetAsString, &TTypeElement::SetAsString>("AsString").NotStored(),
    kernel::Property<&TTypeElement::GetAsFloat, &TTypeElement::SetAsFloat>("AsFloat").NotStored(),
    kernel::Property<&TTypeElement::GetAsBoolean, &TTypeElement::SetAsBoolean>("AsBoolean").NotStored(),
    kernel::Property<&TTypeElement::GetAsString, &TTypeElement::SetAsString>("Text").NotStored(),
    kernel::ReadOnly<&TTypeElement::GetUpperName>("UpperName"),
};

constexpr kernel::PropInfo kBooleanElementProperties[] = {
    kernel::Property<&TBooleanElement::GetValue, &TBooleanElement::SetValue>("Value"),
};

constexpr kernel::PropInfo kCharElementProperties[] = {
    kernel::Property<&TCharElement::GetValue, &TCharElement::SetValue>("Value"),
};

// Value uses the same accessor pair as the inherited AsByte, so the two names cannot disagree.
constexpr kernel::PropInfo kByteElementProperties[] = {
    kernel::Property<&TTypeElement::GetPublishedByte, &TTypeElement::SetPublishedByte>("Value"),
};

constexpr kernel::PropInfo kFloatElementProperties[] = {
    kernel::Property<&TFloatElement::GetValue, &TFloatElement::SetValue>("Value"),
};

constexpr kernel::PropInfo kIntegerElementProperties[] = {
    kernel::Property<&TIntegerElement::GetValue, &TIntegerElement::SetValue>("Value"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTypeElement, TOwnerElement, kTypeElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TBooleanElement, TTypeElement, kBooleanElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCharElement, TTypeElement, kCharElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TByteElement, TTypeElement, kByteElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFloatElement, TTypeElement, kFloatElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TIntegerElement, TTypeElement, kIntegerElementProperties);

namespace {

// Character values are limited to what this code page can express, because TCharElement keeps one
// byte and not a Unicode number.
constexpr auto kCharCodePage = platform::CodePage::Windows1250;

// Code 0 is mapped directly here and in CodeOfChar, so it survives the trip both ways without
// depending on the code page functions. Other codes go through the table: 138 is U+0160.
char32_t CharOfCode(std::uint8_t code)
{
    return code == 0 ? U'\0' : platform::DecodeByte(code, kCharCodePage);
}

// The Windows-1250 code of a character; -1 when the code page lacks it.
int CodeOfChar(char32_t c)
{
    return c == U'\0' ? 0 : platform::EncodeChar(c, kCharCodePage);
}

// A real truncated toward zero when the result lies in [low, high]; nothing otherwise (NaN included).
bool TruncateInto(double value, double low, double high, std::int32_t& result)
{
    // Truncation comes before the range test, so for 0 to 255 a value of 255.9 passes as 255 and
    // -0.5 passes as 0, while 256.0 is refused.
    const double truncated = std::trunc(value);
    // Written as a negated "inside" test because comparisons with NaN are false; a plain "outside"
    // test would let NaN through to the cast, which is undefined for values that do not fit. On
    // failure result is left untouched, and callers rely on that.
    if (!(truncated >= low && truncated <= high))
        return false;
    result = static_cast<std::int32_t>(truncated);
    return true;
}

} // namespace

// --- TTypeElement ---

TType TTypeElement::GetType() const
{
    return TType::_Other;
}

std::string TTypeElement::GetTypeAsString() const
{
    return {};
}

std::uint8_t TTypeElement::GetAsByte() const
{
    return 0;
}

void TTypeElement::SetAsByte(std::uint8_t)
{
}

std::int32_t TTypeElement::GetAsInteger() const
{
    return 0;
}

void TTypeElement::SetAsInteger(std::int32_t)
{
}

char32_t TTypeElement::GetAsChar() const
{
    return U'\0';
}

void TTypeElement::SetAsChar(char32_t)
{
}

std::string TTypeElement::GetAsString() const
{
    return {};
}

void TTypeElement::SetAsString(const std::string&)
{
}

double TTypeElement::GetAsFloat() const
{
    return 0.0;
}

void TTypeElement::SetAsFloat(double)
{
}

bool TTypeElement::GetAsBoolean() const
{
    return false;
}

void TTypeElement::SetAsBoolean(bool)
{
}

TElement* TTypeElement::GetAsPointer() const
{
    return nullptr;
}

void TTypeElement::SetAsPointer(TElement*)
{
}

std::string TTypeElement::GetUpperName() const
{
    return kernel::AsciiUpperCase(GetName());
}

// The base has no value to carry, so its copy has just the class and the name. A descendant with
// fields of its own has to copy them in its own SelfCopy.
TTypeElement* TTypeElement::SelfCopy() const
{
    return NewOfSameClass();
}

// Works from the run-time class of this element, which is why the SelfCopy methods may cast the
// result to their own type. The copy is added to no owner here, so the caller has to take charge
// of it.
TTypeElement* TTypeElement::NewOfSameClass() const
{
    auto* copy = static_cast<TTypeElement*>(ClassType().CreateInstance());
    // An element that does not store its name yields a copy that is not given one.
    if (StoreName())
        copy->SetName(GetName());
    return copy;
}

// --- TBooleanElement ---

void TBooleanElement::Create(bool value)
{
    // The plain Create runs first, so the value is laid over whatever it sets up. The other value
    // classes follow the same order, and their named versions go through the value version before
    // setting the name.
    Create();
    m_value = value;
}

void TBooleanElement::Create(const std::string& name, bool value)
{
    Create(value);
    SetName(name);
}

TType TBooleanElement::GetType() const
{
    return TType::_Boolean;
}

std::string TBooleanElement::GetTypeAsString() const
{
    return "boolean";
}

std::uint8_t TBooleanElement::GetAsByte() const
{
    return m_value ? 1 : 0;
}

// The number itself is not kept: after writing 7 the byte reads back as 1.
void TBooleanElement::SetAsByte(std::uint8_t value)
{
    m_value = value != 0;
}

std::string TBooleanElement::GetAsString() const
{
    return m_value ? "true" : "false";
}

// Case does not matter. Any other text, such as "yes" or "1", leaves the value as it was.
void TBooleanElement::SetAsString(const std::string& value)
{
    const std::string upper = kernel::AsciiUpperCase(value);
    if (upper == "TRUE")
        m_value = true;
    else if (upper == "FALSE")
        m_value = false;
}

bool TBooleanElement::GetAsBoolean() const
{
    return m_value;
}

void TBooleanElement::SetAsBoolean(bool value)
{
    m_value = value;
}

TTypeElement* TBooleanElement::SelfCopy() const
{
    auto* copy = static_cast<TBooleanElement*>(NewOfSameClass());
    copy->m_value = m_value;
    return copy;
}

// --- TCharElement ---

void TCharElement::Create(char32_t value)
{
    Create();
    // Goes through SetValue for the code page check; a character without a code leaves what the
    // plain Create set up.
    SetValue(value);
}

void TCharElement::Create(const std::string& name, char32_t value)
{
    Create(value);
    SetName(name);
}

char32_t TCharElement::GetValue() const
{
    return CharOfCode(m_code);
}

void TCharElement::SetValue(char32_t value)
{
    const int code = CodeOfChar(value);
    if (code >= 0)
        m_code = static_cast<std::uint8_t>(code);
}

TType TCharElement::GetType() const
{
    return TType::_Char;
}

std::string TCharElement::GetTypeAsString() const
{
    return "char";
}

std::uint8_t TCharElement::GetAsByte() const
{
    return m_code;
}

void TCharElement::SetAsByte(std::uint8_t value)
{
    m_code = value;
}

// This is the Windows-1250 code, not the Unicode number: U+0160 reads as 138, not 352.
std::int32_t TCharElement::GetAsInteger() const
{
    return m_code;
}

// 0 is ignored here along with values beyond a byte, although SetAsByte and SetValue do accept it.
void TCharElement::SetAsInteger(std::int32_t value)
{
    if (value >= 1 && value <= 255)
        m_code = static_cast<std::uint8_t>(value);
}

char32_t TCharElement::GetAsChar() const
{
    return GetValue();
}

void TCharElement::SetAsChar(char32_t value)
{
    SetValue(value);
}

std::string TCharElement::GetAsString() const
{
    // The character 0 reads as the empty text: a NUL would end the text for many a reader.
    std::string text;
    if (m_code != 0)
        platform::AppendUtf8(text, GetValue());
    return text;
}

// Only the first character counts: "Ab" stores A. Empty text changes nothing, so a character 0,
// which reads as empty text, cannot be passed on to another element as text.
void TCharElement::SetAsString(const std::string& value)
{
    if (value.empty())
        return;
    std::size_t index = 0;
    SetValue(platform::DecodeUtf8(value, index));
}

TTypeElement* TCharElement::SelfCopy() const
{
    auto* copy = static_cast<TCharElement*>(NewOfSameClass());
    copy->m_code = m_code;
    return copy;
}

// --- TByteElement ---

void TByteElement::Create(std::uint8_t value)
{
    Create();
    m_value = value;
}

void TByteElement::Create(const std::string& name, std::uint8_t value)
{
    Create(value);
    SetName(name);
}

TType TByteElement::GetType() const
{
    return TType::_Byte;
}

std::string TByteElement::GetTypeAsString() const
{
    return "byte";
}

std::uint8_t TByteElement::GetAsByte() const
{
    return m_value;
}

void TByteElement::SetAsByte(std::uint8_t value)
{
    m_value = value;
}

std::int32_t TByteElement::GetAsInteger() const
{
    return m_value;
}

// Values outside a byte are ignored, so writing 300 keeps the old value. SetAsString treats the
// same number differently.
void TByteElement::SetAsInteger(std::int32_t value)
{
    if (value >= 0 && value <= 255)
        m_value = static_cast<std::uint8_t>(value);
}

// The character with this code, whereas GetAsString gives the decimal digits: 65 reads as the
// character A here and as "65" there.
char32_t TByteElement::GetAsChar() const
{
    return CharOfCode(m_value);
}

void TByteElement::SetAsChar(char32_t value)
{
    const int code = CodeOfChar(value);
    if (code >= 0)
        m_value = static_cast<std::uint8_t>(code);
}

std::string TByteElement::GetAsString() const
{
    return std::to_string(m_value);
}

void TByteElement::SetAsString(const std::string& value)
{
    std::int32_t number = 0;
    // A readable number is cut to its low byte instead of being refused: "300" stores 44 and "-1"
    // stores 255. Unreadable text leaves the value alone.
    if (kernel::TryStrToLongInt(value, number))
        m_value = static_cast<std::uint8_t>(number & 0xFF);
}

double TByteElement::GetAsFloat() const
{
    return m_value;
}

// The fraction is dropped, so 12.9 stores 12; a value that truncates to something outside 0 to
// 255, or NaN, changes nothing.
void TByteElement::SetAsFloat(double value)
{
    std::int32_t number = 0;
    if (TruncateInto(value, 0, 255, number))
        m_value = static_cast<std::uint8_t>(number);
}

bool TByteElement::GetAsBoolean() const
{
    return m_value != 0;
}

void TByteElement::SetAsBoolean(bool value)
{
    m_value = value ? 1 : 0;
}

TTypeElement* TByteElement::SelfCopy() const
{
    auto* copy = static_cast<TByteElement*>(NewOfSameClass());
    copy->m_value = m_value;
    return copy;
}

// --- TFloatElement ---

void TFloatElement::Create(double value)
{
    Create();
    m_value = value;
}

void TFloatElement::Create(const std::string& name, double value)
{
    Create(value);
    SetName(name);
}

TType TFloatElement::GetType() const
{
    return TType::_Float;
}

std::string TFloatElement::GetTypeAsString() const
{
    return "float";
}

std::int32_t TFloatElement::GetAsInteger() const
{
    // This 0 is the answer when the real does not fit in 32 bits or is NaN, since TruncateInto
    // then writes nothing. Otherwise 2.9 gives 2 and -2.9 gives -2.
    std::int32_t number = 0;
    TruncateInto(m_value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), number);
    return number;
}

void TFloatElement::SetAsInteger(std::int32_t value)
{
    m_value = value;
}

std::string TFloatElement::GetAsString() const
{
    return kernel::FloatToExtendedText(m_value);
}

// Unlike the byte and integer versions this has no test for unreadable text: whatever
// StrToExtended returns is stored.
void TFloatElement::SetAsString(const std::string& value)
{
    m_value = kernel::StrToExtended(value);
}

double TFloatElement::GetAsFloat() const
{
    return m_value;
}

void TFloatElement::SetAsFloat(double value)
{
    m_value = value;
}

TTypeElement* TFloatElement::SelfCopy() const
{
    auto* copy = static_cast<TFloatElement*>(NewOfSameClass());
    copy->m_value = m_value;
    return copy;
}

// --- TIntegerElement ---

void TIntegerElement::Create(std::int32_t value)
{
    Create();
    m_value = value;
}

void TIntegerElement::Create(const std::string& name, std::int32_t value)
{
    Create(value);
    SetName(name);
}

TType TIntegerElement::GetType() const
{
    return TType::_Integer;
}

std::string TIntegerElement::GetTypeAsString() const
{
    return "integer";
}

// A value outside a byte reads as 0 and not as its low byte: 300 gives 0, not 44.
std::uint8_t TIntegerElement::GetAsByte() const
{
    return m_value >= 0 && m_value <= 255 ? static_cast<std::uint8_t>(m_value) : 0;
}

void TIntegerElement::SetAsByte(std::uint8_t value)
{
    m_value = value;
}

std::int32_t TIntegerElement::GetAsInteger() const
{
    return m_value;
}

void TIntegerElement::SetAsInteger(std::int32_t value)
{
    m_value = value;
}

std::string TIntegerElement::GetAsString() const
{
    return std::to_string(m_value);
}

void TIntegerElement::SetAsString(const std::string& value)
{
    // Parsing goes into a local, so a failed attempt cannot disturb the stored value.
    std::int32_t number = 0;
    if (kernel::TryStrToLongInt(value, number))
        m_value = number;
}

double TIntegerElement::GetAsFloat() const
{
    return m_value;
}

// TruncateInto writes straight into m_value, but only on success, so 3e9 or NaN leaves the old
// integer.
void TIntegerElement::SetAsFloat(double value)
{
    TruncateInto(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), m_value);
}

bool TIntegerElement::GetAsBoolean() const
{
    return m_value != 0;
}

void TIntegerElement::SetAsBoolean(bool value)
{
    m_value = value ? 1 : 0;
}

// Reads the stored integer as an element handle, which is meaningful only if SetAsPointer wrote it
// last; any of the other setters overwrites the handle.
TElement* TIntegerElement::GetAsPointer() const
{
    return kernel::ElementOfHandle(m_value);
}

// Keeps a 32-bit handle, because an address would not fit in m_value on a 64-bit platform.
void TIntegerElement::SetAsPointer(TElement* value)
{
    m_value = kernel::HandleOf(value);
}

TTypeElement* TIntegerElement::SelfCopy() const
{
    auto* copy = static_cast<TIntegerElement*>(NewOfSameClass());
    // If the integer is a handle, the copy refers to the same element; the element itself is not
    // copied.
    copy->m_value = m_value;
    return copy;
}
