/*
 * Sets the global kernel::DecimalSeparator and restores the saved value on destruction, so nested
 * objects must end in reverse order.
 */
#include "ScriptToolScene.h"

#include "kernel/NumberText.h"

namespace scripttools_test {

ScopedDecimalSeparator::ScopedDecimalSeparator(char separator) : m_previous(kernel::DecimalSeparator)
{
    kernel::DecimalSeparator = separator;
}

ScopedDecimalSeparator::~ScopedDecimalSeparator()
{
    kernel::DecimalSeparator = m_previous;
}

} // namespace scripttools_test
