#pragma once

#include "platform/TextCodec.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace persistence {

/**
 * The byte side of the XML writers: UTF-8 text encoded to the file's code page, gathered in blocks and written to
 * a stream. A character the code page lacks is written as a character reference ("&#345;"), so nothing is lost as
 * long as the writers put it where XML allows references (texts and attribute values); broken UTF-8 becomes
 * U+FFFD. A stream that refuses bytes raises EFCreateError naming `fileName`.
 */
class XmlOutput
{
public:
    XmlOutput(std::ostream& out, std::string fileName, platform::CodePage codePage = platform::CodePage::Windows1250);
    XmlOutput(const XmlOutput&) = delete;
    XmlOutput& operator=(const XmlOutput&) = delete;

    platform::CodePage GetCodePage() const { return m_codePage; }
    void SetCodePage(platform::CodePage codePage) { m_codePage = codePage; }

    void Write(std::string_view text);
    /// Hands the gathered bytes to the stream and flushes it.
    void Flush();
    /// The bytes written so far (gathered ones included).
    std::uint64_t Size() const { return m_written + m_buffer.size(); }

private:
    void Drain();

    std::ostream& m_out;
    std::string m_fileName;
    platform::CodePage m_codePage;
    std::string m_buffer;
    std::uint64_t m_written = 0;
};

} // namespace persistence
