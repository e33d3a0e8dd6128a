/*
 * Swaps a program-wide value and puts back the one it found, so nested scopes must end in reverse
 * order and number text made meanwhile anywhere sees the change.
 */
#pragma once

#include "kernel/NumberText.h"

namespace testsupport {

/** Sets the kernel's decimal separator for one scope. */
class ScopedDecimalSeparator
{
public:
    explicit ScopedDecimalSeparator(char separator) : m_previous(kernel::DecimalSeparator)
    {
        kernel::DecimalSeparator = separator;
    }
    ~ScopedDecimalSeparator() { kernel::DecimalSeparator = m_previous; }
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    char m_previous;
};

} // namespace testsupport
