/*
 * Publishes a major and a minor number to scripts and joins them with a dot at each read, so the
 * string follows the numbers.
 */
#include "shell/TVersionInfoElement.h"

#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kVersionInfoProperties[] = {
    kernel::Property<&TVersionInfoElement::GetMajorVersion, &TVersionInfoElement::SetMajorVersion>("MajorVersion"),
    kernel::Property<&TVersionInfoElement::GetMinorVersion, &TVersionInfoElement::SetMinorVersion>("MinorVersion"),
    kernel::ReadOnly<&TVersionInfoElement::GetVersionString>("VersionString"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TVersionInfoElement, TOwnerElement, kVersionInfoProperties);

std::string TVersionInfoElement::GetVersionString() const
{
    // Without padding, 2 and 10 give "2.10", which sorts as text before "2.9".
    return std::to_string(m_major) + "." + std::to_string(m_minor);
}
