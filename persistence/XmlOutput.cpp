/*
 * Encodes UTF-8 text into the output's code page and sends it to a file in large blocks. Write
 * appends to a memory buffer, Drain passes that buffer to the file, and Commit drains the
 * remainder before committing the file. A failing file operation is thrown as EFCreateError.
 */
#include "persistence/XmlOutput.h"

#include "kernel/TextFileLines.h"
#include "platform/ErrorKind.h"

namespace persistence {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

} // namespace

// The file is opened at path, while fileName serves only the error reports.
XmlOutput::XmlOutput(const std::string& path, std::string fileName, platform::CodePage codePage)
    : m_fileName(std::move(fileName)), m_codePage(codePage)
{
    if (const std::error_code error = m_file.Open(path))
        throw platform::Named<EFCreateError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                             m_fileName,
                                             "Nelze vytvořit soubor " + m_fileName + " (" + error.message() + ")");
    // Write tests the size after appending, so the buffer can pass the block size; the extra room
    // avoids most reallocations.
    m_buffer.reserve(kBlockSize + 1024);
}

void XmlOutput::Write(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        // Runs of ASCII go out as they are, in every code page the writers declare.
        std::size_t run = i;
        while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80)
            ++run;
        m_buffer.append(text, i, run - i);
        i = run;
        if (i >= text.size())
            break;
        const char32_t c = platform::DecodeUtf8(text, i);
        if (m_codePage == platform::CodePage::Utf8)
        {
            platform::AppendUtf8(m_buffer, c);
            continue;
        }
        // A negative result means the code page lacks the character, so it becomes a decimal
        // reference: U+20AC gives &#8364;.
        const int byte = platform::EncodeChar(c, m_codePage);
        if (byte >= 0)
            m_buffer += static_cast<char>(byte);
        else
            m_buffer += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
    }
    if (m_buffer.size() >= kBlockSize)
        Drain();
}

void XmlOutput::Drain()
{
    if (m_buffer.empty())
        return;
    if (const std::error_code error = m_file.Write(m_buffer))
        throw platform::Named<EFCreateError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                             m_fileName,
                                             "Nelze zapisovat do souboru " + m_fileName + " (" + error.message() + ")");
    // Counts encoded bytes, and only once their write has succeeded.
    m_written += m_buffer.size();
    m_buffer.clear();
}

void XmlOutput::Commit()
{
    // Without this, a tail shorter than one block would be missing from the committed file.
    Drain();
    if (const std::error_code error = m_file.Commit())
        throw platform::Named<EFCreateError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                             m_fileName,
                                             "Nelze zapisovat do souboru " + m_fileName + " (" + error.message() + ")");
}

} // namespace persistence
