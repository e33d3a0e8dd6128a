#pragma once

#include "platform/ErrorKind.h"

#include <exception>
#include <string>
#include <system_error>

namespace kernel {

/**
 * The place that shows an error in a box or a status line says it here: one Czech sentence naming the file, what
 * happened to it and what the user can do. A named error (a kind, see platform/ErrorKind.h) is said by its kind; its
 * English detail goes to the protocol as a line of the world (when there is one), never into the box. An unnamed
 * error is the system's own text and is said as it stands. Never throws.
 */
std::string SayError(const std::exception& error);

/// As SayError, for a reader that knows the file it read where the error names none (a stream's record cut short
/// knows only its bytes): the sentence names `file`, and an unnamed error's text follows it.
std::string SayError(const std::exception& error, const std::string& file);

/// The sentence of a system error code met on `file` (std::filesystem's error_code out-parameters); its English
/// message goes to the protocol as a named error's detail does.
std::string SayErrorCode(const std::error_code& code, const std::string& file);

/// Puts a lower layer's English detail in the protocol ("Podrobnosti chyby: …") where the box says the error in its
/// own words. Only on the main thread and with a world; never throws.
void ProtocolErrorDetail(const std::string& detail) noexcept;

/// The sentence of a kind for a file (empty: a file the raiser did not name); empty for Unnamed.
std::string ErrorKindSentence(platform::ErrorKind kind, const std::string& file);

} // namespace kernel
