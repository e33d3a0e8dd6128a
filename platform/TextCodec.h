#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/** The byte encodings of the old files. Inside the program every text is UTF-8. */
enum class CodePage
{
    Utf8,
    Windows1250,
    Iso8859_2,
    Cp852,
    Kamenicky,
    Ascii,
    // Code pages of tables other programs write.
    Cp437,
    Cp850,
    Windows1252,
    Iso8859_1,
    Cp866,
    Windows1251
};

/// What a byte a code page leaves undefined, or a broken UTF-8 sequence, decodes to.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// Decodes bytes of `from` into UTF-8. Bytes the code page leaves undefined become U+FFFD.
std::string ToUtf8(std::string_view bytes, CodePage from);

/// Encodes UTF-8 into `to`. A character the code page lacks (and a broken UTF-8 byte) becomes `replacement`.
std::string FromUtf8(std::string_view utf8, CodePage to, char replacement = '?');

/// True when the bytes are well-formed UTF-8 (overlong forms and surrogates are not).
bool IsValidUtf8(std::string_view bytes);

/// True when `utf8` encodes completely in `to`.
bool CanEncode(std::string_view utf8, CodePage to);

const char* CodePageName(CodePage codePage);

/// The character one byte of a single-byte code page stands for (U+FFFD when undefined). For `Utf8` only the
/// ASCII bytes stand for themselves.
char32_t DecodeByte(unsigned char byte, CodePage from);

/// The byte that stands for `c` in `to`, or -1 when the code page lacks it (always -1 for `Utf8`).
int EncodeChar(char32_t c, CodePage to);

/**
 * Reads the code point that starts at `index` and moves `index` behind it. A broken, overlong or surrogate
 * sequence yields U+FFFD and moves on by one byte, so every byte is consumed exactly once.
 * `index` must be below `text.size()`.
 */
char32_t DecodeUtf8(std::string_view text, std::size_t& index);

/// Appends the UTF-8 form of `c`.
void AppendUtf8(std::string& out, char32_t c);

} // namespace platform
