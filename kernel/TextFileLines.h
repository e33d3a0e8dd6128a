#pragma once

#include "platform/Exceptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/**
 * Line-oriented text files of the old program (name=value lists, parameter and definition files) read and
 * written as UTF-8 texts.
 *
 * The old files are Windows-1250; files edited on Linux are often UTF-8. Reading therefore takes a file with a
 * UTF-8 byte-order mark, or whose bytes are valid UTF-8, as UTF-8 and any other file as Windows-1250 (pure ASCII
 * reads the same either way). Writing gives Windows-1250 when the text fits it, so older readers still read the
 * files, and UTF-8 with a byte-order mark otherwise, so no character is lost. Lines end with CR LF when written;
 * CR LF, LF and CR all end a line when read.
 *
 * Stored paths may use "\" and a drive letter; they are translated, and existing files are found without regard
 * to the case of their names.
 */
namespace kernel {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

/// True when the bytes are well-formed UTF-8 (overlong forms and surrogates are not).
bool IsValidUtf8(std::string_view bytes);

/// File bytes as UTF-8 by the rule above; a byte-order mark is dropped.
std::string DecodeTextFileBytes(std::string_view bytes);

/// A UTF-8 text as file bytes by the rule above.
std::string EncodeTextFileBytes(std::string_view text);

/// The lines of a text; a line end at the very end adds no empty line, so "" has no line and "\r\n" one.
std::vector<std::string> SplitTextLines(std::string_view text);

/// The Linux path of a stored path, and the existing file that differs only in letter case when there is one.
std::string ResolveStoredPath(std::string_view storedPath);

/// The whole file as bytes; nothing when it cannot be read (missing, a folder, no permission).
std::optional<std::string> ReadFileBytes(const std::string& storedPath);

/// The decoded lines of a text file; nothing when it cannot be read.
std::optional<std::vector<std::string>> ReadTextFileLines(const std::string& storedPath);

/// Writes the lines, each ended with CR LF, replacing the file as a whole; raises EFCreateError on failure.
void WriteTextFileLines(const std::string& storedPath, const std::vector<std::string>& lines);

} // namespace kernel
