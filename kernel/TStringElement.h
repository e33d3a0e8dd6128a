#pragma once

#include "kernel/TTypeElement.h"

#include <cstdint>
#include <string>

class TIntegerListElement;

namespace kernel {
/// Selects the constructor of TStringElement that takes one name=value text.
struct NameIsValueTag
{
};
inline constexpr NameIsValueTag kNameIsValue{};
} // namespace kernel

/**
 * A text value, and the item of name=value lists (the element's name is the key).
 *
 * As a number it reads the text: integers by the platform's integer rules (0 when the text is none), reals with
 * either decimal separator (0 when unreadable); as a Boolean a number is true when not 0, any other text when it
 * is "TRUE" or "ANO" in any case. Numbers are written in decimal, reals in the shortest form with the kernel's
 * decimal separator, Booleans as "TRUE"/"FALSE".
 */
class TStringElement : public TTypeElement
{
public:
    QUORDA_ELEMENT_CLASS(TStringElement)

    using TTypeElement::Create;
    void Create(const std::string& value);
    void Create(const std::string& name, const std::string& value);
    /// Filled from one name=value text as `SetNameIsValue` does.
    void Create(kernel::NameIsValueTag, const std::string& nameIsValue);

    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }

    /// The stored name, "=" and the value.
    std::string GetNameIsValue() const;
    /**
     * Splits at the first "=" (both parts trimmed). Name and value both given: both are set. A name part without
     * a value (no "=", or nothing after it): that part becomes the value and the name stays. An empty name part,
     * or an empty text, changes nothing.
     */
    void SetNameIsValue(const std::string& text);

    /// The text as an integer; `ok` tells whether the whole text was one.
    std::int32_t GetLongInt(bool& ok) const;
    /// `AsBoolean`; `ok` is always true.
    bool GetBoolean(bool& ok) const;
    /// The text as a real, with the kernel's decimal separator or else the other one; 0 and `ok` false when it
    /// is no number.
    double GetDouble(bool& ok) const;
    void SetLongInt(std::int32_t value) { SetAsInteger(value); }
    void SetDouble(double value) { SetAsFloat(value); }

    /// The integers of the text in order, as a line scanner reads them ("1, 2;3" gives 1, 2, 3; "5-3" gives 5,
    /// −3); null when there is none. The caller owns the list.
    TIntegerListElement* CreateIntegerList() const;

    TType GetType() const override;
    std::string GetTypeAsString() const override;
    std::int32_t GetAsInteger() const override;
    void SetAsInteger(std::int32_t value) override;
    std::string GetAsString() const override;
    void SetAsString(const std::string& value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double value) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;
    TTypeElement* SelfCopy() const override;

private:
    std::string m_value;
};

/** A text holding a file or folder path; a string element in every other respect. */
class TPathElement : public TStringElement
{
public:
    QUORDA_ELEMENT_CLASS(TPathElement)
};
