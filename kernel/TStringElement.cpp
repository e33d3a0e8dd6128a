/*
 * Holds one text and reads or writes it as an integer, a real, a Boolean or a name=value pair. No
 * converted value is kept: each typed getter parses m_value again, and each typed setter replaces
 * it with the text form of its argument. The Create overloads run the plain Create() first and
 * fill in their own fields afterwards. TPathElement adds only its class registration.
 */
#include "kernel/TStringElement.h"

#include "kernel/NumberText.h"
#include "kernel/StringHelpers.h"
#include "kernel/TCtiRadekClass.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/ValueText.h"

namespace {

constexpr kernel::PropInfo kStringElementProperties[] = {
    kernel::Property<&TStringElement::GetValue, &TStringElement::SetValue>("Value"),
    // Name and Value are stored; this is their joint view.
    kernel::Property<&TStringElement::GetNameIsValue, &TStringElement::SetNameIsValue>("NameIsValue").NotStored(),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TStringElement, TTypeElement, kStringElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPathElement, TStringElement);

void TStringElement::Create(const std::string& value)
{
    Create();
    m_value = value;
}

void TStringElement::Create(const std::string& name, const std::string& value)
{
    Create(value);
    SetName(name);
}

void TStringElement::Create(kernel::NameIsValueTag, const std::string& nameIsValue)
{
    Create();
    SetNameIsValue(nameIsValue);
}

std::string TStringElement::GetNameIsValue() const
{
    return GetStoredName() + "=" + m_value;
}

void TStringElement::SetNameIsValue(const std::string& text)
{
    std::string name;
    std::string value;
    kernel::StringAsParameter(text, name, value);
    // An empty name part ends here, so "=5" touches neither the name nor the value.
    if (name.empty())
        return;
    if (value.empty())
    {
        m_value = name;
        return;
    }
    SetName(name);
    m_value = value;
}

std::int32_t TStringElement::GetLongInt(bool& ok) const
{
    std::int32_t value = 0;
    ok = kernel::TryStrToLongInt(m_value, value);
    return value;
}

bool TStringElement::GetBoolean(bool& ok) const
{
    // Any text reads as either true or false, so there is no failure to report.
    ok = true;
    return GetAsBoolean();
}

double TStringElement::GetDouble(bool& ok) const
{
    // Settings travel between machines set to "," and to ".": the other separator is tried as every reader of
    // reals in the system does, and `ok` still tells a number from anything else.
    double value = 0;
    ok = kernel::TryStrToFloat(m_value, value);
    if (!ok)
    {
        std::string swapped = m_value;
        // Only the first separator is swapped: "1.5" is retried as "1,5" or the reverse. A text
        // without a separator gets no second try.
        const std::size_t at = swapped.find_first_of(".,");
        if (at != std::string::npos)
        {
            swapped[at] = swapped[at] == '.' ? ',' : '.';
            ok = kernel::TryStrToFloat(swapped, value);
        }
    }
    return ok ? value : 0.0;
}

TIntegerListElement* TStringElement::CreateIntegerList() const
{
    kernel::ElementPtr<TIntegerListElement> list = kernel::MakeElement<TIntegerListElement>();
    TCtiRadekClass scanner(m_value);
    for (;;)
    {
        // The scanner's flag is tested after the read and before the value is kept, so the result
        // of a failed read never enters the list. This is also the loop's only way out.
        const std::int32_t value = scanner.DejLongInt();
        if (scanner.DosloKChybe())
            break;
        list->AddInteger(value);
    }
    // Ownership passes to the caller only when at least one integer was found; otherwise the list
    // stays with its holder.
    return list->ElementsCount() > 0 ? list.release() : nullptr;
}

TType TStringElement::GetType() const
{
    return TType::_String;
}

std::string TStringElement::GetTypeAsString() const
{
    return "string";
}

std::int32_t TStringElement::GetAsInteger() const
{
    return kernel::StrToLongInt(m_value);
}

void TStringElement::SetAsInteger(std::int32_t value)
{
    m_value = std::to_string(value);
}

std::string TStringElement::GetAsString() const
{
    return m_value;
}

void TStringElement::SetAsString(const std::string& value)
{
    m_value = value;
}

double TStringElement::GetAsFloat() const
{
    return kernel::StrToExtended(m_value);
}

void TStringElement::SetAsFloat(double value)
{
    m_value = kernel::FloatToStr(value);
}

bool TStringElement::GetAsBoolean() const
{
    // Numbers are judged by value before words are looked at: "0" is false and "2" is true, while
    // "ano" falls through to the comparison below.
    if (kernel::StringIsFloat(m_value))
        return kernel::StrToExtended(m_value) != 0;
    const std::string upper = kernel::AsciiUpperCase(m_value);
    return upper == "TRUE" || upper == "ANO";
}

void TStringElement::SetAsBoolean(bool value)
{
    m_value = kernel::BoolToStr(value);
}

TTypeElement* TStringElement::SelfCopy() const
{
    // The new object has this element's own class, so copying a TPathElement gives a TPathElement.
    // Only the value is carried over here, not the name.
    auto* copy = static_cast<TStringElement*>(NewOfSameClass());
    copy->m_value = m_value;
    return copy;
}
