#pragma once

#include "kernel/TTypeElement.h"

#include <cstdint>
#include <string>

/**
 * A reference to an element, which it neither owns nor keeps alive: it holds the element's checked handle, so a
 * freed element reads as none instead of as a dangling address. As a number or text the reference is that handle;
 * numbers and texts that name no live element set none.
 *
 * `aClassName` is a stored text for the class name of the referenced element; nothing here interprets it.
 */
class TPointerElement : public TTypeElement
{
public:
    QUORDA_ELEMENT_CLASS(TPointerElement)

    using TTypeElement::Create;
    void Create(TElement* element);
    void Create(const std::string& name, TElement* element);

    /// The referenced element; null when none is set or it has been freed.
    TElement* GetElement() const;
    void SetElement(TElement* element);
    const std::string& GetAClassName() const { return m_className; }
    void SetAClassName(const std::string& name) { m_className = name; }

    TType GetType() const override;
    std::string GetTypeAsString() const override;
    std::int32_t GetAsInteger() const override;
    void SetAsInteger(std::int32_t value) override;
    std::string GetAsString() const override;
    void SetAsString(const std::string& value) override;
    TElement* GetAsPointer() const override;
    void SetAsPointer(TElement* value) override;
    TTypeElement* SelfCopy() const override;

private:
    std::int32_t m_handle = 0;
    std::string m_className;
};
