#pragma once

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace persistence {

/**
 * The byte side of the XML writers: UTF-8 text encoded to the file's code page, gathered in blocks and written to
 * the file. A character the code page lacks is written as a character reference ("&#345;"), so nothing is lost as
 * long as the writers put it where XML allows references (texts and attribute values); broken UTF-8 becomes
 * U+FFFD.
 *
 * The file is replaced only by `Commit`: a save that fails half-way (a full disk, an error in the model) leaves
 * the file that was there before, since it may be the user's only copy of the plan. A file that cannot be made or
 * written raises EFCreateError naming `fileName`.
 */
class XmlOutput
{
public:
    /// Starts writing the file at `path` (`fileName` as the user gave it, for messages).
    XmlOutput(const std::string& path, std::string fileName,
              platform::CodePage codePage = platform::CodePage::Windows1250);
    XmlOutput(const XmlOutput&) = delete;
    XmlOutput& operator=(const XmlOutput&) = delete;

    platform::CodePage GetCodePage() const { return m_codePage; }
    void SetCodePage(platform::CodePage codePage) { m_codePage = codePage; }

    void Write(std::string_view text);
    /// Writes the gathered bytes out (to the file being made, which replaces the old one only at Commit).
    void Flush() { Drain(); }
    /// Writes the gathered bytes and makes them the file; nothing may be written afterwards.
    void Commit();
    /// The bytes written so far (gathered ones included).
    std::uint64_t Size() const { return m_written + m_buffer.size(); }

private:
    void Drain();

    platform::AtomicFile m_file;
    std::string m_fileName;
    platform::CodePage m_codePage;
    std::string m_buffer;
    std::uint64_t m_written = 0;
};

} // namespace persistence
