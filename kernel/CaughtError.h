#pragma once

#include <string>

class TElement;

namespace kernel {

/// Inside a catch block: the message of the exception being handled; "neznámá chyba" for one that carries none.
std::string CaughtErrorText();

/**
 * Inside a catch block that must not let the error go on (it would reach Qt's event handling, or stop work that
 * goes on without the failed part): posts "<what>: <the error>" as a protocol line of the main tool, sent by
 * `sender`, or by the world when there is none. Nothing without a world. Never throws.
 */
void ProtocolCaughtError(const std::string& what, TElement* sender = nullptr) noexcept;

} // namespace kernel
