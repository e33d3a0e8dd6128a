#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

/** Shows a property of another element: its first child, read through PropertyName ("Name" when empty). */
class TLinkTextElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLinkTextElement)

    const std::string& GetPropertyName() const { return m_propertyName; }
    void SetPropertyName(const std::string& name) { m_propertyName = name; }
    std::int32_t GetStyle() const { return m_style; }
    void SetStyle(std::int32_t style) { m_style = style; }
    /// Empty without a linked element.
    std::string GetText() const;
    bool GetNoLink() const { return ElementsCount() == 0; }

private:
    std::string m_propertyName;
    std::int32_t m_style = 0;
};

void LinkTextElement_Initialize();
