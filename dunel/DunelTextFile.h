#pragma once

#include "outside/symbol/TextTypes.h"
#include "platform/TextCodec.h"

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace dunel {

/// The text encoding of a block's code page. A block that names none is read and written as Windows-1250, the
/// encoding of the program's own older texts.
platform::CodePage TextEncodingOf(TCodePage codePage);

/// The longest TN.TTX line read; a string of the text renderer is far shorter, so a longer line is a broken file.
inline constexpr std::size_t kMaxTextLineBytes = 64 * 1024;

/**
 * Reads TN.TTX line by line: a line ends at CR LF or at a lone LF, and its bytes, in the block's code page, are
 * decoded to UTF-8. A last line without an ending counts; an empty stream has no lines.
 */
class TextLineReader
{
public:
    TextLineReader(std::istream& in, TCodePage codePage);

    /// The next line in UTF-8; false at the end. EDunelFile for a line longer than kMaxTextLineBytes.
    bool Next(std::string& utf8);

private:
    std::istream& m_in;
    platform::CodePage m_encoding;
};

/**
 * Writes one TN.TTX line: the UTF-8 text in the block's code page, then CR LF. The format has no escape, so a CR
 * or LF inside the text is written as a blank; otherwise every later string would shift by a line.
 */
void WriteTextLine(std::ostream& out, std::string_view utf8, TCodePage codePage);

} // namespace dunel
