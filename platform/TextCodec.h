#pragma once

#include <string>
#include <string_view>

namespace platform
{

/** The byte encodings of the old files. Inside the program every text is UTF-8. */
enum class CodePage
{
    Utf8,
    Windows1250,
    Iso8859_2,
    Cp852,
    Kamenicky,
    Ascii
};

/// Decodes bytes of `from` into UTF-8. Bytes the code page leaves undefined become U+FFFD.
std::string ToUtf8(std::string_view bytes, CodePage from);

/// Encodes UTF-8 into `to`. A character the code page lacks (and a broken UTF-8 byte) becomes `replacement`.
std::string FromUtf8(std::string_view utf8, CodePage to, char replacement = '?');

/// True when `utf8` encodes completely in `to`.
bool CanEncode(std::string_view utf8, CodePage to);

const char* CodePageName(CodePage codePage);

} // namespace platform
