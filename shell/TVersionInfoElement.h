#pragma once

#include "kernel/TOwnerElement.h"

#include <cstdint>
#include <string>

/**
 * A version of the object model or of a project's data: major and minor number. The model script creates the
 * model's "Version"; a project's data carry their own, and data older than the model are upgraded by a script.
 */
class TVersionInfoElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TVersionInfoElement)

    std::int32_t GetMajorVersion() const { return m_major; }
    void SetMajorVersion(std::int32_t major) { m_major = major; }
    std::int32_t GetMinorVersion() const { return m_minor; }
    void SetMinorVersion(std::int32_t minor) { m_minor = minor; }
    /// Major, ".", minor in decimal.
    std::string GetVersionString() const;

private:
    std::int32_t m_major = 0;
    std::int32_t m_minor = 0;
};
