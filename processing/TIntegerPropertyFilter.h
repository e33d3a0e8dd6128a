#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <string>

class TIntegerListElement;

/**
 * A yes-or-no filter on one integer property: `Result` tells whether the Input's property `PropertyName` holds one
 * of the listed values, or with `Exclude` whether it holds none of them. Without an Input or a property name the
 * answer is `Exclude`.
 *
 * The values are an integer list (a TIntegerListElement child made on first use, unsorted, so values keep the order
 * they came in). Writing `ValuesString` appends: the text is split at commas into trimmed items, each number is
 * appended and any other item is skipped; writing never clears earlier values. Reading it gives the values joined
 * by "," without blanks. `NextValue` appends one value. The property is read as its text taken for a decimal
 * number (0 when absent or not a number); the value read last stays for the checks built on the filter.
 */
class TIntegerPropertyFilter : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TIntegerPropertyFilter)

    /// Result := whether the Input passes (see the class comment).
    void DoIt() override;

    const std::string& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const std::string& name) { m_propertyName = name; }
    std::string GetValuesString() const;
    void SetValuesString(const std::string& text);
    bool GetExclude() const { return m_exclude; }
    void SetExclude(bool exclude) { m_exclude = exclude; }
    void AddValue(std::int32_t value);
    /// The property value of the last Input the filter read; 0 before it read one.
    std::int32_t GetLastValue() const { return m_lastValue; }

private:
    /// The value list; null before the first value.
    TIntegerListElement* FindValues() const;
    TIntegerListElement* GetValues();

    std::string m_propertyName;
    bool m_exclude = false;
    std::int32_t m_lastValue = 0;
    kernel::Ref<TIntegerListElement> m_values;
};
